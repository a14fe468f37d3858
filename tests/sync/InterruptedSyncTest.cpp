/*
 * Breaks a sync at chosen points and checks what stays behind on the device. Faults injected into
 * the test back end, a lock on the database, a trigger, a posted notification or a passed deadline
 * end the sync. The screen delegate records the breaks it hears, and the lock hook records
 * statuses. After settle(), the tests compare table rows, stored keys and the requests that
 * reached the back end. Tests that loop over cases must rebuild the client folder, session and
 * engine between cases, because these outlive a single sync.
 */
#include "tests/sync/SyncFixture.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <sqlite3.h>

#include <algorithm>

using namespace synctest;
using testbackend::Fault;

namespace {

// Another program holding the client's database: no batch can begin meanwhile.
class DatabaseLock {
public:
    // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
    // statement that touches the file. If either call fails, locked_ stays false, so the user of
    // the lock has to check locked() before relying on it.
    explicit DatabaseLock(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) == SQLITE_OK)
            locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~DatabaseLock() {
        if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // Runs even after a failed open, since SQLite can hand back a handle in that case too;
        // closing a null handle does nothing.
        sqlite3_close(db_);
    }
    bool locked() const { return locked_; }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// Parts expected in the database after a break. They are requested in the order 513, 515, 516, so
// a break at 516 leaves {true, true, false}.
struct Stored {
    bool products;
    bool library;
    bool customers;
};

} // namespace

class InterruptedSyncTest : public SyncTest {
protected:
    // Every batch is whole or absent, and only stored parts carry their key.
    void expectStored(Stored stored) {
        DataAccessManager::sharedDataModel();
        EXPECT_EQ(rows("vantorel_product"), stored.products ? 3 : 0);
        EXPECT_EQ(rows("vantorel_product_attribute"), stored.products ? 3 : 0);
        EXPECT_EQ(rows("vantorel_image"), stored.products ? 3 : 0);
        EXPECT_EQ(rows("vantorel_library_files"), stored.library ? 2 : 0);
        EXPECT_EQ(rows("vantorel_customer"), stored.customers ? 2 : 0);
        EXPECT_EQ(rows("vantorel_customer_contact"), stored.customers ? 2 : 0);
        EXPECT_EQ(key("ProductSynced").has_value(), stored.products);
        // Expected absent even where both library rows are stored, as when 516 drops: storing the
        // table rows alone does not earn this key.
        EXPECT_FALSE(key("FileSynced"));
        EXPECT_FALSE(key("CustomerSynced"));
        EXPECT_FALSE(key("lastsync"));
        EXPECT_EQ(screen->finished, 0);
    }

    // Nothing reached the back end after the request that failed (and its re-send).
    void expectNothingAfter(int command) {
        auto commands = tableCommands();
        // Searches from the end, so a re-send does no harm: with 513, 515, 515 the last 515 is
        // also the last request. With 513, 515, 516 the match for 515 is not at rbegin() and the
        // check fails.
        auto last = std::find(commands.rbegin(), commands.rend(), command);
        // If the command was never sent, the search gives rend(), and the checks below would say
        // nothing about a break at that command.
        ASSERT_NE(last, commands.rend());
        EXPECT_EQ(last, commands.rbegin()) << testing::PrintToString(commands);
        EXPECT_TRUE(backend.requestsFor(517).empty());
    }
};

TEST_F(InterruptedSyncTest, DroppedConnectionOrLockStatusLeavesStoredBatchesWholeAndUnstoredPartsUnmarked) {
    struct Case {
        const char* name;
        Fault fault;
        bool locked; // "207": the lock handling takes over, the screen hears no break
        Stored stored;
    };
    const std::vector<Case> cases = {
        {"drop at products", Fault::of(Fault::Drop, 513, -1), false, {false, false, false}},
        {"drop at library", Fault::of(Fault::Drop, 515, -1), false, {true, false, false}},
        {"drop at customers", Fault::of(Fault::Drop, 516, -1), false, {true, true, false}},
        {"207 at library", Fault::of(Fault::Status, 515, -1).answering("207"), true, {true, false, false}},
        {"207 at customers", Fault::of(Fault::Status, 516, -1).answering("207"), true, {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.injectFault(c.fault);
        engine->startSync();
        // Waits for either ending: in the "207" cases the screen hears no break, so waiting for
        // screen->ended() alone would run out.
        ASSERT_TRUE(drive([&] { return screen->ended() || !lockStatuses.empty(); }));
        settle();
        if (c.locked) {
            EXPECT_EQ(lockStatuses, std::vector<std::string>{"207"});
            EXPECT_TRUE(screen->breaks.empty());
        } else {
            EXPECT_TRUE(lockStatuses.empty());
            EXPECT_EQ(screen->breaks, std::vector<std::string>{Language::text("999")});
        }
        expectStored(c.stored);
        expectNothingAfter(c.fault.command);

        // The next case starts from a new client folder and a new session.
        SyncModel::freeInstance();
        DataAccessManager::releaseDataModel();
        fnd::FileManager::removeItem(DataAccessManager::clientFolderPath());
        // These keys live in the user defaults, so removing the folder does not clear them. A
        // ProductSynced left by "drop at library" would satisfy the check in "drop at customers"
        // without that sync having set it.
        for (const char* suffix : {"ProductSynced", "FileSynced", "CustomerSynced"})
            fnd::UserDefaults::standard().removeObjectForKey(std::string("ACME-") + suffix);
        LoginMode::sharedInstance()->loginType = LoginMode::None;
        backend.clearFaults();
        backend.clearRequests();
        // A status left here would satisfy the next case's drive() at once, before its sync had
        // got anywhere.
        lockStatuses.clear();
        *screen = Screen{};
        showModules("1,1,1,1,1,1,1");
        // The fixture's engine still refers to the instance let go above. The new one needs the
        // screen as its delegate before startSync(), since the checks read what the screen hears.
        engine = SyncModel::sharedInstance();
        engine->delegate = screen;
    }
}

TEST_F(InterruptedSyncTest, LockStatus114DuringASyncReachesTheLockHook) {
    backend.injectFault(Fault::of(Fault::Status, 515, -1).answering("114"));
    engine->startSync();
    ASSERT_TRUE(drive([&] { return !lockStatuses.empty(); }));
    settle();
    EXPECT_EQ(lockStatuses, std::vector<std::string>{"114"});
    // The customer request follows the library request, so its absence shows that the sync stopped
    // at the status.
    EXPECT_TRUE(backend.requestsFor(516).empty());
    EXPECT_FALSE(key("FileSynced"));
}

TEST_F(InterruptedSyncTest, NetworkLossDuringTheImagesBreaksWithNetworkPoor) {
    // Holds the image replies back for half a second, so the stage is still under way when the
    // notification is posted.
    backend.injectFault(Fault::of(Fault::Delay, 769, -1).wait(0.5));
    engine->startSync();
    ASSERT_TRUE(
        drive([&] { return engine->state() == SyncModel::State::Images && !backend.requestsFor(769).empty(); }));
    fnd::NotificationCenter::defaultCenter().post("netUnconnect");
    // Checked before settle(): the break has to be reported within post() itself.
    EXPECT_EQ(screen->breaks, std::vector<std::string>{Language::text("NETWORKPOOR")});
    settle();
    EXPECT_TRUE(backend.requestsFor(516).empty());
    EXPECT_TRUE(backend.requestsFor(517).empty());
    // The product key is set once the product tables are stored; it does not wait for the images.
    EXPECT_EQ(key("ProductSynced"), "synced");
    EXPECT_FALSE(key("FileSynced"));
    EXPECT_FALSE(key("lastsync"));
}

TEST_F(InterruptedSyncTest, ABreakCancelsTheDelayedStartOfTheNextStage) {
    // The network goes just as the product images are in: the icon stage is due 0.1 s later.
    screen->onProgress = [](float progress, int stage) {
        if (stage == 1 && progress >= 1.0f) fnd::NotificationCenter::defaultCenter().post("netUnconnect");
    };
    engine->startSync();
    ASSERT_TRUE(drive([&] { return screen->ended(); }));
    ASSERT_EQ(screen->breaks, std::vector<std::string>{Language::text("NETWORKPOOR")});
    settle();
    EXPECT_TRUE(screen->emptyStages.empty());
    EXPECT_EQ(engine->imageType, 1);
    // Requests for the product images did go out under 769, so the paths are checked instead of
    // expecting an empty list.
    for (const auto& request : backend.requestsFor(769))
        EXPECT_EQ(request.path.find("cover_image"), std::string::npos) << request.path;
    EXPECT_TRUE(backend.requestsFor(516).empty());
}

TEST_F(InterruptedSyncTest, ABatchThatFailsToStoreBreaksTheSyncAndMarksNothing) {
    struct Case {
        const char* name;
        int lockAt; // the table request whose reply finds the database held
        Stored stored;
    };
    const std::vector<Case> cases = {
        {"products", 513, {false, false, false}},
        {"customers", 516, {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply waits a moment, so the database is held before it arrives.
        backend.injectFault(Fault::of(Fault::Delay, c.lockAt, 1).wait(0.3));
        DataAccessManager::sharedDataModel();
        engine->startSync();
        ASSERT_TRUE(drive([&] { return !backend.requestsFor(c.lockAt).empty(); }));
        {
            // Taken after the request has arrived and before its delayed reply, and held until the
            // sync has ended. The block then releases it before expectStored() reads the same
            // database.
            DatabaseLock lock(DataAccessManager::dataFilePath());
            ASSERT_TRUE(lock.locked());
            ASSERT_TRUE(drive([&] { return screen->ended(); }));
        }
        settle();
        EXPECT_EQ(screen->breaks, std::vector<std::string>{Language::text("FAILED")});
        expectStored(c.stored);
        expectNothingAfter(c.lockAt);

        SyncModel::freeInstance();
        DataAccessManager::releaseDataModel();
        fnd::FileManager::removeItem(DataAccessManager::clientFolderPath());
        // expectStored() has just checked that the other keys are absent, so ProductSynced is the
        // one that can be left over.
        fnd::UserDefaults::standard().removeObjectForKey("ACME-ProductSynced");
        LoginMode::sharedInstance()->loginType = LoginMode::None;
        backend.clearFaults();
        backend.clearRequests();
        *screen = Screen{};
        showModules("1,1,1,1,1,1,1");
        engine = SyncModel::sharedInstance();
        engine->delegate = screen;
    }
}

TEST_F(InterruptedSyncTest, ATableThatRefusesItsRowsKeepsItsOldRowsAndLeavesThePartUnmarked) {
    // A tag the device holds from before, and a table that now refuses every new row:
    // the tag batch's delete runs, its inserts fail.
    DataAccessManager::sharedDataModel();
    auto db = SharedDatabase::sharedDataBase();
    // RAISE(ABORT) undoes just the failing insert and leaves the transaction open, so the delete
    // before it would still stand. Finding the old tag afterwards therefore shows that the whole
    // batch was rolled back.
    ASSERT_TRUE(db->executeStatements(
        "INSERT INTO vantorel_product_tag(tag_id, tag_name) VALUES (7, 'Old');"
        "CREATE TRIGGER refuse_tags BEFORE INSERT ON vantorel_product_tag BEGIN SELECT RAISE(ABORT, 'refused'); END;"));

    // True although the sync breaks: the result tells that the sync came to an end, not that it
    // succeeded.
    ASSERT_TRUE(runSync());
    settle();
    EXPECT_EQ(screen->breaks, std::vector<std::string>{Language::text("FAILED")});
    EXPECT_EQ(screen->finished, 0);
    DataAccessManager::sharedDataModel();
    auto tags = SharedDatabase::sharedDataBase()->executeQuery("SELECT tag_id, tag_name FROM vantorel_product_tag");
    ASSERT_TRUE(tags.next());
    EXPECT_EQ(tags.intForColumn("tag_id"), 7);
    EXPECT_EQ(tags.stringForColumn("tag_name"), "Old");
    EXPECT_FALSE(tags.next());
    EXPECT_FALSE(key("ProductSynced"));
    EXPECT_FALSE(key("lastsync"));
    expectNothingAfter(513);
}

// Every transfer ends at its time-outs and low-speed limit; the sync as a whole
// breaks off at its deadline and says why.
TEST_F(InterruptedSyncTest, ASyncStillUnderWayAtItsDeadlineBreaksOff) {
    // The reply's delay of 1 s is well under this time-out, so the deadline ends the sync and not
    // the transfer.
    transport->messageTimeout = 10;
    engine->syncDeadline = 60;
    backend.injectFault(Fault::of(Fault::Delay, 513, 1).wait(1));
    engine->startSync();
    ASSERT_TRUE(drive([&] { return !backend.requestsFor(513).empty(); }));
    advance(61); // the table reply comes after the deadline
    ASSERT_TRUE(drive([&] { return screen->ended(); }));
    EXPECT_EQ(screen->breaks, std::vector<std::string>{Language::text("997")});
    settle();
    EXPECT_EQ(screen->finished, 0);
    EXPECT_TRUE(backend.requestsFor(515).empty());
    EXPECT_TRUE(backend.requestsFor(517).empty());
    EXPECT_FALSE(key("ProductSynced"));
}

// A sync that breaks while an order upload and a customer upload wait for their
// answers: both hear that they failed, no flag stays set and the wait box closes.
TEST_F(InterruptedSyncTest, ABreakEndsTheUploadsThatWaitWithAFailure) {
    struct Told : QuoteOrderStoreDelegate {
        void finishedUploadQuoteOrders(const std::string& status, const std::string&) override {
            statuses.push_back(status);
        }
        std::vector<std::string> statuses;
    } told;
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    store->setDelegate(&told);
    auto customers = CustomerDataModel::sharedInstance();
    // Both upload answers are held back for 2 s, so they are still awaited when the dropped 513
    // breaks the sync.
    backend.injectFault(Fault::of(Fault::Delay, 518).wait(2));
    backend.injectFault(Fault::of(Fault::Delay, 520).wait(2));
    backend.injectFault(Fault::of(Fault::Drop, 513, -1));

    LoginMode::sharedInstance()->loginType = LoginMode::Online;
    MessageBox::sharedInstance().BeginBlockWait(Language::text("SUBMITINGORDER"), 20);
    store->startUploadQuoteOrder(0);
    ASSERT_TRUE(customers->submitCustomerInfo("{}"));
    // Without these two checks, the cleared flags after the break could mean that no upload had
    // ever begun.
    ASSERT_TRUE(store->submitting());
    ASSERT_TRUE(customers->isUploading());
    engine->startSync();
    ASSERT_TRUE(drive([&] { return screen->ended(); }));
    EXPECT_EQ(screen->breaks, std::vector<std::string>{Language::text("999")});

    EXPECT_FALSE(store->submitting());
    EXPECT_EQ(store->currentQuoteOrderId(), -1);
    EXPECT_FALSE(customers->isUploading());
    EXPECT_EQ(told.statuses, std::vector<std::string>{"999"});
    EXPECT_EQ(MessageBox::sharedInstance().waitMsgBoxtag(), 0) << "the wait box closed";
    settle(); // the late answers reach nobody
    EXPECT_EQ(told.statuses.size(), 1u);

    // The delegate is a local object, so the store must let go of it before the test returns. The
    // local references are then dropped ahead of freeInstance(), so the test does not keep the old
    // instances alive.
    store->setDelegate(nullptr);
    store.reset();
    customers.reset();
    QuoteOrderStore::freeInstance();
    CustomerDataModel::freeInstance();
    MessageBox::sharedInstance().EndBlockWait();
}
