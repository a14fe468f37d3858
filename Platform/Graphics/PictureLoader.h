#pragma once

#include "Platform/Graphics/Image.h"

#include <functional>
#include <string>

namespace gfx {

// Decodes picture files on a thread of its own, so that a large picture never
// holds up the main loop. The image handed out at once has the file's size (read
// from its header) and shows a stand-in until the file's pixels arrive; they are
// then drawn into it on the main loop, so that every copy of it, and every view
// that shows one, shows the picture from then on.
class PictureLoader {
public:
    // The picture of the file, its pixels to come; until then it shows
    // `meanwhile` stretched to its size (or nothing). `stillWanted` is asked on
    // the main loop when the pixels arrive: false drops them (the stand-in
    // stays); `arrived` is called once they are in place, with the picture (a
    // copy sharing its pixels). When the header cannot
    // be read the answer is `meanwhile` itself. A picture that no longer has any
    // copy is not decoded, or its pixels are dropped.
    static Image imageOfFileLater(const std::string& path, const Image& meanwhile,
                                  std::function<bool()> stillWanted,
                                  std::function<void(const Image& picture)> arrived);

    // Waits until every picture asked for has been decoded and handed to the main
    // loop; true when some still waits there to be put in place.
    static bool waitUntilDecoded();
};

} // namespace gfx
