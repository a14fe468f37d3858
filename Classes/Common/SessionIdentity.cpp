/*
 * Keeps a process-wide weak reference to the session identity behind a mutex; whoever calls
 * setCurrent() must keep the object alive.
 */
#include "Classes/Common/SessionIdentity.h"

#include "Platform/Foundation/AppPaths.h"

#include <mutex>

namespace {
std::mutex currentMutex;
std::weak_ptr<const SessionIdentity>& currentSlot() {
    static std::weak_ptr<const SessionIdentity> identity;
    return identity;
}
} // namespace

std::string SessionIdentity::applicationVersion() const { return fnd::AppPaths::appVersion(); }

std::shared_ptr<const SessionIdentity> SessionIdentity::current() {
    {
        std::lock_guard lock(currentMutex);
        // Locking the weak pointer gives the caller a share, so the identity outlives a logout
        // during use.
        if (auto identity = currentSlot().lock()) return identity;
    }
    // Shared by all callers, so the result is never null.
    static const auto none = std::make_shared<const SessionIdentity>();
    return none;
}

void SessionIdentity::setCurrent(const std::shared_ptr<const SessionIdentity>& identity) {
    std::lock_guard lock(currentMutex);
    currentSlot() = identity;
}
