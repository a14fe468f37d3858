/*
 * Runs the library downloads and tells the registered screens how they go. A request enters
 * through sendRequest, which lists its names and notes where each partial file lies. Progress
 * comes back through ReciveDownloadPercent and the outcome through ReciveHttpRespondInfo, and both
 * pass it on to the screens still alive. The download lists are keyed by file name, while the set
 * of files on the device is keyed by file id. Pausing moves a name from downloading_ to paused_
 * but leaves its entry in partials_, so the destructor can still clear it up.
 */
#include "Classes/Library/SaleslibraryModel.h"

#include "Classes/Common/Language.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestDownloadFinish.h"
#include "Classes/Network/RequestInfoBase.h"
#include "Database/DataAccessManager.h"
#include "Database/ServiceSlot.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HttpClient.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <mutex>

namespace {

// A missing or empty name counts as no file, and so does a type for which no path can be formed,
// so callers pass database fields on unchecked.
bool fileExists(const std::optional<std::string>& name, const std::optional<std::string>& typeWord) {
    if (!name || name->empty()) return false;
    const std::string path = PublicFunction::filePathWithName(*name, PublicFunction::getFileType(typeWord));
    return !path.empty() && fnd::FileManager::fileExists(path);
}

} // namespace

// The factory runs when the slot holds no manager, and the new manager then reads the whole
// library list from the database in its constructor. Code that must not cause this uses
// existingInstance.
std::shared_ptr<SaleslibraryModel> SaleslibraryModel::sharedInstance() {
    return ServiceSlot<SaleslibraryModel>::current().get([] { return std::make_shared<SaleslibraryModel>(); });
}

std::shared_ptr<SaleslibraryModel> SaleslibraryModel::existingInstance() {
    return ServiceSlot<SaleslibraryModel>::current().existing();
}

void SaleslibraryModel::freeInstance() { ServiceSlot<SaleslibraryModel>::current().reset(); }

SaleslibraryModel::SaleslibraryModel() { loadExistsFiles(); }

SaleslibraryModel::~SaleslibraryModel() {
    // Transfers are cancelled before their parts are removed. After keepPartialFiles the map is
    // empty, so the loop below removes nothing.
    cancelAllUncompleteFiles();
    // Paused or cut, a part left behind would wait for a session that may never
    // come back to it, and could be continued from another version.
    for (const auto& [name, path] : partials_) fnd::HttpTransfer::removePartial(path);
}

// Adds ids without clearing the set first; an id leaves it through removeExistsFiles.
void SaleslibraryModel::loadExistsFiles() {
    auto data = DataAccessManager::sharedDataModel();
    for (const auto& file : data->getAllLibFiles()) {
        bool onDisk = fileExists(file->file_name, file->type);
        if (!onDisk) {
            // The update record is looked up when the current version is missing, so a document
            // whose new version is still to be fetched counts as present through its old file.
            if (auto update = data->getLibFileUpdateByFileID(file->id)) {
                onDisk = fileExists(update->oldFileName, update->oldFileType);
            }
        }
        if (onDisk) existsFiles_.insert(file->id);
    }
}

std::int32_t SaleslibraryModel::sendRequest(const std::shared_ptr<RequestDownload>& request) {
    if (request->fileNameList) {
        const std::string clientID = LoginMode::sharedInstance()->clientID;
        for (const auto& name : *request->fileNameList) {
            // Listed before the request goes out, so a reply or a screen asking in between already
            // finds the name as downloading.
            downloading_.insert(name);
            paused_.erase(name);
            const std::string partial = HttpNetworkCtrl::temporaryPathFor(clientID, request->imgType, name);
            if (!partial.empty()) partials_[name] = partial;
        }
    }
    // Replies and progress come to this manager, which updates its lists before the screens hear
    // of them.
    request->receiveDelegete = this;
    return NetworkModel::sharedInstance()->sendRequest(request);
}

SaleslibraryModel::StartRefusal SaleslibraryModel::downloadLibraryFile(int fileId,
                                                                       const std::optional<std::string>& fileName) {
    const int loginType = LoginMode::sharedInstance()->loginType;
    if (loginType == LoginMode::Demo) return StartRefusal::Demo;
    if (loginType == LoginMode::Offline) return StartRefusal::Offline;
    auto request = std::make_shared<RequestDownload>();
    // A missing name is sent as an empty string, the same value ReciveHttpRespondInfo uses for a
    // reply without a name.
    request->fileNameList = std::vector<std::string>{fileName.value_or("")};
    request->fileId = fileId;
    request->imgType =
        PublicFunction::getFileType(DataAccessManager::sharedDataModel()->getFileTypeByFileName(fileName));
    request->progressType = 1;
    const std::int32_t id = sendRequest(request);
    fnd::Log("library download %d started", id);
    return StartRefusal::None;
}

void SaleslibraryModel::registerCallBackList(SaleslibraryModelDelegate* screen) {
    if (!screen) return;
    // Compared by address, so a screen that registers twice still hears each reply once.
    const bool known = std::any_of(screens_.begin(), screens_.end(), [&](const auto& s) { return s.get() == screen; });
    if (!known) screens_.emplace_back(screen);
}

void SaleslibraryModel::removeFromCallBackList(SaleslibraryModelDelegate* screen) {
    // Entries whose screen is gone are dropped in the same pass.
    std::erase_if(screens_, [&](const auto& s) { return !s || s.get() == screen; });
}

// Answers a separate list of pointers, so a screen may register or unregister during its callback
// without disturbing the loop that calls it.
std::vector<SaleslibraryModelDelegate*> SaleslibraryModel::liveScreens() {
    std::erase_if(screens_, [](const auto& s) { return !s; });
    std::vector<SaleslibraryModelDelegate*> live;
    for (const auto& s : screens_) live.push_back(s.get());
    return live;
}

bool SaleslibraryModel::isInDownloadList(const std::optional<std::string>& fileName) const {
    return fileName && downloading_.count(*fileName);
}

bool SaleslibraryModel::isInPauseList(const std::optional<std::string>& fileName) const {
    return fileName && paused_.count(*fileName);
}

void SaleslibraryModel::pauseDownloadFile(const std::optional<std::string>& fileName) {
    // Also rules out a missing name, so the dereferences below are valid. A file that is not
    // downloading cannot be paused.
    if (!isInDownloadList(fileName)) return;
    paused_.insert(*fileName);
    downloading_.erase(*fileName);
    // The transport keeps the part received; a later request goes on from it.
    NetworkModel::sharedInstance()->cancelDownloadReuest(*fileName);
}

void SaleslibraryModel::cancelDownloadFile(const std::optional<std::string>& fileName) {
    if (!fileName) return;
    // The transport is told only if the name was downloading; pausing has already cancelled the
    // transfer of a paused file. For a paused name, erase answers 0, the call is skipped, and the
    // paused entry and the partial file still go.
    if (downloading_.erase(*fileName)) NetworkModel::sharedInstance()->cancelDownloadReuest(*fileName);
    paused_.erase(*fileName);
    // Cancelled, unlike paused: what was received goes.
    removePartial(*fileName);
}

// cancelDownloadFile reaches just the parts recorded in partials_, so the path is worked out again
// here for the rest. imgType has to be the one the download was requested with, as the path is
// formed from it.
void SaleslibraryModel::documentDeleted(const std::optional<std::string>& fileName, std::int32_t imgType) {
    cancelDownloadFile(fileName);
    if (!fileName) return;
    // Where the transport keeps it for this client, whether or not this session asked for it.
    const std::string partial =
        HttpNetworkCtrl::temporaryPathFor(LoginMode::sharedInstance()->clientID, imgType, *fileName);
    if (!partial.empty()) fnd::HttpTransfer::removePartial(partial);
}

void SaleslibraryModel::removePartial(const std::string& fileName) {
    auto found = partials_.find(fileName);
    if (found == partials_.end()) return;
    fnd::HttpTransfer::removePartial(found->second);
    partials_.erase(found);
}

float SaleslibraryModel::getDownloadPercentage(const std::string& fileName) const {
    auto it = percentages_.find(fileName);
    return it == percentages_.end() ? 0.0f : it->second;
}

// Closes a successful download: the update record goes first, since the file on the device is now
// the current version. The reply to the acknowledgement returns to ReciveHttpRespondInfo, which
// ends it there without telling the screens. With the progress erased, getDownloadPercentage
// answers 0 for this name again.
void SaleslibraryModel::downloadFileFinish(const std::string& fileName) {
    auto data = DataAccessManager::sharedDataModel();
    const int fileId = data->getFileIDbyFileName(fileName);
    data->deleteFileUpdateWithFileID(fileId);
    auto acknowledgement = std::make_shared<RequestDownloadFinish>();
    acknowledgement->setFileId(fileId);
    acknowledgement->receiveDelegete = this;
    downloading_.erase(fileName);
    const std::int32_t tag = NetworkModel::sharedInstance()->sendRequest(acknowledgement);
    fnd::Log("library download acknowledged, request %d", tag);
    percentages_.erase(fileName);
}

void SaleslibraryModel::cancelAllUncompleteFiles() {
    // Paused files need no call, as their transfers were cancelled when they were paused. The list
    // itself stays as it is.
    for (const auto& name : downloading_) NetworkModel::sharedInstance()->cancelDownloadReuest(name);
}

std::int32_t SaleslibraryModel::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) {
    if (!reply) return 0;
    if (reply->cmdCode == RequestDownloadFinish::kCmdCode) {
        if (reply->isStatus("200")) fnd::Log("library download acknowledgement: 200");
        return 0;
    }
    auto download = std::dynamic_pointer_cast<DownloadRst>(reply);
    if (reply->cmdCode != RequestDownload::kCmdCode || !download) return 0;
    const std::string name = download->fileName.value_or("");
    fnd::Log("library download finished: %s", name.c_str());
    // A status of 200 is believed only when the file is really on disk. Otherwise the status is
    // rewritten in the reply object itself, which the screens receive further down, so they see
    // 404, and the later test for 200 fails and keeps the partial file's record.
    if (download->isStatus("200")) {
        const std::string path = PublicFunction::filePathWithName(name, download->type);
        if (!path.empty() && fnd::FileManager::fileExists(path)) {
            existsFiles_.insert(download->fileId);
            downloadFileFinish(name);
        } else {
            // The transfer ended without a file (the server had none): a failure,
            // and nothing is acknowledged.
            download->status = std::string("404");
            download->message = Language::text("404");
        }
    }
    // The screens redraw from the lists: a failed file no longer shows as downloading.
    downloading_.erase(name);
    // A failed download keeps its progress, as its partial file keeps what was received.
    if (download->isStatus("200")) partials_.erase(name);
    for (auto* screen : liveScreens()) screen->ReciveHttpRespondInfo(reply);
    return 0;
}

void SaleslibraryModel::ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) {
    if (!info || !info->fileName) return;
    // Stored before the screens are told, so a screen that calls getDownloadPercentage in its
    // callback reads the new value.
    percentages_[*info->fileName] = info->downloadPercent;
    for (auto* screen : liveScreens()) screen->ReciveDownloadPercent(info);
}
