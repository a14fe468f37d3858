// Draws the application's images from their description.
//   make_images <images.json> <resource folder>        every image as <name>.png and <name>@2x.png
//   make_images --contact-sheet <images.json> <out.png> [first [count]]
//                                                      all (or some) images on one labelled sheet
#include "Description.h"
#include "Kinds.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Turns a loaded description into PNG files, either two per entry (1x and 2x) or one labelled
// sheet of thumbnails. run() picks the mode from the arguments and loads the description; both
// modes draw each entry through render(). Single images then go through writePng(), which has
// pngRows() repack the pixels and encodePng() compress them, while the sheet is saved by cairo
// itself. A Surface owns the one reference it is given and drops it on scope exit, so it must not
// be copied. Failures are printed where they occur and travel up as null, false or a non-zero exit
// status.
struct Surface {
    cairo_surface_t* surface = nullptr;
    ~Surface() {
        if (surface) cairo_surface_destroy(surface);
    }
};

// Draws an entry at the given scale; null with the reason printed when it cannot be drawn.
cairo_surface_t* render(const images::Entry& e, int scale) {
    // Rounding comes before scaling, so the 2x picture is exactly twice the 1x one: a width of
    // 10.4 gives 10 and 20 pixels, not 10 and 21.
    int w = int(std::lround(e.width)) * scale, h = int(std::lround(e.height)) * scale;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // Lets drawEntry work in points at either scale; the surface itself is sized in pixels.
    cairo_scale(cr, scale, scale);
    std::string error;
    bool ok = images::drawEntry(cr, e, error);
    cairo_destroy(cr);
    if (!ok) {
        std::fprintf(stderr, "make_images: %s\n", error.c_str());
        cairo_surface_destroy(s);
        return nullptr;
    }
    // The caller now owns the surface and has to destroy it, which both callers do by wrapping it
    // in a Surface.
    return s;
}

// The rows of a premultiplied ARGB32 picture as PNG wants them: RGB when every
// pixel is opaque, else straight (not premultiplied) RGBA.
std::vector<unsigned char> pngRows(cairo_surface_t* s, bool& opaque) {
    // Cairo requires a flush before its pixel memory is read directly, so that pending drawing has
    // landed.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Rows are stride bytes apart, which may be more than w * 4. Reading a whole 32-bit value
    // keeps alpha in the top byte whatever the machine's byte order.
    auto pixel = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4); };
    opaque = true;
    // Both loops stop at the first pixel that isn't fully opaque, since one is enough to need the
    // alpha channel.
    for (int y = 0; y < h && opaque; ++y)
        for (int x = 0; x < w && opaque; ++x) opaque = (pixel(x, y) >> 24) == 0xFF;
    const int channels = opaque ? 3 : 4;
    std::vector<unsigned char> rows(size_t(w) * size_t(h) * size_t(channels));
    unsigned char* out = rows.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixel(x, y);
            const unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Undoes the premultiplication, with a / 2 added to round to nearest: c = 64 at a =
            // 128 gives (16320 + 64) / 128 = 128. A fully transparent pixel has no colour to
            // recover and would divide by zero, so it becomes 0.
            auto straight = [a](unsigned c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
            *out++ = (unsigned char)(opaque ? r : straight(r));
            *out++ = (unsigned char)(opaque ? g : straight(g));
            *out++ = (unsigned char)(opaque ? b : straight(b));
            if (!opaque) *out++ = (unsigned char)a;
        }
    }
    return rows;
}

// Written unfiltered: the pictures are fills, gradients and simple shapes, which
// compress as well or better so, and the program decodes an unfiltered picture in
// about half the time (the login screen's background is decoded during start-up).
bool encodePng(const std::vector<unsigned char>& rows, const int w, const int h, const bool opaque, FILE* file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by jumping back here, so a failure in any later call frees both
    // structs and returns false. The file stays open for the caller to close.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Must match the packing in pngRows: 3 or 4 bytes a pixel with no padding between rows.
    const size_t rowBytes = size_t(w) * (opaque ? 3 : 4);
    for (int y = 0; y < h; ++y) png_write_row(png, rows.data() + size_t(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePng(cairo_surface_t* s, const std::filesystem::path& path) {
    // Written beside the target and renamed, so a reader never sees half a file.
    std::filesystem::path partial = path;
    // Appended to the full name, so the partial file shares the target's folder and the rename
    // stays within one file system.
    partial += ".partial";
    bool opaque = false;
    const std::vector<unsigned char> rows = pngRows(s, opaque);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    FILE* file = std::fopen(partial.c_str(), "wb");
    const bool written = file && encodePng(rows, w, h, opaque, file);
    // Closing flushes buffered bytes, so a full disk may only show up here; the result counts even
    // when encoding succeeded.
    if (file && std::fclose(file) != 0) {
        std::fprintf(stderr, "make_images: cannot write %s\n", partial.c_str());
        return false;
    }
    if (!written) {
        std::fprintf(stderr, "make_images: cannot write %s\n", partial.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        std::fprintf(stderr, "make_images: cannot rename to %s\n", path.c_str());
        return false;
    }
    return true;
}

// Stops at the first entry that can't be drawn or written and returns 1; images finished before it
// stay on disk.
int writeAll(const images::Description& d, const std::filesystem::path& folder) {
    std::error_code ec;
    // The error code only keeps this from throwing. If the folder can't be made, opening the file
    // in writePng fails and is reported there.
    std::filesystem::create_directories(folder, ec);
    for (const auto& e : d.entries) {
        for (int scale : {1, 2}) {
            Surface s{render(e, scale)};
            if (!s.surface) return 1;
            std::string file = e.name + (scale == 2 ? "@2x.png" : ".png");
            if (!writePng(s.surface, folder / file)) return 1;
        }
    }
    return 0;
}

// Every image at 2x on a checkered ground (so white and translucent ones show), named under it.
int contactSheet(const images::Description& d, const std::filesystem::path& out, size_t first, size_t count) {
    const int columns = 6, cellW = 300, cellH = 230, labelH = 34, margin = 10;
    // Clamping first before count keeps the subtraction from wrapping below zero; a first past the
    // end leaves a count of 0.
    first = std::min(first, d.entries.size());
    count = std::min(count, d.entries.size() - first);
    // Rounds up: 7 images give (7 + 5) / 6 = 2 rows. With none, the sheet is still made one row
    // high.
    const int rows = int((count + columns - 1) / columns);
    Surface sheet{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * cellW, std::max(1, rows) * cellH)};
    cairo_t* cr = cairo_create(sheet.surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    int status = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto& e = d.entries[first + i];
        const double x0 = double(i % columns) * cellW, y0 = double(i / columns) * cellH;
        const double boxW = cellW - 2 * margin, boxH = cellH - labelH - 2 * margin;
        for (int cy = 0; cy < int(boxH); cy += 10)
            for (int cx = 0; cx < int(boxW); cx += 10) {
                bool dark = ((cx / 10) + (cy / 10)) % 2 == 0;
                cairo_set_source_rgb(cr, dark ? 0.74 : 0.82, dark ? 0.76 : 0.84, dark ? 0.79 : 0.87);
                // Trims squares at the edge: the box is 280 by 176, so the last row starts at 170
                // and is 6 high.
                cairo_rectangle(cr, x0 + margin + cx, y0 + margin + cy, std::min(10.0, boxW - cx),
                                std::min(10.0, boxH - cy));
                cairo_fill(cr);
            }
        Surface image{render(e, 2)};
        // Unlike writeAll, a failed entry leaves its cell with bare checkers and the sheet goes
        // on, but the exit status becomes 1.
        if (!image.surface) {
            status = 1;
            continue;
        }
        const double iw = cairo_image_surface_get_width(image.surface),
                     ih = cairo_image_surface_get_height(image.surface);
        // Shrinks to fit but never enlarges: a 600 by 200 pixel image gets min(1, 0.467, 0.88) =
        // 0.467 and is then centred in the box.
        const double k = std::min({1.0, boxW / iw, boxH / ih});
        cairo_save(cr);
        cairo_translate(cr, x0 + margin + (boxW - iw * k) / 2, y0 + margin + (boxH - ih * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, image.surface, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        char label[64];
        std::snprintf(label, sizeof label, "%g x %g", e.width, e.height);
        images::drawText(cr, e.name, 13, true, {0.2, 0.25, 0.33, 1}, x0, y0 + cellH - labelH - 4, cellW, 18);
        images::drawText(cr, label, 11, false, {0.4, 0.44, 0.52, 1}, x0, y0 + cellH - 20, cellW, 16);
    }
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheet.surface, out.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "make_images: cannot write %s\n", out.c_str());
        status = 1;
    }
    return status;
}

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s <images.json> <resource folder>\n"
                 "       %s --contact-sheet <images.json> <out.png> [first [count]]\n",
                 self, self);
    return 2;
}

int run(int argc, char** argv) {
    bool sheet = argc >= 2 && std::string(argv[1]) == "--contact-sheet";
    int base = sheet ? 2 : 1;
    // Folder mode takes exactly two arguments; sheet mode takes two to four after the flag.
    if (argc < base + 2 || (!sheet && argc != 3) || argc > base + 4) return usage(argv[0]);
    images::Description d;
    std::string error;
    if (!images::loadDescription(argv[base], d, error)) {
        std::fprintf(stderr, "make_images: %s\n", error.c_str());
        return 1;
    }
    if (!sheet) return writeAll(d, argv[base + 1]);
    // Text that isn't a number parses as 0, and contactSheet clamps values that are too large.
    size_t first = argc > base + 2 ? std::strtoul(argv[base + 2], nullptr, 10) : 0;
    size_t count = argc > base + 3 ? std::strtoul(argv[base + 3], nullptr, 10) : d.entries.size();
    return contactSheet(d, argv[base + 1], first, count);
}

} // namespace

int main(int argc, char** argv) {
    // All the work happens inside run, so its cairo objects are gone before the caches below are
    // torn down; cairo's reset requires that none are still in use.
    int status = run(argc, argv);
    // Hand back the font caches, so a leak checker sees only what this program owns.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    // Comes last because the pango and cairo caches hold fontconfig objects that must be released
    // first.
    FcFini();
    return status;
}
