/*
 * Declares a spinner that starts out hidden, is shown and turned by startAnimating(), and keeps
 * only a timer id and a start time as its animation state.
 */
#pragma once

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/View.h"

namespace ui {

// A turning spinner: 37 points (large white) or 20 points across.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };
    explicit ActivityIndicatorView(Style style = Style::White);
    ~ActivityIndicatorView() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    // Read only when stopAnimating() runs, so changing it on a stopped spinner neither hides nor
    // shows it.
    void setHidesWhenStopped(bool hides) { hidesWhenStopped_ = hides; }
    Style style() const { return style_; }
    gfx::Color color() const { return color_; }
    void setColor(const gfx::Color& color) { changeShown(color_, color); }

    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    bool hidesWhenStopped_ = true;
    Style style_;
    gfx::Color color_;
    bool animating_ = false;
    // Zero means no timer is scheduled; stopping puts it back to zero so that the destructor does
    // not cancel again.
    fnd::TimerId step_ = 0; // redraws as the bright spoke moves on
    double startTime_ = 0;
};

} // namespace ui
