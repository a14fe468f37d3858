#pragma once

#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <string>

class ReaderThumbRequest;

// The work for one document's thumbnail; cancelled as a group by the document's GUID.
class ReaderThumbOperation : public fnd::Operation {
public:
    explicit ReaderThumbOperation(std::shared_ptr<ReaderThumbRequest> request);
    const std::string& guid() const { return guid_; }
    const std::shared_ptr<ReaderThumbRequest>& request() const { return request_; }
    // Also forgets the view and drops the placeholder, so a later ask starts afresh.
    void cancel() override;

protected:
    // Hands the image to the view on the main loop, if it still wants it.
    void deliver(const gfx::Image& image) const;
    // Lets go of the view's hold on this operation, on the main loop.
    void finished() const;

private:
    std::string guid_;
    std::shared_ptr<ReaderThumbRequest> request_;
};

// Reads a stored thumbnail file; queues a render when there is none.
class ReaderThumbFetch : public ReaderThumbOperation {
public:
    using ReaderThumbOperation::ReaderThumbOperation;

protected:
    void main() override;
};

// Renders the page from the PDF, keeps the image and stores it as a PNG file.
class ReaderThumbRender : public ReaderThumbOperation {
public:
    using ReaderThumbOperation::ReaderThumbOperation;
    // The thumbnail size in points for a page, fitted into the box, each side even.
    static gfx::Size fittedSize(gfx::Size page, gfx::Size box);

protected:
    void main() override;
};

// The load queue (stored files) and the work queue (renders), one operation at a time each.
class ReaderThumbQueue {
public:
    static ReaderThumbQueue& sharedInstance();

    void addLoadOperation(const std::shared_ptr<fnd::Operation>& operation);
    void addWorkOperation(const std::shared_ptr<fnd::Operation>& operation);
    // Cancels every queued or running operation of the document.
    void cancelOperationsWithGUID(const std::string& guid);
    // Blocks until both queues are idle (tests).
    void waitUntilIdle();

private:
    ReaderThumbQueue() = default;
    fnd::OperationQueue loadQueue_{"ReaderThumbLoadQueue", 1};
    fnd::OperationQueue workQueue_{"ReaderThumbWorkQueue", 1};
};
