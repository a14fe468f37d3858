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
#include "Database/DataAccessManager.h"
#include "Database/ServiceSlot.h"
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

constexpr const char* kNetUnconnect = "netUnconnect";
constexpr const char* kDownloadFolders[] = {"ProductImages", "CatalogImages", "ConfigImages", "LibraryImages",
                                            "Pdf",           "Video",         "Keynote",      "tempDownload"};

void setReloadFlag(const char* name) { ConfigManager::sharedInstance()->flagDic()[name] = "YES"; }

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

// A reply table without rows still goes to its model (some clear their table for
// it); a model that answers NO for no rows has simply nothing to store.
struct Batch {
    std::size_t rows;
    std::function<bool()> store;
    const char* failure;
    // The table's model may be given its rows a part at a time: it stores them
    // row by row and clears no table first.
    bool inParts = false;
};

// Every batch in order, or only those that may be stored in parts. A reply stored
// in parts is stored whole again after a failure, which then writes the log line.
bool storeInOrder(const std::vector<Batch>& batches, bool partsOnly = false, bool quiet = false) {
    for (const auto& batch : batches) {
        if (partsOnly && !batch.inParts) continue;
        if (!batch.store() && batch.rows != 0) {
            if (!quiet) fnd::Log("%s", batch.failure);
            return false;
        }
    }
    return true;
}

// The batches of one reply in one transaction, each batch a savepoint of it: one
// commit instead of one a table. The batches stored before a failing one stay.
bool storeReply(const std::vector<Batch>& batches) {
    auto db = SharedDatabase::sharedDataBase();
    if (!db || !db->isOpen()) return false;
    Transaction reply(*db, Transaction::Mode::Exclusive);
    if (!reply.began()) {
        if (!batches.empty()) fnd::Log("%s", batches.front().failure);
        return false;
    }
    bool stored = storeInOrder(batches);
    return reply.commit() && stored;
}

// The dependent rows a reply stored in parts clears once per parent, and only
// for parents that held some before it.
struct ProductParents {
    HeldParents attributes;
    HeldParents links;
    static std::optional<ProductParents> read() {
        auto attributes = ProductModel::productsHoldingAttributes();
        auto links = productAndcategoryXrefModel::productsHoldingLinks();
        if (!attributes || !links) return std::nullopt;
        return ProductParents{std::move(*attributes), std::move(*links)};
    }
};
struct CustomerParents {
    HeldParents rows;
    static std::optional<CustomerParents> read() {
        auto rows = CustomerModel::customersHoldingRows();
        if (!rows) return std::nullopt;
        return CustomerParents{std::move(*rows)};
    }
};

// The sync's order of the product tables. Names of re-sent images go to `resent`
// once their batch is stored.
std::vector<Batch> productBatches(DataAccessManager& data, const SyncAllTableRst& r, ProductParents* held,
                                  std::unordered_set<std::string>& resent) {
    return {
        {r.productTable.size(),
         [&, held] { return data.saveToDatabaseProduct(r.productTable, held ? &held->attributes : nullptr); },
         "Error on product sync!", true},
        {r.productAttributeTable.size(), [&] { return data.saveToDatabaseProductAttribute(r.productAttributeTable); },
         "Error on ProductAttribute sync!", true},
        {r.fieldsAttributeTable.size(),
         [&] { return data.saveToDatabaseFieldsProductAttribute(r.fieldsAttributeTable); },
         "Error on fieldsProductAttribute sync!"},
        {r.productCategoryXrefTable.size(),
         [&, held] { return data.saveToDatabasePxrefC(r.productCategoryXrefTable, held ? &held->links : nullptr); },
         "Error on productAndcategoryTable sync!", true},
        {r.productPriceTable.size(), [&] { return data.saveToDatabasePrice(r.productPriceTable); },
         "Error on Price sync!", true},
        {r.productRelatedTable.size(), [&] { return data.saveToDatabaseProductrelated(r.productRelatedTable); },
         "Error on productrelated sync!", true},
        {r.imagesTable.size(),
         [&] {
             if (!data.saveToDatabaseImage(r.imagesTable)) return false;
             // Re-sent images are downloaded again; the download replaces the file
             // only once the new version is whole.
             for (const auto& image : r.imagesTable) {
                 if (!image) continue;
                 for (const auto* name : {&image->image_thumb_address, &image->image_full_address})
                     if (*name && !(*name)->empty()) resent.insert(**name);
             }
             return true;
         },
         "Error on imageTable sync!", true},
        {r.categoryTable.size(), [&] { return data.saveToDatabaseCategory(r.categoryTable); },
         "Error on category sync!"},
        {r.productRelatedFilesTable.size(),
         [&] { return data.saveToDatabaseProductRelatedFile(r.productRelatedFilesTable); },
         "Error on productRelatedFilesTable sync!"},
        {r.productTagTable.size(), [&] { return data.saveToDatabaseProductTag(r.productTagTable); },
         "Error on productTagTable sync!"},
        {r.productRelateTagTable.size(), [&] { return data.saveToDatabaseProductRelatedTag(r.productRelateTagTable); },
         "Error on productRelateTagTable sync!"},
    };
}

template <typename List> void moveOnto(List& from, List& into) {
    if (into.empty()) into.swap(from);
    else into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

// The lists productBatches stores whole, moved from one part onto those kept
// until the end of the reply.
void keepWhole(SyncAllTableRst& from, SyncAllTableRst& into) {
    moveOnto(from.fieldsAttributeTable, into.fieldsAttributeTable);
    moveOnto(from.categoryTable, into.categoryTable);
    moveOnto(from.productRelatedFilesTable, into.productRelatedFilesTable);
    moveOnto(from.productTagTable, into.productTagTable);
    moveOnto(from.productRelateTagTable, into.productRelateTagTable);
}

// The lists productBatches stores in parts.
void dropParts(SyncAllTableRst& r) {
    r.productTable.clear();
    r.productAttributeTable.clear();
    r.productCategoryXrefTable.clear();
    r.productPriceTable.clear();
    r.productRelatedTable.clear();
    r.imagesTable.clear();
}

std::vector<Batch> customerBatches(DataAccessManager& data, const SyncCustomerTableRst& r, CustomerParents* held) {
    return {
        {r.customerTable.size(),
         [&, held] { return data.saveToDatabaseCustomer(r.customerTable, held ? &held->rows : nullptr); },
         "Error on Customer sync!", true},
        {r.customerAttributeTable.size(),
         [&] { return data.saveToDatabaseCustomerAttribute(r.customerAttributeTable); },
         "Error on CustomerAttribute sync!", true},
        {r.fieldsAttributeTable.size(),
         [&] { return data.saveToDatabaseFieldsCustomerAttribute(r.fieldsAttributeTable); },
         "Error on fieldsCustomerAttribute sync!"},
        {r.customerAddressTable.size(), [&] { return data.saveToDatabaseCustomerAddress(r.customerAddressTable); },
         "Error on customerAddressTable sync!", true},
        {r.customerContactTable.size(), [&] { return data.saveToDatabaseCustomerContact(r.customerContactTable); },
         "Error on saveToDatabaseCustomerContact sync!", true},
    };
}

// The count of stored records travels with the lists kept to the end, so that
// the reply counts the records of every part.
void keepWhole(SyncCustomerTableRst& from, SyncCustomerTableRst& into) {
    moveOnto(from.fieldsAttributeTable, into.fieldsAttributeTable);
    into.storedCount += from.storedCount;
    from.storedCount = 0;
}

void countStored(SyncAllTableRst&) {}

void countStored(SyncCustomerTableRst& r) {
    r.storedCount += r.customerTable.size() + r.customerAttributeTable.size() + r.customerAddressTable.size();
}

void dropParts(SyncCustomerTableRst& r) {
    countStored(r);
    r.customerTable.clear();
    r.customerAttributeTable.clear();
    r.customerAddressTable.clear();
    r.customerContactTable.clear();
}

// A table reply stored as it is read (TablePartStore), in the batches and order
// of the whole reply. Its transaction begins with the first part; the sync commits
// it when it takes the reply, and a reply it does not take rolls it back when dropped.
template <typename Reply, typename Parents> class SyncPartStore : public TablePartStore<Reply> {
public:
    using Batches = std::function<std::vector<Batch>(DataAccessManager&, const Reply&, Parents*,
                                                     std::unordered_set<std::string>& resent)>;
    // keepResent takes the names of re-sent images once the reply is committed.
    SyncPartStore(std::weak_ptr<SyncModel> engine, Batches batches,
                  std::function<void(std::unordered_set<std::string>&)> keepResent, const char* firstFailure)
        : engine_(std::move(engine)), batches_(std::move(batches)), keepResent_(std::move(keepResent)),
          firstFailure_(firstFailure) {}

    bool storePart(Reply& reply) override {
        if (!begin()) return false;
        // A failure takes back the whole reply, so its batches need no savepoints.
        JoinedBatches joined(*db_);
        const bool stored = storeInOrder(batches_(*data_, reply, &*parents_, resent_), true, true);
        countStored(reply);
        // The tables stored whole wait for the end, in the order they were read.
        keepWhole(reply, whole_);
        return stored;
    }

    bool storeRest(Reply& reply) override {
        if (!begin()) return false;
        keepWhole(reply, whole_);
        keepWhole(whole_, reply);
        JoinedBatches joined(*db_);
        const bool stored = storeInOrder(batches_(*data_, reply, &*parents_, resent_), false, true);
        // Counted as stored, then dropped: their rows are in the database now.
        dropParts(reply);
        return stored;
    }

    void discard() override {
        transaction_.reset();
        whole_ = Reply();
        parents_.reset();
        resent_.clear();
    }

    bool couldNotBegin() const override { return refused_; }

    bool commit() override {
        if (refused_) {
            fnd::Log("%s", firstFailure_);
            return false;
        }
        if (!transaction_ || !transaction_->commit()) {
            discard();
            return false;
        }
        transaction_.reset();
        keepResent_(resent_);
        discard();
        return true;
    }

private:
    bool begin() {
        if (transaction_) return true;
        if (refused_ || engine_.expired()) return false;
        data_ = DataAccessManager::sharedDataModel();
        db_ = SharedDatabase::sharedDataBase();
        if (!data_ || !db_ || !db_->isOpen()) return false;
        auto transaction = std::make_unique<Transaction>(*db_, Transaction::Mode::Exclusive);
        if (!transaction->began()) {
            refused_ = true;
            return false;
        }
        parents_ = Parents::read();
        if (!parents_) return false;
        transaction_ = std::move(transaction);
        return true;
    }

    std::weak_ptr<SyncModel> engine_;
    Batches batches_;
    std::function<void(std::unordered_set<std::string>&)> keepResent_;
    const char* firstFailure_;
    std::shared_ptr<DataAccessManager> data_;
    std::shared_ptr<SharedDatabase> db_;
    std::unique_ptr<Transaction> transaction_;
    std::optional<Parents> parents_;
    std::unordered_set<std::string> resent_;
    // The records of the tables stored whole, read in earlier parts.
    Reply whole_;
    bool refused_ = false;
};

} // namespace

// ---- lifetime ----

std::shared_ptr<SyncModel> SyncModel::existingInstance() { return ServiceSlot<SyncModel>::current().existing(); }

std::shared_ptr<SyncModel> SyncModel::sharedInstance() {
    return ServiceSlot<SyncModel>::current().get([] { return std::shared_ptr<SyncModel>(new SyncModel()); });
}

void SyncModel::freeInstance() { ServiceSlot<SyncModel>::current().reset(); }

SyncModel::SyncModel() {
    ensureDownloadFolders();
    fnd::NotificationCenter::defaultCenter().addObserver(this, kNetUnconnect, [this](const fnd::Notification&) {
        if (isDownloading && isRunning()) breakSync(Language::text("NETWORKPOOR"));
    });
}

SyncModel::~SyncModel() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelAll(this);
    if (thumbnailStop_) thumbnailStop_->store(true);
    waitForThumbnails();
}

void SyncModel::waitForThumbnails() {
    if (thumbnailThread_.joinable()) thumbnailThread_.join();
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
    thumbnailsAgain_ = false;
    if (thumbnailsRunning_) {
        waitForThumbnails();
        thumbnailsRunning_ = false;
    }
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
        if (thumbnailStop_) thumbnailStop_->store(true);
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
    return std::make_shared<SyncPartStore<SyncAllTableRst, ProductParents>>(
        engine, productBatches,
        [engine](std::unordered_set<std::string>& resent) {
            if (auto self = engine.lock()) self->resentImages_[PublicFunction::ProductImage].merge(resent);
        },
        "Error on product sync!");
}

std::shared_ptr<TablePartStore<SyncCustomerTableRst>> SyncModel::customerPartStore() {
    return std::make_shared<SyncPartStore<SyncCustomerTableRst, CustomerParents>>(
        weak_from_this(),
        [](DataAccessManager& data, const SyncCustomerTableRst& r, CustomerParents* held,
           std::unordered_set<std::string>&) { return customerBatches(data, r, held); },
        [](std::unordered_set<std::string>&) {}, "Error on Customer sync!");
}

bool SyncModel::storeProductTables(const SyncAllTableRst& r) {
    if (r.storedParts) return r.storedParts->commit();
    auto data = DataAccessManager::sharedDataModel();
    return storeReply(productBatches(*data, r, nullptr, resentImages_[PublicFunction::ProductImage]));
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
    markSynced("ProductSynced");
    setReloadFlag("Needreloadcatelog");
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
    bool stored = storeReply({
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
    setReloadFlag("Needreloadlibrary");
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

bool SyncModel::storeCustomerTables(const SyncCustomerTableRst& r) {
    if (r.storedParts) return r.storedParts->commit();
    auto data = DataAccessManager::sharedDataModel();
    return storeReply(customerBatches(*data, r, nullptr));
}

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
        setReloadFlag("Needreloadcustomer");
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
    makeThumbnails();
}

void SyncModel::makeThumbnails() {
    if (thumbnailsRunning_) {
        thumbnailsAgain_ = true;
        return;
    }
    waitForThumbnails();
    // Every path the worker needs is worked out here, on the main thread: the
    // worker reads no session or data store, which a logout may drop meanwhile.
    auto published = DataAccessManager::sharedDataModel()->getPublishImages(true);
    if (published.empty()) return;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& pair : published) {
        auto full = pair.find("imageFull"), thumb = pair.find("imageThumb");
        if (full == pair.end() || thumb == pair.end()) continue;
        // Names from the server: one plain name in the folder, or the pair is left out.
        std::string source = PublicFunction::filePathWithName(full->second, PublicFunction::ProductImage);
        std::string target = PublicFunction::filePathWithName(thumb->second, PublicFunction::ProductImage);
        if (!source.empty() && !target.empty()) pairs.emplace_back(std::move(source), std::move(target));
    }
    thumbnailsRunning_ = true;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    thumbnailStop_ = stop;
    std::weak_ptr<SyncModel> weak = weak_from_this();
    std::uint64_t generation = generation_;
    thumbnailThread_ = std::thread([pairs = std::move(pairs), stop, weak, generation] {
        for (const auto& [source, target] : pairs) {
            if (stop->load()) break;
            PublicFunction::createImgThumbAtPaths(source, target);
        }
        fnd::RunLoop::main().post([weak, generation] {
            if (auto self = weak.lock()) self->thumbnailsMade(generation);
        });
    });
}

void SyncModel::thumbnailsMade(std::uint64_t generation) {
    thumbnailsRunning_ = false;
    waitForThumbnails();
    if (generation != generation_) return;
    ++thumbnailRunsFinished_;
    // The grid shows the fresh thumbnails on its next reload.
    setReloadFlag("Needreloadcatelog");
    if (thumbnailsAgain_) {
        thumbnailsAgain_ = false;
        makeThumbnails();
    }
}

// ---- acknowledgements and the end ----

void SyncModel::acknowledge(const std::string& tableType) {
    state_ = State::Acknowledging;
    auto finish = std::make_shared<RequestSyncDataFinish>();
    finish->tableType = tableType;
    finish->receiveDelegete = this;
    NetworkModel::sharedInstance()->sendRequest(finish);
}

void SyncModel::markSynced(const std::string& suffix) {
    fnd::UserDefaults::standard().setString(clientKey(suffix), "synced");
}

void SyncModel::acknowledgementRespond(const SyncDataFinishRst& reply) {
    const std::string type = reply.tableType.value_or("");
    if (type == "product") {
        setReloadFlag("Needreloadcatelog");
        acknowledge("file");
    } else if (type == "file") {
        // A part that this sync did not store is not marked: its next request stays full.
        if (fileStored_) markSynced("FileSynced");
        setReloadFlag("Needreloadlibrary");
        if (isCustomerOnShow_) acknowledge("customer");
        else finishedSync();
    } else if (type == "customer") {
        if (customerStored_) markSynced("CustomerSynced");
        finishedSync();
    }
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
    if (thumbnailStop_) thumbnailStop_->store(true);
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
