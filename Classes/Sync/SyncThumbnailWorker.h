#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Makes the product thumbnails from the full pictures on a thread of its own, one
// run at a time; a run asked for while one is under way follows it. Every path a
// run needs is worked out on the main thread before it starts: the thread reads
// no session or data store, which a logout may drop meanwhile. A run reports back
// to the main loop through a weak pointer, and only a run that was not stopped or
// reset since it began counts.
class SyncThumbnailWorker : public std::enable_shared_from_this<SyncThumbnailWorker> {
public:
    // Told on the main loop when a run that counts has ended.
    std::function<void()> onRunEnded;

    SyncThumbnailWorker() = default;
    ~SyncThumbnailWorker();
    SyncThumbnailWorker(const SyncThumbnailWorker&) = delete;
    SyncThumbnailWorker& operator=(const SyncThumbnailWorker&) = delete;

    // Starts a run over the published pictures, or asks for one more after the run under way.
    void make();
    // Tells the run under way to stop at its next picture; it no longer counts.
    void stop();
    // Before a new sync: waits for the run under way, which no longer counts, and
    // forgets a run asked for after it.
    void reset();
    // Waits for the thread of the last run.
    void wait();

    bool running() const { return running_; }
    // How many runs that count have reported back.
    int runsFinished() const { return runsFinished_; }

private:
    using Pairs = std::vector<std::pair<std::string, std::string>>; // full picture, thumbnail
    // None when no picture is published.
    static std::optional<Pairs> publishedPairs();
    void runEnded(std::uint64_t generation);

    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> stop_;
    // Moves on with every stop and reset; a run's report of an older one is dropped.
    std::uint64_t generation_ = 0;
    bool running_ = false;
    bool again_ = false;
    int runsFinished_ = 0;
};
