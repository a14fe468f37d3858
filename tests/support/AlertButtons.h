#pragma once

#include <string>

namespace host {
class Automation;
}

namespace testsupport {

// Taps the button of the alert shown now that has that title, as a person
// does; false when no alert shows or none of its buttons has that title.
bool tapAlertButton(host::Automation& automation, const std::string& title);

// Waits in real time, turning the loop, until an alert shows: for answers from
// programs that run outside the loop (the mail program). False when none came.
bool alertComes(host::Automation& automation, double seconds = 30);

} // namespace testsupport
