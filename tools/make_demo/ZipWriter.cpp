/*
 * Packs folders or contents held in memory into a zip archive with minizip. Both public functions
 * first build a flat list of items, and writeArchive then writes them in that order, all with the
 * same time stamp. The archive grows in a ".partial" file that takes the final name only after
 * everything succeeded. On failure the functions return false with a message in error, and a
 * partial file that was begun is removed.
 */
#include "ZipWriter.h"

#include "Platform/Foundation/FileManager.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace demo {

namespace fm = fnd::FileManager;

namespace {

struct Item {
    std::string entry; // name inside the archive; folders end in "/"
    std::string path;  // on disk; empty for a folder or bytes given
    std::string bytes; // the content when there is no path
};

// Depth first, names sorted, so the same folders always give the same archive.
void collect(const std::string& base, const std::string& relative, std::vector<Item>& out) {
    // The folder's own entry goes in before its contents, so an empty folder is kept in the
    // archive too.
    out.push_back({relative + "/", {}, {}});
    auto names = fm::contentsOfDirectory(fm::appendingPathComponent(base, relative));
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        std::string child = relative + "/" + name;
        std::string path = fm::appendingPathComponent(base, child);
        if (fm::isDirectory(path)) collect(base, child, out);
        else out.push_back({child, path, {}});
    }
}

// Judges by the extension alone, in lower case, so "A.JPG" counts as well. Deflating such data
// again would cost time and gain next to nothing.
bool alreadyCompressed(const std::string& name) {
    std::string ext = fm::pathExtension(name);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "avi" || ext == "pptx";
}

bool writeArchive(const std::vector<Item>& items, double time, const std::string& archive, std::string& error) {
    std::time_t t = static_cast<std::time_t>(time);
    std::tm utc{};
    // Broken down as UTC, so the stamp does not depend on the time zone of the machine.
    gmtime_r(&t, &utc);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<unsigned>(utc.tm_sec);
    info.tmz_date.tm_min = static_cast<unsigned>(utc.tm_min);
    info.tmz_date.tm_hour = static_cast<unsigned>(utc.tm_hour);
    info.tmz_date.tm_mday = static_cast<unsigned>(utc.tm_mday);
    info.tmz_date.tm_mon = static_cast<unsigned>(utc.tm_mon);
    // std::tm counts years from 1900, so 2024 arrives as 124 and is put back to 2024. The month is
    // zero-based in both structures and is copied as it is.
    info.tmz_date.tm_year = static_cast<unsigned>(utc.tm_year + 1900);

    const std::string partial = archive + ".partial";
    // Clears what an interrupted run may have left.
    fm::removeItem(partial);
    zipFile zip = zipOpen64(partial.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        error = "cannot create " + partial;
        return false;
    }
    bool ok = true;
    for (const Item& item : items) {
        // Starts with the given bytes; for an item with a path they are replaced by the whole
        // file, read into memory.
        std::string bytes = item.bytes;
        if (!item.path.empty() && !fm::readFile(item.path, bytes)) {
            error = "cannot read " + item.path;
            ok = false;
            break;
        }
        // back() needs a name that is not empty. Folder entries carry no data, so there is nothing
        // to deflate.
        bool store = item.entry.back() == '/' || alreadyCompressed(item.entry);
        // Open, write and close run in this order and stop at the first failure. Empty content
        // skips the write, and the last argument asks for zip64 sizes when the content exceeds 32
        // bits.
        if (zipOpenNewFileInZip64(zip, item.entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  store ? 0 : Z_DEFLATED, store ? 0 : 9, bytes.size() > 0xffffffffu) != ZIP_OK ||
            (!bytes.empty() && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK) ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            error = "cannot add " + item.entry + " to the archive";
            ok = false;
            break;
        }
    }
    // Closes the archive even after an error, since that releases the handle; testing ok
    // afterwards keeps the first message from being overwritten.
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        error = "cannot finish " + partial;
        ok = false;
    }
    // Renamed over the previous archive, so a reader never sees half of one.
    if (ok && std::rename(partial.c_str(), archive.c_str()) != 0) {
        error = "cannot move the archive to " + archive;
        ok = false;
    }
    if (!ok) fm::removeItem(partial);
    return ok;
}

} // namespace

bool zipFolders(const std::string& base, const std::vector<std::string>& folders, double time,
                const std::string& archive, std::string& error) {
    std::vector<Item> items;
    for (const auto& folder : folders) {
        // Checked while the list is being built, so a missing folder ends the call before a file
        // is created.
        if (!fm::isDirectory(fm::appendingPathComponent(base, folder))) {
            error = "no folder " + folder + " to pack";
            return false;
        }
        collect(base, folder, items);
    }
    return writeArchive(items, time, archive, error);
}

bool zipFiles(const std::vector<std::pair<std::string, std::string>>& files, double time, const std::string& archive,
              std::string& error) {
    std::vector<Item> items;
    // The empty path tells writeArchive to use the bytes as they are given.
    for (const auto& [entry, bytes] : files) items.push_back({entry, {}, bytes});
    return writeArchive(items, time, archive, error);
}

} // namespace demo
