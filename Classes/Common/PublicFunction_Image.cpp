/*
 * Loads stored images with a placeholder to fall back on, shrinks images to fit a box and writes
 * product thumbnails. Fitting applies the smaller of the two side ratios, which keeps the aspect,
 * and images that fit already are not enlarged. Screen fitting goes through fitTarget and so
 * depends on the display scale, while thumbnail sizes do not.
 */
#include "Classes/Common/PublicFunction.h"

#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/FileManager.h"

#include <algorithm>
#include <cmath>

gfx::Image PublicFunction::getLocalImage(const std::optional<std::string>& name, int fileType) {
    std::string path = getLocalImagePath(name, fileType);
    gfx::Image image = path.empty() ? gfx::Image() : gfx::Image::imageWithContentsOfFile(path);
    if (!image.isEmpty()) return image;
    // A stored file that does not decode gives way to the placeholder as well.
    std::string placeholder = getLocalImagePath(std::nullopt, fileType);
    return placeholder.empty() ? gfx::Image() : gfx::Image::imageWithContentsOfFile(placeholder);
}

gfx::Image PublicFunction::resizeImage(const gfx::Image& image, gfx::EdgeInsets capInsets) {
    if (getDeviceVersion() >= 5.0f) return image.resizableImageWithCapInsets(capInsets);
    return image.stretchableImageWithLeftCapWidth(static_cast<int>(capInsets.left), static_cast<int>(capInsets.top));
}

bool PublicFunction::isRetinaDisplay() { return SkinManager::mainScreenScale() == 2.0; }

namespace {

// Doubles the box on a retina screen: 200 by 200 becomes 400 by 400.
gfx::Size fitTarget(gfx::Size size) {
    if (PublicFunction::isRetinaDisplay()) return {size.width * 2, size.height * 2};
    return size;
}

} // namespace

bool PublicFunction::image(const gfx::Image& image, gfx::Size size) {
    gfx::Size target = fitTarget(size);
    gfx::Size have = image.size();
    // One side over the limit is enough, the exact opposite of the early return in scaleImage().
    return have.width > target.width || have.height > target.height;
}

gfx::Image PublicFunction::scaleImage(const gfx::Image& image, gfx::Size size) {
    gfx::Size target = fitTarget(size);
    gfx::Size have = image.size();
    if (image.isEmpty() || (have.width <= target.width && have.height <= target.height)) return image;
    // An 800 by 600 image in a 400 by 400 target has ratios 0.5 and 0.667; the smaller gives 400
    // by 300, whereas the larger would overflow the width.
    double factor = std::min(target.width / have.width, target.height / have.height);
    return image.scaledToSize({have.width * factor, have.height * factor});
}

gfx::Size PublicFunction::thumbnailSizeForImageSize(gfx::Size size) {
    double width = std::trunc(size.width);
    double height = std::trunc(size.height);
    // Whole points are compared, so 160.9 by 110.5 still fits and is returned untouched. Zero or
    // negative sides also return here, before the divisions below.
    if ((height <= kThumbHeight && width <= kThumbWidth) || width <= 0 || height <= 0) return size;
    // For 800 by 600 the ratios are 0.2 and 0.183, so the height decides and the result is about
    // 146.7 by 110, left unrounded.
    double factor = std::min(kThumbWidth / width, kThumbHeight / height);
    return {width * factor, height * factor};
}

void PublicFunction::createImgThumbWithImgName(const std::optional<std::string>& imageName,
                                               const std::optional<std::string>& thumbName, int) {
    if (!imageName || !thumbName) return;
    // Both names come from the server: each must be one plain name in the folder.
    createImgThumbAtPaths(filePathWithName(*imageName, ProductImage), filePathWithName(*thumbName, ProductImage));
}

void PublicFunction::createImgThumbAtPaths(const std::string& source, const std::string& thumb) {
    if (source.empty() || thumb.empty()) return;
    // Decoding the existing thumbnail, not merely finding it, lets a damaged one be made again.
    if (fnd::FileManager::fileExists(thumb) && !gfx::Image::imageWithContentsOfFile(thumb).isEmpty()) return;
    gfx::Image image = gfx::Image::imageWithContentsOfFile(source);
    if (image.isEmpty()) return;
    gfx::Size size = image.size();
    gfx::Size fitted = thumbnailSizeForImageSize(size);
    // A size that fits comes back unchanged, so exact comparison works. Such a source skips the
    // scaling and is written as PNG at its own size.
    if (fitted != size) {
        image = image.scaledToSize(fitted);
        // Leaves before writing, so a failed scaling does not replace the file at the thumbnail
        // path.
        if (image.isEmpty()) return;
    }
    image.writePNG(thumb);
}
