/*
 * Finds buttons on the alert shown now by their title and taps them through the automation
 * interface, and polls in real time for an alert that has yet to appear.
 */
#include "tests/support/AlertButtons.h"

#include "Platform/Host/Automation.h"
#include "Platform/UI/AlertView.h"

#include <chrono>
#include <thread>

namespace testsupport {

bool tapAlertButton(host::Automation& automation, const std::string& title) {
    ui::AlertView* shown = ui::AlertView::currentAlert();
    if (!shown) return false;
    for (int i = 0; i < shown->numberOfButtons(); ++i) {
        if (shown->buttonTitleAtIndex(i) == title) return automation.tap(shown->buttonAtIndex(i));
    }
    return false;
}

bool alertComes(host::Automation& automation, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Sleeping alone would never show the alert: runPending turns the loop between the 20 ms naps,
    // and the steady clock keeps the deadline free of clock changes.
    while (!ui::AlertView::currentAlert() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        automation.runPending();
    }
    return ui::AlertView::currentAlert() != nullptr;
}

} // namespace testsupport
