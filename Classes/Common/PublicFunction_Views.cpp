/*
 * Dresses up views that callers own: skinned buttons, pictures fitted into a box, a line through a
 * label and a busy indicator. Pictures take two steps, first fitting the image to the box and then
 * replacing the view's content with it, and callers may run the steps separately. Several helpers
 * clear a view by removing all its subviews, so a view or label given to them should hold nothing
 * else of value.
 */
#include "Classes/Common/PublicFunction.h"

#include "Classes/Common/SkinManager.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// The insets belong to the one picture named beside them, so a new skin picture with other edges
// needs new numbers at the call.
void styleButton(ui::Button* button, const char* skinImage, gfx::EdgeInsets capInsets) {
    if (!button) return;
    button->setTitleColor(gfx::Color::whiteColor(), ui::Control::Normal);
    button->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(15));
    button->titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    button->setBackgroundColor(gfx::Color::clearColor());
    button->setBackgroundImage(PublicFunction::resizeImage(SkinManager::skinFromImageName(skinImage), capInsets),
                               ui::Control::Normal);
}

// Needs a view that is not null; the callers check that first.
void removeAllSubviews(ui::View* view) {
    // Over a copy: each removal changes the list.
    std::vector<std::shared_ptr<ui::View>> subviews = view->subviews();
    for (const auto& subview : subviews) subview->removeFromSuperview();
}

} // namespace

void PublicFunction::initializeToButtonHeight30(ui::Button* button) {
    styleButton(button, "Button-default_H30.png", {0, 5, 0, 5});
}

void PublicFunction::initializeToButtonHeight34(ui::Button* button) {
    styleButton(button, "Button-default_H34.png", {0, 5, 0, 5});
}

void PublicFunction::initializeToBackButtonHeight34(ui::Button* button) {
    // The back and forward buttons mirror each other: the cap of 16 and the title inset of 10
    // share the second place here and the fourth in the forward button, which keeps the title off
    // the arrow's side.
    styleButton(button, "Button-backward_H34.png", {0, 16, 0, 5});
    // The check is repeated because styleButton returns quietly on null and this line would still
    // run.
    if (button) button->setTitleEdgeInsets({0, 10, 0, 0});
}

void PublicFunction::initializeToForwardButtonHeight34(ui::Button* button) {
    styleButton(button, "Button-forward_H34.png", {0, 5, 0, 16});
    if (button) button->setTitleEdgeInsets({0, 0, 0, 10});
}

void PublicFunction::ImageViewSetImg(ui::View* view, const gfx::Image& image) {
    if (!view) return;
    // An empty image is a request to clear the view, not an error.
    if (image.isEmpty()) {
        removeAllSubviews(view);
        return;
    }
    auto [shown, size] = imageFittedInto(view->frame().size, image);
    ImageViewSetFittedImg(view, shown, size);
}

// Shrinks an image that is too large but never enlarges one. For a box of 100 by 100 and an image
// of 400 by 201 the factor is the smaller of 0.25 and about 0.498, and 50.25 is rounded up, giving
// 100 by 51. No view is touched.
std::pair<gfx::Image, gfx::Size> PublicFunction::imageFittedInto(gfx::Size box, const gfx::Image& image) {
    double width = std::trunc(image.size().width);
    double height = std::trunc(image.size().height);
    gfx::Image shown = image;
    if (width > box.width || height > box.height) {
        double factor = std::min(box.width / width, box.height / height);
        width = std::ceil(width * factor);
        height = std::ceil(height * factor);
        shown = image.scaledToSize({width, height});
    }
    return {shown, {width, height}};
}

void PublicFunction::ImageViewSetFittedImg(ui::View* view, const gfx::Image& shown, gfx::Size size) {
    if (!view) return;
    removeAllSubviews(view);
    if (shown.isEmpty()) return;
    const gfx::Size box = view->frame().size;
    auto imageView = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, size.width, size.height));
    imageView->setImage(shown);
    view->addSubview(imageView);
    // Rounding down keeps the centre on whole numbers: a box 101 wide gives 50.
    imageView->setCenter({std::floor(box.width / 2), std::floor(box.height / 2)});
}

void PublicFunction::ImageViewFitImg(ui::ImageView* imageView, const gfx::Image& image) {
    if (!imageView) return;
    imageView->setImage(image);
    const gfx::Size box = imageView->frame().size;
    const gfx::Size size = image.size();
    // Only an image smaller in both directions is centred at its own size; one that equals the box
    // in either direction is already fitted.
    ui::ContentMode mode = (size.width < box.width && size.height < box.height) ? ui::ContentMode::Center
                                                                                : ui::ContentMode::ScaleAspectFit;
    if (imageView->contentMode() != mode) imageView->setContentMode(mode);
}

void PublicFunction::addDeletionLineToLabel(ui::Label* label) {
    if (!label) return;
    // The unbounded width measures the text as one line. The result is used once, so text and font
    // must be set before the line is added.
    gfx::Size text = gfx::sizeWithFont(label->text(), label->font(), {FLT_MAX, 40});
    // Starts 5 before the label's edge and is 10 wider than the text: a text 60 wide gets a line
    // from -5 to 65.
    auto line = std::make_shared<ui::ImageView>(gfx::Rect(-5, label->frame().height() / 2, text.width + 10, 2));
    line->setImage(SkinManager::resourceImageNamed("rightline.png"));
    label->addSubview(line);
}

void PublicFunction::removeDeletionLineFromLabel(ui::Label* label) {
    if (label) removeAllSubviews(label);
}

void PublicFunction::showDial(ui::View* view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator) {
    if (!view || !indicator) return;
    // The animation starts only when the indicator joins this view; a repeated call just brings it
    // to the front again.
    if (indicator->superview() != view) {
        view->addSubview(indicator);
        view->bringSubviewToFront(indicator.get());
        indicator->startAnimating();
    } else {
        view->bringSubviewToFront(indicator.get());
    }
    view->setUserInteractionEnabled(false);
}

void PublicFunction::hideDial(ui::View* view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator) {
    if (!view) return;
    if (indicator && indicator->superview() == view) {
        indicator->removeFromSuperview();
        indicator->stopAnimating();
    }
    // Runs even when the indicator is null or sits in another view, so the view does not stay
    // locked. Calls are not counted: one hide undoes several shows.
    view->setUserInteractionEnabled(true);
}

void PublicFunction::setTextAlignment(gfx::TextAlignment alignment, ui::AlertView* alert) {
    if (ui::Label* message = findSubViewIn<ui::Label>(alert, 1)) message->setTextAlignment(alignment);
}
