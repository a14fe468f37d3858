/*
 * Wraps a root screen with the navigation bar hidden from the start and lets the topmost screen
 * decide rotation, falling back to the base class when there is none.
 */
#include "Classes/Shell/VantorelNavigationController.h"

VantorelNavigationController::VantorelNavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {
    setNavigationBarHidden(true);
}

bool VantorelNavigationController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    if (auto* top = topViewController()) return top->shouldAutorotateToInterfaceOrientation(orientation);
    return ui::NavigationController::shouldAutorotateToInterfaceOrientation(orientation);
}
