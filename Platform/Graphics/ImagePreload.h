#pragma once

#include <string>

namespace gfx {

// Starts decoding a picture file on another thread, for a picture that a first
// screen is sure to show: the next Image::imageWithContentsOfFile of the same
// path takes that picture, waiting for it if need be; later ones read the file
// again. One file at a time: a second call replaces the first.
void preloadImageFile(const std::string& path);

} // namespace gfx
