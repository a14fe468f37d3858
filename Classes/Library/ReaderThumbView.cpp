/*
 * Shows a thumbnail in a child image view and keeps what is awaited for it, a tag and an
 * operation. Both are dropped together on reuse or on removal from the parent, and access to the
 * operation goes through one lock.
 */
#include "Classes/Library/ReaderThumbView.h"

#include "Platform/Foundation/OperationQueue.h"

ReaderThumbView::ReaderThumbView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clearColor());
    setUserInteractionEnabled(false);
    setAutoresizesSubviews(false);
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);
}

void ReaderThumbView::showImage(const gfx::Image& image) { imageView_->setImage(image); }

void ReaderThumbView::reuse() {
    targetTag = 0;
    cancelOperation();
    imageView_->setImage(gfx::Image());
}

void ReaderThumbView::didMoveToSuperview() {
    // Only the loss of the parent matters here; the image stays, unlike in reuse.
    if (superview()) return;
    targetTag = 0;
    cancelOperation();
}

std::shared_ptr<fnd::Operation> ReaderThumbView::operation() const {
    std::lock_guard<std::mutex> guard(operationLock_);
    return operation_;
}

void ReaderThumbView::setOperation(std::shared_ptr<fnd::Operation> operation) {
    std::lock_guard<std::mutex> guard(operationLock_);
    operation_ = std::move(operation);
}

void ReaderThumbView::clearOperation(const fnd::Operation* operation) {
    std::lock_guard<std::mutex> guard(operationLock_);
    // A late finish of an old operation must not drop a newer one set since.
    if (operation_.get() == operation) operation_.reset();
}

void ReaderThumbView::cancelOperation() {
    std::shared_ptr<fnd::Operation> running;
    {
        std::lock_guard<std::mutex> guard(operationLock_);
        // Taken out under the lock but cancelled outside it: the mutex is not recursive, so a
        // cancel that came back to clearOperation would deadlock.
        running.swap(operation_);
    }
    if (running) running->cancel();
}
