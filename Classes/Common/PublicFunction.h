#pragma once

#include "Platform/Foundation/Clock.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class ServerInfo;

namespace ui {
class ActivityIndicatorView;
class AlertView;
class Button;
class ImageView;
class Label;
} // namespace ui

// Shared helpers of every screen and record: where a client's files lie and where
// they are downloaded from, the server settings and web pages, number, money and
// date texts, image fitting and thumbnails, skinned controls, the password digest
// and device facts. Class operations only; never instantiated.
class PublicFunction {
public:
    PublicFunction() = delete;

    // File type codes: where a downloaded file lies and where it comes from.
    enum FileType {
        ProductImage = 1,
        CatalogImage = 2,
        ConfigImage = 3,
        LibraryImage = 4,
        PdfFile = 5,
        VideoFile = 6,
        KeynoteFile = 7,
        ClientFolderFile = 8, // the skin archive; any other code means the same
    };

    // ---- Paths by file type code ----
    // <home>/Documents/<client id in lower case>/<folder of the code>/<name>. Empty when
    // the name is not one plain file name or the client id cannot name a folder: a
    // name from the server may never reach outside its folder.
    static std::string filePathWithName(const std::string& name, int fileType);
    // "PDF" 5, "VEDIO" 6, any other word or none 7.
    static int getFileType(const std::optional<std::string>& typeWord);
    // http://<imageUrlStr>/images/<client id as typed>/<download folder>/<name>,
    // escaped for a URL; absent for an absent or unsafe name.
    static std::optional<std::string> fileURLWithName(const std::optional<std::string>& name, int fileType);
    // The stored image of the name (a document's cover for codes 5 to 7), else the
    // placeholder resource of the code; empty when neither exists.
    static std::string getLocalImagePath(const std::optional<std::string>& name, int fileType);
    // The stored image of the name, else the placeholder of the code.
    static gfx::Image getLocalImage(const std::optional<std::string>& name, int fileType);
    // The placeholder resource name of a code ("fileDefault.png", "icon-default_pdf", ...).
    static std::string placeholderImageName(int fileType);

    // ---- Client folders ----
    // Makes <home>/Documents/<relative path> with its parents when nothing is there,
    // and excludes it from backups. A path that climbs out of Documents is refused.
    static void createDirectoryifNeed(const std::string& relativePath);
    // Start-up moves: Documents entries to their lower-case names; the entries of
    // the private tmp folder into Documents under lower-case names.
    static void changeAllClientFolderToLower();
    static void moveAllClientFolderToTmp();
    // Marks a file or folder (path or file:// address) as not to be backed up.
    static bool addSkipBackupAttributeToItemAtURL(const std::string& item);

    // ---- Server settings ----
    // The one ServerInfo, refreshed from the user defaults; missing keys get their defaults.
    static std::shared_ptr<ServerInfo> GetServer();
    // Writes every server default that differs from the stored value.
    static void resetUserSetting();
    // Removes every user-defaults key.
    static void clearUserDefault();
    static constexpr int kDefaultPort = 48080;
    static constexpr const char* kDefaultPath = "VantorelSaas";
    static constexpr int kDefaultImagePort = 480;
    static constexpr const char* kDefaultImagePath = "vantorel_saas";

    // ---- Web pages ----
    static std::string editUserUrl();
    static std::string forgetPassWordUrl();

    // ---- Document size check ----
    // YES for a non-empty file no larger than the device's limit.
    static bool safeSizeOfPath(const std::string& path);
    static std::int64_t getMaxSizeForDevice();
    // The limit for a machine model name ("iPad2...", "iPad3...", "x86_6...", other).
    static std::int64_t maxSizeForMachine(const std::string& machine);

    // ---- Number and money texts ----
    // Digits grouped in threes with ","; 0 and below give "0".
    static std::string intFormate(long long value);
    // Two decimals with "." and the integer part grouped with ","; zero, negative,
    // not-a-number and infinite amounts give "0.00".
    static std::string doubleFormate(double value);
    // "¥" for "CNY", "$" for "USD", "" for any other code or none.
    static std::string flagWithCurrency(const std::optional<std::string>& currency);

    // ---- Date and time texts (local time zone) ----
    // Now as "MM/dd/yyyy HH:mm:ss".
    static std::string currentTime();
    static fnd::TimeInterval currentTimeInterval();
    // "yy/MM/dd" with the Chinese interface, "MM/dd/yy" otherwise.
    static std::string getFormateString();
    // A server text "yyyy-MM-dd HH:mm:ss" as a short date; "" for none, absent
    // when the text does not match.
    static std::optional<std::string> formatDate(const std::optional<std::string>& text);
    // The text with every occurrence of the tag removed; absent when either is.
    static std::optional<std::string> stringRemoveTag(const std::optional<std::string>& text,
                                                      const std::optional<std::string>& tag);

    // ---- Images ----
    // A stretchable copy with the cap insets (left and top caps only on systems before 5.0).
    static gfx::Image resizeImage(const gfx::Image& image, gfx::EdgeInsets capInsets);
    // Whether the main screen reports a scale of exactly 2.
    static bool isRetinaDisplay();
    // The image shrunk to fit the size (doubled on a retina screen), keeping its
    // aspect; the same image when it fits already.
    static gfx::Image scaleImage(const gfx::Image& image, gfx::Size size);
    // Whether scaleImage() would have to shrink the image for the size.
    static bool image(const gfx::Image& image, gfx::Size size);
    // The size a product thumbnail of an image of this size gets: fitted into
    // 160 by 110 points, unchanged when it fits already.
    static gfx::Size thumbnailSizeForImageSize(gfx::Size size);
    static constexpr double kThumbWidth = 160;
    static constexpr double kThumbHeight = 110;
    // Writes the PNG thumbnail of a product image (both in the product images
    // folder), replacing the file atomically; nothing when a readable thumbnail
    // exists, the source cannot be read, or either name is not a plain file name.
    // Main thread: the folder is the session's client's. The file type code is not used.
    static void createImgThumbWithImgName(const std::optional<std::string>& imageName,
                                          const std::optional<std::string>& thumbName, int fileType);
    // The same for two paths worked out beforehand; it reads no session or data
    // store, so a worker may run it (nothing when either path is empty).
    static void createImgThumbAtPaths(const std::string& sourcePath, const std::string& thumbPath);

    // ---- Controls ----
    // The skinned button looks: white bold 15-point centred title on a clear
    // background over a stretched skin image ("Button-default_H30.png",
    // "Button-default_H34.png", "Button-backward_H34.png", "Button-forward_H34.png").
    static void initializeToButtonHeight30(ui::Button* button);
    static void initializeToButtonHeight34(ui::Button* button);
    static void initializeToBackButtonHeight34(ui::Button* button);
    static void initializeToForwardButtonHeight34(ui::Button* button);
    // Replaces the view's subviews by one image view of the image, shrunk to fit
    // when larger and centred.
    static void ImageViewSetImg(ui::View* view, const gfx::Image& image);
    // The picture ImageViewSetImg shows for the image in a view of that size
    // and the size of its frame; any thread may make it.
    static std::pair<gfx::Image, gfx::Size> imageFittedInto(gfx::Size box, const gfx::Image& image);
    // Shows a picture made by imageFittedInto as ImageViewSetImg shows it.
    static void ImageViewSetFittedImg(ui::View* view, const gfx::Image& shown, gfx::Size size);
    // Shows the image centred when it is smaller both ways, else fitted.
    static void ImageViewFitImg(ui::ImageView* imageView, const gfx::Image& image);
    // The strike-through line over a price label, and its removal.
    static void addDeletionLineToLabel(ui::Label* label);
    static void removeDeletionLineFromLabel(ui::Label* label);
    // A spinner over a view that takes no touches meanwhile.
    static void showDial(ui::View* view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator);
    static void hideDial(ui::View* view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator);
    // The index-th subview (from 0) that is a T, or null.
    template <class T> static T* findSubViewIn(ui::View* view, std::size_t index) {
        if (!view) return nullptr;
        for (const auto& subview : view->subviews()) {
            if (T* match = dynamic_cast<T*>(subview.get())) {
                if (index == 0) return match;
                --index;
            }
        }
        return nullptr;
    }
    // Aligns an alert's message (its second label); the update offer shows its
    // notes left-aligned.
    static void setTextAlignment(gfx::TextAlignment alignment, ui::AlertView* alert);

    // ---- Digest ----
    // MD5 (RFC 1321) of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string encryptMD5(const std::string& text);

    // ---- Device facts ----
    // The system version the screens are made for. The desktop offers everything
    // those screens ask of a system (stretchable images, blinking icons), so the
    // answer is fixed; the kernel's release number says nothing about that.
    static float getDeviceVersion();
    static constexpr float kSystemVersion = 6.1f;
    // The user's first preferred language: the "AppleLanguages" setting when one is
    // stored, else the locale of LC_ALL, LC_MESSAGES or LANG ("zh_CN.UTF-8" gives
    // "zh-CN"; none gives "en").
    static std::string getPreferredLanguage();
    // A stable identifier of this device for this application (upper-case UUID form).
    static std::string getDeviceId();
};
