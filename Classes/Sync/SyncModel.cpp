#include "Classes/Sync/SyncModel.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/DateText.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestLogin.h"
#include "Classes/Network/RequestSyncAllTable.h"
#include "Classes/Network/RequestSyncCustomerTable.h"
#include "Classes/Network/RequestSyncDataFinish.h"
#include "Classes/Network/RequestSyncFileTable.h"
#include "Classes/Network/RequestSyncIconTable.h"
#include "Classes/Sync/SyncAcknowledgements.h"
#include "Classes/Sync/SyncReloadFlag.h"
#include "Classes/Sync/SyncTableStore.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <iterator>
#include <mutex>
#include <unordered_set>

namespace {

std::mutex instanceMutex;
std::shared_ptr<SyncModel>& instance() {
    static std::shared_ptr<SyncModel> engine;
    return engine;
}

constexpr const char* kNetUnconnect = "netUnconnect";
constexpr const char* kDownloadFolders[] = {"ProductImages", "CatalogImages", "ConfigImages", "LibraryImages",
                                            "Pdf",           "Video",         "Keynote",      "tempDownload"};

std::string replyText(const NetBaseRst& reply) { return reply.message.value_or(""); }

// The local file of a server name, or "" when the name may not become a path.
std::string localPath(const std::optional<std::string>& name, int fileType) {
    if (!name || name->empty()) return "";
    return PublicFunction::filePathWithName(*name, fileType);
}

// The download folder of a file type and the names in it, read once: a large
// catalogue asks about tens of thousands of names.
struct Folder {
    std::string path;
    std::unordered_set<std::string> names;

    explicit Folder(int fileType) {
        std::string probe = PublicFunction::filePathWithName("probe", fileType);
        if (probe.empty()) return;
        path = fnd::FileManager::deletingLastPathComponent(probe);
        for (auto& name : fnd::FileManager::contentsOfDirectory(path)) names.insert(std::move(name));
    }
    bool has(const std::string& name) const { return names.count(name) != 0; }
};

// Appends the names worth downloading: plain, not on the device (or sent again),
// not yet listed.
void appendMissing(std::vector<std::string>& list, const std::vector<std::string>& names, int fileType,
                   const std::unordered_set<std::string>& resent = {}) {
    Folder folder(fileType);
    if (folder.path.empty()) return;
    std::unordered_set<std::string> listed(list.begin(), list.end());
    for (const auto& name : names) {
        if (name.empty() || !fnd::FileManager::isPlainName(name)) continue;
        if (folder.has(name) && !resent.count(name)) continue;
        if (listed.insert(name).second) list.push_back(name);
    }
}

} // namespace

// ---- lifetime ----

std::shared_ptr<SyncModel> SyncModel::existingInstance() {
    std::lock_guard lock(instanceMutex);
    return instance();
}

std::shared_ptr<SyncModel> SyncModel::sharedInstance() {
    std::lock_guard lock(instanceMutex);
    auto& slot = instance();
    if (!slot) slot = std::shared_ptr<SyncModel>(new SyncModel());
    return slot;
}

void SyncModel::freeInstance() {
    std::shared_ptr<SyncModel> dropped;
    {
        std::lock_guard lock(instanceMutex);
        dropped = std::move(instance());
        instance().reset();
    }
}

SyncModel::SyncModel() {
    // The grid shows the fresh thumbnails on its next reload.
    thumbnails_->onRunEnded = [] { setSyncReloadFlag("Needreloadcatelog"); };
    ensureDownloadFolders();
    fnd::NotificationCenter::defaultCenter().addObserver(this, kNetUnconnect, [this](const fnd::Notification&) {
        if (isDownloading && isRunning()) breakSync(Language::text("NETWORKPOOR"));
    });
}

SyncModel::~SyncModel() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelAll(this);
}

bool SyncModel::isRunning() const {
    return state_ != State::Idle && state_ != State::Completed && state_ != State::Broken && state_ != State::Locked;
}

void SyncModel::ensureDownloadFolders() {
    std::string client = fnd::FileManager::lastPathComponent(DataAccessManager::clientFolderPath());
    if (client.empty()) return;
    for (const char* folder : kDownloadFolders) PublicFunction::createDirectoryifNeed(client + "/" + folder);
}

std::string SyncModel::clientKey(const std::string& suffix) {
    return LoginMode::sharedInstance()->clientID + "-" + suffix;
}

// Pictures the server sent anew and the device has not yet received: kept in the
// client's settings, so a sync after a restart or another login still asks for
// them although an older copy lies in the folder. One "type:name" a line.
void SyncModel::loadPendingImages() {
    auto text = fnd::UserDefaults::standard().stringForKey(clientKey("PendingImages"));
    if (!text) return;
    std::size_t start = 0;
    for (std::size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text->substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        int type = 0;
        auto [at, error] = std::from_chars(line.data(), line.data() + colon, type);
        if (error != std::errc() || at != line.data() + colon) continue;
        if (type != PublicFunction::ProductImage && type != PublicFunction::LibraryImage) continue;
        resentImages_[type].insert(line.substr(colon + 1));
    }
}

void SyncModel::savePendingImages() {
    std::string text;
    for (const auto& [type, names] : resentImages_)
        for (const auto& name : names) text += std::to_string(type) + ":" + name + "\n";
    if (text.empty()) fnd::UserDefaults::standard().removeObjectForKey(clientKey("PendingImages"));
    else fnd::UserDefaults::standard().setString(clientKey("PendingImages"), text);
}

std::string SyncModel::needSyncAll(const std::optional<std::string>& suffix) const {
    if (isSyncAllData || !suffix) return "true";
    return fnd::UserDefaults::standard().stringForKey(clientKey(*suffix)) ? "false" : "true";
}

void SyncModel::loadByConfig() {
    auto config = ConfigManager::sharedInstance();
    isCatalogOnshow_ = config->isOnShow(ConfigManager::Category);
    isCustomerOnShow_ = config->isOnShow(ConfigManager::Customer);
    isSalesLibraryOnShow_ = config->isOnShow(ConfigManager::Library);
}

// ---- start ----

void SyncModel::startSync() {
    if (isRunning()) return; // one sync at a time
    ++generation_;
    productStored_ = fileStored_ = customerStored_ = false;
    productStageEnded_ = false;
    pendingRetries_.clear();
    thumbnails_->reset();
    // A full resync may have removed the client folder since the engine was made.
    ensureDownloadFolders();
    loadPendingImages();
    syncStartedAt_ = fnd::Clock::current();
    auto session = LoginMode::sharedInstance();
    if (session->loginType == LoginMode::Online) {
        requestSync();
        return;
    }
    needWork = 1;
    state_ = State::LoggingIn;
    // Built from the session the way the session model builds its own login.
    auto login = std::make_shared<RequestLogin>();
    login->setReceiveDelegete(this);
    NetworkModel::sharedInstance()->sendRequest(login);
}

void SyncModel::startSyncData() {
    if (delegate) delegate->startSyncData();
}

void SyncModel::askSessionForDetails() {
    // Both are sent only while the session is online; their replies are the session's.
    auto session = LoginMode::sharedInstance();
    session->getUserinfo();
    session->getRuntimeConfig();
}

void SyncModel::requestSync() {
    retryImageArry.clear();
    askSessionForDetails();
    loadByConfig();
    isDownloading = true;
    existFilesRat_ = 0;
    if (isCatalogOnshow_) {
        state_ = State::ProductTables;
        sendTableRequest(RequestSyncAllTable::kCmdCode);
    } else if (isSalesLibraryOnShow_) {
        state_ = State::LibraryTables;
        sendTableRequest(RequestSyncFileTable::kCmdCode);
    } else if (isCustomerOnShow_) {
        state_ = State::CustomerTables;
        sendTableRequest(RequestSyncCustomerTable::kCmdCode);
    } else {
        // Nothing to fetch: the sync ends at once rather than never.
        finishedSync();
    }
}

void SyncModel::sendTableRequest(int cmdCode) {
    std::shared_ptr<RequestInterfaceBase> request;
    if (cmdCode == RequestSyncAllTable::kCmdCode) {
        auto products = std::make_shared<RequestSyncAllTable>();
        products->isFull = needSyncAll(std::string("ProductSynced"));
        products->partStore = productPartStore();
        request = products;
    } else if (cmdCode == RequestSyncFileTable::kCmdCode) {
        auto files = std::make_shared<RequestSyncFileTable>();
        files->isFull = needSyncAll(std::string("FileSynced"));
        request = files;
    } else {
        auto customers = std::make_shared<RequestSyncCustomerTable>();
        customers->isFull = needSyncAll(std::string("CustomerSynced"));
        customers->partStore = customerPartStore();
        request = customers;
    }
    request->receiveDelegete = this;
    NetworkModel::sharedInstance()->sendRequest(request);
}

// ---- replies ----

bool SyncModel::brokeOffAtDeadline() {
    // Checked as each answer and report comes: every transfer ends by its own
    // limits, so a sync never waits past its deadline for longer than one of them.
    if (!isRunning() || fnd::Clock::current() - syncStartedAt_ < syncDeadline) return false;
    breakSync(Language::text("997"));
    return true;
}

std::int32_t SyncModel::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) {
    if (!reply) return 0;
    if (brokeOffAtDeadline()) return 0;
    if (reply->isStatus("207")) {
        lockedDuringSync(*reply);
        return 0;
    }
    switch (reply->cmdCode) {
    case RequestLogin::kCmdCode:
        if (auto login = std::dynamic_pointer_cast<LoginRst>(reply)) loginRespond(*login);
        break;
    case RequestSyncAllTable::kCmdCode:
        if (auto tables = std::dynamic_pointer_cast<SyncAllTableRst>(reply); tables && state_ == State::ProductTables)
            productTablesRespond(*tables);
        break;
    case RequestSyncIconTable::kCmdCode:
        if (auto icons = std::dynamic_pointer_cast<SyncIconTableRst>(reply); icons && isRunning())
            iconTableRespond(*icons);
        break;
    case RequestSyncFileTable::kCmdCode:
        if (auto files = std::dynamic_pointer_cast<SyncFileTableRst>(reply); files && state_ == State::LibraryTables)
            libraryTablesRespond(*files);
        break;
    case RequestSyncCustomerTable::kCmdCode:
        if (auto customers = std::dynamic_pointer_cast<SyncCustomerTableRst>(reply);
            customers && state_ == State::CustomerTables)
            customerTablesRespond(*customers);
        break;
    case RequestSyncDataFinish::kCmdCode:
        if (auto finish = std::dynamic_pointer_cast<SyncDataFinishRst>(reply); finish && state_ == State::Acknowledging)
            acknowledgementRespond(*finish);
        break;
    case RequestDownload::kCmdCode:
        // A stage's last answers may come after its progress was full and the next
        // part began; they still count (a late 404 removes a thumbnail made meanwhile).
        if (auto download = std::dynamic_pointer_cast<DownloadRst>(reply);
            download && (isRunning() || (download->fileName && pendingRetries_.count(*download->fileName))))
            downloadRespond(*download);
        break;
    default: break;
    }
    return 0;
}

void SyncModel::lockedDuringSync(const NetBaseRst& reply) {
    // The lock handling logs out; nothing of this sync may run on meanwhile.
    if (isRunning()) {
        state_ = State::Locked;
        ++generation_;
        fnd::RunLoop::main().cancelAll(this);
        thumbnails_->stop();
    }
    NetworkModel::sharedInstance()->logoutWithLockedUser(reply.status.value_or(""), reply.message);
}

void SyncModel::loginRespond(const LoginRst& reply) {
    auto session = LoginMode::sharedInstance();
    if (reply.isStatus("200")) {
        session->loginType = LoginMode::Online;
        if (reply.clientId && !reply.clientId->empty()) session->clientID = *reply.clientId;
        DataAccessManager::sessionChanged();
        if (needWork == 1 && state_ == State::LoggingIn) requestSync();
        return;
    }
    session->loginType = reply.isStatus("999") ? LoginMode::Offline : LoginMode::None;
    if (needWork == 1 && state_ == State::LoggingIn) breakSync(replyText(reply));
}

void SyncModel::storeFailed() { breakSync(Language::text("FAILED")); }

std::shared_ptr<TablePartStore<SyncAllTableRst>> SyncModel::productPartStore() {
    std::weak_ptr<SyncModel> engine = weak_from_this();
    return SyncTableStore::productPartStore(engine, [engine](std::unordered_set<std::string>& resent) {
        if (auto self = engine.lock()) self->resentImages_[PublicFunction::ProductImage].merge(resent);
    });
}

std::shared_ptr<TablePartStore<SyncCustomerTableRst>> SyncModel::customerPartStore() {
    return SyncTableStore::customerPartStore(weak_from_this());
}

bool SyncModel::storeProductTables(const SyncAllTableRst& r) {
    return SyncTableStore::storeProductTables(r, resentImages_[PublicFunction::ProductImage]);
}

void SyncModel::productTablesRespond(const SyncAllTableRst& reply) {
    if (!reply.isStatus("200")) {
        breakSync(replyText(reply));
        return;
    }
    if (!storeProductTables(reply)) {
        storeFailed();
        return;
    }
    productStored_ = true;
    SyncAcknowledgements::markSynced("ProductSynced");
    setSyncReloadFlag("Needreloadcatelog");
    // The library tables follow whatever the library module flag says.
    state_ = State::LibraryTables;
    sendTableRequest(RequestSyncFileTable::kCmdCode);
}

void SyncModel::iconTableRespond(const SyncIconTableRst& reply) {
    if (!reply.isStatus("200")) return;
    if (!DataAccessManager::sharedDataModel()->saveToDatabaseIcon(reply.iconTable)) {
        fnd::Log("Error on icon sync!");
        storeFailed();
        return;
    }
    if (state_ == State::Images) return; // the stages run already
    state_ = State::Images;
    fillDownloadLists();
    startDownloadProductImage(1);
}

void SyncModel::libraryTablesRespond(const SyncFileTableRst& reply) {
    if (!reply.isStatus("200")) {
        breakSync(replyText(reply));
        return;
    }
    auto data = DataAccessManager::sharedDataModel();
    // The files the user holds, as they were before this reply.
    std::map<int, std::shared_ptr<vantorel_library_files_Entity>> held;
    for (const auto& file : data->getAllLibFiles()) {
        if (!file) continue;
        std::string path = localPath(file->file_name, PublicFunction::getFileType(file->type));
        if (!path.empty() && fnd::FileManager::fileExists(path)) held[file->id] = file;
    }
    bool stored = SyncTableStore::storeReply({
        {reply.libFileTable.size(),
         [&] {
             if (!data->saveToDatabaseLibraryFiles(reply.libFileTable)) return false;
             for (const auto& file : reply.libFileTable)
                 if (file && file->cover_image && !file->cover_image->empty())
                     resentImages_[PublicFunction::LibraryImage].insert(*file->cover_image);
             return true;
         },
         "Error on Files sync!"},
        {reply.libCategoryTable.size(), [&] { return data->saveToDatabaseLibraryCategory(reply.libCategoryTable); },
         "Error on libraryCategory sync!"},
        {0,
         [&] {
             if (!reply.libFileUpdateTable.empty() && needSyncAll(std::string("FileSynced")) == "false")
                 storePendingUpdates(reply, held);
             return true;
         },
         ""},
    });
    if (!stored) {
        storeFailed();
        return;
    }
    fileStored_ = true;
    setSyncReloadFlag("Needreloadlibrary");
    state_ = State::Images;
    fillDownloadLists();
    startDownloadProductImage(1);
}

void SyncModel::storePendingUpdates(const SyncFileTableRst& reply,
                                    const std::map<int, std::shared_ptr<vantorel_library_files_Entity>>& held) {
    auto data = DataAccessManager::sharedDataModel();
    for (const auto& text : reply.libFileUpdateTable) {
        int id = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (error != std::errc() || end != text.data() + text.size()) continue;
        auto old = held.find(id);
        if (old == held.end()) continue;
        auto fresh = data->getFilesByFileId(id);
        if (!fresh || fresh->file_name == old->second->file_name) continue;
        auto update = std::make_shared<vantorel_library_files_update_Entity>();
        update->fileID = old->second->id;
        update->oldFileName = old->second->file_name;
        update->oldFileType = old->second->type;
        if (!data->saveToDatabaseLibraryUpdate(update)) fnd::Log("Failed to save to vantorel_update!");
    }
}

bool SyncModel::storeCustomerTables(const SyncCustomerTableRst& r) { return SyncTableStore::storeCustomerTables(r); }

void SyncModel::customerTablesRespond(const SyncCustomerTableRst& reply) {
    if (!reply.isStatus("200")) {
        breakSync(replyText(reply));
        return;
    }
    if (!storeCustomerTables(reply)) {
        storeFailed();
        return;
    }
    customerStored_ = true;
    if (reply.resultCount() != 0) {
        setSyncReloadFlag("Needreloadcustomer");
        if (reloadCustomerData) reloadCustomerData();
    }
    if (delegate) delegate->getCustomerFinished();
    acknowledge("product");
}

// ---- image stages ----

void SyncModel::fillDownloadLists() {
    auto data = DataAccessManager::sharedDataModel();
    auto images = data->getPublishImages(true);
    productImgCount = static_cast<int>(images.size()) * 2;
    std::vector<std::string> names;
    names.reserve(images.size() * 2);
    for (auto& pair : images) {
        names.push_back(pair["imageFull"]); // the full image before its thumbnail
        names.push_back(pair["imageThumb"]);
    }
    appendMissing(downloadRemotingPImgList, names, PublicFunction::ProductImage,
                  resentImages_[PublicFunction::ProductImage]);
    auto icons = data->getAllIconAddress();
    iconImgCount = static_cast<int>(icons.size());
    appendMissing(downloadRemotingPImgListIcon, icons, PublicFunction::ConfigImage);
    auto covers = data->getAllFilesImg();
    libImgCount = static_cast<int>(covers.size());
    appendMissing(downloadRemotingPImgListLibimg, covers, PublicFunction::LibraryImage,
                  resentImages_[PublicFunction::LibraryImage]);
    savePendingImages();
}

std::vector<std::string>& SyncModel::listFor(int stage) {
    if (stage == 3) return downloadRemotingPImgListIcon;
    if (stage == 4) return downloadRemotingPImgListLibimg;
    return downloadRemotingPImgList;
}

float& SyncModel::progressFor(int stage) {
    if (stage == 3) return iconProgress;
    if (stage == 4) return libProgress;
    return productProgress;
}

void SyncModel::startDownloadProductImage(int stage) {
    if (state_ != State::Images) return;
    imageType = stage;
    stageEnded_ = false;
    auto& list = listFor(stage);
    int total = stage == 1 ? productImgCount : stage == 3 ? iconImgCount : libImgCount;
    if (!list.empty() && total >= 1)
        existFilesRat_ = 1.0f - static_cast<float>(list.size()) / static_cast<float>(total);
    if (list.empty()) {
        if (delegate) delegate->downloadimageFinished(stage);
        if (stage == 1) {
            productStageEnded_ = true;
            makeThumbnailsWhenImagesAreIn();
            startDownloadProductImage(3);
        } else if (stage == 3) {
            startDownloadProductImage(4);
        } else {
            afterImageStages();
        }
        return;
    }
    auto download = std::make_shared<RequestDownload>();
    download->receiveDelegete = this;
    download->imgType = stage;
    download->progressType = 2;
    download->fileNameList = list;
    NetworkModel::sharedInstance()->sendRequest(download);
}

void SyncModel::startStageLater(int stage) {
    std::uint64_t generation = generation_;
    fnd::RunLoop::main().performAfter(
        0.1,
        [this, stage, generation] {
            if (generation == generation_) startDownloadProductImage(stage);
        },
        this);
}

void SyncModel::afterImageStages() {
    if (isCustomerOnShow_) {
        state_ = State::CustomerTables;
        sendTableRequest(RequestSyncCustomerTable::kCmdCode);
    } else {
        acknowledge("product");
    }
}

void SyncModel::setProgress(float x) {
    if (state_ != State::Images || stageEnded_ || x == 0) return;
    if (brokeOffAtDeadline()) return;
    fnd::TimeInterval now = fnd::Clock::current();
    double elapsed = 0;
    if (!lastTime) lastTime = now;
    else elapsed = now - *lastTime;
    float a = std::min(x, 1.0f);
    int stage = imageType;
    float& stored = progressFor(stage);
    if (a == stored) return;
    stored = a;
    if (a == 1.0f) {
        stageEnded_ = true;
        listFor(stage).clear();
        if (stage == 1) {
            productStageEnded_ = true;
            makeThumbnailsWhenImagesAreIn();
            startStageLater(3);
        } else if (stage == 3) {
            startStageLater(4);
        } else {
            afterImageStages();
        }
    }
    int remain = remainingSeconds(elapsed);
    float r = existFilesRat_;
    if (delegate) delegate->setProgress(r + a * (1 - r), stage, remain);
}

int SyncModel::remainingSeconds(double elapsed) const {
    return remainingSeconds(
        elapsed,
        {downloadRemotingPImgList.size(), downloadRemotingPImgListIcon.size(), downloadRemotingPImgListLibimg.size()},
        {productProgress, iconProgress, libProgress});
}

int SyncModel::remainingSeconds(double elapsed, std::array<std::size_t, 3> lengths, std::array<float, 3> progress) {
    // The files done, in single precision and cut to whole files.
    float done = 0;
    std::size_t files = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        done += progress[i] * static_cast<float>(lengths[i]);
        files += lengths[i];
    }
    auto d = static_cast<long long>(done);
    double all = elapsed * static_cast<double>(files);
    if (d == 0) return all == 0 ? 0 : INT_MAX;
    double left = std::trunc(all / static_cast<double>(d) - elapsed);
    if (left >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (left <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(left);
}

void SyncModel::downloadRespond(const DownloadRst& reply) {
    if (!reply.fileName) return;
    const std::string& name = *reply.fileName;
    if (auto retry = pendingRetries_.find(name); retry != pendingRetries_.end()) {
        int type = retry->second;
        pendingRetries_.erase(retry);
        if (type == PublicFunction::ProductImage) makeThumbnailsWhenImagesAreIn();
    }
    if (reply.isStatus("200")) {
        bool pending = false;
        for (auto& [type, names] : resentImages_) pending = names.erase(name) != 0 || pending;
        if (pending) savePendingImages();
        return;
    }
    if (std::find(retryImageArry.begin(), retryImageArry.end(), name) != retryImageArry.end()) {
        fnd::Log("Download of %s failed again", name.c_str());
        return;
    }
    retryImageArry.push_back(name);
    // A late answer may arrive when the next stage has begun: the retry keeps the
    // file type of the download it answers, not the stage running now.
    int fileType = reply.type > 0 ? reply.type : imageType;
    pendingRetries_[name] = fileType;
    auto again = std::make_shared<RequestDownload>();
    again->receiveDelegete = this;
    again->imgType = fileType;
    again->progressType = 2;
    again->fileNameList = std::vector<std::string>{name};
    NetworkModel::sharedInstance()->sendRequest(again);
}

void SyncModel::makeThumbnailsWhenImagesAreIn() {
    if (!productStageEnded_) return;
    for (const auto& [name, type] : pendingRetries_)
        if (type == PublicFunction::ProductImage) return;
    thumbnails_->make();
}

// ---- acknowledgements and the end ----

void SyncModel::acknowledge(const std::string& tableType) {
    state_ = State::Acknowledging;
    acknowledgements_.acknowledge(tableType);
}

void SyncModel::acknowledgementRespond(const SyncDataFinishRst& reply) {
    if (acknowledgements_.answered(reply, {fileStored_, customerStored_, isCustomerOnShow_})) finishedSync();
}

void SyncModel::finishedSync() {
    state_ = State::Completed;
    showUpdate = false;
    fnd::UserDefaults::standard().setString(clientKey("lastsync"),
                                            DateText::stringFromTime(fnd::Clock::current(), "HH:mm MM/dd/yy"));
    if (delegate) delegate->finishedSync();
}

void SyncModel::breakSync(const std::string& text) {
    state_ = State::Broken;
    ++generation_;
    fnd::RunLoop::main().cancelAll(this);
    thumbnails_->stop();
    if (delegate) delegate->breakSync(text);
    // An upload that waits meanwhile is told, or it would stay under way for good.
    NetworkModel::sharedInstance()->cancelAllRequests(this);
}

void SyncModel::resetDownloadProgress() {
    productProgress = iconProgress = libProgress = 0;
    lastTime.reset();
    isDownloading = false;
    downloadRemotingPImgList.clear();
    downloadRemotingPImgListIcon.clear();
    downloadRemotingPImgListLibimg.clear();
    if (!isRunning()) state_ = State::Idle;
}
