/*
 * Keeps a button's looks in maps by state and shows the one that fits the current state. Setters
 * and state changes both end in refresh(), which copies the chosen title, colour and image into
 * the label and the image view and asks for layout. layoutSubviews() then places the two side by
 * side, while the background is painted by drawRect() and has no view of its own.
 */
#include "Platform/UI/Button.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

Button::Button(gfx::Rect frame, Type type) : Control(frame), type_(type) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(gfx::Font::boldSystemFontOfSize(15));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    imageView_ = std::make_shared<ImageView>();
    addSubview(imageView_);
    addSubview(titleLabel_);
    if (type == Type::RoundedRect) {
        setBackgroundColor(gfx::Color::whiteColor());
        layer().setCornerRadius(8);
        layer().setBorderWidth(1);
        layer().setBorderColor(gfx::Color::gray(0.6));
        titleColors_[Normal] = gfx::Color::rgb255(50, 79, 133);
        // Stands out against the fill that drawRect() paints while a rounded button is
        // highlighted. Changing only the Normal colour leaves this one in force.
        titleColors_[Highlighted] = gfx::Color::whiteColor();
    } else {
        titleColors_[Normal] = gfx::Color::whiteColor();
    }
    refresh();
}

std::shared_ptr<Button> Button::buttonWithType(Type type) { return std::make_shared<Button>(gfx::Rect{}, type); }

// The look of a state: its own, else (for a selected and highlighted button)
// the selected one, else the normal one.
template <class T> std::optional<T> Button::pick(const std::map<unsigned, T>& looks, unsigned state) {
    // Highlighted and Selected together make 5, so the search goes 5, 4, 0; Highlighted and
    // Disabled make 3, which goes straight from 3 to 0.
    if (auto it = looks.find(state); it != looks.end()) return it->second;
    if ((state & Selected) && (state & Highlighted)) {
        if (auto it = looks.find(Selected); it != looks.end()) return it->second;
    }
    if (auto it = looks.find(Normal); it != looks.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(const std::string& title, unsigned state) {
    titles_[state] = title;
    refresh();
}
void Button::setTitleColor(const gfx::Color& color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}
void Button::setImage(const gfx::Image& image, unsigned state) {
    images_[state] = image;
    refresh();
}
void Button::setBackgroundImage(const gfx::Image& image, unsigned state) {
    backgrounds_[state] = image;
    // The background is drawn by the button itself, so new contents in the subviews would not
    // repaint it.
    setNeedsDisplay();
    refresh();
}

std::string Button::titleForState(unsigned state) const { return pick(titles_, state).value_or(""); }
gfx::Image Button::imageForState(unsigned state) const { return pick(images_, state).value_or(gfx::Image{}); }
gfx::Image Button::backgroundImageForState(unsigned state) const {
    return pick(backgrounds_, state).value_or(gfx::Image{});
}
gfx::Color Button::currentTitleColor() const { return pick(titleColors_, state()).value_or(gfx::Color::whiteColor()); }

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
    setNeedsLayout();
}

void Button::layoutSubviews() {
    gfx::Rect content = gfx::insetRect(bounds(), contentEdgeInsets_);
    gfx::Size imageSize = imageView_->image() ? imageView_->image().size() : gfx::Size{};
    gfx::Size titleSize = titleLabel_->text().empty() ? gfx::Size{} : titleLabel_->sizeThatFits({0, 0});
    // The title's insets move it within the content; they shrink it only when it does not fit.
    const double insetWidth = titleEdgeInsets_.left + titleEdgeInsets_.right;
    // The image keeps its width and the title gives way: content 100 wide, an image of 30 and
    // title insets of 10 and 10 leave the title at most 50.
    titleSize.width = std::min(titleSize.width, std::max(0.0, content.width() - imageSize.width - insetWidth));
    double total = imageSize.width + titleSize.width;
    double x = content.x();
    switch (contentHorizontalAlignment_) {
    case ContentHorizontalAlignment::Center:
    // Fill is placed just like Center. With content from 0 to 100, an image of 20 and a title of
    // 40, x is 50 - 30 = 20 and the title starts at 40.
    case ContentHorizontalAlignment::Fill: x = content.midX() - total / 2; break;
    case ContentHorizontalAlignment::Left: break;
    case ContentHorizontalAlignment::Right: x = content.maxX() - total; break;
    }
    gfx::Rect imageRect{x, content.midY() - imageSize.height / 2, imageSize.width, imageSize.height};
    gfx::Rect titleRect{x + imageSize.width, content.midY() - titleSize.height / 2, titleSize.width, titleSize.height};
    // Insets move the image and the title as they move a centred rect; the image
    // shrinks only where its inset room is smaller than the image itself.
    auto moved = [this](gfx::Rect r, const gfx::EdgeInsets& insets) {
        // A centred rect moves by half the difference, so a left inset of 10 alone shifts it by 5;
        // aligned left it shifts by the full 10, and aligned right only the right inset counts.
        double shift = (insets.left - insets.right) / 2;
        if (contentHorizontalAlignment_ == ContentHorizontalAlignment::Left) shift = insets.left;
        if (contentHorizontalAlignment_ == ContentHorizontalAlignment::Right) shift = -insets.right;
        r.origin.x += shift;
        r.origin.y += (insets.top - insets.bottom) / 2;
        return r;
    };
    imageRect = moved(imageRect, imageEdgeInsets_);
    const gfx::Rect imageRoom = gfx::insetRect(content, imageEdgeInsets_);
    // One factor for both sides keeps the image's proportions: 40 by 40 in a room of 20 by 30
    // gives 0.5, a 20 by 20 rect about the same centre. The lower bound of 1 avoids dividing by
    // zero when there is no image.
    const double fit = std::min({1.0, std::max(0.0, imageRoom.width()) / std::max(1.0, imageRect.width()),
                                 std::max(0.0, imageRoom.height()) / std::max(1.0, imageRect.height())});
    if (fit < 1) {
        const double dx = imageRect.width() * (1 - fit) / 2, dy = imageRect.height() * (1 - fit) / 2;
        imageRect = gfx::insetRect(imageRect, {dy, dx, dy, dx});
    }
    imageView_->setFrame(imageRect);
    titleLabel_->setFrame(moved(titleRect, titleEdgeInsets_));
}

gfx::Size Button::sizeThatFits(gfx::Size) const {
    gfx::Size imageSize = imageView_->image() ? imageView_->image().size() : gfx::Size{};
    gfx::Size titleSize = titleLabel_->text().empty() ? gfx::Size{} : titleLabel_->sizeThatFits({0, 0});
    gfx::Size s{imageSize.width + titleSize.width, std::max(imageSize.height, titleSize.height)};
    gfx::Image bg = currentBackgroundImage();
    // The background sets a minimum before the content insets are added: contents 80 wide over a
    // background of 100 with insets of 5 and 5 give 110. Title and image insets are not counted.
    if (bg) s = {std::max(s.width, bg.size().width), std::max(s.height, bg.size().height)};
    return {s.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
            s.height + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

void Button::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Image bg = currentBackgroundImage();
    if (bg) context.drawImage(bg, bounds());
    else if (type_ == Type::RoundedRect && isHighlighted()) {
        draw::fillRoundedRect(context, bounds(), layer().cornerRadius(), gfx::Color::rgb255(20, 110, 230));
    }
}

} // namespace ui
