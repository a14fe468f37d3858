#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/VideoPlayerView.h"

#include <memory>
#include <optional>
#include <string>

// A downloaded library video over the whole window, looping until BACK; BACK
// posts "stopViewVideo" and the opener takes the view away.
class VideoViewController : public BaseViewController {
public:
    static constexpr const char* kStopNotification = "stopViewVideo";

    std::shared_ptr<ui::ImageView> backview, topbarview, videoBackground;
    std::shared_ptr<ui::Button> btnback;
    std::shared_ptr<ui::Label> lbtitle, messageLabel;
    std::shared_ptr<ui::VideoPlayerView> moviePlayer;

    void createWithFilename(const std::optional<std::string>& title, const std::string& filePath);
    void btnbackClicked();
    void updateLanguage(BaseViewController* sender) override;
};
