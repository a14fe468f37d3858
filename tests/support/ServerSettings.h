#pragma once

namespace testsupport {

// Points the program's server settings, for messages and downloads alike, at a
// back end listening on this machine's loopback address.
void pointServerSettingsAt(int port);

} // namespace testsupport
