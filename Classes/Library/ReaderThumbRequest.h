#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/PdfDocument.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class ReaderThumbView;

// One ask for a thumbnail: a document, a page and a size, and the view that
// wants the image. Everything but the view is fixed when it is made.
class ReaderThumbRequest {
public:
    static std::shared_ptr<ReaderThumbRequest> newForView(const std::shared_ptr<ReaderThumbView>& view,
                                                          std::string fileURL, std::optional<std::string> password,
                                                          std::string guid, int page, gfx::Size size, double scale = 1,
                                                          std::shared_ptr<gfx::PdfDocument> document = nullptr);

    // The view, or none once the work for it was cancelled or the view is gone.
    std::shared_ptr<ReaderThumbView> thumbView() const;
    void clearThumbView();

    const std::string fileURL;
    const std::optional<std::string> password;
    const std::string guid;
    const int thumbPage;
    const gfx::Size thumbSize;
    // "%07d-%04dx%04d" of the page and the size's whole points.
    const std::string thumbName;
    // thumbName "+" guid.
    const std::string cacheKey;
    // A hash of the key, also written into the view when the request is made.
    const std::uint64_t targetTag;
    const double scale;
    // The reader's open document, rendered from instead of opening the file
    // again; none opens the file.
    const std::shared_ptr<gfx::PdfDocument> document;

    ReaderThumbRequest(std::weak_ptr<ReaderThumbView> view, std::string fileURL, std::optional<std::string> password,
                       std::string guid, int page, gfx::Size size, double scale,
                       std::shared_ptr<gfx::PdfDocument> document = nullptr);

private:
    mutable std::mutex lock_;
    std::weak_ptr<ReaderThumbView> view_;
};
