#include "Platform/UI/VideoPlayerView.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cairo.h>

#include <cstring>
#include <mutex>

namespace ui {

// What the media library's threads share with the view: they reach the view
// only through the main loop, and only while it still holds this state.
struct VideoPlayerView::Pipeline {
    GstElement* playbin = nullptr;
    std::mutex mutex;
    VideoPlayerView* view = nullptr; // cleared under the mutex when the view stops
    bool framePending = false;       // one frame at a time on its way to the main loop
};

namespace {

std::once_flag initOnce;

GstElement* audioSink() {
    // The desktop's output when one answers, else a sink that drops the sound.
    if (GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr)) {
        if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(sink, GST_STATE_NULL);
            return sink;
        }
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
    }
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    if (fake) g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

gfx::Image imageOfSample(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    const int width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    const auto* source = static_cast<const unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int sourceStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int y = 0; y < height; ++y) {
        std::memcpy(target + y * targetStride, source + y * sourceStride, std::size_t(width) * 4);
        // BGRx leaves the fourth byte undefined; cairo wants it opaque.
        for (int x = 0; x < width; ++x) target[y * targetStride + x * 4 + 3] = 0xff;
    }
    cairo_surface_mark_dirty(surface);
    gst_video_frame_unmap(&frame);
    return gfx::Image::fromCairoSurface(surface);
}

} // namespace

VideoPlayerView::VideoPlayerView(gfx::Rect frame) : ImageView(frame) {
    setContentMode(ContentMode::ScaleAspectFit);
    setBackgroundColor(gfx::Color::blackColor());
}

VideoPlayerView::~VideoPlayerView() { stop(); }

bool VideoPlayerView::play(const std::string& path) {
    stop();
    error_.clear();
    std::call_once(initOnce, [] { gst_init(nullptr, nullptr); });
    GError* uriError = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &uriError);
    if (!uri) {
        fail(uriError ? uriError->message : "no such file");
        if (uriError) g_error_free(uriError);
        return false;
    }
    auto state = std::make_shared<Pipeline>();
    state->view = this;
    state->playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!state->playbin || !sink) {
        g_free(uri);
        if (state->playbin) gst_object_unref(state->playbin);
        if (sink) gst_object_unref(sink);
        fail("the media library lacks its playback elements");
        return false;
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(sink, "caps", caps, "max-buffers", 2, "drop", TRUE, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    g_object_set(state->playbin, "uri", uri, "video-sink", sink, "audio-sink", audioSink(), nullptr);
    g_free(uri);

    // Frames: made on the streaming thread, shown on the main loop.
    auto* shared = new std::weak_ptr<Pipeline>(state);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer data) -> GstFlowReturn {
        auto weak = *static_cast<std::weak_ptr<Pipeline>*>(data);
        GstSample* sample = gst_app_sink_pull_sample(appsink);
        if (!sample) return GST_FLOW_EOS;
        auto pipeline = weak.lock();
        bool wanted = false;
        if (pipeline) {
            std::lock_guard lock(pipeline->mutex);
            wanted = pipeline->view && !pipeline->framePending;
            if (wanted) pipeline->framePending = true;
        }
        if (wanted) {
            gfx::Image image = imageOfSample(sample);
            fnd::RunLoop::main().post([weak, image] {
                auto p = weak.lock();
                if (!p) return;
                VideoPlayerView* view = nullptr;
                {
                    std::lock_guard lock(p->mutex);
                    p->framePending = false;
                    view = p->view;
                }
                if (view && image) view->showFrame(image);
            });
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, shared,
                               [](gpointer data) { delete static_cast<std::weak_ptr<Pipeline>*>(data); });

    // The end of the file and errors: told on the library's threads, handled on the main loop.
    GstBus* bus = gst_element_get_bus(state->playbin);
    auto* busShared = new std::weak_ptr<Pipeline>(state);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
            auto weak = *static_cast<std::weak_ptr<Pipeline>*>(data);
            const GstMessageType type = GST_MESSAGE_TYPE(message);
            if (type == GST_MESSAGE_EOS) {
                // The view is set and cleared on the main loop only.
                fnd::RunLoop::main().post([weak] {
                    if (auto p = weak.lock(); p && p->view) p->view->restart();
                });
            } else if (type == GST_MESSAGE_ERROR) {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                std::string reason = error ? error->message : "playback failed";
                if (error) g_error_free(error);
                fnd::RunLoop::main().post([weak, reason] {
                    if (auto p = weak.lock(); p && p->view) p->view->fail(reason);
                });
            }
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        busShared, [](gpointer data) { delete static_cast<std::weak_ptr<Pipeline>*>(data); });
    gst_object_unref(bus);

    pipeline_ = state;
    if (gst_element_set_state(state->playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        fail("the file cannot be played");
        return false;
    }
    return true;
}

void VideoPlayerView::restart() {
    if (!pipeline_) return;
    ++loops_;
    gst_element_seek_simple(pipeline_->playbin, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
}

void VideoPlayerView::fail(const std::string& reason) {
    error_ = reason;
    fnd::Log("video: %s", reason.c_str());
    stop();
}

void VideoPlayerView::stop() {
    auto pipeline = std::move(pipeline_);
    pipeline_.reset();
    if (!pipeline) return;
    {
        std::lock_guard lock(pipeline->mutex);
        pipeline->view = nullptr;
    }
    // Going to NULL joins the streaming threads; no frame reaches this view after it.
    gst_element_set_state(pipeline->playbin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline->playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline->playbin);
}

bool VideoPlayerView::isPlaying() const { return pipeline_ != nullptr; }

void VideoPlayerView::showFrame(const gfx::Image& frame) {
    ++framesShown_;
    setImage(frame);
}

} // namespace ui
