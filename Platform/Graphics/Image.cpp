/*
 * Turns PNG and JPEG bytes into reference-counted ARGB32 cairo surfaces, and scales, crops, reads
 * and re-encodes them. Every decode goes through imageWithData, which picks the decoder by the
 * leading bytes; sizes are checked before pixel memory is taken. File loads first look in a
 * one-picture preload slot shared under a mutex, then decode on the calling thread.
 * imageSizeFromFile reads headers alone and decodes nothing. Failures give an empty image, not an
 * exception, so results need an isEmpty() check. Sizes are in points, which are pixels divided by
 * the scale.
 */
#include "Platform/Graphics/Image.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/ImagePreload.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>

#include <cairo.h>
// libjpeg needs FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace gfx {

namespace {

// Larger images are refused before decoding, from the size their header claims:
// a few hundred bytes can claim a picture that would take all memory. 48 million
// pixels (about 190 MB as ARGB) holds any camera photo the catalogue shows.
constexpr long kMaxPixels = 8192L * 6144L;
// Cairo's own bound on a side.
constexpr long kMaxSide = 32767;
// A progressive JPEG may hold any number of scans, each a pass over the whole
// picture: a few bytes a scan make thousands of passes. Real encoders write
// about ten; the passes over pixels are bounded too, so a picture near the
// largest gets fewer.
constexpr int kMaxJpegScans = 100;
// This comes to 1,610,612,736 pixel passes: a picture of 48 million pixels may have 32 scans, and
// the bound of 100 scans is the tighter one up to about 16 million pixels.
constexpr long long kMaxJpegScanPixels = 32LL * kMaxPixels;

// Both sides are bounded before they are multiplied, so the product stays below 2^31 and fits even
// a 32-bit long. A strip 32767 wide may be 1536 high (50,330,112 pixels) but not 1537.
bool acceptableSize(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// Takes over the caller's reference in every case: an error surface is released here, a good one
// when the last shared_ptr to it goes. Null gives an empty pointer.
std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface) {
    if (!surface) return {};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

// The caller owns the result. Cairo reports failure through an error surface, not null, so the
// status is checked and turned into null here.
cairo_surface_t* newSurface(int width, int height) {
    if (!acceptableSize(width, height)) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

bool isPng(const std::string& b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isJpeg(const std::string& b) {
    return b.size() >= 3 && (unsigned char)b[0] == 0xFF && (unsigned char)b[1] == 0xD8 && (unsigned char)b[2] == 0xFF;
}

struct MemoryReader {
    const std::string* bytes;
    size_t offset = 0;
};

cairo_status_t readFromMemory(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<MemoryReader*>(closure);
    // Cairo expects exactly the length it asks for, so a file that ends early becomes a read
    // error, and decodePng then returns null.
    if (r->offset + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->offset, length);
    r->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The first byte is the most significant: 01 2C gives 1 * 256 + 44 = 300. With n up to 4 the value
// fits the unsigned result.
unsigned readBigEndian(const unsigned char* p, int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// The size in the IHDR chunk, which a PNG file must begin with.
bool pngHeaderSize(const unsigned char* header, std::size_t length, long& w, long& h) {
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height. Upper limits are left to the callers.
    if (length < 24) return false;
    if (std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    w = long(readBigEndian(header + 16, 4));
    h = long(readBigEndian(header + 20, 4));
    return w > 0 && h > 0;
}

cairo_surface_t* decodePng(const std::string& bytes) {
    long claimedWidth = 0, claimedHeight = 0;
    // The claimed size must be judged before cairo sees the bytes, because cairo allocates the
    // whole picture from the same header.
    if (!pngHeaderSize(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), claimedWidth,
                       claimedHeight) ||
        !acceptableSize(claimedWidth, claimedHeight))
        return nullptr;
    MemoryReader reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readFromMemory, &reader);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return s;
    // Grey or palette files may come back in other formats; the rest of the
    // layer reads ARGB32 only.
    cairo_surface_t* out = newSurface(w, h);
    // If no surface could be made, out stays null and is returned as the failure, while the
    // decoded original is still released below.
    if (out) {
        cairo_t* cr = cairo_create(out);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(out);
    }
    cairo_surface_destroy(s);
    return out;
}

// libjpeg reports fatal errors through error_exit, which must not return.
struct JpegError {
    // Must stay the first member: the callbacks get a pointer to this manager and cast it back to
    // the JpegError around it.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool truncated;
};

void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Called as the decoder reads each part of a scan: past the scan bound the
// picture is given up like a broken one.
void jpegProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    // The count of scans met so far in the input. It is widened, like the sides below, so that the
    // products are computed in 64 bits.
    const long long scans = d->input_scan_number;
    const long long pixels = (long long)d->image_width * (long long)d->image_height;
    if (scans > kMaxJpegScans || scans * pixels > kMaxJpegScanPixels)
        std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Replaces libjpeg's own handler, so nothing is printed. Warnings arrive with a negative level;
// those other than the early end are ignored and the picture is kept.
void jpegMessage(j_common_ptr info, int level) {
    // A file that ends early decodes as grey filler; treat it as broken so a
    // half-downloaded picture is never taken for the real one.
    auto* err = reinterpret_cast<JpegError*>(info->err);
    if (level < 0 && err->mgr.msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

// Plain C-style on purpose: no object with a destructor may live across setjmp.
cairo_surface_t* decodeJpeg(const std::string& bytes) {
    jpeg_decompress_struct info;
    JpegError err;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    err.truncated = false;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = jpegProgress;
    // Both pointers change after setjmp and are read after longjmp. Without volatile their values
    // would be indeterminate there, and the cleanup could free the wrong thing or leak.
    cairo_surface_t* volatile surface = nullptr;
    unsigned char* volatile row = nullptr;
    // Fatal errors and the scan bound both land here, from any libjpeg call below. Either pointer
    // may still be null, depending on how far decoding got.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        std::free(row);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    // Set after jpeg_create_decompress, which clears the struct apart from the error manager and
    // client data; set earlier, the scan bound would be lost.
    info.progress = &progress;
    // The bytes are not copied, so they must stay alive and unchanged until decoding ends.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Decompression allocates for the whole picture (a progressive one up front).
    if (!acceptableSize(long(info.image_width), long(info.image_height))) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // libjpeg turns YCCK into CMYK but neither into RGB, so for both the last step is done by hand
    // in the pixel loop.
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = int(info.output_width), h = int(info.output_height), n = info.output_components;
    surface = newSurface(w, h);
    if (!surface) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    row = static_cast<unsigned char*>(std::malloc(size_t(w) * size_t(n)));
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        // Read before jpeg_read_scanlines, which advances output_scanline; read afterwards, each
        // row would land one line too low.
        int y = int(info.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        // The stride counts bytes and may include padding, so the row is found on the byte pointer
        // before the cast to pixels.
        auto* out = reinterpret_cast<std::uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + x * n;
            unsigned r, g, b;
            if (cmyk) {
                // Adobe writes CMYK inverted: the stored values are 255 - ink.
                unsigned k = p[3];
                // With inverted values 255 means no ink, so the product darkens: 128 with k 255
                // stays 128, with k 128 it becomes 64, and k 0 gives black.
                r = p[0] * k / 255;
                g = p[1] * k / 255;
                b = p[2] * k / 255;
            } else {
                r = p[0];
                g = p[1];
                b = p[2];
            }
            // One native-endian word per pixel, alpha on top. Full alpha makes cairo's
            // premultiplied form equal to the plain colour.
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    // Finishing reads on to the end marker and can itself raise the early-end warning, so
    // truncated is tested only after this call.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    if (err.truncated) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The pixels were written directly, so cairo must be told to drop anything it holds about the
    // old contents.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The content decides, not the file extension. Null means an unknown format or a failed decode.
cairo_surface_t* decode(const std::string& bytes) {
    if (isPng(bytes)) return decodePng(bytes);
    if (isJpeg(bytes)) return decodeJpeg(bytes);
    return nullptr;
}

// Past the largest side a surface may have, any size is as good as refused.
int toPixels(double points, double scale) {
    const double pixels = points * scale;
    // Written as a negation so that NaN also gives 0, a size newSurface refuses. 10.3 points at
    // scale 2 become 21 pixels; 0.2 points round to 0 and are refused too.
    if (!(pixels > 0)) return 0;
    if (pixels > double(kMaxSide)) return int(kMaxSide) + 1;
    return int(std::lround(pixels));
}

bool pngPixelSize(std::ifstream& in, int& w, int& h) {
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    long width = 0, height = 0;
    if (!pngHeaderSize(header, sizeof header, width, height) || width > kMaxSide || height > kMaxSide) return false;
    w = int(width);
    h = int(height);
    return true;
}

// Walks the marker segments up to the first start-of-frame, which holds the size.
bool jpegPixelSize(std::ifstream& in, int& w, int& h) {
    unsigned char soi[2];
    if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    for (;;) {
        int c = in.get();
        // Each turn must start at a marker. Any number of FF fill bytes may come before its code.
        if (c != 0xFF) return false;
        while (c == 0xFF) c = in.get();
        if (c == EOF) return false;
        const int marker = c;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA) return false;                 // end or scan before any frame
        unsigned char len[2];
        if (!in.read(reinterpret_cast<char*>(len), 2)) return false;
        const unsigned length = readBigEndian(len, 2);
        // The length counts its own two bytes, so 2 is an empty segment and less is malformed; it
        // would make the skip below go backwards.
        if (length < 2) return false;
        // C4, C8 and CC lie in the frame range but are not frames: Huffman tables, a reserved code
        // and arithmetic-coding settings.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            unsigned char frame[5];
            if (length < 7 || !in.read(reinterpret_cast<char*>(frame), 5)) return false;
            // The first of the five bytes is the sample precision; height comes before width.
            h = int(readBigEndian(frame + 1, 2));
            w = int(readBigEndian(frame + 3, 2));
            return w > 0 && h > 0;
        }
        // Two bytes of the segment are already read: a length of 16 leaves 14 to skip.
        if (!in.seekg(length - 2, std::ios::cur)) return false;
    }
}

} // namespace

double imageScaleForPath(const std::string& path) {
    std::string name = fnd::FileManager::lastPathComponent(path);
    std::string::size_type dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0 ? 2 : 1;
}

Size imageSizeFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // Peeking leaves the byte in the stream, as both readers check the signature from the start. A
    // 200 x 100 pixel "@2x" file is reported as 100 x 50 points.
    int first = in.peek();
    int w = 0, h = 0;
    bool ok = first == 0x89 ? pngPixelSize(in, w, h) : first == 0xFF ? jpegPixelSize(in, w, h) : false;
    if (!ok) return {};
    double scale = imageScaleForPath(path);
    return {w / scale, h / scale};
}

namespace {

// The mutex guards path and picture together; path has a meaning only while picture is valid.
struct Preload {
    std::mutex mutex;
    std::string path;
    std::future<Image> picture; // an unused one is waited for at exit
};

Preload& preload() {
    static Preload p;
    return p;
}

Image decodeFile(const std::string& path) {
    std::string bytes;
    if (!fnd::FileManager::readFile(path, bytes)) return {};
    return Image::imageWithData(bytes, imageScaleForPath(path));
}

} // namespace

void preloadImageFile(const std::string& path) {
    if (path.empty()) return;
    Preload& p = preload();
    std::future<Image> started = std::async(std::launch::async, decodeFile, path);
    // Declared outside the locked block so it is destroyed after the unlock: the destructor of a
    // std::async future waits for its task, and loads on other threads would be held up by it.
    std::future<Image> replaced;
    {
        std::lock_guard lock(p.mutex);
        replaced = std::move(p.picture);
        p.path = path;
        p.picture = std::move(started);
    }
}

Image Image::imageWithContentsOfFile(const std::string& path) {
    Preload& p = preload();
    std::future<Image> preloaded;
    {
        std::lock_guard lock(p.mutex);
        if (p.picture.valid() && p.path == path) {
            // Moving the future out makes a preload good for one load; the next load of the same
            // path decodes the file again.
            preloaded = std::move(p.picture);
            p.path.clear();
        }
    }
    // get() waits for a decode still running, with the mutex already released.
    return preloaded.valid() ? preloaded.get() : decodeFile(path);
}

Image Image::imageWithData(const std::string& bytes, double scale) {
    Image image;
    image.surface_ = adopt(decode(bytes));
    if (image.surface_) image.scale_ = scale > 0 ? scale : 1;
    return image;
}

Image Image::blank(Size size, double scale, Color fill) {
    if (scale <= 0) scale = 1;
    Image image;
    // Halves round away from zero: 100.25 points at scale 2 become 201 pixels, and size() then
    // reports 100.5.
    image.surface_ = adopt(newSurface(toPixels(size.width, scale), toPixels(size.height, scale)));
    if (!image.surface_) return {};
    image.scale_ = scale;
    if (!fill.isClear()) {
        cairo_t* cr = cairo_create(image.surface_.get());
        cairo_set_source_rgba(cr, fill.red, fill.green, fill.blue, fill.alpha);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(image.surface_.get());
    }
    return image;
}

// Takes ownership of the surface even when refusing it, so the caller must not destroy it
// afterwards.
Image Image::fromCairoSurface(cairo_surface_t* surface, double scale) {
    if (!surface) return {};
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return {};
    }
    Image image;
    image.surface_ = adopt(surface);
    if (image.surface_) image.scale_ = scale > 0 ? scale : 1;
    return image;
}

int Image::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Image::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }
Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

Image Image::scaledToSize(Size size) const {
    if (isEmpty()) return {};
    Image out = blank(size, scale_);
    if (out.isEmpty()) return {};
    cairo_t* cr = cairo_create(out.surface_.get());
    // The factors come from the rounded pixel sizes, not the requested points, so the picture
    // exactly fills the new surface. The scale is kept; cap insets are not.
    cairo_scale(cr, double(out.pixelWidth()) / pixelWidth(), double(out.pixelHeight()) / pixelHeight());
    cairo_set_source_surface(cr, surface_.get(), 0, 0);
    // Padding keeps the edges from fading into transparency when sampled.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out.surface_.get());
    return out;
}

Image Image::croppedToPixels(Rect pixelRect) const {
    if (isEmpty()) return {};
    // Clipped to the picture first; its borders are whole numbers, so rounding outward cannot
    // leave it. A rectangle from x 1.2 to 3.5 takes columns 1 to 3, three pixels wide.
    Rect r = pixelRect.intersection(Rect(0, 0, pixelWidth(), pixelHeight()));
    int x0 = int(std::floor(r.minX())), y0 = int(std::floor(r.minY()));
    int x1 = int(std::ceil(r.maxX())), y1 = int(std::ceil(r.maxY()));
    if (r.isEmpty() || x1 <= x0 || y1 <= y0) return {};
    Image out;
    out.surface_ = adopt(newSurface(x1 - x0, y1 - y0));
    if (!out.surface_) return {};
    out.scale_ = scale_;
    cairo_t* cr = cairo_create(out.surface_.get());
    // The negative offset brings pixel (x0, y0) to the origin of the new surface.
    cairo_set_source_surface(cr, surface_.get(), -x0, -y0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out.surface_.get());
    return out;
}

std::string Image::pngData() const {
    std::string bytes;
    if (isEmpty()) return bytes;
    cairo_surface_flush(surface_.get());
    // On failure the bytes gathered so far are dropped, so callers get a whole PNG or an empty
    // string, which writePNG reports as false.
    if (cairo_surface_write_to_png_stream(surface_.get(), appendToString, &bytes) != CAIRO_STATUS_SUCCESS) return {};
    return bytes;
}

bool Image::writePNG(const std::string& path) const {
    std::string bytes = pngData();
    return !bytes.empty() && fnd::FileManager::writeFileAtomically(path, bytes);
}

Image Image::resizableImageWithCapInsets(EdgeInsets caps) const {
    // The copy shares the pixels with this image; the insets and the stretch flag are its own.
    Image copy = *this;
    if (isEmpty()) return copy;
    auto clamp = [](double v) { return std::max(0.0, v); };
    copy.capInsets_ = {clamp(caps.top), clamp(caps.left), clamp(caps.bottom), clamp(caps.right)};
    copy.stretchable_ = true;
    return copy;
}

Image Image::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const {
    Size s = size();
    EdgeInsets caps;
    if (leftCapWidth > 0) {
        caps.left = leftCapWidth;
        // Leaves one point to stretch: 20 wide with a left cap of 9 gives a right cap of 10. A
        // left cap as wide as the image or wider gives 0.
        caps.right = std::max(0.0, s.width - leftCapWidth - 1);
    }
    if (topCapHeight > 0) {
        caps.top = topCapHeight;
        caps.bottom = std::max(0.0, s.height - topCapHeight - 1);
    }
    return resizableImageWithCapInsets(caps);
}

Color Image::pixelAt(int x, int y) const {
    if (isEmpty() || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clearColor();
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * size_t(stride))[x];
    double a = ((p >> 24) & 0xFF) / 255.0;
    if (a == 0) return Color::clearColor();
    // Cairo stores colours multiplied by alpha, so they are divided back: red 64 at alpha 128
    // gives 0.5. The cap holds channels stored above their alpha at 1, and the return above avoids
    // dividing by zero.
    auto channel = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xFF) / 255.0 / a); };
    return {channel(16), channel(8), channel(0), a};
}

} // namespace gfx
