#pragma once

#include <string>
#include <vector>

// Unpacks zip archives (skins, demo data) without letting an entry reach outside
// the folders it is meant for.
class ZipArchive {
public:
    ZipArchive() = delete;

    // Unpacks every entry into the destination, overwriting files of the same name.
    // An entry whose name is absolute or climbs with ".." refuses the whole archive
    // before anything is written. When allowedTopFolders is not empty, an entry
    // outside those top-level folders is skipped. Answers YES only when the archive
    // opened and every entry was unpacked; a damaged entry unpacks what it can.
    static bool unpack(const std::string& archivePath, const std::string& destination,
                       const std::vector<std::string>& allowedTopFolders = {});

    // The relative path an entry name stands for ("a/./b/" gives "a/b"), or empty
    // when the name is absolute, climbs with "..", or holds "\\" or NUL.
    static std::string safeEntryPath(const std::string& entryName);
};
