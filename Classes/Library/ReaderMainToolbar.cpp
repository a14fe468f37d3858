/*
 * Builds the reader's top bar and the fade that both reader bars share. The base class supplies
 * the background and makes the buttons and title in one look; the derived bar places them and
 * passes taps on to its delegate, if there is one. The bookmark button's tag is the state of
 * record, and its picture may lag behind while the bar is hidden. Showing the bar therefore
 * refreshes the picture before the fade starts.
 */
#include "Classes/Library/ReaderMainToolbar.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Graphics/Font.h"

#include <cassert>

UIXToolbarView::UIXToolbarView(gfx::Rect frame) : ui::View(frame) {
    setAutoresizesSubviews(true);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    setBackgroundColor(gfx::Color::clearColor());
    background_ = std::make_shared<ui::ImageView>(bounds());
    background_->setContentMode(ui::ContentMode::ScaleToFill);
    background_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    background_->setAlpha(0.8);
    background_->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    addSubview(background_);
}

// Adds the label to the bar itself, while the button makers leave that to the caller. rightSpace
// is taken off the bar's whole width, so it has to include the 118 points on the left. With 210 on
// a bar 320 wide the label is 110 wide and ends at 228, 8 points short of the share button at 236.
std::shared_ptr<ui::Label> UIXToolbarView::makeTitleLabel(const std::string& title, double rightSpace) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{118, 7, bounds().size.width - rightSpace, 30});
    label->setText(title);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(14);
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    label->setUserInteractionEnabled(false);
    addSubview(label);
    return label;
}

std::shared_ptr<ui::Button> UIXToolbarView::makeIconButton(gfx::Rect frame, const gfx::Image& image, bool background) {
    auto button = ui::Button::buttonWithType(ui::Button::Type::Custom);
    button->setFrame(frame);
    button->setImage(image);
    if (background) {
        // The left 5 points keep their shape when the picture is stretched to the button's width.
        button->setBackgroundImage(SkinManager::skinFromImageName(std::string("Button-default_H34.png"))
                                       .stretchableImageWithLeftCapWidth(5, 0));
    }
    return button;
}

std::shared_ptr<ui::Button> UIXToolbarView::makeBackButton() {
    auto button = ui::Button::buttonWithType(ui::Button::Type::Custom);
    button->setFrame({8, 5, 60, 34});
    PublicFunction::initializeToBackButtonHeight34(button.get());
    button->setTitle(Language::text("BACK"));
    return button;
}

// The bar must be owned by a shared_ptr: otherwise weak_from_this yields an empty reference and a
// fade-out never hides it. To fade in, the bar is unhidden first, or the change of alpha could not
// be seen.
void fadeReaderBar(ui::View* bar, bool show) {
    std::weak_ptr<ui::View> weak = bar->weak_from_this();
    if (show) {
        bar->setHidden(false);
        ui::View::animate(0.25, 0, ui::View::Curve::Linear, [bar] { bar->setAlpha(1); });
    } else {
        ui::View::animate(
            0.25, 0, ui::View::Curve::Linear, [bar] { bar->setAlpha(0); },
            [weak](bool finished) {
                // The bar may be gone when the fade ends, hence the weak reference. A fade that
                // was cut short does not hide the bar.
                auto view = weak.lock();
                if (view && finished) view->setHidden(true);
            });
    }
}

ReaderMainToolbar::ReaderMainToolbar(gfx::Rect frame, std::shared_ptr<ReaderDocument> document,
                                     const std::optional<std::string>& documentName)
    : UIXToolbarView(frame) {
    assert(document && "the top bar needs its document");
    (void)document; // only checked: the bar keeps nothing of the document
    const double w = bounds().size.width;
    doneButton_ = makeBackButton();
    doneButton_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) {
        if (auto* d = delegate.get()) d->tappedInToolbarDoneButton(this, static_cast<ui::Button*>(&c));
    });
    addSubview(doneButton_);

    thumbsButton_ = makeIconButton({76, 5, 34, 34}, SkinManager::resourceImageNamed("Reader-Thumbs"), true);
    thumbsButton_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) {
        if (auto* d = delegate.get()) d->tappedInToolbarThumbsButton(this, static_cast<ui::Button*>(&c));
    });
    addSubview(thumbsButton_);

    shareButton_ =
        makeIconButton({w - 84, 5, 34, 34}, SkinManager::skinFromImageName(std::string("btn-share.png")), false);
    // The flexible left margin keeps this button, like the bookmark button, at a fixed distance
    // from the right edge when the bar's width changes.
    shareButton_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    shareButton_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) {
        if (auto* d = delegate.get()) d->tappedInToolbarShareButton(this, static_cast<ui::Button*>(&c));
    });
    addSubview(shareButton_);

    markImageN_ = SkinManager::resourceImageNamed("Reader-Mark-N");
    markImageY_ = SkinManager::resourceImageNamed("Reader-Mark-Y");
    markButton_ = makeIconButton({w - 42, 5, 34, 34}, markImageN_, true);
    markButton_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    // The document's bookmark state is not known yet, so the button starts disabled, and its tag
    // differs from both 0 and 1 so that the first setBookmarkState goes through.
    markButton_->setTag(kUnknownState);
    markButton_->setEnabled(false);
    markButton_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) {
        if (auto* d = delegate.get()) d->tappedInToolbarMarkButton(this, static_cast<ui::Button*>(&c));
    });
    addSubview(markButton_);

    titleLabel_ = makeTitleLabel(documentName.value_or(""), 210);
}

// Records the state as tag 0 or 1. On a hidden bar that goes from 0 to true, the tag becomes 1
// while the old picture stays, until showToolbar picks the new one by the tag.
void ReaderMainToolbar::setBookmarkState(bool state) {
    if (markButton_->tag() != int(state)) {
        // A bar that is hidden shows the state when it comes back.
        if (!isHidden()) markButton_->setImage(state ? markImageY_ : markImageN_);
        markButton_->setTag(int(state));
    }
    if (!markButton_->isEnabled()) markButton_->setEnabled(true);
}

void ReaderMainToolbar::updateBookmarkImage() {
    // While no state was set, the plain picture from the constructor stays.
    if (markButton_->tag() != kUnknownState) markButton_->setImage(markButton_->tag() ? markImageY_ : markImageN_);
    if (!markButton_->isEnabled()) markButton_->setEnabled(true);
}

void ReaderMainToolbar::hideToolbar() {
    if (!isHidden()) fadeReaderBar(this, false);
}

void ReaderMainToolbar::showToolbar() {
    if (!isHidden()) return;
    updateBookmarkImage();
    fadeReaderBar(this, true);
}
