#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fnd {

// The names of the desktop's applications that open the file's content type,
// the default one first.
std::vector<std::string> applicationsForFile(const std::string& path);

// Opens the file with the desktop's default application for its content type
// (GIO, never a shell). Answers whether an application took it.
bool openFileWithDefaultApplication(const std::string& path);

} // namespace fnd
