/*
 * Builds a video screen in code and plays one file on it. createWithFilename() comes first: it
 * creates the views, stacks them from back to front and starts playback, adding a message when the
 * player refuses the file. The back button leads to btnbackClicked(), which ends playback and
 * posts a notification; the screen does not remove itself.
 */
#include "Classes/Library/VideoViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/NotificationCenter.h"

void VideoViewController::createWithFilename(const std::optional<std::string>& title, const std::string& filePath) {
    ui::View* root = view();
    root->setFrame({0, 0, 1024, 768});
    // Starts ten points left of the window and is ten points wider, so the right edge still lands
    // on 1024 (-10 + 1034).
    backview = std::make_shared<ui::ImageView>(gfx::Rect{-10, 0, 1034, 768});
    backview->setBackgroundColor(gfx::Color::whiteColor());
    backview->setAlpha(0.85);
    root->addSubview(backview);
    // Without a status bar above it, the bar reaches the window's top edge: no
    // strip of the screen below shows through the translucent backdrop.
    topbarview = std::make_shared<ui::ImageView>(gfx::Rect{-10, 0, 1034, 65});
    topbarview->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    topbarview->setContentMode(ui::ContentMode::ScaleAspectFill);
    topbarview->setBackgroundColor(gfx::Color::whiteColor());
    root->addSubview(topbarview);
    btnback = std::make_shared<ui::Button>(gfx::Rect{8, 25, 60, 34});
    PublicFunction::initializeToBackButtonHeight34(btnback.get());
    btnback->setTitle(Language::text("BACK"));
    // The lambda holds a bare this, so the button must not deliver taps after the controller is
    // gone.
    btnback->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnbackClicked(); });
    root->addSubview(btnback);
    lbtitle = std::make_shared<ui::Label>(gfx::Rect{312, 17, 400, 48});
    lbtitle->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    lbtitle->setTextColor(gfx::Color::whiteColor());
    lbtitle->setTextAlignment(gfx::TextAlignment::Center);
    lbtitle->setBackgroundColor(gfx::Color::clearColor());
    lbtitle->setText(title.value_or(""));
    root->addSubview(lbtitle);
    videoBackground = std::make_shared<ui::ImageView>(gfx::Rect{0, 67, 1024, 708});
    videoBackground->setImage(SkinManager::resourceImageNamed("video-bg.png"));
    root->addSubview(videoBackground);
    moviePlayer = std::make_shared<ui::VideoPlayerView>(gfx::Rect{100, 170, 824, 470});
    moviePlayer->setBackgroundColor(gfx::Color::lightGrayColor());
    root->addSubview(moviePlayer);
    // messageLabel is created only on refusal and stays null for a playable file. Added last, it
    // lies over the player, and both are centred at y 405 (170 + 470 / 2 and 380 + 50 / 2).
    if (!moviePlayer->play(filePath)) {
        // A file the player cannot take says so instead of leaving a blank player.
        messageLabel = std::make_shared<ui::Label>(gfx::Rect{100, 380, 824, 50});
        messageLabel->setTextAlignment(gfx::TextAlignment::Center);
        messageLabel->setTextColor(gfx::Color::whiteColor());
        messageLabel->setBackgroundColor(gfx::Color::clearColor());
        messageLabel->setText(Language::text("THEFILEISCORRUPTED"));
        root->addSubview(messageLabel);
    }
}

void VideoViewController::btnbackClicked() {
    // Once the player is released, a second tap skips this block but still posts the notification.
    if (moviePlayer) {
        moviePlayer->stop();
        moviePlayer->removeFromSuperview();
        moviePlayer.reset();
    }
    fnd::NotificationCenter::defaultCenter().post(kStopNotification);
}

void VideoViewController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    if (btnback) btnback->setTitle(Language::text("VIDEOS"));
}
