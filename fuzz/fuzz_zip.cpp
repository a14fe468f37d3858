// Archive extraction in each of its uses: unrestricted, a skin (SkinImages/ only)
// and the demo data (the two demo folders). Whatever the archive, nothing may be
// written outside the destination, and nothing past its limits.
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/ZipArchive.h"
#include "fuzz/FuzzHome.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::uintmax_t bytesUnder(const std::string& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_symlink()) std::abort(); // no entry becomes a link
        if (it->is_regular_file()) total += it->file_size();
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& home = fuzzhome::home();
    const std::string archive = home + "/input.zip";
    const std::string inside = home + "/inside";
    const std::string dest = inside + "/dest";
    if (!fnd::FileManager::writeFileAtomically(archive, fuzzhome::text(data, size))) std::abort();
    struct Mode {
        std::vector<std::string> folders;
        ZipLimits limits;
    };
    const Mode modes[] = {
        {{}, ZipLimits{1 << 20, 4 << 20, 100, 256}},
        {{SkinManager::kSkinFolder}, ZipArchive::kSkinLimits},
        {{SkinManager::kDemoFolders[0], SkinManager::kDemoFolders[1]}, ZipArchive::kDemoLimits},
    };
    for (const Mode& mode : modes) {
        fnd::FileManager::removeItem(inside);
        fnd::FileManager::createDirectory(dest, true);
        ZipArchive::unpack(archive, dest, mode.folders, mode.limits);
        // The destination's parent holds the destination and nothing else.
        auto beside = fnd::FileManager::contentsOfDirectory(inside);
        if (beside.size() != 1 || beside[0] != "dest") std::abort();
        if (bytesUnder(dest) > mode.limits.maxTotalBytes) std::abort();
        for (const auto& top : fnd::FileManager::contentsOfDirectory(dest)) {
            bool allowed = mode.folders.empty();
            for (const auto& folder : mode.folders) allowed = allowed || top == folder;
            if (!allowed) std::abort();
        }
    }
    fnd::FileManager::removeItem(inside);
    return 0;
}
