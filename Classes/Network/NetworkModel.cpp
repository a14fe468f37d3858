/*
 * Sends requests through the transport and routes each answer back to its requester. The map from
 * transfer tag to request is the shared state: send fills it, ReciveHttpRespond looks up and
 * erases, and the cancel methods empty it. The mutex guards only the map and is not held while the
 * transport, a decoder or a receiver runs. Receivers are reached through weak pointers, so a
 * pending entry does not keep one alive.
 */
#include "Classes/Network/NetworkModel.h"

#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Classes/Network/RequestDownload.h"

#include <algorithm>

namespace {
// What a cancelled message answers its requester: the transport's own failure.
const char* const kCancelledAnswer =
    R"({"content":"","results":[{"detail":"","message":"Network error!","status":"999"}]})";
} // namespace

std::shared_ptr<NetworkModel> NetworkModel::sharedInstance() {
    // Made after the transport it hands transfers to, so destroyed before it.
    HttpNetworkCtrl::sharedInstance();
    static std::shared_ptr<NetworkModel> instance(new NetworkModel());
    return instance;
}

NetworkModel::~NetworkModel() = default;

// The type and command are copied onto the record because ReciveHttpRespond reads them from there.
// The tag comes from the transport, so the map entry can only be made after the record is handed
// over.
std::int32_t NetworkModel::send(HttpNetworkCtrl& transport, const std::shared_ptr<RequestInfoBase>& record,
                                const std::shared_ptr<RequestInterfaceBase>& request) {
    record->requestType = request->requestType;
    record->cmdCode = request->cmdCode;
    record->delegate = weak_from_this();
    const std::int32_t tag = transport.SendHttpRequest(record);
    record->requestCode = tag;
    std::lock_guard<std::mutex> guard(lock_);
    dicRequestList_[tag] = request;
    return tag;
}

// A batch download makes one record per file name, all sharing the same request: three names give
// three tags and three map entries. The caller gets the download id instead of a tag, even when
// there is no name list and nothing was sent.
std::int32_t NetworkModel::sendRequest(const std::shared_ptr<RequestInterfaceBase>& request) {
    if (!request) return -1;
    auto transport = HttpNetworkCtrl::sharedInstance();
    if (request->requestType == RequestInterfaceBase::Message) {
        auto record = std::make_shared<RequestInfoBase>();
        record->requestUrlBody = request->RequestEncode();
        record->requestHeader = request->requestHead;
        return send(*transport, record, request);
    }
    if (request->requestType == RequestInterfaceBase::FileDownload) {
        auto download = std::dynamic_pointer_cast<RequestDownload>(request);
        if (!download) return -1;
        if (download->fileNameList) {
            for (const auto& name : *download->fileNameList) {
                auto record = std::make_shared<DownLoadRequestInfo>();
                record->fileId = download->fileId;
                record->imgType = download->imgType;
                record->progressType = download->progressType;
                record->downloadId = download->downloadId;
                record->fileName = name;
                record->downloadProgressDelegate = download->receiveDelegete;
                send(*transport, record, request);
            }
        }
        return download->downloadId;
    }
    return -1;
}

std::int32_t NetworkModel::ReciveHttpRespond(const std::shared_ptr<RequestInfoBase>& record) {
    if (!record) return 0;
    std::shared_ptr<RequestInterfaceBase> request;
    {
        // The lock ends with this block because a receiver may send or cancel from its callback,
        // which takes the same non-recursive mutex. The copied shared_ptr keeps the request alive
        // if the map is cleared meanwhile.
        std::lock_guard<std::mutex> guard(lock_);
        auto found = dicRequestList_.find(record->requestCode);
        if (found != dicRequestList_.end()) request = found->second;
    }
    if (!request) return 0; // cancelled or forgotten: the answer reaches nobody

    // The text goes to the decoder, which drops it (and anything parsed from it)
    // before the reply is delivered: a table reply is tens of megabytes.
    std::string text;
    text.swap(record->recData);
    std::shared_ptr<NetBaseRst> reply;
    if (record->requestType == RequestInterfaceBase::FileDownload) {
        reply = request->RequestDecodeText(std::move(text));
        auto download = std::dynamic_pointer_cast<DownloadRst>(reply);
        auto sent = std::dynamic_pointer_cast<RequestDownload>(request);
        auto info = std::dynamic_pointer_cast<DownLoadRequestInfo>(record);
        // File id and type are common to the batch and come from the request; the file name and
        // download id come from the record, which belongs to this one transfer.
        if (download && sent) {
            download->fileId = sent->fileId;
            download->type = sent->imgType;
        }
        if (download && info) {
            download->fileName = info->fileName;
            download->downloadId = info->downloadId;
        }
    } else if (record->requestType == RequestInterfaceBase::Message ||
               record->requestType == RequestInterfaceBase::Upload) {
        reply = request->RequestDecodeText(std::move(text));
    }
    // Without a decoded reply nobody is called, but the entry is still erased below.
    if (reply) {
        reply->cmdCode = record->cmdCode;
        reply->requestCode = record->requestCode;
        reply->httpRsp = record->httpRsp;
        if (reply->isStatus("114")) {
            logoutWithLockedUser(*reply->status, reply->message);
        } else if (auto receiver = request->receiveDelegete.lock()) {
            // Held for the call: a receiver whose reply ends its login lives to return.
            receiver->ReciveHttpRespondInfo(reply);
        }
    }
    // Erased only after delivery, so isPending is still true for this tag during the callback. If
    // the callback cancelled everything, erasing the absent tag does nothing.
    std::lock_guard<std::mutex> guard(lock_);
    dicRequestList_.erase(record->requestCode);
    return 0;
}

void NetworkModel::logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message) {
    if (lockHandler_) {
        // A copy is called, so a handler that replaces lockHandler_ while running does not destroy
        // itself.
        auto handler = lockHandler_;
        handler(status, message);
    }
}

// An answer that still arrives after this finds no entry in ReciveHttpRespond and is dropped.
void NetworkModel::cancelAllRequests() {
    HttpNetworkCtrl::sharedInstance()->CancelAllRequests();
    std::lock_guard<std::mutex> guard(lock_);
    dicRequestList_.clear();
}

void NetworkModel::cancelAllRequests(const NetworkRecDelegate* canceller) {
    std::vector<std::shared_ptr<RequestInterfaceBase>> waiting;
    {
        // Collected before cancelling, since cancelAllRequests clears the map; the list then keeps
        // the requests alive. A request pending under several tags is listed once and so told
        // once. With a null canceller every live receiver is told.
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& [tag, request] : dicRequestList_) {
            if (request->requestType == RequestInterfaceBase::FileDownload) continue;
            auto receiver = request->receiveDelegete.lock();
            const bool told = receiver && receiver.get() != canceller;
            if (told && std::find(waiting.begin(), waiting.end(), request) == waiting.end()) waiting.push_back(request);
        }
    }
    cancelAllRequests();
    // Each other requester hears that its message ended as a transport failure
    // does, so that no upload stays under way with nobody to answer it. One that
    // went meanwhile (an earlier one's answer ended its login) hears nothing.
    for (const auto& request : waiting) {
        auto receiver = request->receiveDelegete.lock();
        if (!receiver) continue;
        // Each request decodes the failure text itself, so its receiver gets the same kind of
        // reply as for a real answer.
        auto reply = request->RequestDecodeText(kCancelledAnswer);
        if (!reply) continue;
        reply->cmdCode = request->cmdCode;
        receiver->ReciveHttpRespondInfo(reply);
    }
}

// Only the tags the transport reports are erased, so the other files of the same batch stay
// pending.
void NetworkModel::cancelDownloadReuest(const std::string& fileName) {
    const auto tags = HttpNetworkCtrl::sharedInstance()->CancelDownLoadsWithName(fileName);
    std::lock_guard<std::mutex> guard(lock_);
    for (std::int32_t tag : tags) dicRequestList_.erase(tag);
}

// Counts map entries, not requests: a batch of three files counts as three.
std::size_t NetworkModel::pendingCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return dicRequestList_.size();
}

bool NetworkModel::isPending(std::int32_t tag) const {
    std::lock_guard<std::mutex> guard(lock_);
    return dicRequestList_.count(tag) != 0;
}
