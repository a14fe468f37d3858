#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

// A shape built from lines, curves and arcs, in the coordinates of the context it
// is filled or stroked in.
class Path {
public:
    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& curveTo(Point control1, Point control2, Point end);
    // An arc around the centre from one angle to another (radians, 0 along +x,
    // growing clockwise on screen since y grows downwards).
    Path& addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    Path& addRect(Rect r);
    Path& addRoundedRect(Rect r, double cornerRadius);
    Path& addEllipse(Rect r);
    Path& closePath();
    bool isEmpty() const { return elements_.empty(); }

    // Replays the path into cairo's current path.
    void appendTo(cairo_t* cr) const;

private:
    enum class Kind { Move, Line, Curve, Arc, ArcNegative, Close };
    struct Element {
        Kind kind;
        double v[6];
    };
    std::vector<Element> elements_;
};

enum class LineCap { Butt, Round, Square };

struct GradientStop {
    double location; // 0 at the start point, 1 at the end point
    Color color;
};

// Drawing in points with the origin at the top left, over a cairo context: a
// bitmap (an Image), a PDF page or the window. Fill and stroke colours, line
// width and cap, global alpha, shadow, transform and clip are saved and
// restored together.
class DrawingContext {
public:
    // Draws into the image's pixels; one unit is one point at the image's scale.
    explicit DrawingContext(const Image& target);
    // Draws with an existing cairo context (a PDF page, the window), whose
    // current transform already maps points. The context stays the caller's and
    // gets its state back when this one ends.
    explicit DrawingContext(cairo_t* cr);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    cairo_t* cairo() const { return cr_; }

    void save();
    void restore();

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // The current transform from user space to the target (pixels or PDF points).
    AffineTransform transform() const;

    // Clips are intersected with the current clip and undone by restore().
    void clipToRect(Rect r);
    void clipToRoundedRect(Rect r, double cornerRadius);
    // The current clip's bounding box in user space.
    Rect clipBoundingBox() const;

    void setFillColor(Color c) { state_.fill = c; }
    void setStrokeColor(Color c) { state_.stroke = c; }
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    // Multiplies the alpha of everything drawn after it.
    void setAlpha(double alpha) { state_.alpha = alpha; }
    double alpha() const { return state_.alpha; }
    // Everything drawn after it casts a blurred shadow; offset and blur are in
    // points. A clear colour turns the shadow off.
    void setShadow(Size offset, double blur, Color color = Color::blackColor().withAlpha(1.0 / 3));
    void clearShadow() { state_.shadowColor = Color::clearColor(); }
    // How many shadows were blurred so far, by every context of the program
    // (a rectangle's blurred shadow is kept and drawn again without blurring).
    static std::uint64_t shadowsBlurred();

    void fillRect(Rect r);
    void strokeRect(Rect r);
    // Makes the rect fully transparent.
    void clearRect(Rect r);
    void fillRoundedRect(Rect r, double cornerRadius);
    void strokeRoundedRect(Rect r, double cornerRadius);
    void fillEllipse(Rect r);
    void strokeEllipse(Rect r);
    void strokeLine(Point from, Point to);
    void fillPath(const Path& path);
    void strokePath(const Path& path);
    // Fills the rect with a gradient running from start to end (the colour
    // beyond either end is that end's colour).
    void fillLinearGradient(Rect r, Point start, Point end, const std::vector<GradientStop>& stops);

    // Draws the image stretched to fill the rect; a stretchable image keeps its
    // caps and stretches its middle.
    void drawImage(const Image& image, Rect r, double alpha = 1);
    // Fills the image's shape (its alpha) with one colour, scaled into the rect: an icon drawn as a template.
    void drawImageMask(const Image& image, Rect r, Color color);
    // Draws a text laid out within the rect from its top (the style's colour,
    // alignment and line breaking); answers the size it took.
    Size drawText(const std::string& text, Rect r, const TextStyle& style);
    void drawText(const TextLayout& layout, Point origin);

private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double alpha = 1;
        Size shadowOffset;
        double shadowBlur = 0;
        Color shadowColor = Color::clearColor();
    };

    template <class Draw> void withShadow(Draw draw);
    void drawShape(const Path& path, bool fill);
    // A rectangle's fill (the path: the box r with those corners) with its shadow.
    void fillBox(Rect r, double cornerRadius, const Path& path);
    bool castCachedShadow(const Path& path, Rect r, double cornerRadius, double fillAlpha);

    cairo_t* cr_ = nullptr;
    bool ownsContext_ = false;
    State state_;
    std::vector<State> saved_;
};

} // namespace gfx
