#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

class VideoPlayButton;

// Plays a local video file into this view, frame by frame, looping until told
// to stop, with the standard controls along its bottom edge: play and pause,
// the time played, a position bar to seek with, the time left and the volume.
// Decoding runs on the media library's threads; each frame is handed to the
// main loop and shown there. Sound goes to the desktop's audio output, or
// nowhere when none answers.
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

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Seconds into the file and its length; 0 while the media library does not know yet.
    double position() const;
    double duration() const;
    void seekTo(double seconds);
    // 0 (silent) to 1 (full).
    double volume() const;
    void setVolume(double volume);

    static constexpr double kControlsHeight = 44;
    View* controlsBar() const { return controls_.get(); }
    Control* playPauseButton() const;
    Slider* positionSlider() const { return positionSlider_.get(); }
    Slider* volumeSlider() const { return volumeSlider_.get(); }
    Label* elapsedLabel() const { return elapsed_.get(); }
    Label* remainingLabel() const { return remaining_.get(); }
    // Shows the position and the button's state as they are now.
    void updateControls();

    void layoutSubviews() override;

    struct Pipeline;

private:
    void showFrame(const gfx::Image& frame);
    void restart();
    void fail(const std::string& reason);

    void buildControls();

    std::shared_ptr<Pipeline> pipeline_;
    std::shared_ptr<View> controls_;
    std::shared_ptr<VideoPlayButton> playPause_;
    std::shared_ptr<Slider> positionSlider_, volumeSlider_;
    std::shared_ptr<Label> elapsed_, remaining_, volumeTitle_;
    bool paused_ = false;
    double volume_ = 1;
    int framesShown_ = 0;
    int loops_ = 0;
    std::string error_;
};

} // namespace ui
