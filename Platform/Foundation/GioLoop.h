#pragma once

#include <functional>

namespace fnd::gio {

// GIO reports network changes and finishes its asynchronous calls on GLib's
// default main context. One thread of the process turns that context, so GIO
// work never waits for our own main loop, and results are posted back to it.
// Runs the function on that thread (starting it on first use).
void invoke(std::function<void()> work);

} // namespace fnd::gio
