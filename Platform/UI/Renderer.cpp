#include "Platform/UI/Renderer.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/UI/DrawingHelpers.h"
#include "Platform/UI/ScrollView.h"

#include <cairo.h>

namespace ui {

namespace {

gfx::AffineTransform layerTransform(const View& view, double now) {
    using K = LayerAnimation::KeyPath;
    const Layer& layer = view.layer();
    gfx::AffineTransform t = view.presentationTransform();
    if (layer.animations.empty()) return t;
    double rotation = layer.presentationValue(K::Rotation, 0, now);
    double scale = layer.presentationValue(K::Scale, 1, now);
    double tx = layer.presentationValue(K::TranslationX, 0, now);
    double ty = layer.presentationValue(K::TranslationY, 0, now);
    return gfx::AffineTransform::scale(scale, scale)
        .concat(gfx::AffineTransform::rotation(rotation))
        .concat(gfx::AffineTransform::translation(tx, ty))
        .concat(t);
}

// A shadow cast by the layer's shadow shape (or its background) without
// drawing the shape itself: the shape's own area is clipped out.
void drawShadow(const View& view, gfx::DrawingContext& context) {
    const Layer& layer = view.layer();
    if (layer.shadowOpacity <= 0 || view.clipsToBounds()) return;
    bool hasPath = layer.shadowPath.has_value();
    if (!hasPath && view.backgroundColor().isClear()) return;
    gfx::Rect shape = hasPath ? *layer.shadowPath : view.bounds();
    double radius = hasPath ? 0 : layer.cornerRadius;
    context.save();
    cairo_t* cr = context.cairo();
    gfx::Rect big = shape.insetBy(-4000, -4000);
    cairo_rectangle(cr, big.x(), big.y(), big.width(), big.height());
    gfx::Path path;
    if (radius > 0) path.addRoundedRect(shape, radius);
    else path.addRect(shape);
    path.appendTo(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    gfx::Color c = layer.shadowColor;
    context.setShadow(layer.shadowOffset, layer.shadowRadius, c.withAlpha(c.alpha * layer.shadowOpacity));
    draw::fillRoundedRect(context, shape, radius, gfx::Color::blackColor());
    context.restore();
}

void drawScrollIndicators(const ScrollView& scroll, gfx::DrawingContext& context) {
    if (!scroll.isDragging() && !scroll.isDecelerating()) return;
    gfx::Rect b = scroll.bounds();
    gfx::Size content = scroll.contentSize();
    gfx::Color bar = gfx::Color::gray(0, 0.45);
    if (scroll.showsVerticalScrollIndicator && content.height > b.height()) {
        double h = std::max(20.0, b.height() * b.height() / content.height);
        double y = b.y() + (b.height() - h) * (b.y() / std::max(1.0, content.height - b.height()));
        draw::fillRoundedRect(context, {b.maxX() - 6, y, 3, h}, 1.5, bar);
    }
    if (scroll.showsHorizontalScrollIndicator && content.width > b.width()) {
        double w = std::max(20.0, b.width() * b.width() / content.width);
        double x = b.x() + (b.width() - w) * (b.x() / std::max(1.0, content.width - b.width()));
        draw::fillRoundedRect(context, {x, b.maxY() - 6, w, 3}, 1.5, bar);
    }
}

void renderTree(View& view, gfx::DrawingContext& context, double now) {
    if (view.isHidden()) return;
    double alpha = view.layer().presentationValue(LayerAnimation::KeyPath::Opacity, view.presentationAlpha(), now);
    if (alpha < 0.01) return;
    gfx::Rect frame = view.presentationFrame();
    gfx::Rect bounds = view.bounds();
    const Layer& layer = view.layer();

    context.save();
    context.translate(frame.midX(), frame.midY());
    context.concat(layerTransform(view, now));
    context.translate(-frame.width() / 2 - bounds.x(), -frame.height() / 2 - bounds.y());
    gfx::Rect local{bounds.x(), bounds.y(), frame.width(), frame.height()};
    cairo_t* cr = context.cairo();
    bool group = alpha < 0.999;
    if (group) cairo_push_group(cr);

    drawShadow(view, context);
    if (!view.backgroundColor().isClear()) {
        draw::fillRoundedRect(context, local, layer.cornerRadius, view.backgroundColor());
    }
    context.save();
    if (view.clipsToBounds()) {
        if (layer.cornerRadius > 0) context.clipToRoundedRect(local, layer.cornerRadius);
        else context.clipToRect(local);
    }
    view.drawRect(context, local);
    for (auto& child : std::vector<std::shared_ptr<View>>(view.subviews())) renderTree(*child, context, now);
    if (auto* scroll = dynamic_cast<ScrollView*>(&view)) drawScrollIndicators(*scroll, context);
    context.restore();
    if (layer.borderWidth > 0) {
        double w = layer.borderWidth;
        draw::strokeRoundedRect(context, local.insetBy(w / 2, w / 2), std::max(0.0, layer.cornerRadius - w / 2),
                                layer.borderColor, w);
    }

    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    context.restore();
}

} // namespace

void renderView(View& view, gfx::DrawingContext& context) {
    view.layoutIfNeeded();
    renderTree(view, context, fnd::Clock::current());
}

gfx::Image snapshotView(View& view, double scale) {
    gfx::Rect b = view.bounds();
    gfx::Image image = gfx::Image::blank(b.size, scale);
    if (!image) return image;
    gfx::DrawingContext context(image);
    gfx::Rect f = view.frame();
    // Drawn as if its frame sat at the origin.
    context.translate(-f.x(), -f.y());
    renderView(view, context);
    return image;
}

} // namespace ui
