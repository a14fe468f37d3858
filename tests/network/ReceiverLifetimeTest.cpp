// Requesters that go while the back end still owes them an answer, a percentage
// or a batch's progress: nothing calls them afterwards, nobody clears them by
// hand, and the transfers themselves end as they would have.
#include "tests/network/LoopbackFixture.h"

#include "Classes/Network/RequestDownload.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace nettest;
using testbackend::Fault;

namespace {

namespace FM = fnd::FileManager;

using Log = std::vector<std::string>;

// Writes what it hears into a log that outlives it, so that a test can tell
// whether it was called after it went without touching it.
class Listener : public NetworkRecDelegate {
public:
    explicit Listener(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
        log_->push_back("reply " + reply->status.value_or(""));
        return 0;
    }
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>&) override { log_->push_back("percent"); }
    void setProgress(float) override { log_->push_back("progress"); }

private:
    std::shared_ptr<Log> log_;
};

// What it hears first ends its owner's hold on it, as a logout from a reply
// does; it goes on with the call it was in.
class EndsItsOwner : public Listener {
public:
    using Listener::Listener;
    std::function<void()> endOwner;

    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
        end();
        return Listener::ReciveHttpRespondInfo(reply);
    }
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) override {
        end();
        Listener::ReciveDownloadPercent(info);
    }
    void setProgress(float fraction) override {
        end();
        Listener::setProgress(fraction);
    }

private:
    void end() {
        if (auto ending = std::exchange(endOwner, nullptr)) ending();
    }
};

// What is asked: a message, or a file by a single download with percentages or
// by a batch with overall progress.
enum class Asked { Message, SingleDownload, BatchDownload };

const char* nameOf(Asked asked) {
    switch (asked) {
    case Asked::Message: return "a message";
    case Asked::SingleDownload: return "a single download";
    case Asked::BatchDownload: return "a batch download";
    }
    return "";
}

class ReceiverLifetimeTest : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        transport->messageTimeout = 5;
        transport->downloadTimeout = 5;
        transport->percentSampling = 1; // every chunk reports
    }

    std::shared_ptr<RequestInterfaceBase> request(Asked asked) {
        if (asked == Asked::Message) return loginProbe();
        auto download = std::make_shared<RequestDownload>();
        download->fileNameList = std::vector<std::string>{"doc1.pdf"};
        download->imgType = kPdf;
        download->progressType = asked == Asked::BatchDownload ? 2 : 1;
        download->fileId = 77;
        return download;
    }

    static void name(RequestInterfaceBase& request, const std::shared_ptr<NetworkRecDelegate>& receiver) {
        request.receiveDelegete = receiver;
    }

    // The back end holds its answer for a while.
    void delayAnswer(Asked asked, double seconds) {
        if (asked == Asked::Message) {
            backend.injectFault(Fault::of(Fault::Delay, 258).wait(seconds));
        } else {
            backend.injectFault(Fault::of(Fault::Delay, 769, -1).file("doc1.pdf").wait(seconds));
        }
    }

    std::size_t received(Asked asked) { return backend.requestsFor(asked == Asked::Message ? 258 : 769).size(); }

    bool ended() {
        return waitFor([&] { return idle() && model->pendingCount() == 0; });
    }

    std::string served() const {
        std::string data;
        FM::readFile(fixtures + "/ACME/files/library/pdf/doc1.pdf", data);
        return data;
    }
    std::string local() const {
        std::string data;
        FM::readFile(fnd::AppPaths::documents() + "/acme/Pdf/doc1.pdf", data);
        return data;
    }

    static constexpr int kPdf = 5;
    static constexpr Asked kEveryRequest[] = {Asked::Message, Asked::SingleDownload, Asked::BatchDownload};
};

TEST_F(ReceiverLifetimeTest, ARequesterGoneWhileItsRequestIsInFlightHearsNothingAndTheTransferEnds) {
    for (Asked asked : kEveryRequest) {
        SCOPED_TRACE(nameOf(asked));
        backend.clearFaults();
        backend.clearRequests();
        FM::removeItem(fnd::AppPaths::documents() + "/acme/Pdf/doc1.pdf");
        delayAnswer(asked, 0.5);
        auto log = std::make_shared<Log>();
        auto listener = std::make_shared<Listener>(log);
        auto sent = request(asked);
        name(*sent, listener);
        model->sendRequest(sent);
        ASSERT_TRUE(waitFor([&] { return received(asked) == 1; }));
        std::weak_ptr<Listener> gone = listener;
        listener.reset();
        EXPECT_TRUE(gone.expired()); // neither the dispatcher nor the transport keeps it
        ASSERT_TRUE(ended());
        fnd::RunLoop::main().runFor(0.2);
        EXPECT_TRUE(log->empty());
        if (asked != Asked::Message) {
            EXPECT_EQ(local(), served());
        }
    }
}

// A request may be made, and name its requester, some time before it is sent.
TEST_F(ReceiverLifetimeTest, ARequesterGoneBeforeItsRequestIsSentHearsNothing) {
    for (Asked asked : kEveryRequest) {
        SCOPED_TRACE(nameOf(asked));
        backend.clearRequests();
        FM::removeItem(fnd::AppPaths::documents() + "/acme/Pdf/doc1.pdf");
        auto log = std::make_shared<Log>();
        auto listener = std::make_shared<Listener>(log);
        auto sent = request(asked);
        name(*sent, listener);
        listener.reset();
        model->sendRequest(sent);
        ASSERT_TRUE(ended());
        fnd::RunLoop::main().runFor(0.2);
        EXPECT_EQ(received(asked), 1u);
        EXPECT_TRUE(log->empty());
        if (asked != Asked::Message) {
            EXPECT_EQ(local(), served());
        }
    }
}

// The requester's owner lets it go from inside what it is told (a logout from a
// reply): it finishes that call, goes once the call has returned, and hears
// nothing more.
TEST_F(ReceiverLifetimeTest, ARequesterWhoseOwnerLetsItGoWhileItIsToldFinishesTheCall) {
    for (Asked asked : kEveryRequest) {
        SCOPED_TRACE(nameOf(asked));
        backend.clearRequests();
        FM::removeItem(fnd::AppPaths::documents() + "/acme/Pdf/doc1.pdf");
        auto log = std::make_shared<Log>();
        auto owner = std::make_shared<EndsItsOwner>(log);
        std::weak_ptr<EndsItsOwner> watched = owner;
        owner->endOwner = [&owner] { owner.reset(); };
        auto sent = request(asked);
        name(*sent, owner);
        model->sendRequest(sent);
        ASSERT_TRUE(waitFor([&] { return !log->empty(); }));
        EXPECT_FALSE(owner);
        EXPECT_TRUE(watched.expired());
        ASSERT_TRUE(ended());
        fnd::RunLoop::main().runFor(0.2);
        const std::string first = asked == Asked::Message          ? "reply 200"
                                  : asked == Asked::SingleDownload ? "percent"
                                                                   : "progress";
        EXPECT_EQ(*log, Log{first});
        if (asked != Asked::Message) {
            EXPECT_EQ(local(), served());
        }
    }
}

} // namespace
