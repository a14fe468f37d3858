#include "Classes/Common/SkinManager.h"

#include "Classes/Common/ZipArchive.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/PictureLoader.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Window.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace fm = fnd::FileManager;

namespace {

std::mutex scaleMutex;
double cachedScale = 0;
SkinManager::ScaleSource scaleSource = [] { return std::optional<double>(ui::Screen::mainScreen().scale()); };

bool isScale2() { return SkinManager::getUIScreenScaleFactor() == 2.0; }

std::string skinFolderOf(const std::string& clientFolder) {
    return clientFolder.empty() ? std::string() : fm::appendingPathComponent(clientFolder, SkinManager::kSkinFolder);
}

// Skin pictures come from the server: one whose header claims more than any
// screen's picture needs (twice the window each way, at scale 2) is not used, so
// no skin can take more memory than a screen's pictures need. Headers that
// cannot be read are left to the decoder, which refuses them at once.
bool fitsAScreen(const std::string& path) {
    const gfx::Size points = gfx::imageSizeFromFile(path);
    const double scale = gfx::imageScaleForPath(path);
    return points.width * scale <= SkinManager::kMaxSkinSide && points.height * scale <= SkinManager::kMaxSkinSide &&
           points.width * scale * points.height * scale <= SkinManager::kMaxSkinPixels;
}

bool usableSkinFile(const std::string& path) {
    return !path.empty() && fm::fileExists(path) && !fm::isDirectory(path) && fitsAScreen(path);
}

// The file of the name in a skin folder, its @2x form first on a scale-2 screen.
std::string skinFileIn(const std::string& skinFolder, const std::string& name) {
    if (skinFolder.empty() || !fm::isPlainName(name)) return {};
    if (isScale2()) {
        std::string twice = fm::childPath(skinFolder, SkinManager::doubleResolutionName(name));
        if (usableSkinFile(twice)) return twice;
    }
    std::string path = fm::childPath(skinFolder, name);
    return usableSkinFile(path) ? path : std::string();
}

// The named-image lookup among the resources: "name@2x.type" first on a scale-2
// screen; a name without a type is a PNG.
std::string resourceImage(const std::string& name) {
    if (name.empty()) return {};
    auto dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string type = dot == std::string::npos ? "png" : name.substr(dot + 1);
    if (isScale2()) {
        std::string twice = fnd::AppPaths::resourcePath(base + "@2x", type);
        if (!twice.empty()) return twice;
    }
    return fnd::AppPaths::resourcePath(base, type);
}

// Bumped whenever the skin folder is replaced: pictures of the skin before
// that are not put in place any more.
std::atomic<std::uint64_t> skinGeneration{0};

// The windows draw a picture again whose pixels changed in place. An image view
// keeps what it shows scaled to its size and makes that again only for a new
// image: each one showing the picture is handed it anew.
void redrawPicture(const gfx::Image& picture) {
    const std::function<void(ui::View&)> renew = [&](ui::View& view) {
        if (auto* shown = dynamic_cast<ui::ImageView*>(&view)) {
            if (shown->image().cairoSurface() == picture.cairoSurface()) shown->setImage(gfx::Image(shown->image()));
            if (shown->highlightedImage().cairoSurface() == picture.cairoSurface())
                shown->setHighlightedImage(gfx::Image(shown->highlightedImage()));
        }
        for (const auto& child : view.subviews()) renew(*child);
    };
    for (ui::Window* window : ui::Application::shared().windows()) {
        renew(*window);
        window->addDirtyRect(window->bounds());
    }
}

// A skin picture decodes on a worker, the screen going on meanwhile: the image
// has the picture's size at once and shows `meanwhile` until the pixels arrive.
gfx::Image skinPictureLater(const std::string& path, const gfx::Image& meanwhile) {
    const std::uint64_t generation = skinGeneration.load();
    return gfx::PictureLoader::imageOfFileLater(
        path, meanwhile, [generation] { return skinGeneration.load() == generation; }, redrawPicture);
}

} // namespace

SkinManager& SkinManager::sharedInstance() {
    // A function-local static is made once, under the compiler's own lock.
    static SkinManager* instance = new SkinManager();
    return *instance;
}

std::string SkinManager::resourceImagePathNamed(const std::string& name) { return resourceImage(name); }

gfx::Image SkinManager::resourceImageNamed(const std::string& name) {
    std::string path = resourceImage(name);
    return path.empty() ? gfx::Image() : gfx::Image::imageWithContentsOfFile(path);
}

std::string SkinManager::doubleResolutionName(const std::string& name) {
    if (name.size() < 4) return {};
    return name.substr(0, name.size() - 4) + "@2x.png";
}

std::string SkinManager::skinImagePathFromImageName(const std::optional<std::string>& name) {
    if (!name || name->empty()) return {};
    std::string skin = skinFileIn(skinFolderOf(DataAccessManager::clientFolderPath()), *name);
    if (!skin.empty()) return skin;
    return resourceImage(*name);
}

bool SkinManager::hasCustomerImage(const std::optional<std::string>& name) {
    if (!name || name->empty()) return false;
    return !skinFileIn(skinFolderOf(DataAccessManager::clientFolderPath()), *name).empty();
}

std::string SkinManager::getLogoPathWithClientId(const std::optional<std::string>& clientId) {
    if (!clientId || clientId->empty()) return {};
    std::string clientFolder = fm::childPath(fnd::AppPaths::documents(), fnd::lowercased(*clientId));
    return skinFileIn(skinFolderOf(clientFolder), "homelogo.png");
}

gfx::Image SkinManager::skinFromImageName(const std::optional<std::string>& name) {
    if (!name || name->empty()) return {};
    // The application's own picture of the name is shown until the skin's arrives.
    const std::string resource = resourceImage(*name);
    gfx::Image own = resource.empty() ? gfx::Image() : gfx::Image::imageWithContentsOfFile(resource);
    const std::string skin = skinFileIn(skinFolderOf(DataAccessManager::clientFolderPath()), *name);
    return skin.empty() ? own : skinPictureLater(skin, own);
}

gfx::Image SkinManager::getLogoWithClientId(const std::optional<std::string>& clientId) {
    std::string path = getLogoPathWithClientId(clientId);
    return path.empty() ? gfx::Image() : skinPictureLater(path, gfx::Image());
}

std::optional<double> SkinManager::mainScreenScale() {
    ScaleSource source;
    {
        std::lock_guard lock(scaleMutex);
        source = scaleSource;
    }
    return source ? source() : std::nullopt;
}

double SkinManager::getUIScreenScaleFactor() {
    std::lock_guard lock(scaleMutex);
    if (cachedScale == 0) {
        std::optional<double> reported = scaleSource ? scaleSource() : std::nullopt;
        if (reported) {
            cachedScale = 1.0;
            fnd::Log("UIScreen-ScaleFactor:%0.f", *reported);
            if (*reported > 1.9) cachedScale = 2.0;
        }
    }
    return cachedScale;
}

void SkinManager::setScreenScaleSource(ScaleSource source) {
    std::lock_guard lock(scaleMutex);
    scaleSource = std::move(source);
    cachedScale = 0;
}

void SkinManager::resetScreenScale() {
    std::lock_guard lock(scaleMutex);
    cachedScale = 0;
}

bool SkinManager::initializeSkinImage() {
    std::string clientFolder = DataAccessManager::clientFolderPath();
    if (clientFolder.empty()) return false;
    if (fm::isDirectory(skinFolderOf(clientFolder))) return true;
    std::string archive = fm::appendingPathComponent(clientFolder, kSkinArchive);
    if (!fm::fileExists(archive)) return false;
    // The archive comes from the server: it may fill the skin folder and nothing
    // else of the client folder (never the database).
    if (!ZipArchive::unpack(archive, clientFolder, {kSkinFolder}, ZipArchive::kSkinLimits)) return false;
    ++skinGeneration;
    fm::removeItem(archive);
    return true;
}

bool SkinManager::installSkinArchive() {
    std::string clientFolder = DataAccessManager::clientFolderPath();
    if (clientFolder.empty()) return false;
    std::string archive = fm::appendingPathComponent(clientFolder, kSkinArchive);
    if (!fm::fileExists(archive)) return false;
    // Unpacked beside the skin first, so a refused or damaged archive leaves the
    // skin in use as it was.
    const std::string staging = fm::appendingPathComponent(clientFolder, ".SkinImages.unpacking");
    fm::removeItem(staging);
    const std::string unpacked = fm::appendingPathComponent(staging, kSkinFolder);
    bool installed =
        ZipArchive::unpack(archive, staging, {kSkinFolder}, ZipArchive::kSkinLimits) && fm::isDirectory(unpacked);
    if (installed) {
        const std::string skin = skinFolderOf(clientFolder);
        fm::removeItem(skin);
        ++skinGeneration;
        installed = fm::moveItem(unpacked, skin);
    }
    fm::removeItem(staging);
    if (installed) fm::removeItem(archive);
    return installed;
}

bool SkinManager::needInitializeDemo() {
    for (const char* folder : kDemoFolders) {
        if (!fm::isDirectory(fm::appendingPathComponent(fnd::AppPaths::documents(), folder))) return true;
    }
    return false;
}

bool SkinManager::initializeDemoZip() {
    const std::string documents = fnd::AppPaths::documents();
    for (const char* folder : kDemoFolders) fm::removeItem(fm::appendingPathComponent(documents, folder));
    std::string archive = fnd::AppPaths::resourcePath("DEMO_Zh", "zip");
    if (archive.empty()) return false;
    return ZipArchive::unpack(archive, documents, {kDemoFolders[0], kDemoFolders[1]}, ZipArchive::kDemoLimits);
}
