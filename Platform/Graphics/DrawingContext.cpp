/*
 * Draws shapes, gradients, images and text through cairo, adding global alpha and blurred shadows,
 * which cairo's own state does not hold. A Path records its elements and replays them, so one
 * shape can go both into a shadow mask and onto the target. Most drawing runs through withShadow,
 * which blurs a fresh mask each time; filled boxes first try castCachedShadow, which reuses masks
 * from a shared cache. State kept here and cairo's state are saved and restored as a pair, so the
 * two stacks must stay in step.
 */
#include "Platform/Graphics/DrawingContext.h"

#include "Platform/Foundation/MemoryCache.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace gfx {

namespace {

// Longest side of a shadow mask in device pixels. At one byte a pixel, a mask of 8192 by 8192
// already takes 64 MiB.
constexpr int kMaxShadowSide = 8192;

void addRoundedRectPath(cairo_t* cr, Rect r, double radius) {
    // Half the shorter side is the largest radius whose corners still fit: a box of 100 by 20
    // asked for 30 gets 10.
    radius = std::clamp(radius, 0.0, std::min(std::fabs(r.width()), std::fabs(r.height())) / 2);
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    if (radius <= 0) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    // Without a new sub-path, cairo would draw a line from the current point to the first arc.
    // Between the arcs that same joining line is wanted: it forms the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// One pass of a running-sum box blur over an 8-bit alpha plane, along rows
// (step 1) or columns (step stride).
void boxBlur(unsigned char* data, int length, int lines, int step, int lineStep, int radius) {
    // The line is overwritten as it is read, so the sums come from this untouched copy.
    std::vector<unsigned char> copy(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        unsigned char* p = data + size_t(line) * size_t(lineStep);
        for (int i = 0; i < length; ++i) copy[size_t(i)] = p[size_t(i) * size_t(step)];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? copy[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            p[size_t(i) * size_t(step)] = (unsigned char)(sum / window);
            // Moves the window one pixel on by dropping the value that leaves and adding the one
            // that enters, so the cost per pixel does not grow with the radius.
            int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= copy[size_t(out)];
            if (in < length) sum += copy[size_t(in)];
        }
    }
}

// Three box passes each way come close to a gaussian of the blur's size.
std::atomic<std::uint64_t> blurs{0};

void blurAlpha(cairo_surface_t* mask, int radius) {
    // A radius of 0 leaves the mask sharp and is not counted as a blur. Callers pass a third of
    // the blur, rounded, so a blur under 1.5 device pixels ends here.
    if (radius <= 0) return;
    blurs.fetch_add(1, std::memory_order_relaxed);
    // Cairo must finish its pending drawing before the bytes are touched directly, and must be
    // told afterwards that they changed.
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
    int stride = cairo_image_surface_get_stride(mask);
    for (int pass = 0; pass < 3; ++pass) {
        // Rows step by one byte and lines by the stride; the second call swaps the two to run down
        // the columns. The stride can exceed the width, so it cannot be replaced by it.
        boxBlur(data, w, h, 1, stride, radius);
        boxBlur(data, h, w, stride, 1, radius);
    }
    cairo_surface_mark_dirty(mask);
}

// Blurred silhouettes of filled rectangles, kept so that a shape drawn again
// (a page as the reader scrolls or turns, a popover's box) is not blurred
// again. A silhouette depends on the shape's size, corners, scale and the
// fraction of a pixel it starts at, never on where it stands.
using ShadowMask = std::shared_ptr<cairo_surface_t>;
constexpr std::size_t kShadowCacheBytes = 32u * 1024 * 1024;
// Larger silhouettes (a page zoomed far in) are blurred over the area drawn only.
constexpr long kMaxCachedShadowPixels = 2048L * 2048;

fnd::MemoryCache<std::string, ShadowMask>& shadowMasks() {
    // Allocated once and never deleted, so the cache outlives any drawing done while the program
    // shuts down.
    static auto* cache = new fnd::MemoryCache<std::string, ShadowMask>("blurred shadows", kShadowCacheBytes);
    return *cache;
}

void setColor(cairo_t* cr, Color c, double alpha) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// Paints a pixel rect of the surface stretched into the destination rect.
void paintSlice(cairo_t* cr, cairo_surface_t* surface, Rect pixels, Rect dest, double alpha) {
    if (pixels.isEmpty() || dest.isEmpty()) return;
    cairo_surface_t* slice =
        cairo_surface_create_for_rectangle(surface, pixels.x(), pixels.y(), pixels.width(), pixels.height());
    cairo_save(cr);
    // The padded source has no end, so without this clip the paint below would spread past the
    // destination.
    cairo_rectangle(cr, dest.x(), dest.y(), dest.width(), dest.height());
    cairo_clip(cr);
    cairo_translate(cr, dest.x(), dest.y());
    // Maps slice pixels to user units after the move to the destination's corner: 10 pixels into a
    // width of 40 scale by 4.
    cairo_scale(cr, dest.width() / pixels.width(), dest.height() / pixels.height());
    cairo_set_source_surface(cr, slice, 0, 0);
    // Padding samples the slice's own edge pixels, never its neighbours or
    // transparency, so stretched middles and image edges stay clean.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(slice);
}

// Nine slices: the corners keep their size, the edges stretch one way, the
// middle both ways. A rect smaller than the two caps squeezes the caps.
void paintStretchable(cairo_t* cr, const Image& image, Rect r, double alpha) {
    const Size size = image.size();
    const EdgeInsets caps = image.capInsets();
    const double s = image.scale();
    // Caps are in points and slices in pixels, so cuts are rounded to whole pixels and
    // neighbouring slices share the same edge.
    auto snap = [s](double points) { return std::round(points * s); };
    const double capW = caps.left + caps.right, capH = caps.top + caps.bottom;
    // With caps of 6 and 6, a rect 9 wide gives 9 / 12 = 0.75, so each cap takes 4.5 and the
    // middle has no width; paintSlice skips it.
    const double fx = capW > r.width() && capW > 0 ? r.width() / capW : 1;
    const double fy = capH > r.height() && capH > 0 ? r.height() / capH : 1;
    // Source cuts in pixels, and below them the matching cuts in the destination. An image 20
    // points wide at scale 2 with caps of 6 is cut at 0, 12, 28 and 40; drawn 100 wide from 0,
    // those land at 0, 6, 94 and 100.
    const double px[4] = {0, snap(caps.left), snap(size.width - caps.right), double(image.pixelWidth())};
    const double py[4] = {0, snap(caps.top), snap(size.height - caps.bottom), double(image.pixelHeight())};
    const double dx[4] = {r.minX(), r.minX() + caps.left * fx, r.maxX() - caps.right * fx, r.maxX()};
    const double dy[4] = {r.minY(), r.minY() + caps.top * fy, r.maxY() - caps.bottom * fy, r.maxY()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            paintSlice(cr, image.cairoSurface(), Rect(px[col], py[row], px[col + 1] - px[col], py[row + 1] - py[row]),
                       Rect(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]), alpha);
}

} // namespace

// Path

Path& Path::moveTo(Point p) {
    elements_.push_back({Kind::Move, {p.x, p.y}});
    return *this;
}
Path& Path::lineTo(Point p) {
    elements_.push_back({Kind::Line, {p.x, p.y}});
    return *this;
}
Path& Path::curveTo(Point c1, Point c2, Point end) {
    elements_.push_back({Kind::Curve, {c1.x, c1.y, c2.x, c2.y, end.x, end.y}});
    return *this;
}
// The direction is kept as the element's kind, because cairo has one call for growing angles and
// another for falling ones.
Path& Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    elements_.push_back(
        {clockwise ? Kind::Arc : Kind::ArcNegative, {center.x, center.y, radius, startAngle, endAngle}});
    return *this;
}
Path& Path::addRect(Rect r) {
    return moveTo({r.minX(), r.minY()})
        .lineTo({r.maxX(), r.minY()})
        .lineTo({r.maxX(), r.maxY()})
        .lineTo({r.minX(), r.maxY()})
        .closePath();
}
// Only the four corners are recorded. The sides appear on replay, when cairo joins the end of one
// arc to the start of the next.
Path& Path::addRoundedRect(Rect r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(std::fabs(r.width()), std::fabs(r.height())) / 2);
    if (radius <= 0) return addRect(r);
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo({x0 + radius, y0});
    addArc({x1 - radius, y0 + radius}, radius, -M_PI / 2, 0);
    addArc({x1 - radius, y1 - radius}, radius, 0, M_PI / 2);
    addArc({x0 + radius, y1 - radius}, radius, M_PI / 2, M_PI);
    addArc({x0 + radius, y0 + radius}, radius, M_PI, 3 * M_PI / 2);
    return closePath();
}
Path& Path::addEllipse(Rect r) {
    // Four cubic quarters; kappa places the control points of a circle's quarter.
    const double k = 0.5522847498;
    double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    // Starts at the rightmost point and goes through the bottom, left and top. For a box of 20 by
    // 20 at the origin that is (20, 10), with the first control point near (20, 15.52).
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    return closePath();
}
Path& Path::closePath() {
    elements_.push_back({Kind::Close, {}});
    return *this;
}

// Adds to whatever path the context already has, so callers that want this shape alone call
// cairo_new_path first.
void Path::appendTo(cairo_t* cr) const {
    for (const Element& e : elements_) {
        const double* v = e.v;
        switch (e.kind) {
        case Kind::Move: cairo_move_to(cr, v[0], v[1]); break;
        case Kind::Line: cairo_line_to(cr, v[0], v[1]); break;
        case Kind::Curve: cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case Kind::Arc: cairo_arc(cr, v[0], v[1], v[2], v[3], v[4]); break;
        case Kind::ArcNegative: cairo_arc_negative(cr, v[0], v[1], v[2], v[3], v[4]); break;
        case Kind::Close: cairo_close_path(cr); break;
        }
    }
}

// DrawingContext

DrawingContext::DrawingContext(const Image& target) : ownsContext_(true) {
    cairo_surface_t* surface = target.cairoSurface();
    if (surface) {
        cr_ = cairo_create(surface);
        // Makes one unit a point: at scale 2, a line of width 1 covers two pixels.
        cairo_scale(cr_, target.scale(), target.scale());
    } else {
        // Drawing into an empty image does nothing, quietly.
        cairo_surface_t* none = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
        cr_ = cairo_create(none);
        // The context holds its own reference to the surface, so this one can go at once.
        cairo_surface_destroy(none);
    }
    cairo_set_line_width(cr_, 1);
}

// The added reference is the one the destructor gives back, so the caller's own stays valid.
DrawingContext::DrawingContext(cairo_t* cr) : cr_(cairo_reference(cr)) {
    // What is set through this context is undone when it ends.
    cairo_save(cr_);
    cairo_set_line_width(cr_, 1);
}

// Saves left open are undone first, because cairo's stack unwinds from the top; only then does the
// restore matching the constructor's save reach the right entry. The flush makes the pixels ready
// for whoever reads the surface next.
DrawingContext::~DrawingContext() {
    while (!saved_.empty()) restore();
    if (!ownsContext_) cairo_restore(cr_);
    cairo_surface_flush(cairo_get_target(cr_));
    cairo_destroy(cr_);
}

void DrawingContext::save() {
    saved_.push_back(state_);
    cairo_save(cr_);
}

void DrawingContext::restore() {
    // An extra restore is ignored. Passed on to cairo, it would undo the constructor's save on a
    // borrowed context, or fail on an owned one.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(cr_);
}

void DrawingContext::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void DrawingContext::scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void DrawingContext::rotate(double radians) { cairo_rotate(cr_, radians); }
// The new transform applies to coordinates before the current one, as with translate and scale.
// transform() reads the six numbers back in the same order.
void DrawingContext::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

AffineTransform DrawingContext::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void DrawingContext::clipToRect(Rect r) {
    // cairo_clip uses the whole current path, so anything left over would widen the clip.
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
    cairo_clip(cr_);
}

void DrawingContext::clipToRoundedRect(Rect r, double radius) {
    cairo_new_path(cr_);
    addRoundedRectPath(cr_, r, radius);
    cairo_clip(cr_);
}

Rect DrawingContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawingContext::setLineWidth(double width) { cairo_set_line_width(cr_, width); }

void DrawingContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
    // The cap also picks the join: round caps get round corners, the other two get mitred ones.
    cairo_set_line_join(cr_, cap == LineCap::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

std::uint64_t DrawingContext::shadowsBlurred() { return blurs.load(std::memory_order_relaxed); }

// Offset and blur are stored in points and converted when something is drawn, so the transform in
// force at that time decides their size and direction.
void DrawingContext::setShadow(Size offset, double blur, Color color) {
    state_.shadowOffset = offset;
    state_.shadowBlur = std::max(0.0, blur);
    state_.shadowColor = color;
}

// Draws the shape's silhouette into an alpha mask in device pixels, blurs it,
// paints the shadow colour through it at the offset, then draws the shape.
template <class Draw> void DrawingContext::withShadow(Draw draw) {
    if (state_.shadowColor.isClear() || state_.alpha <= 0) {
        draw(cr_);
        return;
    }
    double offX = state_.shadowOffset.width, offY = state_.shadowOffset.height;
    cairo_user_to_device_distance(cr_, &offX, &offY);
    double blurX = state_.shadowBlur, blurY = 0;
    cairo_user_to_device_distance(cr_, &blurX, &blurY);
    // The blur's length in device pixels, measured along the user x axis: a blur of 6 at scale 2
    // is 12.
    const double blur = std::hypot(blurX, blurY);

    // The part of the target the shadow can reach: the clip, widened so shapes
    // just outside it still cast into it.
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    // All four corners are mapped, since under a rotation any of them can be the outermost.
    double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    double dx0 = 1e300, dy0 = 1e300, dx1 = -1e300, dy1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr_, &xs[i], &ys[i]);
        dx0 = std::min(dx0, xs[i]), dy0 = std::min(dy0, ys[i]);
        dx1 = std::max(dx1, xs[i]), dy1 = std::max(dy1, ys[i]);
    }
    // Three box passes with a radius of about blur / 3 reach about blur pixels, so this leaves
    // room to spare: for a blur of 6 the reach is 6 and the margin 14.
    const double margin = std::ceil(2 * blur + 2);
    const int left = int(std::floor(dx0 - std::fabs(offX) - margin));
    const int top = int(std::floor(dy0 - std::fabs(offY) - margin));
    const int width = int(std::ceil(dx1 + std::fabs(offX) + margin)) - left;
    const int height = int(std::ceil(dy1 + std::fabs(offY) + margin)) - top;
    // Beyond the limit the shape is still drawn, just without its shadow.
    if (width <= 0 || height <= 0 || width > kMaxShadowSide || height > kMaxShadowSide) {
        draw(cr_);
        return;
    }

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr_, &ctm);
    // Points pass through the copied transform first and this shift second, so device pixel (left,
    // top) becomes the mask's pixel (0, 0).
    cairo_translate(m, -left, -top);
    cairo_transform(m, &ctm);
    // A new context starts with cairo's defaults, so the line settings are copied or a stroke's
    // shadow would not match the stroke.
    cairo_set_line_width(m, cairo_get_line_width(cr_));
    cairo_set_line_cap(m, cairo_get_line_cap(cr_));
    cairo_set_line_join(m, cairo_get_line_join(cr_));
    draw(m);
    cairo_destroy(m);
    blurAlpha(mask, int(std::lround(blur / 3)));

    cairo_save(cr_);
    // The mask is already in device pixels, so the user transform must not apply again. The shadow
    // goes down before the shape, which then covers it.
    cairo_identity_matrix(cr_);
    setColor(cr_, state_.shadowColor, state_.alpha);
    cairo_mask_surface(cr_, mask, left + offX, top + offY);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
    draw(cr_);
}

// The shadow of a filled rectangle from a silhouette blurred once and kept:
// the same pixels as blurring it anew (the blur reaches less far than the
// silhouette's margin), drawn at any place. False where the transform turns
// or flips the shape, or the shape is too large to keep.
bool DrawingContext::castCachedShadow(const Path& path, Rect r, double cornerRadius, double fillAlpha) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr_, &ctm);
    if (ctm.xy != 0 || ctm.yx != 0 || ctm.xx <= 0 || ctm.yy <= 0) return false;
    double offX = state_.shadowOffset.width, offY = state_.shadowOffset.height;
    cairo_user_to_device_distance(cr_, &offX, &offY);
    double blurX = state_.shadowBlur, blurY = 0;
    cairo_user_to_device_distance(cr_, &blurX, &blurY);
    const double blur = std::hypot(blurX, blurY);

    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr_, &x0, &y0);
    cairo_user_to_device(cr_, &x1, &y1);
    // A rect with a negative width or height maps to swapped edges, which are put in order here.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const double margin = std::ceil(2 * blur + 2);
    const double fx = std::floor(x0), fy = std::floor(y0);
    // Checked before the casts, because converting a NaN or a value outside int's range is
    // undefined. One bad coordinate is enough to make the sum non-finite.
    if (!std::isfinite(x0 + y0 + x1 + y1) || std::fabs(fx) > 1e9 || std::fabs(fy) > 1e9) return false;
    const int left = int(fx - margin), top = int(fy - margin);
    const long width = long(std::ceil(x1 + margin)) - left, height = long(std::ceil(y1 + margin)) - top;
    if (width <= 0 || height <= 0 || width > kMaxShadowSide || height > kMaxShadowSide ||
        width * height > kMaxCachedShadowPixels) {
        return false;
    }

    // The path is the box with its corners: the box's size and the corners
    // say all of it, wherever it stands.
    char key[320];
    // %a writes each double exactly, so two nearly equal boxes never share a key by rounding. Only
    // the fraction of the position goes in: left edges at 10.25 and 300.25 both give 0.25. Shadow
    // colour and offset are left out because they are applied when the mask is painted.
    std::snprintf(key, sizeof key, "%a %a %a %a %a %a %a %a %a %ld %ld", x0 - fx, y0 - fy, r.width(), r.height(),
                  cornerRadius, ctm.xx, ctm.yy, blur, fillAlpha, width, height);
    const std::string name = key;
    ShadowMask mask;
    if (auto found = shadowMasks().objectForKey(name)) {
        mask = *found;
    } else {
        cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_A8, int(width), int(height));
        if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(made);
            return false;
        }
        cairo_t* m = cairo_create(made);
        cairo_translate(m, -left, -top);
        cairo_transform(m, &ctm);
        cairo_new_path(m);
        path.appendTo(m);
        // An A8 surface stores only alpha, so the black does not matter; the shadow's colour comes
        // in below.
        cairo_set_source_rgba(m, 0, 0, 0, fillAlpha);
        cairo_fill(m);
        cairo_destroy(m);
        blurAlpha(made, int(std::lround(blur / 3)));
        // The shared pointer now owns the surface. This local copy keeps it alive through the
        // painting, whatever the cache does with its own.
        mask = ShadowMask(made, cairo_surface_destroy);
        shadowMasks().setObject(name, mask, std::size_t(cairo_image_surface_get_stride(made)) * std::size_t(height));
    }
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    setColor(cr_, state_.shadowColor, state_.alpha);
    cairo_mask_surface(cr_, mask.get(), left + offX, top + offY);
    cairo_restore(cr_);
    return true;
}

void DrawingContext::fillBox(Rect r, double cornerRadius, const Path& path) {
    const Color color = state_.fill;
    const double alpha = state_.alpha;
    // The last test also does work: when it returns true, the shadow is already painted. Only the
    // fill is left then, and going through drawShape would cast a second shadow.
    if (state_.shadowColor.isClear() || alpha <= 0 || !castCachedShadow(path, r, cornerRadius, color.alpha * alpha)) {
        drawShape(path, true);
        return;
    }
    cairo_new_path(cr_);
    path.appendTo(cr_);
    setColor(cr_, color, alpha);
    cairo_fill(cr_);
}

void DrawingContext::drawShape(const Path& path, bool fill) {
    const Color color = fill ? state_.fill : state_.stroke;
    const double alpha = state_.alpha;
    withShadow([&](cairo_t* cr) {
        cairo_new_path(cr);
        path.appendTo(cr);
        setColor(cr, color, alpha);
        if (fill) cairo_fill(cr);
        else cairo_stroke(cr);
    });
}

// Filled rects and rounded rects can reuse a kept shadow; strokes, ellipses and free paths blur
// theirs on each draw.
void DrawingContext::fillRect(Rect r) { fillBox(r, 0, Path().addRect(r)); }
void DrawingContext::strokeRect(Rect r) { drawShape(Path().addRect(r), false); }
void DrawingContext::fillRoundedRect(Rect r, double radius) { fillBox(r, radius, Path().addRoundedRect(r, radius)); }
void DrawingContext::strokeRoundedRect(Rect r, double radius) { drawShape(Path().addRoundedRect(r, radius), false); }
void DrawingContext::fillEllipse(Rect r) { drawShape(Path().addEllipse(r), true); }
void DrawingContext::strokeEllipse(Rect r) { drawShape(Path().addEllipse(r), false); }
void DrawingContext::strokeLine(Point from, Point to) { drawShape(Path().moveTo(from).lineTo(to), false); }
void DrawingContext::fillPath(const Path& path) { drawShape(path, true); }
void DrawingContext::strokePath(const Path& path) { drawShape(path, false); }

void DrawingContext::clearRect(Rect r) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
    // The operator belongs to the saved state, so the restore below is what stops later drawing
    // from erasing too. Shadow and alpha play no part here.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void DrawingContext::fillLinearGradient(Rect r, Point start, Point end, const std::vector<GradientStop>& stops) {
    if (stops.empty()) return;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const GradientStop& s : stops)
        cairo_pattern_add_color_stop_rgba(gradient, s.location, s.color.red, s.color.green, s.color.blue,
                                          s.color.alpha * state_.alpha);
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    withShadow([&](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_set_source(cr, gradient);
        cairo_fill(cr);
    });
    // Both runs of the callable use the pattern, so it is released only after withShadow returns.
    cairo_pattern_destroy(gradient);
}

void DrawingContext::drawImage(const Image& image, Rect r, double alpha) {
    if (image.isEmpty() || r.isEmpty()) return;
    const double total = alpha * state_.alpha;
    withShadow([&](cairo_t* cr) {
        if (image.isStretchable()) paintStretchable(cr, image, r, total);
        else paintSlice(cr, image.cairoSurface(), Rect(0, 0, image.pixelWidth(), image.pixelHeight()), r, total);
    });
}

// Casts no shadow and ignores cap insets. An icon 48 pixels wide in a rect 24 wide is scaled by
// 0.5, and the pixel size is checked first because it is the divisor.
void DrawingContext::drawImageMask(const Image& image, Rect r, Color color) {
    if (image.isEmpty() || r.isEmpty() || image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return;
    cairo_save(cr_);
    cairo_translate(cr_, r.x(), r.y());
    cairo_scale(cr_, r.width() / image.pixelWidth(), r.height() / image.pixelHeight());
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha * state_.alpha);
    cairo_mask_surface(cr_, image.cairoSurface(), 0, 0);
    cairo_restore(cr_);
}

// The rect's size goes to the layout and its origin places the text, but no clip is set here.
Size DrawingContext::drawText(const std::string& text, Rect r, const TextStyle& style) {
    TextLayout layout(text, style, r.size);
    drawText(layout, r.origin);
    return layout.size();
}

void DrawingContext::drawText(const TextLayout& layout, Point origin) {
    const double alpha = state_.alpha;
    withShadow([&](cairo_t* cr) {
        if (alpha >= 1) {
            layout.draw(cr, origin);
            return;
        }
        // Below full alpha the text is drawn whole into a group and faded once. Faded one by one
        // at 0.5, two overlapping glyphs would cover 0.75 where they meet.
        cairo_push_group(cr);
        layout.draw(cr, origin);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    });
}

} // namespace gfx
