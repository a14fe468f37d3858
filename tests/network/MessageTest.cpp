// Messages over real loopback HTTP: tags, the session cookie, gzip, retries,
// error pages, lock statuses and cancelling.
#include "tests/network/LoopbackFixture.h"

#include "Classes/Common/Language.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"

#include <zlib.h>

#include <gtest/gtest.h>

using namespace nettest;
using testbackend::Fault;

namespace {

class MessageTest : public LoopbackTest {
protected:
    // Sends a login whose reply goes to the recorder; its tag.
    std::int32_t sendLogin(Recorder& recorder) {
        auto login = loginProbe();
        login->receiveDelegete = &recorder;
        return model->sendRequest(login);
    }
    // True once the login's first attempt has ended without an answer: its re-send waits.
    bool firstLoginAttemptEnded() {
        return waitFor([&] { return backend.requestsFor(258).size() == 1 && transport->messageCount() == 0; });
    }
};

TEST_F(MessageTest, TagsCarryTheCommandAndACounterThatWrapsAfter65534) {
    transport->setTagSequence(7);
    std::int32_t first = transport->getTagCode(258);
    std::int32_t second = transport->getTagCode(513);
    EXPECT_EQ(first, (258 << 16) | 7);
    EXPECT_EQ(second, (513 << 16) | 8);
    EXPECT_EQ(HttpNetworkCtrl::getCmdcode(first), 258);
    EXPECT_EQ(HttpNetworkCtrl::getCmdcode((769 << 16) | 65534), 769);

    transport->setTagSequence(65534);
    EXPECT_EQ(transport->getTagCode(769) & 0xFFFF, 65534);
    EXPECT_EQ(transport->getTagCode(769) & 0xFFFF, 1);
    EXPECT_EQ(transport->getTagCode(258) & 0xFFFF, 2);
}

TEST_F(MessageTest, ReplyCarriesItsTagAndTheBodyGoesOutAsSent) {
    Recorder recorder;
    auto login = loginProbe();
    login->receiveDelegete = &recorder;
    transport->setTagSequence(41);
    std::int32_t tag = model->sendRequest(login);
    EXPECT_EQ(tag, (258 << 16) | 41);
    EXPECT_TRUE(model->isPending(tag));
    ASSERT_TRUE(waitFor([&] { return !recorder.replies.empty(); }));
    auto reply = recorder.replies[0];
    EXPECT_EQ(reply->status, "200");
    EXPECT_EQ(reply->requestCode, tag);
    EXPECT_EQ(reply->cmdCode, 258);
    EXPECT_EQ(reply->httpRsp, 0);
    EXPECT_FALSE(model->isPending(tag));

    auto seen = backend.requestsFor(258);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/VantorelSaas/Vendor?");
    EXPECT_EQ(seen[0].header("Content-Type"), "applicatioin/bin;charset=UTF-8");
    EXPECT_EQ(seen[0].body, *login->RequestEncode());
}

TEST_F(MessageTest, SessionCookieGoesBackAndGzipRepliesDecode) {
    Recorder recorder;
    // Without a login the back end refuses the call.
    auto refused = roundTrip(userInfoProbe(), recorder);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, "101");

    ASSERT_TRUE(roundTrip(loginProbe(), recorder));
    EXPECT_EQ(recorder.replies.back()->status, "200");
    auto after = roundTrip(userInfoProbe(), recorder);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, "200");

    auto logins = backend.requestsFor(258);
    auto infos = backend.requestsFor(264);
    ASSERT_EQ(logins.size(), 1u);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_FALSE(infos[0].hasHeader("Cookie"));
    EXPECT_NE(infos[1].header("Cookie").find("JSESSIONID="), std::string::npos);
    // Replies came compressed and were inflated on the way in.
    EXPECT_NE(logins[0].header("Accept-Encoding").find("gzip"), std::string::npos);
    EXPECT_TRUE(logins[0].replyGzipped);
    EXPECT_TRUE(infos[1].replyGzipped);
}

TEST_F(MessageTest, TimedOutMessageIsSentOnceMoreAfterThreeSecondsWithTheSameTagThenFails) {
    backend.injectFault(Fault::of(Fault::Delay, 258, 2).wait(3));
    Recorder recorder;
    std::int32_t tag = sendLogin(recorder);

    // The first attempt times out; nothing is reported, the re-send waits.
    ASSERT_TRUE(firstLoginAttemptEnded());
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(recorder.replies.empty());
    advance(2.9);
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_EQ(backend.requestsFor(258).size(), 1u);

    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return !recorder.replies.empty(); }));
    ASSERT_EQ(recorder.replies.size(), 1u);
    EXPECT_EQ(recorder.replies[0]->status, "999");
    EXPECT_EQ(recorder.replies[0]->httpRsp, HttpNetworkCtrl::kTimedOut);
    EXPECT_EQ(recorder.replies[0]->requestCode, tag);
    auto seen = backend.requestsFor(258);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].body, seen[1].body);
    EXPECT_FALSE(model->isPending(tag));
}

// The server may have stored an upload whose connection was cut after its body
// went out: it is reported as failed, never sent again on its own.
TEST_F(MessageTest, AnUploadWhoseBodyWentOutIsNeverSentAgain) {
    struct Case {
        int command;
        const char* syncData;
    };
    const Case cases[] = {{518, R"({"order":[{"order_id":"Q-1"}]})"}, {520, R"({"customer":[{"id":"C-1"}]})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        backend.clearRequests();
        backend.injectFault(Fault::of(Fault::Drop, c.command));
        auto upload = std::make_shared<Probe>(c.command, "SyncClient;", "syncData");
        upload->parameters = {{"syncData", std::string(c.syncData)}};
        Recorder recorder;
        auto reply = roundTrip(upload, recorder);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, "999");
        advance(3);
        fnd::RunLoop::main().runFor(0.3);
        EXPECT_EQ(backend.requestsFor(c.command).size(), 1u);
        EXPECT_EQ(recorder.replies.size(), 1u);
    }
}

TEST_F(MessageTest, ARetriedMessageThatSucceedsIsDeliveredOnce) {
    backend.injectFault(Fault::of(Fault::Drop, 258));
    Recorder recorder;
    sendLogin(recorder);
    ASSERT_TRUE(firstLoginAttemptEnded());
    advance(3);
    ASSERT_TRUE(waitFor([&] { return !recorder.replies.empty(); }));
    fnd::RunLoop::main().runFor(0.2);
    ASSERT_EQ(recorder.replies.size(), 1u);
    EXPECT_EQ(recorder.replies[0]->status, "200");
}

TEST_F(MessageTest, ErrorPagesAndNonJsonBodiesDecodeTo115) {
    for (auto kind : {Fault::Http500, Fault::NotJson}) {
        backend.injectFault(Fault::of(kind, 258));
        Recorder recorder;
        auto reply = roundTrip(loginProbe(), recorder);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, "115");
        EXPECT_EQ(reply->httpRsp, 0); // the transfer itself finished
        EXPECT_EQ(recorder.replies.size(), 1u);
    }
}

TEST_F(MessageTest, Status114GoesToTheLockHandlingAnd207ToTheRequester) {
    Recorder recorder;
    backend.injectFault(Fault::of(Fault::Status, 258).answering("114"));
    std::int32_t tag = sendLogin(recorder);
    ASSERT_TRUE(waitFor([&] { return !lockStatuses.empty(); }));
    EXPECT_EQ(lockStatuses, std::vector<std::string>{"114"});
    EXPECT_TRUE(recorder.replies.empty());
    EXPECT_FALSE(model->isPending(tag));

    backend.injectFault(Fault::of(Fault::Status, 258).answering("207"));
    auto reply = roundTrip(loginProbe(), recorder);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, "207");
    EXPECT_EQ(lockStatuses.size(), 1u);
}

TEST_F(MessageTest, AnswersAfterCancellingEverythingReachNobody) {
    transport->messageTimeout = 10; // the delay must not end in a time-out first
    backend.injectFault(Fault::of(Fault::Delay, 258).wait(2));
    Recorder recorder;
    std::int32_t tag = sendLogin(recorder);
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(258).size() == 1; }));
    model->cancelAllRequests();
    EXPECT_EQ(model->pendingCount(), 0u);
    ASSERT_TRUE(waitFor([&] { return idle(); }));

    // An answer that still turns up for the old tag is dropped.
    auto late = std::make_shared<RequestInfoBase>();
    late->requestType = 0;
    late->requestCode = tag;
    late->cmdCode = 258;
    late->recData = R"({"results":[{"status":"200"}],"content":{}})";
    model->ReciveHttpRespond(late);
    advance(5); // no re-send waits either
    fnd::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(recorder.replies.empty());
    EXPECT_EQ(backend.requestsFor(258).size(), 1u);
}

TEST_F(MessageTest, CancellingDuringTheRetryDelaySendsNothingMore) {
    backend.injectFault(Fault::of(Fault::Drop, 258));
    Recorder recorder;
    sendLogin(recorder);
    ASSERT_TRUE(firstLoginAttemptEnded());
    model->cancelAllRequests();
    advance(3);
    fnd::RunLoop::main().runFor(0.3);
    EXPECT_EQ(backend.requestsFor(258).size(), 1u);
    EXPECT_TRUE(recorder.replies.empty());
}

// Answers go by tag: two requests of one command, the later answered first, each
// get their own; a late answer to a forgotten request reaches nobody, not the
// other request of its command still waiting.
TEST_F(MessageTest, AnswersReachTheRequestTheirTagAnswersNotTheFirstOfTheirCommand) {
    transport->messageTimeout = 5;
    backend.injectFault(Fault::of(Fault::Delay, 264).wait(1));
    Recorder first, second;
    auto early = userInfoProbe();
    early->receiveDelegete = &first;
    const std::int32_t earlyTag = model->sendRequest(early);
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(264).size() == 1; }));
    auto late = userInfoProbe();
    late->receiveDelegete = &second;
    const std::int32_t lateTag = model->sendRequest(late);
    ASSERT_TRUE(waitFor([&] { return !second.replies.empty(); }));
    EXPECT_TRUE(first.replies.empty());
    EXPECT_EQ(second.replies[0]->requestCode, lateTag);
    ASSERT_TRUE(waitFor([&] { return !first.replies.empty(); }));
    EXPECT_EQ(first.replies[0]->requestCode, earlyTag);
    EXPECT_EQ(second.replies.size(), 1u);

    // A third request of the command waits; an answer under a tag no longer pending arrives.
    backend.injectFault(Fault::of(Fault::Delay, 264).wait(1));
    Recorder waiting;
    auto third = userInfoProbe();
    third->receiveDelegete = &waiting;
    const std::int32_t thirdTag = model->sendRequest(third);
    auto stray = std::make_shared<RequestInfoBase>();
    stray->requestType = RequestInterfaceBase::Message;
    stray->cmdCode = 264;
    stray->requestCode = earlyTag;
    stray->recData = R"({"results":[{"status":"200"}],"content":{"email":"someone@else"}})";
    model->ReciveHttpRespond(stray);
    EXPECT_TRUE(waiting.replies.empty());
    EXPECT_EQ(first.replies.size(), 1u);
    EXPECT_TRUE(model->isPending(thirdTag));
    ASSERT_TRUE(waitFor([&] { return !waiting.replies.empty(); }));
    EXPECT_EQ(waiting.replies[0]->requestCode, thirdTag);
}

TEST_F(MessageTest, ARequesterThatGoesAwayIsNotCalled) {
    auto login = loginProbe();
    {
        Recorder gone;
        login->receiveDelegete = &gone;
        model->sendRequest(login);
    }
    EXPECT_EQ(login->receiveDelegete, nullptr);
    ASSERT_TRUE(waitFor([&] { return model->pendingCount() == 0; }));
}

TEST_F(MessageTest, RequestsOfOtherTypesAreNotSent) {
    auto upload = std::make_shared<Probe>(518, "SyncClient;", "syncData");
    upload->requestType = RequestInterfaceBase::Upload;
    EXPECT_EQ(model->sendRequest(upload), -1);
    EXPECT_EQ(model->pendingCount(), 0u);
    EXPECT_EQ(transport->SendHttpRequest(nullptr), -1);
}

} // namespace

namespace {

// A reply is bounded in what it may inflate to and in how far it may grow past
// its size on the wire: a large body and a small one that inflates without end
// are refused long before they are whole, and not asked for again.
TEST_F(MessageTest, AReplyBeyondItsBoundOrItsRatioIsRefusedOnce) {
    // Megabytes made by the test back end under the sanitizers can take longer
    // than a message's time-out on a busy machine; the bounds are what is tested.
    constexpr double kLargeReplyWait = 60;
    transport->messageTimeout = kLargeReplyWait;
    Recorder recorder;
    ASSERT_TRUE(roundTrip(loginProbe(), recorder));
    struct Case {
        const char* name;
        std::int64_t bound;
        double ratio;
        std::size_t padding;
    } cases[] = {
        {"larger than the bound", 2 << 20, 0, 3 << 20},
        {"a small body inflating far", std::int64_t{1} << 30, 200, 3 << 20}, // gzipped some thousand times
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        transport->maxReplyBytes = c.bound;
        transport->maxReplyInflation = c.ratio;
        backend.injectFault(Fault::of(Fault::Padded, 264).cutAt(c.padding));
        auto reply = roundTrip(userInfoProbe(), recorder, kLargeReplyWait);
        transport->maxReplyBytes = std::int64_t{1} << 30;
        transport->maxReplyInflation = 200;
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, "998");
        EXPECT_EQ(reply->message, Language::text("998"));
        fnd::RunLoop::main().runFor(0.3);
        advance(5);
        fnd::RunLoop::main().runFor(0.3);
        EXPECT_EQ(backend.requestsFor(264).size(), 1u);
    }
    // The bound set in the preferences takes the built-in one's place.
    backend.clearRequests();
    transport->maxReplyInflation = 0;
    fnd::UserDefaults::standard().setInteger(HttpNetworkCtrl::kMaxReplyMegabytesKey, 2);
    backend.injectFault(Fault::of(Fault::Padded, 264).cutAt(3 << 20));
    auto bounded = roundTrip(userInfoProbe(), recorder, kLargeReplyWait);
    fnd::UserDefaults::standard().removeObjectForKey(HttpNetworkCtrl::kMaxReplyMegabytesKey);
    transport->maxReplyInflation = 200;
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->status, "998");
    // Within both, the same reply is read as ever.
    transport->maxReplyInflation = 0;
    backend.injectFault(Fault::of(Fault::Padded, 264).cutAt(3 << 20));
    auto reply = roundTrip(userInfoProbe(), recorder, kLargeReplyWait);
    transport->maxReplyInflation = 200;
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, "200");
}

// A compressed reply is read whole however it is compressed, whatever its last
// bytes (where a single gzip stream states its size) say: a second stream after
// the first, or bytes after it, are not part of the reply.
TEST_F(MessageTest, ACompressedReplyIsReadWholeWhateverItsLastBytesState) {
    constexpr double kLargeReplyWait = 60; // megabytes through the back end of a busy machine
    std::string padding;
    for (unsigned i = 0; padding.size() < (3u << 20); ++i) padding += std::to_string(i * 2654435761u) + " ";
    const std::string text = R"({"content":")" + padding + R"(","results":[{"status":"200","detail":""}]})";
    std::string zlib(compressBound(static_cast<uLong>(text.size())), '\0');
    uLongf zlibSize = static_cast<uLongf>(zlib.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zlib.data()), &zlibSize, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 6),
              Z_OK);
    zlib.resize(zlibSize);
    const std::string gz = testbackend::gzip(text);
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"gzip", "reply.gz", gz},
        {"deflate", "reply.deflate", zlib},
        {"a second stream stating a short size", "two.gz", gz + testbackend::gzip("x")},
        {"bytes after it stating a size past the bound", "tail.gz", gz + std::string("\0\0\0\xF0", 4)},
    };
    Recorder recorder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fixtures + "/" + c.file;
        ASSERT_TRUE(fnd::FileManager::writeFileAtomically(path, c.bytes));
        backend.injectFault(Fault::of(Fault::FileReply, 264).replyingWith(path));
        auto reply = roundTrip(userInfoProbe(), recorder, kLargeReplyWait);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, "200");
        EXPECT_TRUE(backend.requestsFor(264).back().replyGzipped);
    }
}

TEST_F(MessageTest, ATrickledReplyEndsAtTheLowSpeedLimit) {
    transport->messageTimeout = 5;
    transport->lowSpeedBytes = 20000;
    transport->lowSpeedSeconds = 0.5;
    backend.injectFault(Fault::of(Fault::Trickle, 263, -1).cutAt(5).wait(0.05));
    Recorder recorder;
    auto version = std::make_shared<Probe>(263, "SyncServer?", "checkAppVersion");
    version->parameters = {{"version", "1.0.0"}};
    version->receiveDelegete = &recorder;
    model->sendRequest(version);
    // Sent once more after the retry delay, as any failed message.
    const bool first = waitFor([&] { return backend.requestsFor(263).size() == 1 && transport->messageCount() == 0; });
    advance(3);
    const bool answered = waitFor([&] { return !recorder.replies.empty(); });
    transport->lowSpeedBytes = 1024;
    transport->lowSpeedSeconds = 60;
    ASSERT_TRUE(first);
    ASSERT_TRUE(answered);
    EXPECT_EQ(recorder.replies[0]->status, "997");
    EXPECT_EQ(recorder.replies[0]->message, Language::text("997"));
    EXPECT_EQ(backend.requestsFor(263).size(), 2u);
}

} // namespace
