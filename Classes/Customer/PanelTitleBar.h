#pragma once

#include "Classes/Common/SkinManager.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <memory>
#include <string>

// The title bar of a customer tab panel: the skin's bar image, 44 points high,
// and a white bold title centred in its frame; both added to the panel.
struct PanelTitleBar {
    std::shared_ptr<ui::ImageView> bar;
    std::shared_ptr<ui::Label> title;

    PanelTitleBar(ui::View& panel, const std::string& skinImage, gfx::Rect titleFrame)
        : bar(std::make_shared<ui::ImageView>(gfx::Rect{0, 0, panel.bounds().size.width, 44})),
          title(std::make_shared<ui::Label>(titleFrame)) {
        bar->setImage(SkinManager::skinFromImageName(skinImage));
        panel.addSubview(bar);
        title->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
        title->setTextColor(gfx::Color::whiteColor());
        title->setTextAlignment(gfx::TextAlignment::Center);
        title->setBackgroundColor(gfx::Color::clearColor());
        panel.addSubview(title);
    }
};
