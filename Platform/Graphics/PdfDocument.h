#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PopplerDocument PopplerDocument;

namespace gfx {

class DrawingContext;

// A link area of a page: its rect in page points (top left origin, the page as
// shown) and its target, a web address or a page number.
struct PdfLink {
    Rect rect;
    std::string uri; // "" for a link within the document
    int page = 0;    // the target page from 1; 0 for a web link or none
};

// Why a PDF cannot be shown.
enum class PdfProblem {
    None,
    Unreadable, // missing, no PDF, or too damaged to open
    Oversized,  // declares far more objects than its size can hold
    Locked,     // encrypted, and the password given (if any) does not open it
    NoPages,    // opens, but holds no page with an area to show
};

// A PDF read with poppler. Pages are numbered from 1. One open document may be
// shared by threads: its operations take turns.
class PdfDocument {
public:
    // Nothing when the file is missing, is no PDF, declares far more objects
    // than it can hold, or stays locked: an encrypted document is tried with the
    // empty password first, then with the one given. The problem, when asked
    // for, says why.
    static std::shared_ptr<PdfDocument> openFile(const std::string& path, const std::string& password = "",
                                                 PdfProblem* problem = nullptr);
    static std::shared_ptr<PdfDocument> openData(const std::string& bytes, const std::string& password = "",
                                                 PdfProblem* problem = nullptr);
    // Whether the file is a document the reader can show: it opens (with the
    // password when locked) and its first page has an area.
    static PdfProblem checkFile(const std::string& path, const std::string& password = "");

    // Poppler makes room for every object a document's cross-reference data or
    // object headers declare before it reads any: a few hundred bytes can ask
    // for gigabytes. True when the largest number declared stays within what
    // a file of this size can hold.
    static bool declaredObjectsFit(std::string_view bytes);
    // The most objects a file of the size is let declare.
    static std::size_t objectLimitForSize(std::size_t bytes);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int pageCount() const { return pageCount_; }
    // The page's crop box size in points, turned by its rotation; {0, 0} for a
    // page that does not exist.
    Size pageSize(int pageNumber) const;
    // The title of the document information, "" when it has none.
    std::string title() const;
    // The page's text in reading order, "" for a page that does not exist.
    std::string pageText(int pageNumber) const;

    // The page's links, as poppler lists them (the last annotation first);
    // named destinations are resolved to their page.
    std::vector<PdfLink> links(int pageNumber) const;

    // Draws the page into the rect, scaled to fit with its aspect kept and
    // centred. Draws no background: the caller fills the paper.
    void drawPage(int pageNumber, DrawingContext& context, Rect rect) const;
    // The page, or the region of it (in page points, top left origin), on white,
    // stretched into a new image of the size in points at the scale. Empty for a
    // page that does not exist.
    Image renderPage(int pageNumber, Size size, double scale = 1, Rect region = {}) const;

private:
    explicit PdfDocument(PopplerDocument* document);
    static std::shared_ptr<PdfDocument> open(const std::string* path, const std::string* bytes,
                                             const std::string& password, PdfProblem* problem);

    PopplerDocument* document_;
    int pageCount_ = 0;
    // Poppler's document, its pages and their caches serve one thread at a time.
    mutable std::mutex lock_;
};

} // namespace gfx
