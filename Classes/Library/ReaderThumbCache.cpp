/*
 * Keeps thumbnails in memory by key and starts a fetch for each key it lacks. A miss stores a null
 * image as placeholder, which later requests for that key find and queue up behind. Workers store
 * finished pictures here, but waiting_ has no lock, so the methods that use it belong on the main
 * thread.
 */
#include "Classes/Library/ReaderThumbCache.h"

#include "Classes/Library/ReaderThumbQueue.h"
#include "Classes/Library/ReaderThumbRequest.h"
#include "Classes/Library/ReaderThumbView.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"

#include <utime.h>

ReaderThumbCache& ReaderThumbCache::sharedInstance() {
    static ReaderThumbCache cache; // made once, thread-safe
    return cache;
}

// Returns the picture if it is there. A null result means that the view gets it later, through the
// operation's delivery.
ReaderThumbCache::Thumb ReaderThumbCache::thumbRequest(const std::shared_ptr<ReaderThumbRequest>& request,
                                                       Priority priority) {
    auto [thumb, missed] = thumbCache_.objectForKeyOrInsert(
        request->cacheKey, [] { return Thumb(); }, 2);
    if (!missed) {
        if (!thumb) waiting_[request->cacheKey].push_back(request); // in the works for another view
        return thumb;
    }
    auto fetch = std::make_shared<ReaderThumbFetch>(request);
    const bool high = priority == Priority::High;
    fetch->setQueuePriority(high ? fnd::Operation::QueuePriority::Normal : fnd::Operation::QueuePriority::Low);
    fetch->setThreadPriority(high ? 0.55 : 0.35);
    if (auto view = request->thumbView()) view->setOperation(fetch);
    ReaderThumbQueue::sharedInstance().addLoadOperation(fetch);
    return thumb;
}

std::vector<std::shared_ptr<ReaderThumbRequest>> ReaderThumbCache::takeWaiting(const std::string& key) {
    auto it = waiting_.find(key);
    if (it == waiting_.end()) return {};
    auto requests = std::move(it->second);
    waiting_.erase(it);
    return requests;
}

// Replaces the placeholder, if any. A picture of 44 by 56 pixels costs 9856, and 212 of those come
// just under kTotalCostLimit.
void ReaderThumbCache::setObject(const gfx::Image& image, const std::string& key) {
    // The cost is what the picture takes: its pixels, four bytes each.
    const auto cost = static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
    thumbCache_.setObject(key, std::make_shared<const gfx::Image>(image), cost);
}

// The test is passed into the cache because a worker could store the finished picture between a
// separate look and the removal.
void ReaderThumbCache::removeNullForKey(const std::string& key) {
    thumbCache_.removeObjectForKeyIf(key, [](const Thumb& thumb) { return !thumb; });
}

void ReaderThumbCache::removeAllObjects() {
    thumbCache_.removeAllObjects();
    waiting_.clear();
}

// Two levels are checked: whether there is an entry, and whether its image is null.
bool ReaderThumbCache::hasPlaceholder(const std::string& key) {
    auto thumb = thumbCache_.objectForKey(key);
    return thumb && !*thumb;
}

std::string ReaderThumbCache::thumbCachePathForGUID(const std::string& guid) {
    return fnd::FileManager::appendingPathComponent(fnd::AppPaths::caches(), guid);
}

void ReaderThumbCache::touchThumbCacheWithGUID(const std::string& guid) {
    ::utime(thumbCachePathForGUID(guid).c_str(), nullptr); // a missing folder is fine
}
