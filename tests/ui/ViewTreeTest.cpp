/*
 * Exercises the view tree without a real display: subview order, coordinate conversion, hit
 * testing, layout, controls, gesture recognisers, autoresizing and animation. Each test builds its
 * own views, so the tests share no view state. Touches go in through the window, which finds the
 * view under the point, and from there reach controls or recognisers. Tests that depend on time
 * step it with advance, or ask a layer for its value at a given moment. The animation tests keep a
 * view's own values apart from the presentation values that are drawn.
 */
#include "Platform/UI/Control.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

using namespace ui;
using gfx::Point;
using gfx::Rect;

class ViewTree : public testsupport::TestHome {};

TEST_F(ViewTree, SubviewOrderAndTags) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 is the back of the stack and the end of the list is the front. The order goes from
    // c, a, b here to a, b, c after bringing c to the front, then back to c, a, b when c is put
    // below a.
    root->insertSubview(c, 0);
    ASSERT_EQ(root->subviews().size(), 3u);
    EXPECT_EQ(root->subviews()[0], c);
    root->bringSubviewToFront(c.get());
    EXPECT_EQ(root->subviews().back(), c);
    root->insertSubviewBelow(c, a.get());
    EXPECT_EQ(root->subviews()[0], c);
    auto deep = std::make_shared<View>();
    deep->setTag(7);
    b->addSubview(deep);
    // The search goes below direct children: deep is a grandchild of root, reached through b.
    EXPECT_EQ(root->viewWithTag(7), deep.get());
    EXPECT_EQ(root->viewWithTag(99), nullptr);
    // Moving a view to another parent takes it from the first.
    a->addSubview(deep);
    EXPECT_TRUE(b->subviews().empty());
    EXPECT_EQ(deep->superview(), a.get());
    deep->removeFromSuperview();
    EXPECT_EQ(deep->superview(), nullptr);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(root->className(), "View");
}

TEST_F(ViewTree, ConvertsThroughOffsetsBoundsAndTransforms) {
    Window window;
    auto a = std::make_shared<View>(Rect{100, 50, 200, 200});
    auto b = std::make_shared<View>(Rect{10, 20, 50, 50});
    window.addSubview(a);
    a->addSubview(b);
    // A null view stands for the window's coordinates. The offsets add up: 10 + 100 across and 20
    // + 50 down give (110, 70).
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), (Point{110, 70}));
    EXPECT_EQ(b->convertPointFromView({110, 70}, nullptr), (Point{0, 0}));
    EXPECT_EQ(b->convertRectToView({1, 2, 3, 4}, a.get()), (Rect{11, 22, 3, 4}));
    // The bounds origin is subtracted from what lies inside, so b's corner moves up: 20 - 30 + 50
    // = 40.
    a->setBounds({0, 30, 200, 200}); // scrolled by 30
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), (Point{110, 40}));
    // Scaled by 2 about its centre (200, 150): the origin goes to (0, -50).
    a->setBounds({0, 0, 200, 200});
    // The corner lies (-100, -100) from the centre; doubled that is (-200, -200), and (200, 150)
    // plus that is (0, -50).
    a->setTransform(gfx::AffineTransform::scale(2, 2));
    EXPECT_EQ(a->convertPointToView({0, 0}, nullptr), (Point{0, -50}));
    Point back = a->convertPointFromView({0, -50}, nullptr);
    // The way back goes through the inverse transform, so a rounding error is allowed for.
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(ViewTree, HitTestSkipsHiddenTransparentAndInertViews) {
    Window window;
    auto under = std::make_shared<View>(Rect{0, 0, 200, 200});
    auto over = std::make_shared<View>(Rect{50, 50, 100, 100});
    window.addSubview(under);
    window.addSubview(over);
    EXPECT_EQ(window.hitTest({60, 60}), over.get());
    EXPECT_EQ(window.hitTest({10, 10}), under.get());
    struct Case {
        const char* name;
        std::function<void(View&)> change;
    } cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"alpha 0", [](View& v) { v.setAlpha(0); }},
        {"alpha 0.009", [](View& v) { v.setAlpha(0.009); }},
        {"no interaction", [](View& v) { v.setUserInteractionEnabled(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = std::make_shared<View>(Rect{50, 50, 100, 100});
        // The new view covers exactly the same area as over and lies in front of it, so over can
        // answer only if the new view is skipped.
        window.addSubview(top);
        c.change(*top);
        EXPECT_EQ(window.hitTest({60, 60}), over.get());
        // Taken out again so that the next case starts from the same two views.
        top->removeFromSuperview();
    }
    // A child outside its parent's bounds is not reached.
    auto outside = std::make_shared<View>(Rect{150, 150, 100, 100});
    over->addSubview(outside);
    EXPECT_EQ(window.hitTest({300, 300}), &window);
    // The point is past over's edge at 150 but still within under, which ends at 200.
    EXPECT_EQ(window.hitTest({160, 160}), under.get());
}

TEST_F(ViewTree, LayoutRunsAfterSizeChangeOnly) {
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto v = std::make_shared<Counting>();
    v->layoutIfNeeded();
    // A new view starts out needing layout, so the first request runs it even though no size was
    // set.
    EXPECT_EQ(v->layouts, 1);
    // Only the origin changes here; moving a view does not mark it for layout.
    v->setFrame({5, 5, 0, 0});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setFrame({5, 5, 10, 10});
    v->layoutIfNeeded();
    // The second call finds nothing to do, because the first cleared the mark. The size change
    // therefore adds one layout, not two.
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
    // Asks for a layout with the size unchanged, the explicit way to get one.
    v->setNeedsLayout();
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 3);
    // The name follows the object's dynamic type and leaves out the enclosing scope.
    EXPECT_EQ(v->className(), "Counting");
}

TEST_F(ViewTree, TapReachesTopmostControlAndRunsItsAction) {
    Window window;
    auto back = std::make_shared<Control>(Rect{0, 0, 300, 300});
    auto front = std::make_shared<Control>(Rect{100, 100, 100, 100});
    window.addSubview(back);
    window.addSubview(front);
    std::vector<std::string> seen;
    back->addTarget(Control::Event::TouchUpInside, [&](Control&) { seen.push_back("back"); });
    front->addTarget(Control::Event::TouchDown, [&](Control&) { seen.push_back("front down"); });
    front->addTarget(Control::Event::TouchUpInside, [&](Control&) { seen.push_back("front up"); });
    window.touchDown({150, 150});
    EXPECT_TRUE(front->isHighlighted());
    window.touchUp({150, 150});
    EXPECT_FALSE(front->isHighlighted());
    // Only the front control's actions run, in touch order; back covers the point too but hears
    // nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"front down", "front up"}));
    front->setHidden(true);
    seen.clear();
    window.touchDown({150, 150});
    window.touchUp({150, 150});
    EXPECT_EQ(seen, (std::vector<std::string>{"back"}));
    // A disabled control lets the touch through to what lies under it.
    front->setHidden(false);
    front->setEnabled(false);
    seen.clear();
    window.touchDown({150, 150});
    window.touchUp({150, 150});
    EXPECT_EQ(seen, (std::vector<std::string>{"back"}));
}

TEST_F(ViewTree, GesturesRecogniseAndCancelTheViewsTouch) {
    Window window;
    struct Recording : View {
        using View::View;
        std::vector<std::string> events;
        void touchesBegan(const Touch&) override { events.push_back("began"); }
        void touchesEnded(const Touch&) override { events.push_back("ended"); }
        void touchesCancelled(const Touch&) override { events.push_back("cancelled"); }
    };
    auto v = std::make_shared<Recording>(Rect{0, 0, 400, 400});
    window.addSubview(v);
    int taps = 0, longs = 0, swipes = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        // The action can run for more than one state of the same press, so only the start is
        // counted.
        if (g.state() == GestureRecognizer::State::Began) ++longs;
    });
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
    swipe->direction = SwipeGestureRecognizer::Left;
    v->addGestureRecognizer(tap);
    v->addGestureRecognizer(press);
    v->addGestureRecognizer(swipe);

    window.touchDown({100, 100});
    // A shift of (2, 1) between down and up is small enough to remain a tap.
    window.touchUp({102, 101});
    EXPECT_EQ(taps, 1);
    // Once the tap is recognised, the view's touch is cancelled instead of ended, so the view does
    // not act on it as well.
    EXPECT_EQ(v->events, (std::vector<std::string>{"began", "cancelled"}));

    v->events.clear();
    window.touchDown({100, 100});
    // Held long enough for the long press to begin; the release that follows must then not count
    // as a tap.
    advance(0.6);
    window.touchUp({100, 100});
    EXPECT_EQ(longs, 1);
    EXPECT_EQ(taps, 1);

    window.touchDown({300, 100});
    advance(0.1);
    // Goes 100 points left and only 5 down within 0.1 s, which is quick and straight enough for a
    // left swipe and too far for a tap.
    window.touchMove({200, 105});
    window.touchUp({200, 105});
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(taps, 1);
    // A swipe the other way is no swipe to this recogniser.
    window.touchDown({100, 100});
    advance(0.1);
    window.touchMove({200, 100});
    window.touchUp({200, 100});
    EXPECT_EQ(swipes, 1);

    // A button inside keeps the tap recogniser behind it from taking its tap.
    auto button = std::make_shared<Control>(Rect{0, 0, 50, 50});
    int pressed = 0;
    button->addTarget(Control::Event::TouchUpInside, [&](Control&) { ++pressed; });
    v->addSubview(button);
    window.touchDown({10, 10});
    window.touchUp({10, 10});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewTree, PanReportsTranslation) {
    Window window;
    auto v = std::make_shared<View>(Rect{0, 0, 400, 400});
    window.addSubview(v);
    std::vector<Point> seen;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        // The translation is measured from where the finger went down, not from where the pan was
        // recognised: (40, 30) - (10, 10) = (30, 20), with the slop included.
        seen.push_back(static_cast<PanGestureRecognizer&>(g).translationInView(v.get()));
    });
    v->addGestureRecognizer(pan);
    window.touchDown({10, 10});
    window.touchMove({15, 10}); // within the slop: nothing yet
    window.touchMove({40, 30});
    window.touchMove({60, 50});
    window.touchUp({60, 50});
    // Two moves past the slop and the release make three calls. The release adds no movement, so
    // the last value is (60, 50) - (10, 10) = (50, 40).
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (Point{30, 20}));
    EXPECT_EQ(seen[2], (Point{50, 40}));
}

TEST_F(ViewTree, AnimationReachesEndValuesAndCallsCompletion) {
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    bool done = false, finished = false;
    // The duration is 1 s and the delay 0.5 s, so the animation ends 1.5 s after this call.
    View::animate(
        1.0, 0.5, View::Curve::Linear,
        [&] {
            v->setFrame({100, 0, 100, 100});
            v->setAlpha(0);
        },
        [&](bool f) {
            done = true;
            finished = f;
        });
    // The view's own values are the end values at once; what is drawn moves.
    EXPECT_EQ(v->frame().x(), 100);
    EXPECT_EQ(v->presentationFrame().x(), 0);
    // Of this second 0.5 s is delay and 0.5 s is animation. On the linear curve x is then 50 of
    // 100 and alpha has fallen from 1 to 0.5.
    advance(1.0); // half way once the delay has passed
    EXPECT_NEAR(v->presentationFrame().x(), 50, 1e-6);
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-6);
    EXPECT_FALSE(done);
    advance(0.5);
    EXPECT_TRUE(done);
    EXPECT_TRUE(finished);
    EXPECT_EQ(v->presentationFrame(), (Rect{100, 0, 100, 100}));
    EXPECT_EQ(v->presentationAlpha(), 0);

    // A later animation of the same value takes over: the first completes unfinished.
    std::vector<bool> results;
    View::animate(
        1.0, [&] { v->setTransform(gfx::AffineTransform::scale(2, 2)); }, [&](bool f) { results.push_back(f); });
    // Stops half way through, so the first animation is still running when the second replaces it.
    advance(0.5);
    View::animate(
        1.0, [&] { v->setTransform(gfx::AffineTransform::identity()); }, [&](bool f) { results.push_back(f); });
    advance(2);
    // The replaced animation reports false before the new one reports true, and each completion
    // runs once.
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(v->presentationTransform().isIdentity());
}

TEST_F(ViewTree, RepeatingLayerAnimationOnlyChangesWhatIsDrawn) {
    View v;
    LayerAnimation blink;
    blink.keyPath = LayerAnimation::KeyPath::Opacity;
    blink.fromValue = 1;
    blink.toValue = 0;
    blink.duration = 0.5;
    // Forward and back take 0.5 s each, so the cycle lasts 1 s and 100.25 s gives the same value
    // as 0.25 s. No repeat count is set, and it keeps going.
    blink.autoreverses = true;
    v.layer().addAnimation(blink, "blink");
    double t0 = fnd::Clock::current();
    // The 1 is the value given back when no animation applies, as after the removal below. Times
    // are counted from t0, read just after the animation was added.
    auto opacity = [&](double at) { return v.layer().presentationValue(LayerAnimation::KeyPath::Opacity, 1, t0 + at); };
    EXPECT_NEAR(opacity(0.25), 0.5, 1e-9);
    EXPECT_NEAR(opacity(0.5), 0.0, 1e-9);
    EXPECT_NEAR(opacity(0.75), 0.5, 1e-9);
    EXPECT_NEAR(opacity(100.25), 0.5, 1e-9); // still going
    v.layer().removeAnimation("blink");
    EXPECT_EQ(opacity(0.5), 1.0);
}

TEST_F(ViewTree, KeyframeLayerAnimationPlaysForwardsThenBackwardsOnce) {
    View v;
    LayerAnimation bounce;
    bounce.keyPath = LayerAnimation::KeyPath::TranslationY;
    bounce.values = {0, -22, -20};
    // Fractions of one forward pass, paired with the values above: -22 is reached at 0.7 x 0.15 =
    // 0.105 s and -20 at 0.15 s.
    bounce.keyTimes = {0, 0.7, 1};
    bounce.duration = 0.15;
    bounce.autoreverses = true;
    // One repeat covers both directions, 0.3 s in all. The way back passes -22 at 0.3 - 0.105 =
    // 0.195 s.
    bounce.repeatCount = 1;
    // Acts as a delay here: until 0.1 s has passed the layer reports its base value.
    bounce.timeOffset = 0.1;
    v.layer().addAnimation(bounce, "bounce");
    double t0 = fnd::Clock::current();
    auto y = [&](double at) { return v.layer().presentationValue(LayerAnimation::KeyPath::TranslationY, 0, t0 + at); };
    EXPECT_EQ(y(0.05), 0);                  // not started
    EXPECT_NEAR(y(0.1 + 0.105), -22, 1e-3); // key time 0.7 of 0.15 s
    EXPECT_NEAR(y(0.1 + 0.15), -20, 1e-3);  // the end of the forward pass
    EXPECT_NEAR(y(0.1 + 0.195), -22, 1e-3); // on the way back
    EXPECT_EQ(y(0.1 + 0.31), 0);            // over
}

TEST_F(ViewTree, AutoresizingFollowsTheSuperviewsSize) {
    // The parent grows by 100 each way, from 100 by 50 to 200 by 150. What the mask marks as
    // flexible takes up that growth; with two equal flexible margins each takes 50, so x goes from
    // 10 to 60.
    struct Case {
        unsigned mask;
        Rect after;
    } cases[] = {
        {AutoresizingNone, {10, 10, 80, 30}},
        {AutoresizingFlexibleWidth, {10, 10, 180, 30}},
        {AutoresizingFlexibleLeftMargin, {110, 10, 80, 30}},
        {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, {10, 10, 180, 130}},
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, {60, 10, 80, 30}}, // stays centred
        {AutoresizingFlexibleTopMargin, {10, 110, 80, 30}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = std::make_shared<View>(Rect{0, 0, 100, 50});
        auto child = std::make_shared<View>(Rect{10, 10, 80, 30});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The child must already be in the tree, since it is this size change that adjusts it.
        parent->setFrame({0, 0, 200, 150});
        EXPECT_EQ(child->frame(), c.after);
    }
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 50});
    auto child = std::make_shared<View>(Rect{10, 10, 80, 30});
    child->setAutoresizingMask(AutoresizingFlexibleWidth);
    // Switched off on the parent, this overrides the child's mask and its frame stays as it was.
    parent->setAutoresizesSubviews(false);
    parent->addSubview(child);
    parent->setFrame({0, 0, 200, 150});
    EXPECT_EQ(child->frame(), (Rect{10, 10, 80, 30}));
}

TEST_F(ViewTree, SingleTapWaitsOutADoubleTap) {
    Window window;
    auto v = std::make_shared<View>(Rect{0, 0, 400, 400});
    window.addSubview(v);
    std::vector<std::string> seen;
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { seen.push_back("single"); });
    auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { seen.push_back("double"); });
    twice->numberOfTapsRequired = 2;
    // The single tap is held back until the double tap recogniser has given up.
    single->requireGestureRecognizerToFail(twice);
    v->addGestureRecognizer(single);
    v->addGestureRecognizer(twice);
    auto tap = [&] {
        window.touchDown({50, 50});
        window.touchUp({50, 50});
    };
    tap();
    EXPECT_TRUE(seen.empty());
    // Without a second tap in this time the double tap fails, which releases the waiting single
    // tap.
    advance(0.4);
    EXPECT_EQ(seen, (std::vector<std::string>{"single"}));
    seen.clear();
    tap();
    advance(0.1);
    tap();
    // Waits well past the double tap's time, so that a late single tap would show up in the list.
    advance(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"double"}));
}
