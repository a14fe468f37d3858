// What a login makes goes with it: logging out, or closing the program, destroys
// the login's session, store, caches, downloads and sync, and the next login, of
// another client, starts with new ones that know nothing of the first.
#include "tests/shell/BackendShellFixture.h"

#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Database/QuoteOrderEntity.h"
#include "Classes/Shell/HomeViewController.h"
#include "Platform/Foundation/HttpClient.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace shelltest;
using testbackend::Fault;

namespace {

// Weak references to the services of the login in force.
struct ServicesSeen {
    std::weak_ptr<LoginMode> session;
    std::weak_ptr<DataAccessManager> data;
    std::weak_ptr<ConfigManager> config;
    std::weak_ptr<CustomerDataModel> customers;
    std::weak_ptr<QuoteOrderStore> orders;
    std::weak_ptr<SaleslibraryModel> library;
    std::weak_ptr<SyncModel> sync;

    static ServicesSeen ofTheLoginNow() {
        return {LoginMode::sharedInstance(),
                DataAccessManager::sharedDataModel(),
                ConfigManager::sharedInstance(),
                CustomerDataModel::sharedInstance(),
                QuoteOrderStore::sharedQuoteOrderStore(),
                SaleslibraryModel::sharedInstance(),
                SyncModel::sharedInstance()};
    }
    // The services still alive, by name.
    std::vector<std::string> alive() const {
        std::vector<std::string> names;
        const std::pair<bool, const char*> services[] = {
            {!session.expired(), "session"}, {!data.expired(), "data"},
            {!config.expired(), "config"},   {!customers.expired(), "customers"},
            {!orders.expired(), "orders"},   {!library.expired(), "library"},
            {!sync.expired(), "sync"}};
        for (const auto& [isAlive, name] : services) {
            if (isAlive) names.push_back(name);
        }
        return names;
    }
};

constexpr const char* kFirstCustomer = "Left from the first login";

// Logs out through the settings sheet, as a person does.
void logOutFromTheSettings(host::Automation& automation, VantorelAppDelegate& app) {
    ASSERT_TRUE(automation.tap(app.tabBarController->homeBtn->btn.get()));
    automation.advance(0.5);
    ASSERT_TRUE(automation.tap(app.tabBarController->settingsBtn->btn.get()));
    automation.advance(0.5);
    ASSERT_TRUE(automation.tap(automation.viewWithText(Language::text("LOGOUTSETTINGS"))));
    automation.advance(0.5);
    ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
    ASSERT_TRUE(automation.tap(ui::AlertView::currentAlert()->buttonAtIndex(1))); // SURE
    automation.advance(0.5);
    ASSERT_TRUE(app.loginScreenIsRoot());
}

class NextLogin : public ShellTest {
protected:
    // The first login's state: an unsaved order for a customer, and every service in use.
    ServicesSeen firstLoginAtWork() {
        demoLogin(SkinManager::kDemoFolders[0]);
        auto order = QuoteOrderStore::sharedQuoteOrderStore()->createNewQuoteOrder();
        order->customerInfo = kFirstCustomer;
        CustomerDataModel::sharedInstance()->reloadCustomerData();
        return ServicesSeen::ofTheLoginNow();
    }
};

} // namespace

TEST_F(NextLogin, LoggingOutDestroysTheLoginsServicesAndTheNextLoginGetsNewOnes) {
    ServicesSeen first = firstLoginAtWork();
    ASSERT_EQ(first.alive().size(), 7u);

    ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings(*automation, *app));
    EXPECT_EQ(first.alive(), std::vector<std::string>{});

    demoLogin(SkinManager::kDemoFolders[1]);
    EXPECT_EQ(LoginMode::sharedInstance()->clientID, SkinManager::kDemoFolders[1]);
    EXPECT_NE(DataAccessManager::sharedDataModel()->context().clientFolder.find(SkinManager::kDemoFolders[1]),
              std::string::npos);
    auto order = QuoteOrderStore::sharedQuoteOrderStore()->createNewQuoteOrder();
    EXPECT_NE(order->customerInfo, std::optional<std::string>(kFirstCustomer));
    EXPECT_EQ(SyncModel::sharedInstance()->state(), SyncModel::State::Idle);
    EXPECT_EQ(first.alive(), std::vector<std::string>{});
}

TEST_F(NextLogin, ClosingTheProgramDestroysTheLoginsServices) {
    ServicesSeen first = firstLoginAtWork();
    ASSERT_EQ(first.alive().size(), 7u);

    automation.reset();
    app.reset();
    EXPECT_EQ(first.alive(), std::vector<std::string>{});
}

namespace {

// The files of that name anywhere under the folder.
std::vector<std::string> filesNamed(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename().string().find(name) != std::string::npos) found.push_back(it->path().string());
    }
    return found;
}

// Two clients on the back end, each with a representative "rep".
class NextLoginOnline : public BackendShell {
protected:
    void prepareBackend() override {
        testbackend::FixtureOptions second;
        second.clientId = "BETA";
        ASSERT_TRUE(testbackend::writeFixtures(fixtures + "/second", second));
        std::filesystem::rename(fixtures + "/second/BETA", fixtures + "/BETA");
        std::ofstream(fixtures + "/users.json", std::ios::trunc)
            << nlohmann::json::array({{{"accountId", "rep"}, {"password", "secret"}, {"clientId", "ACME"}},
                                      {{"accountId", "rep"}, {"password", "secret"}, {"clientId", "BETA"}}})
                   .dump();
    }
    // Logs in from the form up to the home and its sync offer.
    void loginToTheOffer(const std::string& client) {
        ASSERT_NO_FATAL_FAILURE(typeLogin(client));
        ASSERT_TRUE(drive(
            [&] { return tabs() != nullptr && alert() && alert()->tag() == HomeViewController::kOfferAlertTag; }));
    }
};

} // namespace

TEST_F(NextLoginOnline, ALogoutWithASyncedClientAndADownloadOnItsWayLeavesNothingToTheNextClient) {
    ASSERT_NO_FATAL_FAILURE(loginToTheOffer("ACME"));
    answerAlert(1); // UPDATE_YES: the full sync
    ASSERT_NE(syncScreen(), nullptr);
    ResourceUpdateView* panel = syncScreen()->resourceUpdateView_.get();
    ASSERT_TRUE(drive([&] {
        return panel->btnsync->isEnabled() &&
               panel->syncInfoProduc->lbprogressTxt->text() == Language::text("COMPLETED");
    }));
    QuoteOrderStore::sharedQuoteOrderStore()->createNewQuoteOrder()->customerInfo = kFirstCustomer;
    // A library file on its way when the representative logs out.
    backend.injectFault(Fault::of(Fault::Delay, 769).wait(1.5));
    auto library = SaleslibraryModel::sharedInstance();
    ASSERT_EQ(library->downloadLibraryFile(1, std::string("doc1.pdf")), SaleslibraryModel::StartRefusal::None);
    ASSERT_TRUE(library->isInDownloadList(std::string("doc1.pdf")));
    library.reset();
    ServicesSeen first = ServicesSeen::ofTheLoginNow();

    ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings(*automation, *app));
    EXPECT_EQ(first.alive(), std::vector<std::string>{});

    ASSERT_NO_FATAL_FAILURE(loginToTheOffer("BETA"));
    answerAlert(0); // UPDATE_NOTNOW
    EXPECT_EQ(LoginMode::sharedInstance()->clientID, "BETA");
    EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isInDownloadList(std::string("doc1.pdf")));
    EXPECT_EQ(SyncModel::sharedInstance()->state(), SyncModel::State::Idle);
    EXPECT_NE(QuoteOrderStore::sharedQuoteOrderStore()->createNewQuoteOrder()->customerInfo,
              std::optional<std::string>(kFirstCustomer));
    // The first client's download was cut with its login: past the server's
    // delay, nothing of it arrived anywhere in the home, nor any part of it is left.
    waitFor([] { return false; }, 2.0);
    automation->runPending();
    EXPECT_EQ(filesNamed(home, "doc1.pdf"), std::vector<std::string>{});
    EXPECT_EQ(first.alive(), std::vector<std::string>{});
}

// Closing the program is no logout for what a paused download received: the
// part and its record stay for a later run to continue.
TEST_F(NextLoginOnline, ClosingTheProgramKeepsWhatAPausedDownloadReceived) {
    ASSERT_NO_FATAL_FAILURE(loginToTheOffer("ACME"));
    answerAlert(1); // UPDATE_YES: the full sync brings the library's files
    ASSERT_NE(syncScreen(), nullptr);
    ResourceUpdateView* panel = syncScreen()->resourceUpdateView_.get();
    ASSERT_TRUE(drive([&] {
        return panel->btnsync->isEnabled() &&
               panel->syncInfoProduc->lbprogressTxt->text() == Language::text("COMPLETED");
    }));
    const std::string partial = HttpNetworkCtrl::temporaryPathFor("ACME", 5, "doc1.pdf");
    const std::string record = fnd::HttpTransfer::partialRecordPath(partial);
    fnd::FileManager::createDirectory(fnd::FileManager::deletingLastPathComponent(partial), true);
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(partial, std::string(100000, 'x')));
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(record, "300000\n\n\n"));
    backend.injectFault(Fault::of(Fault::Delay, 769, -1).wait(3));
    auto library = SaleslibraryModel::sharedInstance();
    ASSERT_EQ(library->downloadLibraryFile(1, std::string("doc1.pdf")), SaleslibraryModel::StartRefusal::None);
    ASSERT_TRUE(waitFor([&] { return !backend.requestsFor(769).empty(); }, 10));
    library->pauseDownloadFile(std::string("doc1.pdf"));
    library.reset();
    ASSERT_TRUE(fnd::FileManager::fileExists(partial));

    automation.reset();
    app.reset();
    EXPECT_TRUE(fnd::FileManager::fileExists(partial));
    EXPECT_TRUE(fnd::FileManager::fileExists(record));
}
