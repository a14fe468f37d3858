#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class DrawingContext;
}

namespace ui {

class GestureRecognizer;
class Window;
class ViewController;

// Which edges and sizes of a view follow its superview's size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1,
    AutoresizingFlexibleWidth = 2,
    AutoresizingFlexibleRightMargin = 4,
    AutoresizingFlexibleTopMargin = 8,
    AutoresizingFlexibleHeight = 16,
    AutoresizingFlexibleBottomMargin = 32,
};

// A cross-fade or slide from what a view showed to what it shows after a change.
struct ViewTransition {
    enum class Type { Fade, MoveIn, Push, Reveal };
    enum class Subtype { FromRight, FromLeft, FromTop, FromBottom };
    Type type = Type::Fade;
    Subtype subtype = Subtype::FromRight;
    double duration = 0.25;
};

// One rectangle of the screen: owns its subviews, refers to its superview.
// Frames are in the superview's bounds coordinates; the transform turns the
// view about the centre of its frame.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(gfx::Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name without namespace, for automation lookups by class.
    std::string className() const;

    // Geometry. Setting these inside View::animate animates them.
    gfx::Rect frame() const { return frame_; }
    void setFrame(const gfx::Rect& frame);
    gfx::Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return frame_.center(); }
    void setCenter(gfx::Point center);
    gfx::AffineTransform transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& t);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);

    // Appearance.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    gfx::Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const gfx::Color& c);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // Corner radius, border, shadow and repeating animations.
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // Tree.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, View* sibling);
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // The window this view is in, or null.
    virtual Window* window() const;

    // A size change of this view moves and sizes its subviews by their masks.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }

    // Layout: layoutSubviews runs on the next layout pass after setNeedsLayout
    // (and after a size change).
    virtual void layoutSubviews() {}
    void setNeedsLayout() { needsLayout_ = true; }
    void layoutIfNeeded();
    // The size the view wants within the given size; a plain view keeps its own.
    virtual gfx::Size sizeThatFits(gfx::Size) const { return frame_.size; }
    void sizeToFit();

    // Drawing: the view's own content inside its bounds; subviews draw after.
    virtual void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect);
    // True when drawRect surely draws nothing outside the bounds: a view that
    // fades is then drawn through a picture of its own size, not the frame's.
    virtual bool drawsWithinBounds() const { return false; }
    // Marks what the view shows as changed: the window draws it again on its
    // next frame. Setters of what a view shows call it themselves; changes of
    // geometry, alpha, visibility and the tree mark the areas they touch.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Draws the view's own content (drawRect) and takes it as shown.
    void display(gfx::DrawingContext& context, const gfx::Rect& rect);
    // Where the view draws, in its bounds' coordinates: the bounds with room for
    // edges and the shadow, and (unless it clips) what its subviews draw.
    gfx::Rect drawnArea(bool withSubviews) const;
    // That area in the window's coordinates, cut by clipping superviews, with
    // the view turned by the given transform instead of its own; empty when
    // the view is in no window or not shown.
    gfx::Rect drawnAreaInWindow(bool withSubviews, const gfx::AffineTransform* transform = nullptr) const;

    // Coordinates.
    gfx::Point convertPointToView(gfx::Point p, const View* view) const;
    gfx::Point convertPointFromView(gfx::Point p, const View* view) const;
    gfx::Rect convertRectToView(const gfx::Rect& r, const View* view) const;
    gfx::Rect convertRectFromView(const gfx::Rect& r, const View* view) const;

    // Hit-testing: the deepest visible, interactive view under a point given in
    // this view's coordinates. Hidden views, views of alpha below 0.01 and
    // views that take no touches are skipped along with their subviews.
    virtual View* hitTest(gfx::Point p);
    virtual bool pointInside(gfx::Point p) const;

    // Touches, sent to the view that was hit; the default passes them on to the superview.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // Gesture recognisers attached to this view (owned by it).
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // First responder (keyboard focus).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Ends editing in this view or any of its subviews.
    bool endEditing(bool force);
    // Keyboard input while first responder.
    virtual void insertText(const std::string&) {}
    virtual void deleteBackward() {}
    virtual void keyReturn() {}
    // An input method's unfinished text ("" when it is done or dropped), with
    // its caret in characters; insertText commits what it becomes.
    virtual void setMarkedText(const std::string&, std::size_t /*caret*/) {}
    // Where the text being typed lies, in this view's coordinates (the input
    // method puts its candidate list next to it).
    virtual gfx::Rect textInputRect() const { return bounds(); }
    // A key press along the responder chain; true when this view took it.
    // The default takes nothing, so the press goes on to the next responder.
    virtual bool keyDown(const KeyEvent&) { return false; }

    // The text this view shows, for automation lookups by text ("" when none).
    virtual std::string accessibilityText() const { return {}; }

    // Animations of frame, alpha and transform: changes made inside animations
    // move there over the duration on the run loop's clock; completion gets
    // true unless a later animation of the same property took over.
    enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, Curve curve, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});

    // Shows the view as it is, applies the changes, then moves from the old
    // picture to the new one over the duration.
    static void transition(View* view, const ViewTransition& transition, const std::function<void()>& changes,
                           std::function<void(bool finished)> completion = {});
    struct TransitionState {
        gfx::Image before; // the view's picture before the changes, at its bounds' size
        ViewTransition settings;
        double begin = 0;
    };
    const std::shared_ptr<TransitionState>& activeTransition() const { return transition_; }

    // What is on screen right now, animations included.
    gfx::Rect presentationFrame() const;
    double presentationAlpha() const;
    gfx::AffineTransform presentationTransform() const;

    // The controller whose view this is (set by ViewController).
    ViewController* viewController() const { return controller_; }

protected:
    // Stores a new value of something the view shows; when it differs, marks
    // the view for drawing (and for layout when asked).
    template <class T> void changeShown(T& field, const T& value, bool layout = false) {
        if (field == value) return;
        field = value;
        setNeedsDisplay();
        if (layout) setNeedsLayout();
    }

    // Called when moved into or out of a window.
    virtual void didMoveToWindow() {}
    virtual void didMoveToSuperview() {}
    virtual void willRemoveSubview(View*) {}

private:
    friend class ViewController;
    friend class Window;
    void setFrameNow(const gfx::Rect& frame);
    // Marks the area the view covers now as needing drawing in its window.
    void invalidate(bool withSubviews);
    gfx::Rect rectToSuperview(const gfx::Rect& r, const gfx::AffineTransform& transform) const;
    void attach(std::shared_ptr<View> view, size_t index);
    void notifyWindowChange();
    gfx::Point toSuperview(gfx::Point p) const;
    gfx::Point fromSuperview(gfx::Point p) const;

    gfx::Rect frame_;
    gfx::Point boundsOrigin_;
    gfx::AffineTransform transform_;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1.0;
    gfx::Color backgroundColor_ = gfx::Color::clearColor();
    bool clipsToBounds_ = false;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    Layer layer_{*this};
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    ViewController* controller_ = nullptr;
    std::shared_ptr<TransitionState> transition_;
};

using ViewPtr = std::shared_ptr<View>;

// First view (depth first, this one included) that is a T.
template <class T> T* findView(View* root) {
    if (!root) return nullptr;
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (auto& child : root->subviews()) {
        if (auto* t = findView<T>(child.get())) return t;
    }
    return nullptr;
}

} // namespace ui
