// A representative's day against the test back end, driven as a person drives
// the program: the first login of a new client from the form, the first full
// sync, a quote for a customer made on the device and submitted, an incremental
// sync, a day without the server (an offline login and a quote saved offline),
// the server back (the session's silent login and the offline quote sent), and
// a lock status that ends the session.
#include "tests/shell/BackendShellFixture.h"

#include "Classes/Catalog/AddToOrderController.h"
#include "Classes/Catalog/CatalogViewController.h"
#include "Classes/Catalog/DetailCell.h"
#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Classes/Customer/CustomerInfoView.h"
#include "Classes/Customer/CustomerViewController.h"
#include "Classes/Common/SearchResultTableView.h"
#include "Classes/Shell/HomeViewController.h"
#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Classes/Order/QuoteOrderViewController.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Host/SdlHost.h"
#include "tests/support/AlertButtons.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/VirtualDisplay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

using namespace shelltest;
using nlohmann::json;
using testbackend::Fault;

namespace {

constexpr const char* kShopName = "Harbour Shop";

class RepresentativeDayBackend : public BackendShell {
protected:
    // The screens the program itself registers besides the shell's.
    void prepare() override {
        addCatalogTab();
        addCustomerTab();
    }

    // What the window shows now, kept as a test picture: the headless window's
    // drawing, or what the real window on the display shows.
    gfx::Image picture(const std::string& name) {
        if (!sdl) return shot(name);
        sdl->runFor(0.3);
        gfx::Image shown = sdl->readScreen();
        const std::string path = home + "/window-" + name;
        EXPECT_TRUE(shown.writePNG(path));
        testsupport::keepScreenshot(path);
        return shown;
    }

    // Lets taps, animations and delayed work finish.
    void settle(double seconds = 0.5) {
        automation->runPending();
        automation->advance(seconds);
        automation->runPending();
    }
    // The first view showing that text, or null.
    ui::View* shown(const std::string& text) const {
        for (ui::View* view : automation->viewsWithText(text)) {
            if (automation->isShown(view)) return view;
        }
        return nullptr;
    }
    bool tapText(const std::string& text) {
        bool tapped = automation->tap(shown(text));
        settle();
        return tapped;
    }
    template <class T> static T* ancestorOf(ui::View* view) {
        for (; view; view = view->superview()) {
            if (auto* found = dynamic_cast<T*>(view)) return found;
        }
        return nullptr;
    }
    std::string alertMessage() const { return alert() ? alert()->message() : std::string(); }
    // Taps the button of the shown alert with that title.
    bool answerAlertTitled(const std::string& title) {
        bool tapped = testsupport::tapAlertButton(*automation, title);
        settle();
        return tapped;
    }

    // A tab opened from its button in the bar; the screen on top of its navigation.
    template <class T> T* openTab(TabBarItemButton* button, int tab) {
        EXPECT_TRUE(automation->tap(button->btn.get()));
        settle(1.0);
        auto* navigation = dynamic_cast<ui::NavigationController*>(tabs()->viewControllers()[size_t(tab)].get());
        return navigation ? dynamic_cast<T*>(navigation->topViewController()) : nullptr;
    }
    CatalogViewController* openCatalog() {
        auto* catalog = openTab<CatalogViewController>(tabs()->catalogBtn.get(), UITabBarControllerExt::kCatalogTab);
        for (int i = 0; i < 3; ++i) {
            ImageLoadQueueManager::sharedInstance().waitForReads();
            settle();
        }
        return catalog;
    }
    // The grid's tile that shows a product of that name, or null.
    DetailCell* tileNamed(const std::string& name) const {
        for (ui::View* view : automation->viewsWithText(name)) {
            if (auto* cell = ancestorOf<DetailCell>(view); cell && automation->isShown(cell)) return cell;
        }
        return nullptr;
    }
    // Adds the product from its tile, choosing every open attribute in the dialog.
    void addFromCatalogue(const std::string& name) {
        CatalogViewController* catalog = openCatalog();
        ASSERT_NE(catalog, nullptr);
        DetailCell* tile = tileNamed(name);
        ASSERT_NE(tile, nullptr) << name;
        ASSERT_TRUE(automation->tap(tile->addOrderBtn.get()));
        settle();
        auto& popover = catalog->detailViewController->orderAdding.addToOrderPopController;
        if (!popover) return; // nothing to choose: added at once
        auto* dialog = dynamic_cast<AddToOrderController*>(popover->contentViewController());
        ASSERT_NE(dialog, nullptr);
        for (int i = dialog->attributeView->firstMissingChoice(); i >= 0;
             i = dialog->attributeView->firstMissingChoice()) {
            ASSERT_TRUE(automation->tap(dialog->attributeView->buttonAt(i)));
            settle();
            auto* list = dialog->attributeView->attributeListView();
            ASSERT_NE(list->cellForRowAtIndexPath({0, 0}), nullptr);
            ASSERT_TRUE(automation->tap(list->cellForRowAtIndexPath({0, 0})));
            settle();
        }
        ASSERT_TRUE(automation->tap(dialog->addToOrderBtn.get()));
        settle(1.0);
    }

    // The customer tab's NEW, a name typed into the editor's first row, DONE.
    void makeCustomer(const std::string& name) {
        auto* tab = openTab<CustomerViewController>(tabs()->customerBtn.get(), UITabBarControllerExt::kCustomerTab);
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tapText(Language::text("NEW")));
        ui::TableView& form = *tab->customerInfo()->tableCustomerInfo;
        auto* row = dynamic_cast<CustomerAttributeCell*>(form.cellForRowAtIndexPath({1, 0}));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(automation->type(row->txtAttributeValue.get(), name));
        ASSERT_TRUE(tapText(Language::text("DONE")));
    }

    // The orders tab opens the unsaved order in the editor; the customer is
    // found by typing the start of its name and picked from the list; SAVE.
    void saveOrderFor(const std::string& customer, const std::string& shotName) {
        auto* editor = openTab<QuoteOrderViewController>(tabs()->quoteOrderBtn.get(), UITabBarControllerExt::kOrderTab);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->state, QuoteOrderViewController::NewOrder);
        ASSERT_TRUE(automation->tap(editor->customerField()));
        automation->typeText(customer.substr(0, 4));
        settle();
        ASSERT_TRUE(editor->customerPopover()->isPopoverVisible());
        ui::View* result = nullptr;
        for (ui::View* view : automation->viewsWithText(customer)) {
            if (view->isDescendantOf(editor->customerResults()->view())) result = view;
        }
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(automation->tap(result));
        settle();
        EXPECT_EQ(editor->customerField()->text(), customer);
        gfx::Image shownOrder = picture(shotName);
        // The customer's name in its field and the line in the table.
        EXPECT_GT(pixelsUnlike(shownOrder, {112, 122, 200, 24}, gfx::Color::whiteColor()), 50);
        EXPECT_GT(pixelsUnlike(shownOrder, {150, 225, 150, 30}, gfx::Color::whiteColor()), 50);
        ASSERT_TRUE(automation->tap(editor->saveButton()));
        settle();
        EXPECT_EQ(alertMessage(), Language::text("SAVEDSUCCESS"));
        ASSERT_TRUE(answerAlertTitled(Language::text("OK")));
    }
    QuoteOrderHistoryController* history() const {
        auto* navigation =
            dynamic_cast<ui::NavigationController*>(tabs()->viewControllers()[UITabBarControllerExt::kOrderTab].get());
        return navigation ? dynamic_cast<QuoteOrderHistoryController*>(navigation->topViewController()) : nullptr;
    }
    // The history's row of that order, scrolled into view.
    QuoteOrderHistoryTableViewCell* historyRow(int serial) {
        QuoteOrderHistoryController* screen = history();
        if (!screen) return nullptr;
        for (std::size_t i = 0; i < screen->selectOrders().size(); ++i) {
            if (screen->selectOrders()[i]->serial != serial) continue;
            screen->historyOrderTable()->scrollToRowAtIndexPath({0, int(i)}, ui::TableView::ScrollPosition::Middle,
                                                                false);
            automation->runPending();
            return dynamic_cast<QuoteOrderHistoryTableViewCell*>(
                screen->historyOrderTable()->cellForRowAtIndexPath({0, int(i)}));
        }
        return nullptr;
    }
    // Runs the loop and the test clock until an alert with that message shows.
    bool waitForAlert(const std::string& message) {
        return drive([&] { return alertMessage() == message; });
    }

    // Runs a sync on the sync tab until every row says COMPLETED, noting each
    // progress the product row showed on the way and one picture half way.
    std::set<double> runSyncToTheEnd(const std::string& shotName) {
        std::set<double> seen;
        ResourceUpdateView* panel = syncScreen()->resourceUpdateView_.get();
        bool pictured = false;
        EXPECT_TRUE(drive([&] {
            seen.insert(panel->syncInfoProduc->progressValue());
            if (!pictured && panel->syncInfoProduc->lbprogressTxt->text() == Language::text("COMPLETED") &&
                panel->syncInfoCustomer->lbprogressTxt->text() != Language::text("COMPLETED")) {
                pictured = true;
                halfWay = picture(shotName);
            }
            return panel->btnsync->isEnabled() &&
                   panel->syncInfoCustomer->lbprogressTxt->text() == Language::text("COMPLETED");
        }));
        automation->runPending();
        EXPECT_TRUE(pictured) << "the sync was seen half way";
        for (SyncInfoItem* row :
             {panel->syncInfoProduc.get(), panel->syncInfoIcon.get(), panel->syncInfoCustomer.get()})
            EXPECT_EQ(row->lbprogressTxt->text(), Language::text("COMPLETED"));
        return seen;
    }

    // The commands the back end received since the mark, in order.
    std::vector<int> commandsSince(std::size_t mark) const {
        std::vector<int> seen = commands();
        return std::vector<int>(seen.begin() + long(std::min(mark, seen.size())), seen.end());
    }
    static long indexOf(const std::vector<int>& seen, int command) {
        auto found = std::find(seen.begin(), seen.end(), command);
        return found == seen.end() ? -1 : long(found - seen.begin());
    }
    // The orders of the order uploads the back end received, in order.
    std::vector<json> orderUploads() const {
        std::vector<json> sent;
        for (const auto& text : backend.uploads()) {
            json body = json::parse(text, nullptr, false);
            if (body.is_object() && body.contains("order")) sent.push_back(body["order"]);
        }
        return sent;
    }
    // The order upload of that number (from 0) was the last and sent that one
    // quote with the server's id of its customer.
    void expectUploadOfTheOneQuote(std::size_t upload, int serial) {
        auto orders = orderUploads();
        ASSERT_EQ(orders.size(), upload + 1);
        ASSERT_EQ(orders[upload].size(), 1u);
        EXPECT_EQ(orders[upload][0]["order_id"], serial);
        EXPECT_EQ(orders[upload][0]["customer_id"], serverId);
    }
    std::string productsFixture() const { return fixtures + "/ACME/products.json"; }
    // The server renames a product in its catalogue.
    void renameProductOnTheServer(int productId, const std::string& name) {
        std::ifstream in(productsFixture());
        json tables = json::parse(in);
        for (auto& product : tables[0]) {
            if (product["productID"] == productId) product["productName"] = name;
        }
        std::ofstream(productsFixture(), std::ios::trunc) << tables.dump(1);
    }
    void writeDeviceStatus(const std::string& status) {
        std::ofstream(fixtures + "/ACME/device_status", std::ios::trunc) << status << "\n";
    }
    // Pictures of the main tabs show the bar's buttons with their titles at the foot.
    static void expectTheBar(const gfx::Image& picture) {
        ASSERT_EQ(picture.pixelWidth(), 1024);
        EXPECT_GT(pixelsUnlike(picture, {540, 706, 480, 60}, picture.pixelAt(1021, 765)), 300);
    }
    // An alert's box with its text in the middle of the dimmed screen.
    static void expectAnAlertBox(const gfx::Image& picture) {
        ASSERT_EQ(picture.pixelWidth(), 1024);
        EXPECT_GT(pixelsUnlike(picture, {380, 320, 260, 120}, picture.pixelAt(200, 500)), 5000);
    }

    // The whole day, from the login form to the lock.
    void liveTheDay() {
        using Stage = void (RepresentativeDayBackend::*)();
        for (Stage stage :
             {&RepresentativeDayBackend::firstLoginOfANewClient, &RepresentativeDayBackend::firstFullSync,
              &RepresentativeDayBackend::quoteForACustomerMadeOnTheDevice, &RepresentativeDayBackend::incrementalSync,
              &RepresentativeDayBackend::aDayWithoutTheServer, &RepresentativeDayBackend::theServerComesBack,
              &RepresentativeDayBackend::aLockEndsTheSession}) {
            (this->*stage)();
            if (HasFatalFailure()) return;
        }
    }

    // The login form of a new device, typed in; the home offers the first sync.
    void firstLoginOfANewClient() {
        ASSERT_FALSE(fm::fileExists(clientFolder()));
        ASSERT_NO_FATAL_FAILURE(fillLoginForm());
        loginPicture = picture("day-backend-01-login.png");
        EXPECT_GT(pixelsUnlike(loginPicture, {0, 0, 1024, 768}, loginPicture.pixelAt(5, 5)), 5000);
        ASSERT_TRUE(automation->tap(shown(Language::text("LOGINBUT"))));
        // The login's wait box, or already the settings stage's when the reply came quickly.
        const std::string waiting = waitBoxText();
        EXPECT_TRUE(waiting == Language::text("LOGINWAITING") || waiting == Language::text("SYNUSERCONFIG")) << waiting;
        ASSERT_TRUE(drive([&] { return alert() && alert()->tag() == HomeViewController::kOfferAlertTag; }));
        EXPECT_EQ(loginScreen(), nullptr);
        EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Online);
        EXPECT_TRUE(fm::isDirectory(clientFolder()));
        EXPECT_EQ(alertMessage(), Language::text("HAVEUPDATE"));
        expectTheBar(picture("day-backend-02-home-offer.png"));
    }

    // The first full sync, accepted from the home's offer, fills the catalogue.
    void firstFullSync() {
        // The customer tables come late, so the screen is seen with part of the work done.
        backend.injectFault(Fault::of(Fault::Delay, 516).wait(0.4));
        const std::size_t mark = backend.requests().size();
        answerAlert(1); // UPDATE_YES
        ASSERT_EQ(tabs()->iCurSelectTab, UITabBarControllerExt::kSyncTab);
        ASSERT_NE(syncScreen(), nullptr);
        std::set<double> progress = runSyncToTheEnd("day-backend-03-sync-half-way.png");
        // Half way the product row's bar is full and the customer row's still empty.
        EXPECT_GT(pixelsUnlike(halfWay, {20, 166, 790, 4}, halfWay.pixelAt(400, 298)), 2500);
        EXPECT_EQ(*progress.begin(), 0);
        EXPECT_EQ(*progress.rbegin(), 1);
        EXPECT_GE(progress.size(), 2u) << "the product row's bar moved";
        auto requests = backend.requestsFor(513);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().parameters.value("isFull", ""), "true") << requests.back().parameters.dump();
        for (int command : {513, 515, 516, 517}) EXPECT_GE(indexOf(commandsSince(mark), command), 0) << command;
        expectTheBar(picture("day-backend-04-sync-completed.png"));

        // The catalogue lists the synced products.
        CatalogViewController* catalog = openCatalog();
        ASSERT_NE(catalog, nullptr);
        for (const char* name : {"Product 1", "Product 2", "Product 3"}) EXPECT_NE(tileNamed(name), nullptr) << name;
        catalogPicture = picture("day-backend-05-catalogue.png");
        expectTheBar(catalogPicture);
        EXPECT_GT(pixelsUnlike(catalogPicture, {260, 60, 760, 200}, gfx::Color::whiteColor()), 500);
    }

    // A customer made on the device, a quote for it saved and submitted: the
    // customer goes first, the order after it with the server's id.
    void quoteForACustomerMadeOnTheDevice() {
        ASSERT_NO_FATAL_FAILURE(makeCustomer(kShopName));
        auto data = DataAccessManager::sharedDataModel();
        auto local = data->customerModel->getCustomerByCustomerName(std::string(kShopName));
        ASSERT_TRUE(local);
        EXPECT_LT(local->customer_id, 0);
        gfx::Image customerPicture = picture("day-backend-06-new-customer.png");
        // The editor shows the new customer's name beside its label.
        EXPECT_GT(pixelsUnlike(customerPicture, {670, 248, 200, 24}, customerPicture.pixelAt(900, 260)), 50);
        ASSERT_NO_FATAL_FAILURE(addFromCatalogue("Product 2"));
        EXPECT_EQ(tabs()->quoteOrderBtn->badgeValue(), "1");
        ASSERT_NO_FATAL_FAILURE(saveOrderFor(kShopName, "day-backend-07-quote-editor.png"));
        auto saved = unsubmittedQuotes();
        ASSERT_EQ(saved.size(), 1u);
        const int firstQuote = saved[0]->serial;

        QuoteOrderHistoryTableViewCell* row = historyRow(firstQuote);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(automation->tap(row));
        settle(1.0);
        auto* editor = dynamic_cast<QuoteOrderViewController*>(
            dynamic_cast<ui::NavigationController*>(tabs()->viewControllers()[UITabBarControllerExt::kOrderTab].get())
                ->topViewController());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(automation->tap(editor->submitButton()));
        settle();
        EXPECT_EQ(alertMessage(), Language::text("SUBMITORDERALERT"));
        const std::size_t mark = backend.requests().size();
        ASSERT_TRUE(answerAlertTitled(Language::text("SUBMIT")));
        ASSERT_TRUE(waitForAlert(Language::text("SUCCESSFULLYSUBMIT"))) << alertMessage();
        std::vector<int> sent = commandsSince(mark);
        ASSERT_GE(indexOf(sent, 520), 0);
        ASSERT_GE(indexOf(sent, 518), 0);
        EXPECT_LT(indexOf(sent, 520), indexOf(sent, 518)) << "the customer goes before the order";
        auto uploaded = data->customerModel->getCustomerByCustomerName(std::string(kShopName));
        ASSERT_TRUE(uploaded);
        serverId = uploaded->customer_id;
        EXPECT_GT(serverId, 0);
        expectUploadOfTheOneQuote(0, firstQuote);
        ASSERT_TRUE(answerAlertTitled(Language::text("OK")));
        settle();
        row = historyRow(firstQuote);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(automation->isShown(row->btnSubmit.get())) << "a submitted order has no submit button";
        expectTheBar(picture("day-backend-08-history-submitted.png"));
    }

    // The sync tab's button: an incremental sync brings a product the server changed.
    void incrementalSync() {
        renameProductOnTheServer(2, "Product 2 Deluxe");
        openTab<SyncViewController>(tabs()->syncBtn.get(), UITabBarControllerExt::kSyncTab);
        backend.injectFault(Fault::of(Fault::Delay, 516).wait(0.4));
        ASSERT_TRUE(automation->tap(syncScreen()->resourceUpdateView_->btnsync.get()));
        runSyncToTheEnd("day-backend-09-incremental-sync.png");
        auto requests = backend.requestsFor(513);
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests.back().parameters.value("isFull", ""), "false") << requests.back().parameters.dump();
        ASSERT_NE(openCatalog(), nullptr);
        EXPECT_NE(tileNamed("Product 2 Deluxe"), nullptr);
        EXPECT_EQ(tileNamed("Product 2"), nullptr);
        // The second tile's title is drawn anew; the first tile stays as it was.
        gfx::Image changed = picture("day-backend-10-catalogue-changed.png");
        EXPECT_GT(pixelsChanged(catalogPicture, changed, {450, 195, 180, 20}), 20);
        EXPECT_EQ(pixelsChanged(catalogPicture, changed, {257, 195, 180, 20}), 0);
    }

    // The server goes away: the next login is an offline one, and a quote is saved offline.
    void aDayWithoutTheServer() {
        port = backend.port();
        backend.stop();
        // The settings button is out of sight beside the catalogue's panel: home first.
        openTab<ui::ViewController>(tabs()->homeBtn.get(), UITabBarControllerExt::kHomeTab);
        ASSERT_TRUE(automation->tap(tabs()->settingsBtn->btn.get()));
        settle();
        ASSERT_TRUE(tapText(Language::text("LOGOUTSETTINGS")));
        answerAlert(1); // SURE
        ASSERT_NE(loginScreen(), nullptr);
        ASSERT_NO_FATAL_FAILURE(typeLogin());
        ASSERT_TRUE(drive([&] { return loginScreen() == nullptr; }));
        EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Offline);
        EXPECT_EQ(alertMessage(), Language::text("USINGOFFLINE"));
        expectAnAlertBox(picture("day-backend-11-offline-login.png"));
        ASSERT_TRUE(answerAlertTitled(Language::text("OK")));
        ASSERT_NO_FATAL_FAILURE(addFromCatalogue("Product 2 Deluxe"));
        ASSERT_NO_FATAL_FAILURE(saveOrderFor(kShopName, "day-backend-12-offline-quote.png"));
        auto saved = unsubmittedQuotes();
        ASSERT_EQ(saved.size(), 1u) << "one quote waits to be sent";
        offlineQuote = saved[0]->serial;
        EXPECT_EQ(saved[0]->customer->customer_id, serverId);
        ASSERT_NE(historyRow(offlineQuote), nullptr);
        EXPECT_TRUE(automation->isShown(historyRow(offlineQuote)->btnSubmit.get()));
    }

    // The server comes back: the session logs in again by itself, and the
    // quote saved offline goes with its customer's server id.
    void theServerComesBack() {
        ASSERT_TRUE(backend.start(fixtures, port));
        std::size_t mark = backend.requests().size();
        // The system reports the network back; the notifier answers for the probe host.
        ASSERT_TRUE(
            drive([&] { return app->hostReach->currentReachabilityStatus() != fnd::Reachability::NotReachable; }));
        fnd::NotificationCenter::defaultCenter().post(fnd::Reachability::ChangedNotification, app->hostReach.get());
        ASSERT_TRUE(drive([&] {
            return LoginMode::sharedInstance()->loginType == LoginMode::Online &&
                   MessageBox::sharedInstance().waitMsgBoxtag() == 0 && idle();
        }));
        EXPECT_EQ(indexOf(commandsSince(mark), 258), 0) << "the silent login";
        EXPECT_EQ(loginScreen(), nullptr);
        EXPECT_EQ(alert(), nullptr);

        // The quote saved offline goes now, its customer already known to the server.
        QuoteOrderHistoryTableViewCell* row = historyRow(offlineQuote);
        ASSERT_NE(row, nullptr);
        mark = backend.requests().size();
        ASSERT_TRUE(automation->tap(row->btnSubmit.get()));
        EXPECT_NE(alertMessage(), Language::text("SUBMITORDERALERT")); // a known customer: no question
        ASSERT_TRUE(waitForAlert(Language::text("SUCCESSFULLYSUBMIT"))) << alertMessage();
        std::vector<int> sent = commandsSince(mark);
        EXPECT_EQ(indexOf(sent, 520), -1);
        EXPECT_GE(indexOf(sent, 518), 0);
        expectUploadOfTheOneQuote(1, offlineQuote);
        ASSERT_TRUE(answerAlertTitled(Language::text("OK")));
        EXPECT_TRUE(unsubmittedQuotes().empty());
        // Two rows in the history now, neither with a submit button.
        gfx::Image submitted = picture("day-backend-13-offline-quote-submitted.png");
        EXPECT_GT(pixelsUnlike(submitted, {30, 235, 650, 25}, gfx::Color::whiteColor()), 100);
        EXPECT_EQ(pixelsUnlike(submitted, {860, 180, 90, 80}, gfx::Color::whiteColor()), 0);
    }

    // The device is locked: back in the foreground the device check ends the
    // session with the lock alert, and the login screen comes back.
    void aLockEndsTheSession() {
        writeDeviceStatus("207");
        app->applicationWillEnterForeground();
        ASSERT_TRUE(drive([&] { return alert() && alert()->tag() == VantorelAppDelegate::kLockAlertTag; }));
        EXPECT_EQ(alertMessage(), Language::text("207"));
        gfx::Image locked = picture("day-backend-14-lock-alert.png");
        expectAnAlertBox(locked);
        answerAlert(0);
        ASSERT_NE(loginScreen(), nullptr);
        EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::None);
        gfx::Image end = picture("day-backend-15-login-again.png");
        // The login screen of the morning again, in place of the dimmed tabs.
        EXPECT_GT(pixelsChanged(locked, end, {0, 20, 1024, 748}, 4), 5000);
        EXPECT_LT(pixelsChanged(loginPicture, end, {0, 20, 1024, 260}, 4), 50);
    }

    std::vector<std::shared_ptr<QuoteOrderEntity>> unsubmittedQuotes() {
        return QuoteOrderStore::sharedQuoteOrderStore()->fetchQuoteOrders(QuoteOrderModel::NotUploaded, std::nullopt);
    }

    host::SdlHost* sdl = nullptr; // the real window, when the day runs in one
    gfx::Image halfWay;           // the sync screen half way through the last sync
    gfx::Image loginPicture;      // the login form of the morning
    gfx::Image catalogPicture;    // the catalogue after the first sync
    int serverId = 0;             // the server's id of the customer made on the device
    int offlineQuote = 0;         // the serial of the quote saved offline
    int port = 0;                 // where the back end listens, also after coming back
};

} // namespace

TEST_F(RepresentativeDayBackend, FromTheFirstLoginThroughADayWithoutTheServerToTheLock) { liveTheDay(); }

// The same day in a real SDL window on the X display.
TEST_F(RepresentativeDayBackend, RunsInARealWindow) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    host::SdlHost window(*app->window, "Vantorel");
    ASSERT_TRUE(window.open());
    sdl = &window;
    liveTheDay();
    sdl = nullptr;
}
