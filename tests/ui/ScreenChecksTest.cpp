// The screen checks every screen test leans on must tell a drawn text, a
// reachable control and a visible icon from their faulty look-alikes.
#include "Platform/Host/Automation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"
#include "tests/support/ScreenChecks.h"
#include "tests/support/TestHome.h"
#include "tests/support/ScreenWindow.h"

#include <gtest/gtest.h>

using gfx::Color;
using gfx::Rect;

namespace {

// Fixture that joins a home directory with an open window. Tests put views in with add(), then
// question the checks through a screenshot or the automation object. The window lives inside the
// home's lifetime: it opens after the home is set up and closes before the home is torn down.
class ScreenChecks : public testsupport::TestHome, public testsupport::ScreenWindow {
protected:
    void SetUp() override {
        TestHome::SetUp();
        openWindow(home);
        // The tests count on white under their views: white ink, a white button and a white icon
        // must all vanish against it until a test changes a colour.
        window->setBackgroundColor(Color::whiteColor());
    }
    void TearDown() override {
        closeWindow();
        TestHome::TearDown();
    }
    // Puts the view in the window, or in the given parent, and runs pending work so that checks
    // made right after the call see it in place. The pointer comes back with its concrete type, so
    // callers can go on configuring the view.
    template <class T> std::shared_ptr<T> add(std::shared_ptr<T> view, ui::View* into = nullptr) {
        (into ? into : window.get())->addSubview(view);
        automation->runPending();
        return view;
    }
    std::shared_ptr<ui::Label> label(const std::string& text, Color ink, Rect frame = {100, 100, 200, 30}) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setText(text);
        l->setTextColor(ink);
        // A clear label lets the ink be judged against the window's colour and not against a fill
        // of its own.
        l->setBackgroundColor(Color::clearColor());
        return l;
    }
};

TEST_F(ScreenChecks, TextIsDrawnOnlyWhenItsPixelsStandOutAndItsGlyphsHaveInk) {
    struct Case {
        const char* text;
        Color ink;
        bool drawn;
    } cases[] = {
        {"Please select", Color::blackColor(), true}, {"Please select", Color::whiteColor(), false}, // white on white
        {"Please select", Color::gray(0.97), false}, // near enough to the background to vanish
        {"请选择", Color::blackColor(), true},        {"", Color::blackColor(), false},
    };
    for (const Case& c : cases) {
        auto l = add(label(c.text, c.ink));
        EXPECT_EQ(bool(testsupport::textIsDrawn(automation->screenshot(), l.get())), c.drawn)
            << "\"" << c.text << "\" in " << c.ink.red;
        // Every case uses the same frame, so a label left behind would put its ink into the next
        // case's screenshot.
        l->removeFromSuperview();
    }
}

TEST_F(ScreenChecks, ATitleOfAButtonCountsAsItsText) {
    auto button = add(std::make_shared<ui::Button>(Rect{100, 100, 160, 40}));
    button->setTitle("Add to Order", ui::Control::Normal);
    button->setTitleColor(Color::whiteColor(), ui::Control::Normal);
    button->setBackgroundColor(Color::whiteColor());
    // Title and colours were set after add() ran the pending work, so it has to run again before
    // the screenshot.
    automation->runPending();
    EXPECT_FALSE(testsupport::textIsDrawn(automation->screenshot(), button.get()));
    button->setBackgroundColor(Color::rgb255(0, 90, 180));
    automation->runPending();
    EXPECT_TRUE(testsupport::textIsDrawn(automation->screenshot(), button.get()));
}

TEST_F(ScreenChecks, GlyphsMissingFromEveryInstalledFontAreBlank) {
    EXPECT_TRUE(testsupport::glyphsNotBlank("Brastim 1120 lm, 2700 K", gfx::Font::fontWithName("Helvetica", 14)));
    EXPECT_TRUE(testsupport::glyphsNotBlank("绿茶 ¥ 12.50", gfx::Font::fontWithName("Helvetica", 14)));
    // A character from a private use area has a glyph in no font.
    testing::AssertionResult blank = testsupport::glyphsNotBlank("A\xee\x80\x80", gfx::Font::systemFontOfSize(14));
    EXPECT_FALSE(blank);
    // The message must name the missing character, so that a failure tells which part of the text
    // is blank.
    EXPECT_NE(std::string(blank.message()).find("\xee\x80\x80"), std::string::npos) << blank.message();
}

// Two checks are told apart here: insideWindowAboveBar looks at hiding, the window's edges and
// clipping parents, while withinReach also fails when another view lies on top.
TEST_F(ScreenChecks, AControlIsWithinReachOnlyInsideTheWindowUncutAndUncovered) {
    auto inside = add(std::make_shared<ui::Button>(Rect{100, 100, 80, 40}));
    EXPECT_TRUE(testsupport::withinReach(*automation, inside.get()));

    // The right edge falls at 990 + 80 = 1070, beyond the 1024-point width.
    auto pastTheEdge = add(std::make_shared<ui::Button>(Rect{990, 100, 80, 40}));
    EXPECT_FALSE(testsupport::insideWindowAboveBar(*automation, pastTheEdge.get()));

    auto clip = add(std::make_shared<ui::View>(Rect{300, 300, 100, 100}));
    clip->setClipsToBounds(true);
    // In its parent the button spans x 50 to 130, so clipping at 100 cuts off 30 points. In the
    // window it ends at 430, well inside, which leaves clipping as the sole reason to fail.
    auto cut = add(std::make_shared<ui::Button>(Rect{50, 50, 80, 40}), clip.get());
    testing::AssertionResult cutOff = testsupport::insideWindowAboveBar(*automation, cut.get());
    EXPECT_FALSE(cutOff);
    EXPECT_NE(std::string(cutOff.message()).find("clipping"), std::string::npos) << cutOff.message();
    cut->setFrame({10, 10, 80, 40});
    automation->runPending();
    EXPECT_TRUE(testsupport::withinReach(*automation, cut.get()));

    // Added last, the cover lies over the first button: it spans x 90 to 290 and y 90 to 190,
    // around the button's 100 to 180 and 100 to 140.
    auto cover = add(std::make_shared<ui::View>(Rect{90, 90, 200, 100}));
    EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, inside.get()));
    EXPECT_FALSE(testsupport::withinReach(*automation, inside.get()));

    inside->setHidden(true);
    EXPECT_FALSE(testsupport::insideWindowAboveBar(*automation, inside.get()));
}

TEST_F(ScreenChecks, AnIconStandsOutOnlyWhenItDiffersFromWhatLiesUnderIt) {
    auto icon = add(std::make_shared<ui::ImageView>(gfx::Image::blank({32, 32}, 1, Color::whiteColor())));
    icon->setFrame({200, 200, 32, 32});
    automation->runPending();
    EXPECT_FALSE(testsupport::standsOut(*automation, icon.get()));
    EXPECT_FALSE(icon->isHidden()) << "the check shows the view again";

    // The icon itself stays the same; a dark ground alone turns the result.
    window->setBackgroundColor(Color::rgb255(30, 30, 30));
    automation->runPending();
    EXPECT_TRUE(testsupport::standsOut(*automation, icon.get()));
}

TEST_F(ScreenChecks, AScreenOpenedAndClosedMustLeaveTheWindowAsItWas) {
    add(label("Catalogue", Color::blackColor()));
    auto content = add(std::make_shared<ui::View>(Rect{0, 200, 1024, 400}));
    content->setBackgroundColor(Color::rgb255(200, 220, 240));
    automation->runPending();
    std::shared_ptr<ui::View> viewer;
    // Each call makes a new viewer and stores it in the shared variable, so the closing lambdas,
    // which capture by reference, remove the one just opened.
    auto open = [&] {
        viewer = add(std::make_shared<ui::View>(Rect{0, 0, 1024, 768}));
        viewer->setBackgroundColor(Color::blackColor());
    };
    EXPECT_TRUE(testsupport::leavesScreenAsItWas(*automation, open, [&] { viewer->removeFromSuperview(); }));

    // Closing that leaves the content 44 points lower.
    testing::AssertionResult shifted = testsupport::leavesScreenAsItWas(*automation, open, [&] {
        viewer->removeFromSuperview();
        content->setFrame({0, 244, 1024, 400});
    });
    EXPECT_FALSE(shifted);
    EXPECT_NE(std::string(shifted.message()).find("not as before"), std::string::npos) << shifted.message();

    // A screen that never shows is no proof either.
    EXPECT_FALSE(testsupport::leavesScreenAsItWas(
        *automation, [] {}, [] {}));
}

TEST(ScreenContrast, RatiosFollowTheAccessibilityFormula) {
    EXPECT_NEAR(testsupport::contrastRatio(Color::blackColor(), Color::whiteColor()), 21.0, 0.01);
    EXPECT_NEAR(testsupport::contrastRatio(Color::whiteColor(), Color::whiteColor()), 1.0, 0.01);
    EXPECT_NEAR(testsupport::contrastRatio(Color::rgb255(118, 118, 118), Color::whiteColor()), 4.54, 0.02);
    EXPECT_LT(testsupport::contrastRatio(Color::rgb255(70, 70, 70), Color::rgb255(40, 40, 40)), 4.5);
    gfx::Image bar = gfx::Image::blank({100, 20}, 1, Color::rgb255(40, 40, 40));
    // The bar has a single colour, so its lowest contrast must equal that of the plain colour
    // pair.
    EXPECT_NEAR(testsupport::lowestContrast(bar, {0, 0, 100, 20}, Color::whiteColor()),
                testsupport::contrastRatio(Color::rgb255(40, 40, 40), Color::whiteColor()), 0.05);
    EXPECT_NEAR(testsupport::dominantColor(bar, {0, 0, 100, 20}).red, 40 / 255.0, 1 / 31.0);
}

} // namespace
