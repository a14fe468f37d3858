/*
 * Sets up holders of delegates, destroys the delegates, and then drives the holders by taps,
 * drags, layout and reloads to see that a log or a counter stays untouched. Two longer scenarios
 * come first: a popped screen that served an alert, a table and a popover at once, and a popover
 * whose passthrough view goes away. The rest is a table of small cases, each a function that gets
 * the automation and a call counter, run by one parameterised test. Every test has a window of its
 * own, opened after the home is set up and closed before it is torn down.
 */
#include "Platform/Host/Automation.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"
#include "tests/support/ScreenWindow.h"

#include <gtest/gtest.h>

#include <functional>

// Screens go while what they set up lives on: an alert the window still shows,
// a table someone else still holds, a popover its owner keeps. None of these may
// call the screen that is gone. Every delegate records into a log that outlives
// it; a call into a freed delegate would also stop the run under ASan.

using namespace ui;
using gfx::Point;
using gfx::Rect;

namespace {

// One object plays every delegate role for the table, the alert and the popover, so destroying it
// takes them all away at the same moment. Each callback that a test watches leaves a line in the
// log.
struct ListScreen : ViewController,
                    AlertViewDelegate,
                    TableViewDataSource,
                    TableViewDelegate,
                    PopoverControllerDelegate {
    explicit ListScreen(std::vector<std::string>* log) : log(log) {}
    std::vector<std::string>* log;
    // Shared, so that a test can take a reference of its own and keep the table after the screen
    // is destroyed.
    std::shared_ptr<TableView> table;
    void viewDidLoad() override {
        table = std::make_shared<TableView>(view()->bounds());
        // Passing this gives the table no share in owning the screen. That is what lets the screen
        // be destroyed while the table lives on.
        table->setDataSource(this);
        table->setDelegate(this);
        view()->addSubview(table);
    }
    // Alert
    void clickedButtonAtIndex(AlertView*, int) override { log->push_back("alert clicked"); }
    void willDismissWithButtonIndex(AlertView*, int) override { log->push_back("alert willDismiss"); }
    void didDismissWithButtonIndex(AlertView*, int) override { log->push_back("alert didDismiss"); }
    // Table
    int numberOfRowsInSection(TableView*, int) override {
        log->push_back("rows");
        // 40 rows of 50 points make 2000 points of content, far more than the 600 point frame the
        // table gets later, so there is plenty to scroll.
        return 40;
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView* t, IndexPath) override {
        log->push_back("cell");
        auto cell = t->dequeueReusableCellWithIdentifier("Row");
        // There may be no cell to reuse yet. A new one carries the same identifier, so that it can
        // be handed out again later.
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Row");
    }
    std::optional<double> heightForRowAtIndexPath(TableView*, IndexPath) override {
        log->push_back("height");
        return 50;
    }
    void didSelectRowAtIndexPath(TableView*, IndexPath) override { log->push_back("selected"); }
    void scrollViewDidScroll(ScrollView*) override { log->push_back("scrolled"); }
    // Popover
    bool popoverControllerShouldDismissPopover(PopoverController*) override {
        log->push_back("popover should dismiss");
        return true;
    }
    void popoverControllerDidDismissPopover(PopoverController*) override { log->push_back("popover dismissed"); }
};

} // namespace

class DelegateLifetime : public testsupport::TestHome, public testsupport::ScreenWindow {
protected:
    void SetUp() override {
        // openWindow takes the home, so that has to be set up first. TearDown goes the other way
        // round.
        TestHome::SetUp();
        openWindow(home);
    }
    void TearDown() override {
        closeWindow();
        TestHome::TearDown();
    }
};

TEST_F(DelegateLifetime, APoppedScreensAlertTableAndPopoverNeverCallIt) {
    std::vector<std::string> log;
    auto root = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(root);
    window->setRootViewController(nav);
    auto screen = std::make_shared<ListScreen>(&log);
    nav->pushViewController(screen, false);
    // Layout makes the table ask for its rows. A log with entries at this point shows that
    // recording works, without which the empty log at the end would mean nothing.
    window->layoutIfNeeded();
    ASSERT_FALSE(log.empty()); // the table asked its screen while it lived

    auto popover = std::make_shared<PopoverController>(std::make_shared<ViewController>());
    popover->setPopoverContentSize({200, 100});
    popover->delegate = screen.get();
    popover->presentPopoverFromRect({500, 300, 20, 20}, screen->view(), PopoverController::Any, false);
    auto alert = std::make_shared<AlertView>("Leave?", "", screen.get(), "Stay", std::vector<std::string>{"Go"});
    alert->show();
    std::shared_ptr<TableView> table = screen->table; // outlives the screen, as an animation might keep it

    // A weak pointer watches the screen without keeping it. The pop drops the navigation
    // controller's reference and the reset drops the test's, so the assertion fails if the alert,
    // the popover or the table still owned the screen.
    std::weak_ptr<ListScreen> gone = screen;
    nav->popViewControllerAnimated(false);
    screen.reset();
    ASSERT_TRUE(gone.expired());
    // Calls made during setup and during the pop itself were legitimate. From here on every entry
    // would come from a call to a destroyed screen.
    log.clear();

    // The alert is still up; its button closes it without telling anyone.
    ASSERT_EQ(AlertView::currentAlert(), alert.get());
    // The alert needs a delegate only to report to, so the tap must still dismiss it.
    ASSERT_TRUE(automation->tap(alert->buttonAtIndex(1)));
    EXPECT_EQ(AlertView::currentAlert(), nullptr);
    EXPECT_EQ(alert->delegate, nullptr);

    // A tap outside closes the popover, asking and telling no one.
    ASSERT_TRUE(popover->isPopoverVisible());
    // The point is well away from the 200 by 100 popover, which was presented from a rectangle at
    // 500,300. With no delegate to ask whether it should close, the popover closes.
    automation->tapAt({40, 700});
    EXPECT_FALSE(popover->isPopoverVisible());

    // The table keeps its rows but asks no one while it scrolls, lays out, reloads and is tapped.
    EXPECT_EQ(table->dataSource(), nullptr);
    EXPECT_EQ(table->delegate(), nullptr);
    // The table went off screen with the popped view, so it is put straight into the window for
    // touches and layout to reach it.
    window->addSubview(table);
    table->setFrame({0, 0, 400, 600});
    // Dragging up by 400 points scrolls towards later rows, which would normally ask for cells and
    // report the scrolling. The second that follows lets the movement come to rest before the
    // offset is set by hand.
    automation->drag({200, 500}, {200, 100});
    automation->advance(1);
    // A known offset makes the tap below predictable: 80 in the window plus 300 scrolled is 380 in
    // the content.
    table->setContentOffset({0, 300});
    table->setNeedsLayout();
    window->layoutIfNeeded();
    automation->tapAt({200, 80});
    EXPECT_EQ(table->indexPathForSelectedRow(), table->indexPathForRowAtPoint({200, 380}));
    // Two empty results would also have compared equal above, so a row must really be selected.
    EXPECT_TRUE(table->indexPathForSelectedRow().has_value());
    // Up to here the table worked from what it already knew. A reload has to ask again, and
    // without a data source it is left with no sections.
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(DelegateLifetime, APassthroughViewThatIsGoneNoLongerLetsTouchesThrough) {
    auto host = std::make_shared<View>(window->bounds());
    window->addSubview(host);
    int taps = 0;
    auto button = std::make_shared<Control>(Rect{20, 600, 100, 60});
    button->addTarget(Control::Event::TouchUpInside, [&](Control&) { ++taps; });
    host->addSubview(button);

    auto popover = std::make_shared<PopoverController>(std::make_shared<ViewController>());
    popover->setPopoverContentSize({200, 100});
    // The list holds weak references, as the expired() check below relies on, so it does not keep
    // the button alive.
    popover->passthroughViews = {button};
    popover->presentPopoverFromRect({500, 100, 20, 20}, host.get(), PopoverController::Up, false);
    // The middle of the button, which spans 20 to 120 by 600 to 660. The tap passes the popover
    // and counts, and the popover stays open.
    automation->tapAt({70, 630});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(popover->isPopoverVisible());

    // Taken off screen, the view is skipped; destroyed, it is not touched at all.
    button->removeFromSuperview();
    // The test still holds the button, so it is alive but in no window. The same point is now
    // merely outside the popover, which closes, and taps stays at 1.
    automation->tapAt({70, 630});
    EXPECT_FALSE(popover->isPopoverVisible());
    // Another view now fills the place the button had, so a tap wrongly let through at that point
    // would find a live view.
    auto other = std::make_shared<View>(Rect{20, 600, 100, 60});
    host->addSubview(other);
    popover->presentPopoverFromRect({500, 100, 20, 20}, host.get(), PopoverController::Up, false);
    // The host let go of the button when it was removed, so this was the last reference and the
    // entry in the popover's list expires.
    button.reset();
    ASSERT_TRUE(popover->passthroughViews.front().expired());
    // If the hit test reached the view below, the popover would still be honouring the expired
    // entry.
    ASSERT_NE(window->hitTest({70, 630}), other.get()); // the popover's overlay takes it
    automation->tapAt({70, 630});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(taps, 1);
}

namespace {
// One holder of the screen layer, driven after its delegate is gone.
struct HolderCase {
    const char* name;
    // Makes the holder with a delegate that counts calls into calls, destroys
    // the delegate, and then drives the holder through the window.
    std::function<void(host::Automation&, int& calls)> run;
};

// GoogleTest finds this by argument lookup and prints the name in its messages instead of the
// bytes of the struct.
void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

// In each case the delegate's counter pointer is set before the holder is given the delegate,
// since a callback may come at once. The grid and the navigation case set the counter back to zero
// just before the delegate is destroyed, because their setup rightly calls it. The other cases do
// not, so their setup may not call the delegate either.
std::vector<HolderCase> holderCases() {
    return {
        {"scroll view scrolls and zooms",
         [](host::Automation& a, int& calls) {
             struct D : ScrollViewDelegate {
                 int* calls;
                 void scrollViewDidScroll(ScrollView*) override { ++*calls; }
                 // The comma counts the call first and then answers that there is no view to zoom.
                 View* viewForZoomingInScrollView(ScrollView*) override { return ++*calls, nullptr; }
                 void scrollViewDidEndDragging(ScrollView*, bool) override { ++*calls; }
             };
             auto d = std::make_unique<D>();
             d->calls = &calls;
             auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 400, 300});
             scroll->setContentSize({1600, 300});
             scroll->setDelegate(d.get());
             a.window().addSubview(scroll);
             d.reset();
             // The content is 1600 wide in a 400 wide view, so dragging left by 200 really
             // scrolls. The animated return to 0 then runs during the advance, giving a second
             // kind of scrolling with no delegate.
             a.drag({300, 150}, {100, 150});
             scroll->setContentOffset({0, 0}, true);
             a.advance(1);
             // The limit is raised first so that a scale of 2 is within range.
             scroll->maximumZoomScale = 2;
             scroll->setZoomScale(2);
             EXPECT_EQ(scroll->delegate(), nullptr);
         }},
        {"grid scrolls and is tapped",
         [](host::Automation& a, int& calls) {
             struct D : GridViewDataSource, GridViewDelegate {
                 int* calls;
                 int numberOfItemsInGridView(GridView*) override { return ++*calls, 100; }
                 std::shared_ptr<GridViewCell> cellForItemAtIndex(GridView* g, int) override {
                     ++*calls;
                     auto cell = g->dequeueReusableCellWithIdentifier("Tile");
                     return cell ? cell : std::make_shared<GridViewCell>(Rect{0, 0, 90, 90}, "Tile");
                 }
                 void didSelectItemAtIndex(GridView*, int) override { ++*calls; }
                 void scrollViewDidScroll(ScrollView*) override { ++*calls; }
             };
             auto d = std::make_unique<D>();
             d->calls = &calls;
             auto grid = std::make_shared<GridView>(Rect{0, 0, 400, 400});
             grid->setDataSource(d.get());
             grid->setDelegate(d.get());
             a.window().addSubview(grid);
             // Laid out while the data source lives, the grid has its 100 items and its cells
             // before the source disappears. An empty grid would have nothing to scroll or tap.
             a.window().layoutIfNeeded();
             calls = 0;
             d.reset();
             a.drag({200, 350}, {200, 50});
             a.advance(1);
             // A different width makes the grid lay its tiles out again, which must not ask the
             // lost source for cells.
             grid->setFrame({0, 0, 600, 400});
             a.tapAt({50, 50});
             // As with the table, a reload without a data source leaves nothing behind.
             grid->reloadData();
             EXPECT_EQ(grid->numberOfItems(), 0);
         }},
        {"action sheet button is tapped",
         [](host::Automation& a, int& calls) {
             struct D : ActionSheetDelegate {
                 int* calls;
                 void clickedButtonAtIndex(ActionSheet*, int) override { ++*calls; }
                 void didDismissWithButtonIndex(ActionSheet*, int) override { ++*calls; }
             };
             auto d = std::make_unique<D>();
             d->calls = &calls;
             auto host = std::make_shared<View>(a.window().bounds());
             a.window().addSubview(host);
             auto sheet =
                 std::make_shared<ActionSheet>("Share", d.get(), "Cancel", "", std::vector<std::string>{"Mail"});
             // Shown without animation, the sheet is up at once and its button can be tapped
             // without advancing the time.
             sheet->showFromRect({100, 100, 40, 40}, host.get(), false);
             d.reset();
             EXPECT_TRUE(a.tap(sheet->buttonAtIndex(0)));
             EXPECT_FALSE(sheet->isVisible());
         }},
        {"navigation pushes and pops",
         [](host::Automation& a, int& calls) {
             struct D : NavigationControllerDelegate {
                 int* calls;
                 void willShowViewController(NavigationController*, ViewController*, bool) override { ++*calls; }
                 void didShowViewController(NavigationController*, ViewController*, bool) override { ++*calls; }
             };
             auto d = std::make_unique<D>();
             d->calls = &calls;
             auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
             a.window().setRootViewController(nav);
             nav->delegate = d.get();
             // Gone while a push slides in: the end of the slide tells no one.
             nav->pushViewController(std::make_shared<ViewController>(), true);
             calls = 0;
             d.reset();
             // A second is enough for the slide to finish, which is when the delegate would be
             // told of the new screen.
             a.advance(1);
             nav->popViewControllerAnimated(false);
             // Only the root is left, so both the push and the pop worked with no one listening.
             EXPECT_EQ(nav->viewControllers().size(), 1u);
         }},
        {"tab bar is tapped",
         [](host::Automation& a, int& calls) {
             struct D : TabBarControllerDelegate {
                 int* calls;
                 bool shouldSelectViewController(TabBarController*, ViewController*) override { return ++*calls, true; }
                 void didSelectViewController(TabBarController*, ViewController*) override { ++*calls; }
             };
             auto d = std::make_unique<D>();
             d->calls = &calls;
             auto tabs = std::make_shared<TabBarController>();
             tabs->setViewControllers({std::make_shared<ViewController>(), std::make_shared<ViewController>()});
             tabs->delegate = d.get();
             a.window().setRootViewController(tabs);
             d.reset();
             // The tab's rectangle is in the bar's coordinates, while the tap needs a point in the
             // window.
             a.tapAt(tabs->tabBar()->convertPointToView(tabs->tabBar()->rectForTab(1).center(), nullptr));
             // With no one to ask whether the tab may be selected, the selection goes ahead.
             EXPECT_EQ(tabs->selectedIndex(), 1);
         }},
        {"search bar is typed into and cancelled",
         [](host::Automation& a, int& calls) {
             struct D : SearchBarDelegate {
                 int* calls;
                 bool searchBarShouldBeginEditing(SearchBar*) override { return ++*calls, true; }
                 void textDidChange(SearchBar*, const std::string&) override { ++*calls; }
                 void searchBarSearchButtonClicked(SearchBar*) override { ++*calls; }
                 void searchBarCancelButtonClicked(SearchBar*) override { ++*calls; }
             };
             auto d = std::make_unique<D>();
             d->calls = &calls;
             auto bar = std::make_shared<SearchBar>(Rect{0, 0, 400, 44});
             bar->delegate = d.get();
             bar->setShowsCancelButton(true);
             a.window().addSubview(bar);
             d.reset();
             // Typing begins editing, changes the text and is followed by return and cancel, so
             // each of the four callbacks would have its turn.
             EXPECT_TRUE(a.type(bar->textField(), "abc"));
             a.pressReturn();
             EXPECT_TRUE(a.tap(bar->cancelButton()));
             // Cancel leaves the text as it is when no delegate acts on it.
             EXPECT_EQ(bar->text(), "abc");
         }},
    };
}

// The base opens a new window for each parameter, so no holder is left over from the case before.
class GoneDelegate : public DelegateLifetime, public ::testing::WithParamInterface<HolderCase> {};

} // namespace

TEST_P(GoneDelegate, IsNeverCalled) {
    // The counter belongs to the test, so it outlives the delegate that adds to it.
    int calls = 0;
    GetParam().run(*automation, calls);
    EXPECT_EQ(calls, 0);
}

// GoogleTest takes only letters, digits and underscores in a parameter name, and the names must
// differ. "tab bar is tapped" becomes "tab_bar_is_tapped".
INSTANTIATE_TEST_SUITE_P(Holders, GoneDelegate, ::testing::ValuesIn(holderCases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});
