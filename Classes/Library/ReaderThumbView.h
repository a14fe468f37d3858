#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/View.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace fnd {
class Operation;
}

// The base of every PDF thumbnail view. It shows the image the thumbnail
// pipeline hands it, and only while it still wants that very thumbnail: views
// are reused while work is under way.
class ReaderThumbView : public ui::View {
public:
    explicit ReaderThumbView(gfx::Rect frame = {});

    ui::ImageView* imageView() const { return imageView_.get(); }
    virtual void showImage(const gfx::Image& image);
    virtual void showTouched(bool /*touched*/) {}
    // Forgets the thumbnail it waited for: no target, the work cancelled, no image.
    virtual void reuse();

    // The tag of the request whose image the view wants now; 0 for none. Main thread.
    std::uint64_t targetTag = 0;

    // The operation working for the view; set on the main thread, cleared by the queues.
    std::shared_ptr<fnd::Operation> operation() const;
    void setOperation(std::shared_ptr<fnd::Operation> operation);
    // Clears the operation only while it is still that one.
    void clearOperation(const fnd::Operation* operation);

protected:
    // Leaving its parent, the view wants nothing any more.
    void didMoveToSuperview() override;

private:
    void cancelOperation();

    std::shared_ptr<ui::ImageView> imageView_;
    mutable std::mutex operationLock_;
    std::shared_ptr<fnd::Operation> operation_;
};
