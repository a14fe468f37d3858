#pragma once

#include "Platform/Graphics/Image.h"

#include <functional>
#include <optional>
#include <string>

// The client's skin: images in Documents/<client id>/SkinImages that take the place
// of the application's own images of the same name; also the demo data.
// The image operations answer file paths ("" for none); screens load them.
class SkinManager {
public:
    static constexpr const char* kSkinFolder = "SkinImages";
    static constexpr const char* kSkinArchive = "SkinImages.zip";
    static constexpr const char* kDemoFolders[2] = {"quenlar_", "brastim_"};
    // The largest skin picture used, in pixels: twice the 1024 by 768 window
    // each way at scale 2. Larger ones are passed over for the resource image.
    static constexpr double kMaxSkinSide = 4096;
    static constexpr double kMaxSkinPixels = 4096.0 * 3072.0;

    static SkinManager& sharedInstance();

    // The image of skinImagePathFromImageName(); empty when there is none. A
    // skin picture is decoded on a worker: the image has its size at once and
    // shows the resource image of the name until its pixels are drawn into it
    // on the main loop (every window then draws again).
    static gfx::Image skinFromImageName(const std::optional<std::string>& name);
    // The image of getLogoPathWithClientId(), decoded likewise (nothing shows
    // meanwhile); empty when there is none.
    static gfx::Image getLogoWithClientId(const std::optional<std::string>& clientId);
    // The skin image of the name (its "@2x.png" form first on a scale-2 screen),
    // else the resource image of that name (its @2x form first likewise).
    static std::string skinImagePathFromImageName(const std::optional<std::string>& name);
    // The application's own resource image of the name ("name@2x.type" first on a
    // scale-2 screen; a name without a type is a PNG), never the skin's.
    static std::string resourceImagePathNamed(const std::string& name);
    static gfx::Image resourceImageNamed(const std::string& name);
    // Whether the current client's skin folder holds the image (the @2x form on a
    // scale-2 screen, else the name itself).
    static bool hasCustomerImage(const std::optional<std::string>& name);
    // A client's "homelogo.png" from its skin folder; no resource fallback.
    static std::string getLogoPathWithClientId(const std::optional<std::string>& clientId);
    // The name with its last four characters replaced by "@2x.png"; empty when
    // the name is shorter.
    static std::string doubleResolutionName(const std::string& name);

    // 1.0 or 2.0, asked once; 0 while the screen reports no scale.
    static double getUIScreenScaleFactor();
    // The scale the main screen reports now, uncached and unrounded.
    static std::optional<double> mainScreenScale();
    // Where the scale comes from: the main screen's reported scale, or none.
    // By default the platform's main screen.
    using ScaleSource = std::function<std::optional<double>()>;
    static void setScreenScaleSource(ScaleSource source);
    // Forgets the cached scale (a new screen set-up, or a test).
    static void resetScreenScale();

    // Unpacks the client's SkinImages.zip when its skin folder is missing; only
    // SkinImages/ inside the client folder can be written.
    // The archive is removed once unpacked whole.
    bool initializeSkinImage();
    // Replaces the skin folder with the contents of a newly downloaded
    // SkinImages.zip, only when it unpacks whole, and then removes the archive.
    // NO (the skin in use kept) for a missing, refused or damaged archive.
    bool installSkinArchive();
    // NO only when both demo client folders exist.
    bool needInitializeDemo();
    // Replaces both demo client folders with the contents of the demo archive.
    // Runs on a background queue.
    bool initializeDemoZip();

    SkinManager(const SkinManager&) = delete;
    SkinManager& operator=(const SkinManager&) = delete;

private:
    SkinManager() = default;
};
