#pragma once

#include "Platform/UI/NavigationController.h"

// The window's root while the main tabs are shown: its bar stays hidden, and the
// full-screen pages of the other subsystems are pushed onto it above the tabs.
class VantorelNavigationController : public ui::NavigationController {
public:
    explicit VantorelNavigationController(std::shared_ptr<ui::ViewController> root);

    // Asks the screen on top.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override;
};
