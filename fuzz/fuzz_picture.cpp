// Pictures from the server (PNG, JPEG): decoded from memory, and their size read
// from the file's header alone. A decoded picture is never larger than the limit,
// and a size the header walk finds is the decoded one (the walk may give up on
// damage the decoder tolerates: then it finds none).
#include "Platform/Graphics/Image.h"
#include "fuzz/FuzzHome.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzhome::home() + "/picture.png";
    const std::string bytes = fuzzhome::text(data, size);
    gfx::Image image = gfx::Image::imageWithData(bytes);
    if (!fnd::FileManager::writeFileAtomically(path, bytes)) std::abort();
    gfx::Size header = gfx::imageSizeFromFile(path);
    if (!image.isEmpty()) {
        if (long(image.pixelWidth()) * long(image.pixelHeight()) > 8192L * 6144L) std::abort();
        const bool found = header.width > 0 || header.height > 0;
        if (found && (header.width != image.pixelWidth() || header.height != image.pixelHeight())) std::abort();
        image.scaledToSize({16, 16});
    }
    return 0;
}
