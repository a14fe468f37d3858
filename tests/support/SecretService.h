#pragma once

#include <string>

namespace testsupport {

// A Secret Service of the tests' own: gnome-keyring in a private D-Bus session,
// its keyring made and unlocked with a fixed test password. Started on first use
// and stopped when the test program ends; the keyring of the person running the
// tests is never reached.
//
// Points this process at it and empties it; false (and no Secret Service for
// the test) when dbus-daemon or gnome-keyring-daemon cannot be started.
bool useTestSecretService();

// The private bus while it runs, else "".
std::string testSecretServiceAddress();

// Stops the test's keyring from answering (as one waiting for the person to
// unlock it), or lets it go on; false when there is none.
bool holdTestSecretService(bool held);

} // namespace testsupport
