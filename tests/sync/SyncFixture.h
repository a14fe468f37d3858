#pragma once

// A sync against the test back end over loopback: a client "ACME" whose session
// is not yet online (so the sync logs in first), all modules shown, and a screen
// stand-in that records what the engine tells it.
#include "Classes/Common/ConfigManager.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Image.h"
#include "tests/network/LoopbackFixture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

namespace synctest {

struct ProgressReport {
    float progress;
    int imageType;
    int remainTime;
};

class Screen : public SyncModelDelegate {
public:
    void breakSync(const std::string& text) override { breaks.push_back(text); }
    void downloadimageFinished(int stage) override { emptyStages.push_back(stage); }
    void finishedSync() override { ++finished; }
    void setProgress(float progress, int imageType, int remainTime) override {
        reports.push_back({progress, imageType, remainTime});
        if (onProgress) onProgress(progress, imageType);
    }
    void getCustomerFinished() override { ++customersStored; }

    bool ended() const { return finished > 0 || !breaks.empty(); }

    std::vector<std::string> breaks;
    std::vector<int> emptyStages;
    std::vector<ProgressReport> reports;
    int finished = 0;
    int customersStored = 0;
    std::function<void(float, int)> onProgress;
};

class SyncTest : public nettest::LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        ConfigManager::freeInstance();
        SyncModel::freeInstance();
        auto session = LoginMode::sharedInstance();
        session->password = "secret";
        session->deviceID = "dev-1";
        session->loginType = LoginMode::None;
        showModules("1,1,1,1,1,1,1");
        // Thumbnails the server lacks, so that the device has to make them.
        // Real pictures, larger than a thumbnail.
        editProducts([&](nlohmann::json& tables) {
            for (auto& product : tables[0]) {
                std::string id = std::to_string(product["productID"].get<int>());
                product["images"][0]["thumbAddress"] = "p" + id + "_t.png";
                gfx::Image::blank({400, 300}, 1, gfx::Color::redColor())
                    .writePNG(fixtures + "/ACME/files/product/p" + id + ".png");
            }
        });
        engine = SyncModel::sharedInstance();
        engine->delegate = screen;
    }

    void TearDown() override {
        if (engine) {
            engine->delegate.reset();
            engine->waitForThumbnails();
        }
        engine.reset();
        SyncModel::freeInstance();
        ConfigManager::freeInstance();
        LoopbackTest::TearDown();
    }

    // The stored configuration row, as the login's configuration step leaves it:
    // the module flags by index (1 catalogue, 2 customers, 4 library).
    static void showModules(const std::string& flags) {
        auto row = std::make_shared<ConfigEntity>();
        row->configType = "configuration";
        row->desc = flags;
        ConfigManager::sharedInstance()->syncConfigData(ConfigEntityList{row});
    }

    // A reply fixture of the client (products.json, files.json...) as JSON, changed in place.
    void editFixture(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        std::string path = fixtures + "/ACME/" + file;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        auto tables = nlohmann::json::parse(text.str());
        edit(tables);
        std::ofstream(path, std::ios::trunc) << tables.dump();
    }
    // The products fixture (513) likewise.
    void editProducts(const std::function<void(nlohmann::json&)>& edit) { editFixture("products.json", edit); }

    // Lets whatever is still under way settle: the loop turns and the clock moves.
    void settle(double simulatedSeconds = 10) {
        for (int i = 0; i < 20; ++i) {
            fnd::RunLoop::main().runFor(0.02);
            advance(simulatedSeconds / 20);
        }
        fnd::RunLoop::main().runUntil([&] { return idle(); }, 5);
    }

    bool runSync() {
        engine->startSync();
        return drive([&] { return screen->ended(); });
    }

    // One more sync seen afresh: the back end's log and the screen's record
    // start empty, and what the sync left under way settles afterwards.
    bool syncAgain() {
        backend.clearRequests();
        *screen = Screen{};
        if (!runSync()) return false;
        settle();
        return true;
    }

    // Commands the back end received, downloads and the session's own calls left out.
    std::vector<int> tableCommands() const {
        std::vector<int> commands;
        for (const auto& request : backend.requests()) {
            if (request.command == 769 || request.command == 264 || request.command == 261) continue;
            commands.push_back(request.command);
        }
        return commands;
    }

    std::vector<std::string> acknowledged() const {
        std::vector<std::string> types;
        for (const auto& request : backend.requestsFor(517)) types.push_back(request.parameters.value("tableType", ""));
        return types;
    }

    static std::optional<std::string> key(const std::string& suffix) {
        return fnd::UserDefaults::standard().stringForKey("ACME-" + suffix);
    }

    static int rows(const std::string& table) {
        auto db = SharedDatabase::sharedDataBase();
        if (!db) return -1;
        // Table names come from the tests' own fixed list.
        auto result = db->executeQuery("SELECT count(*) AS n FROM " + table);
        return result.next() ? result.intForColumn("n") : -1;
    }

    static std::string clientFile(const std::string& folder, const std::string& name) {
        return DataAccessManager::clientFolderPath() + "/" + folder + "/" + name;
    }

    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<SyncModel> engine;
};

} // namespace synctest
