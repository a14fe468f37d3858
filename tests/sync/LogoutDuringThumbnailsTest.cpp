#include "tests/sync/SyncFixture.h"

#include "Classes/Login/LoginMode.h"
#include "Platform/Graphics/Image.h"

using namespace synctest;

// The application's logout while the thumbnail worker is at work: the session and
// the data store go on the main thread and the next login fills in a new session.
// The worker was handed every path before it started, so it reads no session
// (under ThreadSanitizer a read of the one being filled in is a reported race), and
// its thumbnails land in the folder of the client it was started for.
TEST_F(SyncTest, ALogoutWhileThumbnailsAreMadeLeavesTheWorkerOnThePathsItWasGiven) {
    // Pictures large enough that the worker is still decoding when the logout comes.
    editProducts([&](nlohmann::json& tables) {
        for (auto& product : tables[0]) {
            std::string id = std::to_string(product["productID"].get<int>());
            gfx::Image::blank({2400, 1800}, 1, gfx::Color::redColor())
                .writePNG(fixtures + "/ACME/files/product/p" + id + ".png");
        }
    });
    engine->startSync();
    ASSERT_TRUE(drive([&] { return engine->thumbnailsRunning() || screen->ended(); }));
    ASSERT_TRUE(engine->thumbnailsRunning());

    const std::string images = DataAccessManager::clientFolderPath() + "/ProductImages/";
    auto thumbnail = [&](int p) {
        return gfx::Image::imageWithContentsOfFile(images + "p" + std::to_string(p) + "_t.png");
    };
    bool allMadeBeforeLogout = !thumbnail(1).isEmpty() && !thumbnail(2).isEmpty() && !thumbnail(3).isEmpty();

    LoginMode::freeInstance();
    DataAccessManager::releaseDataModel();
    // The next login fills in a new session while the worker still runs.
    auto next = LoginMode::sharedInstance();
    next->acountID = "other";
    next->clientID = "BETA";
    engine->waitForThumbnails();

    EXPECT_FALSE(allMadeBeforeLogout) << "the worker ended before the logout; the case shows nothing";
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(thumbnail(p).pixelHeight(), 110) << "thumbnail " << p;
    // The worker's report reaches the main loop after the logout and is harmless there.
    fnd::RunLoop::main().runUntil([&] { return !engine->thumbnailsRunning(); }, 5);
    EXPECT_FALSE(engine->thumbnailsRunning());
}
