#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/RequestInfoBase.h"

#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>

namespace {

namespace fm = fnd::FileManager;
using testbackend::Fault;

struct LibraryScreen : SaleslibraryModelDelegate {
    explicit LibraryScreen(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
        log->push_back(name + ":" + reply->status.value_or(""));
    }
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>&) override { ++progress; }
    std::string name;
    std::vector<std::string>* log;
    int progress = 0;
};

class SaleslibraryModelTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        auto data = loggedInOnline();
        RecordList<vantorel_library_files_Entity> files;
        for (auto [id, name] : {std::pair{1, "guide.pdf"}, std::pair{2, "old.pdf"}, std::pair{3, "away.pdf"}}) {
            auto f = std::make_shared<vantorel_library_files_Entity>();
            f->id = id;
            f->file_name = std::string(name);
            f->title = std::string(name);
            f->type = std::string("PDF");
            f->published = 1;
            files.push_back(f);
        }
        ASSERT_TRUE(data->saveToDatabaseLibraryFiles(files));
        // old.pdf changed on the server; the device still holds its previous version.
        auto update = std::make_shared<vantorel_library_files_update_Entity>();
        update->fileID = 2;
        update->oldFileName = "old-v1.pdf";
        update->oldFileType = "PDF";
        ASSERT_TRUE(data->saveToDatabaseLibraryUpdate(update));
        const std::string previous = PublicFunction::filePathWithName("old-v1.pdf", 5);
        fm::createDirectory(fm::deletingLastPathComponent(previous), true);
        ASSERT_TRUE(fm::writeFileAtomically(previous, "%PDF old"));
        ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/files/library/pdf/guide.pdf", std::string(300000, 'g')));
    }
    void TearDown() override {
        SaleslibraryModel::freeInstance();
        SessionTest::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(SaleslibraryModelTest, ADownloadReachesEveryScreenOnceAndEndsOnTheDevice) {
    auto manager = SaleslibraryModel::sharedInstance();
    EXPECT_EQ(manager->existsFiles(), std::set<int>{2}); // the previous version counts
    LibraryScreen grid("grid", &log), popup("popup", &log);
    manager->registerCallBackList(&grid);
    manager->registerCallBackList(&popup);
    manager->registerCallBackList(&grid); // once only

    ASSERT_EQ(manager->downloadLibraryFile(1, std::string("guide.pdf")), SaleslibraryModel::StartRefusal::None);
    EXPECT_TRUE(manager->isInDownloadList(std::string("guide.pdf")));
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"grid:200", "popup:200"}));
    EXPECT_EQ(grid.progress, popup.progress);
    EXPECT_TRUE(manager->isExists(1));
    EXPECT_FALSE(manager->isInDownloadList(std::string("guide.pdf")));
    EXPECT_EQ(manager->getDownloadPercentage("guide.pdf"), 0.0f); // dropped once done
    ASSERT_TRUE(waitFor([&] { return !backend.requestsFor(519).empty(); }));
    EXPECT_EQ(backend.requestsFor(519)[0].parameters.value("fileIds", ""), "1");
}

TEST_F(SaleslibraryModelTest, AFailedDownloadLeavesTheFileAsItWas) {
    auto manager = SaleslibraryModel::sharedInstance();
    LibraryScreen grid("grid", &log);
    manager->registerCallBackList(&grid);
    manager->downloadLibraryFile(2, std::string("away.pdf")); // the server has no such file
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    EXPECT_NE(log[0], "grid:200");
    EXPECT_FALSE(manager->isExists(3));
    EXPECT_TRUE(manager->isExists(2));
    EXPECT_FALSE(manager->isInDownloadList(std::string("away.pdf")));
    EXPECT_TRUE(backend.requestsFor(519).empty());
}

TEST_F(SaleslibraryModelTest, PausingResumingAndCancellingMoveTheNameBetweenTheLists) {
    backend.injectFault(Fault::of(Fault::Delay, 769).wait(2));
    auto manager = SaleslibraryModel::sharedInstance();
    const std::optional<std::string> name = std::string("guide.pdf");
    manager->pauseDownloadFile(name); // not downloading: nothing
    manager->pauseDownloadFile(std::nullopt);
    EXPECT_TRUE(manager->pauseFileArray().empty());

    manager->downloadLibraryFile(1, name);
    manager->pauseDownloadFile(name);
    EXPECT_TRUE(manager->isInPauseList(name));
    EXPECT_FALSE(manager->isInDownloadList(name));
    manager->downloadLibraryFile(1, name); // resume
    EXPECT_TRUE(manager->isInDownloadList(name));
    EXPECT_FALSE(manager->isInPauseList(name));
    manager->cancelDownloadFile(name);
    EXPECT_FALSE(manager->isInDownloadList(name));
    // A paused download that is cancelled leaves the pause list as well.
    manager->downloadLibraryFile(1, name);
    manager->pauseDownloadFile(name);
    ASSERT_TRUE(manager->isInPauseList(name));
    manager->cancelDownloadFile(name);
    EXPECT_FALSE(manager->isInPauseList(name));
    EXPECT_FALSE(manager->isInDownloadList(name));

    LoginMode::sharedInstance()->loginType = LoginMode::Demo;
    EXPECT_EQ(manager->downloadLibraryFile(1, name), SaleslibraryModel::StartRefusal::Demo);
    LoginMode::sharedInstance()->loginType = LoginMode::Offline;
    EXPECT_EQ(manager->downloadLibraryFile(1, name), SaleslibraryModel::StartRefusal::Offline);
    EXPECT_TRUE(manager->downloadFileNameArray().empty());
}

TEST_F(SaleslibraryModelTest, AScreenThatIsGoneHearsNothing) {
    auto manager = SaleslibraryModel::sharedInstance();
    {
        LibraryScreen gone("gone", &log);
        manager->registerCallBackList(&gone);
    }
    manager->downloadLibraryFile(1, std::string("guide.pdf"));
    ASSERT_TRUE(waitFor([&] { return manager->isExists(1); }));
    EXPECT_TRUE(log.empty());
}

} // namespace
