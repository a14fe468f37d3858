#pragma once

#include <string>

// The application's home and its standard folders:
//   $VANTOREL_HOME, else $XDG_DATA_HOME/vantorel, else ~/.local/share/vantorel
// with Documents/, tmp/ (private, never the system's /tmp), Library/Caches/,
// Library/Application Support/ and Library/Preferences/ under it.
namespace fnd::AppPaths {

std::string home();
// Points the home somewhere else (tests give each case its own); empty restores the default.
void setHome(const std::string& path);

std::string documents();
std::string tmp();
std::string caches();
std::string applicationSupport();
std::string preferences();
// Makes the home and all its standard folders.
bool ensureFolders();
// Makes the home and everything in it this user's only (folders 0700, files
// 0600): a home left by an earlier version kept what the umask gave. At start-up.
bool makeHomePrivate();

// The folder of the application's resources: $VANTOREL_RESOURCES, else
// ../Resources beside the executable.
std::string resources();
void setResources(const std::string& path);
// Path of a resource "name.type", or empty when there is none.
std::string resourcePath(const std::string& name, const std::string& type);

// The application's version ("1.0.0").
std::string appVersion();

} // namespace fnd::AppPaths
