/*
 * Holds a progress bar's style, colours and fraction; the setters pass new values through
 * changeShown, and drawRect paints from the stored state.
 */
#pragma once

#include "Platform/UI/View.h"

namespace ui {

// A bar filled to a fraction from 0 to 1.
class ProgressView : public View {
public:
    // Default rounds the ends by half the height; Bar leaves them square.
    enum class Style { Default, Bar };
    explicit ProgressView(Style style = Style::Default, gfx::Rect frame = {});

    double progress() const { return progress_; }
    // Values outside 0 to 1 are clamped. The animated flag has no effect: the new value is stored
    // at once.
    void setProgress(double progress, bool animated = false);
    Style style() const { return style_; }
    void setStyle(Style style) { changeShown(style_, style); }
    gfx::Color progressTintColor() const { return progressTintColor_; }
    void setProgressTintColor(const gfx::Color& color) { changeShown(progressTintColor_, color); }
    gfx::Color trackTintColor() const { return trackTintColor_; }
    void setTrackTintColor(const gfx::Color& color) { changeShown(trackTintColor_, color); }

    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    Style style_;
    gfx::Color progressTintColor_ = gfx::Color::rgb255(0, 122, 255);
    gfx::Color trackTintColor_ = gfx::Color::gray(0.85);
    double progress_ = 0;
};

} // namespace ui
