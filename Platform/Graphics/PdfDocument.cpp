/*
 * Opens PDFs through poppler and answers page sizes, text, links and rendered pictures from them.
 * Opening has a fixed order: the raw bytes are scanned for the object counts they declare, and
 * poppler is given the document only when these stay within a limit tied to its size, first
 * without a password and then with the caller's. Afterwards each page method takes the document's
 * lock, fetches its page by number, does its work and lets the page go. Drawing into a context and
 * rendering to an image both end in renderRegion(), which maps part of a page onto a rect.
 */
#include "Platform/Graphics/PdfDocument.h"

#include "Platform/Graphics/DrawingContext.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gfx {

namespace {

// Holds one page reference for a scope. The page stays null for a null document or a number
// outside 1 to the page count, so callers test it before use. Copying is deleted because two
// holders would release the same reference twice.
struct PageRef {
    PopplerPage* page = nullptr;
    PageRef(PopplerDocument* doc, int pageNumber) {
        // Callers count from 1 and poppler from 0, so page 1 is index 0.
        if (doc && pageNumber >= 1 && pageNumber <= poppler_document_get_n_pages(doc))
            page = poppler_document_get_page(doc, pageNumber - 1);
    }
    ~PageRef() {
        if (page) g_object_unref(page);
    }
    PageRef(const PageRef&) = delete;
    PageRef& operator=(const PageRef&) = delete;
};

// Opens from the uri when there is one, else from the bytes. The caller owns the returned
// reference; on failure it is null and the problem tells a locked document from an unreadable one.
PopplerDocument* load(const std::string* uri, GBytes* bytes, const char* password, PdfProblem& problem) {
    GError* error = nullptr;
    PopplerDocument* doc = uri ? poppler_document_new_from_file(uri->c_str(), password, &error)
                               : poppler_document_new_from_bytes(bytes, password, &error);
    // Only the encryption error counts as locked, since that is what makes open() try again with
    // the password.
    const bool locked = !doc && error && g_error_matches(error, POPPLER_ERROR, POPPLER_ERROR_ENCRYPTED);
    problem = doc ? PdfProblem::None : locked ? PdfProblem::Locked : PdfProblem::Unreadable;
    if (error) g_error_free(error);
    return doc;
}

// ---- The declared-objects check: a scan over the raw bytes, no PDF parsing.

bool isPdfSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// These end a token without any space, so "/Size 12/Root" still reads as 12.
bool isPdfDelimiter(char c) {
    return isPdfSpace(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')' ||
           c == '{' || c == '}' || c == '%';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers saturate far above any limit, so no sum or product of them overflows.
constexpr std::uint64_t kHuge = std::uint64_t(1) << 60;

// A cursor that only moves forward over a view of the bytes, which must outlive it. A failed
// integer() may still have moved past leading space.
struct Scanner {
    std::string_view text;
    std::size_t at = 0;

    void skipSpace() {
        while (at < text.size() && isPdfSpace(text[at])) ++at;
    }
    // An unsigned integer standing alone as a token; none for anything else.
    bool integer(std::uint64_t& value) {
        skipSpace();
        std::size_t end = at;
        value = 0;
        while (end < text.size() && isDigit(text[end])) {
            // The value is capped at 2^60 on every digit, and ten times that plus 9 still fits in
            // 64 bits, so a long run of digits cannot wrap round to a small number.
            value = std::min(kHuge, value * 10 + std::uint64_t(text[end] - '0'));
            ++end;
        }
        // The digits must end at a delimiter or at the end of the text: "12]" gives 12, while
        // "12.5" and "12a" give nothing.
        if (end == at || (end < text.size() && !isPdfDelimiter(text[end]))) return false;
        at = end;
        return true;
    }
    // Steps over one run of regular characters; false when a delimiter or the end of the text
    // comes first.
    bool token() {
        skipSpace();
        const std::size_t start = at;
        while (at < text.size() && !isPdfDelimiter(text[at])) ++at;
        return at > start;
    }
};

// Whether the keyword at the position stands alone ("xref", not "startxref";
// "/Size", not "/SizeX"). A name needs nothing before it: "/XRef/Size" holds one.
bool keywordAt(std::string_view text, std::size_t at, std::string_view keyword) {
    if (keyword[0] != '/' && at > 0 && !isPdfDelimiter(text[at - 1])) return false;
    const std::size_t end = at + keyword.size();
    return end >= text.size() || isPdfDelimiter(text[end]);
}

// The largest object count the bytes declare, stopping early past the limit:
// a trailer's or cross-reference stream's /Size, page and object counts, the
// subsections of an xref table and of an /Index array (first + count), and
// "n g obj" headers, which poppler's repair of a damaged file trusts as well.
std::uint64_t largestDeclared(std::string_view text, std::uint64_t limit) {
    std::uint64_t largest = 0;
    auto note = [&](std::uint64_t count) { largest = std::max(largest, count); };
    // Calls read for each standalone occurrence of the keyword. The search ends once a count has
    // passed the limit, because nothing found later can change the verdict.
    auto each = [&](std::string_view keyword, auto&& read) {
        for (std::size_t at = text.find(keyword); at != std::string_view::npos && largest <= limit;
             at = text.find(keyword, at + 1)) {
            if (keywordAt(text, at, keyword)) read(at);
        }
    };
    // Counts that stand for objects too: every page is one (a page tree's
    // /Count, a linearized file's /N, which poppler takes as the page count),
    // as is every object of an object stream (/N).
    for (std::string_view key : {std::string_view("/Size"), std::string_view("/Count"), std::string_view("/N")}) {
        each(key, [&](std::size_t at) {
            Scanner s{text, at + key.size()};
            std::uint64_t count;
            if (s.integer(count)) note(count);
        });
    }
    // "/Index [0 5 20 3]" notes 5 and then 23; the closing bracket is no integer and ends the
    // loop.
    each("/Index", [&](std::size_t at) {
        Scanner s{text, at + 6};
        s.skipSpace();
        if (s.at >= text.size() || text[s.at] != '[') return;
        ++s.at;
        std::uint64_t first, count;
        while (largest <= limit && s.integer(first) && s.integer(count)) note(first + count);
    });
    // After "xref", the subsection "0 6" notes 6 and its six entries are stepped over; the next
    // pair is then read as another subsection. The word "trailer" is no integer and ends the walk.
    each("xref", [&](std::size_t at) {
        Scanner s{text, at + 4};
        std::uint64_t first, count;
        // Each subsection: "first count", then count entries of three tokens.
        while (largest <= limit && s.integer(first) && s.integer(count)) {
            note(first + count);
            // The count comes from the file, so the loop also ends when the tokens run out or when
            // the count just noted is past the limit.
            for (std::uint64_t entry = 0; entry < count && largest <= limit; ++entry) {
                if (!s.token() || !s.token() || !s.token()) return;
            }
        }
    });
    each("obj", [&](std::size_t at) {
        // Back over " g " and "n" before the keyword.
        std::size_t p = at;
        // Answers whether it moved at all, so that each space and number of the header has to be
        // present.
        auto back = [&](bool digits) {
            const std::size_t end = p;
            while (p > 0 && (digits ? isDigit(text[p - 1]) : isPdfSpace(text[p - 1]))) --p;
            return p < end;
        };
        // For "12 0 obj" this steps back over the space, the 0 and the space before it, leaving p
        // at the end of "12". "endobj" never gets here, as its "obj" does not stand alone.
        if (!back(false) || !back(true) || !back(false)) return;
        const std::size_t numberEnd = p;
        if (!back(true)) return;
        Scanner s{text, p};
        std::uint64_t number;
        // Object numbers start at 0, so a highest number of 12 takes room for 13 objects.
        if (s.integer(number) && s.at == numberEnd) note(number + 1);
    });
    return largest;
}

// Renders the page's region so that it fills a user-space rect of the context.
void renderRegion(cairo_t* cr, PopplerPage* page, Rect region, Rect into) {
    double pw, ph;
    poppler_page_get_size(page, &pw, &ph);
    cairo_save(cr);
    // The first clip keeps the parts of the page outside the region from spilling past the target
    // rect.
    cairo_rectangle(cr, into.x(), into.y(), into.width(), into.height());
    cairo_clip(cr);
    // Cairo applies the transform added last first: the region's corner moves to the origin, is
    // scaled, then moves to the target. With region (100, 50, 200, 100) and target (0, 0, 400,
    // 200), page point (300, 150) lands on (400, 200). The region's width and height are divisors
    // and must not be 0.
    cairo_translate(cr, into.x(), into.y());
    cairo_scale(cr, into.width() / region.width(), into.height() / region.height());
    cairo_translate(cr, -region.x(), -region.y());
    // The second clip, now in page points, keeps the drawing on the page when the region reaches
    // past its edge.
    cairo_rectangle(cr, 0, 0, pw, ph);
    cairo_clip(cr);
    poppler_page_render(page, cr);
    cairo_restore(cr);
}

} // namespace

std::size_t PdfDocument::objectLimitForSize(std::size_t bytes) {
    // No object takes less than a byte of its file; small files may still
    // number their objects loosely.
    return 65536 + bytes;
}

// The limit itself still passes: 1000 bytes may declare 66536 objects but not 66537.
bool PdfDocument::declaredObjectsFit(std::string_view bytes) {
    const std::uint64_t limit = objectLimitForSize(bytes.size());
    return largestDeclared(bytes, limit) <= limit;
}

std::shared_ptr<PdfDocument> PdfDocument::openFile(const std::string& path, const std::string& password,
                                                   PdfProblem* problem) {
    return open(&path, nullptr, password, problem);
}

std::shared_ptr<PdfDocument> PdfDocument::openData(const std::string& bytes, const std::string& password,
                                                   PdfProblem* problem) {
    return open(nullptr, &bytes, password, problem);
}

// Opens the document just to measure its first page, then drops it. The problem from opening is
// passed on as it is.
PdfProblem PdfDocument::checkFile(const std::string& path, const std::string& password) {
    PdfProblem problem = PdfProblem::None;
    auto document = openFile(path, password, &problem);
    if (!document) return problem;
    const Size first = document->pageSize(1);
    // An infinite size would pass the tests against 0, so finiteness is asked for separately.
    const bool area = std::isfinite(first.width) && std::isfinite(first.height) && first.width > 0 && first.height > 0;
    return document->pageCount() > 0 && area ? PdfProblem::None : PdfProblem::NoPages;
}

// Exactly one of path and data is given. Every way out goes through answer(), which reports the
// reason held in why at that moment; it starts as Unreadable, so only the other reasons are set
// explicitly.
std::shared_ptr<PdfDocument> PdfDocument::open(const std::string* path, const std::string* data,
                                               const std::string& password, PdfProblem* problem) {
    PdfProblem why = PdfProblem::Unreadable;
    auto answer = [&](std::shared_ptr<PdfDocument> document) {
        if (problem) *problem = document ? PdfProblem::None : why;
        return document;
    };
    std::string uri;
    GBytes* bytes = nullptr;
    if (path) {
        // The file is looked over through a read-only mapping before poppler
        // reads it.
        GMappedFile* mapped = g_mapped_file_new(path->c_str(), FALSE, nullptr);
        if (!mapped) return answer(nullptr);
        // The view points into the mapping, so the scan has to finish before the unref below.
        // After that only its length may be asked for.
        const std::string_view text(g_mapped_file_get_contents(mapped), g_mapped_file_get_length(mapped));
        const bool fits = !text.empty() && declaredObjectsFit(text);
        g_mapped_file_unref(mapped);
        if (!fits) {
            // An empty file does not fit either, but it stays Unreadable.
            if (!text.empty()) why = PdfProblem::Oversized;
            return answer(nullptr);
        }
        GError* error = nullptr;
        // Poppler opens files by URI. The conversion needs an absolute path; a relative one fails
        // here and is answered as Unreadable.
        gchar* u = g_filename_to_uri(path->c_str(), nullptr, &error);
        if (!u) {
            if (error) g_error_free(error);
            return answer(nullptr);
        }
        uri = u;
        g_free(u);
    } else {
        if (data->empty()) return answer(nullptr);
        if (!declaredObjectsFit(*data)) {
            why = PdfProblem::Oversized;
            return answer(nullptr);
        }
        // Copies the bytes, so the document does not depend on the caller's string staying alive.
        bytes = g_bytes_new(data->data(), data->size());
    }
    // The retry needs the Locked answer of this first attempt, and overwrites it: a wrong password
    // leaves Locked, the right one None.
    PopplerDocument* doc = load(path ? &uri : nullptr, bytes, nullptr, why);
    if (!doc && why == PdfProblem::Locked && !password.empty())
        doc = load(path ? &uri : nullptr, bytes, password.c_str(), why);
    if (bytes) g_bytes_unref(bytes);
    if (!doc) return answer(nullptr);
    // The new object takes over the poppler reference and releases it in its destructor.
    return answer(std::shared_ptr<PdfDocument>(new PdfDocument(doc)));
}

// The page count is read once, here, so pageCount() needs no lock.
PdfDocument::PdfDocument(PopplerDocument* document)
    : document_(document), pageCount_(std::max(0, poppler_document_get_n_pages(document))) {}

PdfDocument::~PdfDocument() { g_object_unref(document_); }

Size PdfDocument::pageSize(int pageNumber) const {
    // The guard is declared before the page reference, so the page is released first, still under
    // the lock. The other page methods depend on the same order.
    std::lock_guard<std::mutex> guard(lock_);
    PageRef ref(document_, pageNumber);
    if (!ref.page) return {};
    double w, h;
    poppler_page_get_size(ref.page, &w, &h);
    return {w, h};
}

std::string PdfDocument::pageText(int pageNumber) const {
    std::lock_guard<std::mutex> guard(lock_);
    PageRef ref(document_, pageNumber);
    if (!ref.page) return {};
    // The string belongs to the caller and is freed after copying; g_free() accepts null.
    gchar* text = poppler_page_get_text(ref.page);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

std::string PdfDocument::title() const {
    std::lock_guard<std::mutex> guard(lock_);
    gchar* title = poppler_document_get_title(document_);
    std::string out = title ? title : "";
    g_free(title);
    return out;
}

std::vector<PdfLink> PdfDocument::links(int pageNumber) const {
    std::lock_guard<std::mutex> guard(lock_);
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
        // Flips the area to a top left origin and takes its corners in either order. On a page 800
        // high, y from 700 to 720 becomes a rect at y 80, 20 high.
        link.rect =
            Rect(std::min(a.x1, a.x2), ph - std::max(a.y1, a.y2), std::fabs(a.x2 - a.x1), std::fabs(a.y2 - a.y1));
        PopplerAction* action = mapping->action;
        if (action && action->type == POPPLER_ACTION_URI && action->uri.uri) {
            link.uri = action->uri.uri;
        } else if (action && action->type == POPPLER_ACTION_GOTO_DEST && action->goto_dest.dest) {
            PopplerDest* dest = action->goto_dest.dest;
            // A name that cannot be found leaves the page at 0, so the link is dropped below. The
            // found destination is owned here, while dest belongs to the mapping.
            if (dest->type == POPPLER_DEST_NAMED && dest->named_dest) {
                if (PopplerDest* found = poppler_document_find_dest(document_, dest->named_dest)) {
                    link.page = found->page_num;
                    poppler_dest_free(found);
                }
            } else {
                link.page = dest->page_num;
            }
        }
        // Links with other kinds of action have neither target and are left out.
        if (!link.uri.empty() || link.page > 0) out.push_back(link);
    }
    // Frees the actions and their strings too; the links hold their own copies by now.
    poppler_page_free_link_mapping(mappings);
    return out;
}

void PdfDocument::drawPage(int pageNumber, DrawingContext& context, Rect rect) const {
    std::lock_guard<std::mutex> guard(lock_);
    PageRef ref(document_, pageNumber);
    if (!ref.page || rect.isEmpty()) return;
    double pw, ph;
    poppler_page_get_size(ref.page, &pw, &ph);
    if (pw <= 0 || ph <= 0) return;
    // The smaller ratio fits both ways. A 600 by 800 page in a 300 by 300 rect gets 0.375, so it
    // is 225 by 300 with 37.5 left free on each side.
    double s = std::min(rect.width() / pw, rect.height() / ph);
    Rect into(rect.x() + (rect.width() - pw * s) / 2, rect.y() + (rect.height() - ph * s) / 2, pw * s, ph * s);
    renderRegion(context.cairo(), ref.page, Rect(0, 0, pw, ph), into);
}

Image PdfDocument::renderPage(int pageNumber, Size size, double scale, Rect region) const {
    std::lock_guard<std::mutex> guard(lock_);
    PageRef ref(document_, pageNumber);
    if (!ref.page) return {};
    double pw, ph;
    poppler_page_get_size(ref.page, &pw, &ph);
    // An empty region stands for the whole page.
    if (region.isEmpty()) region = Rect(0, 0, pw, ph);
    Image image = Image::blank(size, scale, Color::whiteColor());
    if (image.isEmpty()) return {};
    DrawingContext context(image);
    renderRegion(context.cairo(), ref.page, region, Rect(0, 0, size.width, size.height));
    return image;
}

} // namespace gfx
