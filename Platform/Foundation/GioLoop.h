#pragma once

#include <functional>

namespace fnd::gio {

// GIO reports network changes and finishes its asynchronous calls on the main
// context that was the thread's own when they began. One thread of the process
// turns a context of its own for that, so GIO work never waits for our main
// loop; results are posted back to it. Runs the function on that thread
// (starting it on first use).
void invoke(std::function<void()> work);

} // namespace fnd::gio
