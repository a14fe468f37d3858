#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fnd {

// The names of the desktop's applications that open the file's content type,
// the default one first.
std::vector<std::string> applicationsForFile(const std::string& path);

// Whether the desktop would run the file instead of showing it: a program, a
// script, a desktop launcher, a Java archive. Judged by the media type the name
// says and, apart from it, the one the first bytes say; either one is enough.
bool desktopWouldRun(const std::string& path);

// Opens the file with the desktop's default application for its content type
// (GIO, never a shell). A file the desktop would run is refused. Answers whether
// an application took it.
bool openFileWithDefaultApplication(const std::string& path);

} // namespace fnd
