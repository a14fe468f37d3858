#pragma once

#include "Platform/UI/View.h"

namespace ui {

// A bar filled to a fraction from 0 to 1.
class ProgressView : public View {
public:
    enum class Style { Default, Bar };
    explicit ProgressView(Style style = Style::Default, gfx::Rect frame = {});

    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    Style style;
    gfx::Color progressTintColor = gfx::Color::rgb255(0, 122, 255);
    gfx::Color trackTintColor = gfx::Color::gray(0.85);

    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    double progress_ = 0;
};

} // namespace ui
