/*
 * Collects a PDF in a string as cairo produces it. Starting a page first emits the one before it,
 * and finish() emits the last one and closes the surface, so the string is complete only after
 * finish(). The destructor also goes through finish(), so the surface is closed while the string
 * it writes to still exists.
 */
#include "Platform/Graphics/PdfWriter.h"

#include "Platform/Foundation/FileManager.h"

#include <cairo-pdf.h>
#include <cairo.h>

namespace gfx {

namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

PdfWriter::PdfWriter(Size pageSize) : pageSize_(pageSize) {
    // Cairo keeps the address of data_ for later writes, so the writer must stay where it was
    // built.
    surface_ = cairo_pdf_surface_create_for_stream(appendToString, &data_, pageSize.width, pageSize.height);
    failed_ = cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS;
}

PdfWriter::~PdfWriter() {
    finish();
    cairo_surface_destroy(surface_);
}

void PdfWriter::setTitle(const std::string& title) {
    if (!finished_) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
}

DrawingContext& PdfWriter::beginPage() { return beginPage(pageSize_); }

DrawingContext& PdfWriter::beginPage(Size pageSize) {
    if (page_) {
        cairo_show_page(page_->cairo());
        page_.reset();
    }
    // Each page gets a fresh cairo context so no state carries over.
    cairo_pdf_surface_set_size(surface_, pageSize.width, pageSize.height);
    cairo_t* cr = cairo_create(surface_);
    page_ = std::make_unique<DrawingContext>(cr);
    cairo_destroy(cr);
    if (!finished_) ++pages_;
    return *page_;
}

const std::string& PdfWriter::finish() {
    if (finished_) return data_;
    finished_ = true;
    if (page_) {
        cairo_show_page(page_->cairo());
        page_.reset();
    }
    cairo_surface_finish(surface_);
    // Partial output is thrown away, so an empty string means failure.
    if (failed_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) data_.clear();
    return data_;
}

bool PdfWriter::finishToFile(const std::string& path) {
    const std::string& pdf = finish();
    return !pdf.empty() && fnd::FileManager::writeFileAtomically(path, pdf);
}

} // namespace gfx
