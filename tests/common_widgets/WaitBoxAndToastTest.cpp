/*
 * Checks the blocking wait box and the short-lived toast against a clock that the tests move
 * forward by hand. The wait box is a process-wide object: a request files an entry under a new
 * tag, the main run loop shows the alert on its next pass, and a time-out or an explicit end
 * removes both. A toast is a view that the window alone keeps alive until its animations are over.
 * Tests therefore have to run the loop or advance the time before they look at the screen.
 */
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/UIToast.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/ActivityIndicatorView.h"

#include <numbers>
#include <thread>
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

using ui::AlertView;

// Offers a key window and short ways to the shared box. As the box outlives each test, the fixture
// also has to leave it closed.
class WaitBox : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Closes a box the test left open, then lets work waiting on the main loop finish while
        // there is still a window.
        MessageBox::sharedInstance().EndBlockWait();
        fnd::RunLoop::main().runPending();
        window.reset();
        TestHome::TearDown();
    }
    MessageBox& box() { return MessageBox::sharedInstance(); }
    // Returns a different marker for no alert and for an alert without the text label, so a failed
    // comparison tells which it was.
    std::string shownText() {
        AlertView* alert = AlertView::currentAlert();
        if (!alert) return "<none>";
        // The cast gives null both for a missing view and for one that is not a label.
        auto* label = dynamic_cast<ui::Label*>(alert->viewWithTag(childMsgBox::kTextLabelTag));
        return label ? label->text() : "<no label>";
    }
    std::unique_ptr<ui::Window> window;
};

TEST_F(WaitBox, ASecondBoxReplacesTheFirstAndTheFirstTimeOutIsHarmless) {
    box().BeginBlockWait("first", 10);
    // Read now, because the box remembers only the tag of its latest request.
    int first = box().waitMsgBoxtag();
    box().BeginBlockWait("second", 20);
    int second = box().waitMsgBoxtag();
    EXPECT_EQ(second, first + 1);
    // The first entry is dropped as soon as the second is made, before the main loop has shown
    // either.
    ASSERT_EQ(box().msgBoxDic().size(), 1u);
    EXPECT_EQ(box().msgBoxDic().begin()->first, second);
    fnd::RunLoop::main().runPending(); // shown on the main loop's next pass
    EXPECT_EQ(shownText(), "second");
    // The first box must not wait in the queue, or it would come up once the second closes.
    EXPECT_EQ(AlertView::queuedAlertCount(), 0u);
    // The wait box blocks the screen: its alert has no buttons.
    EXPECT_EQ(AlertView::currentAlert()->numberOfButtons(), 0);
    EXPECT_EQ(AlertView::currentAlert()->tag(), second);

    // This passes the first box's 10 seconds. Its time-out must find its own tag gone and leave
    // the second box alone.
    advance(10.5);
    EXPECT_EQ(shownText(), "second");
    EXPECT_EQ(box().msgBoxDic().size(), 1u);
    // In all 20.5 seconds have passed, beyond the second box's 20.
    advance(10);
    EXPECT_EQ(AlertView::currentAlert(), nullptr);
    EXPECT_TRUE(box().msgBoxDic().empty());
    // A time-out leaves the tag; ending forgets it.
    EXPECT_EQ(box().waitMsgBoxtag(), second);
    box().ChangeWaitMessage("late"); // finds nothing and shows nothing
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(AlertView::currentAlert(), nullptr);
    box().EndBlockWait();
    EXPECT_EQ(box().waitMsgBoxtag(), 0);
}

// The fraction is dropped, not rounded: 1.9 seconds close the box at 1 and 299.9 at 299. With 0.5,
// zero or a negative time nothing is left, and the box is gone after a single pass of the main
// loop.
TEST_F(WaitBox, TimeOutsAreCutToWholeSeconds) {
    struct Case {
        double timeout;
        double openUntil; // still open just before this
    } cases[] = {{0.5, 0}, {0, 0}, {-3, 0}, {1.9, 1}, {299.9, 299}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.timeout);
        box().BeginBlockWait("waiting", c.timeout);
        int tag = box().waitMsgBoxtag();
        if (c.openUntil > 0) {
            // Looks just before and just after the whole second: for 1.9 the box is open at 0.99
            // and closed at 1.01.
            advance(c.openUntil - 0.01);
            EXPECT_EQ(box().msgBoxDic().count(tag), 1u);
            EXPECT_NE(AlertView::currentAlert(), nullptr);
            advance(0.02);
        } else {
            fnd::RunLoop::main().runPending();
        }
        EXPECT_EQ(box().msgBoxDic().count(tag), 0u);
        EXPECT_EQ(AlertView::currentAlert(), nullptr);
    }
}

TEST_F(WaitBox, TextChangesAndEndCloses) {
    // With no box open, changing the text and ending must both do nothing.
    box().ChangeWaitMessage("nothing open");
    box().EndBlockWait();
    box().BeginBlockWait("Logging in...", 300);
    box().ChangeWaitMessage("Synchronising"); // before the box is even shown
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(shownText(), "Synchronising");
    // Once the box is on screen a new text shows at once, without another pass of the loop.
    box().ChangeWaitMessage("Almost done");
    EXPECT_EQ(shownText(), "Almost done");
    // The layout the wait box is made of.
    AlertView* alert = AlertView::currentAlert();
    auto* label = alert->viewWithTag(childMsgBox::kTextLabelTag);
    EXPECT_EQ(label->frame(), (gfx::Rect{0, 56.5, 280, 44}));
    auto* spinner = ui::findView<ui::ActivityIndicatorView>(alert);
    ASSERT_NE(spinner, nullptr);
    // The spinner ends at 33.5 + 20 = 53.5, which leaves 3 points above the label's top at 56.5.
    EXPECT_EQ(spinner->frame(), (gfx::Rect{132, 33.5, 20, 20}));
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(alert->title(), "         ");
    box().EndBlockWait();
    EXPECT_EQ(AlertView::currentAlert(), nullptr);
    EXPECT_EQ(box().waitMsgBoxtag(), 0);
    EXPECT_TRUE(box().msgBoxDic().empty());
}

TEST_F(WaitBox, OpensFromAnotherThread) {
    std::thread worker([this] { box().BeginBlockWait("from a worker", 5); });
    // Joining first makes sure the request has been handed over before the main loop is run; the
    // alert itself then appears on the main thread.
    worker.join();
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(shownText(), "from a worker");
}

class Toast : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        window = std::make_unique<ui::Window>();
    }
    void TearDown() override {
        window.reset();
        TestHome::TearDown();
    }
    // Compares addresses only, so it can be asked about a toast that has already been destroyed.
    bool onWindow(const UIToast* toast) {
        for (auto& v : window->subviews()) {
            if (v.get() == toast) return true;
        }
        return false;
    }
    std::unique_ptr<ui::Window> window;
};

TEST_F(Toast, SizeAndPlace) {
    // Even an empty text leaves a toast of 30 by 20.
    EXPECT_EQ(UIToast::sizeForText(""), (gfx::Size{30, 20}));
    gfx::Size longOne = UIToast::sizeForText(
        "A long message that has to wrap over several lines because it is far wider than the toast allows");
    // The width stops at 290 and longer text adds height instead.
    EXPECT_EQ(longOne.width, 290);
    EXPECT_GT(longOne.height, 60);
    gfx::Size shortOne = UIToast::sizeForText("Saved");
    EXPECT_LT(shortOne.width, 120);

    auto toast = std::make_shared<UIToast>();
    toast->show("Saved");
    double w = shortOne.width, h = shortOne.height;
    // Centred across the 1024 by 768 window, its middle at the gravity's share of the height.
    EXPECT_EQ(toast->frame(), (gfx::Rect{(1024 - w) / 2, 0.75 * 768 - h / 2, w, h}));
    // Gravity 1 puts the toast's middle at half the height, 384 of 768, and 0 at a quarter, 192.
    // An unknown value such as 7 is treated like 0.
    for (auto [gravity, f] : {std::pair{1, 0.5}, std::pair{0, 0.25}, std::pair{7, 0.25}}) {
        auto t = std::make_shared<UIToast>();
        t->show("Saved", gravity, 0);
        EXPECT_EQ(t->frame().y(), f * 768 - h / 2);
    }
    // Even the longest toast at the lowest gravity stays inside the window.
    auto low = std::make_shared<UIToast>();
    low->show(std::string(400, 'x'), 2, 0);
    EXPECT_LE(low->frame().maxY(), 768);
    ASSERT_NE(toast->animationView, nullptr);
    EXPECT_EQ(toast->animationView->frame(), (gfx::Rect{0, 0, w, shortOne.height}));
    EXPECT_EQ(toast->animationView->text(), "Saved");
    EXPECT_FALSE(toast->animationView->editable);
    EXPECT_EQ(toast->animationView->layer().cornerRadius(), 8);
    // It starts tiny and pops to 1.15 in 0.2 s.
    EXPECT_NEAR(toast->presentationTransform().a, 0.01, 1e-9);
    // The transform already holds the value the animation is heading for, while the presentation
    // transform tells what is drawn at this moment.
    EXPECT_NEAR(toast->transform().a, 1.15, 1e-9);
    // The window stands in landscape already: the toast is not turned.
    EXPECT_NEAR(toast->transform().b, 0, 1e-9);
    advance(0.1);
    EXPECT_GT(toast->presentationTransform().a, 0.3);
    EXPECT_EQ(UIToast::orientationTransform(3), gfx::AffineTransform::rotation(std::numbers::pi / 2));
}

// The last second of a toast's life is the float-up. It begins at 0.8 seconds for length 0 and at
// 3.3 for length 1.
TEST_F(Toast, LivesOneAndEightTenthsOrFourAndThreeTenthsSeconds) {
    for (auto [length, life] : {std::pair{0, 1.8}, std::pair{1, 4.3}}) {
        SCOPED_TRACE(length);
        auto toast = std::make_shared<UIToast>();
        UIToast* seen = toast.get();
        toast->show("Added to the order", 2, length);
        toast.reset(); // the window keeps it
        ASSERT_TRUE(onWindow(seen));
        double y0 = seen->frame().y();
        advance(life - 1.0 + 0.01); // into the float-up
        EXPECT_EQ(seen->animation, 4);
        // Position and opacity jump to their end values when the animation starts, 70 points up
        // and fully clear, while the drawn opacity has hardly begun to fall.
        EXPECT_EQ(seen->frame().y(), y0 - 70);
        EXPECT_EQ(seen->alpha(), 0);
        EXPECT_GT(seen->presentationAlpha(), 0.9);
        // For length 0 this reaches 1.79 seconds, just before the end, and the next step reaches
        // 1.81, just after it.
        advance(0.98);
        EXPECT_TRUE(onWindow(seen));
        advance(0.02);
        // By now the pointer may refer to a destroyed toast; it is only compared, never followed.
        EXPECT_FALSE(onWindow(seen));
    }
}
