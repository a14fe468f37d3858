#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What an archive may unpack to, judged from its directory before anything is
// written: a small archive can otherwise expand to fill the disk.
struct ZipLimits {
    std::uint64_t maxEntryBytes;
    std::uint64_t maxTotalBytes;
    // Unpacked to packed size; only entries over 64 KiB are held to it.
    std::uint64_t maxRatio;
    std::size_t maxEntries;
};

// Unpacks zip archives (skins, demo data) without letting an entry reach outside
// the folders it is meant for.
class ZipArchive {
public:
    ZipArchive() = delete;

    // A skin: a few hundred images.
    static constexpr ZipLimits kSkinLimits{16ull << 20, 128ull << 20, 100, 4096};
    // The demo data: two clients' databases, documents and pictures.
    static constexpr ZipLimits kDemoLimits{128ull << 20, 1ull << 30, 100, 20000};

    // Unpacks every entry into the destination, overwriting files of the same name.
    // An entry whose name is absolute or climbs with "..", or an archive past its
    // limits, refuses the whole archive before anything is written. When allowedTopFolders is not empty, an entry
    // outside those top-level folders is skipped. Answers YES only when the archive
    // opened and every entry was unpacked; a damaged entry unpacks what it can.
    static bool unpack(const std::string& archivePath, const std::string& destination,
                       const std::vector<std::string>& allowedTopFolders, const ZipLimits& limits);

    // The relative path an entry name stands for ("a/./b/" gives "a/b"), or empty
    // when the name is absolute, climbs with "..", or holds "\\" or NUL.
    static std::string safeEntryPath(const std::string& entryName);
};
