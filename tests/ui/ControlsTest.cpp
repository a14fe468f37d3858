/*
 * Checks how controls look and how they answer touches and keys, by reading back pixels, frames,
 * text and callbacks. The drawing tests render one view with snapshotView, or a whole window with
 * host_shot, and then measure the picture with ink or by single pixels. The interaction tests put
 * controls into a Window and send touches and keys to that window, so hit testing and the first
 * responder decide which control reacts. Tests of timed effects step the time with advance and
 * then draw again.
 */
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

using namespace ui;
using gfx::Rect;

namespace {

// Bounds of every pixel that differs from the background colour.
Rect ink(const gfx::Image& image, gfx::Color background) {
    // The box starts inside out, so the first differing pixel sets all four edges. If no pixel
    // differs, x1 keeps its -1.
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            gfx::Color c = image.pixelAt(x, y);
            // The differences of the four channels are added up before the comparison. On white, a
            // pixel of gray 0.96 differs by 3 x 0.04 = 0.12 and is ignored as faint antialiasing,
            // while pure red differs by 2.
            if (std::abs(c.red - background.red) + std::abs(c.green - background.green) +
                    std::abs(c.blue - background.blue) + std::abs(c.alpha - background.alpha) >
                0.15) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    // A picture of nothing but background gives an empty rectangle, which callers can tell apart
    // with isEmpty.
    if (x1 < 0) return {};
    // The right and bottom edges are the last pixels found, hence the + 1: ink in columns 10 to 12
    // is 3 wide.
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

// Each call draws into a fresh picture of the window's size, so nothing of an earlier frame can
// remain in it and its pixels can be read at window coordinates.
gfx::Image host_shot(Window& window) {
    gfx::Image image = gfx::Image::blank(window.bounds().size);
    gfx::DrawingContext context(image);
    renderView(window, context);
    return image;
}

} // namespace

class Controls : public testsupport::TestHome {};

TEST_F(Controls, LabelDrawsWithinWhatItMeasures) {
    struct Case {
        std::string text;
        gfx::Font font;
        // 0 sets no limit on the lines, as the wrapping case needs.
        int lines;
    } cases[] = {
        {"Hello world", gfx::Font::fontWithName("Helvetica", 18), 1},
        {"Bold text that is long", gfx::Font::fontWithName("Helvetica-Bold", 24), 1},
        {"中文文本", gfx::Font::systemFontOfSize(20), 1},
        {"A text of several words that wraps within its width", gfx::Font::fontWithName("Arial", 16), 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = std::make_shared<Label>(Rect{0, 0, 200, 200});
        label->setText(c.text);
        label->setFont(c.font);
        label->setNumberOfLines(c.lines);
        label->setBackgroundColor(gfx::Color::whiteColor());
        gfx::Size measured = label->sizeThatFits({200, 0});
        gfx::Rect inkRect = ink(snapshotView(*label), gfx::Color::whiteColor());
        // A label that drew nothing would give a zero rectangle, and the upper limits below would
        // pass for it.
        ASSERT_FALSE(inkRect.isEmpty());
        gfx::Rect text = label->textRect();
        // The glyphs lie inside the measured box (a pixel of antialiasing aside).
        EXPECT_GE(inkRect.minX(), text.minX() - 1);
        // A single line may measure wider than the 200 point label it is shown in, so the limit is
        // capped: a measured width of 260 still allows ink only up to 201 past the text's left
        // edge.
        EXPECT_LE(inkRect.maxX(), text.minX() + std::min(200.0, measured.width) + 1);
        EXPECT_GE(inkRect.minY(), text.minY() - 1);
        EXPECT_LE(inkRect.maxY(), text.minY() + measured.height + 1);
        // And fill most of it.
        EXPECT_GT(inkRect.width(), std::min(200.0, measured.width) * 0.8);
    }
}

TEST_F(Controls, ButtonShowsTheLookOfItsState) {
    auto b = std::make_shared<Button>(Rect{0, 0, 100, 40});
    b->setTitle("Off");
    b->setTitle("On", Control::Selected);
    // Highlighted gets a colour but no title, so the two have to be looked up apart: the colour is
    // found for the state while the title falls back.
    b->setTitleColor(gfx::Color::redColor(), Control::Highlighted);
    EXPECT_EQ(b->currentTitle(), "Off");
    b->setHighlighted(true);
    EXPECT_EQ(b->currentTitle(), "Off"); // no highlighted title: the normal one
    EXPECT_EQ(b->currentTitleColor(), gfx::Color::redColor());
    b->setHighlighted(false);
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "On");
    b->setHighlighted(true);
    EXPECT_EQ(b->currentTitle(), "On"); // selected and highlighted falls back to selected
    // The label and the accessibility text have to follow the state as well, not only the value
    // currentTitle works out.
    EXPECT_EQ(b->titleLabel()->text(), "On");
    EXPECT_EQ(b->accessibilityText(), "On");
}

TEST_F(Controls, ButtonBackgroundImageIsDrawnStretched) {
    auto b = std::make_shared<Button>(Rect{0, 0, 60, 30});
    // At its own size the 4 by 4 picture would leave most of the button clear, so ink reaching all
    // four edges shows that it fills the bounds.
    b->setBackgroundImage(gfx::Image::blank({4, 4}, 1, gfx::Color::blueColor()));
    gfx::Image shot = snapshotView(*b);
    EXPECT_EQ(ink(shot, gfx::Color::clearColor()), (Rect{0, 0, 60, 30}));
}

TEST_F(Controls, ButtonImageInsetsMoveTheImageAndShrinkItOnlyWithoutRoom) {
    struct Case {
        Rect button;
        gfx::Size image;
        gfx::EdgeInsets insets;
        Rect shown;
    };
    // The insets run top, left, bottom, right, and the image is centred in what they leave of the
    // button. In the last row a right inset of 20 leaves 180 of the width, so the 20 wide image
    // starts at (180 - 20) / 2 = 80. In the third row only 20 by 20 is left for a 30 by 30 image,
    // which shrinks to fit.
    const Case cases[] = {
        {{0, 0, 150, 28}, {24, 28}, {0, 126, 0, 0}, {126, 0, 24, 28}},  // a drop-down arrow at the right end
        {{0, 0, 40, 40}, {30, 30}, {5, 5, 5, 5}, {5, 5, 30, 30}},       // room enough: kept whole
        {{0, 0, 40, 40}, {30, 30}, {10, 10, 10, 10}, {10, 10, 20, 20}}, // too little room: shrunk about its middle
        {{0, 0, 200, 50}, {20, 20}, {0, 0, 0, 20}, {80, 15, 20, 20}},   // moved left by half the inset
    };
    for (const Case& c : cases) {
        auto b = std::make_shared<Button>(c.button);
        b->setImage(gfx::Image::blank(c.image, 1, gfx::Color::blueColor()));
        b->setImageEdgeInsets(c.insets);
        // Layout places the image view, so it has to run before the frame is read. The snapshot
        // then checks that the drawing agrees with that frame.
        b->layoutIfNeeded();
        EXPECT_EQ(b->imageView()->frame(), c.shown) << c.insets.left << "," << c.insets.top;
        EXPECT_EQ(ink(snapshotView(*b), gfx::Color::clearColor()), c.shown);
    }
}

// Each callback adds one line to a single list, so one comparison at the end of a test checks
// which calls came, with what arguments and in what order.
struct RecordingDelegate : TextFieldDelegate {
    std::vector<std::string> calls;
    bool allowDigitsOnly = false;
    bool textFieldShouldBeginEditing(TextField*) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(TextField*) override { calls.push_back("didBegin"); }
    bool shouldChangeCharactersInRange(TextField*, TextRange r, const std::string& s) override {
        calls.push_back("change " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
        // An empty replacement is a deletion and must be let through, or backspace would be
        // refused. Testing for it first also keeps s[0] from being read in an empty string, and
        // the cast keeps bytes above 127 in the range isdigit accepts.
        return !allowDigitsOnly || s.empty() || std::isdigit((unsigned char)s[0]);
    }
    bool textFieldShouldReturn(TextField*) override {
        calls.push_back("return");
        return true;
    }
    void textFieldDidEndEditing(TextField*) override { calls.push_back("didEnd"); }
};

TEST_F(Controls, TextFieldEditsThroughItsDelegateAndTellsTheKeyboard) {
    Window window;
    auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
    window.addSubview(field);
    RecordingDelegate d;
    d.allowDigitsOnly = true;
    field->delegate = &d;
    std::vector<std::string> keyboard;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, KeyboardWillShowNotification,
                       [&](const fnd::Notification&) { keyboard.push_back("show"); });
    center.addObserver(this, KeyboardWillHideNotification, [&](const fnd::Notification& n) {
        keyboard.push_back("hide");
        // This runs while the notification is being posted, so it compares against the keyboard
        // frame the window has at that moment.
        EXPECT_EQ(std::any_cast<KeyboardInfo>(n.userInfo).frameBegin, window.keyboardFrame());
    });
    // The field spans x 10 to 210 and y 10 to 40 in the window, so this tap lands in it and starts
    // editing.
    window.touchDown({50, 20});
    window.touchUp({50, 20});
    EXPECT_TRUE(field->isFirstResponder());
    window.typeText("1");
    // The delegate refuses this one, but the request is still recorded. The text stays "1", which
    // is why the next insertion is again asked for at 1,0, and the backspace after it removes the
    // 2 with the range 1,1.
    window.typeText("x");
    window.typeText("2");
    window.pressBackspace();
    window.pressReturn();
    EXPECT_EQ(field->text(), "1");
    field->resignFirstResponder();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(d.calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 '1'", "change 1,0 'x'",
                                                 "change 1,0 '2'", "change 1,1 ''", "return", "didEnd"}));
    EXPECT_EQ(keyboard, (std::vector<std::string>{"show", "hide"}));
    // The handlers hold references to locals of this test while the centre is shared, so they must
    // be gone before the test returns. The focus change further down is no longer recorded either.
    center.removeObserver(this);

    field->setSecureTextEntry(true);
    field->setText("abc");
    EXPECT_EQ(field->displayText(), "\u2022\u2022\u2022");
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    // The field gave up editing above, so this mode hides the button although there is text to
    // clear.
    EXPECT_FALSE(field->isClearButtonShown());
    field->becomeFirstResponder();
    ASSERT_TRUE(field->isClearButtonShown());
    // The button's rectangle is in the field's own coordinates. Converting to nullptr gives window
    // coordinates, in which touches are sent.
    gfx::Point clear = field->convertPointToView(field->clearButtonRect().center(), nullptr);
    window.touchDown(clear);
    window.touchUp(clear);
    EXPECT_EQ(field->text(), "");
}

TEST_F(Controls, SwitchSegmentsAndPagesFollowTaps) {
    Window window;
    auto sw = std::make_shared<Switch>(Rect{0, 0, 0, 0});
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"A", "B", "C"}, Rect{0, 100, 300, 40});
    auto pages = std::make_shared<PageControl>(Rect{0, 200, 160, 36});
    pages->setNumberOfPages(5);
    window.addSubview(sw);
    window.addSubview(seg);
    window.addSubview(pages);
    int changes = 0;
    // The element type is spelled out because the three pointers have different types, from which
    // no common list type could be deduced.
    for (Control* c : std::initializer_list<Control*>{sw.get(), seg.get(), pages.get()}) {
        c->addTarget(Control::Event::ValueChanged, [&](Control&) { ++changes; });
    }
    auto tap = [&](gfx::Point p) {
        window.touchDown(p);
        window.touchUp(p);
    };
    // Created with no size, the switch takes its own, so the tap at 40,13 hits about its middle.
    EXPECT_EQ(sw->frame().size, (gfx::Size{79, 27}));
    tap({40, 13});
    EXPECT_TRUE(sw->isOn());
    // Each of the three segments is 100 wide, so x = 250 falls in the third, index 2.
    tap({250, 120});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    tap({250, 120}); // the same segment again changes nothing
    // A tap moves one page towards the side it lands on, whichever dot is there. The middle is at
    // x = 80, so 120 goes from page 0 to 1 and 20 goes back.
    tap({120, 218});
    EXPECT_EQ(pages->currentPage(), 1);
    tap({20, 218});
    EXPECT_EQ(pages->currentPage(), 0);
    // One change from the switch, one from the segments, since the repeated tap adds none, and two
    // from the pages.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(PageControl::sizeForNumberOfPages(3), (gfx::Size{48, 36}));
}

TEST_F(Controls, TextViewGrowsItsContentWithTheText) {
    Window window;
    auto tv = std::make_shared<TextView>(Rect{0, 0, 200, 100});
    window.addSubview(tv);
    tv->setText("one");
    double oneLine = tv->contentSize().height;
    tv->becomeFirstResponder();
    // In a text view return inserts a line break at the end of the text, where typing goes on.
    window.pressReturn();
    window.typeText("two");
    EXPECT_EQ(tv->text(), "one\ntwo");
    EXPECT_GT(tv->contentSize().height, oneLine);
    tv->editable = false;
    // Focus is given up first so that the last call is a new request, which a view that is not
    // editable turns down.
    tv->resignFirstResponder();
    EXPECT_FALSE(tv->becomeFirstResponder());
}

TEST_F(Controls, GradientsAndTransitionsAreDrawnAsTheyStand) {
    Window window;
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    v->layer().setGradientColors({gfx::Color::gray(0.5), gfx::Color::gray(0.3)});
    window.addSubview(v);
    gfx::Image shot = snapshotView(*v);
    // The first colour belongs at the top and the second at the bottom. The sampled rows lie just
    // inside the two ends, hence the tolerance.
    EXPECT_NEAR(shot.pixelAt(50, 0).red, 0.5, 0.02);
    EXPECT_NEAR(shot.pixelAt(50, 99).red, 0.3, 0.02);

    // Half way through a push from the right: the old picture's right half on
    // the left, the new one's left half on the right.
    auto box = std::make_shared<View>(Rect{0, 0, 100, 50});
    box->setBackgroundColor(gfx::Color::redColor());
    window.addSubview(box);
    bool done = false;
    View::transition(
        box.get(), {ViewTransition::Type::Push, ViewTransition::Subtype::FromRight, 1.0},
        [&] { box->setBackgroundColor(gfx::Color::blueColor()); }, [&](bool f) { done = f; });
    advance(0.5);
    gfx::Image mid = host_shot(window);
    EXPECT_EQ(mid.pixelAt(25, 25), gfx::Color::redColor());
    EXPECT_EQ(mid.pixelAt(75, 25), gfx::Color::blueColor());
    // Together with the first step this makes 1.1 seconds, past the push's 1.0, so the completion
    // has run and the new picture stands alone.
    advance(0.6);
    EXPECT_TRUE(done);
    EXPECT_EQ(host_shot(window).pixelAt(25, 25), gfx::Color::blueColor());

    View::transition(box.get(), {ViewTransition::Type::Fade, ViewTransition::Subtype::FromRight, 1.0},
                     [&] { box->setBackgroundColor(gfx::Color::whiteColor()); });
    advance(0.5);
    gfx::Color c = host_shot(window).pixelAt(50, 25);
    // From blue to white, red rises from 0 to 1 and is half way here. Blue is full in both
    // pictures, so it must not dip during the fade.
    EXPECT_NEAR(c.red, 0.5, 0.05);
    EXPECT_NEAR(c.blue, 1.0, 0.02);
}
