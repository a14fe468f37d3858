/*
 * Describes one thumbnail job, fixed at construction except for the weak link to the view, which a
 * lock guards. Name, cache key and tag are derived one from the other, and newForView then stamps
 * the tag on the view.
 */
#include "Classes/Library/ReaderThumbRequest.h"

#include "Classes/Library/ReaderThumbView.h"

#include <cstdio>
#include <functional>

namespace {

// Fractions of a point are cut off, so page 7 at 100.6 by 140 gives "0000007-0100x0140". The zeros
// are minimum widths; longer numbers take more room.
std::string nameOf(int page, gfx::Size size) {
    char text[40];
    std::snprintf(text, sizeof text, "%07d-%04dx%04d", page, static_cast<int>(size.width),
                  static_cast<int>(size.height));
    return text;
}

std::uint64_t tagOf(const std::string& key) {
    // 0 means "no thumbnail wanted".
    const std::uint64_t hash = std::hash<std::string>{}(key);
    return hash == 0 ? 1 : hash;
}

} // namespace

// The derived members lean on the declaration order: guid and thumbName before cacheKey, cacheKey
// before targetTag.
ReaderThumbRequest::ReaderThumbRequest(std::weak_ptr<ReaderThumbView> view, std::string url,
                                       std::optional<std::string> pw, std::string id, int page, gfx::Size size,
                                       double screenScale, std::shared_ptr<gfx::PdfDocument> pdf)
    : fileURL(std::move(url)), password(std::move(pw)), guid(std::move(id)), thumbPage(page), thumbSize(size),
      thumbName(nameOf(page, size)), cacheKey(thumbName + "+" + guid), targetTag(tagOf(cacheKey)), scale(screenScale),
      document(std::move(pdf)), view_(std::move(view)) {}

std::shared_ptr<ReaderThumbRequest> ReaderThumbRequest::newForView(const std::shared_ptr<ReaderThumbView>& view,
                                                                   std::string fileURL,
                                                                   std::optional<std::string> password,
                                                                   std::string guid, int page, gfx::Size size,
                                                                   double scale,
                                                                   std::shared_ptr<gfx::PdfDocument> document) {
    auto request = std::make_shared<ReaderThumbRequest>(view, std::move(fileURL), std::move(password), std::move(guid),
                                                        page, size, scale, std::move(document));
    // The newest request overwrites the tag, which is how an image for an earlier one can be told
    // to be no longer wanted.
    if (view) view->targetTag = request->targetTag;
    return request;
}

std::shared_ptr<ReaderThumbView> ReaderThumbRequest::thumbView() const {
    // Another thread may clear the view meanwhile; the caller gets a strong hold or null.
    std::lock_guard<std::mutex> guard(lock_);
    return view_.lock();
}

void ReaderThumbRequest::clearThumbView() {
    std::lock_guard<std::mutex> guard(lock_);
    view_.reset();
}
