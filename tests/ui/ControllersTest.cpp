/*
 * Puts the UI controllers into a Window, drives them with simulated touches and a simulated clock,
 * and checks life-cycle calls, frames and delegate calls. The screens of a test write to one log,
 * which is cleared between steps so that an expectation covers just the step before it. An
 * animated navigation push or modal presentation completes only when advance() moves the clock, so
 * those tests look both before and after it; unanimated changes are checked at once. Frames are
 * relative to the parent view, whereas touches are in window coordinates.
 */
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <utility>

using namespace ui;
using gfx::Rect;

namespace {

// Each hook appends the screen's name and the event to a log shared by the test's screens, so the
// calls of two screens can be compared as one interleaved sequence. The log is a raw pointer:
// declare the vector before the window and the screens, so that it is destroyed after them.
struct TestScreen : ViewController {
    // The title is set from the member, since n has already been moved from. Navigation bars show
    // this title, which lets a test read "A" on the back button.
    explicit TestScreen(std::string n, std::vector<std::string>* log) : name(std::move(n)), log(log) { setTitle(name); }
    std::string name;
    std::vector<std::string>* log;
    void note(const std::string& what) { log->push_back(name + " " + what); }
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void viewDidUnload() override { note("unload"); }
};

// Takes a point in window coordinates. Down and up fall on the same spot with no time between
// them.
void tap(Window& w, gfx::Point p) {
    w.touchDown(p);
    w.touchUp(p);
}

// The null target means the window's coordinates, which is what tap() expects.
gfx::Point centerOf(View* v) { return v->convertPointToView(v->bounds().center(), nullptr); }

} // namespace

class Controllers : public testsupport::TestHome {};

TEST_F(Controllers, LifeCycleThroughNavigationAndMemoryWarnings) {
    std::vector<std::string> log;
    Window window;
    window.makeKeyAndVisible();
    auto a = std::make_shared<TestScreen>("A", &log);
    auto nav = std::make_shared<NavigationController>(a);
    window.setRootViewController(nav);
    EXPECT_EQ(log, (std::vector<std::string>{"A load", "A willAppear", "A didAppear"}));
    // The container starts 20 down and is 748 high. Inside it the bar takes 44, so A's view gets
    // 748 - 44 = 704.
    EXPECT_EQ(nav->view()->frame(), (Rect{0, 20, 1024, 748}));
    EXPECT_EQ(a->view()->frame(), (Rect{0, 44, 1024, 704}));
    EXPECT_EQ(a->navigationController(), nav.get());

    log.clear();
    auto b = std::make_shared<TestScreen>("B", &log);
    nav->pushViewController(b, true);
    // While the animation runs only the "will" calls have been made; both "did" calls wait for its
    // end. B loads before A hears that it is leaving.
    EXPECT_EQ(log, (std::vector<std::string>{"B load", "A willDisappear", "B willAppear"}));
    advance(0.4);
    EXPECT_EQ(log,
              (std::vector<std::string>{"B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "A");
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "B");
    EXPECT_FALSE(a->view()->window());

    // A's view is off screen: a memory warning lets it go; B keeps its own.
    log.clear();
    Application::shared().sendMemoryWarning();
    EXPECT_EQ(log, (std::vector<std::string>{"A unload"}));
    // Only the view is dropped. The controller stays on the stack, which is why the pop below can
    // load A a second time.
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(b->isViewLoaded());

    // The back button pops; A loads again.
    log.clear();
    tap(window, centerOf(nav->navigationBar()->backButton()));
    advance(0.4);
    EXPECT_EQ(log,
              (std::vector<std::string>{"A load", "B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    nav->pushViewController(b, false);
    nav->pushViewController(std::make_shared<TestScreen>("C", &log), false);
    // Returns the screens taken off the stack, here B and C; the root is not among them.
    EXPECT_EQ(nav->popToRootViewControllerAnimated(false).size(), 2u);
    EXPECT_EQ(nav->topViewController(), a.get());
    nav->setNavigationBarHidden(true);
    // With the bar hidden its 44 go back to the screen: 704 + 44 = 748.
    EXPECT_EQ(a->view()->frame(), (Rect{0, 0, 1024, 748}));
}

// A root that pushes a screen from its own viewWillAppear (an order waiting to
// be opened): the pushed screen hears both calls, and the root hears them again
// when it comes back.
TEST_F(Controllers, AScreenPushedWhileItsParentAppearsHearsItsAppearance) {
    std::vector<std::string> log;
    struct PushingScreen : TestScreen {
        using TestScreen::TestScreen;
        std::shared_ptr<ViewController> next;
        // The base call comes first so that "A willAppear" is logged before B loads. The exchange
        // empties next before the push starts, so the hook pushes once only; otherwise A's return
        // would push again.
        void viewWillAppear(bool animated) override {
            TestScreen::viewWillAppear(animated);
            if (next) navigationController()->pushViewController(std::exchange(next, nullptr), true);
        }
    };
    Window window;
    window.makeKeyAndVisible();
    auto a = std::make_shared<PushingScreen>("A", &log);
    // Must be set before the window gets its root, because that is when A's viewWillAppear runs.
    a->next = std::make_shared<TestScreen>("B", &log);
    auto nav = std::make_shared<NavigationController>(a);
    window.setRootViewController(nav);
    // A has no didAppear here, since B covers it before its own appearance is complete. B's
    // didAppear comes without advance(), although the push asked for animation.
    EXPECT_EQ(log, (std::vector<std::string>{"A load", "A willAppear", "B load", "B willAppear", "B didAppear"}));
    log.clear();
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(log, (std::vector<std::string>{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
}

TEST_F(Controllers, ModalPresentationAndDismissal) {
    std::vector<std::string> log;
    Window window;
    window.makeKeyAndVisible();
    auto root = std::make_shared<TestScreen>("Root", &log);
    window.setRootViewController(root);
    log.clear();
    auto sheet = std::make_shared<TestScreen>("Sheet", &log);
    sheet->modalPresentationStyle = ViewController::ModalPresentationStyle::FormSheet;
    bool presented = false;
    root->presentViewController(sheet, true, [&] { presented = true; });
    EXPECT_FALSE(presented);
    advance(0.3);
    EXPECT_TRUE(presented);
    // Centred in the 1024 by 768 window: (1024 - 540) / 2 = 242 and (768 - 620) / 2 = 74.
    EXPECT_EQ(sheet->view()->frame(), (Rect{242, 74, 540, 620}));
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    // Root hears nothing, because a form sheet leaves it in view. The full-screen case below is
    // the contrast: there Root gets both disappear calls.
    EXPECT_EQ(log, (std::vector<std::string>{"Sheet load", "Sheet willAppear", "Sheet didAppear"}));
    sheet->dismissViewControllerAnimated(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(sheet->view()->window());
    // Only the root's view is left, so whatever was put into the window for the sheet has gone
    // with it.
    EXPECT_EQ(window.subviews().size(), 1u);

    log.clear();
    auto full = std::make_shared<TestScreen>("Full", &log);
    root->presentViewController(full, false);
    EXPECT_EQ(log, (std::vector<std::string>{"Full load", "Full willAppear", "Root willDisappear", "Root didDisappear",
                                             "Full didAppear"}));
    // Here the presenter is asked to dismiss, while above the sheet dismissed itself; both ways
    // have to work.
    root->dismissViewControllerAnimated(false);
    EXPECT_FALSE(full->isViewVisible());
    EXPECT_TRUE(root->isViewVisible());
}

namespace {
struct PopoverWatcher : PopoverControllerDelegate {
    int dismissed = 0;
    // The answer given when the popover asks whether it may close.
    bool allow = true;
    bool popoverControllerShouldDismissPopover(PopoverController*) override { return allow; }
    void popoverControllerDidDismissPopover(PopoverController*) override { ++dismissed; }
};
} // namespace

TEST_F(Controllers, PopoverPointsAtItsRectAndClosesOnAnOutsideTap) {
    std::vector<std::string> log;
    Window window;
    auto root = std::make_shared<TestScreen>("Root", &log);
    window.setRootViewController(root);
    auto content = std::make_shared<TestScreen>("Pop", &log);
    auto popover = std::make_shared<PopoverController>(content);
    popover->setPopoverContentSize({300, 200});
    PopoverWatcher watcher;
    popover->delegate = &watcher;
    int insideTaps = 0;
    // Fills the whole 300 by 200 content, so a tap at the popover's centre is bound to land on it.
    auto inside = std::make_shared<Control>(Rect{0, 0, 300, 200});
    inside->addTarget(Control::Event::TouchUpInside, [&](Control&) { ++insideTaps; });
    content->view()->addSubview(inside);

    popover->presentPopoverFromRect({500, 100, 40, 40}, root->view(), PopoverController::Up | PopoverController::Down,
                                    true);
    ASSERT_TRUE(popover->isPopoverVisible());
    // The arrow direction is where the arrow points: Up means that the box lies below the rect.
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverController::Up);
    Rect shown = content->view()->convertRectToView(content->view()->bounds(), nullptr);
    EXPECT_EQ(shown.size, (gfx::Size{300, 200}));
    EXPECT_GT(shown.minY(), 160); // below the rect (y 120 to 160 in the window)
    // The middle of the rect: 500 + 40 / 2 = 520.
    EXPECT_NEAR(shown.midX(), 520, 1);
    EXPECT_TRUE(content->isViewVisible());

    tap(window, shown.center());
    EXPECT_EQ(insideTaps, 1);
    EXPECT_TRUE(popover->isPopoverVisible());

    // The box spans about x 370 to 670, so a tap at x 50 is outside it. The first tap is refused
    // by the delegate and the second allowed, and the count of 1 shows that the refused one was
    // not reported as a dismissal.
    watcher.allow = false;
    tap(window, {50, 700});
    EXPECT_TRUE(popover->isPopoverVisible());
    watcher.allow = true;
    tap(window, {50, 700});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(watcher.dismissed, 1);
    EXPECT_FALSE(content->isViewVisible());

    // Near the bottom only an upward-pointing box above the rect fits.
    popover->presentPopoverFromRect({500, 600, 40, 40}, root->view(), PopoverController::Any, false);
    // The rect is at y 620 to 660 in the window, which leaves 108 of 768 below it, too little for
    // content 200 high.
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverController::Down);
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(watcher.dismissed, 1); // only outside taps tell the delegate
}

namespace {
// One watcher serves both alerts, so the tag is recorded to tell whose button was tapped.
struct AlertWatcher : AlertViewDelegate {
    std::vector<std::pair<int, int>> clicks; // tag, index
    void clickedButtonAtIndex(AlertView* a, int index) override { clicks.push_back({a->tag(), index}); }
};
} // namespace

TEST_F(Controllers, AlertsShowInTurnAndReportTheTappedButton) {
    Window window;
    window.makeKeyAndVisible();
    AlertWatcher watcher;
    auto first = std::make_shared<AlertView>("First", "One", &watcher, "Cancel", std::vector<std::string>{"OK"});
    first->setTag(1);
    auto second = std::make_shared<AlertView>("Second", "Two", &watcher, "", std::vector<std::string>{"A", "B", "C"});
    second->setTag(2);
    std::vector<int> told; // an alert's own callback hears its buttons too
    second->onClickedButton = [&](int index) { told.push_back(index); };
    first->show();
    second->show();
    first.reset(); // the window keeps what it shows
    ASSERT_NE(AlertView::currentAlert(), nullptr);
    // first is null from here on, so the alert on screen is reached through currentAlert().
    EXPECT_EQ(AlertView::currentAlert()->tag(), 1);
    // The count covers the alerts still waiting, not the one on screen.
    EXPECT_EQ(AlertView::queuedAlertCount(), 1u);
    EXPECT_FALSE(second->isVisible());
    // Two buttons side by side, cancel (index 0) on the left.
    Button* ok = AlertView::currentAlert()->buttonAtIndex(1);
    EXPECT_EQ(ok->currentTitle(), "OK");
    EXPECT_GT(centerOf(ok).x, centerOf(AlertView::currentAlert()->buttonAtIndex(0)).x);
    // The alert blocks what lies under it.
    tap(window, {10, 10});
    EXPECT_TRUE(watcher.clicks.empty());
    tap(window, centerOf(ok));
    EXPECT_EQ(watcher.clicks, (std::vector<std::pair<int, int>>{{1, 1}}));
    // Closing the first alert brings up the next within the same tap; no clock step is needed.
    EXPECT_TRUE(second->isVisible());
    tap(window, centerOf(second->buttonAtIndex(2)));
    EXPECT_EQ(watcher.clicks.back(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(told, std::vector<int>{2});
    EXPECT_EQ(AlertView::currentAlert(), nullptr);
    // This window was given no root, so with both alerts gone nothing may remain in it.
    EXPECT_EQ(window.subviews().size(), 0u);
}

namespace {
// A tapped button and the closing of the sheet are reported separately, hence two lists.
struct SheetWatcher : ActionSheetDelegate {
    std::vector<int> clicks, dismissals;
    void clickedButtonAtIndex(ActionSheet*, int i) override { clicks.push_back(i); }
    void didDismissWithButtonIndex(ActionSheet*, int i) override { dismissals.push_back(i); }
};
} // namespace

TEST_F(Controllers, ActionSheetChoicesAndOutsideTap) {
    Window window;
    auto host = std::make_shared<View>(window.bounds());
    window.addSubview(host);
    SheetWatcher watcher;
    auto sheet =
        std::make_shared<ActionSheet>("Share", &watcher, "Cancel", "Delete", std::vector<std::string>{"Mail", "Print"});
    // The destructive button comes first and cancel last: Delete 0, Mail 1, Print 2, Cancel 3. The
    // tap on index 2 below is therefore Print.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showFromRect({100, 100, 50, 30}, host.get(), true);
    ASSERT_TRUE(sheet->isVisible());
    tap(window, centerOf(sheet->buttonAtIndex(2)));
    EXPECT_EQ(watcher.clicks, (std::vector<int>{2}));
    EXPECT_FALSE(sheet->isVisible());
    sheet->showFromRect({100, 100, 50, 30}, host.get(), true);
    tap(window, {900, 700});
    // The 2 comes from the tapped button. The 3 comes from the outside tap, which is reported as
    // the cancel button's index.
    EXPECT_EQ(watcher.dismissals, (std::vector<int>{2, 3}));
    EXPECT_FALSE(sheet->isVisible());
}

namespace {
struct TabWatcher : TabBarControllerDelegate {
    bool allow = true;
    std::vector<ViewController*> selected;
    bool shouldSelectViewController(TabBarController*, ViewController*) override { return allow; }
    void didSelectViewController(TabBarController*, ViewController* c) override { selected.push_back(c); }
};
} // namespace

TEST_F(Controllers, TabsShowOneScreenAtATime) {
    std::vector<std::string> log;
    Window window;
    auto home = std::make_shared<TestScreen>("Home", &log);
    auto shop = std::make_shared<TestScreen>("Shop", &log);
    home->tabBarItem.title = "Home";
    shop->tabBarItem.title = "Shop";
    auto nav = std::make_shared<NavigationController>(shop);
    auto tabs = std::make_shared<TabBarController>();
    // The second tab holds the navigation controller, with Shop inside it. The delegate is
    // therefore told about nav, not about shop.
    tabs->setViewControllers({home, nav});
    TabWatcher watcher;
    tabs->delegate = &watcher;
    window.setRootViewController(tabs);
    // Shop is absent because a tab's screen loads only when it is first selected.
    EXPECT_EQ(log, (std::vector<std::string>{"Home load", "Home willAppear", "Home didAppear"}));
    EXPECT_EQ(home->view()->frame(), (Rect{0, 0, 1024, 748 - 49}));
    // Shop is not a direct child of the tabs; the lookup has to go up through nav.
    EXPECT_EQ(shop->tabBarController(), tabs.get());
    EXPECT_EQ(shop->navigationController(), nav.get());

    log.clear();
    Rect second = tabs->tabBar()->rectForTab(1);
    // rectForTab() answers in the bar's own coordinates, so the centre is converted before the
    // touch.
    tap(window, tabs->tabBar()->convertPointToView(second.center(), nullptr));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"Shop load", "Home willDisappear", "Shop willAppear", "Home didDisappear",
                                             "Shop didAppear"}));
    EXPECT_EQ(watcher.selected, (std::vector<ViewController*>{nav.get()}));
    EXPECT_FALSE(home->view()->window());

    // A refused tap leaves the selection where it was, at 1.
    watcher.allow = false;
    tap(window, tabs->tabBar()->convertPointToView(tabs->tabBar()->rectForTab(0).center(), nullptr));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    tabs->setSelectedIndex(0); // code is not asked
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(home->isViewVisible());
    // A hidden bar gives a screen shown for the first time the whole area.
    tabs->tabBar()->setHidden(true);
    auto third = std::make_shared<TestScreen>("Third", &log);
    tabs->setViewControllers({home, nav, third});
    tabs->setSelectedIndex(2);
    // The 49 kept for the bar in Home's frame is given back: 699 + 49 = 748.
    EXPECT_EQ(third->view()->frame(), (Rect{0, 0, 1024, 748}));
}

namespace {
// A root screen that keeps the popover it shows, as the product and library
// screens do: the popover goes when the screen goes.
struct ScreenWithPopover : TestScreen {
    using TestScreen::TestScreen;
    // This is the owning reference: once root is released, the popover and its content have no
    // other holder in the test.
    std::shared_ptr<PopoverController> popover;
};
} // namespace

TEST_F(Controllers, AWindowClosedWhileItsRootShowsAPopoverTearsDownCleanly) {
    std::vector<std::string> log;
    // Declared outside the block so that it can be asked after the window is gone. Being weak, it
    // does not keep the content alive itself.
    std::weak_ptr<ViewController> content;
    {
        // Locals are destroyed in reverse order, so pop goes before the window. The window's
        // destructor then releases the last hold on the root screen, and the popover, still
        // showing, is destroyed in the middle of that teardown.
        Window window;
        window.makeKeyAndVisible();
        auto root = std::make_shared<ScreenWithPopover>("Root", &log);
        window.setRootViewController(root);
        auto pop = std::make_shared<TestScreen>("Pop", &log);
        content = pop;
        root->popover = std::make_shared<PopoverController>(pop);
        root->popover->setPopoverContentSize({300, 200});
        root->popover->presentPopoverFromRect({500, 100, 40, 40}, root->view(), PopoverController::Any, false);
        ASSERT_TRUE(root->popover->isPopoverVisible());
        root.reset(); // only the window keeps the root screen now
    }
    // Under AddressSanitizer a teardown that reaches the window's freed members fails here.
    EXPECT_TRUE(content.expired());
}
