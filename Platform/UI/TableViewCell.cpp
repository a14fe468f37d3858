/*
 * Builds a table row from a content view holding image and labels, optional background views and
 * an accessory, then lays it out and paints what has no view of its own. The constructor fixes the
 * style, which decides whether a detail label exists and how layoutSubviews splits the width.
 * Selection and highlight are separate flags that updateLook merges into one look for labels and
 * selected background. layoutSubviews keeps a strip free at the right edge, and drawRect paints
 * the standard accessory marks there.
 */
#include "Platform/UI/TableViewCell.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

TableViewCell::TableViewCell(Style style, const std::string& reuseIdentifier)
    : View({0, 0, 320, 44}), style_(style), reuseIdentifier_(reuseIdentifier) {
    setBackgroundColor(gfx::Color::whiteColor());
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(gfx::Font::boldSystemFontOfSize(style == Style::Default ? 20 : 18));
    contentView_->addSubview(textLabel_);
    // The default style leaves detailTextLabel_ null, so code shared by all styles must test it.
    // layoutSubviews uses it unchecked only in the cases of the other three styles.
    if (style != Style::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setFont(gfx::Font::systemFontOfSize(style == Style::Subtitle ? 14 : 17));
        detailTextLabel_->setTextColor(style == Style::Subtitle ? gfx::Color::grayColor()
                                                                : gfx::Color::rgb255(56, 84, 135));
        if (style == Style::Value1) detailTextLabel_->setTextAlignment(gfx::TextAlignment::Right);
        contentView_->addSubview(detailTextLabel_);
    }
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old view has to leave the hierarchy before the pointer is overwritten, or it would stay
    // on screen beside the new one. Passing null just removes it.
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts the background behind everything, and a selected background already there moves
    // up to index 1.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // The selected background sits directly above the normal one, so it covers that but stays
    // behind the content. updateLook then hides or shows the new view to match the current state.
    if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    updateLook();
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateLook();
}

void TableViewCell::updateLook() {
    // Either flag is enough to turn the look on, so ending a highlight on a selected row leaves it
    // lit. SelectionStyle::None keeps it off while the flags still record the state.
    bool on = (selected_ || highlighted_) && selectionStyle != SelectionStyle::None;
    textLabel_->setHighlighted(on);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(on);
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!on);
}

// Resets through the virtual setters, so subclass overrides see it too. Text, image and accessory
// keep their old values, so whoever fills the cell must set them again.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::layoutSubviews() {
    gfx::Rect b = bounds();
    double accessoryWidth = 0;
    if (accessoryView_) {
        gfx::Size s = accessoryView_->frame().size;
        // Keeps the view's own size, centred vertically and 10 from the right edge. In a cell 320
        // wide, a view 30 wide starts at 280 and reserves 50, leaving the content 270.
        accessoryView_->setFrame({b.maxX() - s.width - 10, b.midY() - s.height / 2, s.width, s.height});
        accessoryWidth = s.width + 20;
    } else if (accessoryType != AccessoryType::None) {
        accessoryWidth = accessoryType == AccessoryType::DetailDisclosureButton ? 43 : 30;
    }
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    contentView_->setFrame({0, 0, b.width() - accessoryWidth, b.height()});
    gfx::Rect c = contentView_->bounds();
    double x = 10;
    if (imageView_->image()) {
        gfx::Size s = imageView_->image().size();
        // Images shrink to the row height but are never enlarged, and the width follows in
        // proportion. A 60 by 88 image in a row 44 high becomes 30 by 44, so the text starts at
        // 50. The height test below avoids dividing by zero.
        double h = std::min(s.height, c.height());
        double w = s.height > 0 ? s.width * h / s.height : 0;
        imageView_->setFrame({x, c.midY() - h / 2, w, h});
        x += w + 10;
    } else {
        imageView_->setFrame({});
    }
    double width = std::max(0.0, c.width() - x - 10);
    switch (style_) {
    case Style::Default: textLabel_->setFrame({x, 0, width, c.height()}); break;
    case Style::Subtitle: {
        double h1 = textLabel_->font().lineHeight(), h2 = detailTextLabel_->font().lineHeight();
        // Centres the two lines as one block. With line heights 22 and 18 in a row 44 high, the
        // text starts at 2 and the detail at 24.
        double top = c.midY() - (h1 + h2) / 2;
        textLabel_->setFrame({x, top, width, h1});
        detailTextLabel_->setFrame({x, top + h1, width, h2});
        break;
    }
    case Style::Value1: {
        // The detail text takes the width it needs first, and the main label gets the rest less a
        // gap of 6. With 300 available and a detail of 80, the label gets 214. The clamp below
        // stops a detail that fills the row from giving the label a width of -6.
        double detailWidth = std::min(width, detailTextLabel_->sizeThatFits({0, 0}).width);
        textLabel_->setFrame({x, 0, std::max(0.0, width - detailWidth - 6), c.height()});
        detailTextLabel_->setFrame({x + width - detailWidth, 0, detailWidth, c.height()});
        break;
    }
    case Style::Value2: {
        // The label column is at most 90 wide, so details line up from row to row when the content
        // starts at the same x.
        double labelWidth = std::min(width, 90.0);
        textLabel_->setFrame({x, 0, labelWidth, c.height()});
        detailTextLabel_->setFrame({x + labelWidth + 6, 0, std::max(0.0, width - labelWidth - 6), c.height()});
        break;
    }
    }
}

void TableViewCell::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    bool on = (selected_ || highlighted_) && selectionStyle != SelectionStyle::None;
    // The gradient is the fallback look; a custom selected background replaces it.
    if (on && !selectedBackgroundView_) {
        gfx::Color top =
            selectionStyle == SelectionStyle::Blue ? gfx::Color::rgb255(5, 140, 245) : gfx::Color::gray(0.85);
        gfx::Color bottom =
            selectionStyle == SelectionStyle::Blue ? gfx::Color::rgb255(1, 93, 230) : gfx::Color::gray(0.7);
        context.fillLinearGradient(b, {0, b.y()}, {0, b.maxY()}, {{0, top}, {1, bottom}});
    }
    if (!separatorColor_.isClear())
        draw::strokeLine(context, {b.x(), b.maxY() - 0.5}, {b.maxX(), b.maxY() - 0.5}, separatorColor_, 1);
    // A custom accessory view takes precedence over accessoryType, as in layoutSubviews.
    if (accessoryView_) return;
    gfx::Color mark = on ? gfx::Color::whiteColor() : gfx::Color::gray(0.5);
    // The marks are placed around a point 20 from the right edge, inside the strip layoutSubviews
    // left free. At width 320 the checkmark spans 292 to 305 in a strip starting at 290; the
    // button's disc spans 286 to 315 in one starting at 277.
    double x = b.maxX() - 20, y = b.midY();
    switch (accessoryType) {
    case AccessoryType::None: break;
    case AccessoryType::DisclosureIndicator: {
        gfx::Path chevron;
        chevron.moveTo({x - 4, y - 5}).lineTo({x + 1, y}).lineTo({x - 4, y + 5});
        context.setStrokeColor(mark);
        context.setLineWidth(2.5);
        context.strokePath(chevron);
        break;
    }
    case AccessoryType::Checkmark: {
        gfx::Path check;
        check.moveTo({x - 8, y}).lineTo({x - 3, y + 5}).lineTo({x + 5, y - 6});
        context.setStrokeColor(on ? mark : gfx::Color::rgb255(50, 79, 133));
        context.setLineWidth(2.5);
        context.strokePath(check);
        break;
    }
    case AccessoryType::DetailDisclosureButton: {
        draw::fillEllipse(context, {x - 14, y - 14, 29, 29}, gfx::Color::rgb255(36, 112, 216));
        gfx::Path chevron;
        chevron.moveTo({x - 2, y - 5}).lineTo({x + 3, y}).lineTo({x - 2, y + 5});
        context.setStrokeColor(gfx::Color::whiteColor());
        context.setLineWidth(2.5);
        context.strokePath(chevron);
        break;
    }
    }
}

} // namespace ui
