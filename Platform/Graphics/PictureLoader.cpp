#include "Platform/Graphics/PictureLoader.h"

#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"

#include <cairo.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace gfx {

namespace {

struct Outstanding {
    std::mutex mutex;
    std::condition_variable decoded;
    int decoding = 0;  // asked for, not yet handed to the main loop
    int unapplied = 0; // asked for, not yet put in place (or dropped)
};

Outstanding& outstanding() {
    static auto* state = new Outstanding();
    return *state;
}

fnd::OperationQueue& decodeQueue() {
    // Made after the main loop it posts to, so destroyed (and waited for) before it.
    fnd::RunLoop::main();
    static fnd::OperationQueue queue("pictures", 1);
    return queue;
}

// Replaces the target's pixels with the picture's, stretched to fill them.
void paintInto(cairo_surface_t* target, const Image& picture) {
    if (!target || picture.isEmpty()) return;
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, double(width) / picture.pixelWidth(), double(height) / picture.pixelHeight());
    cairo_set_source_surface(cr, picture.cairoSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

// Whether a picture still has a copy anywhere: a flag that its surface clears
// as it goes (on the main loop, where pictures live and go).
std::shared_ptr<std::atomic<bool>> aliveFlag(cairo_surface_t* surface) {
    static const cairo_user_data_key_t key{};
    auto alive = std::make_shared<std::atomic<bool>>(true);
    auto* held = new std::shared_ptr<std::atomic<bool>>(alive);
    if (cairo_surface_set_user_data(surface, &key, held, [](void* data) {
            auto* flag = static_cast<std::shared_ptr<std::atomic<bool>>*>(data);
            (*flag)->store(false);
            delete flag;
        }) != CAIRO_STATUS_SUCCESS) {
        delete held;
        return nullptr;
    }
    return alive;
}

} // namespace

Image PictureLoader::imageOfFileLater(const std::string& path, const Image& meanwhile,
                                      std::function<bool()> stillWanted,
                                      std::function<void(const Image& picture)> arrived) {
    const Size points = imageSizeFromFile(path);
    if (points.width <= 0 || points.height <= 0) return meanwhile;
    Image picture = Image::blank(points, imageScaleForPath(path));
    if (picture.isEmpty()) return meanwhile;
    cairo_surface_t* target = picture.cairoSurface();
    auto alive = aliveFlag(target);
    if (!alive) return meanwhile;
    paintInto(target, meanwhile);

    {
        std::lock_guard lock(outstanding().mutex);
        ++outstanding().decoding;
        ++outstanding().unapplied;
    }
    const double scale = picture.scale();
    decodeQueue().addOperation([path, target, scale, alive, stillWanted = std::move(stillWanted),
                                arrived = std::move(arrived)] {
        // Nobody shows it any more: nothing to decode.
        Image decoded = *alive ? Image::imageWithContentsOfFile(path) : Image();
        fnd::RunLoop::main().post([target, scale, alive, decoded = std::move(decoded), stillWanted, arrived] {
            {
                std::lock_guard lock(outstanding().mutex);
                --outstanding().unapplied;
            }
            // The surface is only touched here, on the main loop, while its flag says it is there.
            if (!*alive || decoded.isEmpty() || (stillWanted && !stillWanted())) return;
            paintInto(target, decoded);
            if (arrived) arrived(Image::fromCairoSurface(cairo_surface_reference(target), scale));
        });
        std::lock_guard lock(outstanding().mutex);
        --outstanding().decoding;
        outstanding().decoded.notify_all();
    });
    return picture;
}

bool PictureLoader::waitUntilDecoded() {
    std::unique_lock lock(outstanding().mutex);
    outstanding().decoded.wait(lock, [] { return outstanding().decoding == 0; });
    return outstanding().unapplied > 0;
}

} // namespace gfx
