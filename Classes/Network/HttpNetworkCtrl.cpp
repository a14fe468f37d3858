#include "Classes/Network/HttpNetworkCtrl.h"

#include "Platform/Foundation/UserDefaults.h"

#include "Classes/Network/RequestUploadCustomer.h"
#include "Classes/Network/RequestUploadQuoteOrder.h"

#include "Classes/Common/SessionIdentity.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ServerInfo.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UrlEscape.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PdfDocument.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <cstdio>
#include <random>
#include <string_view>

namespace {

const char* const kContentType = "applicatioin/bin;charset=UTF-8"; // spelt as the server expects
const char* const kDownloadSucceeded =
    R"({"content":"","results":[{"detail":"","message":"Download Successfully!","status":"200"}]})";
const char* const kNetworkError =
    R"({"content":"","results":[{"detail":"","message":"Network error!","status":"999"}]})";
const char* const kFileMissing =
    R"({"content":"","results":[{"detail":"","message":"File is not exist!","status":"404"}]})";
// Made here, as "999" is: a transfer too slow to wait for, a reply beyond its
// bound, a file that arrived but is not the file asked for.
const char* const kTooSlow =
    R"({"content":"","results":[{"detail":"","message":"The server is too slow!","status":"997"}]})";
const char* const kReplyTooLarge =
    R"({"content":"","results":[{"detail":"","message":"The reply is too large!","status":"998"}]})";
const char* const kFileRefused =
    R"({"content":"","results":[{"detail":"","message":"The file is damaged!","status":"996"}]})";

// A "not found" reply shorter than this is the server telling that it has no
// such file; a longer one is some other page.
constexpr std::int64_t kShortNotFound = 1024;
constexpr int kSingleDownloadRetries = 3;

HttpNetworkCtrl* gInstance = nullptr; // the live transport, for delegates that go away

// A message address keeps the punctuation of a path and the "?" that ends
// each command's head; everything else is escaped.
std::string escapeAddress(const std::string& text) {
    static const std::string keep = std::string(fnd::kUrlPathCharacters) + "?";
    return fnd::percentEscape(text, keep);
}

// The last kilobyte holds "%%EOF".
bool endsLikeAPdf(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char tail[1024];
    std::size_t n = 0;
    if (std::fseek(file, -static_cast<long>(sizeof tail), SEEK_END) != 0) std::rewind(file);
    n = std::fread(tail, 1, sizeof tail, file);
    std::fclose(file);
    return std::string_view(tail, n).find("%%EOF") != std::string_view::npos;
}

std::uint32_t randomChunkDraw() {
    static std::mt19937 engine{std::random_device{}()};
    return static_cast<std::uint32_t>(engine());
}

} // namespace

struct HttpNetworkCtrl::TransferInfo {
    std::int32_t requestType = -1;
    std::int32_t cmdCode = -1;
    HTTP_REC_RESPOND* modelDelegage = nullptr;
    // Downloads.
    std::int32_t downloadId = 0;
    std::optional<std::string> fileName;
    std::int32_t progressType = -1;
    std::int64_t receiveLength = 0;                       // bytes of this attempt
    DownloadProgressDelegate* progressReceiver = nullptr; // single downloads with progressType 1
};

std::shared_ptr<HttpNetworkCtrl> HttpNetworkCtrl::sharedInstance() {
    // Made once under the language's own lock; being made after the run loop and
    // the notification centre it uses, it is also destroyed before them.
    fnd::RunLoop::main();
    fnd::NotificationCenter::defaultCenter();
    static std::shared_ptr<HttpNetworkCtrl> instance(new HttpNetworkCtrl());
    return instance;
}

HttpNetworkCtrl::HttpNetworkCtrl()
    : workQueueMsg_(std::make_unique<fnd::HttpQueue>(3)), workQueueDownload_(std::make_unique<fnd::HttpQueue>(3)),
      workQueueDownloadCur_(std::make_unique<fnd::HttpQueue>(3)),
      workQueueUpload_(std::make_unique<fnd::HttpQueue>(3)) {
    workQueueDownload_->onProgress = [this](float fraction) {
        if (batchProgressReceiver_) batchProgressReceiver_->setProgress(fraction);
    };
    fnd::NotificationCenter::defaultCenter().addObserver(this, "netUnconnect",
                                                         [this](const fnd::Notification&) { netUnconnect(); });
    gInstance = this;
}

HttpNetworkCtrl::~HttpNetworkCtrl() {
    gInstance = nullptr;
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelAll(this);
}

// Tags

std::int32_t HttpNetworkCtrl::getTagCode(std::int32_t cmdCode) {
    std::uint16_t sequence;
    {
        std::lock_guard<std::mutex> guard(lock_);
        sequence = sequence_;
        sequence_ = static_cast<std::uint16_t>(sequence_ + 1);
        if (sequence_ == 65535) sequence_ = 1;
    }
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(cmdCode) << 16) | sequence);
}

std::int32_t HttpNetworkCtrl::getCmdcode(std::int32_t tag) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(tag) >> 16);
}

void HttpNetworkCtrl::setTagSequence(std::uint16_t next) {
    std::lock_guard<std::mutex> guard(lock_);
    sequence_ = (next == 0 || next == 65535) ? 1 : next;
}

std::string HttpNetworkCtrl::GetMsgURLWithHeader(const std::string& requestHead) {
    auto server = PublicFunction::GetServer();
    return escapeAddress("http://" + server->strIP + ":" + std::to_string(server->httpPort) + "/" +
                         server->websiteServer + "/" + requestHead);
}

std::string HttpNetworkCtrl::temporaryPathFor(const std::string& clientID, std::int32_t imgType,
                                              const std::string& fileName) {
    std::string client = fnd::lowercased(clientID);
    if (!fnd::FileManager::isPlainName(fileName) || !fnd::FileManager::isPlainName(client)) return {};
    std::string folder = fnd::FileManager::appendingPathComponent(fnd::AppPaths::tmp(), "partial");
    folder = fnd::FileManager::appendingPathComponent(folder, client);
    folder = fnd::FileManager::appendingPathComponent(folder, std::to_string(imgType));
    return fnd::FileManager::appendingPathComponent(folder, fileName);
}

// Sending

std::int32_t HttpNetworkCtrl::SendHttpRequest(const std::shared_ptr<RequestInfoBase>& record) {
    if (!record) return -1;
    std::int32_t tag = getTagCode(record->cmdCode);
    if (record->requestType == 0) {
        sendMessage(record, tag);
    } else if (record->requestType == 2) {
        if (auto download = std::dynamic_pointer_cast<DownLoadRequestInfo>(record)) sendDownload(download, tag);
    }
    return tag;
}

std::shared_ptr<fnd::HttpTransfer> HttpNetworkCtrl::makeTransfer(const std::string& url, double timeout) {
    auto transfer = std::make_shared<fnd::HttpTransfer>();
    transfer->url = url;
    transfer->method = "POST";
    transfer->headers = {{"Content-Type", kContentType}};
    transfer->inactivityTimeout = timeout;
    transfer->lowSpeedBytes = lowSpeedBytes;
    transfer->lowSpeedSeconds = lowSpeedSeconds;
    return transfer;
}

void HttpNetworkCtrl::attach(const std::shared_ptr<fnd::HttpTransfer>& transfer) {
    transfer->onFinished = [this](fnd::HttpTransfer& t) { OperationFinished(t); };
    transfer->onFailed = [this](fnd::HttpTransfer& t, fnd::HttpFailure failure) { OperationFailed(t, failure); };
    transfer->onData = [this](fnd::HttpTransfer& t, std::size_t bytes) { request(t, bytes); };
}

std::int64_t HttpNetworkCtrl::replyBound() const {
    const auto& defaults = fnd::UserDefaults::standard();
    if (!defaults.hasKey(kMaxReplyMegabytesKey)) return maxReplyBytes;
    const long long megabytes = defaults.integerForKey(kMaxReplyMegabytesKey);
    // Beyond a terabyte the bound means nothing; a value that is no size keeps the built-in one.
    if (megabytes <= 0 || megabytes > (1LL << 20)) return maxReplyBytes;
    return std::int64_t{megabytes} << 20;
}

void HttpNetworkCtrl::sendMessage(const std::shared_ptr<RequestInfoBase>& record, std::int32_t tag) {
    dicRequestCount_.erase(tag);
    record->postData = record->requestUrlBody.value_or("");
    auto transfer = makeTransfer(GetMsgURLWithHeader(record->requestHeader.value_or("")), messageTimeout);
    transfer->body = record->postData;
    transfer->tag = tag;
    transfer->maxReplyBytes = replyBound();
    transfer->maxInflation = maxReplyInflation;
    TransferInfo info;
    info.requestType = record->requestType;
    info.cmdCode = record->cmdCode;
    info.modelDelegage = record->delegate;
    transfer->userInfo = info;
    attach(transfer);
    workQueueMsg_->addOperation(transfer);
    workQueueMsg_->go();
}

void HttpNetworkCtrl::sendDownload(const std::shared_ptr<DownLoadRequestInfo>& record, std::int32_t tag) {
    TransferInfo info;
    info.requestType = record->requestType;
    info.cmdCode = record->cmdCode;
    info.modelDelegage = record->delegate;
    info.downloadId = record->downloadId;
    info.fileName = record->fileName;
    info.progressType = record->progressType;
    if (record->progressType == 1) info.progressReceiver = record->downloadProgressDelegate;

    // Names from the server become paths: one plain name or nothing is fetched.
    const std::string name = record->fileName.value_or("");
    const std::string clientID = SessionIdentity::current()->clientID;
    const std::string temporary = temporaryPathFor(clientID, record->imgType, name);
    auto url = PublicFunction::fileURLWithName(record->fileName, record->imgType);
    const std::string destination = PublicFunction::filePathWithName(name, record->imgType);
    auto transfer = makeTransfer(url.value_or(""), downloadTimeout);
    transfer->tag = tag;
    transfer->userInfo = info;
    const bool safe = !temporary.empty() && !destination.empty() && url;
    if (safe) {
        transfer->destinationPath = destination;
        transfer->temporaryPath = temporary;
        transfer->allowResume = true;
        const std::int32_t type = record->imgType;
        transfer->acceptFile = [type](const std::string& path) { return acceptsFile(type, path); };
    }
    if (!safe) {
        // Refused before anything is sent; reported like any failure, later on the main loop.
        auto failed = std::make_shared<DownLoadRequestInfo>();
        failed->fileName = record->fileName;
        failed->downloadId = record->downloadId;
        failed->recData = kNetworkError;
        failed->requestType = record->requestType;
        failed->requestCode = tag;
        failed->cmdCode = getCmdcode(tag);
        failed->delegate = record->delegate;
        failed->httpRsp = kBadRequest;
        reportLater(failed);
        return;
    }
    attach(transfer);
    if (record->progressType == 2) {
        workQueueDownload_->addOperation(transfer);
        workQueueDownload_->go();
        batchProgressReceiver_ = record->downloadProgressDelegate;
    } else {
        dicDownloadCount_.erase(name);
        workQueueDownloadCur_->addOperation(transfer);
        workQueueDownloadCur_->go();
    }
}

// Outcomes

std::int32_t HttpNetworkCtrl::httpRspFor(fnd::HttpFailure failure) {
    switch (failure) {
    case fnd::HttpFailure::None: return kFinished;
    case fnd::HttpFailure::Connection: return kConnection;
    case fnd::HttpFailure::TimedOut: return kTimedOut;
    case fnd::HttpFailure::Authentication: return kAuthentication;
    case fnd::HttpFailure::Cancelled: return kCancelled;
    case fnd::HttpFailure::BadRequest: return kBadRequest;
    case fnd::HttpFailure::Other: return kOtherFailure;
    case fnd::HttpFailure::TooSlow: return kTimedOut;
    case fnd::HttpFailure::TooLarge: return kOtherFailure;
    case fnd::HttpFailure::Refused: return kOtherFailure;
    }
    return kOtherFailure;
}

void HttpNetworkCtrl::OperationFinished(fnd::HttpTransfer& transfer) {
    auto* info = std::any_cast<TransferInfo>(&transfer.userInfo);
    if (!info) return;
    if (info->requestType == 2) {
        const long status = transfer.statusCode();
        if (status != 200 && status != 206) {
            // An error page is never a file: the download failed, and the file
            // on disk (if any) stays as it was.
            downloadFailed(transfer, fnd::HttpFailure::Other);
            return;
        }
        if (info->progressType != 2) dicDownloadCount_.erase(info->fileName.value_or(""));
        report(transfer, kDownloadSucceeded, kFinished);
        // After the answer: the batch is whole only once its last file is reported.
        if (info->progressType == 2) batchTransferEnded();
        return;
    }
    dicRequestCount_.erase(static_cast<std::int32_t>(transfer.tag));
    // Moved, not copied: the body of a table reply is large.
    report(transfer, transfer.takeResponseBody(), kFinished);
}

void HttpNetworkCtrl::OperationFailed(fnd::HttpTransfer& transfer, fnd::HttpFailure failure) {
    auto* info = std::any_cast<TransferInfo>(&transfer.userInfo);
    if (!info) return;
    if (info->requestType == 2) {
        downloadFailed(transfer, failure);
    } else if (info->requestType == 0) {
        messageFailed(transfer, failure);
    } else {
        report(transfer, kNetworkError, httpRspFor(failure));
    }
}

const char* HttpNetworkCtrl::failureAnswer(fnd::HttpFailure failure) {
    switch (failure) {
    case fnd::HttpFailure::TooSlow: return kTooSlow;
    case fnd::HttpFailure::TooLarge: return kReplyTooLarge;
    case fnd::HttpFailure::Refused: return kFileRefused;
    default: return kNetworkError;
    }
}

bool HttpNetworkCtrl::acceptsFile(std::int32_t imgType, const std::string& path) {
    switch (imgType) {
    case PublicFunction::ProductImage:
    case PublicFunction::CatalogImage:
    case PublicFunction::ConfigImage:
    case PublicFunction::LibraryImage:
        // A picture that does not decode is no picture: an error page, a cut or a stray body.
        return !gfx::Image::imageWithContentsOfFile(path).isEmpty();
    case PublicFunction::PdfFile: {
        // Checked as the reader checks what it opens; a document locked by a password
        // is asked for its password there.
        // A PDF ends with its end-of-file mark: without it the file was cut, though
        // poppler may rebuild enough of it to open.
        if (!endsLikeAPdf(path)) return false;
        const gfx::PdfProblem problem = gfx::PdfDocument::checkFile(path);
        return problem == gfx::PdfProblem::None || problem == gfx::PdfProblem::Locked;
    }
    default: return true; // videos and other documents: their size is all that can be checked
    }
}

void HttpNetworkCtrl::downloadFailed(fnd::HttpTransfer& transfer, fnd::HttpFailure failure) {
    auto* info = std::any_cast<TransferInfo>(&transfer.userInfo);
    const std::int32_t httpRsp = httpRspFor(failure);
    const bool notFound = transfer.statusCode() == 404 && transfer.receivedBytes() < kShortNotFound;
    std::string answer = failureAnswer(failure);
    if (notFound) {
        // The server has no such file: neither has the device any more.
        fnd::FileManager::removeItem(transfer.destinationPath);
        answer = kFileMissing;
    }
    if (info->progressType == 2) {
        report(transfer, answer, httpRsp);
        batchTransferEnded();
        return;
    }
    const std::string name = info->fileName.value_or("");
    // A transfer cancelled on purpose is not tried again, nor a file the server says it has not.
    if (httpRsp != kCancelled && !notFound) {
        int& count = dicDownloadCount_[name];
        if (count < kSingleDownloadRetries) {
            ++count;
            auto again = transfer.copy(); // resumes from what the temporary file holds
            if (auto* copied = std::any_cast<TransferInfo>(&again->userInfo)) copied->receiveLength = 0;
            attach(again);
            workQueueDownloadCur_->addOperation(again);
            workQueueDownloadCur_->go();
            return;
        }
    }
    dicDownloadCount_.erase(name);
    report(transfer, answer, httpRsp);
}

void HttpNetworkCtrl::messageFailed(fnd::HttpTransfer& transfer, fnd::HttpFailure failure) {
    const std::int32_t httpRsp = httpRspFor(failure);
    const auto tag = static_cast<std::int32_t>(transfer.tag);
    auto found = dicRequestCount_.find(tag);
    const std::int32_t command = getCmdcode(tag);
    // The server may have stored an upload whose body went out before the failure:
    // sent again it would be stored twice. It stays unsent for the user to submit.
    const bool uploadSent =
        (command == RequestUploadQuoteOrder::kCmdCode || command == RequestUploadCustomer::kCmdCode) &&
        transfer.sentBytes() > 0;
    // A reply beyond its bound would be as large again.
    if (httpRsp == kCancelled || uploadSent || failure == fnd::HttpFailure::TooLarge ||
        (found != dicRequestCount_.end() && found->second > 0)) {
        report(transfer, failureAnswer(failure), httpRsp);
        return;
    }
    dicRequestCount_[tag] = 1;
    auto again = transfer.copy();
    fnd::RunLoop::main().performAfter(
        messageRetryDelay, [this, again] { reRequestMsg(again); }, this);
}

void HttpNetworkCtrl::reRequestMsg(const std::shared_ptr<fnd::HttpTransfer>& failed) {
    attach(failed);
    workQueueMsg_->addOperation(failed);
    workQueueMsg_->go();
}

void HttpNetworkCtrl::batchTransferEnded() {
    if (workQueueDownload_->operationCount() == 0 && batchProgressReceiver_) batchProgressReceiver_->setProgress(1.0f);
}

void HttpNetworkCtrl::report(const fnd::HttpTransfer& transfer, std::string answer, std::int32_t httpRsp) {
    const auto* info = std::any_cast<TransferInfo>(&transfer.userInfo);
    std::shared_ptr<RequestInfoBase> record;
    if (info->requestType == 2) {
        auto download = std::make_shared<DownLoadRequestInfo>();
        download->fileName = info->fileName;
        download->downloadId = info->downloadId;
        record = download;
    } else {
        record = std::make_shared<RequestInfoBase>();
    }
    record->recData = std::move(answer);
    record->requestType = info->requestType;
    record->requestCode = static_cast<std::int32_t>(transfer.tag);
    record->cmdCode = getCmdcode(record->requestCode);
    record->delegate = info->modelDelegage;
    record->httpRsp = httpRsp;
    if (record->delegate) record->delegate->ReciveHttpRespond(record);
}

void HttpNetworkCtrl::reportLater(const std::shared_ptr<RequestInfoBase>& record) {
    fnd::RunLoop::main().performAfter(
        0,
        [record] {
            if (record->delegate) record->delegate->ReciveHttpRespond(record);
        },
        this);
}

void HttpNetworkCtrl::request(fnd::HttpTransfer& transfer, std::size_t bytes) {
    auto* info = std::any_cast<TransferInfo>(&transfer.userInfo);
    if (!info) return;
    info->receiveLength += static_cast<std::int64_t>(bytes);
    if (!info->progressReceiver) return;
    const std::uint32_t every = std::max<std::uint32_t>(1, percentSampling);
    if (randomChunkDraw() % every != (every > 1 ? 1u : 0u)) return;
    const std::int64_t length = transfer.contentLength();
    if (length <= 0) return; // without a length there is no meaningful fraction
    const std::int64_t resumed = transfer.resumedFrom();
    const float fraction =
        resumed != 0 ? static_cast<float>(info->receiveLength + resumed) / static_cast<float>(length + resumed)
                     : static_cast<float>(info->receiveLength) / static_cast<float>(length);
    auto progress = std::make_shared<DownLoadRequestInfo>();
    progress->fileName = info->fileName;
    progress->downloadId = info->downloadId;
    progress->downloadPercent = std::clamp(fraction, 0.0f, 1.0f);
    progress->downloadProgressDelegate = info->progressReceiver;
    info->progressReceiver->ReciveDownloadPercent(progress);
}

// Cancelling

std::int32_t HttpNetworkCtrl::CancelDownLoadWithName(const std::string& fileName) {
    auto tags = CancelDownLoadsWithName(fileName);
    return tags.empty() ? 0 : tags.front();
}

std::vector<std::int32_t> HttpNetworkCtrl::CancelDownLoadsWithName(const std::string& fileName) {
    std::vector<std::int32_t> tags;
    bool batchCancelled = false;
    for (auto* queue : {workQueueDownloadCur_.get(), workQueueDownload_.get()}) {
        for (auto& transfer : queue->operations()) {
            auto* info = std::any_cast<TransferInfo>(&transfer->userInfo);
            if (!info || info->fileName != fileName) continue;
            tags.push_back(static_cast<std::int32_t>(transfer->tag));
            queue->cancelAndForget(transfer);
            batchCancelled = batchCancelled || queue == workQueueDownload_.get();
        }
    }
    dicDownloadCount_.erase(fileName);
    // A batch that loses its last transfer this way has ended too.
    if (batchCancelled) batchTransferEnded();
    return tags;
}

void HttpNetworkCtrl::CancelAllRequests() {
    batchProgressReceiver_ = nullptr;
    for (auto* queue : {workQueueDownload_.get(), workQueueDownloadCur_.get()}) {
        for (auto& transfer : queue->operations()) {
            if (auto* info = std::any_cast<TransferInfo>(&transfer->userInfo)) info->progressReceiver = nullptr;
        }
    }
    // Re-sends that wait for their delay belong to the session being ended.
    fnd::RunLoop::main().cancelAll(this);
    for (auto* queue :
         {workQueueMsg_.get(), workQueueUpload_.get(), workQueueDownload_.get(), workQueueDownloadCur_.get()}) {
        queue->cancelAllOperations();
    }
    dicRequestCount_.clear();
    dicDownloadCount_.clear();
}

void HttpNetworkCtrl::netUnconnect() { workQueueDownload_->cancelAllOperations(); }

void HttpNetworkCtrl::progressReceiverWillGo(const DownloadProgressDelegate* receiver) {
    HttpNetworkCtrl* self = gInstance;
    if (!self || !receiver) return;
    if (self->batchProgressReceiver_ == receiver) self->batchProgressReceiver_ = nullptr;
    for (auto* queue : {self->workQueueDownload_.get(), self->workQueueDownloadCur_.get()}) {
        for (auto& transfer : queue->operations()) {
            auto* info = std::any_cast<TransferInfo>(&transfer->userInfo);
            if (info && info->progressReceiver == receiver) info->progressReceiver = nullptr;
        }
    }
}
