/*
 * Wraps the file system in calls that answer with a bool, an empty value or -1 instead of
 * file-system exceptions. New folders, copies and written files get private modes: createDirectory
 * and writeFileAtomically set them while creating, copyItem afterwards through makePrivate.
 * moveItem falls back on copyItem and removeItem when a rename fails. The path helpers at the end
 * work on text alone and do not touch the disk.
 */
#include "Platform/Foundation/FileManager.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fnd::FileManager {

// Looks at the link itself, so a dangling symbolic link exists here and blocks copyItem and
// moveItem from using its name. isDirectory follows links instead.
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
    // The missing folders, outermost first; each is made for this user only.
    std::vector<fs::path> missing;
    // Climbs from the wanted folder to the first one that exists. With only "/x" present, "/x/a/b"
    // collects b, then a, and the loop below makes them in reverse.
    for (fs::path p = fs::path(path).lexically_normal(); !p.empty() && !isDirectory(p.string()); p = p.parent_path()) {
        // "a/b/" has no file name at its end, so it is passed over and the next step collects
        // "a/b" once.
        if (p.has_filename()) missing.push_back(p);
        else if (p == p.parent_path()) break;
        // A second missing folder means the parent is missing too; this returns before anything is
        // made.
        if (!withIntermediates && missing.size() > 1) return false;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is no failure, since another process may have made the folder meanwhile. A plain
        // file of that name gives the same error, so the final isDirectory decides.
        if (::mkdir(it->c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return isDirectory(path);
    }
    return isDirectory(path);
}

bool copyItem(const std::string& from, const std::string& to) {
    if (!fileExists(from) || fileExists(to)) return false;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    // A copy takes the source's modes (a resource readable by all): ours are private.
    return !ec && makePrivate(to);
}

bool makePrivate(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
    auto tighten = [](const std::string& item, const struct stat& info) {
        // Links are left as they are: their target may lie outside.
        if (S_ISLNK(info.st_mode)) return true;
        const mode_t wanted = S_ISDIR(info.st_mode) ? kPrivateFolderMode : kPrivateFileMode;
        // The mask drops the file type but keeps the set-id and sticky bits, so those are cleared
        // as well. A file at 0644 goes to 0600, one already at 0600 is left alone.
        if ((info.st_mode & 07777) == wanted) return true;
        return ::chmod(item.c_str(), wanted) == 0;
    };
    bool ok = tighten(path, st);
    if (!S_ISDIR(st.st_mode)) return ok;
    std::error_code ec;
    // Each folder is tightened before the iterator steps into it, and links to folders are not
    // entered. An entry that lstat cannot read, perhaps just removed, is passed over without
    // counting as a failure.
    for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat info {};
        const std::string item = it->path().string();
        if (::lstat(item.c_str(), &info) == 0) ok = tighten(item, info) && ok;
    }
    return ok && !ec;
}

bool moveItem(const std::string& from, const std::string& to) {
    if (!fileExists(from) || fileExists(to)) return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // Across file systems a rename fails: copy, then remove the original.
    if (!copyItem(from, to)) return false;
    // False here means that the copy is in place but the original could not be removed completely.
    return removeItem(from);
}

bool removeItem(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // A missing path counts as zero removals, not as an error. A symbolic link is removed itself,
    // not its target.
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
    // The file system lists entries in no set order. Sorting goes by byte, so "B" comes before
    // "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::int64_t fileSize(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool readFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // An empty file sets the fail bit on buffer, not on in, so it still succeeds with empty
    // contents.
    buffer << in.rdbuf();
    contents = buffer.str();
    return !in.bad();
}

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    if (path.empty()) return false;
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // Lies in the target's folder, so the rename stays within one file system. Process id and
    // random number keep writers apart, and O_EXCL refuses a name already taken.
    std::string partial = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(random() & 0xffffff);
    {
        // Readable by this user only, whatever the umask says.
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
        if (fd < 0) return false;
        bool written = ::fchmod(fd, kPrivateFileMode) == 0;
        for (std::size_t done = 0; written && done < contents.size();) {
            // A write may take less than it was given: of 10000 bytes it may take 4096, and the
            // next round offers the other 5904. An interrupted call is tried again, while a result
            // of 0 ends the loop as a failure.
            const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
            if (n < 0 && errno == EINTR) continue;
            written = n > 0;
            if (written) done += std::size_t(n);
        }
        // close() comes first in the expression so that it runs after a failed write too; it can
        // also report a late write error.
        written = ::close(fd) == 0 && written;
        if (!written) {
            removeItem(partial);
            return false;
        }
    }
    std::error_code ec;
    // Replaces an existing target in one step; until then readers see the old contents.
    fs::rename(partial, path, ec);
    if (ec) {
        removeItem(partial);
        return false;
    }
    return true;
}

bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is needed because the NUL would otherwise end the literal and drop out of the
    // set.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string childPath(const std::string& folder, const std::string& name) {
    if (!isPlainName(name)) return {};
    return appendingPathComponent(folder, name);
}

// "/a/b/" gives "b", since closing slashes are dropped first; "/" gives an empty string.
std::string lastPathComponent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// "/a/b/" gives "/a" and "/a" gives "/", while a bare "a" has no folder and gives an empty string.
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
    // "a.tar.gz" gives "gz". A dot in first place marks a hidden file, so ".profile" has no
    // extension.
    return (dot == std::string::npos || dot == 0) ? std::string() : last.substr(dot + 1);
}

// Joins without checking the component, so ".." passes; childPath is the one that refuses such
// names.
std::string appendingPathComponent(const std::string& folder, const std::string& component) {
    if (folder.empty()) return component;
    if (component.empty()) return folder;
    if (folder.back() == '/') return folder + component;
    return folder + "/" + component;
}

} // namespace fnd::FileManager
