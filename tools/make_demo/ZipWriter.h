#pragma once

#include <string>
#include <vector>

namespace demo {

// Zips the folders (names directly inside base) with every file and folder below
// them, entries named from base ("quenlar_/ProductImages/a.jpg"), dated at the
// time given. Pictures and videos are stored, the rest deflated. Written beside
// the archive path and renamed into place.
bool zipFolders(const std::string& base, const std::vector<std::string>& folders, double time,
                const std::string& archive, std::string& error);

} // namespace demo
