#include "tests/support/AlertButtons.h"

#include "Platform/Host/Automation.h"
#include "Platform/UI/AlertView.h"

namespace testsupport {

bool tapAlertButton(host::Automation& automation, const std::string& title) {
    ui::AlertView* shown = ui::AlertView::currentAlert();
    if (!shown) return false;
    for (int i = 0; i < shown->numberOfButtons(); ++i) {
        if (shown->buttonTitleAtIndex(i) == title) return automation.tap(shown->buttonAtIndex(i));
    }
    return false;
}

} // namespace testsupport
