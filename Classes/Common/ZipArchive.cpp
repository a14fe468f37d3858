/*
 * Unpacks a zip archive in two walks over its directory. The first collects names and stated sizes
 * and can refuse the archive while the disk is still untouched; the second writes the entries,
 * matched to the collected list by position. Both walks must therefore see the entries in the same
 * order, and the list needs a record even for entries that are not written. Files go through a
 * temporary neighbour and a rename, so a failed entry does not leave a half-written file under its
 * final name.
 */
#include "Classes/Common/ZipArchive.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace fm = fnd::FileManager;

namespace {

// What the first walk learns about one directory record. An empty relative path marks an entry
// that unpack() passes over but still counts.
struct Entry {
    std::string relative; // safe path below the destination
    bool isFolder = false;
    std::uint64_t size = 0; // unpacked, as the directory states it
    std::uint64_t packed = 0;
};

constexpr std::uint64_t kRatioFloor = 64 * 1024;

// Judges the sizes the directory states; writeCurrentEntry() later holds the data to them.
bool withinLimits(const std::vector<Entry>& entries, const ZipLimits& limits) {
    if (entries.size() > limits.maxEntries) {
        fnd::Log("refused archive: %zu entries", entries.size());
        return false;
    }
    std::uint64_t total = 0;
    for (const Entry& entry : entries) {
        // The division drops the remainder: at a maxRatio of 100, 1,000,000 bytes packed into
        // 10,000 are refused, while 999,999 give 99 and pass. The max() avoids dividing by zero
        // when the packed size is stated as 0.
        const bool tooDense =
            entry.size > kRatioFloor && entry.size / std::max<std::uint64_t>(entry.packed, 1) >= limits.maxRatio;
        // A stated size can be close to the 64-bit maximum. Capping it just past the limit keeps
        // the sum from wrapping round to a small number, yet still takes it over the limit.
        total += std::min(entry.size, limits.maxTotalBytes + 1);
        if (entry.size > limits.maxEntryBytes || tooDense || total > limits.maxTotalBytes) {
            fnd::Log("refused archive: entry \"%s\" unpacks to %llu bytes", entry.relative.c_str(),
                     static_cast<unsigned long long>(entry.size));
            return false;
        }
    }
    return true;
}

bool isSymlink(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. A path that does not exist
    // counts as no link.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Creates each folder of a relative path below the base, refusing to pass through
// a symbolic link that might lead elsewhere.
bool makeFolders(const std::string& base, const std::string& relative) {
    std::string path = base;
    std::size_t from = 0;
    // For "a/b" this checks or makes base/a, then base/a/b, so every parent exists before its
    // child. An empty relative path skips the loop and succeeds.
    while (from < relative.size()) {
        std::size_t slash = relative.find('/', from);
        std::string part = relative.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        path = fm::appendingPathComponent(path, part);
        if (isSymlink(path)) return false;
        if (!fm::isDirectory(path)) {
            // A plain file standing where a folder is needed is removed to make room.
            if (fm::fileExists(path) && !fm::removeItem(path)) return false;
            if (!fm::createDirectory(path, false)) return false;
        }
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return true;
}

bool readEntryNames(unzFile zip, std::vector<Entry>& entries, const ZipLimits& limits) {
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        if (entries.size() > limits.maxEntries) break; // refused below; no need to read further
        unz_file_info64 info{};
        // The first call asks for the name's length, the second fills a buffer of exactly that
        // length.
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return false;
        std::string relative = ZipArchive::safeEntryPath(name);
        // A name such as "./" stands for the destination itself and is no reason to refuse: it is
        // listed with an empty path.
        if (relative.empty() && name.find_first_not_of("./") != std::string::npos) {
            fnd::Log("refused archive entry \"%s\": it leaves the destination folder", name.c_str());
            return false;
        }
        entries.push_back(
            {relative, !name.empty() && name.back() == '/', info.uncompressed_size, info.compressed_size});
    }
    return withinLimits(entries, limits);
}

// Streams the current entry into the file, replacing it only once all was read;
// an entry yielding more than its stated size is refused.
bool writeCurrentEntry(unzFile zip, const std::string& path, std::uint64_t statedSize) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    // A folder has to go first, since rename cannot put a file in its place.
    if (isSymlink(path) || fm::isDirectory(path)) fm::removeItem(path);
    const std::string partial = path + ".unzipping";
    // O_TRUNC clears what an interrupted run left under this name, and O_NOFOLLOW makes the open
    // fail if the name is a symbolic link.
    int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, fm::kPrivateFileMode);
    if (fd < 0) {
        unzCloseCurrentFile(zip);
        return false;
    }
    bool ok = true;
    std::uint64_t written = 0;
    char buffer[64 * 1024];
    for (;;) {
        int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
        // Counted before writing, so the block that passes the stated size never reaches the disk.
        written += n > 0 ? static_cast<std::uint64_t>(n) : 0;
        if (n < 0 || written > statedSize) {
            ok = false;
            break;
        }
        if (n == 0) break;
        // write() may take fewer bytes than it was offered; the loop sends the rest.
        for (int done = 0; done < n;) {
            ssize_t w = ::write(fd, buffer + done, static_cast<std::size_t>(n - done));
            if (w <= 0) {
                ok = false;
                break;
            }
            done += static_cast<int>(w);
        }
        if (!ok) break;
    }
    // close() stands first in the condition so that it runs even after a failure.
    ok = (::close(fd) == 0) && ok;
    // The check of the entry's checksum happens on closing it.
    ok = (unzCloseCurrentFile(zip) == UNZ_OK) && ok;
    if (ok && std::rename(partial.c_str(), path.c_str()) == 0) return true;
    ::unlink(partial.c_str());
    return false;
}

// Compares the first path part: "SkinImages/a.png" is judged by "SkinImages", and a file at the
// top level by its own name.
bool isAllowed(const std::string& relative, const std::vector<std::string>& allowedTopFolders) {
    if (allowedTopFolders.empty()) return true;
    std::string top = relative.substr(0, relative.find('/'));
    return std::find(allowedTopFolders.begin(), allowedTopFolders.end(), top) != allowedTopFolders.end();
}

} // namespace

std::string ZipArchive::safeEntryPath(const std::string& entryName) {
    if (entryName.empty() || entryName.front() == '/') return {};
    std::string out;
    std::size_t from = 0;
    // The <= allows one last, empty part after a closing slash, which is then dropped: "a//b/"
    // gives "a/b". Whether the entry is a folder must therefore be read from the raw name, as
    // readEntryNames() does.
    while (from <= entryName.size()) {
        std::size_t slash = entryName.find('/', from);
        std::string part = entryName.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (!part.empty() && part != ".") {
            // "\\" is a separator to other systems, so "..\\x" must not slip through.
            if (!fm::isPlainName(part)) return {};
            if (!out.empty()) out += '/';
            out += part;
        }
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return out;
}

bool ZipArchive::unpack(const std::string& archivePath, const std::string& destination,
                        const std::vector<std::string>& allowedTopFolders, const ZipLimits& limits) {
    unzFile zip = unzOpen64(archivePath.c_str());
    if (!zip) return false;
    std::vector<Entry> entries;
    // The destination is created only after the whole directory has passed, so a refused archive
    // does not even leave an empty folder.
    if (!readEntryNames(zip, entries, limits) || !fm::createDirectory(destination, true)) {
        unzClose(zip);
        return false;
    }
    bool complete = true;
    std::size_t index = 0;
    // The index advances on every pass, including those cut short by continue; otherwise later
    // entries would be written under the wrong names.
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK && index < entries.size(); rc = unzGoToNextFile(zip), ++index) {
        const Entry& entry = entries[index];
        if (entry.relative.empty()) continue;
        if (!isAllowed(entry.relative, allowedTopFolders)) {
            fnd::Log("skipped archive entry \"%s\": outside the folders this archive may fill", entry.relative.c_str());
            complete = false;
            continue;
        }
        // A folder entry creates its own path, a file entry the path above it, because an archive
        // need not list a folder before the files in it.
        std::string parent = entry.isFolder ? entry.relative : fm::deletingLastPathComponent(entry.relative);
        if (!makeFolders(destination, parent)) {
            complete = false;
            continue;
        }
        if (entry.isFolder) continue;
        if (!writeCurrentEntry(zip, fm::appendingPathComponent(destination, entry.relative), entry.size)) {
            fnd::Log("could not unpack \"%s\" from %s", entry.relative.c_str(), archivePath.c_str());
            complete = false;
        }
    }
    // The second walk stopped before reaching every listed entry.
    if (index < entries.size()) complete = false;
    unzClose(zip);
    return complete;
}
