#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// A bitmap in premultiplied ARGB with a scale: a scale-2 image has two pixels a
// point each way, so its size in points is its pixel size divided by its scale.
// Copies share the same pixels; an image that failed to decode is empty.
class Image {
public:
    Image() = default;

    // Decodes a PNG or JPEG file (told apart by content, not by name). A name
    // whose stem ends in "@2x" ("logo@2x.png") gives a scale-2 image.
    static Image imageWithContentsOfFile(const std::string& path);
    // Decodes PNG or JPEG bytes.
    static Image imageWithData(const std::string& bytes, double scale = 1);
    // A new image of the size in points, every pixel the given colour.
    static Image blank(Size size, double scale = 1, Color fill = Color::clearColor());

    bool isEmpty() const { return !surface_; }
    explicit operator bool() const { return !isEmpty(); }

    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return scale_; }
    // Size in points.
    Size size() const;

    // A new image of the size in points (same scale), the whole picture
    // resampled into it; empty for an empty image or size.
    Image scaledToSize(Size size) const;

    // The PNG encoding of the pixels; empty on failure.
    std::string pngData() const;
    // Writes the PNG encoding beside the path and renames it into place.
    bool writePNG(const std::string& path) const;

    // A stretchable copy: drawn into a rect, the caps keep their size and the
    // middle stretches. Cap insets are in points.
    Image resizableImageWithCapInsets(EdgeInsets capInsets) const;
    // The older form: the left and top caps are given; the middle is one point
    // wide (or high) and the rest forms the right (bottom) cap. A cap of 0 makes
    // the whole image stretch that way.
    Image stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;
    bool isStretchable() const { return stretchable_; }
    EdgeInsets capInsets() const { return capInsets_; }

    // The colour of one pixel (un-premultiplied), clear outside the image.
    Color pixelAt(int x, int y) const;

    // The cairo surface holding the pixels (ARGB32), for drawing with cairo.
    // Owned by the image; drawing into it changes every copy.
    cairo_surface_t* cairoSurface() const { return surface_.get(); }
    // Takes over a cairo image surface (one reference) as an image of the scale.
    static Image fromCairoSurface(cairo_surface_t* surface, double scale = 1);

private:
    std::shared_ptr<cairo_surface_t> surface_;
    double scale_ = 1;
    bool stretchable_ = false;
    EdgeInsets capInsets_;
};

// The size in points of a PNG or JPEG file, read from its header without
// decoding the pixels (the PNG IHDR chunk, the JPEG start-of-frame marker);
// "@2x" names halve it like decoding would. {0, 0} when it cannot be read.
Size imageSizeFromFile(const std::string& path);

// 2 for a path whose file stem ends in "@2x", else 1.
double imageScaleForPath(const std::string& path);

} // namespace gfx
