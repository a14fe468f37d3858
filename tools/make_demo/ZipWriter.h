#pragma once

#include <string>
#include <utility>
#include <vector>

namespace demo {

// Zips the folders (names directly inside base) with every file and folder below
// them, entries named from base ("quenlar_/ProductImages/a.jpg"), dated at the
// time given. Pictures and videos are stored, the rest deflated. Written beside
// the archive path and renamed into place.
bool zipFolders(const std::string& base, const std::vector<std::string>& folders, double time,
                const std::string& archive, std::string& error);

// Zips the named contents (entry name, bytes) in the order given, deflated, the
// same way: for the documents that are archives themselves (a slide deck).
bool zipFiles(const std::vector<std::pair<std::string, std::string>>& files, double time, const std::string& archive,
              std::string& error);

} // namespace demo
