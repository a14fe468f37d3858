#include "tests/sync/SyncFixture.h"

#include "Classes/Common/DateText.h"
#include "Classes/Common/Language.h"
#include "Platform/Graphics/Image.h"

#include <algorithm>

using namespace synctest;

namespace {

int indexOf(const std::vector<testbackend::RecordedRequest>& log, int command) {
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].command == command) return static_cast<int>(i);
    return -1;
}

std::size_t downloadsOf(const std::vector<testbackend::RecordedRequest>& log, const std::string& name) {
    return std::count_if(log.begin(), log.end(), [&](const auto& r) {
        return r.command == 769 && fnd::FileManager::lastPathComponent(r.path) == name;
    });
}

// The file's bytes; a file that cannot be read fails the test.
std::string fileText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(fnd::FileManager::readFile(path, text)) << path;
    return text;
}

// The server's product picture painted anew (blue, larger than a thumbnail); its new bytes.
std::string repaintServerPicture(const std::string& fixtures, const std::string& name) {
    const std::string path = fixtures + "/ACME/files/product/" + name;
    EXPECT_TRUE(gfx::Image::blank({400, 300}, 1, gfx::Color::blueColor()).writePNG(path));
    return fileText(path);
}

} // namespace

TEST_F(SyncTest, FullSyncStoresEveryTableFetchesEveryImageAndAcknowledgesInOrder) {
    ASSERT_TRUE(runSync());
    ASSERT_TRUE(screen->breaks.empty()) << screen->breaks.front();
    EXPECT_EQ(screen->finished, 1);
    EXPECT_EQ(screen->customersStored, 1);

    // Tables: every row of the fixture's replies is stored.
    const std::vector<std::pair<std::string, int>> expected = {
        {"vantorel_product", 3},
        {"vantorel_product_attribute", 3},
        {"vantorel_fields_product_attribute", 1},
        {"vantorel_product_category_xref", 3},
        {"vantorel_product_price", 3},
        {"vantorel_image", 3},
        {"vantorel_category", 2},
        {"vantorel_product_tag", 1},
        {"vantorel_product_related_tag", 1},
        {"vantorel_library_files", 2},
        {"vantorel_library_category", 1},
        {"vantorel_customer", 2},
        {"vantorel_customer_attribute", 2},
        {"vantorel_customer_address", 2},
        {"vantorel_customer_contact", 2},
    };
    for (const auto& [table, count] : expected) EXPECT_EQ(rows(table), count) << table;

    // Images: downloaded into their folders; the thumbnails the server lacks are made here.
    // A thumbnail the server answers 404 for late (after the stage's progress was
    // full) is removed by the transport and made again by a later run, so wait
    // for the thumbnails themselves rather than for the first run.
    auto thumbnail = [&](int p) {
        return gfx::Image::imageWithContentsOfFile(clientFile("ProductImages", "p" + std::to_string(p) + "_t.png"));
    };
    ASSERT_TRUE(drive([&] {
        engine->waitForThumbnails();
        return engine->thumbnailRunsFinished() >= 1 && !thumbnail(1).isEmpty() && !thumbnail(2).isEmpty() &&
               !thumbnail(3).isEmpty();
    }));
    for (int p = 1; p <= 3; ++p) {
        EXPECT_TRUE(fnd::FileManager::fileExists(clientFile("ProductImages", "p" + std::to_string(p) + ".png"))) << p;
        EXPECT_EQ(thumbnail(p).pixelHeight(), 110) << "thumbnail " << p;
    }
    for (int f = 1; f <= 2; ++f)
        EXPECT_TRUE(fnd::FileManager::fileExists(clientFile("LibraryImages", "doc" + std::to_string(f) + ".png"))) << f;

    // The order of messages: login, products (with the session's two calls),
    // library, the image downloads, customers, then the three acknowledgements.
    EXPECT_EQ(tableCommands(), (std::vector<int>{258, 513, 515, 516, 517, 517, 517}));
    EXPECT_EQ(acknowledged(), (std::vector<std::string>{"product", "file", "customer"}));
    auto log = backend.requests();
    int products = indexOf(log, 513), library = indexOf(log, 515), customers = indexOf(log, 516);
    EXPECT_GT(indexOf(log, 264), indexOf(log, 258));
    EXPECT_GT(indexOf(log, 261), indexOf(log, 258));
    EXPECT_LT(indexOf(log, 264), library);
    EXPECT_LT(indexOf(log, 261), library);
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].command != 769) continue;
        EXPECT_GT(static_cast<int>(i), library);
        EXPECT_LT(static_cast<int>(i), customers);
    }
    EXPECT_LT(products, library);
    for (int command : {513, 515, 516})
        EXPECT_EQ(backend.requestsFor(command).at(0).parameters.value("isFull", ""), "true") << command;
    // A thumbnail the server answers 404 for is asked once more, then left to the device.
    EXPECT_EQ(downloadsOf(log, "p1.png"), 1u);
    EXPECT_EQ(downloadsOf(log, "p1_t.png"), 2u);

    // Flags, reload flags and the time of the sync.
    EXPECT_EQ(key("ProductSynced"), "synced");
    EXPECT_EQ(key("FileSynced"), "synced");
    EXPECT_EQ(key("CustomerSynced"), "synced");
    EXPECT_FALSE(key("IconSynced"));
    EXPECT_EQ(key("lastsync"), DateText::stringFromTime(clock->now(), "HH:mm MM/dd/yy"));
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    for (const char* flag : {"Needreloadcatelog", "Needreloadlibrary", "Needreloadcustomer"})
        EXPECT_EQ(flags[flag], "YES") << flag;
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Online);

    // Progress: within 0..1 for the stages that downloaded; icons had nothing to fetch.
    ASSERT_FALSE(screen->reports.empty());
    for (const auto& report : screen->reports) {
        EXPECT_GE(report.progress, 0.0f);
        EXPECT_LE(report.progress, 1.0f);
    }
    EXPECT_EQ(screen->emptyStages, std::vector<int>{3});
    EXPECT_TRUE(engine->isDownloading);
    engine->resetDownloadProgress();
    EXPECT_FALSE(engine->isDownloading);
    EXPECT_EQ(engine->state(), SyncModel::State::Idle);
}

TEST_F(SyncTest, NextSyncAsksForChangesOnlyAndAFullSyncForEverything) {
    ASSERT_TRUE(runSync());
    ASSERT_EQ(screen->finished, 1);
    engine->resetDownloadProgress();

    backend.clearRequests();
    *screen = Screen{};
    ASSERT_TRUE(runSync());
    EXPECT_EQ(screen->finished, 1);
    // Online now: no login first.
    EXPECT_EQ(tableCommands(), (std::vector<int>{513, 515, 516, 517, 517, 517}));
    for (int command : {513, 515, 516})
        EXPECT_EQ(backend.requestsFor(command).at(0).parameters.value("isFull", ""), "false") << command;
    engine->resetDownloadProgress();

    backend.clearRequests();
    *screen = Screen{};
    engine->isSyncAllData = true;
    ASSERT_TRUE(runSync());
    for (int command : {513, 515, 516})
        EXPECT_EQ(backend.requestsFor(command).at(0).parameters.value("isFull", ""), "true") << command;
}

TEST_F(SyncTest, ModuleFlagsChooseTheFirstRequestAndTheChainStillRunsWhole) {
    struct Case {
        std::string flags;
        std::vector<int> commands;
    };
    const std::vector<Case> cases = {
        // Library and customers only: the sync begins at 515.
        {"1,0,1,1,1", {258, 515, 516, 517, 517, 517}},
        // Customers only: 516, and the whole acknowledgement chain.
        {"1,0,1,1,0", {258, 516, 517, 517, 517}},
        // Catalogue without customers: no 516, no "customer".
        {"1,1,0,1,1", {258, 513, 515, 517, 517}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        LoginMode::sharedInstance()->loginType = LoginMode::None;
        fnd::UserDefaults::standard().removeAll();
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setString("IP", "127.0.0.1");
        defaults.setInteger("Port", backend.port());
        defaults.setString("ImageIP", "127.0.0.1");
        defaults.setInteger("ImagePort", backend.port());
        showModules(c.flags);
        backend.clearRequests();
        *screen = Screen{};
        ASSERT_TRUE(runSync());
        EXPECT_EQ(screen->finished, 1);
        EXPECT_EQ(tableCommands(), c.commands);
        // Only a part whose tables this sync stored is marked.
        EXPECT_EQ(key("FileSynced").has_value(),
                  std::find(c.commands.begin(), c.commands.end(), 515) != c.commands.end());
        engine->resetDownloadProgress();
    }
}

TEST_F(SyncTest, ServerImageNamesThatAreNotPlainAreSkipped) {
    std::string outside = home + "/Documents/evil.png";
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(outside, "keep me"));
    editProducts([](nlohmann::json& tables) {
        tables[0][0]["images"].push_back({{"imageID", 90},
                                          {"keyID", 1},
                                          {"keyType", "product"},
                                          {"thumbAddress", "../evil.png"},
                                          {"fullAddress", "sub/dir.png"},
                                          {"isDefault", 0},
                                          {"imagePublish", 1},
                                          {"imageOrdering", 2}});
    });
    ASSERT_TRUE(runSync());
    EXPECT_EQ(screen->finished, 1);
    EXPECT_EQ(rows("vantorel_image"), 4);
    EXPECT_TRUE(fnd::FileManager::fileExists(outside));
    for (const auto& request : backend.requestsFor(769)) {
        EXPECT_EQ(request.path.find("evil"), std::string::npos) << request.path;
        EXPECT_EQ(request.path.find("dir.png"), std::string::npos) << request.path;
    }
}

TEST_F(SyncTest, AnIncrementalLibrarySyncRecordsTheNewVersionOfAHeldFile) {
    auto editFiles = [&](const std::string& first, const std::string& second) {
        editFixture("files.json", [&](nlohmann::json& tables) {
            tables[0][0]["fileName"] = first;
            tables[0][1]["fileName"] = second;
            tables[2]["keyIDS"] = "1,2";
        });
    };
    ASSERT_TRUE(runSync());
    ASSERT_EQ(screen->finished, 1);
    engine->resetDownloadProgress();

    // The user holds the first document only; the server renames both.
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(clientFile("Pdf", "doc1.pdf"), "old copy"));
    editFiles("doc1-v2.pdf", "doc2-v2.pdf");
    *screen = Screen{};
    ASSERT_TRUE(runSync());
    ASSERT_EQ(screen->finished, 1);
    auto data = DataAccessManager::sharedDataModel();
    EXPECT_EQ(data->getAllLibFileUpdateIDs(), std::vector<int>{1});
    auto update = data->getLibFileUpdateByFileID(1);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->oldFileName, "doc1.pdf");
    EXPECT_EQ(update->oldFileType, "PDF");
    engine->resetDownloadProgress();

    // A full library sync records none, even for a held file that changed.
    data->deleteFileUpdateWithFileID(1);
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(clientFile("Pdf", "doc1-v2.pdf"), "held"));
    editFiles("doc1-v3.pdf", "doc2-v3.pdf");
    engine->isSyncAllData = true;
    *screen = Screen{};
    ASSERT_TRUE(runSync());
    ASSERT_EQ(screen->finished, 1);
    EXPECT_TRUE(data->getAllLibFileUpdateIDs().empty());
}

// A picture the server sends again keeps its file until the new version has
// arrived whole: failed downloads leave the old picture in place.
TEST_F(SyncTest, AResentImageKeepsTheOldFileUntilTheNewOneHasArrived) {
    ASSERT_TRUE(runSync());
    engine->resetDownloadProgress();
    const std::string local = clientFile("ProductImages", "p1.png");
    const std::string old = fileText(local);
    ASSERT_FALSE(old.empty());
    const std::string fresh = repaintServerPicture(fixtures, "p1.png");
    ASSERT_NE(fresh, old);

    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Http500, 769, -1).file("p1.png"));
    ASSERT_TRUE(syncAgain());
    EXPECT_GE(downloadsOf(backend.requests(), "p1.png"), 1u);
    EXPECT_EQ(fileText(local), old);
    engine->resetDownloadProgress();

    // Once the server answers, the new version takes the file's place.
    backend.clearFaults();
    ASSERT_TRUE(syncAgain());
    EXPECT_EQ(downloadsOf(backend.requests(), "p1.png"), 1u);
    EXPECT_EQ(fileText(local), fresh);
}

// The sync's own login leaves out a session text the session lacks, as the
// session's login does: never an empty value.
TEST_F(SyncTest, TheSyncsLoginLeavesOutEmptySessionTexts) {
    LoginMode::sharedInstance()->deviceID = "";
    engine->startSync();
    ASSERT_TRUE(drive([&] { return !backend.requestsFor(258).empty(); }));
    const auto login = backend.requestsFor(258).at(0);
    EXPECT_FALSE(login.parameters.contains("deviceId")) << login.body;
    EXPECT_EQ(login.parameters.value("accountId", ""), "rep");
    EXPECT_EQ(login.parameters.value("clientId", ""), "ACME");
    drive([&] { return screen->ended(); });
}

// A picture sent anew that failed on every try is asked for on every later sync
// until it arrives, also by the engine of a later login whose table reply no
// longer names it.
TEST_F(SyncTest, AResentImageThatNeverArrivedIsAskedForAgainAfterALogout) {
    ASSERT_TRUE(runSync());
    engine->resetDownloadProgress();
    const std::string local = clientFile("ProductImages", "p1.png");
    const std::string fresh = repaintServerPicture(fixtures, "p1.png");

    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Drop, 769, -1).file("p1.png"));
    ASSERT_TRUE(syncAgain());
    const std::string kept = fileText(local);
    ASSERT_FALSE(kept.empty());
    ASSERT_NE(kept, fresh);

    // A new login's engine; the next table reply carries no image rows.
    engine->delegate.reset();
    engine->waitForThumbnails();
    engine.reset();
    SyncModel::freeInstance();
    engine = SyncModel::sharedInstance();
    engine->delegate = screen;
    LoginMode::sharedInstance()->loginType = LoginMode::None;
    editProducts([](nlohmann::json& tables) {
        for (auto& product : tables[0]) product["images"] = nlohmann::json::array();
    });
    backend.clearFaults();
    ASSERT_TRUE(syncAgain());
    EXPECT_EQ(downloadsOf(backend.requests(), "p1.png"), 1u);
    EXPECT_EQ(fileText(local), fresh);

    // Once in, it is not asked for again.
    ASSERT_TRUE(syncAgain());
    EXPECT_EQ(downloadsOf(backend.requests(), "p1.png"), 0u);
}

TEST_F(SyncTest, AScreenGoneBeforeTheSyncEndsIsNotToldAndTheSyncEndsAllTheSame) {
    auto gone = std::make_shared<Screen>();
    engine->delegate = gone;
    engine->startSync();
    ASSERT_TRUE(drive([&] { return !gone->reports.empty(); }));
    gone.reset();
    ASSERT_TRUE(drive([&] { return engine->state() == SyncModel::State::Completed; }));
    settle();
    EXPECT_TRUE(key("ProductSynced"));
    EXPECT_TRUE(key("CustomerSynced"));
}
