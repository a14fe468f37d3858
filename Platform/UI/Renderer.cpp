/*
 * Paints a view tree into a cairo-backed context. renderView lays out the tree and enters
 * renderTree, which applies a view's position, transform and opacity, then calls drawContent, or
 * drawTransition while a transition runs. drawContent paints the view and calls renderTree for its
 * subviews. One clock reading is passed down the recursion, so layer animations in a frame share
 * the same time. snapshotView starts at drawContent instead, which leaves out the root's own
 * transform, opacity and hidden state.
 */
#include "Platform/UI/Renderer.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/UI/DrawingHelpers.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

gfx::AffineTransform presentationLayerTransform(const View& view, double now) {
    using K = LayerAnimation::KeyPath;
    const Layer& layer = view.layer();
    gfx::AffineTransform t = view.presentationTransform();
    if (layer.animations().empty()) return t;
    // The 0s and the 1 passed in are neutral values for rotation, scale and translation.
    double rotation = layer.presentationValue(K::Rotation, 0, now);
    double scale = layer.presentationValue(K::Scale, 1, now);
    double tx = layer.presentationValue(K::TranslationX, 0, now);
    double ty = layer.presentationValue(K::TranslationY, 0, now);
    return gfx::AffineTransform::scale(scale, scale)
        .concat(gfx::AffineTransform::rotation(rotation))
        .concat(gfx::AffineTransform::translation(tx, ty))
        .concat(t);
}

namespace {

// A shadow cast by the layer's shadow shape (or its background) without
// drawing the shape itself: the shape's own area is clipped out.
void drawShadow(const View& view, gfx::DrawingContext& context) {
    const Layer& layer = view.layer();
    if (layer.shadowOpacity() <= 0 || view.clipsToBounds()) return;
    bool hasPath = layer.shadowPath().has_value();
    // A clear view with no shadow path has no shape to cast from.
    if (!hasPath && view.backgroundColor().isClear()) return;
    gfx::Rect shape = hasPath ? *layer.shadowPath() : view.bounds();
    double radius = hasPath ? 0 : layer.cornerRadius();
    context.save();
    cairo_t* cr = context.cairo();
    // Under the even-odd rule the large rectangle with the shape inside it clips to everything but
    // the shape. Its 4000-point reach leaves room for the offset and blur.
    gfx::Rect big = shape.insetBy(-4000, -4000);
    cairo_rectangle(cr, big.x(), big.y(), big.width(), big.height());
    gfx::Path path;
    if (radius > 0) path.addRoundedRect(shape, radius);
    else path.addRect(shape);
    path.appendTo(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    gfx::Color c = layer.shadowColor();
    context.setShadow(layer.shadowOffset(), layer.shadowRadius(), c.withAlpha(c.alpha * layer.shadowOpacity()));
    // The black fill falls in the clipped-out area, so only its shadow shows.
    draw::fillRoundedRect(context, shape, radius, gfx::Color::blackColor());
    context.restore();
}

// The bounds' origin is the scroll offset, and the bar's length is the visible share of the
// content, at least 20 points. With a height of 400, content of 1600 and an offset of 600, the bar
// is 100 long and starts at 600 + 300 * 600 / 1200 = 750, which is 150 below the visible top.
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

void renderTree(View& view, gfx::DrawingContext& context, double now);

void drawGradient(const View& view, gfx::DrawingContext& context, const gfx::Rect& local) {
    const Layer& layer = view.layer();
    size_t n = layer.gradientColors().size();
    if (n == 0) return;
    std::vector<gfx::GradientStop> stops;
    for (size_t i = 0; i < n; ++i) {
        const std::vector<double>& locations = layer.gradientLocations();
        // Given locations count only when there is one per colour. Otherwise the colours are
        // spread evenly, three of them at 0, 0.5 and 1; a single colour gets 0, which avoids
        // dividing by zero.
        double at = locations.size() == n ? locations[i] : n == 1 ? 0 : double(i) / double(n - 1);
        stops.push_back({at, layer.gradientColors()[i]});
    }
    // Maps a point of the unit square into the rect: (0.5, 1) in a 100 by 40 rect at the origin
    // becomes (50, 40).
    auto at = [&](gfx::Point unit) {
        return gfx::Point{local.x() + unit.x * local.width(), local.y() + unit.y * local.height()};
    };
    gfx::Point start = at(layer.gradientStartPoint()), end = at(layer.gradientEndPoint());
    context.save();
    if (layer.cornerRadius() > 0) context.clipToRoundedRect(local, layer.cornerRadius());
    context.fillLinearGradient(local, start, end, stops);
    context.restore();
}

// The view's own picture in its bounds' coordinates: shadow, background,
// gradient, its drawing, its subviews, indicators and border.
// Only what meets the clip is drawn: a frame that redraws a changed area
// skips the views outside it (and, when they clip, their subviews).
void drawContent(View& view, gfx::DrawingContext& context, const gfx::Rect& local, double now) {
    const Layer& layer = view.layer();
    double x0, y0, x1, y1;
    // Cairo reports the clip in the current user space, so it can be compared with the view's own
    // coordinates.
    cairo_clip_extents(context.cairo(), &x0, &y0, &x1, &y1);
    gfx::Rect clip{x0, y0, x1 - x0, y1 - y0};
    gfx::Rect own = view.drawnArea(false).unionWith(local.insetBy(-3, -3));
    bool drawOwn = clip.intersects(own);
    // A view that does not clip must go on, because its subviews may reach into the clip from
    // outside its area.
    if (!drawOwn && view.clipsToBounds()) return;
    if (drawOwn) {
        drawShadow(view, context);
        if (!view.backgroundColor().isClear()) {
            draw::fillRoundedRect(context, local, layer.cornerRadius(), view.backgroundColor());
        }
        drawGradient(view, context, local);
    }
    context.save();
    if (view.clipsToBounds()) {
        if (layer.cornerRadius() > 0) context.clipToRoundedRect(local, layer.cornerRadius());
        else context.clipToRect(local);
    }
    if (drawOwn) view.display(context, local);
    // Loops over a copy, so a change to the subview list while drawing cannot break the iteration,
    // and the children stay alive until it ends.
    for (auto& child : std::vector<std::shared_ptr<View>>(view.subviews())) renderTree(*child, context, now);
    if (auto* scroll = dynamic_cast<ScrollView*>(&view)) drawScrollIndicators(*scroll, context);
    context.restore();
    if (drawOwn && layer.borderWidth() > 0) {
        double w = layer.borderWidth();
        draw::strokeRoundedRect(context, local.insetBy(w / 2, w / 2), std::max(0.0, layer.cornerRadius() - w / 2),
                                layer.borderColor(), w);
    }
}

// Where the old and the new picture stand part way through a transition.
void drawTransition(View& view, const View::TransitionState& t, gfx::DrawingContext& context, const gfx::Rect& local,
                    double now) {
    // The elapsed share of the duration, with a zero duration counting as finished. The next line
    // eases it at both ends: 0.25 becomes 0.15625.
    double k = t.settings.duration > 0 ? std::clamp((now - t.begin) / t.settings.duration, 0.0, 1.0) : 1;
    k = k * k * (3 - 2 * k);
    // Points towards the side the new picture comes from; y grows downwards.
    gfx::Point dir{1, 0};
    switch (t.settings.subtype) {
    case ViewTransition::Subtype::FromRight: dir = {1, 0}; break;
    case ViewTransition::Subtype::FromLeft: dir = {-1, 0}; break;
    case ViewTransition::Subtype::FromTop: dir = {0, -1}; break;
    case ViewTransition::Subtype::FromBottom: dir = {0, 1}; break;
    }
    auto offset = [&](double amount) {
        return gfx::Point{dir.x * amount * local.width(), dir.y * amount * local.height()};
    };
    auto drawNew = [&](gfx::Point at) {
        context.save();
        context.translate(at.x, at.y);
        drawContent(view, context, local, now);
        context.restore();
    };
    // The old picture is the stored image, while the new one is drawn live from the view.
    auto drawOld = [&](gfx::Point at, double alpha) { context.drawImage(t.before, local.offsetBy(at.x, at.y), alpha); };
    context.save();
    context.clipToRect(local);
    switch (t.settings.type) {
    case ViewTransition::Type::Fade:
        drawNew({0, 0});
        drawOld({0, 0}, 1 - k);
        break;
    case ViewTransition::Type::MoveIn:
        drawOld({0, 0}, 1);
        drawNew(offset(1 - k));
        break;
    // Both pictures move together with their edges touching: from the right at width 320 and k =
    // 0.25, the old one is at -80 and the new one at 240.
    case ViewTransition::Type::Push:
        drawOld(offset(-k), 1);
        drawNew(offset(1 - k));
        break;
    case ViewTransition::Type::Reveal:
        drawNew({0, 0});
        drawOld(offset(-k), 1);
        break;
    }
    context.restore();
}

void renderTree(View& view, gfx::DrawingContext& context, double now) {
    if (view.isHidden()) return;
    double alpha = view.layer().presentationValue(LayerAnimation::KeyPath::Opacity, view.presentationAlpha(), now);
    if (alpha < 0.01) return;
    gfx::Rect frame = view.presentationFrame();
    gfx::Rect bounds = view.bounds();

    context.save();
    // The transform has to act about the frame's centre, so the origin moves there first. The
    // second translation then puts the bounds' origin at the frame's top left corner, which is how
    // a scroll offset shifts the content.
    context.translate(frame.midX(), frame.midY());
    context.concat(presentationLayerTransform(view, now));
    context.translate(-frame.width() / 2 - bounds.x(), -frame.height() / 2 - bounds.y());
    gfx::Rect local{bounds.x(), bounds.y(), frame.width(), frame.height()};
    cairo_t* cr = context.cairo();
    // A translucent view is drawn whole and blended once; applying alpha to its parts would let
    // overlapping subviews show through each other.
    bool group = alpha < 0.999;
    if (group) {
        // The group is a picture the size of the clip. For a view known to
        // draw within itself (a thumbnail fading in among many), it need be no
        // larger than the view with its edges and shadow.
        if (view.clipsToBounds() || (view.subviews().empty() && view.drawsWithinBounds()))
            context.clipToRect(view.drawnArea(false).unionWith(local.insetBy(-3, -3)));
        cairo_push_group(cr);
    }

    auto& t = view.activeTransition();
    bool transitioning = t && now < t->begin + t->settings.duration;
    // Motion still under way asks the window to keep redrawing this view, so that later frames can
    // show it.
    if (transitioning || (!view.layer().animations().empty() && view.layer().hasRunningAnimations(now))) {
        if (Window* w = view.window()) w->keepRedrawing(view);
    }
    if (transitioning) drawTransition(view, *t, context, local, now);
    else drawContent(view, context, local, now);

    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    context.restore();
}

} // namespace

void renderView(View& view, gfx::DrawingContext& context) {
    // Layout comes first, since drawing reads the frames it sets.
    view.layoutIfNeeded();
    renderTree(view, context, fnd::Clock::current());
}

gfx::Image snapshotView(View& view, double scale) {
    gfx::Rect b = view.bounds();
    gfx::Image image = gfx::Image::blank(b.size, scale);
    if (!image) return image;
    view.layoutIfNeeded();
    gfx::DrawingContext context(image);
    // Moves the bounds' origin to the image's corner, so a scrolled view is pictured as it
    // currently shows.
    context.translate(-b.x(), -b.y());
    drawContent(view, context, b, fnd::Clock::current());
    return image;
}

} // namespace ui
