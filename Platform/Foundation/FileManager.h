#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File operations the system needs, answering success instead of throwing.
namespace fnd::FileManager {

// What this program makes is for its user only: folders 0700, files 0600.
inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kPrivateFileMode = 0600;

bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
// Makes the folder and, when asked, every missing parent (each one private).
bool createDirectory(const std::string& path, bool withIntermediates = true);
// Copies a file or folder; fails when the destination exists. The copy is private.
bool copyItem(const std::string& from, const std::string& to);
// Gives the file, or the folder and all it holds, the private modes (links are
// not followed). False when something could not be changed.
bool makePrivate(const std::string& path);
// Moves a file or folder; fails when the destination exists.
bool moveItem(const std::string& from, const std::string& to);
// Removes a file or a folder with all it holds. Removing nothing succeeds.
bool removeItem(const std::string& path);
// Names (not paths) of a folder's entries, sorted; empty when it is no folder.
std::vector<std::string> contentsOfDirectory(const std::string& path);
// Size in bytes, or -1 when there is no such file.
std::int64_t fileSize(const std::string& path);

bool readFile(const std::string& path, std::string& contents);
// Writes beside the target and renames, so readers never see half a file. The
// file is private.
bool writeFileAtomically(const std::string& path, const std::string& contents);

// One plain name that stays inside the folder it is joined to: not empty, not "."
// or "..", and free of "/", "\\" and NUL.
bool isPlainName(const std::string& name);
// Joins a folder and a name; empty when the name is not plain.
std::string childPath(const std::string& folder, const std::string& name);

std::string lastPathComponent(const std::string& path);
std::string deletingLastPathComponent(const std::string& path);
std::string pathExtension(const std::string& path);
std::string appendingPathComponent(const std::string& folder, const std::string& component);

} // namespace fnd::FileManager
