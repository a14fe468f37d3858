/*
 * Works out where the application keeps its data and where its resources lie. An override set by
 * the program wins over the environment, which wins over a built-in default. The home is worked
 * out afresh on each call, so setHome moves the standard folders at once. One mutex guards both
 * overrides. The paths are mere strings until ensureFolders makes the folders.
 */
#include "Platform/Foundation/AppPaths.h"

#include "Platform/Foundation/FileManager.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace fnd::AppPaths {

namespace {
std::mutex pathsMutex;
std::string homeOverride;
std::string resourcesOverride;

// Unset and empty both come back as empty, so a variable set to nothing counts as not set.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string defaultHome() {
    if (auto h = env("VANTOREL_HOME"); !h.empty()) return h;
    if (auto x = env("XDG_DATA_HOME"); !x.empty()) return x + "/vantorel";
    return env("HOME") + "/.local/share/vantorel";
}

std::string executableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}
} // namespace

std::string home() {
    std::lock_guard lock(pathsMutex);
    // defaultHome runs under the lock and so must not call home(): the mutex is not recursive.
    return homeOverride.empty() ? defaultHome() : homeOverride;
}

void setHome(const std::string& path) {
    std::lock_guard lock(pathsMutex);
    homeOverride = path;
}

std::string documents() { return home() + "/Documents"; }
std::string tmp() { return home() + "/tmp"; }
std::string caches() { return home() + "/Library/Caches"; }
std::string applicationSupport() { return home() + "/Library/Application Support"; }
std::string preferences() { return home() + "/Library/Preferences"; }

bool ensureFolders() {
    bool ok = true;
    for (const auto& folder : {documents(), tmp(), caches(), applicationSupport(), preferences()}) {
        // createDirectory stands before ok, so one failure does not keep the later folders from
        // being tried.
        ok = FileManager::createDirectory(folder) && ok;
    }
    return ok;
}

// The folders come first because makePrivate fails on a home that does not exist.
bool makeHomePrivate() { return ensureFolders() && FileManager::makePrivate(home()); }

std::string resources() {
    std::lock_guard lock(pathsMutex);
    if (!resourcesOverride.empty()) return resourcesOverride;
    if (auto r = env("VANTOREL_RESOURCES"); !r.empty()) return r;
    // Found once: every picture looked up by name asks, and the executable
    // does not move while it runs.
    static const std::string beside =
        std::filesystem::weakly_canonical(executableFolder() + "/../Resources").string();
    return beside;
}

void setResources(const std::string& path) {
    std::lock_guard lock(pathsMutex);
    resourcesOverride = path;
}

std::string resourcePath(const std::string& name, const std::string& type) {
    std::string file = type.empty() ? name : name + "." + type;
    // "logo" and "png" give "logo.png"; a name holding a slash gives an empty path, which the next
    // line reports as not found.
    std::string path = FileManager::childPath(resources(), file);
    return (!path.empty() && FileManager::fileExists(path)) ? path : std::string();
}

std::string appVersion() { return VANTOREL_VERSION; }

} // namespace fnd::AppPaths
