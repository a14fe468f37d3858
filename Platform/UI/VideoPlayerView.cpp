/*
 * Plays a file through GStreamer's playbin and shows its frames as the image of an ImageView, with
 * a bar of controls laid over the bottom edge. play() builds the pipeline and stores it in
 * pipeline_; stop() takes it down again, and pipeline_ being set is what the other methods read as
 * "a file is open". Decoded frames, the end of the file and errors arrive on the library's
 * threads, which post blocks to the main loop that end in showFrame(), restart() or fail(). These
 * blocks hold the shared Pipeline weakly and look up its view pointer when they run, so what is
 * left over from a stopped file does nothing. Each frame shown also refreshes the controls.
 */
#include "Platform/UI/VideoPlayerView.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/DrawingContext.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace ui {

// What the media library's threads share with the view: they reach the view
// only through the main loop, and only while it still holds this state.
struct VideoPlayerView::Pipeline {
    // Made by play() and released by stop(). The struct has no destructor that would do it, so a
    // state that reached pipeline_ must leave it through stop().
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
        // autoaudiosink looks for a real output on its way to READY, so this step fails when none
        // can be opened. An element has to be back in NULL before its last reference goes, hence
        // the reset ahead of the unref below.
        if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(sink, GST_STATE_NULL);
            return sink;
        }
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
    }
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    // With sync on, the sink takes sound at the pace of the clock rather than as fast as it is
    // decoded.
    if (fake) g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

// Copies the sample's pixels into a cairo surface of their own, since the mapped buffer is
// readable only until the unmap. A sample without caps or buffer, or one that cannot be mapped,
// gives an empty image, which the main loop block in play() passes over.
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
        // Copied row by row because the two strides may differ: either side may pad its rows
        // beyond width * 4 bytes.
        std::memcpy(target + y * targetStride, source + y * sourceStride, std::size_t(width) * 4);
        // BGRx leaves the fourth byte undefined; cairo wants it opaque.
        for (int x = 0; x < width; ++x) target[y * targetStride + x * 4 + 3] = 0xff;
    }
    // The pixels were written behind cairo's back; the flush before and this mark after are what
    // cairo asks for around direct access.
    cairo_surface_mark_dirty(surface);
    gst_video_frame_unmap(&frame);
    return gfx::Image::fromCairoSurface(surface);
}

} // namespace

// The round button of the controls: a triangle to play, two bars to pause.
class VideoPlayButton : public Control {
public:
    using Control::Control;
    bool showsPause = false;
    void setShowsPause(bool pause) { changeShown(showsPause, pause); }
    void drawRect(gfx::DrawingContext& context, const gfx::Rect&) override {
        const gfx::Rect b = bounds();
        context.setFillColor(isHighlighted() ? gfx::Color::gray(0.75) : gfx::Color::whiteColor());
        // Both shapes are placed around the centre. The bars run from -7 to -2 and from 2 to 7,
        // leaving a gap of 4; the triangle reaches from -6 to 10, which puts its centre of mass at
        // -2/3, close to the middle.
        const double cx = b.x() + b.width() / 2, cy = b.y() + b.height() / 2;
        if (showsPause) {
            context.fillRect({cx - 7, cy - 9, 5, 18});
            context.fillRect({cx + 2, cy - 9, 5, 18});
        } else {
            gfx::Path triangle;
            triangle.moveTo({cx - 6, cy - 10}).lineTo({cx + 10, cy}).lineTo({cx - 6, cy + 10}).closePath();
            context.fillPath(triangle);
        }
    }
};

namespace {
std::string clockText(double seconds) {
    const long whole = seconds > 0 ? long(seconds + 0.5) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::shared_ptr<Label> timeLabel(gfx::TextAlignment alignment) {
    auto label = std::make_shared<Label>();
    label->setFont(gfx::Font::boldSystemFontOfSize(13));
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(alignment);
    return label;
}
} // namespace

VideoPlayerView::VideoPlayerView(gfx::Rect frame) : ImageView(frame) {
    setContentMode(ContentMode::ScaleAspectFit);
    setBackgroundColor(gfx::Color::blackColor());
    setUserInteractionEnabled(true);
    buildControls();
}

VideoPlayerView::~VideoPlayerView() { stop(); }

// Called once from the constructor, before a pipeline exists; the closing updateControls()
// therefore shows a position and length of 0.
void VideoPlayerView::buildControls() {
    controls_ = std::make_shared<View>();
    controls_->setBackgroundColor(gfx::Color::blackColor().withAlpha(0.6));
    addSubview(controls_);
    playPause_ = std::make_shared<VideoPlayButton>();
    playPause_->addTarget(Control::Event::TouchUpInside, [this](Control&) {
        if (paused_) resume();
        else pause();
    });
    controls_->addSubview(playPause_);
    elapsed_ = timeLabel(gfx::TextAlignment::Right);
    remaining_ = timeLabel(gfx::TextAlignment::Left);
    // A drag seeks on each value change. While the finger is down, updateControls() leaves this
    // slider alone, so playback does not pull the knob away.
    positionSlider_ = std::make_shared<Slider>();
    positionSlider_->addTarget(Control::Event::ValueChanged, [this](Control&) { seekTo(positionSlider_->value()); });
    volumeTitle_ = timeLabel(gfx::TextAlignment::Right);
    volumeTitle_->setText("Vol");
    volumeSlider_ = std::make_shared<Slider>();
    volumeSlider_->setValue(volume_);
    volumeSlider_->addTarget(Control::Event::ValueChanged, [this](Control&) { setVolume(volumeSlider_->value()); });
    for (auto& v : std::initializer_list<std::shared_ptr<View>>{elapsed_, positionSlider_, remaining_, volumeTitle_,
                                                                volumeSlider_})
        controls_->addSubview(v);
    updateControls();
}

void VideoPlayerView::layoutSubviews() {
    ImageView::layoutSubviews();
    const gfx::Rect b = bounds();
    controls_->setFrame({0, b.height() - kControlsHeight, b.width(), kControlsHeight});
    const double h = kControlsHeight;
    playPause_->setFrame({6, 2, 40, h - 4});
    elapsed_->setFrame({48, 0, 48, h});
    const double volumeWidth = 100;
    // The right-hand controls are placed from the right edge and the position slider takes what
    // remains. At a width of 480, sliderRight is 284, so the slider starts at 102 and is 182 wide;
    // it is never made narrower than 40.
    const double sliderRight = b.width() - volumeWidth - 40 - 56;
    positionSlider_->setFrame({102, 0, std::max(40.0, sliderRight - 102), h});
    remaining_->setFrame({sliderRight + 6, 0, 50, h});
    volumeTitle_->setFrame({b.width() - volumeWidth - 44, 0, 30, h});
    volumeSlider_->setFrame({b.width() - volumeWidth - 10, 0, volumeWidth, h});
}

Control* VideoPlayerView::playPauseButton() const { return playPause_.get(); }

// Reads the pipeline afresh on each call, from showFrame() and after the state changes, so no
// position is cached here. Without a pipeline both times are 0.
void VideoPlayerView::updateControls() {
    const double length = duration(), at = position();
    playPause_->setShowsPause(pipeline_ && !paused_);
    // A length of 0 means the library does not know it yet; 1 keeps the slider's range from being
    // empty.
    positionSlider_->maximumValue = length > 0 ? length : 1;
    if (!positionSlider_->isTracking()) positionSlider_->setValue(at);
    elapsed_->setText(clockText(at));
    // The length and the position are asked for one after the other, so the difference is held at
    // 0 should the position come out ahead.
    remaining_->setText("-" + clockText(std::max(0.0, length - at)));
}

void VideoPlayerView::pause() {
    if (!pipeline_ || paused_) return;
    // Set before updateControls(), which picks the button's shape from it. The pipeline stays open
    // while paused, so isPlaying() remains true.
    paused_ = true;
    gst_element_set_state(pipeline_->playbin, GST_STATE_PAUSED);
    updateControls();
}

void VideoPlayerView::resume() {
    if (!pipeline_ || !paused_) return;
    paused_ = false;
    gst_element_set_state(pipeline_->playbin, GST_STATE_PLAYING);
    updateControls();
}

// GStreamer counts in nanoseconds; dividing by GST_SECOND gives seconds, so 1,500,000,000 becomes
// 1.5. A query that fails or answers with a negative value counts as 0.
double VideoPlayerView::position() const {
    gint64 at = 0;
    if (!pipeline_ || !gst_element_query_position(pipeline_->playbin, GST_FORMAT_TIME, &at) || at < 0) return 0;
    return double(at) / GST_SECOND;
}

double VideoPlayerView::duration() const {
    gint64 length = 0;
    if (!pipeline_ || !gst_element_query_duration(pipeline_->playbin, GST_FORMAT_TIME, &length) || length < 0) return 0;
    return double(length) / GST_SECOND;
}

void VideoPlayerView::seekTo(double seconds) {
    if (!pipeline_) return;
    const double length = duration();
    const double to = std::clamp(seconds, 0.0, length > 0 ? length : seconds);
    // FLUSH throws away what is already queued so that the jump shows at once. KEY_UNIT lands on a
    // key frame near the requested time, so the position afterwards can differ from the one asked
    // for.
    gst_element_seek_simple(pipeline_->playbin, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), gint64(to * GST_SECOND));
    updateControls();
}

double VideoPlayerView::volume() const {
    // With a file open the playbin's own value is reported, and volume_ otherwise.
    if (!pipeline_) return volume_;
    gdouble shown = 0;
    g_object_get(pipeline_->playbin, "volume", &shown, nullptr);
    return shown;
}

void VideoPlayerView::setVolume(double volume) {
    // Kept in volume_ even when nothing is open: play() hands it to the next playbin.
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (pipeline_) g_object_set(pipeline_->playbin, "volume", volume_, nullptr);
    if (!volumeSlider_->isTracking()) volumeSlider_->setValue(volume_);
}

bool VideoPlayerView::play(const std::string& path) {
    // The previous file goes first, and error_ is cleared only afterwards, so error() speaks of
    // this call alone.
    stop();
    error_.clear();
    std::call_once(initOnce, [] { gst_init(nullptr, nullptr); });
    GError* uriError = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &uriError);
    if (!uri) {
        // fail() copies the text before the GError that owns it is freed. pipeline_ is still empty
        // at this point, so its stop() has nothing to take down.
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
    // Queues at most two frames and drops the oldest when full, so a slow main loop loses frames
    // instead of holding up the decoder. BGRx is the byte order imageOfSample() copies unchanged.
    g_object_set(sink, "caps", caps, "max-buffers", 2, "drop", TRUE, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    g_object_set(state->playbin, "uri", uri, "video-sink", sink, "audio-sink", audioSink(), "volume", volume_, nullptr);
    g_free(uri);

    // Frames: made on the streaming thread, shown on the main loop.
    auto* shared = new std::weak_ptr<Pipeline>(state);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer data) -> GstFlowReturn {
        auto weak = *static_cast<std::weak_ptr<Pipeline>*>(data);
        // Pulled even when the frame will not be shown, so that it leaves the sink's queue. No
        // sample means the stream has ended or the sink was stopped.
        GstSample* sample = gst_app_sink_pull_sample(appsink);
        if (!sample) return GST_FLOW_EOS;
        auto pipeline = weak.lock();
        bool wanted = false;
        if (pipeline) {
            std::lock_guard lock(pipeline->mutex);
            // While one image is on its way to the main loop, later frames are dropped, which
            // keeps images from piling up there.
            wanted = pipeline->view && !pipeline->framePending;
            if (wanted) pipeline->framePending = true;
        }
        if (wanted) {
            gfx::Image image = imageOfSample(sample);
            // Posted even when the conversion gave an empty image: this block is what clears
            // framePending, and without it no later frame would be let through.
            fnd::RunLoop::main().post([weak, image] {
                auto p = weak.lock();
                if (!p) return;
                VideoPlayerView* view = nullptr;
                {
                    std::lock_guard lock(p->mutex);
                    p->framePending = false;
                    view = p->view;
                }
                // Called after the lock is released, because showFrame() runs view code that
                // should not hold up the streaming thread.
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
            // Both cases are posted because fail() ends in stop(), which waits for the streaming
            // threads and so must not run on one of them.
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
            // A handler that answers GST_BUS_DROP keeps the message for itself and has to release
            // it.
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        busShared, [](gpointer data) { delete static_cast<std::weak_ptr<Pipeline>*>(data); });
    gst_object_unref(bus);

    // Stored before starting, since fail() below reaches the pipeline through pipeline_ to take it
    // down. A start that succeeds here may still fail later, while the file is being opened; that
    // arrives as an error message on the bus.
    pipeline_ = state;
    paused_ = false;
    if (gst_element_set_state(state->playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        fail("the file cannot be played");
        return false;
    }
    updateControls();
    return true;
}

void VideoPlayerView::restart() {
    if (!pipeline_) return;
    // The seek is made while the pipeline keeps its state, so looping needs no new playbin; the
    // flush also lifts the end-of-stream condition.
    ++loops_;
    gst_element_seek_simple(pipeline_->playbin, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
}

void VideoPlayerView::fail(const std::string& reason) {
    error_ = reason;
    // error_ is set ahead of stop(), which leaves it alone, so error() keeps the reason until the
    // next play().
    fnd::Log("video: %s", reason.c_str());
    stop();
}

void VideoPlayerView::stop() {
    // Moved out first, so a second call, or the one from the destructor, finds nothing and
    // returns.
    auto pipeline = std::move(pipeline_);
    pipeline_.reset();
    paused_ = false;
    if (!pipeline) return;
    {
        // The lock is given up before the change to NULL: that change waits for the streaming
        // threads, and new_sample may be waiting for this same mutex.
        std::lock_guard lock(pipeline->mutex);
        pipeline->view = nullptr;
    }
    // Going to NULL joins the streaming threads; no frame reaches this view after it.
    gst_element_set_state(pipeline->playbin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline->playbin);
    // Replacing the handler runs its notify function, which deletes the weak_ptr play() made for
    // the bus.
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline->playbin);
}

bool VideoPlayerView::isPlaying() const { return pipeline_ != nullptr; }

void VideoPlayerView::showFrame(const gfx::Image& frame) {
    ++framesShown_;
    setImage(frame);
    // The time and the position bar follow the frames shown.
    updateControls();
}

} // namespace ui
