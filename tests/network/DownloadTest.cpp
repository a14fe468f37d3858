// File downloads over real loopback HTTP: where files land, resuming, retries,
// error statuses that must never become files, progress and cancelling.
#include "tests/network/LoopbackFixture.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Network/RequestDownload.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using namespace nettest;
using testbackend::Fault;
namespace FM = fnd::FileManager;

namespace {

// Sent as imgType; this type selects library/pdf in the server's path and the Pdf folder on disk.
constexpr int kPdf = 5;

// The helpers pair the server's copy of a file with the one the client stores, so a test can
// compare them byte for byte and look at the partial file in between.
class DownloadTest : public LoopbackTest {
protected:
    // A progressType of 1 makes single downloads, which are retried and report percentages per
    // file; 2 makes a batch, which reports a failure at once and gives one overall progress. The
    // request keeps the address of the recorder, so the recorder must live until the transfers
    // have ended.
    std::shared_ptr<RequestDownload> download(std::vector<std::string> names, int progressType, Recorder& recorder,
                                              int type = kPdf) {
        auto request = std::make_shared<RequestDownload>();
        request->fileNameList = std::move(names);
        request->imgType = type;
        request->progressType = progressType;
        request->fileId = 77;
        request->receiveDelegete = &recorder;
        return request;
    }

    // Reads the server's file at the time of the call, so after a test rewrites that file this
    // gives the new version.
    std::string served(const std::string& name) const {
        std::string data;
        FM::readFile(fixtures + "/ACME/files/library/pdf/" + name, data);
        return data;
    }

    // The client's folder is lower case on disk, while the server's path spells the same client as
    // ACME.
    std::string local(const std::string& name) const { return fnd::AppPaths::documents() + "/acme/Pdf/" + name; }

    std::string contents(const std::string& path) const {
        std::string data;
        FM::readFile(path, data);
        return data;
    }

    // The text differs from anything the server sends, so a test can tell whether the old file was
    // kept, replaced or removed.
    void placeOldFile(const std::string& name) {
        FM::createDirectory(FM::deletingLastPathComponent(local(name)), true);
        ASSERT_TRUE(FM::writeFileAtomically(local(name), "the copy from last week"));
    }

    // The double quotes are part of an entity tag's value, so they must be there when it is
    // compared with an If-Range header.
    std::string etagOf(const std::string& name) const { return "\"" + md5Hex(served(name)) + "\""; }

    std::string partialOf(const std::string& name, int type = kPdf) const {
        return HttpNetworkCtrl::temporaryPathFor("ACME", type, name);
    }

    // Waits for the replies and for the transport to fall idle, then runs the loop a little longer
    // so that a surplus reply would show. The result only says that at least this many replies
    // came; callers check the exact number themselves.
    bool settled(Recorder& recorder, std::size_t replies) {
        bool got = waitFor([&] { return recorder.replies.size() >= replies && idle(); });
        fnd::RunLoop::main().runFor(0.2); // nothing more may arrive
        return got;
    }
};

TEST_F(DownloadTest, AFileLandsInItsFolderByteForByteWithItsReply) {
    Recorder recorder;
    transport->percentSampling = 1;
    auto request = download({"doc1.pdf"}, 1, recorder);
    EXPECT_EQ(model->sendRequest(request), request->downloadId);
    ASSERT_TRUE(settled(recorder, 1));
    ASSERT_EQ(recorder.replies.size(), 1u);
    auto reply = recorder.download(0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, "200");
    EXPECT_EQ(reply->cmdCode, 769);
    EXPECT_EQ(reply->downloadId, request->downloadId);
    EXPECT_EQ(reply->fileName, "doc1.pdf");
    EXPECT_EQ(reply->fileId, 77);
    EXPECT_EQ(reply->type, kPdf);
    EXPECT_EQ(contents(local("doc1.pdf")), served("doc1.pdf"));
    // Once the file is in its folder, nothing may be left at the temporary path, or a later
    // download would find a partial file to continue.
    EXPECT_FALSE(FM::fileExists(HttpNetworkCtrl::temporaryPathFor("ACME", kPdf, "doc1.pdf")));
    EXPECT_EQ(model->pendingCount(), 0u);

    // Percentages rise to the whole file, each for this download.
    ASSERT_FALSE(recorder.percents.empty());
    float last = 0;
    for (auto& p : recorder.percents) {
        EXPECT_EQ(p->downloadId, request->downloadId);
        EXPECT_EQ(p->fileName, "doc1.pdf");
        // Equal neighbours are allowed; only a step backwards is an error.
        EXPECT_GE(p->downloadPercent, last);
        last = p->downloadPercent;
    }
    EXPECT_FLOAT_EQ(last, 1.0f);

    auto seen = backend.requestsFor(769);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/vantorel_saas/images/ACME/library/pdf/doc1.pdf");
    EXPECT_EQ(seen[0].header("Content-Type"), "applicatioin/bin;charset=UTF-8");
    EXPECT_TRUE(seen[0].body.empty());
}

TEST_F(DownloadTest, ACutDownloadResumesWithARangeRequestAndEndsWhole) {
    // Without a count the fault hits one request only, so the retry after the cut is served
    // normally.
    backend.injectFault(Fault::of(Fault::Truncate, 769).file("doc1.pdf").cutAt(50000));
    Recorder recorder;
    transport->percentSampling = 1;
    model->sendRequest(download({"doc1.pdf"}, 1, recorder));
    ASSERT_TRUE(settled(recorder, 1));
    ASSERT_EQ(recorder.replies.size(), 1u);
    EXPECT_EQ(recorder.replies[0]->status, "200");
    EXPECT_EQ(contents(local("doc1.pdf")), served("doc1.pdf"));

    auto seen = backend.requestsFor(769);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].hasHeader("Range"));
    // The bytes 0 to 49999 are already on disk, so the first missing one is at offset 50000.
    EXPECT_EQ(seen[1].header("Range"), "bytes=50000-");
    // The first request has no If-Range, so the expected value here is the file's tag. It makes
    // the server send the tail only while its version is unchanged, and the whole file otherwise.
    EXPECT_EQ(seen[1].header("If-Range"), seen[0].header("If-Range").empty() ? etagOf("doc1.pdf") : "");
    EXPECT_EQ(seen[1].replyStatus, 206);
    // The resumed part counts toward the percentages of the whole file.
    EXPECT_FLOAT_EQ(recorder.percents.back()->downloadPercent, 1.0f);
}

TEST_F(DownloadTest, APartialFileStartsOverWhenTheServerIgnoresTheRange) {
    std::string partial = HttpNetworkCtrl::temporaryPathFor("ACME", kPdf, "doc1.pdf");
    FM::createDirectory(FM::deletingLastPathComponent(partial), true);
    ASSERT_TRUE(FM::writeFileAtomically(partial, std::string(7000, 'x')));
    // The record beside the partial file starts with the full length of the file; the other two
    // lines are left blank. Without a record the partial would not be continued and no Range
    // header would be sent.
    ASSERT_TRUE(FM::writeFileAtomically(fnd::HttpTransfer::partialRecordPath(partial),
                                        std::to_string(served("doc1.pdf").size()) + "\n\n\n"));
    // The server answers with the whole file although a range was asked for. Appending that to the
    // 7000 filler bytes would spoil the file, so the partial must be emptied first.
    backend.injectFault(Fault::of(Fault::IgnoreRange, 769).file("doc1.pdf"));
    Recorder recorder;
    model->sendRequest(download({"doc1.pdf"}, 1, recorder));
    ASSERT_TRUE(settled(recorder, 1));
    EXPECT_EQ(recorder.replies[0]->status, "200");
    EXPECT_EQ(backend.requestsFor(769)[0].header("Range"), "bytes=7000-");
    EXPECT_EQ(contents(local("doc1.pdf")), served("doc1.pdf"));
}

// A temporary path depends on the client, the type and the name, with the case of the client
// ignored. If two downloads shared a path, one could continue the other's bytes.
TEST_F(DownloadTest, PartialFilesOfOtherClientsAndTypesAreNeverAppended) {
    EXPECT_NE(HttpNetworkCtrl::temporaryPathFor("ACME", 5, "a.pdf"),
              HttpNetworkCtrl::temporaryPathFor("OTHER", 5, "a.pdf"));
    EXPECT_NE(HttpNetworkCtrl::temporaryPathFor("ACME", 5, "a.pdf"),
              HttpNetworkCtrl::temporaryPathFor("ACME", 7, "a.pdf"));
    EXPECT_EQ(HttpNetworkCtrl::temporaryPathFor("ACME", 5, "a.pdf"),
              HttpNetworkCtrl::temporaryPathFor("acme", 5, "a.pdf"));
    // An empty path is the refusal: a name or client holding a path separator gets no temporary
    // file at all.
    EXPECT_EQ(HttpNetworkCtrl::temporaryPathFor("ACME", 5, "../a.pdf"), "");
    EXPECT_EQ(HttpNetworkCtrl::temporaryPathFor("AC/ME", 5, "a.pdf"), "");
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // path begins with the temporary folder.
    EXPECT_EQ(HttpNetworkCtrl::temporaryPathFor("ACME", 5, "a.pdf").rfind(fnd::AppPaths::tmp(), 0), 0u);

    // Another type's partial file of the same name is left alone.
    std::string other = HttpNetworkCtrl::temporaryPathFor("ACME", 7, "doc1.pdf");
    FM::createDirectory(FM::deletingLastPathComponent(other), true);
    ASSERT_TRUE(FM::writeFileAtomically(other, "keynote bytes"));
    Recorder recorder;
    model->sendRequest(download({"doc1.pdf"}, 1, recorder));
    ASSERT_TRUE(settled(recorder, 1));
    EXPECT_FALSE(backend.requestsFor(769)[0].hasHeader("Range"));
    EXPECT_EQ(contents(local("doc1.pdf")), served("doc1.pdf"));
    EXPECT_EQ(contents(other), "keynote bytes");
}

TEST_F(DownloadTest, ASingleDownloadFailingFourTimesIsReportedOnce) {
    // A count of -1 keeps the fault in force for every matching request until the faults are
    // cleared, so each retry fails as well.
    backend.injectFault(Fault::of(Fault::Drop, 769, -1).file("doc1.pdf"));
    Recorder recorder;
    model->sendRequest(download({"doc1.pdf"}, 1, recorder));
    ASSERT_TRUE(settled(recorder, 1));
    ASSERT_EQ(recorder.replies.size(), 1u);
    EXPECT_EQ(recorder.replies[0]->status, "999");
    EXPECT_EQ(recorder.replies[0]->httpRsp, HttpNetworkCtrl::kConnection);
    // The first try and three retries make four requests, yet only the last failure produces a
    // reply.
    EXPECT_EQ(backend.requestsFor(769).size(), 4u);
    EXPECT_EQ(model->pendingCount(), 0u);
}

TEST_F(DownloadTest, ABatchFailureIsReportedAtOnceAndTheBatchEndsAtFullProgress) {
    // Only doc2.pdf fails. Two requests in total show that a batch does not retry, and the final
    // progress of 1.0 shows that a failed file counts as finished too.
    backend.injectFault(Fault::of(Fault::Drop, 769, -1).file("doc2.pdf"));
    Recorder recorder;
    auto request = download({"doc1.pdf", "doc2.pdf"}, 2, recorder);
    model->sendRequest(request);
    ASSERT_TRUE(settled(recorder, 2));
    ASSERT_EQ(recorder.replies.size(), 2u);
    // Keyed by file name because the transfers of a batch may finish in either order.
    std::map<std::string, std::string> statuses;
    for (std::size_t i = 0; i < 2; ++i) {
        auto reply = recorder.download(i);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->downloadId, request->downloadId);
        statuses[*reply->fileName] = *reply->status;
    }
    EXPECT_EQ(statuses["doc1.pdf"], "200");
    EXPECT_EQ(statuses["doc2.pdf"], "999");
    EXPECT_EQ(backend.requestsFor(769).size(), 2u);
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_FLOAT_EQ(recorder.progress.back(), 1.0f);
    for (std::size_t i = 1; i < recorder.progress.size(); ++i)
        EXPECT_GE(recorder.progress[i], recorder.progress[i - 1]);
    EXPECT_TRUE(recorder.percents.empty());
}

// The server telling that it has no such file is an answer, not a failure of
// the connection: asking again cannot change it.
TEST_F(DownloadTest, AShortNotFoundGives404AtOnceAndLeavesNoFile) {
    for (int progressType : {2, 1}) {
        SCOPED_TRACE(progressType == 2 ? "batch" : "single");
        backend.clearRequests();
        // The server has no such file. Unlike the other error statuses, a 404 also removes the old
        // local copy, so one is put there first to prove it.
        placeOldFile("gone.pdf");
        Recorder recorder;
        model->sendRequest(download({"gone.pdf"}, progressType, recorder));
        ASSERT_TRUE(settled(recorder, 1));
        ASSERT_EQ(recorder.replies.size(), 1u);
        EXPECT_EQ(recorder.replies[0]->status, "404");
        EXPECT_FALSE(FM::fileExists(local("gone.pdf")));
        EXPECT_EQ(backend.requestsFor(769).size(), 1u);
    }
}

// The attempts column follows the mode: a batch asks once, a single download asks four times. In
// each case the old file must survive and the status must be "999", even for the long 404 page.
TEST_F(DownloadTest, ErrorStatusesNeverReplaceTheFileOnDisk) {
    struct Case {
        Fault::Kind kind;
        int progressType;
        std::size_t attempts;
    } cases[] = {
        {Fault::Http500, 2, 1},     // a batch reports at once
        {Fault::Http500, 1, 4},     // a single download after its retries
        {Fault::Http404Long, 2, 1}, // a long "not found" page is some other failure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        backend.clearRequests();
        placeOldFile("doc1.pdf");
        backend.injectFault(Fault::of(c.kind, 769, -1).file("doc1.pdf"));
        Recorder recorder;
        model->sendRequest(download({"doc1.pdf"}, c.progressType, recorder));
        ASSERT_TRUE(settled(recorder, 1));
        ASSERT_EQ(recorder.replies.size(), 1u);
        EXPECT_EQ(recorder.replies[0]->status, "999");
        EXPECT_EQ(contents(local("doc1.pdf")), "the copy from last week");
        EXPECT_EQ(backend.requestsFor(769).size(), c.attempts);
        // The fault was set without a limit, so it would otherwise still apply in the next round.
        backend.clearFaults();
    }
}

// Without a length the total is unknown and no fraction can be worked out, so no percentage is
// reported, though the file itself is complete.
TEST_F(DownloadTest, AReplyWithoutLengthStillDownloadsWithoutPercentages) {
    backend.injectFault(Fault::of(Fault::NoLength, 769).file("doc1.pdf"));
    Recorder recorder;
    transport->percentSampling = 1;
    model->sendRequest(download({"doc1.pdf"}, 1, recorder));
    ASSERT_TRUE(settled(recorder, 1));
    EXPECT_EQ(recorder.replies[0]->status, "200");
    EXPECT_EQ(contents(local("doc1.pdf")), served("doc1.pdf"));
    EXPECT_TRUE(recorder.percents.empty());
}

TEST_F(DownloadTest, ThreeFilesGiveThreeRepliesAndAnEmptyListSendsNothing) {
    Recorder recorder;
    auto request = download({"doc1.pdf", "doc2.pdf", "missing.pdf"}, 2, recorder);
    model->sendRequest(request);
    // Pending entries are counted per file and not per request: one request with three names gives
    // 3.
    EXPECT_EQ(model->pendingCount(), 3u);
    ASSERT_TRUE(settled(recorder, 3));
    ASSERT_EQ(recorder.replies.size(), 3u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.download(i)->downloadId, request->downloadId);
        names.insert(*recorder.download(i)->fileName);
    }
    EXPECT_EQ(names, (std::set<std::string>{"doc1.pdf", "doc2.pdf", "missing.pdf"}));
    EXPECT_EQ(model->pendingCount(), 0u);

    // An empty list and an absent one behave alike: the id is returned as usual, but nothing
    // becomes pending.
    auto empty = download({}, 2, recorder);
    EXPECT_EQ(model->sendRequest(empty), empty->downloadId);
    empty->fileNameList.reset();
    EXPECT_EQ(model->sendRequest(empty), empty->downloadId);
    EXPECT_EQ(model->pendingCount(), 0u);
}

TEST_F(DownloadTest, AQueueRunsAtMostThreeTransfersAtOnce) {
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back("extra" + std::to_string(i) + ".pdf");
        ASSERT_TRUE(FM::writeFileAtomically(fixtures + "/ACME/files/library/pdf/" + names.back(),
                                            testbackend::samplePdf(2000, 20 + i)));
    }
    transport->downloadTimeout = 10;
    // The delay holds each request open long enough for the transfers to overlap. With six files
    // waiting, the peak must be exactly 3: more would break the limit, fewer would mean the queue
    // does not use it.
    backend.injectFault(Fault::of(Fault::Delay, 769, -1).wait(0.3));
    Recorder recorder;
    model->sendRequest(download(names, 1, recorder));
    ASSERT_TRUE(settled(recorder, names.size()));
    EXPECT_EQ(recorder.replies.size(), names.size());
    EXPECT_EQ(backend.maxConcurrentRequests(), 3);
    for (auto& name : names) EXPECT_EQ(contents(local(name)), served(name));
}

// The name is refused before anything is sent, but the caller still gets its one reply and the
// pending entry is cleared, so a bad name cannot leave a caller waiting.
TEST_F(DownloadTest, ANameThatIsNotPlainIsRefusedWithoutARequest) {
    Recorder recorder;
    model->sendRequest(download({"../../escape.pdf"}, 1, recorder));
    ASSERT_TRUE(settled(recorder, 1));
    EXPECT_EQ(recorder.replies[0]->status, "999");
    EXPECT_TRUE(backend.requestsFor(769).empty());
    EXPECT_EQ(model->pendingCount(), 0u);
}

TEST_F(DownloadTest, CancellingByNameStopsTheDownloadSilentlyAndForgetsIt) {
    transport->downloadTimeout = 10; // the delay must not end in a time-out first
    backend.injectFault(Fault::of(Fault::Delay, 769).file("doc1.pdf").wait(2));
    Recorder recorder;
    model->sendRequest(download({"doc1.pdf"}, 1, recorder));
    // Cancelling must hit a running transfer, so the test first waits until the server has seen
    // the request.
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(769).size() == 1; }));
    model->cancelDownloadReuest("nothing.pdf"); // changes nothing
    EXPECT_EQ(model->pendingCount(), 1u);
    model->cancelDownloadReuest("doc1.pdf");
    EXPECT_EQ(model->pendingCount(), 0u);
    EXPECT_EQ(transport->singleDownloadCount(), 0);
    // A result of 0 means no download of that name was left to cancel.
    EXPECT_EQ(transport->CancelDownLoadWithName("doc1.pdf"), 0);
    // Gives a retry or a late reply time to show up before the checks that neither came.
    fnd::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(recorder.replies.empty());
    EXPECT_EQ(backend.requestsFor(769).size(), 1u); // never tried again
}

// The sync ends an image stage at full progress: that must come after the last
// file's answer, when every file is in place.
TEST_F(DownloadTest, ABatchReachesFullProgressOnlyAfterItsLastAnswer) {
    // The base recorder keeps answers and progress in separate lists, which loses their order
    // relative to each other. This one notes both in a single list and still passes each call on,
    // because settled() counts the base recorder's replies.
    struct Ordered : Recorder {
        std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
            events.push_back("answer");
            return Recorder::ReciveHttpRespondInfo(reply);
        }
        void setProgress(float fraction) override {
            if (fraction >= 1.0f) events.push_back("full");
            Recorder::setProgress(fraction);
        }
        std::vector<std::string> events;
    };
    for (bool lastFails : {false, true}) {
        SCOPED_TRACE(lastFails ? "the last file fails" : "every file arrives");
        backend.clearFaults();
        // Removes what the earlier round may have left, so that the file's existence at the end
        // tells only about this round.
        FM::removeItem(local("doc2.pdf"));
        if (lastFails) backend.injectFault(Fault::of(Fault::Http500, 769, -1).file("doc2.pdf"));
        Ordered recorder;
        model->sendRequest(download({"doc1.pdf", "doc2.pdf"}, 2, recorder));
        ASSERT_TRUE(settled(recorder, 2));
        // Exactly one "full" is expected, and last. Reporting it before the final answer would let
        // a listener move on while a file is still missing.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"answer", "answer", "full"}));
        EXPECT_EQ(FM::fileExists(local("doc2.pdf")), !lastFails);
    }
}

TEST_F(DownloadTest, CancellingByNameStopsTheBatchDownloadOfThatNameToo) {
    transport->downloadTimeout = 10;
    // Only doc1.pdf is held back, for the single download and the batch alike, so doc2.pdf can
    // finish while the other two wait to be cancelled.
    backend.injectFault(Fault::of(Fault::Delay, 769, -1).file("doc1.pdf").wait(2));
    Recorder single, batch;
    model->sendRequest(download({"doc1.pdf"}, 1, single));
    model->sendRequest(download({"doc1.pdf", "doc2.pdf"}, 2, batch));
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(769).size() >= 2; }));
    model->cancelDownloadReuest("doc1.pdf");
    EXPECT_EQ(transport->singleDownloadCount(), 0);
    EXPECT_EQ(transport->CancelDownLoadWithName("doc1.pdf"), 0);
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    // Longer than the 2 second delay, so a cancelled transfer that was still alive would have
    // answered by now.
    fnd::RunLoop::main().runFor(2.5);
    EXPECT_TRUE(single.replies.empty());
    // Only doc2.pdf of the batch is answered.
    ASSERT_EQ(batch.replies.size(), 1u);
    EXPECT_EQ(batch.download(0)->fileName, "doc2.pdf");
    EXPECT_FALSE(FM::fileExists(local("doc1.pdf")));
    EXPECT_EQ(model->pendingCount(), 0u);
}

TEST_F(DownloadTest, ConnectionLossFailsTheBatchAndLeavesSingleDownloads) {
    transport->downloadTimeout = 10;
    // The count of 2 covers one request of each kind, so both are still running when the
    // connection loss is posted.
    backend.injectFault(Fault::of(Fault::Delay, 769, 2).wait(0.5));
    Recorder batch, single;
    model->sendRequest(download({"doc1.pdf"}, 2, batch));
    model->sendRequest(download({"doc2.pdf"}, 1, single));
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(769).size() == 2; }));
    // The notification cancels the batch, which is answered with "999" and kCancelled and still
    // ends at full progress. The single download goes on and succeeds.
    fnd::NotificationCenter::defaultCenter().post("netUnconnect");
    ASSERT_TRUE(settled(single, 1));
    ASSERT_EQ(batch.replies.size(), 1u);
    EXPECT_EQ(batch.replies[0]->status, "999");
    EXPECT_EQ(batch.replies[0]->httpRsp, HttpNetworkCtrl::kCancelled);
    EXPECT_FLOAT_EQ(batch.progress.back(), 1.0f);
    ASSERT_EQ(single.replies.size(), 1u);
    EXPECT_EQ(single.replies[0]->status, "200");
}

// Unlike a connection loss, which answers a batch with "999", this is silent: no reply, no
// progress and no retry, for the single download and the batch alike.
TEST_F(DownloadTest, CancellingEverythingReportsToNobodyAndRetriesNothing) {
    transport->downloadTimeout = 10;
    backend.injectFault(Fault::of(Fault::Delay, 769, 2).wait(2));
    Recorder recorder;
    model->sendRequest(download({"doc1.pdf"}, 1, recorder));
    model->sendRequest(download({"doc2.pdf"}, 2, recorder));
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(769).size() == 2; }));
    model->cancelAllRequests();
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    fnd::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(recorder.replies.empty());
    EXPECT_TRUE(recorder.progress.empty());
    EXPECT_EQ(backend.requestsFor(769).size(), 2u);
}

} // namespace

namespace {

// What arrives is checked before it replaces anything: a cut without a length, an
// error page answered "200", a short length or a body that is no picture is
// refused, the old file stays and the next try starts from nothing.
TEST_F(DownloadTest, AFileThatArrivesWrongIsRefusedAndTheOldOneKept) {
    const std::string picture = "p1.png";
    const std::string picturePath = PublicFunction::filePathWithName(picture, PublicFunction::ProductImage);
    // Every case uses a batch, so one bad body gives one reply and no retry hides it. The size of
    // the junk body is 3 << 20, that is 3 * 1048576 = 3145728 bytes.
    struct Case {
        const char* name;
        Fault fault;
        int type;
        const char* status;
    } cases[] = {
        // Nothing but the file itself tells this cut: the connection ends as after a whole body.
        {"a PDF cut without a length", Fault::of(Fault::CutNoLength, 769, -1).cutAt(50000), kPdf, "996"},
        {"an error page answered 200", Fault::of(Fault::ErrorPage200, 769, -1), kPdf, "996"},
        {"a PDF of a short length", Fault::of(Fault::ShortLength, 769, -1).cutAt(100000), kPdf, "996"},
        {"a picture of a short length", Fault::of(Fault::ShortLength, 769, -1).cutAt(40), PublicFunction::ProductImage,
         "996"},
        {"a picture that is an error page", Fault::of(Fault::ErrorPage200, 769, -1), PublicFunction::ProductImage,
         "996"},
        {"a large body that is no picture", Fault::of(Fault::Junk, 769, -1).cutAt(3 << 20),
         PublicFunction::ProductImage, "996"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isPdf = c.type == kPdf;
        const std::string name = isPdf ? "doc1.pdf" : picture;
        const std::string path = isPdf ? local(name) : picturePath;
        FM::createDirectory(FM::deletingLastPathComponent(path), true);
        ASSERT_TRUE(FM::writeFileAtomically(path, "the copy from last week"));
        backend.clearRequests();
        backend.injectFault(c.fault);
        Recorder recorder;
        model->sendRequest(download({name}, 2, recorder, c.type));
        ASSERT_TRUE(settled(recorder, 1));
        ASSERT_EQ(recorder.replies.size(), 1u);
        EXPECT_EQ(recorder.replies[0]->status, c.status);
        // Making one side a std::string compares the text; two plain character pointers would
        // compare addresses.
        if (c.status == std::string("996")) {
            EXPECT_EQ(recorder.replies[0]->message, Language::text("996"));
            // A refused body must not stay as a partial file, or the next try would continue from
            // bad bytes. This is why the request checked below carries no Range header.
            EXPECT_FALSE(FM::fileExists(partialOf(name, c.type)));
        }
        EXPECT_EQ(contents(path), "the copy from last week");
        backend.clearFaults();

        // The next try asks for the whole file again, and takes it.
        Recorder again;
        model->sendRequest(download({name}, 2, again, c.type));
        ASSERT_TRUE(settled(again, 1));
        EXPECT_EQ(again.replies[0]->status, "200");
        EXPECT_FALSE(backend.requestsFor(769).back().hasHeader("Range"));
        std::string expected;
        // PDFs and product pictures come from different server folders, so the expected bytes are
        // read from the folder that fits the type.
        FM::readFile(fixtures + (isPdf ? "/ACME/files/library/pdf/" : "/ACME/files/product/") + name, expected);
        EXPECT_EQ(contents(path), expected);
    }
}

// A partial file is continued only from the very file it began: the server's
// next version comes whole, never its tail after the old head.
TEST_F(DownloadTest, AResumeNeverSplicesTwoVersions) {
    const std::string serverPath = fixtures + "/ACME/files/library/pdf/doc1.pdf";
    // A next size of 0 keeps the first version's length, so length alone cannot tell the versions
    // apart and If-Range has to. In the second case the server sends a tail anyway, but the whole
    // is now 260000 bytes where 201000 were recorded, so attempt 2 is refused and attempt 3 brings
    // the new file.
    struct Case {
        const char* name;
        std::size_t nextSize;    // of the server's next version
        Fault resumeFault;       // how the server answers the resume
        std::size_t attempts;    // until the next version is in place
    } cases[] = {
        {"If-Range names the old version", 0, Fault::of(Fault::Delay, 769), 2},
        {"the server ignores If-Range with a new length", 260000, Fault::of(Fault::IgnoreIfRange, 769), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        // With no old file in place, anything found there before the last attempt would have to
        // come from a refused transfer.
        FM::removeItem(local("doc1.pdf"));
        const std::string first = testbackend::samplePdf(201000, 1);
        ASSERT_TRUE(FM::writeFileAtomically(serverPath, first));
        backend.injectFault(Fault::of(Fault::Truncate, 769).file("doc1.pdf").cutAt(60000));
        Recorder cut;
        model->sendRequest(download({"doc1.pdf"}, 2, cut)); // a batch is not retried: the cut stays
        ASSERT_TRUE(settled(cut, 1));
        ASSERT_NE(cut.replies[0]->status, "200");
        ASSERT_TRUE(FM::fileExists(partialOf("doc1.pdf")));

        // The last argument differs from the one used for the first version, which gives other
        // bytes even at the same length; the check below makes sure of it.
        const std::string next = testbackend::samplePdf(c.nextSize ? c.nextSize : first.size(), 9);
        ASSERT_NE(next, first);
        ASSERT_TRUE(FM::writeFileAtomically(serverPath, next));
        backend.injectFault(c.resumeFault);
        // Starts at 2 because the cut download above was the first attempt, so the limit also
        // equals the number of requests the server has seen.
        for (std::size_t attempt = 2; attempt <= c.attempts; ++attempt) {
            Recorder recorder;
            model->sendRequest(download({"doc1.pdf"}, 2, recorder));
            ASSERT_TRUE(settled(recorder, 1));
            if (attempt < c.attempts) {
                EXPECT_NE(recorder.replies[0]->status, "200");
                EXPECT_FALSE(FM::fileExists(local("doc1.pdf")));
            } else {
                EXPECT_EQ(recorder.replies[0]->status, "200");
            }
        }
        EXPECT_EQ(contents(local("doc1.pdf")), next);
        auto seen = backend.requestsFor(769);
        ASSERT_EQ(seen.size(), c.attempts);
        // Proves that the second attempt really tried to resume; otherwise the test would pass
        // without ever risking a splice.
        EXPECT_EQ(seen[1].header("Range"), "bytes=60000-");
        backend.clearFaults();
    }
}

TEST_F(DownloadTest, APartialWithoutItsRecordStartsFromTheFirstByte) {
    // Left by an earlier run: nothing says which version it began.
    const std::string partial = partialOf("doc1.pdf");
    FM::createDirectory(FM::deletingLastPathComponent(partial), true);
    // Half of the 10000 bytes are right and half are filler. A resume from offset 10000 would
    // leave the filler in the finished file, and the final comparison would catch it.
    ASSERT_TRUE(FM::writeFileAtomically(partial, served("doc1.pdf").substr(0, 5000) + std::string(5000, 'x')));
    Recorder recorder;
    model->sendRequest(download({"doc1.pdf"}, 1, recorder));
    ASSERT_TRUE(settled(recorder, 1));
    EXPECT_EQ(recorder.replies[0]->status, "200");
    EXPECT_FALSE(backend.requestsFor(769)[0].hasHeader("Range"));
    EXPECT_EQ(contents(local("doc1.pdf")), served("doc1.pdf"));
}

// A server that trickles a few bytes at a time never lets the inactivity
// time-out run out; the low-speed limit ends it.
TEST_F(DownloadTest, ATrickleEndsAtTheLowSpeedLimitAndKeepsTheOldFile) {
    // The pauses of 0.05 seconds stay far below this time-out of 5 seconds, so only the limit of
    // 20000 bytes per second over 0.5 seconds can end the transfer.
    transport->downloadTimeout = 5;
    transport->lowSpeedBytes = 20000;
    transport->lowSpeedSeconds = 0.5;
    placeOldFile("doc1.pdf");
    backend.injectFault(Fault::of(Fault::Trickle, 769, -1).file("doc1.pdf").cutAt(100).wait(0.05));
    Recorder recorder;
    model->sendRequest(download({"doc1.pdf"}, 2, recorder));
    // The result is kept and checked only after the limits are put back, because a failing
    // ASSERT_TRUE returns from the test at once and would skip that.
    const bool got = settled(recorder, 1);
    transport->lowSpeedBytes = 1024;
    transport->lowSpeedSeconds = 60;
    ASSERT_TRUE(got);
    // Too slow a transfer is reported as a time-out, with "997" and kTimedOut, and so can be told
    // from the "999" of a dropped connection.
    EXPECT_EQ(recorder.replies[0]->status, "997");
    EXPECT_EQ(recorder.replies[0]->httpRsp, HttpNetworkCtrl::kTimedOut);
    EXPECT_EQ(contents(local("doc1.pdf")), "the copy from last week");
}

} // namespace
