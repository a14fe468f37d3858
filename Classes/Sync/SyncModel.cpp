/*
 * Runs a sync as a chain of states: a request goes out, its reply is checked against the state and
 * stored, and the handler starts the next step. The full path is login if the session is not
 * online, product tables, library tables, image stages 1, 3 and 4, customer tables if that module
 * is shown, then the acknowledgements. Replies enter through ReciveHttpRespondInfo and download
 * progress through setProgress; both also check the deadline. A break or a lock changes state_ and
 * raises generation_, so that late replies and delayed stage starts no longer match.
 */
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
#include "Classes/Sync/SyncReloadFlag.h"
#include "Classes/Sync/SyncTableStore.h"
#include "Database/DataAccessManager.h"
#include "Database/ServiceSlot.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"

#include <charconv>
#include <functional>
#include <mutex>
#include <unordered_set>

namespace {

constexpr const char* kNetUnconnect = "netUnconnect";
constexpr const char* kDownloadFolders[] = {"ProductImages", "CatalogImages", "ConfigImages", "LibraryImages",
                                            "Pdf",           "Video",         "Keynote",      "tempDownload"};

std::string replyText(const NetBaseRst& reply) { return reply.message.value_or(""); }

// The local file of a server name, or "" when the name may not become a path.
std::string localPath(const std::optional<std::string>& name, int fileType) {
    if (!name || name->empty()) return "";
    return PublicFunction::filePathWithName(*name, fileType);
}

} // namespace

// ---- lifetime ----

std::shared_ptr<SyncModel> SyncModel::existingInstance() { return ServiceSlot<SyncModel>::current().existing(); }

// The constructor is private, out of reach for make_shared, hence the plain new. The engine must
// be held by a shared_ptr, because the part stores are built from weak_from_this().
std::shared_ptr<SyncModel> SyncModel::sharedInstance() {
    return ServiceSlot<SyncModel>::current().get([] { return std::shared_ptr<SyncModel>(new SyncModel()); });
}

void SyncModel::freeInstance() { ServiceSlot<SyncModel>::current().reset(); }

SyncModel::SyncModel() {
    // The grid shows the fresh thumbnails on its next reload.
    thumbnails_->onRunEnded = [] { setSyncReloadFlag("Needreloadcatelog"); };
    ensureDownloadFolders();
    // isDownloading may be set with no sync under way, as finishedSync leaves it on and the
    // library tab shares it. isRunning settles whether there is anything to break off.
    fnd::NotificationCenter::defaultCenter().addObserver(this, kNetUnconnect, [this](const fnd::Notification&) {
        if (isDownloading && isRunning()) breakSync(Language::text("NETWORKPOOR"));
    });
}

SyncModel::~SyncModel() {
    // The observer and the delayed stage starts capture this, so both are dropped before the
    // engine goes.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelAll(this);
}

// Idle and the three ends are listed, so a state added to the enum counts as running until it is
// named here.
bool SyncModel::isRunning() const {
    return state_ != State::Idle && state_ != State::Completed && state_ != State::Broken && state_ != State::Locked;
}

void SyncModel::ensureDownloadFolders() {
    std::string client = fnd::FileManager::lastPathComponent(DataAccessManager::clientFolderPath());
    // An empty name would turn the paths below into "/ProductImages" and the like.
    if (client.empty()) return;
    for (const char* folder : kDownloadFolders) PublicFunction::createDirectoryifNeed(client + "/" + folder);
}

// The client ID is read at each call, so loginRespond has to set it before requestSync asks for
// the synced keys.
std::string SyncModel::clientKey(const std::string& suffix) {
    return LoginMode::sharedInstance()->clientID + "-" + suffix;
}

std::string SyncModel::needSyncAll(const std::optional<std::string>& suffix) const {
    if (isSyncAllData || !suffix) return "true";
    // The key's presence alone counts: it means that this client's part was stored whole before,
    // so changes are enough.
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
    // The acknowledgements go by these flags; a part stored by the last sync must not count for
    // this one.
    productStored_ = fileStored_ = customerStored_ = false;
    thumbnails_->reset();
    // A full resync may have removed the client folder since the engine was made.
    ensureDownloadFolders();
    stages_.beginSync();
    // The deadline counts from here, so the time for logging in is part of it.
    syncStartedAt_ = fnd::Clock::current();
    auto session = LoginMode::sharedInstance();
    if (session->loginType == LoginMode::Online) {
        requestSync();
        return;
    }
    // loginRespond goes on to requestSync only when this is 1 and the state is still LoggingIn.
    // The answer to a login whose sync was broken off meanwhile therefore starts nothing.
    needWork = 1;
    state_ = State::LoggingIn;
    // Built from the session the way the session model builds its own login.
    auto login = std::make_shared<RequestLogin>();
    login->setReceiveDelegete(this);
    NetworkModel::sharedInstance()->sendRequest(login);
}

// Only passes the call on to the screen; startSync is what begins a sync here.
void SyncModel::startSyncData() {
    if (auto screen = delegate.lock()) screen->startSyncData();
}

void SyncModel::askSessionForDetails() {
    // Both are sent only while the session is online; their replies are the session's.
    auto session = LoginMode::sharedInstance();
    session->getUserinfo();
    session->getRuntimeConfig();
}

// Sends the first table request for the modules shown, in the order product, library, customer;
// the reply handlers carry on from there. A client that shows only customers goes straight to
// their tables and has no image stages.
void SyncModel::requestSync() {
    stages_.beginRound();
    askSessionForDetails();
    // Refreshed first, as the branches below and later afterImageStages go by these flags.
    loadByConfig();
    isDownloading = true;
    if (isCatalogOnshow_) {
        // The state is set before the request goes out, because the reply is handled only in the
        // state that waits for it.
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

// Product and customer requests carry a store that writes their records while the reply is read;
// the library tables are stored afterwards, in libraryTablesRespond. A code other than the first
// two gives the customer request.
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
    // With the default of 7200 seconds, a sync begun at 1000 breaks off at the first answer or
    // report from 8200 on. The result true tells the caller to drop what it was about to handle.
    breakSync(Language::text("997"));
    return true;
}

// The deadline and the lock are checked first, whatever the command. Then the command code picks
// the handler, and the cast drops a reply of the wrong type. Product, library and customer tables
// count only in the state that waits for them, so one that arrives after a break is ignored.
std::int32_t SyncModel::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) {
    if (!reply) return 0;
    if (brokeOffAtDeadline()) return 0;
    if (reply->isStatus("207")) {
        lockedDuringSync(*reply);
        return 0;
    }
    switch (reply->cmdCode) {
    case RequestLogin::kCmdCode:
        // Not tied to a running sync: loginRespond updates the session in any case and checks the
        // state itself.
        if (auto login = std::dynamic_pointer_cast<LoginRst>(reply)) loginRespond(*login);
        break;
    case RequestSyncAllTable::kCmdCode:
        if (auto tables = std::dynamic_pointer_cast<SyncAllTableRst>(reply); tables && state_ == State::ProductTables)
            productTablesRespond(*tables);
        break;
    case RequestSyncIconTable::kCmdCode:
        // Taken in any running state; iconTableRespond sees for itself whether the stages have
        // begun.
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
            download && (isRunning() || (download->fileName && stages_.awaitsRetry(*download->fileName))))
            downloadRespond(*download);
        break;
    default: break;
    }
    return 0;
}

void SyncModel::lockedDuringSync(const NetBaseRst& reply) {
    // The lock handling logs out; nothing of this sync may run on meanwhile.
    if (isRunning()) {
        // Done step by step rather than through breakSync, which would also show the screen a
        // broken sync and cancel the requests.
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
        // An answer without an ID keeps the session's own, as an empty one would strip the prefix
        // from the per-client keys.
        if (reply.clientId && !reply.clientId->empty()) session->clientID = *reply.clientId;
        DataAccessManager::sessionChanged();
        if (needWork == 1 && state_ == State::LoggingIn) requestSync();
        return;
    }
    // 999 leaves the session offline, other failures leave it logged out. Either way a sync that
    // waits for this login breaks off with the reply's text.
    session->loginType = reply.isStatus("999") ? LoginMode::Offline : LoginMode::None;
    if (needWork == 1 && state_ == State::LoggingIn) breakSync(replyText(reply));
}

void SyncModel::storeFailed() { breakSync(Language::text("FAILED")); }

// The store may outlive the engine, so it gets a weak reference only; with the engine gone, the
// names of resent pictures are dropped.
std::shared_ptr<TablePartStore<SyncAllTableRst>> SyncModel::productPartStore() {
    std::weak_ptr<SyncModel> engine = weak_from_this();
    return SyncTableStore::productPartStore(engine, [engine](std::unordered_set<std::string>& resent) {
        if (auto self = engine.lock()) self->stages_.resent(PublicFunction::ProductImage).merge(resent);
    });
}

std::shared_ptr<TablePartStore<SyncCustomerTableRst>> SyncModel::customerPartStore() {
    return SyncTableStore::customerPartStore(weak_from_this());
}

// Hands over the same set of resent names that the part store fills, so stage 1 finds them
// whichever way the tables were stored.
bool SyncModel::storeProductTables(const SyncAllTableRst& r) {
    return SyncTableStore::storeProductTables(r, stages_.resent(PublicFunction::ProductImage));
}

void SyncModel::productTablesRespond(const SyncAllTableRst& reply) {
    if (!reply.isStatus("200")) {
        breakSync(replyText(reply));
        return;
    }
    // Needed even when the records were written while the reply was read, because this call
    // commits them.
    if (!storeProductTables(reply)) {
        storeFailed();
        return;
    }
    productStored_ = true;
    // Marked only after the store succeeded. From then on needSyncAll asks for changes only, so a
    // mark on a failed store would leave its rows out of the next request.
    SyncAcknowledgements::markSynced("ProductSynced");
    setSyncReloadFlag("Needreloadcatelog");
    // The library tables follow whatever the library module flag says.
    state_ = State::LibraryTables;
    sendTableRequest(RequestSyncFileTable::kCmdCode);
}

void SyncModel::iconTableRespond(const SyncIconTableRst& reply) {
    // A refused icon request is passed over and the sync goes on, while icons that cannot be
    // stored break it off.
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
    // Gathered before the store below replaces the rows, since storePendingUpdates compares the
    // old names with the new. Rows whose file is not on the device are left out, as they have no
    // old version to record.
    for (const auto& file : data->getAllLibFiles()) {
        if (!file) continue;
        std::string path = localPath(file->file_name, PublicFunction::getFileType(file->type));
        if (!path.empty() && fnd::FileManager::fileExists(path)) held[file->id] = file;
    }
    // The order matters: the last step reads the new file names back from the database, so the
    // file rows must be stored before it. That step returns true in any case, so a failed update
    // row does not fail the reply.
    bool stored = SyncTableStore::storeReply({
        {reply.libFileTable.size(),
         [&] {
             // Covers are noted only once their rows are saved. The image stage then fetches them
             // even if a file of that name is there.
             if (!data->saveToDatabaseLibraryFiles(reply.libFileTable)) return false;
             for (const auto& file : reply.libFileTable)
                 if (file && file->cover_image && !file->cover_image->empty())
                     stages_.resent(PublicFunction::LibraryImage).insert(*file->cover_image);
             return true;
         },
         "Error on Files sync!"},
        {reply.libCategoryTable.size(), [&] { return data->saveToDatabaseLibraryCategory(reply.libCategoryTable); },
         "Error on libraryCategory sync!"},
        {0,
         [&] {
             // The same question that set isFull on the request: pending updates are recorded only
             // when changes alone were asked for.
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
    // Products are marked as synced on being stored; here the flag is handed to the
    // acknowledgements instead.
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
        // The whole text has to be a number that fits an int: "12" gives 12, while "12a", " 12"
        // and an empty text are skipped.
        if (error != std::errc() || end != text.data() + text.size()) continue;
        auto old = held.find(id);
        if (old == held.end()) continue;
        auto fresh = data->getFilesByFileId(id);
        // Only a new name leaves an older file to record. If file 7 was held as "a.pdf" and is now
        // stored as "b.pdf", the row gets 7, "a.pdf" and the old type.
        if (!fresh || fresh->file_name == old->second->file_name) continue;
        auto update = std::make_shared<vantorel_library_files_update_Entity>();
        update->fileID = old->second->id;
        update->oldFileName = old->second->file_name;
        update->oldFileType = old->second->type;
        // A row that cannot be saved is logged and passed over; the remaining ones are still
        // tried.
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
    // A reply without rows leaves the cache and the reload flag alone, but the part still counts
    // as stored.
    if (reply.resultCount() != 0) {
        setSyncReloadFlag("Needreloadcustomer");
        if (reloadCustomerData) reloadCustomerData();
    }
    if (auto screen = delegate.lock()) screen->getCustomerFinished();
    acknowledge("product");
}

// ---- image stages ----

void SyncModel::fillDownloadLists() { stages_.fillLists(*DataAccessManager::sharedDataModel()); }

void SyncModel::startDownloadProductImage(int stage) {
    // A delayed start may come after the sync has left the image stages.
    if (state_ != State::Images) return;
    // An empty stage is reported to the screen as finished and passed by at once. With all three
    // lists empty, the calls run through 1, 3 and 4 to afterImageStages without a download.
    if (!stages_.begin(stage)) {
        if (auto screen = delegate.lock()) screen->downloadimageFinished(stage);
        stageFinished(stage, false);
        return;
    }
    auto download = std::make_shared<RequestDownload>();
    download->receiveDelegete = this;
    // The stage number goes where downloadRespond puts a file type, so the two must agree.
    download->imgType = stage;
    download->progressType = 2;
    download->fileNameList = stages_.listFor(stage);
    NetworkModel::sharedInstance()->sendRequest(download);
}

// nextLater is true when a progress report ended the stage, so that the report's call can return
// before the next batch is sent. An empty stage passes false, as there is nothing to wait for.
void SyncModel::stageFinished(int stage, bool nextLater) {
    if (stage == 1) {
        stages_.productStageDone();
        // Comes after productStageDone, whose flag is one of the two conditions checked.
        makeThumbnailsWhenImagesAreIn();
        nextLater ? startStageLater(3) : startDownloadProductImage(3);
    } else if (stage == 3) {
        nextLater ? startStageLater(4) : startDownloadProductImage(4);
    } else {
        afterImageStages();
    }
}

void SyncModel::startStageLater(int stage) {
    // Caught now and compared when the 0.1 seconds are over: if a break has moved the number from
    // 5 to 6, the start is dropped. The state alone would not do, as a newer sync may have reached
    // Images too.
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
    if (state_ != State::Images || stages_.stageEnded() || x == 0) return;
    if (brokeOffAtDeadline()) return;
    auto progress = stages_.progressed(x, fnd::Clock::current());
    if (!progress) return;
    // The report is a copy, so the screen still gets the ended stage's figures below, although the
    // end of stage 4 has by then moved the sync on.
    if (progress->ended) stageFinished(progress->stage, true);
    if (auto screen = delegate.lock()) screen->setProgress(progress->shown, progress->stage, progress->remaining);
}

int SyncModel::remainingSeconds(double elapsed, std::array<std::size_t, 3> lengths, std::array<float, 3> progress) {
    return SyncImageStages::remainingSeconds(elapsed, lengths, progress);
}

void SyncModel::downloadRespond(const DownloadRst& reply) {
    if (!reply.fileName) return;
    const std::string& name = *reply.fileName;
    // The name leaves the awaited list whether the answer is good or bad, so a second failure
    // cannot hold the thumbnails back. An answer to a first request gives an empty optional, which
    // equals no file type.
    if (stages_.takeRetry(name) == PublicFunction::ProductImage) makeThumbnailsWhenImagesAreIn();
    if (reply.isStatus("200")) {
        stages_.arrived(name);
        return;
    }
    // The first failure of a file in a round gives a type and one more request; the next gives
    // none and the file is left.
    auto fileType = stages_.retryFor(name, reply.type);
    if (!fileType) return;
    auto again = std::make_shared<RequestDownload>();
    again->receiveDelegete = this;
    again->imgType = *fileType;
    again->progressType = 2;
    again->fileNameList = std::vector<std::string>{name};
    NetworkModel::sharedInstance()->sendRequest(again);
}

void SyncModel::makeThumbnailsWhenImagesAreIn() {
    // Asked at the end of stage 1 and at each answered re-request of a product picture, because
    // either may come last.
    if (stages_.productImagesIn()) thumbnails_->make();
}

// ---- acknowledgements and the end ----

void SyncModel::acknowledge(const std::string& tableType) {
    // Set first, since acknowledgementRespond is reached only in this state.
    state_ = State::Acknowledging;
    acknowledgements_.acknowledge(tableType);
}

void SyncModel::acknowledgementRespond(const SyncDataFinishRst& reply) {
    // While this is false the state stays Acknowledging, so the next answer is taken as well.
    if (acknowledgements_.answered(reply, {fileStored_, customerStored_, isCustomerOnShow_})) finishedSync();
}

void SyncModel::finishedSync() {
    // Set before the screen is told, so that a sync started from its callback is not turned away
    // by isRunning.
    state_ = State::Completed;
    showUpdate = false;
    // breakSync does not write this, so a broken sync leaves the time of the last completed one.
    fnd::UserDefaults::standard().setString(clientKey("lastsync"),
                                            DateText::stringFromTime(fnd::Clock::current(), "HH:mm MM/dd/yy"));
    if (auto screen = delegate.lock()) screen->finishedSync();
}

void SyncModel::breakSync(const std::string& text) {
    // The state and the generation change before anyone is told. Replies and progress that still
    // come in during the calls below then find no running sync.
    state_ = State::Broken;
    ++generation_;
    fnd::RunLoop::main().cancelAll(this);
    thumbnails_->stop();
    if (auto screen = delegate.lock()) screen->breakSync(text);
    // An upload that waits meanwhile is told, or it would stay under way for good.
    NetworkModel::sharedInstance()->cancelAllRequests(this);
}

void SyncModel::resetDownloadProgress() {
    stages_.reset();
    isDownloading = false;
    // Completed, Broken and Locked go back to Idle, while a sync under way keeps its state.
    if (!isRunning()) state_ = State::Idle;
}
