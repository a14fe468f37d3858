// An order screen's wait for the customers it sends first: the wait box shows
// while they go, the customer model's answer reaches the screen once and only
// when it waits for one, and a refusal or an upload that never started closes
// the box.
#include "Classes/Order/AwaitedCustomerUpload.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class AwaitedCustomerUploadTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        upload.listen([this](bool accepted) { told.push_back(accepted); });
    }
    void TearDown() override {
        MessageBox::sharedInstance().EndBlockWait();
        fnd::RunLoop::main().runPending();
        window.reset();
        TestHome::TearDown();
    }
    // The customer model's answer, as it posts it.
    static void answer(std::any accepted) {
        fnd::NotificationCenter::defaultCenter().post(kUploadCustomerRespond, nullptr, std::move(accepted));
        fnd::RunLoop::main().runPending();
    }
    static bool waitBoxShows() {
        fnd::RunLoop::main().runPending();
        return MessageBox::sharedInstance().waitMsgBoxtag() != 0 && ui::AlertView::currentAlert() != nullptr;
    }
    bool sendStarting(bool started) {
        return upload.send([&] {
            ++sendsRun;
            return started;
        });
    }

    std::unique_ptr<ui::Window> window;
    AwaitedCustomerUpload upload;
    std::vector<bool> told;
    int sendsRun = 0;
};

TEST_F(AwaitedCustomerUploadTest, AnAnswerReachesTheScreenOnceAndARefusalClosesTheWaitBox) {
    const struct {
        const char* name;
        bool accepted;
        bool boxStays; // an accepted upload's orders go next under the same box
    } cases[] = {
        {"accepted", true, true},
        {"refused", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        ASSERT_TRUE(sendStarting(true));
        EXPECT_TRUE(upload.waiting());
        EXPECT_TRUE(waitBoxShows());
        answer(c.accepted);
        EXPECT_EQ(told, std::vector<bool>{c.accepted});
        EXPECT_FALSE(upload.waiting());
        EXPECT_EQ(waitBoxShows(), c.boxStays);
        // A second answer is somebody else's.
        answer(true);
        EXPECT_EQ(told, std::vector<bool>{c.accepted});
        MessageBox::sharedInstance().EndBlockWait();
    }
    EXPECT_EQ(sendsRun, 2);
}

TEST_F(AwaitedCustomerUploadTest, AnUploadThatNeverStartedClosesTheBoxAndAwaitsNothing) {
    EXPECT_FALSE(sendStarting(false));
    EXPECT_EQ(sendsRun, 1);
    EXPECT_FALSE(upload.waiting());
    EXPECT_FALSE(waitBoxShows());
    answer(true);
    EXPECT_TRUE(told.empty());
}

// Answers nobody waits for are left alone: before any wait, after a wait taken
// back (the question about the local customer answered Cancel), and one that
// carries no answer, which ends the wait untold.
TEST_F(AwaitedCustomerUploadTest, OnlyAnAwaitedAnswerIsTold) {
    answer(true);
    EXPECT_TRUE(told.empty());

    upload.await();
    upload.cancel();
    answer(true);
    EXPECT_TRUE(told.empty());

    upload.await();
    answer(std::string("not an answer"));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(upload.waiting());
    answer(false);
    EXPECT_TRUE(told.empty());

    // Listening twice keeps the first listener and tells it once.
    std::vector<bool> second;
    upload.listen([&](bool accepted) { second.push_back(accepted); });
    upload.await();
    answer(true);
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_TRUE(second.empty());
}

// A screen that goes while it waits is never called: the answer finds nobody.
TEST_F(AwaitedCustomerUploadTest, AWaitThatGoesBeforeItsAnswerHearsNothing) {
    std::optional<bool> heard;
    {
        AwaitedCustomerUpload gone;
        gone.listen([&](bool accepted) { heard = accepted; });
        ASSERT_TRUE(gone.send([] { return true; }));
    }
    answer(true);
    EXPECT_FALSE(heard.has_value());
}

} // namespace
