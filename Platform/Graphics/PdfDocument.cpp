#include "Platform/Graphics/PdfDocument.h"

#include "Platform/Graphics/DrawingContext.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

struct PageRef {
    PopplerPage* page = nullptr;
    PageRef(PopplerDocument* doc, int pageNumber) {
        if (doc && pageNumber >= 1 && pageNumber <= poppler_document_get_n_pages(doc))
            page = poppler_document_get_page(doc, pageNumber - 1);
    }
    ~PageRef() {
        if (page) g_object_unref(page);
    }
    PageRef(const PageRef&) = delete;
    PageRef& operator=(const PageRef&) = delete;
};

PopplerDocument* load(const std::string* uri, GBytes* bytes, const char* password, bool& locked) {
    GError* error = nullptr;
    PopplerDocument* doc = uri ? poppler_document_new_from_file(uri->c_str(), password, &error)
                               : poppler_document_new_from_bytes(bytes, password, &error);
    locked = !doc && error && g_error_matches(error, POPPLER_ERROR, POPPLER_ERROR_ENCRYPTED);
    if (error) g_error_free(error);
    return doc;
}

// Renders the page's region so that it fills a user-space rect of the context.
void renderRegion(cairo_t* cr, PopplerPage* page, Rect region, Rect into) {
    double pw, ph;
    poppler_page_get_size(page, &pw, &ph);
    cairo_save(cr);
    cairo_rectangle(cr, into.x(), into.y(), into.width(), into.height());
    cairo_clip(cr);
    cairo_translate(cr, into.x(), into.y());
    cairo_scale(cr, into.width() / region.width(), into.height() / region.height());
    cairo_translate(cr, -region.x(), -region.y());
    cairo_rectangle(cr, 0, 0, pw, ph);
    cairo_clip(cr);
    poppler_page_render(page, cr);
    cairo_restore(cr);
}

} // namespace

std::shared_ptr<PdfDocument> PdfDocument::openFile(const std::string& path, const std::string& password) {
    return open(&path, nullptr, password);
}

std::shared_ptr<PdfDocument> PdfDocument::openData(const std::string& bytes, const std::string& password) {
    return open(nullptr, &bytes, password);
}

bool PdfDocument::needsPassword(const std::string& path) {
    gchar* u = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!u) return false;
    const std::string uri = u;
    g_free(u);
    bool locked = false;
    if (PopplerDocument* doc = load(&uri, nullptr, nullptr, locked)) g_object_unref(doc);
    return locked;
}

std::shared_ptr<PdfDocument> PdfDocument::open(const std::string* path, const std::string* data,
                                               const std::string& password) {
    std::string uri;
    GBytes* bytes = nullptr;
    if (path) {
        GError* error = nullptr;
        gchar* u = g_filename_to_uri(path->c_str(), nullptr, &error);
        if (!u) {
            if (error) g_error_free(error);
            return nullptr;
        }
        uri = u;
        g_free(u);
    } else {
        if (data->empty()) return nullptr;
        bytes = g_bytes_new(data->data(), data->size());
    }
    bool locked = false;
    PopplerDocument* doc = load(path ? &uri : nullptr, bytes, nullptr, locked);
    if (!doc && locked && !password.empty()) doc = load(path ? &uri : nullptr, bytes, password.c_str(), locked);
    if (bytes) g_bytes_unref(bytes);
    if (!doc) return nullptr;
    return std::shared_ptr<PdfDocument>(new PdfDocument(doc));
}

PdfDocument::~PdfDocument() { g_object_unref(document_); }

int PdfDocument::pageCount() const { return poppler_document_get_n_pages(document_); }

Size PdfDocument::pageSize(int pageNumber) const {
    PageRef ref(document_, pageNumber);
    if (!ref.page) return {};
    double w, h;
    poppler_page_get_size(ref.page, &w, &h);
    return {w, h};
}

std::string PdfDocument::pageText(int pageNumber) const {
    PageRef ref(document_, pageNumber);
    if (!ref.page) return {};
    gchar* text = poppler_page_get_text(ref.page);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

std::string PdfDocument::title() const {
    gchar* title = poppler_document_get_title(document_);
    std::string out = title ? title : "";
    g_free(title);
    return out;
}

std::vector<PdfLink> PdfDocument::links(int pageNumber) const {
    std::vector<PdfLink> out;
    PageRef ref(document_, pageNumber);
    if (!ref.page) return out;
    double pw, ph;
    poppler_page_get_size(ref.page, &pw, &ph);
    GList* mappings = poppler_page_get_link_mapping(ref.page);
    for (GList* item = mappings; item; item = item->next) {
        auto* mapping = static_cast<PopplerLinkMapping*>(item->data);
        PdfLink link;
        // Poppler gives the area with the origin at the bottom left.
        const PopplerRectangle& a = mapping->area;
        link.rect =
            Rect(std::min(a.x1, a.x2), ph - std::max(a.y1, a.y2), std::fabs(a.x2 - a.x1), std::fabs(a.y2 - a.y1));
        PopplerAction* action = mapping->action;
        if (action && action->type == POPPLER_ACTION_URI && action->uri.uri) {
            link.uri = action->uri.uri;
        } else if (action && action->type == POPPLER_ACTION_GOTO_DEST && action->goto_dest.dest) {
            PopplerDest* dest = action->goto_dest.dest;
            if (dest->type == POPPLER_DEST_NAMED && dest->named_dest) {
                if (PopplerDest* found = poppler_document_find_dest(document_, dest->named_dest)) {
                    link.page = found->page_num;
                    poppler_dest_free(found);
                }
            } else {
                link.page = dest->page_num;
            }
        }
        if (!link.uri.empty() || link.page > 0) out.push_back(link);
    }
    poppler_page_free_link_mapping(mappings);
    return out;
}

void PdfDocument::drawPage(int pageNumber, DrawingContext& context, Rect rect) const {
    PageRef ref(document_, pageNumber);
    if (!ref.page || rect.isEmpty()) return;
    double pw, ph;
    poppler_page_get_size(ref.page, &pw, &ph);
    if (pw <= 0 || ph <= 0) return;
    double s = std::min(rect.width() / pw, rect.height() / ph);
    Rect into(rect.x() + (rect.width() - pw * s) / 2, rect.y() + (rect.height() - ph * s) / 2, pw * s, ph * s);
    renderRegion(context.cairo(), ref.page, Rect(0, 0, pw, ph), into);
}

Image PdfDocument::renderPage(int pageNumber, Size size, double scale, Rect region) const {
    PageRef ref(document_, pageNumber);
    if (!ref.page) return {};
    double pw, ph;
    poppler_page_get_size(ref.page, &pw, &ph);
    if (region.isEmpty()) region = Rect(0, 0, pw, ph);
    Image image = Image::blank(size, scale, Color::whiteColor());
    if (image.isEmpty()) return {};
    DrawingContext context(image);
    renderRegion(context.cairo(), ref.page, region, Rect(0, 0, size.width, size.height));
    return image;
}

} // namespace gfx
