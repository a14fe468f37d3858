#pragma once

#include "Classes/Network/NetworkRecDelegate.h"
#include "Platform/UI/WeakRef.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class NetBaseRst;
class RequestDownload;
class DownLoadRequestInfo;

// A screen that shows library files: it hears every download reply and progress
// report of the library, through the download manager.
class SaleslibraryModelDelegate : public ui::Referable {
public:
    virtual void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& /*reply*/) {}
    virtual void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& /*info*/) {}
};

// The one download manager of library documents: which files are downloading,
// which the user paused, the latest progress of each, and which are on the
// device. Sends the downloads (769) and, after each, the acknowledgement (519).
// From first use to logout; main thread.
class SaleslibraryModel : public NetworkRecDelegate {
public:
    static std::shared_ptr<SaleslibraryModel> sharedInstance();
    // The manager when one exists; none after a logout dropped it.
    static std::shared_ptr<SaleslibraryModel> existingInstance();
    // Drops the manager of the current login.
    static void freeInstance();

    SaleslibraryModel();
    // Cancels every transfer still listed and removes the parts they left.
    ~SaleslibraryModel() override;

    // The library files whose current version, or whose previous version named
    // by an update record, is on the device.
    void loadExistsFiles();

    // Lists the request's names as downloading (no longer paused) and sends it;
    // answers its download id.
    std::int32_t sendRequest(const std::shared_ptr<RequestDownload>& request);
    // Starts the download of one library file, as the screens do: nothing in the
    // demo or offline (the caller's alert), else a single download with progress.
    enum class StartRefusal { None, Demo, Offline };
    StartRefusal downloadLibraryFile(int fileId, const std::optional<std::string>& fileName);

    void registerCallBackList(SaleslibraryModelDelegate* screen);
    void removeFromCallBackList(SaleslibraryModelDelegate* screen);

    bool isInDownloadList(const std::optional<std::string>& fileName) const;
    bool isInPauseList(const std::optional<std::string>& fileName) const;
    bool isExists(int fileId) const { return existsFiles_.count(fileId) != 0; }
    void pauseDownloadFile(const std::optional<std::string>& fileName);
    void cancelDownloadFile(const std::optional<std::string>& fileName);
    // A document deleted: its download under way or paused is cancelled, and the
    // part received of it goes with its record, also a part an earlier run left.
    void documentDeleted(const std::optional<std::string>& fileName, std::int32_t imgType);
    float getDownloadPercentage(const std::string& fileName) const;
    void removeExistsFiles(int fileId) { existsFiles_.erase(fileId); }
    void downloadFileFinish(const std::string& fileName);
    void cancelAllUncompleteFiles();
    // The program closes without a logout: what paused or cut downloads received
    // stays, with its record, for a later run to continue; a logout removes it.
    void keepPartialFiles() { partials_.clear(); }

    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) override;

    const std::set<std::string>& downloadFileNameArray() const { return downloading_; }
    const std::set<std::string>& pauseFileArray() const { return paused_; }
    const std::map<std::string, float>& downloadPercentageDic() const { return percentages_; }
    const std::set<int>& existsFiles() const { return existsFiles_; }

private:
    std::vector<SaleslibraryModelDelegate*> liveScreens();

    std::set<std::string> downloading_;
    std::set<std::string> paused_;
    std::map<std::string, float> percentages_;
    std::set<int> existsFiles_;
    // Where the part received of each file asked for waits (worked out when it is
    // asked for: at logout the session that names the folder is gone already).
    std::map<std::string, std::string> partials_;
    void removePartial(const std::string& fileName);
    std::vector<ui::WeakRef<SaleslibraryModelDelegate>> screens_;
};
