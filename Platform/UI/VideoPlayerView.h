#pragma once

#include "Platform/UI/ImageView.h"

#include <memory>
#include <string>

namespace ui {

// Plays a local video file into this view, frame by frame, looping until told
// to stop. Decoding runs on the media library's threads; each frame is handed
// to the main loop and shown there. Sound goes to the desktop's audio output,
// or nowhere when none answers.
class VideoPlayerView : public ImageView {
public:
    explicit VideoPlayerView(gfx::Rect frame = {});
    ~VideoPlayerView() override;

    // Opens the file; false (with error()) when it cannot be played.
    bool play(const std::string& path);
    void stop();
    bool isPlaying() const;
    // How many frames have been shown so far.
    int framesShown() const { return framesShown_; }
    // How often the file began again from its start.
    int loops() const { return loops_; }
    const std::string& error() const { return error_; }

    struct Pipeline;

private:
    void showFrame(const gfx::Image& frame);
    void restart();
    void fail(const std::string& reason);

    std::shared_ptr<Pipeline> pipeline_;
    int framesShown_ = 0;
    int loops_ = 0;
    std::string error_;
};

} // namespace ui
