// Names from the server and from archives that become paths: a name taken as
// plain is one path component, an archive entry path never leaves its folder,
// and a file's path stays in its folder.
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ZipArchive.h"
#include "fuzz/FuzzHome.h"

#include <cstdlib>

namespace {

bool climbsOrHasEmptyParts(const std::string& path) {
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (part.empty() || part == "." || part == "..") return true;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& home = fuzzhome::home();
    const std::string name = fuzzhome::text(data, size);
    if (fnd::FileManager::isPlainName(name)) {
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos)
            std::abort();
    }
    const std::string entry = ZipArchive::safeEntryPath(name);
    if (!entry.empty() &&
        (entry.front() == '/' || climbsOrHasEmptyParts(entry) || entry.find('\\') != std::string::npos))
        std::abort();
    const std::string child = fnd::FileManager::childPath(home, name);
    if (!child.empty() && fnd::FileManager::deletingLastPathComponent(child) != home) std::abort();
    for (int type = 0; type <= 8; ++type) {
        const std::string path = PublicFunction::filePathWithName(name, type);
        if (!path.empty() && path.rfind(fnd::AppPaths::documents(), 0) != 0) std::abort();
    }
    return 0;
}
