/*
 * Writes the loopback host, the port and a path into the standard user defaults twice, under
 * separate keys for messages and for images.
 */
#include "tests/support/ServerSettings.h"

#include "Platform/Foundation/UserDefaults.h"

namespace testsupport {

void pointServerSettingsAt(int port) {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString("IP", "127.0.0.1");
    defaults.setInteger("Port", port);
    defaults.setString("Path", "VantorelSaas");
    defaults.setString("ImageIP", "127.0.0.1");
    defaults.setInteger("ImagePort", port);
    defaults.setString("ImagePath", "vantorel_saas");
}

} // namespace testsupport
