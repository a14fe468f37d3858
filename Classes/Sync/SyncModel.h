#pragma once

#include "Classes/Network/NetworkRecDelegate.h"
#include "Classes/Sync/SyncAcknowledgements.h"
#include "Classes/Sync/SyncImageStages.h"
#include "Classes/Sync/SyncModelDelegate.h"
#include "Classes/Sync/SyncThumbnailWorker.h"
#include "Platform/Foundation/Clock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SyncAllTableRst;
class SyncFileTableRst;
class SyncCustomerTableRst;
class SyncIconTableRst;
class SyncDataFinishRst;
class DownloadRst;
class LoginRst;
class vantorel_library_files_Entity;
template <typename Reply> class TablePartStore;

// Brings the client's data from the server onto the device: the product (513),
// library (515) and customer (516) tables of the modules the client shows, the
// missing product images, configuration icons and library covers in three
// download stages, the product thumbnails, and the acknowledgements (517).
// Everything runs on the main loop except the thumbnail thread.
class SyncModel : public NetworkRecDelegate, public std::enable_shared_from_this<SyncModel> {
    // The download stages' lists and figures; first, as the public names below refer into it.
    SyncImageStages stages_;

public:
    // Where one sync stands; every reply is checked against it so that nothing of
    // a broken or finished sync runs on.
    enum class State {
        Idle,
        LoggingIn,
        ProductTables,
        LibraryTables,
        Images,
        CustomerTables,
        Acknowledging,
        Completed,
        Broken,
        Locked
    };

    static std::shared_ptr<SyncModel> sharedInstance();
    static void freeInstance();
    // The engine when one has been made, without making one.
    static std::shared_ptr<SyncModel> existingInstance();
    ~SyncModel() override;

    // A sync still under way this many seconds after it began breaks off with
    // the text of "997" at its next answer: every transfer has its own time-outs
    // and low-speed limit, but a server may keep answering just fast enough for hours.
    double syncDeadline = 2 * 60 * 60;

    // ---- what the sync screen, the home tab and the settings set and read ----
    std::vector<std::string>& downloadRemotingPImgList = stages_.productImages;     // stage 1, full before thumbnail
    std::vector<std::string>& downloadRemotingPImgListIcon = stages_.icons;           // stage 3: configuration icons
    std::vector<std::string>& downloadRemotingPImgListLibimg = stages_.libraryCovers; // stage 4: library covers
    int& imageType = stages_.stage;
    std::optional<fnd::TimeInterval>& lastTime = stages_.lastTime;
    bool isDownloading = false; // also the library tab's busy flag
    bool needUpdate = false;
    bool showUpdate = false;
    bool isSyncAllData = false;
    std::weak_ptr<SyncModelDelegate> delegate; // the sync screen; a screen that went is never called
    std::vector<int> needUpdateProductIDs;
    // The customer cache's reloadCustomerData, run after a customer reply with rows.
    std::function<void()> reloadCustomerData;

    // ---- operations ----
    void startSync();
    void startSyncData();
    void resetDownloadProgress();
    void breakSync(const std::string& text);
    // "true" (ask for every row) or "false" (changes only) for a part's key suffix.
    std::string needSyncAll(const std::optional<std::string>& suffix) const;
    void loadByConfig();
    void requestSync();

    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    // The batch download queue's overall progress.
    void setProgress(float fraction) override;

    // Stores a reply's tables in the sync's order, one batch (a savepoint of one
    // transaction) per table; stops at the first batch that fails, keeps those
    // before it, and answers false. A reply whose records were stored while it
    // was read (through the part stores below) has that transaction committed.
    // Also used by the benchmark.
    bool storeProductTables(const SyncAllTableRst& reply);
    bool storeCustomerTables(const SyncCustomerTableRst& reply);
    // The stores that the table requests store their records through while their
    // replies are read, in the batches and order above.
    std::shared_ptr<TablePartStore<SyncAllTableRst>> productPartStore();
    std::shared_ptr<TablePartStore<SyncCustomerTableRst>> customerPartStore();

    // Seconds left after `elapsed` seconds, from the three stage lists' lengths and
    // progress values; INT_MAX when less than one file's worth is done.
    static int remainingSeconds(double elapsed, std::array<std::size_t, 3> lengths, std::array<float, 3> progress);

    // The per-client user-defaults key "<client id>-<suffix>".
    static std::string clientKey(const std::string& suffix);

    State state() const { return state_; }
    bool isCatalogOnshow() const { return isCatalogOnshow_; }
    bool isCustomerOnShow() const { return isCustomerOnShow_; }
    bool isSalesLibraryOnShow() const { return isSalesLibraryOnShow_; }
    float existFilesRatio() const { return stages_.existFilesRatio(); }
    // How many thumbnail runs have reported back to the main loop.
    int thumbnailRunsFinished() const { return thumbnails_->runsFinished(); }
    // Whether a thumbnail run has started and not yet reported back.
    bool thumbnailsRunning() const { return thumbnails_->running(); }
    // Waits for a running thumbnail thread (tests, and the engine's end).
    void waitForThumbnails() { thumbnails_->wait(); }

    SyncModel(const SyncModel&) = delete;
    SyncModel& operator=(const SyncModel&) = delete;

private:
    SyncModel();

    bool isRunning() const;
    bool brokeOffAtDeadline();
    double syncStartedAt_ = 0;
    void ensureDownloadFolders();
    // The user's details (264) and run-time configuration (261), sent through the
    // session, whose replies they are.
    void askSessionForDetails();
    void sendTableRequest(int cmdCode);

    void loginRespond(const LoginRst& reply);
    void productTablesRespond(const SyncAllTableRst& reply);
    void iconTableRespond(const SyncIconTableRst& reply);
    void libraryTablesRespond(const SyncFileTableRst& reply);
    // Pending-update rows for held files whose name changed on the server.
    void storePendingUpdates(const SyncFileTableRst& reply,
                             const std::map<int, std::shared_ptr<vantorel_library_files_Entity>>& held);
    void customerTablesRespond(const SyncCustomerTableRst& reply);
    void acknowledgementRespond(const SyncDataFinishRst& reply);
    void downloadRespond(const DownloadRst& reply);
    void lockedDuringSync(const NetBaseRst& reply);
    void storeFailed();

    void fillDownloadLists();
    void startDownloadProductImage(int stage);
    // What follows the end of a stage: the next one, at once or a moment later.
    void stageFinished(int stage, bool nextLater);
    void startStageLater(int stage);
    void afterImageStages();
    // Thumbnails once the product images are in: stage 1 ended and no re-request
    // of a product image is outstanding (a re-request answered 404 removes the file).
    void makeThumbnailsWhenImagesAreIn();

    void acknowledge(const std::string& tableType);
    void finishedSync();

    bool isCatalogOnshow_ = false;
    bool isCustomerOnShow_ = false;
    bool isSalesLibraryOnShow_ = false;
    int needWork = 0;

    SyncAcknowledgements acknowledgements_{*this};

    State state_ = State::Idle;
    // Moves on with every start and every break; late work of an older sync checks it.
    std::uint64_t generation_ = 0;
    // Which parts this sync stored whole: only those get their synced key.
    bool productStored_ = false;
    bool fileStored_ = false;
    bool customerStored_ = false;

    std::shared_ptr<SyncThumbnailWorker> thumbnails_ = std::make_shared<SyncThumbnailWorker>();
};
