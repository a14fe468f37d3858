/*
 * Writes and compares single pixels, measures the drawn area, and makes JPEG data for decoder
 * tests. Comparison goes through near(), which inkBounds() also uses to tell drawing from
 * background. encodeJpeg() produces a baseline or progressive file in memory, and
 * withRepeatedLastScan() can then lengthen such a file without encoding again.
 */
#pragma once

#include "Platform/Graphics/Image.h"

#include <cairo.h>
#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Pixel helpers for the drawing tests: they look at what was really drawn.
namespace gfxtest {

// Cairo keeps 32-bit pixels with the colours already multiplied by alpha, so red at alpha 0.5 is
// stored as 0x80800000. The flush before and the dirty mark after keep cairo's view in step with
// direct writes. x and y must lie inside the image, as nothing checks them.
inline void setPixel(gfx::Image& image, int x, int y, gfx::Color c) {
    cairo_surface_t* s = image.cairoSurface();
    cairo_surface_flush(s);
    auto* row =
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    auto ch = [&](double v) { return std::uint32_t(std::lround(v * c.alpha * 255)); };
    row[x] = (std::uint32_t(std::lround(c.alpha * 255)) << 24) | (ch(c.red) << 16) | (ch(c.green) << 8) | ch(c.blue);
    cairo_surface_mark_dirty(s);
}

// Alpha counts like the colours, and the default tolerance is about 5 steps of 255.
inline bool near(gfx::Color a, gfx::Color b, double tolerance = 0.02) {
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance && std::fabs(a.alpha - b.alpha) <= tolerance;
}

// The smallest pixel rect holding every pixel that differs from the background;
// empty when nothing was drawn.
inline gfx::Rect inkBounds(const gfx::Image& image, gfx::Color background, double tolerance = 0.1) {
    // The bounds start inside out, so the first differing pixel sets all four, and x1 stays -1 if
    // there is none.
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (!near(image.pixelAt(x, y), background, tolerance)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // Both ends are included, hence the + 1: columns 3 to 7 are 5 wide.
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

inline std::string encodeJpeg(const gfx::Image& image, bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // The library allocates the buffer and may replace it while writing; address and size are
    // final after jpeg_finish_compress(), and freeing it is left to the caller.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = image.pixelWidth();
    info.image_height = image.pixelHeight();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(image.pixelWidth() * 3);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            gfx::Color c = image.pixelAt(x, y);
            // Alpha is dropped, as the JPEG has three channels.
            row[x * 3] = (unsigned char)std::lround(c.red * 255);
            row[x * 3 + 1] = (unsigned char)std::lround(c.green * 255);
            row[x * 3 + 2] = (unsigned char)std::lround(c.blue * 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return bytes;
}

// The JPEG with its last scan repeated: decoders take the copies as more
// (bogus) refinement, each one more pass over the whole picture.
inline std::string withRepeatedLastScan(const std::string& jpeg, int copies) {
    // Finds the last start-of-scan marker and the end-of-image marker; the bytes between are the
    // scan. With copies = 2 it appears three times. Data without both markers in that order comes
    // back unchanged.
    const std::size_t scan = jpeg.rfind("\xFF\xDA");
    const std::size_t end = jpeg.rfind("\xFF\xD9");
    if (scan == std::string::npos || end == std::string::npos || end < scan) return jpeg;
    std::string out = jpeg.substr(0, end);
    for (int i = 0; i < copies; ++i) out += jpeg.substr(scan, end - scan);
    return out + jpeg.substr(end);
}

} // namespace gfxtest
