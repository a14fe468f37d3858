/*
 * Sizes a short text, places it in the frontmost listed window and runs it through a chain of
 * timed animations. show() sets the frame and the turn once, then hands over to animationStep(),
 * which starts one animation per call and is called again by that animation's completion. The
 * counter `animation` is the state that links the calls, so show() has to reset it before the
 * first step. The object must be owned by a shared_ptr, because both functions call
 * shared_from_this().
 */
#include "Classes/Common/UIToast.h"

#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

#include <numbers>

namespace {
// Measuring and the text view share this font, so the measured size fits the text that is drawn.
const gfx::Font& toastFont() {
    static const gfx::Font font = gfx::Font::fontWithName("Arial", 18);
    return font;
}
} // namespace

UIToast::UIToast() = default;

gfx::Size UIToast::sizeForText(const std::string& text) {
    // Without text there is nothing to measure, and the padding alone (30 by 20) is the size.
    if (text.empty()) return {30, 20};
    gfx::TextStyle style;
    style.font = toastFont();
    style.lineBreakMode = gfx::LineBreakMode::WordWrap;
    gfx::TextLayout layout(text, style, {260, 300});
    gfx::Size measured = layout.size();
    // A text that wraps takes the whole width it was measured in, as the
    // platform's measuring reports it.
    if (layout.lineCount() > 1) measured.width = 260;
    // One line measuring 100 by 21 gives 130 by 41; wrapped text is always 290 wide.
    return {measured.width + 30, measured.height + 20};
}

gfx::AffineTransform UIToast::orientationTransform(int orientation) {
    switch (orientation) {
    case ui::InterfaceOrientationPortraitUpsideDown: return gfx::AffineTransform::rotation(-std::numbers::pi);
    case ui::InterfaceOrientationLandscapeLeft: return gfx::AffineTransform::rotation(std::numbers::pi / 2);
    case ui::InterfaceOrientationLandscapeRight: return gfx::AffineTransform::rotation(3 * std::numbers::pi / 2);
    default: return gfx::AffineTransform::identity();
    }
}

// The orientation turn with a scale applied first.
gfx::AffineTransform UIToast::scaled(double scale) const {
    return gfx::AffineTransform::scale(scale, scale).concat(orientation_);
}

void UIToast::show(const std::string& text) { show(text, 2, 0); }

void UIToast::show(const std::string& text, int gravity, int length) {
    m_length = length;
    m_gravity = gravity;
    animation = 0;
    const auto& windows = ui::Application::shared().windows();
    // With no window the toast is attached nowhere and no animation starts.
    if (windows.empty()) return;
    ui::Window* window = windows.front();
    gfx::Rect screen = window->bounds();
    gfx::Size size = sizeForText(text);
    // In a window 768 high, gravity 2 puts the middle at 576, so a toast 40 high starts at 556.
    double f = gravity == 2 ? 0.75 : gravity == 1 ? 0.5 : 0.25;
    // Centred across the window, its middle at the gravity's share of the height,
    // so that it always lies inside the landscape window.
    setFrame({(screen.width() - size.width) / 2, f * screen.height() - size.height / 2, size.width, size.height});
    // The turn for the status bar's orientation, less the turn the window's own
    // coordinates already have.
    orientation_ = orientationTransform(ui::Application::shared().statusBarOrientation())
                       .concat(orientationTransform(ui::Application::windowOrientation).inverted());
    // Starts at a hundredth of full size, from which step 0 grows it. When the status bar and the
    // window have the same orientation, the two turns cancel and only the scale remains.
    setTransform(scaled(0.01));
    window->addSubview(shared_from_this());

    animationView = std::make_shared<ui::TextView>(bounds());
    animationView->editable = false;
    animationView->setBackgroundColor(gfx::Color::rgb255(90, 90, 90, 0.85));
    animationView->setTextColor(gfx::Color::whiteColor());
    animationView->setFont(toastFont());
    animationView->setTextAlignment(gfx::TextAlignment::Center);
    animationView->setText(text);
    animationView->layer().setCornerRadius(8);
    animationView->setClipsToBounds(true);
    animationView->layer().setShadowColor(gfx::Color::blackColor());
    animationView->layer().setShadowOpacity(0.6);
    animationView->layer().setShadowRadius(5);
    animationView->layer().setShadowOffset({5, 3});
    addSubview(animationView);
    animationStep();
}

void UIToast::animationStep() {
    // The completion keeps this reference, so the toast outlives its maker between steps, and step
    // 4 can detach it without destroying it while this function still runs.
    auto self = std::static_pointer_cast<UIToast>(shared_from_this());
    auto next = [self](bool) { self->animationStep(); };
    auto curve = ui::View::Curve::EaseInOut;
    switch (animation++) {
    case 0:
        addSubview(std::make_shared<ui::View>(bounds()));
        ui::View::animate(
            0.2, 0, curve, [this] { setTransform(scaled(1.15)); }, next);
        break;
    case 1:
        ui::View::animate(
            0.1, 0, curve, [this] { setTransform(scaled(0.999)); }, next);
        break;
    case 2:
        // Going from 0.999 to 1.0 is too small a change to see, so this step serves as the hold: 3
        // seconds or half a second.
        ui::View::animate(
            m_length == 1 ? 3.0 : 0.5, 0, curve, [this] { setTransform(scaled(1.0)); }, next);
        break;
    case 3:
        ui::View::animate(
            1.0, 0, curve,
            [this] {
                // The upward move is turned with the toast, so it floats towards the top of its
                // own text; after a quarter turn the 70 points run sideways in window coordinates.
                gfx::Point up = orientation_.apply({0, -70});
                gfx::Point c = center();
                setCenter({c.x + up.x, c.y + up.y});
                setAlpha(0);
            },
            next);
        break;
    case 4:
        while (!subviews().empty()) subviews().back()->removeFromSuperview();
        removeFromSuperview();
        break;
    // Pins the counter, so further calls do nothing.
    default: animation = 5; break;
    }
}
