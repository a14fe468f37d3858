/*
 * Loads pictures in two stages: files are read and scaled in the reads_ queue, and the results are
 * then shown one at a time by operations on the main run loop. A cache lets a known picture skip
 * the read. Each load of a view gets a token that replaces the view's earlier one, and an
 * operation checks its token just before showing, so a slow read cannot overwrite a newer request.
 */
#include "Classes/Catalog/ImageLoadQueueManager.h"

#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageView.h"

#include <algorithm>
#include <filesystem>

ImageLoadOperation::ImageLoadOperation(gfx::Image image_, const std::shared_ptr<ui::ImageView>& target, bool animation)
    : image(std::move(image_)), targetImageView(target), loadWithAnimation(animation) {
    setQueuePriority(QueuePriority::VeryLow);
}

void ImageLoadOperation::main() {
    auto view = targetImageView.lock();
    // The view may have gone, or left its parent, while the file was being read; nothing is shown
    // then.
    if (!view || !view->superview()) return;
    auto& manager = ImageLoadQueueManager::sharedInstance();
    // A token of 0 marks an operation that did not come from a tracked load, so there is nothing
    // to compare.
    if (token != 0) {
        if (!manager.isCurrentLoad(view.get(), token)) return;
        manager.endLoad(view.get(), token);
    }
    PublicFunction::ImageViewFitImg(view.get(), image);
    if (loadWithAnimation) {
        ui::View::animate(0.2, 0, ui::View::Curve::EaseInOut, [view] { view->setAlpha(1); });
    } else {
        view->setAlpha(1);
    }
}

ImageLoadQueueManager& ImageLoadQueueManager::sharedInstance() {
    // Made once, thread-safely, and kept for the whole run.
    static ImageLoadQueueManager* manager = new ImageLoadQueueManager();
    return *manager;
}

ImageLoadQueueManager::ImageLoadQueueManager() = default;

void ImageLoadQueueManager::loadImageWithOperation(const std::shared_ptr<ImageLoadOperation>& operation, bool unique) {
    if (!operation) return;
    if (unique) {
        for (auto& waiting : waiting_) {
            // Cancelling only marks the operation; it stays in the queue until runOne takes it out
            // and skips it.
            if (waiting->owner == operation->owner) waiting->cancel();
        }
    }
    // Higher priority first, in the order added within one priority.
    auto at = std::find_if(waiting_.begin(), waiting_.end(), [&](const auto& w) {
        // Finds the first operation of strictly lower priority and inserts before it, so one of
        // equal priority goes behind those already waiting.
        return static_cast<int>(w->queuePriority()) < static_cast<int>(operation->queuePriority());
    });
    waiting_.insert(at, operation);
    scheduleDrain();
}

void ImageLoadQueueManager::scheduleDrain() {
    // One turn of the main loop per operation, so that other work runs between them;
    // each turn runs whichever waiting operation comes first then.
    fnd::RunLoop::main().post([this] { runOne(); });
}

void ImageLoadQueueManager::runOne() {
    // Skips cancelled operations within the same turn, so a turn is not wasted on them. Later
    // turns may find the queue empty and do nothing.
    while (!waiting_.empty()) {
        auto operation = waiting_.front();
        waiting_.pop_front();
        if (operation->isCancelled()) continue; // a cancelled operation does nothing
        operation->perform();
        return;
    }
}

std::uint64_t ImageLoadQueueManager::beginLoad(const ui::ImageView* view) {
    std::uint64_t token = nextToken_++;
    // Overwrites the view's earlier entry: once token 6 is stored, isCurrentLoad fails for token
    // 5.
    loads_[view] = token;
    return token;
}

bool ImageLoadQueueManager::isCurrentLoad(const ui::ImageView* view, std::uint64_t token) const {
    auto it = loads_.find(view);
    return it != loads_.end() && it->second == token;
}

void ImageLoadQueueManager::endLoad(const ui::ImageView* view, std::uint64_t token) {
    auto it = loads_.find(view);
    // Erases only on a matching token, so that an older load cannot remove the entry of a newer
    // one.
    if (it != loads_.end() && it->second == token) loads_.erase(it);
}

std::string ImageLoadQueueManager::versionedKey(const std::string& path) {
    // A sync replaces pictures under the same name: the file's time and size tell its versions apart.
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) return path;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return path;
    return path + "#" + std::to_string(modified.time_since_epoch().count()) + ":" + std::to_string(size);
}

std::uint64_t ImageLoadQueueManager::loadImageAtPath(const std::shared_ptr<ui::ImageView>& view,
                                                     const std::string& path, bool animation, const void* owner,
                                                     bool unique, std::optional<gfx::Size> fitInto) {
    if (!view) return 0;
    const std::uint64_t token = beginLoad(view.get());
    // Hides the previous picture until the operation shows the new one and restores the alpha.
    view->setAlpha(0);
    std::string key = versionedKey(path);
    // A scaled picture needs its own key, or it would be served to callers wanting another size. A
    // fit of 160 by 110 adds "@160x110".
    if (fitInto) key += "@" + std::to_string(int(fitInto->width)) + "x" + std::to_string(int(fitInto->height));
    // Held weakly, so a pending read does not keep a discarded view alive.
    std::weak_ptr<ui::ImageView> target = view;
    auto queue = [this, target, animation, owner, unique, token](gfx::Image image) {
        auto shown = target.lock();
        if (!shown) return;
        auto operation = std::make_shared<ImageLoadOperation>(std::move(image), shown, animation);
        operation->owner = owner;
        operation->token = token;
        loadImageWithOperation(operation, unique);
    };
    if (auto cached = cache_.objectForKey(key)) {
        // Even a cached picture waits its turn in the queue and is not yet shown when this
        // returns.
        queue(*cached);
        return token;
    }
    reads_.addOperation([this, key, path, fitInto, queue] {
        gfx::Image image = gfx::Image::imageWithContentsOfFile(path);
        if (fitInto && image) image = PublicFunction::scaleImage(image, *fitInto);
        // The cost is four bytes per pixel: 160 by 110 pixels count as 70,400. A failed read is
        // not stored, so the next request tries the file again.
        if (image) cache_.setObject(key, image, std::size_t(image.pixelWidth()) * image.pixelHeight() * 4);
        fnd::RunLoop::main().post([queue, image] { queue(image); });
    });
    return token;
}

void ImageLoadQueueManager::readImage(const std::string& key, const std::string& path, const std::string& fallback,
                                      std::function<gfx::Image(const gfx::Image&)> make,
                                      std::function<void(const gfx::Image&)> done) {
    if (auto cached = cache_.objectForKey(key)) {
        // On a cache hit done runs before readImage returns, otherwise later from the main loop;
        // callers must cope with both.
        done(*cached);
        return;
    }
    reads_.addOperation([this, key, path, fallback, make = std::move(make), done = std::move(done)] {
        gfx::Image image = path.empty() ? gfx::Image() : gfx::Image::imageWithContentsOfFile(path);
        if (image.isEmpty() && !fallback.empty()) image = gfx::Image::imageWithContentsOfFile(fallback);
        // Runs in the read operation, not on the main loop, and its result is what the cache
        // keeps. The key must therefore tell apart different ways of making a picture from one
        // file.
        if (image) image = make(image);
        if (image) cache_.setObject(key, image, std::size_t(image.pixelWidth()) * image.pixelHeight() * 4);
        // Called after a failure too, with an empty image.
        fnd::RunLoop::main().post([done, image] { done(image); });
    });
}
