#pragma once

#include "Platform/UI/View.h"

namespace ui {

// A turning spinner: 37 points (large white) or 20 points across.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };
    explicit ActivityIndicatorView(Style style = Style::White);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped = true;
    Style style;
    gfx::Color color;

    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    bool animating_ = false;
    double startTime_ = 0;
};

} // namespace ui
