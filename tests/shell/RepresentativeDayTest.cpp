// A representative's day on the demo, as a person lives it through the window:
// the tiles, the catalogue, a quote for a new customer signed, printed and
// mailed, a brochure and the demo video from the library, the other language
// and the way out. The same day runs headless and in a real SDL window.
#include "ShellFixture.h"

#include "Classes/Catalog/AddProductToOrder.h"
#include "Classes/Catalog/AddToOrderController.h"
#include "Classes/Catalog/CatalogViewController.h"
#include "Classes/Catalog/DetailCell.h"
#include "Classes/Catalog/DetailViewController.h"
#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Classes/Catalog/InventoryViewController.h"
#include "Classes/Catalog/MasterViewController.h"
#include "Classes/Catalog/ProductAttributeView.h"
#include "Classes/Catalog/ProductBigCatalog.h"
#include "Classes/Catalog/ProductBigImageView.h"
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Catalog/ProductDetailImageController.h"
#include "Classes/Catalog/UISearchController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Customer/CustomerInfoView.h"
#include "Classes/Customer/CustomerViewController.h"
#include "Classes/Common/SearchResultTableView.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/ReaderMainToolbar.h"
#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/ReaderViewController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Library/VideoViewController.h"
#include "Classes/Login/LoginItem.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/Order/DiscountPopController.h"
#include "Classes/Order/PainterViewController.h"
#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Order/QuoteOrderPDFViewController.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Classes/Order/QuoteOrderViewController.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Host/SdlHost.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/VideoPlayerView.h"
#include "Platform/Foundation/DocumentConverter.h"
#include "tests/support/DesktopServices.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/ScreenChecks.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/ScreenChecks.h"

#include <chrono>
#include <initializer_list>
#include <ctime>
#include <thread>

using namespace shelltest;

namespace {

// What moves the program on between a person's steps and what its screen
// shows: the headless window, or the real one.
class DayDriver {
public:
    // Virtual so that a driver can be destroyed through the base class. The day itself holds its
    // driver as a DayDriver pointer and does not own it.
    virtual ~DayDriver() = default;
    // Program time passes: delayed performs and animations fall due.
    virtual void advance(double seconds) = 0;
    // Real time passes, for work on other threads (video frames, decoded pictures).
    virtual void waitReal(double seconds) = 0;
    // What the screen shows now, also written as a PNG at the path.
    virtual gfx::Image picture(const std::string& path) = 0;
    // Goes into the picture file names, so each driver must return a different word or the two
    // runs would share names.
    virtual std::string name() const = 0;
};

// Drives the program with no window: time moves when a step asks for it, and pictures come from
// the automation's own screenshot.
class HeadlessDriver : public DayDriver {
public:
    // Keeps a reference, so the automation must outlive the driver.
    explicit HeadlessDriver(host::Automation& automation) : automation_(automation) {}
    void advance(double seconds) override { automation_.advance(seconds); }
    // The sleep blocks this thread, so whatever other threads post meanwhile stays queued.
    // runPending afterwards delivers it; without that call a decoded picture would still be
    // missing from the next screenshot.
    void waitReal(double seconds) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        automation_.runPending();
    }
    gfx::Image picture(const std::string& path) override {
        // An EXPECT and not an ASSERT, because a googletest ASSERT returns without a value and so
        // does not compile in a function that returns an image. On failure the picture is still
        // read, and step() checks whether it is usable.
        EXPECT_TRUE(automation_.saveScreenshot(path));
        return gfx::Image::imageWithContentsOfFile(path);
    }
    std::string name() const override { return "headless"; }

private:
    host::Automation& automation_;
};

// Drives the same automation, but lets the SDL loop run as well so that the real window keeps up.
// Program time still comes from the automation, not from the loop's own running time.
class WindowDriver : public DayDriver {
public:
    WindowDriver(host::SdlHost& sdl, host::Automation& automation) : sdl_(sdl), automation_(automation) {}
    void advance(double seconds) override {
        // Program time first, then a short run of the loop, so that the window gets a chance to
        // show what the advance changed.
        automation_.advance(seconds);
        sdl_.runFor(0.02);
    }
    // No separate runPending as in the headless driver: the loop itself runs for the whole wait.
    void waitReal(double seconds) override { sdl_.runFor(seconds); }
    gfx::Image picture(const std::string& path) override {
        // A last turn of the loop before the read, so that the pixels belong to the step just
        // taken and not to the one before it.
        sdl_.runFor(0.05);
        gfx::Image shown = sdl_.readScreen();
        EXPECT_TRUE(shown.writePNG(path));
        // The day taps, drags and samples at fixed coordinates on a 1024 by 768 screen. A window
        // of another size would make those coordinates miss, so the size is checked with every
        // picture.
        EXPECT_EQ(shown.pixelWidth(), 1024);
        EXPECT_EQ(shown.pixelHeight(), 768);
        return shown;
    }
    std::string name() const override { return "window"; }

private:
    host::SdlHost& sdl_;
    host::Automation& automation_;
};

// Tells whether two screens of equal size differ visibly: more than 20 pixels must have changed,
// with 5 passed on as the tolerance. A handful of stray pixels therefore does not count as a new
// screen.
bool imagesDiffer(const gfx::Image& a, const gfx::Image& b) {
    // An empty picture or a different size gives false. The callers expect true, so a picture that
    // could not be taken fails the check instead of passing as a difference.
    if (!a || !b || a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    return pixelsChanged(a, b, {0, 0, double(a.pixelWidth()), double(a.pixelHeight())}, 5) > 20;
}

// One working day cut into parts that share the fixture's program, the current driver and a few
// results. The parts are not independent: each starts from the screen, the order or the customer
// that earlier parts left behind.
class RepresentativeDay : public ShellTest {
protected:
    // Typed into the customer form and looked for again in the quote, the printed page and the
    // mail. The search text and the encoded mail subject are written for this name, so changing it
    // means changing the subject check too.
    static constexpr const char* kCustomer = "Harbour Day Supplies";

    void prepare() override {
        // Discount windows count from the day the demo archive was built: read them today.
        clock->set(double(std::time(nullptr)));
        // The screens the program registers besides the shell's.
        addCatalogTab();
        addCustomerTab();
    }

    void liveTheDay(DayDriver& driver);

    // Each step's picture, kept as test output.
    gfx::Image step(const std::string& name) {
        // With the headless driver and the step "01-login" this gives "/day-headless-01-login.png"
        // under home. A step name used twice in one run would give the same path twice.
        const std::string path = home + "/day-" + driver_->name() + "-" + name + ".png";
        gfx::Image picture = driver_->picture(path);
        testsupport::keepScreenshot(path);
        EXPECT_TRUE(picture) << name;
        return picture;
    }
    // Program time passes even when the tap missed, and the result is handed back so that the
    // caller can ASSERT it. A settle of 0.1 is used where the check must come soon after the tap,
    // as with a playing video.
    bool tap(ui::View* view, double settle = 0.5) {
        const bool tapped = automation->tap(view);
        driver_->advance(settle);
        return tapped;
    }
    bool tapText(const std::string& text) { return tap(shownWithText(text)); }
    // Goes through all matches and keeps the last shown one, so a text that appears both on a
    // screen and on a sheet above it gives the sheet's view. Returns nullptr when no match is
    // shown.
    ui::View* shownWithText(const std::string& text) const {
        ui::View* found = nullptr;
        for (ui::View* v : automation->viewsWithText(text))
            if (automation->isShown(v)) found = v; // the front-most
        return found;
    }
    // Returns the first shown match below the container, not the last one as shownWithText does.
    // Use it where the same text may also stand elsewhere on the screen.
    ui::View* shownWithTextInside(const std::string& text, const ui::View* container) const {
        for (ui::View* v : automation->viewsWithText(text))
            if (automation->isShown(v) && v->isDescendantOf(container)) return v;
        return nullptr;
    }
    // Replaces a field's text as a person does: tap, select all, type, return.
    void replaceText(ui::View* field, const std::string& text) {
        // Calls the automation directly and not tap(), so no program time passes between the tap,
        // the selection and the typing. Time moves once, after the return key has committed the
        // text.
        ASSERT_TRUE(automation->tap(field));
        automation->pressKey("ctrl+a");
        automation->typeText(text);
        automation->pressReturn();
        driver_->advance(0.3);
    }
    // Finds the bottom controller of a tab's navigation stack, whatever has been pushed above it.
    // Gives nullptr when the tab holds no navigation controller or its root is of another class;
    // an index outside the tabs throws from at().
    template <class T> T* rootOfTab(int index) const {
        auto* nav = dynamic_cast<ui::NavigationController*>(tabs()->viewControllers().at(std::size_t(index)).get());
        return nav ? dynamic_cast<T*>(nav->viewControllers().front().get()) : nullptr;
    }
    // Looks at the top of the tab's stack. A nullptr here also means that another kind of screen
    // is on top, so the same call shows both that a screen opened and that it was left.
    template <class T> T* topOfTab(int index) const {
        auto* nav = dynamic_cast<ui::NavigationController*>(tabs()->viewControllers().at(std::size_t(index)).get());
        return nav ? dynamic_cast<T*>(nav->topViewController()) : nullptr;
    }
    // Looks at the navigation around the whole window, not at one inside a tab. The brochure
    // reader and the slide viewer are looked for here, and nullptr after closing them shows that
    // they are gone.
    template <class T> T* topOfWindow() const {
        auto* nav = dynamic_cast<ui::NavigationController*>(app->window->rootViewController());
        return nav ? dynamic_cast<T*>(nav->topViewController()) : nullptr;
    }
    std::vector<LoginItem*> tiles() const {
        std::vector<LoginItem*> found;
        for (ui::View* view : automation->viewsOfClass("LoginItem"))
            if (automation->isShown(view)) found.push_back(static_cast<LoginItem*>(view));
        return found;
    }
    // The cast is unchecked: className must name T itself or a class derived from it, because the
    // views are found by name and the compiler cannot compare the two.
    template <class T> std::vector<T*> shownOfClass(const std::string& className) const {
        std::vector<T*> found;
        for (ui::View* view : automation->viewsOfClass(className))
            if (automation->isShown(view)) found.push_back(static_cast<T*>(view));
        return found;
    }
    // Drawing asks for a page's tiles, which are drawn on other threads.
    void letTilesArrive() {
        // Each round draws, gives the other threads 0.2 seconds of real time and then moves the
        // program on. Repeating it lets tiles asked for by one draw be there for a later one.
        for (int i = 0; i < 3; ++i) {
            automation->screenshot();
            driver_->waitReal(0.2);
            driver_->advance(0.05);
        }
    }
    // Lets the background reads of pictures come back.
    void letPicturesArrive() {
        // Each round waits for the reads, lets their results be delivered and then lets 0.3
        // seconds pass. A read started by that passing time is caught by the next round's wait.
        // Pictures that are compared later need this first, or they would differ by a late
        // thumbnail.
        for (int i = 0; i < 4; ++i) {
            ImageLoadQueueManager::sharedInstance().waitForReads();
            driver_->waitReal(0.05);
            driver_->advance(0.3);
        }
    }

    void browseTheCatalogue();
    void addTwoProductsWithChoices();
    void makeACustomer();
    void buildAndSaveTheQuote();
    void signPrintAndMailTheQuote();
    void readABrochure();
    void watchTheVideo();
    void openTheSlideDeck();
    void switchLanguageAndLogOut();
    void checkTheCatalogueScreens();
    void checkedStep(const std::string& name);

    // Null until liveTheDay sets it. step, tap and the waiting helpers use it unchecked, so none
    // of them may be called before that.
    DayDriver* driver_ = nullptr;
    // Set by browseTheCatalogue and reused by the later catalogue parts; not owned here.
    CatalogViewController* catalog = nullptr;
    // The home screen just after login, kept so that the first catalogue picture can be shown to
    // differ from it.
    gfx::Image homePicture;
    // Read from the only row of the history after saving, then looked for on the screen.
    std::string orderNumber;
};

// Logs in through the demo tile and then runs the parts in a fixed order. Both tests share it, so
// anything that depends on headless or windowed running belongs in the driver and not here.
void RepresentativeDay::liveTheDay(DayDriver& driver) {
    driver_ = &driver;
    driver.advance(0.3);
    ASSERT_NE(dynamic_cast<WeclomeViewController*>(app->window->rootViewController()), nullptr);
    ASSERT_EQ(tiles().size(), 2u);
    gfx::Image login = step("01-login");
    // The colour at (2, 400) stands for the background, and every pixel unlike it is counted. A
    // blank screen gives 0; 20000 is about 2.5 per cent of the 786432 pixels, enough to need real
    // content.
    EXPECT_GT(pixelsUnlike(login, {0, 0, 1024, 768}, login.pixelAt(2, 400)), 20000) << "the tiles and the form";

    // The first tile is the demo: the login type checked below must be Demo after this tap.
    ASSERT_TRUE(tap(tiles()[0]));
    ASSERT_NE(tabs(), nullptr);
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Demo);
    gfx::Image home = step("02-home");
    // The area runs from y 30 to 700 and so stops just above the main bar, which begins at 702.
    // The change must therefore come from the content and not from the bar appearing.
    EXPECT_GT(pixelsChanged(login, home, {0, 30, 1024, 670}, 4, 0.3), 5000);
    const gfx::Color bar = home.pixelAt(300, 740);
    EXPECT_GT(pixelsUnlike(home, {0, 702, 1024, 66}, bar), 300) << "the tab buttons on the bar";

    homePicture = home;
    using Part = void (RepresentativeDay::*)();
    // The order matters. Browsing sets catalog, the two products fill the order, the new customer
    // is chosen in the quote, the saved quote is reopened for signing, and the deck is looked for
    // in the list that the video part sorted. Logging out has to come last.
    for (Part part : {&RepresentativeDay::browseTheCatalogue, &RepresentativeDay::addTwoProductsWithChoices,
                      &RepresentativeDay::makeACustomer, &RepresentativeDay::buildAndSaveTheQuote,
                      &RepresentativeDay::signPrintAndMailTheQuote, &RepresentativeDay::readABrochure,
                      &RepresentativeDay::watchTheVideo, &RepresentativeDay::openTheSlideDeck,
                      &RepresentativeDay::checkTheCatalogueScreens, &RepresentativeDay::switchLanguageAndLogOut}) {
        (this->*part)();
        // An ASSERT leaves just the function it stands in. Without this check the day would go on
        // after a failed part and use pointers that were never set.
        if (HasFatalFailure()) return;
    }
}

// Goes from a category to a product by way of the search, looks through its pictures and returns
// to the grid. It must leave the catalogue at its root, because the next part taps the panel and
// the grid directly.
void RepresentativeDay::browseTheCatalogue() {
    ASSERT_TRUE(tap(tabs()->catalogBtn->btn.get(), 1));
    catalog = topOfTab<CatalogViewController>(UITabBarControllerExt::kCatalogTab);
    ASSERT_NE(catalog, nullptr);
    DetailViewController* grid = catalog->detailViewController.get();
    MasterViewController* panel = catalog->masterViewController.get();
    ASSERT_GE(panel->dataArray.size(), 1u);

    // A category from the panel.
    const auto category = panel->dataArray[0];
    const std::string categoryName = category->category_name.value_or("");
    // Row 0 of the panel is "ALL", so the first entry of dataArray is in row 1.
    auto* row = dynamic_cast<ProductBigCatalog*>(panel->myTable->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lbTitle->text(), categoryName);
    ASSERT_TRUE(tap(row, 1));
    EXPECT_FALSE(grid->productArray.empty());
    if (panel->cid == 0) {
        EXPECT_EQ(catalog->lblTitle->text(), categoryName);
    }
    letPicturesArrive();
    gfx::Image browsed = step("03-category");
    EXPECT_GT(pixelsUnlike(browsed, {0, 120, 240, 400}, gfx::Color::whiteColor()), 20000) << "the panel";
    EXPECT_GT(pixelsUnlike(browsed, {260, 70, 760, 300}, gfx::Color::whiteColor()), 2000) << "the tiles";
    EXPECT_TRUE(imagesDiffer(homePicture, browsed));

    // A product by its SKU in the search, opened from the results.
    auto product = grid->productArray.front();
    // Taken from the grid after the category tap, so the SKU belongs to a product that is really
    // in the list. An empty SKU would type nothing and prove nothing, hence the ASSERT.
    const std::string sku = product->product_sku.value_or("");
    ASSERT_FALSE(sku.empty());
    ASSERT_TRUE(automation->type(catalog->searchBar->textField(), sku));
    driver_->advance(0.5);
    // The pointer is tested before the popover is asked, since there may be no popover controller
    // if typing opened nothing.
    ASSERT_TRUE(catalog->serchController && catalog->serchController->isPopoverVisible());
    auto* results = dynamic_cast<UISearchController*>(catalog->serchController->contentViewController());
    ASSERT_NE(results, nullptr);
    ASSERT_FALSE(results->searchProductArray().empty());
    gfx::Image searched = step("04-search");
    EXPECT_TRUE(imagesDiffer(browsed, searched));
    ASSERT_TRUE(tap(results->tableView()->cellForRowAtIndexPath({0, 0}), 1));
    auto* detail = dynamic_cast<ProductDetailController*>(catalog->detailController->topViewController());
    ASSERT_NE(detail, nullptr);
    const std::string name = detail->productNameLabel->text();
    EXPECT_FALSE(name.empty());
    EXPECT_NE(shownWithText(name), nullptr) << "the product's name on its screen";
    // Real time first, so that pictures decoded on other threads come in, then program time for
    // animations that fall due.
    driver_->waitReal(0.2);
    driver_->advance(0.5);
    gfx::Image opened = step("05-product");
    EXPECT_GT(pixelsUnlike(opened, {0, 80, 1024, 600}, gfx::Color::whiteColor()), 10000);

    // Its pictures in the pager, the next one by a drag.
    ASSERT_TRUE(tap(detail->productImageView.get(), 1));
    auto pager = detail->imageController;
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(detail->presentedViewController(), pager.get());
    // Waits while the page's picture view is in Center mode, at most 20 times 0.05 seconds, which
    // is one second. After that the day goes on anyway, and the pixel check below decides whether
    // a picture is there.
    for (int i = 0;
         i < 20 && pager->pageAt(0) && pager->pageAt(0)->imageView()->contentMode() == ui::ContentMode::Center; ++i)
        driver_->waitReal(0.05);
    driver_->advance(0.5);
    gfx::Image pictures = step("06-pictures");
    EXPECT_GT(pixelsUnlike(pictures, {100, 100, 800, 500}, gfx::Color::whiteColor()), 2000) << "the picture";
    // A product with one picture has no next page, so the drag is tried only with two or more.
    // Indexes count from 0, so one page on from the first is index 1.
    if (pager->imageCount() > 1) {
        automation->drag({900, 400}, {300, 400});
        driver_->advance(1);
        EXPECT_EQ(pager->currentIndex(), 1);
    }
    ASSERT_TRUE(tap(pager->btnClose(), 1));
    EXPECT_EQ(detail->presentedViewController(), nullptr);
    // Back to a stack of one controller, which leaves the grid on show for the next part.
    ASSERT_TRUE(tap(catalog->btnBack.get(), 1));
    EXPECT_EQ(catalog->detailController->viewControllers().size(), 1u);
}

// Adds two products through the same dialog, making every required choice. The quote part relies
// on the result: exactly two lines of two pieces each.
void RepresentativeDay::addTwoProductsWithChoices() {
    DetailViewController* grid = catalog->detailViewController.get();
    MasterViewController* panel = catalog->masterViewController.get();
    // Every product of the category ("ALL" heads the panel), then two that ask for choices.
    ASSERT_TRUE(tap(panel->myTable->cellForRowAtIndexPath({0, 0}), 1));
    // Holds product ids and not positions; the position in the grid is looked up again for each
    // id. Once two are found, the size test comes first and spares examining the remaining
    // products.
    std::vector<int> wanted;
    for (const auto& p : grid->productArray) {
        if (wanted.size() < 2 && AddProductToOrder::examineAttributes(p->product_id).needsChoice)
            wanted.push_back(p->product_id);
    }
    ASSERT_EQ(wanted.size(), 2u) << "the demo client has two products with attribute choices";
    int added = 0;
    for (int id : wanted) {
        // Stays -1 when the id is not in the grid, which the ASSERT below catches before the index
        // is used.
        int index = -1;
        for (std::size_t i = 0; i < grid->productArray.size(); ++i)
            if (grid->productArray[i]->product_id == id) index = int(i);
        ASSERT_GE(index, 0);
        // Scrolled to it by drags over the grid, as a finger does.
        DetailCell* cell = nullptr;
        // The cell is fetched afresh on every pass, because a cell scrolled out of view may not
        // exist yet. The loop ends when the button's centre lies between y 80 and 640, clear of
        // the top and of the main bar, or after 40 tries.
        for (int tries = 0; tries < 40; ++tries) {
            cell = dynamic_cast<DetailCell*>(grid->productShowView->cellForItemAtIndex(index));
            if (cell && automation->isShown(cell->addOrderBtn.get())) {
                const gfx::Point c = automation->centerOf(cell->addOrderBtn.get());
                if (c.y > 80 && c.y < 640) break;
            }
            const gfx::Point middle = automation->centerOf(grid->productShowView.get());
            // A cell that does not exist yet is taken to be further down. With the middle at y 400
            // the finger then goes from 520 up to 280, which brings lower rows into view; for a
            // cell above the middle it goes the other way.
            const bool below = !cell || automation->centerOf(cell).y > middle.y;
            automation->drag({middle.x, middle.y + (below ? 120 : -120)}, {middle.x, middle.y + (below ? -120 : 120)},
                             8, 0.3);
            driver_->advance(1);
        }
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(tap(cell->addOrderBtn.get()));
        // A reference to the pointer itself, so it is read as it stands after the tap on the
        // button.
        auto& popover = grid->orderAdding.addToOrderPopController;
        ASSERT_TRUE(popover && popover->isPopoverVisible());
        auto* dialog = dynamic_cast<AddToOrderController*>(popover->contentViewController());
        ASSERT_NE(dialog, nullptr);
        // Asks again after every pick, so that only choices still open are made, and stops at a
        // negative index, when none is missing. Each time the first row of the list is taken.
        for (int i = dialog->attributeView->firstMissingChoice(); i >= 0;
             i = dialog->attributeView->firstMissingChoice()) {
            ASSERT_TRUE(tap(dialog->attributeView->buttonAt(i)));
            ASSERT_TRUE(dialog->attributeView->showList());
            auto* list = dialog->attributeView->attributeListView();
            ASSERT_NE(list->cellForRowAtIndexPath({0, 0}), nullptr);
            ASSERT_TRUE(tap(list->cellForRowAtIndexPath({0, 0})));
        }
        // Each chooser shows its drop-down arrow.
        ui::Button* chooser = dialog->attributeView->buttonAt(0);
        ASSERT_NE(chooser, nullptr);
        EXPECT_GT(chooser->imageView()->frame().width(), 0);
        // One tap on the plus button must bring the count to 2. Both order lines are later
        // expected with this quantity.
        ASSERT_TRUE(tap(dialog->addBtn.get(), 0.1));
        EXPECT_EQ(dialog->countTextField->text(), "2");
        if (added == 0) {
            gfx::Image chosen = step("07-add-dialog");
            const gfx::Point at = automation->centerOf(dialog->view());
            // Counts in a 300 by 200 area around the dialog's centre against a colour from beside
            // and above it. With the centre at x 600 that colour is read at (410, 5).
            EXPECT_GT(pixelsUnlike(chosen, {at.x - 150, at.y - 100, 300, 200}, chosen.pixelAt(int(at.x) - 190, 5)),
                      3000)
                << "the dialog over the grid";
        }
        ASSERT_TRUE(tap(dialog->addToOrderBtn.get(), 1));
        ++added;
        // The badge counts order lines and not pieces: after the first product, added twice, it
        // must show 1.
        EXPECT_EQ(tabs()->quoteOrderBtn->badgeValue(), std::to_string(added));
    }
    auto order = QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder();
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->items.size(), 2u);
    for (const auto& line : order->items) {
        EXPECT_EQ(line->quantity, 2);
        EXPECT_FALSE(line->attributes.value_or("").empty());
    }
    gfx::Image badge = step("08-order-badge");
    // Checks a 16 by 16 square around the badge's centre against the bar's own colour, read near
    // the bottom edge in the same column.
    const gfx::Point b = automation->centerOf(tabs()->quoteOrderBtn->badgeView.get());
    EXPECT_GT(pixelsUnlike(badge, {b.x - 8, b.y - 8, 16, 16}, badge.pixelAt(int(b.x), 764)), 20) << "the badge";
}

// Creates the customer in the app alone, so it gets a local, negative id. The quote part needs
// this customer to be in the store and found by the search.
void RepresentativeDay::makeACustomer() {
    ASSERT_TRUE(tap(tabs()->customerBtn->btn.get(), 1));
    auto* customers = topOfTab<CustomerViewController>(UITabBarControllerExt::kCustomerTab);
    ASSERT_NE(customers, nullptr);
    // The list and the editor fill the tab from under the status bar down to the main bar.
    const gfx::Rect list = customers->customerList()->convertRectToView(customers->customerList()->bounds(), nullptr);
    // 20 plus 682 is 702, exactly where the main bar begins.
    EXPECT_EQ(list, (gfx::Rect{0, 20, 360, 682}));
    // Counted before the editor opens, so that the check below shows that one customer was added
    // and not merely that some exist.
    const std::size_t before = DataAccessManager::sharedDataModel()->getAllCustomers(true).size();
    ASSERT_TRUE(tapText(Language::text("NEW")));
    ui::TableView& form = *customers->customerInfo()->tableCustomerInfo;
    ASSERT_GE(form.numberOfSections(), 2);
    // The first row of the second section holds the customer's name; the ASSERT above makes sure
    // that this section exists.
    auto* nameRow = dynamic_cast<CustomerAttributeCell*>(form.cellForRowAtIndexPath({1, 0}));
    ASSERT_NE(nameRow, nullptr);
    ASSERT_TRUE(automation->type(nameRow->txtAttributeValue.get(), kCustomer));
    driver_->advance(0.5);
    gfx::Image editing = step("09-customer-editor");
    EXPECT_NE(shownWithText(kCustomer), nullptr);
    EXPECT_GT(pixelsUnlike(editing, {370, 60, 640, 500}, gfx::Color::blackColor()), 20000) << "the form";
    ASSERT_TRUE(tapText(Language::text("DONE")));
    auto all = DataAccessManager::sharedDataModel()->getAllCustomers(true);
    ASSERT_EQ(all.size(), before + 1);
    // The new customer is expected at the front of the collection, where a negative id sorts ahead
    // of positive ones.
    EXPECT_LT(all.begin()->first, 0) << "a local id";
    EXPECT_EQ(all.begin()->second->customer_name, kCustomer);
    driver_->advance(3); // the toast, if any, floats away
    gfx::Image made = step("10-customer-made");
    EXPECT_NE(shownWithText(kCustomer), nullptr) << "listed and shown";
    EXPECT_TRUE(imagesDiffer(editing, made));
}

// Starts from the order that the two products made, gives it the new customer and a discount, and
// saves it. Afterwards the tab shows the history with one order, which the signing part opens
// again.
void RepresentativeDay::buildAndSaveTheQuote() {
    ASSERT_TRUE(tap(tabs()->quoteOrderBtn->btn.get(), 1));
    auto* editor = topOfTab<QuoteOrderViewController>(UITabBarControllerExt::kOrderTab);
    ASSERT_NE(editor, nullptr) << "the new order opens in the editor";
    // One row for each of the two products added earlier.
    ASSERT_EQ(editor->tableView()->numberOfRowsInSection(0), 2);

    // The new customer from the search popover.
    ASSERT_TRUE(automation->tap(editor->customerField()));
    // Types only "Harbour", the first seven characters, so the full name has to come from the
    // results and not from the field itself.
    automation->typeText(std::string(kCustomer).substr(0, 7));
    driver_->advance(0.5);
    ASSERT_TRUE(editor->customerPopover() && editor->customerPopover()->isPopoverVisible());
    // Searches inside the results alone, so that the customer's name elsewhere on the screen
    // cannot be tapped by mistake.
    ui::View* result = shownWithTextInside(kCustomer, editor->customerResults()->view());
    ASSERT_NE(result, nullptr);
    gfx::Image searching = step("11-quote-customer-search");
    EXPECT_TRUE(automation->isShown(result));
    ASSERT_TRUE(tap(result));
    EXPECT_FALSE(editor->customerPopover()->isPopoverVisible());
    EXPECT_EQ(editor->customerField()->text(), kCustomer);
    EXPECT_LT(editor->quoteOrder()->customer->customer_id, 0);

    // A discount of ten per cent.
    const double total = editor->quoteOrder()->total();
    ASSERT_TRUE(tap(editor->discountButton()));
    ASSERT_TRUE(editor->discountPopover() && editor->discountPopover()->isPopoverVisible());
    replaceText(editor->discountController()->txtDiscountRat(), "90");
    // The rate is the share that remains to be paid, not the share taken off. A total of 200 with
    // a rate of 90 gives 180.
    EXPECT_DOUBLE_EQ(editor->quoteOrder()->discountRat, 90);
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate(total * 0.9));
    automation->tapAt({1000, 120}); // outside the popover
    driver_->advance(0.5);
    EXPECT_FALSE(editor->discountPopover()->isPopoverVisible());
    gfx::Image quote = step("12-quote-editor");
    EXPECT_NE(shownWithText(PublicFunction::doubleFormate(total * 0.9)), nullptr);
    EXPECT_GT(pixelsUnlike(quote, {0, 190, 1024, 200}, gfx::Color::whiteColor()), 3000) << "the lines";

    // Saved, it leaves for the history, which lists it.
    ASSERT_TRUE(tap(editor->saveButton()));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("SAVEDSUCCESS"));
    // The alert has to be answered first; the history is expected on the tab only after that and
    // half a second of program time.
    answerAlert(0);
    driver_->advance(0.5);
    auto* history = topOfTab<QuoteOrderHistoryController>(UITabBarControllerExt::kOrderTab);
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->selectOrders().size(), 1u);
    orderNumber = history->selectOrders()[0]->number.value_or("");
    // The saved order is no longer the one being filled, so the badge must be empty again.
    EXPECT_EQ(tabs()->quoteOrderBtn->badgeValue(), "");
    gfx::Image listed = step("13-quote-history");
    EXPECT_NE(shownWithText(orderNumber), nullptr);
    EXPECT_TRUE(imagesDiffer(quote, listed));
}

// Reopens the saved quote, signs its PDF screen, prints it and mails it. The PDF screen stays open
// throughout, so the signed document serves as the picture that the print sheet and the mail alert
// are compared with.
void RepresentativeDay::signPrintAndMailTheQuote() {
    auto* history = topOfTab<QuoteOrderHistoryController>(UITabBarControllerExt::kOrderTab);
    ASSERT_TRUE(tap(history->historyOrderTable()->cellForRowAtIndexPath({0, 0}), 1));
    // Kept while the PDF screen lies above it on the same tab; the last lines of this part use it
    // again after going back.
    auto* editor = topOfTab<QuoteOrderViewController>(UITabBarControllerExt::kOrderTab);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(tap(editor->pdfButton(), 1));
    auto* pdf = topOfTab<QuoteOrderPDFViewController>(UITabBarControllerExt::kOrderTab);
    ASSERT_NE(pdf, nullptr);
    gfx::Image document = step("14-quote-pdf");
    EXPECT_NE(shownWithText(kCustomer), nullptr);
    EXPECT_GT(pixelsUnlike(document, {100, 100, 824, 500}, gfx::Color::whiteColor()), 3000);

    // Scrolled down by drags to the signature box, signed on the pad.
    for (int i = 0; i < 12; ++i) {
        const gfx::Rect box = pdf->signatureValue()->convertRectToView(pdf->signatureValue()->bounds(), nullptr);
        // Stops when the whole signature box lies between y 60 and 680, so that a tap on its
        // centre meets neither the top nor the main bar. Each drag moves the finger 400 points up,
        // and twelve are tried at most.
        if (box.maxY() < 680 && box.minY() > 60) break;
        automation->drag({512, 600}, {512, 200}, 8, 0.3);
        driver_->advance(1);
    }
    ASSERT_TRUE(tap(pdf->signatureValue()));
    auto* pad = dynamic_cast<PainterViewController*>(pdf->presentedViewController());
    ASSERT_NE(pad, nullptr);
    // The strokes are given relative to the canvas, so they stay on it wherever the pad is placed
    // in the window.
    const gfx::Point origin = pad->canvasView()->convertPointToView({0, 0}, nullptr);
    automation->drag({origin.x + 50, origin.y + 200}, {origin.x + 300, origin.y + 100}, 12, 0.3);
    // Starts where the first stroke ended, so the two make one peak. Together they span 50 to 550
    // across and 100 to 300 down, and the area counted below is that span with 10 points around
    // it.
    automation->drag({origin.x + 300, origin.y + 100}, {origin.x + 550, origin.y + 300}, 12, 0.3);
    driver_->advance(0.2);
    gfx::Image signing = step("15-signature-pad");
    EXPECT_GT(pixelsUnlike(signing, {origin.x + 40, origin.y + 90, 520, 220}, gfx::Color::whiteColor()), 1500)
        << "the strokes";
    // The button on the right of the pad's bar accepts the drawing: the pad closes and the PDF
    // screen holds a signature.
    ASSERT_TRUE(tap(pad->naviBar()->rightView(), 1));
    EXPECT_EQ(pdf->presentedViewController(), nullptr);
    EXPECT_FALSE(pdf->signature().isEmpty());
    gfx::Image signedDocument = step("16-quote-signed");
    // Measured again after signing, because the check needs the box where it stands in the picture
    // just taken.
    const gfx::Rect box = pdf->signatureValue()->convertRectToView(pdf->signatureValue()->bounds(), nullptr);
    EXPECT_GT(pixelsUnlike(signedDocument, box, gfx::Color::whiteColor()), 300) << "the signature in its box";

    // Printed on the private queue: a PDF arrives.
    testsupport::PrivateCups cups;
    if (cups.start()) {
        ASSERT_TRUE(tap(pdf->btnPrintPdf()));
        ui::View* printButton = nullptr;
        // The PDF screen's own print button can carry the same text as the one on the sheet, so it
        // is left out of the search. Otherwise the tap could open the sheet again instead of
        // printing.
        for (ui::View* v : automation->viewsWithText(Language::text("PRINT")))
            if (v != pdf->btnPrintPdf() && automation->isShown(v)) printButton = v;
        ASSERT_NE(printButton, nullptr) << "the print sheet";
        EXPECT_NE(shownWithText(cups.queue()), nullptr);
        gfx::Image sheet = step("17-print-sheet");
        EXPECT_TRUE(imagesDiffer(signedDocument, sheet));
        ASSERT_TRUE(tap(printButton));
        // The message after the arrows is evaluated only when the check fails, that is, when there
        // is an alert. With no alert, the null pointer is not touched.
        EXPECT_EQ(alert(), nullptr) << alert()->message();
        auto printed = gfx::PdfDocument::openData(cups.waitForOutput());
        ASSERT_TRUE(printed);
        EXPECT_GE(printed->pageCount(), 1);
        // Pages count from 1 here. Finding the name in the page's text shows that it was printed
        // as text and not just as a picture.
        EXPECT_NE(printed->pageText(1).find(kCustomer), std::string::npos);
    } else {
        // Reported as a failure but not a fatal one, so the mailing and the rest of the day still
        // run.
        ADD_FAILURE() << "no private print queue: " << cups.error();
    }

    // Mailed: the mail program gets Order.pdf and a subject naming the customer.
    {
        // Has to exist before the button is tapped, so that it receives the mail. The braces limit
        // it to this step.
        testsupport::TestMailHandler handler;
        ASSERT_TRUE(fnd::MailComposer::canSendMail()) << "xdg-email is not installed";
        ASSERT_TRUE(tap(pdf->btnEmail()));
        // The mail program takes the mail outside the loop.
        for (int i = 0; i < 1500 && !alert(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            automation->runPending();
        }
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->title(), Language::text("MAILHANDEDOVER"));
        gfx::Image mailed = step("18-mailed");
        EXPECT_NE(shownWithText(Language::text("MAILHANDEDOVER")), nullptr);
        EXPECT_TRUE(imagesDiffer(signedDocument, mailed)) << "the alert over the dimmed document";
        answerAlert(0);
        const auto mails = handler.handedMails();
        ASSERT_EQ(mails.size(), 1u);
        // The subject is percent-encoded: %5B and %5D are the square brackets and %20 is a space,
        // so it reads [Order-Harbour Day Supplies].
        EXPECT_NE(mails[0].find("subject=%5BOrder-Harbour%20Day%20Supplies%5D"), std::string::npos) << mails[0];
        EXPECT_NE(mails[0].find("/Order.pdf"), std::string::npos) << mails[0];
    }
    ASSERT_TRUE(tap(pdf->btnBack(), 1));
    ASSERT_TRUE(tap(editor->historyButton(), 1));
    // Leaving the editor may raise a question first; the first button answers it so that the
    // history can come up.
    if (alert()) answerAlert(0);
    EXPECT_NE(topOfTab<QuoteOrderHistoryController>(UITabBarControllerExt::kOrderTab), nullptr);
}

// Reads a PDF from the library, turns its pages, prints two of them and returns. The pictures of
// the library before and after are compared, so nothing may be changed there in between.
void RepresentativeDay::readABrochure() {
    ASSERT_TRUE(tap(tabs()->salesLibraryBtn->btn.get(), 1));
    auto* library = rootOfTab<SaleslibraryController>(UITabBarControllerExt::kLibraryTab);
    ASSERT_NE(library, nullptr);
    letPicturesArrive();
    gfx::Image grid = step("19-library");
    EXPECT_GT(pixelsUnlike(grid, {300, 120, 600, 300}, gfx::Color::whiteColor()), 5000);
    LibraryDetailCell* brochure = nullptr;
    // Takes the first PDF among the tiles on show. A tile may have no file, so that is tested
    // before its type.
    for (auto* tile : shownOfClass<LibraryDetailCell>("LibraryDetailCell"))
        if (!brochure && tile->file && tile->file->type == "PDF") brochure = tile;
    ASSERT_NE(brochure, nullptr) << "a PDF on the library's first screen";
    ASSERT_TRUE(tap(brochure, 1));
    auto* reader = topOfWindow<ReaderViewController>();
    ASSERT_NE(reader, nullptr) << "the reader on the window's navigation";
    driver_->advance(0.5);
    letTilesArrive();
    EXPECT_EQ(reader->currentPage(), 1);
    gfx::Image first = step("20-reader-page1");
    // The background is sampled at the left edge, halfway down, and the counted area leaves out
    // the borders where the bars are.
    EXPECT_GT(pixelsUnlike(first, {100, 100, 824, 568}, first.pixelAt(2, 384)), 5000) << "the page";

    // Pages turned by a tap at the right edge and a drag to the left.
    automation->tapAt({1010, 384});
    driver_->advance(0.5); // the double tap it might have been
    driver_->advance(0.5); // the turn
    EXPECT_EQ(reader->currentPage(), 2);
    automation->drag({800, 384}, {200, 384}, 8, 0.2);
    driver_->advance(1);
    EXPECT_EQ(reader->currentPage(), 3);
    letTilesArrive();
    gfx::Image third = step("21-reader-page3");
    EXPECT_TRUE(imagesDiffer(first, third));
    // Turning hid the bars; a tap in the middle brings them back for Back.
    automation->tapAt({512, 384});
    // The same two waits as for the page turn: first the time in which a second tap could follow,
    // then the return of the bars.
    driver_->advance(0.5);
    driver_->advance(0.5);

    // PRINT opens the print sheet: the queue, the copies and the pages; two pages go out.
    testsupport::PrivateCups cups;
    if (cups.start()) {
        ASSERT_TRUE(tap(reader->mainToolbar()->shareButton()));
        ASSERT_TRUE(reader->shareSheet() && reader->shareSheet()->isVisible());
        // The second button of the share sheet is the one that prints.
        ASSERT_TRUE(tap(reader->shareSheet()->buttonAtIndex(1)));
        PrintSheetController* sheet = reader->printSheet();
        ASSERT_NE(sheet, nullptr) << "the print sheet";
        EXPECT_NE(shownWithText(cups.queue()), nullptr);
        ASSERT_TRUE(automation->tap(sheet->toField.get()));
        // Only the last page is entered; the first page stays as the sheet filled it in. Two
        // printed pages are expected from this range.
        automation->typeText("2");
        automation->tapAt(automation->centerOf(sheet->pagesTitle.get())); // leaves the field
        driver_->advance(0.3);
        gfx::Image printSheet = step("21a-reader-print-sheet");
        // The list's type is spelled out because the controls are of different classes and a plain
        // braced list would have no common pointer type.
        for (ui::View* control : std::initializer_list<ui::View*>{sheet->moreButton.get(), sheet->fromField.get(),
                                                                  sheet->toField.get(), sheet->printButton.get()})
            EXPECT_TRUE(testsupport::withinReach(*automation, control));
        const gfx::Rect box = sheet->view()->convertRectToView(sheet->view()->bounds(), nullptr);
        EXPECT_GT(pixelsUnlike(printSheet, box, gfx::Color::whiteColor()), 800) << "the sheet's texts";
        ASSERT_TRUE(tap(sheet->printButton.get()));
        EXPECT_EQ(alert(), nullptr) << alert()->message();
        auto printed = gfx::PdfDocument::openData(cups.waitForOutput());
        ASSERT_TRUE(printed);
        EXPECT_EQ(printed->pageCount(), 2);
    } else {
        ADD_FAILURE() << "no private print queue: " << cups.error();
    }
    ASSERT_TRUE(tap(reader->mainToolbar()->doneButton(), 1));
    EXPECT_EQ(topOfWindow<ReaderViewController>(), nullptr);
    // The library picture at the start was taken after the same wait, so both show the thumbnails
    // fully loaded and can be compared.
    letPicturesArrive();
    gfx::Image after = step("21b-reader-closed");
    EXPECT_TRUE(testsupport::samePicture(grid, after, 40)) << "the library as the reader found it";
}

// Plays the demo video and checks it by counting frames and comparing pictures. Sorting by type
// stays in force afterwards, which is how the slide deck comes to be on show for the next part.
void RepresentativeDay::watchTheVideo() {
    auto* library = rootOfTab<SaleslibraryController>(UITabBarControllerExt::kLibraryTab);
    // The library keeps one grid for each of its tabs; tabIndex picks the one on show.
    LibraryDetailController* grid = library->detailViewsArray[std::size_t(library->tabIndex)].get();
    // Sorted by type, the video comes first.
    ASSERT_TRUE(tap(grid->orderController->orderingButton.get()));
    ASSERT_TRUE(tapText(Language::text("BYTYPE")));
    LibraryDetailCell* video = nullptr;
    for (auto* tile : shownOfClass<LibraryDetailCell>("LibraryDetailCell"))
        if (!video && tile->file && tile->file->type == "VEDIO") video = tile;
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(tap(video, 0.1));
    auto player = grid->opener.videoviewcontroller;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->moviePlayer, nullptr);
    auto* view = player->moviePlayer.get();
    // Takes a total and not an increase, so callers add the number of new frames to framesShown().
    // Gives up after 400 waits of 0.025 seconds, 10 seconds in all, or at once when the player
    // reports an error.
    auto waitForFrames = [&](int n) {
        for (int i = 0; i < 400 && view->framesShown() < n && view->error().empty(); ++i) driver_->waitReal(0.025);
    };
    waitForFrames(3);
    ASSERT_GE(view->framesShown(), 3) << view->error();
    gfx::Image early = step("22-video");
    // A plain rectangle, so it can still be used after the player has closed, to check that its
    // area shows something else.
    const gfx::Rect picture = view->convertRectToView(view->bounds(), nullptr);
    EXPECT_GT(pixelsUnlike(early, picture, early.pixelAt(int(picture.x()) + 2, int(picture.y()) + 2)), 5000)
        << "a frame in the player";
    // Ten more frames before the next picture, so that the two can really differ.
    waitForFrames(view->framesShown() + 10);
    gfx::Image later = step("23-video-later");
    EXPECT_GT(pixelsChanged(early, later, picture, 4), 50) << "the frames change";

    // The player's controls: pause holds the picture, play goes on, the bar seeks.
    for (ui::View* control :
         std::initializer_list<ui::View*>{view->playPauseButton(), view->positionSlider(), view->volumeSlider()})
        EXPECT_TRUE(testsupport::withinReach(*automation, control));
    ASSERT_TRUE(tap(view->playPauseButton(), 0.1));
    EXPECT_TRUE(view->isPaused());
    // Leaves time for a frame already on its way, so that it is in the first paused picture and
    // not counted as movement.
    driver_->waitReal(0.3);
    gfx::Image paused = step("23a-video-paused");
    driver_->waitReal(0.5);
    gfx::Image stillPaused = step("23b-video-still-paused");
    EXPECT_LT(pixelsChanged(paused, stillPaused, picture, 4), 20) << "paused, the picture holds";
    const gfx::Rect controls = view->controlsBar()->convertRectToView(view->controlsBar()->bounds(), nullptr);
    EXPECT_GT(pixelsUnlike(paused, controls, paused.pixelAt(int(controls.x()) + 60, int(controls.y()) + 2)), 200)
        << "the controls are drawn";
    const gfx::Rect track = view->positionSlider()->convertRectToView(view->positionSlider()->bounds(), nullptr);
    // The middle of the track, tapped while paused. Playing on and waiting for five more frames
    // then shows that the video still runs after the seek.
    automation->tapAt({track.x() + track.width() / 2, track.midY()});
    driver_->advance(0.1);
    ASSERT_TRUE(tap(view->playPauseButton(), 0.1));
    EXPECT_FALSE(view->isPaused());
    waitForFrames(view->framesShown() + 5);
    step("23c-video-seeked");
    ASSERT_TRUE(tap(player->btnback.get(), 1));
    EXPECT_EQ(grid->opener.videoviewcontroller, nullptr);
    EXPECT_EQ(automation->viewOfClass("VideoPlayerView"), nullptr);
    gfx::Image back = step("24-video-back");
    // Compared with the last playing picture inside the old player's area: if the player were
    // still there, far fewer pixels would have changed.
    EXPECT_GT(pixelsChanged(back, later, picture, 4), 2000) << "the player is gone";
    EXPECT_GT(pixelsUnlike(back, {300, 120, 600, 300}, gfx::Color::whiteColor()), 5000) << "the library again";
}

// Opens the slide deck through the converter, checks that the first slide is drawn and closes it
// again. Like the brochure part, it expects to find the library as it left it.
void RepresentativeDay::openTheSlideDeck() {
    if (!fnd::DocumentConverter::isAvailable()) {
        // Marks the test as failed without ending the day; the return skips just this part.
        ADD_FAILURE() << "LibreOffice is not installed";
        return;
    }
    auto* library = rootOfTab<SaleslibraryController>(UITabBarControllerExt::kLibraryTab);
    LibraryDetailController* grid = library->detailViewsArray[std::size_t(library->tabIndex)].get();
    letPicturesArrive();
    gfx::Image before = step("24a-library-before-slides");
    LibraryDetailCell* deck = nullptr;
    for (auto* tile : shownOfClass<LibraryDetailCell>("LibraryDetailCell"))
        if (!deck && tile->file && tile->file->type == "PPT") deck = tile;
    ASSERT_NE(deck, nullptr) << "the deck beside the video";
    ASSERT_TRUE(tap(deck, 0.1));
    auto viewer = grid->opener.pptViewController;
    ASSERT_NE(viewer, nullptr);
    // The office suite converts in real time, outside the loop.
    for (int i = 0; i < 2400 && !(viewer->isViewLoaded() && !viewer->isLoading()); ++i) driver_->waitReal(0.05);
    // Without slides the viewer's own message explains why, if it has a label for one.
    ASSERT_NE(viewer->slides, nullptr) << (viewer->messageLabel ? viewer->messageLabel->text() : "still loading");
    driver_->advance(0.5);
    gfx::Image slides = step("24b-slides");
    EXPECT_GT(pixelsUnlike(slides, {0, 64, 1024, 400}, gfx::Color::whiteColor()), 50000) << "the first slide";
    EXPECT_TRUE(testsupport::withinReach(*automation, viewer->backButton.get()));
    EXPECT_TRUE(testsupport::withinReach(*automation, viewer->shareButtonView.get()));
    ASSERT_TRUE(tap(viewer->backButton.get(), 1));
    EXPECT_EQ(topOfWindow<PPTLoadingViewController>(), nullptr);
    EXPECT_TRUE(viewer->pageViews.empty()) << "the slides are let go";
    letPicturesArrive();
    gfx::Image after = step("24c-slides-back");
    EXPECT_TRUE(testsupport::samePicture(before, after, 40)) << "the library as the deck found it";
}

// What every screen the day visits must show: its texts drawn, its controls within reach.
void RepresentativeDay::checkedStep(const std::string& name) {
    const gfx::Image picture = step(name);
    int checked = 0;
    for (ui::View* v : automation->viewsOfClass("Label")) {
        auto* label = static_cast<ui::Label*>(v);
        // Labels that are hidden, empty or drawn nowhere in the window have no text to check.
        if (!automation->isShown(label) || label->text().empty() || label->drawnAreaInWindow(false).isEmpty()) continue;
        EXPECT_TRUE(testsupport::glyphsNotBlank(label->text(), label->font())) << name;
        ++checked;
    }
    // Without a minimum, a screen with no labels at all would pass, because the loop above would
    // check nothing.
    EXPECT_GT(checked, 3) << name;
    for (auto& button : tabs()->itmeButtonArray) {
        if (button->isHidden()) continue;
        EXPECT_TRUE(testsupport::withinReach(*automation, button->btn.get())) << name;
        EXPECT_TRUE(testsupport::textIsDrawn(picture, button->lableTitle.get())) << name;
    }
}

// The catalogue as a person goes through it: with its panel shown every tab is
// reached and comes back, every attribute list opens with its options and closes
// leaving the screen as it was, and the inventory's product screen shows its controls.
void RepresentativeDay::checkTheCatalogueScreens() {
    // The home button's title tells which language is on. It goes into the step names, because
    // this whole check runs twice, before and after the switch, and the pictures of the first run
    // must not be overwritten.
    const std::string language = tabs()->homeBtn->lableTitle->text() == "Home" ? "en" : "zh";
    ASSERT_TRUE(tap(tabs()->catalogBtn->btn.get(), 1));
    ASSERT_NE(catalog, nullptr);
    // Earlier steps may have left the panel hidden or shown; the menu button is tapped only when
    // it is hidden, since a tap on a shown panel would not help.
    if (catalog->isMasterViewHiddened) {
        ASSERT_TRUE(tap(catalog->btnMenu.get(), 1));
    }
    ASSERT_FALSE(catalog->isMasterViewHiddened);
    letPicturesArrive();
    checkedStep("30-" + language + "-catalogue-panel");
    for (auto& button : tabs()->itmeButtonArray) {
        // The catalogue is where each round starts and ends, so it is left out. Settings is left
        // out too, because it presents a screen over the tabs instead of selecting one.
        const int tag = button->itemTag();
        if (button->isHidden() || tag == UITabBarControllerExt::kCatalogTab ||
            tag == UITabBarControllerExt::kSettingsTag)
            continue;
        // Adds the button's title to any failure message in this round, since the same checks run
        // for every tab.
        SCOPED_TRACE(button->lableTitle->text());
        ASSERT_TRUE(testsupport::withinReach(*automation, button->btn.get()));
        ASSERT_TRUE(tap(button->btn.get(), 1));
        EXPECT_EQ(tabs()->iCurSelectTab, tag);
        checkedStep("31-" + language + "-tab-" + std::to_string(tag));
        // Returns after every tab, so that the panel is checked for having stayed open each time
        // and the next tab is again reached from the catalogue.
        ASSERT_TRUE(tap(tabs()->catalogBtn->btn.get(), 1));
        EXPECT_FALSE(catalog->isMasterViewHiddened);
    }
    ASSERT_TRUE(testsupport::withinReach(*automation, tabs()->settingsBtn->btn.get()));

    // Every attribute list of a product that asks for choices.
    DetailViewController* grid = catalog->detailViewController.get();
    std::shared_ptr<vantorel_product_Entity> chosen;
    // Takes the first product with choices, because a product without them would give the loop
    // over attribute lists nothing to check.
    for (const auto& p : grid->productArray)
        if (!chosen && AddProductToOrder::examineAttributes(p->product_id).needsChoice) chosen = p;
    ASSERT_NE(chosen, nullptr);
    // The field still holds the morning's search: select it all and type over it.
    ASSERT_TRUE(tap(catalog->searchBar->textField(), 0.3));
    automation->pressKey("ctrl+a");
    automation->typeText(chosen->product_sku.value_or(""));
    driver_->advance(0.5);
    auto* results = dynamic_cast<UISearchController*>(catalog->serchController->contentViewController());
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(tap(results->tableView()->cellForRowAtIndexPath({0, 0}), 1));
    auto* detail = dynamic_cast<ProductDetailController*>(catalog->detailController->topViewController());
    ASSERT_NE(detail, nullptr);
    driver_->waitReal(0.2);
    driver_->advance(0.5);
    checkedStep("32-" + language + "-product");
    // Writes over one file each time and does not go through step(), so these in-between pictures
    // are not kept as test output.
    const testsupport::PictureSource picture = [this] { return driver_->picture(home + "/day-check.png"); };
    for (std::size_t i = 0; i < detail->attributeView->attributeAry().size(); ++i) {
        ui::Button* chooser = detail->attributeView->buttonAtIndex(int(i));
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(testsupport::withinReach(*automation, chooser));
        EXPECT_TRUE(testsupport::standsOut(*automation, chooser->imageView(), picture)) << "the arrow";
        const auto options = ProductAttributeView::optionsOf(*detail->attributeView->attributeAry()[i]);
        // Gets one function that opens the list and one that closes it, and compares the screen
        // around the two. The checks on the open list have to be inside the first function,
        // because afterwards it is closed again.
        EXPECT_TRUE(testsupport::leavesScreenAsItWas(
            *automation,
            [&] {
                ASSERT_TRUE(tap(chooser));
                ASSERT_TRUE(detail->attributeView->showList());
                ui::TableView* list = detail->attributeView->attributeListView();
                EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, list));
                const gfx::Image open = step("33-" + language + "-attribute-list-" + std::to_string(i));
                // Looks at the first three options at most; a shorter list is checked in full.
                for (std::size_t row = 0; row < options.size() && row < 3; ++row) {
                    auto* cell = list->cellForRowAtIndexPath({0, int(row)});
                    ASSERT_NE(cell, nullptr);
                    EXPECT_TRUE(testsupport::textIsDrawn(open, cell->textLabel())) << options[row];
                }
            },
            [&] { tap(detail->attributeView->btnBG()); }, picture, 50));
        EXPECT_FALSE(detail->attributeView->showList());
    }
    EXPECT_TRUE(testsupport::withinReach(*automation, detail->addToOrderBtn.get()));
    EXPECT_TRUE(testsupport::withinReach(*automation, detail->countTextField.get()));
    ASSERT_TRUE(tap(catalog->btnBack.get(), 1));

    // The inventory's product screen, and back to its list.
    ASSERT_TRUE(tap(tabs()->inventoryBtn->btn.get(), 1));
    auto* inventory = topOfTab<InventoryViewController>(UITabBarControllerExt::kInventoryTab);
    ASSERT_NE(inventory, nullptr);
    // The product opens from the first view inside column 1 of the first row, not from the row as
    // a whole.
    ASSERT_TRUE(tap(inventory->tblView()->cellAt({0, 0}, 1)->subviews().front().get(), 1));
    auto* shown = topOfTab<ProductDetailController>(UITabBarControllerExt::kInventoryTab);
    ASSERT_NE(shown, nullptr);
    driver_->waitReal(0.2);
    driver_->advance(0.5);
    checkedStep("34-" + language + "-inventory-product");
    for (ui::View* control : std::vector<ui::View*>{shown->countTextField.get(), shown->addToOrderBtn.get(),
                                                    shown->addBtn.get(), shown->deleteBtn.get()})
        EXPECT_TRUE(testsupport::withinReach(*automation, control));
    ui::View* back = nullptr;
    for (ui::View* v : automation->viewsWithText(Language::text("BACK")))
        if (dynamic_cast<ui::Button*>(v) && automation->isShown(v)) back = v;
    ASSERT_TRUE(tap(back, 1));
    // The same controller as before, so the list was uncovered again and not built anew.
    EXPECT_EQ(topOfTab<InventoryViewController>(UITabBarControllerExt::kInventoryTab), inventory);
}

// Switches to the other language, repeats the catalogue check in it and logs out. The texts to tap
// are looked up by key at each step, so they follow the language in force at that moment.
void RepresentativeDay::switchLanguageAndLogOut() {
    // The settings, reached from the home.
    ASSERT_TRUE(tap(tabs()->homeBtn->btn.get(), 1));
    const std::string homeTitle = tabs()->homeBtn->lableTitle->text();
    ASSERT_TRUE(tap(tabs()->settingsBtn->btn.get()));
    ASSERT_NE(tabs()->presentedViewController(), nullptr);
    ASSERT_TRUE(tapText(Language::text("SWITCHLANGUAGES")));
    // The day may start in either language, so the target is the one that is not on. Starting from
    // "Home", the Chinese entry is chosen.
    const bool english = homeTitle == "Home";
    ASSERT_TRUE(tapText(english ? "中文" : "English"));
    ASSERT_TRUE(tapText(Language::text("DONE")));
    ASSERT_EQ(tabs()->presentedViewController(), nullptr);
    EXPECT_EQ(tabs()->homeBtn->lableTitle->text(), english ? "首页" : "Home");
    gfx::Image switched = step("25-language");
    EXPECT_NE(shownWithText(tabs()->salesLibraryBtn->lableTitle->text()), nullptr);
    EXPECT_GT(pixelsUnlike(switched, {0, 702, 1024, 66}, switched.pixelAt(300, 764)), 300);
    checkTheCatalogueScreens();
    // The call above can fail fatally without ending this function, so logging out is skipped here
    // when it did.
    if (HasFatalFailure()) return;

    ASSERT_TRUE(tap(tabs()->settingsBtn->btn.get()));
    ASSERT_TRUE(tapText(Language::text("LOGOUTSETTINGS")));
    answerAlert(1); // SURE
    driver_->advance(0.5);
    ASSERT_NE(dynamic_cast<WeclomeViewController*>(app->window->rootViewController()), nullptr);
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::None);
    // Two tiles again, as at the start of the day.
    ASSERT_EQ(tiles().size(), 2u);
    gfx::Image out = step("26-logged-out");
    EXPECT_NE(shownWithText(Language::text("LOGINBUT")), nullptr) << "the login form in the new language";
    EXPECT_GT(pixelsUnlike(out, {0, 0, 1024, 768}, out.pixelAt(2, 400)), 20000);
}

} // namespace

// Needs no display: screen and time both come from the automation.
TEST_F(RepresentativeDay, FromTheTilesThroughAQuoteAndTheLibraryBackToTheTiles) {
    HeadlessDriver driver(*automation);
    liveTheDay(driver);
}

// The same day in a real SDL window on the X display.
TEST_F(RepresentativeDay, TheSameDayInARealWindow) {
    // Set up before the SDL window, which needs a display to open on. Without one the test is
    // skipped and not failed.
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    // Outside a fresh process this only starts the test again in one and returns. The window below
    // is therefore opened in the fresh process alone.
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess(170);
    host::SdlHost sdl(*app->window, "Vantorel");
    ASSERT_TRUE(sdl.open());
    // Holds references to the window host and the automation. Being declared after the host, it is
    // destroyed before it.
    WindowDriver driver(sdl, *automation);
    liveTheDay(driver);
}
