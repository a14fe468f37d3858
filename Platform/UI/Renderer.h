#pragma once

#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

namespace ui {

// Draws a view tree: each view's shadow, background, own drawing, subviews and
// border, through its frame, transform, alpha and clip as they are on screen
// right now (animations included). The view is drawn at its frame in the
// context's coordinates, which are those of its superview.
void renderView(View& view, gfx::DrawingContext& context);

// The transform a view is drawn with right now: its own (animations included)
// with its running layer animations applied.
gfx::AffineTransform presentationLayerTransform(const View& view, double now);

// A picture of the view's content (itself and its subviews, without its own
// transform and alpha), of its bounds' size.
gfx::Image snapshotView(View& view, double scale = 1);

} // namespace ui
