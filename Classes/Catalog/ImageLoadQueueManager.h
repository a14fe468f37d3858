#pragma once

#include "Platform/Foundation/MemoryCache.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ImageView;
}

// Puts one image, already read, into its image view on the main thread, and
// makes the view visible (fading in over 0.2 s when asked). It shows nothing
// when the view has gone, has left its parent view, or has been given a newer
// load since this one began.
class ImageLoadOperation : public fnd::Operation {
public:
    ImageLoadOperation(gfx::Image image, const std::shared_ptr<ui::ImageView>& targetImageView, bool animation);

    gfx::Image image;
    std::weak_ptr<ui::ImageView> targetImageView;
    bool loadWithAnimation = false;
    // The screen or tile that queued it; a unique request cancels only its owner's work.
    const void* owner = nullptr;
    // The target's load this operation belongs to (0: any).
    std::uint64_t token = 0;

    // Runs it now unless it was cancelled (the queue's turn on the main thread).
    void perform() {
        if (!isCancelled()) main();
    }

protected:
    void main() override;
};

// The one way catalogue pictures reach their image views: tiles of the grid and
// the favourites, pages of the image pager and rows of the inventory. Files are
// read and scaled on a background queue; putting them in place runs on the main
// thread at very low priority, one operation per turn of the main loop.
class ImageLoadQueueManager {
public:
    static ImageLoadQueueManager& sharedInstance();

    // Queues the operation; with unique, first cancels every operation of the
    // same owner still waiting (other owners keep theirs).
    void loadImageWithOperation(const std::shared_ptr<ImageLoadOperation>& operation, bool unique);

    // Starts a new load for the view: hides it, reads (and, when fitInto is given,
    // shrinks) the file on the background queue, then queues its operation. An
    // earlier load of the same view that has not shown yet never will. Returns
    // the load's token.
    std::uint64_t loadImageAtPath(const std::shared_ptr<ui::ImageView>& view, const std::string& path, bool animation,
                                  const void* owner, bool unique, std::optional<gfx::Size> fitInto = std::nullopt);

    // Reads the file on the background queue (the fallback file when it is
    // missing or does not decode), turns it into what `make` makes of it, keeps
    // that in the cache under the key and hands it to `done` on the main
    // thread; a kept picture goes to `done` at once, before this returns.
    void readImage(const std::string& key, const std::string& path, const std::string& fallback,
                   std::function<gfx::Image(const gfx::Image&)> make, std::function<void(const gfx::Image&)> done);

    // A new load for the view; operations of older loads show nothing.
    std::uint64_t beginLoad(const ui::ImageView* view);
    bool isCurrentLoad(const ui::ImageView* view, std::uint64_t token) const;
    void endLoad(const ui::ImageView* view, std::uint64_t token);

    // Operations waiting, in the order they would run.
    std::size_t operationCount() const { return waiting_.size(); }
    // Blocks until the background reads are done (tests, benchmarks).
    void waitForReads() { reads_.waitUntilAllOperationsAreFinished(); }
    // Decoded files by path, version and scale, their cost in bytes.
    fnd::MemoryCache<std::string, gfx::Image>& cache() { return cache_; }
    // The cache's key of the file as it is now: a file replaced under its name gets a new one.
    static std::string versionedKey(const std::string& path);

private:
    ImageLoadQueueManager();
    void scheduleDrain();
    void runOne();

    std::deque<std::shared_ptr<ImageLoadOperation>> waiting_;
    std::map<const ui::ImageView*, std::uint64_t> loads_;
    std::uint64_t nextToken_ = 1;
    fnd::OperationQueue reads_{"catalogue image reading", 2};
    fnd::MemoryCache<std::string, gfx::Image> cache_{"catalogue images", 48u * 1024 * 1024};
};
