#include "Platform/Foundation/FileManager.h"

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fnd::FileManager {

bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(fs::symlink_status(path, ec)) && !ec;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool createDirectory(const std::string& path, bool withIntermediates) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::error_code ec;
    bool made = withIntermediates ? fs::create_directories(path, ec) : fs::create_directory(path, ec);
    return (made && !ec) || isDirectory(path);
}

bool copyItem(const std::string& from, const std::string& to) {
    if (!fileExists(from) || fileExists(to)) return false;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    return !ec;
}

bool moveItem(const std::string& from, const std::string& to) {
    if (!fileExists(from) || fileExists(to)) return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // Across file systems a rename fails: copy, then remove the original.
    if (!copyItem(from, to)) return false;
    return removeItem(from);
}

bool removeItem(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

std::vector<std::string> contentsOfDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!isDirectory(path)) return names;
    for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::int64_t fileSize(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::int64_t modificationStamp(const std::string& path) {
    std::error_code ec;
    auto time = fs::last_write_time(path, ec);
    if (ec) return -1;
    return std::int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
}

bool readFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return !in.bad();
}

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    if (path.empty()) return false;
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string partial = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(random() & 0xffffff);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.flush();
        if (!out) {
            out.close();
            removeItem(partial);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(partial, path, ec);
    if (ec) {
        removeItem(partial);
        return false;
    }
    return true;
}

bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string childPath(const std::string& folder, const std::string& name) {
    if (!isPlainName(name)) return {};
    return appendingPathComponent(folder, name);
}

std::string lastPathComponent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string deletingLastPathComponent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string pathExtension(const std::string& path) {
    std::string last = lastPathComponent(path);
    auto dot = last.rfind('.');
    return (dot == std::string::npos || dot == 0) ? std::string() : last.substr(dot + 1);
}

std::string appendingPathComponent(const std::string& folder, const std::string& component) {
    if (folder.empty()) return component;
    if (component.empty()) return folder;
    if (folder.back() == '/') return folder + component;
    return folder + "/" + component;
}

} // namespace fnd::FileManager
