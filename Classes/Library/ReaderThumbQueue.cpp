/*
 * Gets thumbnails in two stages on two queues. A fetch looks for the stored PNG file; if there is
 * no readable one, it queues a render, which draws the page and writes the file for next time.
 * Both put the picture in the memory cache and then hand it to the views on the main loop. An
 * operation that ends without a picture has to remove the cache's placeholder, or later requests
 * would wait in vain.
 */
#include "Classes/Library/ReaderThumbQueue.h"

#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbRequest.h"
#include "Classes/Library/ReaderThumbView.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace {

// The fetch reads and the render writes through this one path, so both stages agree on the file.
std::string thumbFilePath(const ReaderThumbRequest& request) {
    return fnd::FileManager::appendingPathComponent(ReaderThumbCache::thumbCachePathForGUID(request.guid),
                                                    request.thumbName + ".png");
}

} // namespace

// Members are initialised in the order the class declares them, so guid_ must be declared before
// request_, or it would read a pointer already moved away.
ReaderThumbOperation::ReaderThumbOperation(std::shared_ptr<ReaderThumbRequest> request)
    : guid_(request->guid), request_(std::move(request)) {}

// Removing the placeholder lets a later request for the same key start a new fetch.
void ReaderThumbOperation::cancel() {
    fnd::Operation::cancel();
    request_->clearThumbView();
    ReaderThumbCache::sharedInstance().removeNullForKey(request_->cacheKey);
}

// Views are touched on the main loop only: the worker hands over the request and
// the image, and the main loop looks for the view there.
void ReaderThumbOperation::deliver(const gfx::Image& image) const {
    // The lambda holds the request itself, as the operation may be gone when the main loop runs
    // it.
    auto request = request_;
    fnd::RunLoop::main().post([request, image] {
        auto waiting = ReaderThumbCache::sharedInstance().takeWaiting(request->cacheKey);
        waiting.push_back(request);
        for (const auto& r : waiting) {
            auto view = r->thumbView();
            // A view that has since been given another thumbnail carries a different tag and is
            // passed over.
            if (view && view->targetTag == r->targetTag) view->showImage(image);
        }
    });
}

void ReaderThumbOperation::finished() const {
    auto request = request_;
    // This pointer only tells the view which operation ended; the lambda does not dereference it.
    const fnd::Operation* self = this;
    fnd::RunLoop::main().post([request, self] {
        if (auto view = request->thumbView()) view->clearOperation(self);
    });
}

void ReaderThumbFetch::main() {
    const auto& request = *this->request();
    const std::string path = thumbFilePath(request);
    gfx::Image image;
    if (fnd::FileManager::fileExists(path)) {
        std::string bytes;
        if (fnd::FileManager::readFile(path, bytes)) image = gfx::Image::imageWithData(bytes, request.scale);
        // A file that holds no readable picture (cut short, damaged) is made again.
        if (!image) fnd::FileManager::removeItem(path);
    }
    if (image) {
        // Storing comes before delivery: a request made in between finds the picture, and one made
        // earlier is already in the waiting list that delivery takes.
        ReaderThumbCache::sharedInstance().setObject(image, request.cacheKey);
        if (!isCancelled()) deliver(image);
        finished();
        return;
    }
    // Nothing stored yet: render it, a little behind the stored ones.
    auto render = std::make_shared<ReaderThumbRender>(this->request());
    render->setQueuePriority(queuePriority());
    // The render runs 0.1 below its fetch, so 0.55 becomes 0.45.
    render->setThreadPriority(threadPriority() - 0.1);
    if (isCancelled()) return;
    auto self = this->request();
    auto keep = std::static_pointer_cast<fnd::Operation>(render);
    // The view now holds the render in place of this fetch. This is posted before the render is
    // queued, ahead of the clearing that the render posts at its end.
    fnd::RunLoop::main().post([self, keep] {
        if (auto view = self->thumbView()) view->setOperation(keep);
    });
    ReaderThumbQueue::sharedInstance().addWorkOperation(render);
}

// Scales the page to the box and rounds each side down to an even number. A page of 400 by 800 in
// a box of 100 by 150 is first scaled by 0.25 to 100 by 200, then by 0.75 to 75 by 150, and ends
// as 74 by 150. Unusable sizes give an empty one, and a very thin page can round to 0.
gfx::Size ReaderThumbRender::fittedSize(gfx::Size page, gfx::Size box) {
    if (!std::isfinite(page.width) || !std::isfinite(page.height) || page.width <= 0 || page.height <= 0) return {};
    if (!(box.width > 0 && box.height > 0)) return {};
    double s;
    if (page.height > page.width) {
        s = box.height > box.width ? box.width / page.width : box.height / page.height;
    } else {
        s = box.height < box.width ? box.height / page.height : box.width / page.width;
    }
    double w = page.width * s, h = page.height * s;
    // In a box that is not square the rule above can overshoot the box, without
    // bound for a page of extreme shape: such a thumbnail is fitted in whole.
    if (w > box.width || h > box.height) {
        const double fit = std::min(box.width / w, box.height / h);
        w *= fit;
        h *= fit;
    }
    auto even = [](double v) {
        int n = static_cast<int>(std::clamp(v, 0.0, 1e6));
        return static_cast<double>(n % 2 ? n - 1 : n);
    };
    return {even(w), even(h)};
}

void ReaderThumbRender::main() {
    const auto& request = *this->request();
    auto& cache = ReaderThumbCache::sharedInstance();
    auto document = request.document ? request.document : OpenPdfDocument(request.fileURL, request.password);
    // Without a document the size stays empty, so the render call below is not reached with a null
    // pointer.
    const gfx::Size page = document ? document->pageSize(request.thumbPage) : gfx::Size{};
    const gfx::Size size = fittedSize(page, request.thumbSize);
    gfx::Image image;
    if (size.width > 0 && size.height > 0) image = document->renderPage(request.thumbPage, size, request.scale);
    if (!image) {
        cache.removeNullForKey(request.cacheKey); // a later ask tries again
        finished();
        return;
    }
    cache.setObject(image, request.cacheKey);
    if (!isCancelled()) deliver(image);
    const std::string folder = ReaderThumbCache::thumbCachePathForGUID(request.guid);
    fnd::FileManager::createDirectory(folder, true);
    image.writePNG(thumbFilePath(request)); // a failed write only costs a render next time
    finished();
}

ReaderThumbQueue& ReaderThumbQueue::sharedInstance() {
    static ReaderThumbQueue queue;
    return queue;
}

// Operations of other types are dropped silently, here and in addWorkOperation.
void ReaderThumbQueue::addLoadOperation(const std::shared_ptr<fnd::Operation>& operation) {
    if (std::dynamic_pointer_cast<ReaderThumbOperation>(operation)) loadQueue_.addOperation(operation);
}

void ReaderThumbQueue::addWorkOperation(const std::shared_ptr<fnd::Operation>& operation) {
    if (std::dynamic_pointer_cast<ReaderThumbOperation>(operation)) workQueue_.addOperation(operation);
}

// Both queues are suspended during the walk so that waiting operations do not start before they
// are cancelled.
void ReaderThumbQueue::cancelOperationsWithGUID(const std::string& guid) {
    loadQueue_.setSuspended(true);
    workQueue_.setSuspended(true);
    for (auto* queue : {&loadQueue_, &workQueue_}) {
        for (const auto& operation : queue->operations()) {
            auto thumb = std::dynamic_pointer_cast<ReaderThumbOperation>(operation);
            if (thumb && thumb->guid() == guid) thumb->cancel();
        }
    }
    workQueue_.setSuspended(false);
    loadQueue_.setSuspended(false);
}

// Fetches add their renders before they end, so the load queue is waited for first. The last wait
// covers fetches queued in the meantime. Deliveries posted to the main loop are not waited for.
void ReaderThumbQueue::waitUntilIdle() {
    loadQueue_.waitUntilAllOperationsAreFinished();
    workQueue_.waitUntilAllOperationsAreFinished();
    loadQueue_.waitUntilAllOperationsAreFinished();
}
