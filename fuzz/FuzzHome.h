#pragma once

// What every fuzz target shares: a private application home, made once per run
// under the system's scratch area, and a client "acme" whose folder and
// database live in it.
#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzhome {

inline const std::string& home() {
    static const std::string folder = [] {
        std::string path =
            std::filesystem::temp_directory_path().string() + "/vantorel-fuzz-" + std::to_string(::getpid());
        fnd::FileManager::removeItem(path);
        fnd::FileManager::createDirectory(path, true);
        fnd::AppPaths::setHome(path);
        fnd::AppPaths::ensureFolders();
        LoginMode::sharedInstance()->clientID = "acme";
        std::atexit([] { fnd::FileManager::removeItem(fnd::AppPaths::home()); });
        return path;
    }();
    return folder;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzzhome
