#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>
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

// A PDF read with poppler. Pages are numbered from 1. An open document is used
// by one thread at a time; threads that render at once open their own.
class PdfDocument {
public:
    // Nothing when the file is missing, is no PDF, or stays locked: an encrypted
    // document is tried with the empty password first, then with the one given.
    static std::shared_ptr<PdfDocument> openFile(const std::string& path, const std::string& password = "");
    static std::shared_ptr<PdfDocument> openData(const std::string& bytes, const std::string& password = "");
    // Whether the file is a PDF that opens only with a password.
    static bool needsPassword(const std::string& path);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int pageCount() const;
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
    explicit PdfDocument(PopplerDocument* document) : document_(document) {}
    static std::shared_ptr<PdfDocument> open(const std::string* path, const std::string* bytes,
                                             const std::string& password);

    PopplerDocument* document_;
};

} // namespace gfx
