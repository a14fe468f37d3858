/*
 * Checks that drawing only what changed gives the same picture as drawing everything. The fixture
 * builds a window and keeps one target picture, drawChanges updates that picture in place, and
 * host::renderWindow supplies a whole new drawing to compare it with. Around this comparison the
 * tests look at when a frame is needed, how large the redrawn area is, and whether it stops once
 * an animation ends. The last two tests compare or sample snapshots of single views to see that
 * kept text layouts and scaled pictures are renewed.
 */
#include "Platform/Host/Headless.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui;
using gfx::Rect;

namespace {

// Pixels of two pictures of one size that differ visibly.
int differingPixels(const gfx::Image& a, const gfx::Image& b) {
    int n = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            // The four differences are added up, and 0.02 leaves room for rounding: one step of
            // 1/255 in every channel comes to about 0.016 and still counts as equal. Both pictures
            // are read at the coordinates of a, so b must not be smaller.
            gfx::Color p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            if (std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) +
                    std::abs(p.alpha - q.alpha) >
                0.02) {
                ++n;
            }
        }
    return n;
}

// Shared edges count as covered, so a rectangle covers itself.
bool covers(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
           outer.maxY() >= inner.maxY();
}

// A picture of four coloured quarters.
gfx::Image quarters(gfx::Size size, gfx::Color a, gfx::Color b) {
    gfx::Image image = gfx::Image::blank(size, 1, a);
    gfx::DrawingContext context(image);
    context.setFillColor(b);
    // The picture starts filled with a, and b goes over the top left and bottom right quarters.
    // Neighbouring quarters differ in both directions, so a shift or a wrong scale shows up.
    context.fillRect({0, 0, size.width / 2, size.height / 2});
    context.fillRect({size.width / 2, size.height / 2, size.width / 2, size.height / 2});
    return image;
}

} // namespace

// A window of plain views, drawn as the SDL host draws it: into one picture
// kept from frame to frame, only where something changed.
class Drawing : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        build();
    }
    void TearDown() override {
        // The window goes while the home is still set up, the reverse of SetUp.
        window.reset();
        TestHome::TearDown();
    }
    // A new window of the views, drawn once.
    void build() {
        // Tests call build again for each case, so every member is replaced here. Nothing a case
        // did to the former views carries over to the next.
        window = std::make_unique<Window>();
        // The content starts 20 below the window's top, so a view at y = 40 in it lies at y = 60
        // in the window. The areas written out as numbers further down include this shift.
        content = std::make_shared<View>(Rect{0, 20, 1024, 748});
        content->setBackgroundColor(gfx::Color::rgb255(240, 240, 236));
        window->addSubview(content);
        label = std::make_shared<Label>(Rect{40, 40, 300, 30});
        label->setText("Catalogue");
        content->addSubview(label);
        button = Button::buttonWithType(Button::Type::RoundedRect);
        button->setFrame({40, 100, 160, 40});
        button->setTitle("Order");
        button->setTitle("Ordered", Control::Selected);
        content->addSubview(button);
        picture = std::make_shared<ImageView>(Rect{600, 300, 200, 150});
        // 400 by 300 has the same proportions as the 200 by 150 view, so it fills the view at half
        // size in the aspect fit mode as well.
        picture->setImage(quarters({400, 300}, gfx::Color::redColor(), gfx::Color::blueColor()));
        content->addSubview(picture);
        // A witness near the bottom right corner, away from the other views. A redraw that reaches
        // it has spread further than it needed to.
        far = std::make_shared<View>(Rect{900, 650, 60, 60});
        far->setBackgroundColor(gfx::Color::greenColor());
        content->addSubview(far);
        // The first call draws the window into an empty picture. Later calls paint only what
        // changed, so they have to be given this same picture, or the untouched parts would be
        // blank.
        target = gfx::Image::blank(window->bounds().size);
        window->drawChanges(target);
    }
    // Starts from the view's own bounds, and nullptr stands for the window's coordinates.
    Rect inWindow(View& v) const { return v.convertRectToView(v.bounds(), nullptr); }

    std::unique_ptr<Window> window;
    std::shared_ptr<View> content, far;
    std::shared_ptr<Label> label;
    std::shared_ptr<Button> button;
    std::shared_ptr<ImageView> picture;
    gfx::Image target;
};

TEST_F(Drawing, AnUnchangedWindowDrawsNoFrame) {
    int frames = window->drawnFrameCount();
    // This must hold pixels of its own, or the comparison below would set the target against
    // itself.
    gfx::Image before = target.scaledToSize(target.size());
    EXPECT_FALSE(window->needsFrame());
    EXPECT_FALSE(window->drawChanges(target));
    // Setting what a view already shows, or laying it out again, changes nothing.
    label->setText("Catalogue");
    label->setTextColor(label->textColor());
    button->setSelected(false);
    far->setFrame(far->frame());
    content->setNeedsLayout();
    EXPECT_FALSE(window->drawChanges(target));
    // The count is checked as well as the return value, so a frame drawn without being reported
    // would be noticed.
    EXPECT_EQ(window->drawnFrameCount(), frames);
    EXPECT_EQ(differingPixels(before, target), 0);
    // A headless picture draws everything and leaves the window's frames alone.
    EXPECT_EQ(differingPixels(host::renderWindow(*window), target), 0);
    EXPECT_EQ(window->drawnFrameCount(), frames);
}

// Each change redraws the area it touches, nothing far from it, and leaves the
// kept picture as a whole new drawing of the window would be.
TEST_F(Drawing, AChangeRedrawsWhatItTouchesAndTheKeptPictureStaysRight) {
    struct Case {
        const char* name;
        std::function<void()> change;
        // Evaluated after the change, so a view that is still in the window reports its new place.
        // Where the old place matters or the view has left, the area is written out.
        std::function<Rect()> area; // where the change shows, in the window
        // Most cases leave this empty, and the loop tests for that before calling it.
        std::function<void()> prepare = {};
    } cases[] = {
        {"label text", [&] { label->setText("Sales library"); }, [&] { return inWindow(*label); }},
        {"label colour", [&] { label->setTextColor(gfx::Color::redColor()); }, [&] { return inWindow(*label); }},
        {"button highlighted", [&] { button->setHighlighted(true); }, [&] { return inWindow(*button); }},
        {"button selected", [&] { button->setSelected(true); }, [&] { return inWindow(*button); }},
        {"button disabled", [&] { button->setEnabled(false); }, [&] { return inWindow(*button); }},
        {"image view picture",
         [&] {
             picture->setImage(quarters({400, 300}, gfx::Color::orangeColor(), gfx::Color::blackColor()));
         },
         [&] { return inWindow(*picture); }},
        {"image view content mode", [&] { picture->setContentMode(ContentMode::ScaleAspectFit); },
         [&] { return inWindow(*picture); }},
        {"background colour", [&] { label->setBackgroundColor(gfx::Color::whiteColor()); },
         [&] { return inWindow(*label); }},
        {"layer border", [&] { picture->layer().setBorderWidth(4); }, [&] { return inWindow(*picture); }},
        {"hidden", [&] { button->setHidden(true); }, [&] { return inWindow(*button); }},
        {"alpha", [&] { picture->setAlpha(0.5); }, [&] { return inWindow(*picture); }},
        {"faded out", [&] { picture->setAlpha(0); }, [&] { return inWindow(*picture); }},
        {"moved",
         [&] {
             button->setFrame({300, 400, 160, 40});
         },
         [&] {
             // The old place has to be redrawn too, or the button would stay visible there. It was
             // at 40,100 in the content, so at 40,120 in the window, and is joined with the new
             // place.
             return Rect{40, 120, 160, 40}.unionWith(inWindow(*button));
         }},
        {"removed", [&] { label->removeFromSuperview(); },
         [&] {
             // The label has left the window and can no longer be converted, so its former place
             // is given: y = 40 in the content plus 20.
             return Rect{40, 60, 300, 30};
         }},
        {"added",
         [&] {
             auto badge = std::make_shared<View>(Rect{400, 40, 30, 30});
             badge->setBackgroundColor(gfx::Color::redColor());
             content->addSubview(badge);
         },
         [&] {
             return Rect{400, 60, 30, 30};
         }},
        {"brought to front", [&] { content->bringSubviewToFront(content->subviews().front().get()); },
         [&] {
             // The cover's y = 320 in the content is 340 in the window.
             return Rect{620, 340, 50, 50};
         },
         [&] {
             // Inserted at index 0, the cover lies behind the picture, which spans 600 to 800 by
             // 300 to 450 and hides it completely. Bringing it to the front therefore shows
             // exactly in this square.
             auto cover = std::make_shared<View>(Rect{620, 320, 50, 50});
             cover->setBackgroundColor(gfx::Color::blackColor());
             content->insertSubview(cover, 0);
             // Draws the inserted cover now, so that the change measured afterwards is the new
             // order alone.
             window->drawChanges(target);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the changes apart. The lambdas reach the views through
        // the fixture's members, so they act on the ones just built.
        build();
        if (c.prepare) c.prepare();
        // Read after prepare, which may draw a frame of its own.
        int frames = window->drawnFrameCount();
        c.change();
        Rect shows = c.area();
        ASSERT_TRUE(window->drawChanges(target));
        EXPECT_EQ(window->drawnFrameCount(), frames + 1);
        Rect drawn = window->lastDrawnArea();
        EXPECT_TRUE(covers(drawn, shows))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
        EXPECT_FALSE(drawn.intersects(inWindow(*far)));
        // If too small an area had been redrawn, old pixels would be left in the target and differ
        // from the whole drawing.
        EXPECT_EQ(differingPixels(host::renderWindow(*window), target), 0);
        // The frame used the change up, so with nothing new there is nothing more to draw.
        EXPECT_FALSE(window->drawChanges(target));
    }
}

TEST_F(Drawing, AnimationsKeepFramesComingUntilTheySettle) {
    // A view animation redraws the whole window on each frame, and once more
    // where it ended.
    View::animate(0.3, [&] { far->setFrame({100, 600, 60, 60}); });
    EXPECT_TRUE(window->needsFrame());
    ASSERT_TRUE(window->drawChanges(target));
    EXPECT_EQ(window->lastDrawnArea(), window->bounds());
    advance(0.15);
    ASSERT_TRUE(window->drawChanges(target));
    // This makes 0.35 seconds, past the animation's 0.3, so the next frame shows the view where it
    // ended and is the last one.
    advance(0.2);
    ASSERT_TRUE(window->drawChanges(target));
    EXPECT_EQ(differingPixels(host::renderWindow(*window), target), 0);
    EXPECT_FALSE(window->drawChanges(target));

    // A repeating layer animation redraws its view, not the window, until removed.
    LayerAnimation blink;
    blink.keyPath = LayerAnimation::KeyPath::Opacity;
    blink.duration = 0.5;
    picture->layer().addAnimation(blink, "blink");
    // The three steps reach 0.3 seconds, inside the duration of 0.5, so the animation is still
    // running at each draw.
    for (int i = 0; i < 3; ++i) {
        advance(0.1);
        ASSERT_TRUE(window->drawChanges(target));
        EXPECT_TRUE(covers(window->lastDrawnArea(), inWindow(*picture)));
        EXPECT_FALSE(window->lastDrawnArea().intersects(inWindow(*far)));
    }
    picture->layer().removeAnimation("blink");
    // The result is left unchecked. This call takes up whatever the removal still has to redraw,
    // and the next one must then find nothing.
    window->drawChanges(target);
    EXPECT_FALSE(window->drawChanges(target));
    EXPECT_EQ(differingPixels(host::renderWindow(*window), target), 0);

    // A transition draws its view until it is over.
    View::transition(label.get(), {}, [&] { label->setText("Customers"); });
    // Frames are drawn at 0, 0.1 and 0.2 seconds, and the time stands at 0.3 after the loop. The
    // default transition must still have something to draw at 0.2 and be over by 0.3.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(window->drawChanges(target));
        advance(0.1);
    }
    window->drawChanges(target);
    EXPECT_FALSE(window->needsFrame());
    EXPECT_FALSE(window->drawChanges(target));
    EXPECT_EQ(differingPixels(host::renderWindow(*window), target), 0);
}

// A half-transparent view shows as its opaque drawing blended half and half
// with what lies under it: its shadow, border and whatever spills past its
// bounds included, however the renderer bounds the picture it fades.
TEST_F(Drawing, AHalfTransparentViewIsItsOpaqueDrawingBlendedWithWhatLiesUnder) {
    // The shadow is moved by 5 and blurred by 6, so it spills past the bounds, most of all to the
    // right and below. The faded picture has to be large enough to hold it.
    auto shadowed = [](View& v) {
        v.setBackgroundColor(gfx::Color::whiteColor());
        v.layer().setCornerRadius(10);
        v.layer().setBorderWidth(3);
        v.layer().setBorderColor(gfx::Color::blackColor());
        v.layer().setShadowColor(gfx::Color::blackColor());
        v.layer().setShadowOpacity(0.8);
        v.layer().setShadowRadius(6);
        v.layer().setShadowOffset({5, 5});
    };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<View>()> make;
    } cases[] = {
        {"picture with shadow and border",
         [&] {
             auto v = std::make_shared<ImageView>(Rect{300, 300, 160, 110});
             // Fitted into 160 by 110, the 300 by 150 picture becomes 160 by 80 and leaves strips
             // of 15 above and below, where the background shows.
             v->setContentMode(ContentMode::ScaleAspectFit);
             v->setImage(quarters({300, 150}, gfx::Color::redColor(), gfx::Color::blueColor()));
             shadowed(*v);
             return v;
         }},
        {"picture spilling past its bounds",
         [&] {
             auto v = std::make_shared<ImageView>(Rect{300, 300, 100, 60});
             // Centred without scaling, the 240 by 200 picture reaches 70 past the 100 by 60 view
             // on every side.
             v->setContentMode(ContentMode::Center);
             v->setImage(quarters({240, 200}, gfx::Color::redColor(), gfx::Color::blueColor()));
             return v;
         }},
        {"clipping view with a shadow and a subview past its edge",
         [&] {
             auto v = std::make_shared<View>(Rect{300, 300, 160, 110});
             shadowed(*v);
             v->setClipsToBounds(true);
             // Placed at 100,60 with a size of 120, the subview reaches 60 past the right edge and
             // 70 past the bottom. Here clipping cuts it off, while in the next case it is drawn
             // in full.
             auto inner = std::make_shared<View>(Rect{100, 60, 120, 120});
             inner->setBackgroundColor(gfx::Color::redColor());
             v->addSubview(inner);
             return v;
         }},
        {"view with a subview past its edge",
         [&] {
             auto v = std::make_shared<View>(Rect{300, 300, 160, 110});
             shadowed(*v);
             auto inner = std::make_shared<View>(Rect{100, 60, 120, 120});
             inner->setBackgroundColor(gfx::Color::redColor());
             v->addSubview(inner);
             return v;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        auto view = c.make();
        content->addSubview(view);
        // Three whole drawings are compared: with the view opaque, with it hidden, and with it at
        // half alpha. The third should be the mean of the first two at each pixel.
        const gfx::Image opaque = host::renderWindow(*window);
        view->setHidden(true);
        const gfx::Image under = host::renderWindow(*window);
        view->setHidden(false);
        // Brings the target up to date with the opaque view, so that the next frame is due to the
        // change of alpha alone.
        window->drawChanges(target);
        view->setAlpha(0.5);
        ASSERT_TRUE(window->drawChanges(target));
        const gfx::Image faded = host::renderWindow(*window);
        int wrong = 0;
        for (int y = 0; y < faded.pixelHeight(); ++y)
            for (int x = 0; x < faded.pixelWidth(); ++x) {
                gfx::Color a = opaque.pixelAt(x, y), b = under.pixelAt(x, y), f = faded.pixelAt(x, y);
                // For a white pixel over a background red of 0.94 the expected value is (1 + 0.94)
                // / 2 = 0.97. The allowance of 0.04 over the three channels is for rounding.
                double off = std::abs(f.red - (a.red + b.red) / 2) + std::abs(f.green - (a.green + b.green) / 2) +
                             std::abs(f.blue - (a.blue + b.blue) / 2);
                if (off > 0.04) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // A view that never drew would make all three pictures alike and pass the check above, so
        // the fade has to be visible.
        EXPECT_GT(differingPixels(opaque, faded), 1000) << "the view shows faded";
        // The frame drawn where the view changed agrees with a whole new drawing
        // within the area the view draws.
        const Rect area = view->drawnAreaInWindow(true);
        // Both pictures are cut to the same area. One was updated in place and the other drawn
        // whole, so a difference means that the partial frame missed something.
        gfx::Image kept = target.croppedToPixels(area), whole = faded.croppedToPixels(area);
        EXPECT_EQ(differingPixels(kept, whole), 0);
    }
}

TEST_F(Drawing, MovingControlsRedrawThemselves) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    spinner->setCenter({500, 500});
    content->addSubview(spinner);
    spinner->startAnimating();
    // Takes up the frame for adding the spinner, so that the next one is due to its movement only.
    window->drawChanges(target);
    // The spinner's bright spoke steps on twelve times a second.
    advance(1.0 / 12);
    ASSERT_TRUE(window->drawChanges(target));
    EXPECT_TRUE(covers(window->lastDrawnArea(), inWindow(*spinner)));
    // Far less than the window's width of 1024, so only the surroundings of the spinner were
    // redrawn.
    EXPECT_LT(window->lastDrawnArea().width(), 60);
    spinner->stopAnimating();
    window->drawChanges(target);
    // A full second would be twelve steps of a running spinner. Once stopped, it must ask for no
    // frame in that time.
    advance(1);
    EXPECT_FALSE(window->drawChanges(target));

    auto progress = std::make_shared<ProgressView>(ProgressView::Style::Default, Rect{300, 600, 200, 9});
    auto toggle = std::make_shared<Switch>(Rect{300, 650, 0, 0});
    content->addSubview(progress);
    content->addSubview(toggle);
    window->drawChanges(target);
    progress->setProgress(0.5);
    toggle->setOn(true);
    // Both controls changed before this one call, so a single frame has to cover the two of them.
    ASSERT_TRUE(window->drawChanges(target));
    EXPECT_TRUE(covers(window->lastDrawnArea(), inWindow(*progress).unionWith(inWindow(*toggle))));
    EXPECT_EQ(differingPixels(host::renderWindow(*window), target), 0);
}

// A label keeps its layout between frames; every change it is laid out by must
// show as a new label with the same values would show.
TEST_F(Drawing, KeptTextLayoutsFollowTheirLabel) {
    struct Case {
        const char* name;
        std::function<void(Label&)> change;
    } cases[] = {
        {"text", [](Label& l) { l.setText("Quote orders and their lines"); }},
        {"font", [](Label& l) { l.setFont(gfx::Font::boldSystemFontOfSize(24)); }},
        {"width",
         [](Label& l) {
             // Narrowed from 240 to 90, the text no longer fits as it did, so a layout kept from
             // before would be wrong.
             l.setFrame({0, 0, 90, 60});
         }},
        {"lines", [](Label& l) { l.setNumberOfLines(0); }},
        {"alignment", [](Label& l) { l.setTextAlignment(gfx::TextAlignment::Right); }},
        {"line breaks", [](Label& l) { l.setLineBreakMode(gfx::LineBreakMode::TruncatingHead); }},
        {"colour", [](Label& l) { l.setTextColor(gfx::Color::blueColor()); }},
        {"shadow", [](Label& l) { l.setShadowColor(gfx::Color::grayColor()); }},
    };
    // Both labels start from the same values, so what can differ between them is only what the
    // first one kept.
    auto configure = [](Label& l) {
        l.setFrame({0, 0, 240, 60});
        l.setText("The sales library of this season");
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Label kept;
        configure(kept);
        snapshotView(kept); // lays the text out once
        // Measuring comes before the change too, so that a size remembered from here would be
        // caught in the last comparison.
        kept.sizeThatFits({0, 0});
        c.change(kept);
        Label fresh;
        configure(fresh);
        // This label gets the change before it is ever drawn or measured, so it has nothing old to
        // reuse.
        c.change(fresh);
        gfx::Image a = snapshotView(kept), b = snapshotView(fresh);
        // The comparison below reads both pictures at the same coordinates, so the widths have to
        // agree first.
        ASSERT_EQ(a.pixelWidth(), b.pixelWidth());
        EXPECT_EQ(differingPixels(a, b), 0);
        EXPECT_EQ(kept.sizeThatFits({0, 0}), fresh.sizeThatFits({0, 0}));
    }
}

TEST_F(Drawing, ImageViewsShowTheirPictureScaledToTheirSize) {
    // Left half red, right half blue, drawn much smaller than it is.
    gfx::Image big = gfx::Image::blank({2000, 1000}, 1, gfx::Color::redColor());
    {
        // The inner block ends the drawing context before the picture is handed to the view.
        gfx::DrawingContext context(big);
        context.setFillColor(gfx::Color::blueColor());
        context.fillRect({1000, 0, 1000, 1000});
    }
    auto view = std::make_shared<ImageView>(Rect{0, 0, 200, 100});
    view->setImage(big);
    auto redAt = [](const gfx::Image& shot, int x, int y) { return shot.pixelAt(x, y).red; };
    gfx::Image shot = snapshotView(*view);
    // The halves meet at x = 100, and both samples are 50 away from it, clear of any blending at
    // the seam.
    EXPECT_GT(redAt(shot, 50, 50), 0.9);
    EXPECT_LT(redAt(shot, 150, 50), 0.1);
    // A new size scales it again; a picture twice as dense fills the same points.
    view->setFrame({0, 0, 100, 100});
    shot = snapshotView(*view, 2);
    // 100 points at 2 pixels each. The seam is at pixel 100, and the samples lie ten pixels to
    // either side.
    ASSERT_EQ(shot.pixelWidth(), 200);
    EXPECT_GT(redAt(shot, 90, 100), 0.9);
    EXPECT_LT(redAt(shot, 110, 100), 0.1);
    // A new picture replaces the kept one, even at the same size.
    view->setImage(gfx::Image::blank({2000, 1000}, 1, gfx::Color::greenColor()));
    shot = snapshotView(*view);
    // This point was in the red half before, so little red and full green together mean that the
    // new picture is shown.
    EXPECT_LT(redAt(shot, 25, 50), 0.1);
    EXPECT_GT(shot.pixelAt(25, 50).green, 0.9);
}
