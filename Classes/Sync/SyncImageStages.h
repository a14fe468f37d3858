#pragma once

#include "Platform/Foundation/Clock.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class DataAccessManager;

// What the three download stages of a sync fetch and how far they got: stage 1
// the product pictures (each full picture before its thumbnail), stage 3 the
// configuration icons, stage 4 the library covers. Also the files asked for again
// after a failed download, and the pictures the server sent anew, which are kept
// in the client's settings until they have arrived whole. The sync engine runs the
// stages; this class keeps their lists and figures. Main thread only.
class SyncImageStages {
public:
    std::vector<std::string> productImages, icons, libraryCovers;
    // The stage under way: 1, 3 or 4.
    int stage = 1;
    // When the first progress of this round came.
    std::optional<fnd::TimeInterval> lastTime;

    // A new sync: no file awaited, stage 1 not ended, the pending pictures read back.
    void beginSync();
    // The table requests go out: no file asked for again yet.
    void beginRound();
    // The lists and progress back to nothing.
    void reset();

    // Lists the files of the three stages that are not on the device (or were
    // sent anew), and keeps the pending pictures.
    void fillLists(DataAccessManager& data);
    std::vector<std::string>& listFor(int stage);
    // Makes the stage the one under way; false when it has nothing to download.
    bool begin(int stage);

    // One report of the download queue's overall progress.
    struct Progress {
        float shown;   // of the whole stage, files already there included
        int stage;
        int remaining; // seconds; INT_MAX without an estimate
        bool ended;    // the stage's downloads are all done
    };
    // None when the report tells nothing new or comes after the stage ended.
    std::optional<Progress> progressed(float fraction, fnd::TimeInterval now);
    bool stageEnded() const { return stageEnded_; }
    float existFilesRatio() const { return existFilesRatio_; }

    // Stage 1 has ended.
    void productStageDone() { productStageEnded_ = true; }
    // Stage 1 has ended and no product picture asked for again is still awaited
    // (one answered 404 removes the file).
    bool productImagesIn() const;

    // A download answered: the file type it was asked for again with, if it was.
    std::optional<int> takeRetry(const std::string& name);
    bool awaitsRetry(const std::string& name) const { return pendingRetries_.count(name) != 0; }
    // A file arrived whole: a picture sent anew is pending no more.
    void arrived(const std::string& name);
    // A download failed: the file type to ask for it again with (that of the
    // download it answers, else the stage's), none when it had failed before.
    std::optional<int> retryFor(const std::string& name, int answeredType);

    // The names of pictures sent anew, by file type.
    std::unordered_set<std::string>& resent(int fileType) { return resent_[fileType]; }

    // Seconds left after `elapsed` seconds, from the three stage lists' lengths and
    // progress values; INT_MAX when less than one file's worth is done.
    static int remainingSeconds(double elapsed, std::array<std::size_t, 3> lengths, std::array<float, 3> progress);

private:
    float& progressFor(int stage);
    int remainingSeconds(double elapsed) const;
    void loadPending();
    void savePending();

    int productCount_ = 0, iconCount_ = 0, coverCount_ = 0;
    float productProgress_ = 0, iconProgress_ = 0, coverProgress_ = 0;
    float existFilesRatio_ = 0;
    // The current stage has ended; queue reports until the next one begins
    // belong to re-requests of files of the stage before.
    bool stageEnded_ = false;
    bool productStageEnded_ = false;
    // Files asked for again in this round; each only once.
    std::vector<std::string> retried_;
    // File names asked for again and not yet answered, with their file type.
    std::map<std::string, int> pendingRetries_;
    // Pictures the server sent again, by file type: downloaded although a file of
    // the name is there, which stays until its new version has arrived whole.
    std::map<int, std::unordered_set<std::string>> resent_;
};
