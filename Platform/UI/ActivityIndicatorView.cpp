/*
 * Draws a ring of twelve spokes and turns it by asking for a redraw twelve times a second. No
 * position is stored: drawRect() works it out from the time since startAnimating(), so a late tick
 * does not slow the turning. The timer runs on the main loop from startAnimating() until
 * stopAnimating() or the destructor cancels it.
 */
#include "Platform/UI/ActivityIndicatorView.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/UI/DrawingHelpers.h"

#include <cmath>
#include <numbers>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(Style s)
    : View(s == Style::WhiteLarge ? gfx::Rect{0, 0, 37, 37} : gfx::Rect{0, 0, 20, 20}), style_(s),
      color_(s == Style::Gray ? gfx::Color::grayColor() : gfx::Color::whiteColor()) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
    if (step_) fnd::RunLoop::main().cancel(step_);
}

void ActivityIndicatorView::startAnimating() {
    // A repeated start keeps the running timer and the phase; a second timer would overwrite the
    // id needed to cancel the first.
    if (!animating_) {
        startTime_ = fnd::Clock::current();
        // The timer must not keep the view alive, so it holds a weak pointer.
        std::weak_ptr<View> weak = weak_from_this();
        step_ = fnd::RunLoop::main().scheduleRepeating(1.0 / 12, [weak] {
            if (auto self = weak.lock()) self->setNeedsDisplay();
        });
    }
    animating_ = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    if (step_) fnd::RunLoop::main().cancel(step_);
    step_ = 0;
    animating_ = false;
    setNeedsDisplay();
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    // Twelve spokes, the brightest one stepping round once a second.
    gfx::Rect b = bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    int lead = animating_ ? int(std::fmod(fnd::Clock::current() - startTime_, 1.0) * 12) : 0;
    for (int i = 0; i < 12; ++i) {
        double angle = i * std::numbers::pi / 6 - std::numbers::pi / 2;
        // Half a second in, lead is 6: spoke 6 gets fade 1, spoke 5 behind it 11/12 and spoke 7
        // just 1/12. Adding 12 keeps the remainder from going negative.
        double fade = 1.0 - double((lead - i + 12) % 12) / 12.0;
        gfx::Point from{b.midX() + std::cos(angle) * radius * 0.45, b.midY() + std::sin(angle) * radius * 0.45};
        gfx::Point to{b.midX() + std::cos(angle) * radius * 0.95, b.midY() + std::sin(angle) * radius * 0.95};
        draw::strokeLine(context, from, to, color_.withAlpha(color_.alpha * (0.25 + 0.75 * fade)), radius * 0.18);
    }
}

} // namespace ui
