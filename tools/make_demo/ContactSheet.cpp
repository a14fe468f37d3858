/*
 * Draws what a client folder holds onto two PNG sheets that can be looked over by eye. The product
 * sheet is drawn and written first, then the library sheet, so a failed first write returns before
 * the library folders are even listed. Both sheets pass their images through drawFitted, which
 * paints a red box for an empty image instead of stopping. Folder listings decide what appears:
 * thumbnails and covers are looked up by names derived from the files found. On failure the error
 * text names the sheet that could not be written.
 */
#include "ContactSheet.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PdfDocument.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace fm = fnd::FileManager;
using gfx::Color;
using gfx::Rect;

namespace {

// Captions are mostly file names, so a long one is cut in the middle, which keeps its beginning
// and its extension readable.
gfx::TextStyle label() {
    gfx::TextStyle s;
    s.font = gfx::Font::systemFontOfSize(11);
    s.color = Color::hex(0x333333);
    s.numberOfLines = 1;
    s.lineBreakMode = gfx::LineBreakMode::TruncatingMiddle;
    return s;
}

// Fits the image into the rect with its aspect kept.
void drawFitted(gfx::DrawingContext& ctx, const gfx::Image& image, Rect r) {
    // An empty image has no size to divide by below, and the red box marks the gap on the sheet.
    if (image.isEmpty()) {
        ctx.setFillColor(Color::redColor());
        ctx.fillRect(r);
        return;
    }
    // The smaller ratio makes both sides fit. A 400x200 image in a 200x150 rect gives 0.5 and
    // 0.75, so it is drawn at 200x100 with 25 left free above and below. Images smaller than the
    // rect are enlarged.
    double k = std::min(r.width() / image.size().width, r.height() / image.size().height);
    double w = image.size().width * k, h = image.size().height * k;
    ctx.drawImage(image, {r.midX() - w / 2, r.midY() - h / 2, w, h});
}

std::vector<std::string> filesEnding(const std::string& folder, const std::string& ending) {
    std::vector<std::string> out;
    for (const auto& name : fm::contentsOfDirectory(folder)) {
        // The size test keeps the subtraction from wrapping and leaves out a name that is nothing
        // but the ending. The comparison heeds case, so "a.JPG" is not found by ".jpg".
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            out.push_back(name);
    }
    return out;
}

// Only the last dot counts: "a.b.jpg" gives "a.b", and a name without a dot comes back whole.
std::string stem(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

bool drawContactSheets(const std::string& clientFolder, const std::string& client, const std::string& outFolder,
                       std::string& error) {
    const std::string products = fm::appendingPathComponent(clientFolder, "ProductImages");
    auto pictures = filesEnding(products, ".jpg");
    const int columns = 8;
    const double cellW = 210, cellH = 190;
    // Rounds up, so 17 pictures take (17 + 7) / 8 = 3 rows. With no pictures this is 0, and the
    // sheet is still made one row high.
    int rows = int((pictures.size() + columns - 1) / columns);
    gfx::Image sheet = gfx::Image::blank({columns * cellW, std::max(1, rows) * cellH}, 1, Color::whiteColor());
    {
        // The context lives only in this block, so it is gone before the sheet is written.
        gfx::DrawingContext ctx(sheet);
        for (size_t i = 0; i < pictures.size(); ++i) {
            // Cells fill row by row: picture 10 falls in column 2 of row 1, at x 420 and y 190.
            double x = double(i % columns) * cellW, y = double(i / columns) * cellH;
            drawFitted(ctx, gfx::Image::imageWithContentsOfFile(fm::appendingPathComponent(products, pictures[i])),
                       {x + 5, y + 5, 200, 150});
            // The thumbnail the application made, over the lower right corner.
            std::string thumb = stem(pictures[i]) + "_thumb.png";
            gfx::Image t = gfx::Image::imageWithContentsOfFile(fm::appendingPathComponent(products, thumb));
            // The white box is 2 wider than the thumbnail on each side, which sets it off from the
            // picture beneath.
            ctx.setFillColor(Color::whiteColor());
            ctx.fillRect({x + 140, y + 110, 64, 48});
            drawFitted(ctx, t, {x + 142, y + 112, 60, 44});
            ctx.drawText(pictures[i], {x + 5, y + 162, 200, 16}, label());
        }
    }
    std::string out = fm::appendingPathComponent(outFolder, "demo_" + client + "products.png");
    if (!sheet.writePNG(out)) {
        error = "cannot write " + out;
        return false;
    }

    // One row per library file: its cover, then its first pages.
    struct Row {
        std::string name;
        std::string cover;
        // Stays null for files outside the Pdf folder; such rows show a cover and a name only.
        std::shared_ptr<gfx::PdfDocument> pdf;
    };
    std::vector<Row> library;
    for (const char* folder : {"Pdf", "Keynote", "Video"}) {
        std::string path = fm::appendingPathComponent(clientFolder, folder);
        for (const auto& name : fm::contentsOfDirectory(path)) {
            // "guide.pdf" looks for its cover at LibraryImages/guide_cover.jpg.
            Row row{name, fm::appendingPathComponent(clientFolder, "LibraryImages/" + stem(name) + "_cover.jpg"), {}};
            if (std::string(folder) == "Pdf")
                row.pdf = gfx::PdfDocument::openFile(fm::appendingPathComponent(path, name));
            library.push_back(row);
        }
    }
    const double pageW = 170, pageH = 240, rowH = pageH + 30;
    const int pagesShown = 5;
    // One column for the cover and five for pages, each 180 wide with its gap, plus a margin of
    // 10: 1090 in all.
    gfx::Image pages = gfx::Image::blank(
        {(pagesShown + 1) * (pageW + 10) + 10, std::max<size_t>(1, library.size()) * rowH}, 1, Color::hex(0xe8e8e8));
    {
        gfx::DrawingContext ctx(pages);
        for (size_t r = 0; r < library.size(); ++r) {
            double y = double(r) * rowH + 5;
            drawFitted(ctx, gfx::Image::imageWithContentsOfFile(library[r].cover), {10, y, pageW, pageH});
            std::string caption = library[r].name;
            if (library[r].pdf) {
                caption += "  (" + std::to_string(library[r].pdf->pageCount()) + " pages)";
                // Pages count from 1, and p is also the column, since the cover takes column 0.
                // Page 1 starts at x 190, and a shorter document leaves the remaining columns
                // blank.
                for (int p = 1; p <= std::min(pagesShown, library[r].pdf->pageCount()); ++p) {
                    drawFitted(ctx, library[r].pdf->renderPage(p, {pageW, pageH}),
                               {10 + p * (pageW + 10), y, pageW, pageH});
                }
            }
            ctx.drawText(caption, {10, y + pageH + 4, 700, 16}, label());
        }
    }
    out = fm::appendingPathComponent(outFolder, "demo_" + client + "library.png");
    if (!pages.writePNG(out)) {
        error = "cannot write " + out;
        return false;
    }
    return true;
}

} // namespace demo
