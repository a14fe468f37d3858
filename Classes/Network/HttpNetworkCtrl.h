#pragma once

#include "Classes/Network/NetworkRecDelegate.h"
#include "Classes/Network/RequestInfoBase.h"
#include "Platform/Foundation/HttpClient.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The one transport: tags each transfer, posts messages to the message address,
// downloads files from the download address through four queues, retries by
// fixed rules and hands every outcome, success or failure, back to its record's
// delegate as a JSON answer, on the main loop.
class HttpNetworkCtrl {
public:
    // Failure kinds carried as httpRsp.
    enum : std::int32_t {
        kFinished = 0,
        kCancelled = 1,
        kTimedOut = 2,
        kAuthentication = 3,
        kBadRequest = 4,
        kConnection = 6,
        kOtherFailure = -1,
    };

    static std::shared_ptr<HttpNetworkCtrl> sharedInstance();
    ~HttpNetworkCtrl();

    // Queues the transfer at once and answers its tag; -1 without a record.
    std::int32_t SendHttpRequest(const std::shared_ptr<RequestInfoBase>& record);
    // Cancels the single and the batch downloads of that name without any
    // further callback; answers the first tag (the single download's), or 0 when
    // there was none.
    std::int32_t CancelDownLoadWithName(const std::string& fileName);
    // The same, answering the tags of every download cancelled.
    std::vector<std::int32_t> CancelDownLoadsWithName(const std::string& fileName);
    // Cancels every transfer of every queue and every pending re-send.
    void CancelAllRequests();
    // Connection loss: the batch downloads fail at once; the rest go on.
    void netUnconnect();

    // Command code in the upper 16 bits, a counter 1..65534 in the lower, read and
    // advanced in one locked step.
    std::int32_t getTagCode(std::int32_t cmdCode);
    static std::int32_t getCmdcode(std::int32_t tag);
    // http://<host>:<port>/<path>/<request head>, escaped for an address.
    std::string GetMsgURLWithHeader(const std::string& requestHead);

    // Inactivity time-outs in seconds.
    double messageTimeout = 15;
    double downloadTimeout = 20;
    // A failed message is sent once more after this delay.
    double messageRetryDelay = 3;
    // About one received chunk in this many reports a download percentage.
    std::uint32_t percentSampling = 40;
    // Every transfer must move at least lowSpeedBytes a second, measured over
    // windows of lowSpeedSeconds: a server that trickles its answer keeps the
    // inactivity time-outs away, not this (status "997").
    long lowSpeedBytes = 1024;
    double lowSpeedSeconds = 60;
    // What a message's reply may inflate to, and to how many times its size on
    // the wire; beyond either it is refused (status "998"). Far above any real
    // client's tables, which inflate some ten times.
    // The preferences key "MaxReplyMegabytes", when set above zero, takes the
    // place of maxReplyBytes.
    std::int64_t maxReplyBytes = std::int64_t{1} << 30;
    double maxReplyInflation = 200;
    static constexpr const char* kMaxReplyMegabytesKey = "MaxReplyMegabytes";
    std::int64_t replyBound() const;

    // Where a download's partial file waits: the private tmp folder, by client,
    // file type and name, so that a resume never appends another file's bytes.
    static std::string temporaryPathFor(const std::string& clientID, std::int32_t imgType, const std::string& fileName);

    // Counts of transfers held by each queue (messages, batch, single, upload).
    int messageCount() const { return workQueueMsg_->operationCount(); }
    int batchDownloadCount() const { return workQueueDownload_->operationCount(); }
    int singleDownloadCount() const { return workQueueDownloadCur_->operationCount(); }

    // Sets the tag counter (the next tag carries this value).
    void setTagSequence(std::uint16_t next);

private:
    HttpNetworkCtrl();

    struct TransferInfo; // the transport's fields of one transfer

    void sendMessage(const std::shared_ptr<RequestInfoBase>& record, std::int32_t tag);
    void sendDownload(const std::shared_ptr<DownLoadRequestInfo>& record, std::int32_t tag);
    std::shared_ptr<fnd::HttpTransfer> makeTransfer(const std::string& url, double timeout);
    void attach(const std::shared_ptr<fnd::HttpTransfer>& transfer);

    void OperationFinished(fnd::HttpTransfer& transfer);
    void OperationFailed(fnd::HttpTransfer& transfer, fnd::HttpFailure failure);
    void request(fnd::HttpTransfer& transfer, std::size_t bytes); // a chunk of a download arrived
    void reRequestMsg(const std::shared_ptr<fnd::HttpTransfer>& failed);

    void downloadFailed(fnd::HttpTransfer& transfer, fnd::HttpFailure failure);
    void messageFailed(fnd::HttpTransfer& transfer, fnd::HttpFailure failure);
    static const char* failureAnswer(fnd::HttpFailure failure);
    // Whether a download of that file type may replace what is on the device.
    static bool acceptsFile(std::int32_t imgType, const std::string& path);
    void batchTransferEnded();
    void report(const fnd::HttpTransfer& transfer, std::string answer, std::int32_t httpRsp);
    void reportLater(const std::shared_ptr<RequestInfoBase>& record);
    static std::int32_t httpRspFor(fnd::HttpFailure failure);

    std::unique_ptr<fnd::HttpQueue> workQueueMsg_;
    std::unique_ptr<fnd::HttpQueue> workQueueDownload_;
    std::unique_ptr<fnd::HttpQueue> workQueueDownloadCur_;
    std::unique_ptr<fnd::HttpQueue> workQueueUpload_;
    std::map<std::int32_t, int> dicRequestCount_;               // message retries by tag
    std::map<std::string, int> dicDownloadCount_;               // single-download retries by file name
    std::weak_ptr<DownloadProgressDelegate> batchProgressReceiver_; // the latest batch's requester, not owned
    mutable std::mutex lock_;
    std::uint16_t sequence_ = 1;
};
