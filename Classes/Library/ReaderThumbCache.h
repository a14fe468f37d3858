#pragma once

#include "Platform/Foundation/MemoryCache.h"
#include "Platform/Graphics/Image.h"

#include <map>
#include <memory>
#include <vector>
#include <string>

class ReaderThumbRequest;

// The thumbnails in memory, about two megabytes of them by point size. An entry
// is a finished image or the placeholder that says the thumbnail is being
// fetched or rendered, so that one thumbnail is never made twice at once.
class ReaderThumbCache {
public:
    enum class Priority { High, Low };
    // An image, or none while the thumbnail is in the works.
    using Thumb = std::shared_ptr<const gfx::Image>;

    static ReaderThumbCache& sharedInstance();
    static constexpr std::size_t kTotalCostLimit = 2097152;

    // The cached image; on a miss the placeholder is stored and a fetch queued.
    Thumb thumbRequest(const std::shared_ptr<ReaderThumbRequest>& request, Priority priority);

    void setObject(const gfx::Image& image, const std::string& key);
    // Drops the entry only while it is the placeholder.
    void removeNullForKey(const std::string& key);
    void removeAllObjects();
    bool hasPlaceholder(const std::string& key);
    // The requests that found the placeholder and wait for the same picture
    // (main thread): each is handed the picture when it comes.
    std::vector<std::shared_ptr<ReaderThumbRequest>> takeWaiting(const std::string& key);

    // <Caches>/<guid>, and the thumbnail files in it.
    static std::string thumbCachePathForGUID(const std::string& guid);
    // Marks the document's thumbnail folder as used now.
    static void touchThumbCacheWithGUID(const std::string& guid);

private:
    ReaderThumbCache() = default;
    // The placeholder is a stored null image.
    fnd::MemoryCache<std::string, Thumb> thumbCache_{"ReaderThumbCache", kTotalCostLimit};
    std::map<std::string, std::vector<std::shared_ptr<ReaderThumbRequest>>> waiting_;
};
