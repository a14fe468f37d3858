#pragma once

#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// Writes a PDF document page by page through a DrawingContext, in memory or to a
// file. Units are PDF points with the origin at a page's top left.
class PdfWriter {
public:
    // Pages take this size unless beginPage() is given another.
    explicit PdfWriter(Size pageSize);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // The document's title in its information dictionary; before the first page.
    void setTitle(const std::string& title);

    // Ends the page being drawn (if any) and starts a new one; the context is
    // valid until the next beginPage() or finish().
    DrawingContext& beginPage();
    DrawingContext& beginPage(Size pageSize);
    int pageCount() const { return pages_; }

    // Ends the document; a document without any page gets one blank page.
    // Answers the whole PDF, or "" when writing failed.
    const std::string& finish();
    // finish(), then the PDF is written beside the path and renamed into place.
    bool finishToFile(const std::string& path);

private:
    Size pageSize_;
    cairo_surface_t* surface_ = nullptr;
    std::unique_ptr<DrawingContext> page_;
    std::string data_;
    int pages_ = 0;
    bool finished_ = false;
    bool failed_ = false;
};

} // namespace gfx
