/*
 * Turns one library file of a demo client into its bytes, a cover image and a short info text.
 * makeDocument picks the kind: PDFs are drawn page by page through Pages, decks are built as XML
 * parts and zipped, price tables are joined as CSV text, and anything else becomes a short video
 * of JPEG frames. The PDF builders share a cover, a page frame and a contact page, and take their
 * products from productsInCategories, the publish flag or the SKUs of the file. Prices for people
 * go through priceLine and moneyText, those in the table through plainAmount. Products are passed
 * as pointers into the client, which must stay unchanged meanwhile.
 */
#include "Documents.h"
#include "ZipWriter.h"

#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/XmlEscape.h"
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/Graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace demo {

using gfx::Color;
using gfx::DrawingContext;
using gfx::Font;
using gfx::Rect;
using gfx::TextStyle;

namespace {

// A4 in PDF points, 72 to the inch. Positions below are measured from the top left with y growing
// downwards, so the footer sits at kA4.height minus a distance.
constexpr gfx::Size kA4{595, 842};
constexpr double kMargin = 48;

// The line count also picks the break mode: 0 wraps words without a limit, as body text needs,
// while any other count cuts the last line with an ellipsis, so that long names stay inside their
// boxes.
TextStyle style(const Font& font, Color color, gfx::TextAlignment alignment = gfx::TextAlignment::Left, int lines = 0) {
    TextStyle s;
    s.font = font;
    s.color = color;
    s.alignment = alignment;
    s.numberOfLines = lines;
    s.lineBreakMode = lines ? gfx::LineBreakMode::TruncatingTail : gfx::LineBreakMode::WordWrap;
    return s;
}

Color ink() { return Color::hex(0x2b2b2b); }
Color muted() { return Color::hex(0x777777); }

// Pages of one document share the client's band, footer and page numbers.
class Pages {
public:
    // Keeps a reference to the client but a copy of the title, so the client must outlive this
    // object. The title serves twice: as the PDF's own title and in the band of each framed page.
    Pages(const Client& client, const std::string& title) : client_(client), title_(title), writer_(kA4) {
        writer_.setTitle(title);
    }

    // A bare page without band or footer. It still counts as a page, so the first framed page
    // after a cover prints number 2.
    DrawingContext& cover() { return writer_.beginPage(); }

    // A page with the band and footer drawn; answers the first free y.
    double page(DrawingContext*& ctx, const std::string& heading) {
        // Points the caller's ctx at the new page. Callers that break pages in mid-text pass the
        // same pointer again, so what they draw next lands on the new page and not on the full
        // one.
        ctx = &writer_.beginPage();
        ctx->setFillColor(client_.logo.color);
        ctx->fillRect({0, 0, kA4.width, 56});
        ctx->setFillColor(client_.logo.accent);
        ctx->fillRect({0, 56, kA4.width, 3});
        ctx->drawText(client_.company, {kMargin, 18, 300, 22},
                      style(Font::boldSystemFontOfSize(14), Color::whiteColor(), gfx::TextAlignment::Left, 1));
        ctx->drawText(title_, {kA4.width - kMargin - 220, 20, 220, 20},
                      style(Font::systemFontOfSize(11), shade(client_.logo.accent, 0.6), gfx::TextAlignment::Right, 1));
        ctx->setFillColor(Color::hex(0xdddddd));
        ctx->fillRect({kMargin, kA4.height - 46, kA4.width - 2 * kMargin, 0.8});
        std::string footer = client_.address + "  ·  " + client_.phone + "  ·  " + client_.web;
        ctx->drawText(footer, {kMargin, kA4.height - 38, kA4.width - 2 * kMargin - 50, 14},
                      style(Font::systemFontOfSize(8), muted(), gfx::TextAlignment::Left, 1));
        // Read after beginPage, so the count already includes this page and serves as its number.
        // The 40 points at the right are kept free by the footer text, whose box is 50 points
        // narrower than the margins allow.
        ctx->drawText(std::to_string(writer_.pageCount()), {kA4.width - kMargin - 40, kA4.height - 38, 40, 14},
                      style(Font::systemFontOfSize(8), muted(), gfx::TextAlignment::Right, 1));
        // The band with its accent line ends at 59, so content starts 25 points below it. A
        // heading moves the start down by its measured height plus 14; with an empty heading the
        // answer is exactly 84.
        double y = 84;
        if (!heading.empty()) {
            Size s = ctx->drawText(heading, {kMargin, y, kA4.width - 2 * kMargin, 40},
                                   style(Font::boldSystemFontOfSize(20), ink(), gfx::TextAlignment::Left, 1));
            y += s.height + 14;
        }
        return y;
    }

    // The lowest y for content: 842 - 60 = 782, which leaves 14 points above the footer rule at
    // 796. Nothing enforces it here; each builder compares its own y with it.
    double bottom() const { return kA4.height - 60; }
    int count() const { return writer_.pageCount(); }
    std::string finish() { return writer_.finish(); }

private:
    using Size = gfx::Size;
    // Borrowed, not owned: the band colours and footer texts are read from it again for each page.
    const Client& client_;
    std::string title_;
    gfx::PdfWriter writer_;
};

// Picks one of the picture's colours, wrapping round: with two colours, colour 1 gives the second,
// and with a single one 1 % 1 = 0 gives the same look again. The picture must have at least one
// colour, since the remainder is taken by the size of the list.
ProductLook lookOf(const Product& p, int colour = 0) {
    return {p.picture.kind, p.picture.colors[size_t(colour) % p.picture.colors.size()], p.picture.accent,
            p.picture.mark};
}

// The first page of a document: the client's colour, the title and a product.
void drawCover(DrawingContext& ctx, const Client& client, const std::string& title, const std::string& subtitle,
               const Product* hero) {
    // Two gradient stops share the position 0.62, which makes a hard edge instead of a blend: the
    // page changes tone at about 842 * 0.62 = 522 points.
    const Color band = client.logo.color;
    ctx.fillLinearGradient({0, 0, kA4.width, kA4.height}, {0, 0}, {0, kA4.height},
                           {{0, shade(band, 0.1)}, {0.62, band}, {0.62, shade(band, 0.9)}, {1, shade(band, 0.82)}});
    ctx.setFillColor(client.logo.accent);
    ctx.fillRect({kMargin, 120, 60, 5});
    ctx.drawText(client.company, {kMargin, 78, kA4.width - 2 * kMargin, 24},
                 style(Font::boldSystemFontOfSize(15), shade(client.logo.accent, 0.5), gfx::TextAlignment::Left, 1));
    // The title may take up to three lines, so its measured height decides where the subtitle
    // starts. A fixed position would either overlap a long title or leave a hole under a short
    // one.
    gfx::Size t = ctx.drawText(title, {kMargin, 140, kA4.width - 2 * kMargin, 120},
                               style(Font::boldSystemFontOfSize(34), Color::whiteColor(), gfx::TextAlignment::Left, 3));
    ctx.drawText(subtitle, {kMargin, 150 + t.height, kA4.width - 2 * kMargin - 40, 70},
                 style(Font::systemFontOfSize(14), shade(band, 0.75), gfx::TextAlignment::Left, 4));
    // Without a hero the cover keeps its colours and texts and leaves out the circle. The circle
    // spans y 300 to 640 and so lies across the edge at 522, with the product drawn on top of it.
    if (hero) {
        ctx.setFillColor(Color::rgba(1, 1, 1, 0.12));
        ctx.fillEllipse({kA4.width / 2 - 170, 300, 340, 340});
        drawProduct(ctx, lookOf(*hero), {kA4.width / 2 - 150, 330, 300, 300});
    }
    ctx.drawText(client.address, {kMargin, kA4.height - 120, kA4.width - 2 * kMargin, 16},
                 style(Font::systemFontOfSize(11), shade(band, -0.3), gfx::TextAlignment::Left, 1));
    ctx.drawText(client.phone + "  ·  " + client.web, {kMargin, kA4.height - 100, kA4.width - 2 * kMargin, 16},
                 style(Font::systemFontOfSize(11), shade(band, -0.3), gfx::TextAlignment::Left, 1));
}

// The price as documents show it. A negative price stands for none and gives words instead, while
// 0 is printed as an amount. An offer is added behind the arrow once its start is today or
// earlier: startsInDays 0 or -3 shows it, 3 leaves the plain price.
std::string priceLine(const Client& client, const Product& p) {
    if (p.price < 0) return "Price on request";
    std::string text = moneyText(client, p.price);
    if (p.discount && p.discount->startsInDays <= 0) text += "  →  " + moneyText(client, p.discount->price);
    return text;
}

// Stacks picture, name, SKU, description and price from the top of the cell, moving y by measured
// heights where text may take one or two lines. If each text fills its box the cell ends at 124 +
// 34 + 2 + 13 + 26 + 4 + 14 = 217 points, below the nominal 210 but within the 220 from one row to
// the next. Taller boxes here need a wider row step in catalogue and brochure.
void drawProductCell(DrawingContext& ctx, const Client& client, const Product& p, Rect cell) {
    ctx.setFillColor(shade(client.logo.color, 0.93));
    ctx.fillRoundedRect({cell.x(), cell.y(), cell.width(), 116}, 8);
    drawProduct(ctx, lookOf(p), {cell.x() + 20, cell.y() + 8, cell.width() - 40, 102});
    double y = cell.y() + 124;
    gfx::Size s = ctx.drawText(p.name, {cell.x(), y, cell.width(), 34},
                               style(Font::boldSystemFontOfSize(11.5), ink(), gfx::TextAlignment::Left, 2));
    y += s.height + 2;
    ctx.drawText(p.sku, {cell.x(), y, cell.width(), 12},
                 style(Font::systemFontOfSize(8.5), muted(), gfx::TextAlignment::Left, 1));
    y += 13;
    s = ctx.drawText(p.shortDesc, {cell.x(), y, cell.width(), 26},
                     style(Font::systemFontOfSize(9), ink(), gfx::TextAlignment::Left, 2));
    y += s.height + 4;
    ctx.drawText(priceLine(client, p), {cell.x(), y, cell.width(), 14},
                 style(Font::boldSystemFontOfSize(10.5), shade(client.logo.color, -0.1), gfx::TextAlignment::Left, 1));
}

// Closes each of the PDF kinds. It begins its own page through Pages, so it carries the band and
// the next page number, and it must be called before finish.
void contactPage(Pages& pages, const Client& client) {
    DrawingContext* ctx = nullptr;
    double y = pages.page(ctx, "Contact");
    const std::string lines[] = {client.company, client.address, "Tel. " + client.phone, client.web};
    for (const auto& line : lines) {
        gfx::Size s = ctx->drawText(line, {kMargin, y, kA4.width - 2 * kMargin, 20},
                                    style(Font::systemFontOfSize(13), ink(), gfx::TextAlignment::Left, 1));
        y += s.height + 8;
    }
    // No line limit is given, so this sentence wraps within its 80-point box instead of being cut
    // after one line.
    ctx->drawText("Prices are quoted in " + client.currency +
                      " and apply to orders placed through your sales representative. Offers are valid within "
                      "their stated period and while stock lasts.",
                  {kMargin, y + 20, kA4.width - 2 * kMargin, 80}, style(Font::systemFontOfSize(10), muted()));
}

// Answers false when no published product falls into the file's categories, which makeDocument
// reports as an error. The test comes before the cover, so the first product can serve as hero
// without a check.
bool catalogue(const Client& client, const LibraryFile& file, Pages& pages) {
    auto products = productsInCategories(client, file.categories);
    if (products.empty()) return false;
    drawCover(pages.cover(), client, file.title, file.description, products.front());
    // One run of pages per category of the file, six products a page.
    for (int categoryId : file.categories) {
        // Looks up each category by itself, with those below it. A category without products adds
        // no page, and a product that belongs to two of the listed categories appears in both
        // runs.
        auto inCategory = productsInCategories(client, {categoryId});
        const Category* cat = client.categoryById(categoryId);
        for (size_t first = 0; first < inCategory.size(); first += 6) {
            DrawingContext* ctx = nullptr;
            double y = pages.page(ctx, cat ? cat->name : file.title);
            // Two columns with a gap of 24: (595 - 96 - 24) / 2 = 237.5 points each. Three rows of
            // 210 with two gaps of 10 take 650 points, which leaves 48 for the heading between the
            // first y of 84 and bottom() at 782.
            const double w = (kA4.width - 2 * kMargin - 24) / 2, h = 210;
            for (size_t i = first; i < std::min(first + 6, inCategory.size()); ++i) {
                // Position within the page: k % 2 is the column and k / 2 the row. With first = 6
                // and i = 9, k is 3, the right cell of the second row.
                size_t k = i - first;
                drawProductCell(*ctx, client, *inCategory[i],
                                {kMargin + double(k % 2) * (w + 24), y + double(k / 2) * (h + 10), w, h});
            }
        }
    }
    contactPage(pages, client);
    return true;
}

// Lists the published products in the client's order, whatever their categories. With none of them
// the file still gets a cover without a hero and the contact page, and the answer is true.
bool pricelist(const Client& client, const LibraryFile& file, Pages& pages) {
    std::vector<const Product*> products;
    for (const auto& p : client.products) {
        if (p.publish == 1) products.push_back(&p);
    }
    drawCover(pages.cover(), client, file.title, file.description, products.empty() ? nullptr : products.front());
    // Left edges at 48, 140, 378 and 428. The last column runs to the right margin at 547, so 119
    // points remain for the price and a possible offer, both right-aligned.
    const double columns[] = {kMargin, kMargin + 92, kMargin + 330, kMargin + 380};
    const double right = kA4.width - kMargin;
    size_t i = 0;
    // i runs on across the pages while the heading and the column titles are drawn anew on each. A
    // fresh page has room for rows, so each turn moves i forward and the loop ends.
    while (i < products.size()) {
        DrawingContext* ctx = nullptr;
        double y = pages.page(ctx, file.title);
        ctx->setFillColor(shade(client.logo.color, 0.85));
        ctx->fillRect({kMargin - 6, y - 4, right - kMargin + 12, 22});
        TextStyle head = style(Font::boldSystemFontOfSize(9.5), ink(), gfx::TextAlignment::Left, 1);
        ctx->drawText("SKU", {columns[0], y, 90, 14}, head);
        ctx->drawText("Product", {columns[1], y, 230, 14}, head);
        ctx->drawText("Stock", {columns[2], y, 46, 14}, head);
        head.alignment = gfx::TextAlignment::Right;
        ctx->drawText("Price  /  Offer", {columns[3], y, right - columns[3], 14}, head);
        y += 26;
        // A row is begun only while y is below 762. Its stripe reaches 18 points under y, so the
        // last one ends before 780 and stays above bottom(). row restarts at 0 on each page, which
        // keeps the first row under the titles unstriped.
        for (int row = 0; i < products.size() && y < pages.bottom() - 20; ++row, ++i) {
            const Product& p = *products[i];
            if (row % 2) {
                ctx->setFillColor(Color::hex(0xf4f4f4));
                ctx->fillRect({kMargin - 6, y - 4, right - kMargin + 12, 22});
            }
            TextStyle cell = style(Font::systemFontOfSize(9), ink(), gfx::TextAlignment::Left, 1);
            ctx->drawText(p.sku, {columns[0], y, 90, 14}, cell);
            ctx->drawText(p.name, {columns[1], y, 230, 14}, cell);
            ctx->drawText(std::to_string(p.stock), {columns[2], y, 46, 14}, cell);
            cell.alignment = gfx::TextAlignment::Right;
            ctx->drawText(priceLine(client, p), {columns[3], y, right - columns[3], 14}, cell);
            y += 22;
        }
    }
    contactPage(pages, client);
    return true;
}

// Sections of text followed by cells of the products the file is linked to, in the order of its
// SKUs. Each SKU must belong to a product of the client, because the pointers are used without a
// test.
bool brochure(const Client& client, const LibraryFile& file, Pages& pages) {
    std::vector<const Product*> featured;
    for (const auto& sku : file.products) featured.push_back(client.productBySku(sku));
    drawCover(pages.cover(), client, file.title, file.description,
              featured.empty() ? (client.products.empty() ? nullptr : &client.products.front()) : featured.front());
    DrawingContext* ctx = nullptr;
    double y = pages.page(ctx, "");
    const double width = kA4.width - 2 * kMargin;
    TextStyle headingStyle = style(Font::boldSystemFontOfSize(17), shade(client.logo.color, -0.2));
    TextStyle body = style(Font::systemFontOfSize(11), ink());
    for (const Section& section : file.sections) {
        // The layout is made before drawing because its height decides whether a new page is
        // needed. A width with height 0 leaves the text free to grow downwards.
        gfx::TextLayout heading(section.heading, headingStyle, {width, 0});
        // Asks for 60 points beyond the heading, so a heading does not stand alone at the foot of
        // a page. With a height of 21, y = 700 still fits (781) and y = 710 goes to the next page
        // (791 is over 782).
        if (y + heading.size().height + 60 > pages.bottom()) y = pages.page(ctx, "");
        ctx->drawText(heading, {kMargin, y});
        y += heading.size().height + 10;
        for (const auto& paragraph : section.paragraphs) {
            gfx::TextLayout layout(paragraph, body, {width, 0});
            // A paragraph moves to the next page as a whole and is not split. The new y is 84, as
            // text pages carry no heading of their own.
            if (y + layout.size().height > pages.bottom()) y = pages.page(ctx, "");
            ctx->drawText(layout, {kMargin, y});
            y += layout.size().height + 9;
        }
        y += 14;
    }
    if (!featured.empty()) {
        const double w = (kA4.width - 2 * kMargin - 24) / 2, h = 210;
        for (size_t first = 0; first < featured.size(); first += 6) {
            // Starts a new page even if the last text page has room, since the grid of six needs
            // nearly the full height. The cells are placed as in catalogue.
            y = pages.page(ctx, "Featured products");
            for (size_t i = first; i < std::min(first + 6, featured.size()); ++i) {
                size_t k = i - first;
                drawProductCell(*ctx, client, *featured[i],
                                {kMargin + double(k % 2) * (w + 24), y + double(k / 2) * (h + 10), w, h});
            }
        }
    }
    contactPage(pages, client);
    return true;
}

// Fields with commas, quotes or line breaks are quoted, quotes doubled.
std::string csvField(const std::string& text) {
    // Plain text goes out unchanged. Otherwise 6" lid becomes "6"" lid": the outer quotes keep
    // commas and line breaks inside one field, and the doubled quote is read back as a single one.
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Two decimals and no currency sign: 12.5 gives 12.50. The table has a column of its own for the
// currency, so the price cells stay numbers to a spreadsheet.
std::string plainAmount(double amount) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", amount);
    return buffer;
}

// The table has no page to render, so its cover is drawn: a small sheet in A4 proportions, the
// same 210 by 297 as the covers of PDFs.
gfx::Image sheetCover(const Client& client, const std::string& title, const std::string& label) {
    gfx::Image image = gfx::Image::blank({210, 297}, 1, Color::whiteColor());
    DrawingContext ctx(image);
    ctx.setFillColor(shade(client.logo.color, 0.9));
    ctx.fillRect({0, 0, 210, 297});
    ctx.setFillColor(Color::whiteColor());
    ctx.fillRect({18, 60, 174, 200});
    ctx.setStrokeColor(Color::hex(0xcccccc));
    ctx.setLineWidth(1);
    for (int r = 0; r <= 10; ++r) ctx.strokeLine({18, 60 + r * 20.0}, {192, 60 + r * 20.0});
    for (double x : {18.0, 70.0, 140.0, 192.0}) ctx.strokeLine({x, 60}, {x, 260});
    ctx.setFillColor(client.logo.color);
    ctx.fillRect({18, 60, 174, 20});
    ctx.drawText(title, {14, 14, 182, 40}, style(Font::boldSystemFontOfSize(13), ink(), gfx::TextAlignment::Left, 2));
    ctx.setFillColor(client.logo.accent);
    ctx.fillRoundedRect({140, 268, 56, 20}, 4);
    ctx.drawText(label, {140, 270, 56, 16},
                 style(Font::boldSystemFontOfSize(11), Color::whiteColor(), gfx::TextAlignment::Center, 1));
    return image;
}

// ---- The slide deck: the few Office Open XML parts a presentation needs ----

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Starts with a space because it is appended straight to an element name such as <p:sld. The root
// elements of slides, master, layout and presentation share it, and without it their a:, r: and p:
// prefixes would be undeclared.
const char* const kNamespaces = " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                                " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                                " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// The common beginning of the Office relationship types. relationships puts it before short names
// such as "slide".
const char* const kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr long kSlideWidth = 9144000, kSlideHeight = 5143500; // 16:9 in EMU
// EMU in one inch, which makes the slide 10 by 5.625 inches.
constexpr long kInch = 914400;

std::string hexOf(Color c) {
    char buffer[8];
    auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", byte(c.red), byte(c.green), byte(c.blue));
    return buffer;
}

// Numbers the entries rId1, rId2 and so on in the order given. Other parts refer to these numbers,
// so the order of the list is part of its meaning. A type that contains "://" is used as it
// stands. Targets are written unescaped and are relative to the folder of the part that owns the
// relationships.
std::string relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget) {
    std::string xml = std::string(kXmlHead) +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& [type, target] : typeAndTarget) {
        xml += "<Relationship Id=\"rId" + std::to_string(++id) + "\" Type=\"" +
               (type.find("://") == std::string::npos ? kRelations + type : type) + "\" Target=\"" + target + "\"/>";
    }
    return xml + "</Relationships>";
}

// One paragraph of a text box. deckSlides fills it by position, so a change in the order of the
// fields changes the meaning of those lists. The text is held raw and escaped in shape.
struct Line {
    std::string text;
    int size = 2000; // hundredths of a point
    bool bold = false;
    Color color = Color::hex(0x2b2b2b);
    bool bullet = false;
};

// A text box (or a plain filled box without lines) at EMU coordinates.
std::string shape(int id, long x, long y, long cx, long cy, const std::optional<Color>& fill,
                  const std::vector<Line>& lines) {
    // The id must be unique within its slide. slidePart gives 1 to the group that holds the
    // shapes, so callers count from 2. Without a fill the box is transparent and shows what was
    // drawn before it.
    std::string xml =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Shape " + std::to_string(id) +
        "\"/><p:cNvSpPr" + (lines.empty() ? "" : " txBox=\"1\"") + "/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" +
        std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" + std::to_string(cx) + "\" cy=\"" +
        std::to_string(cy) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>" +
        (fill ? "<a:solidFill><a:srgbClr val=\"" + hexOf(*fill) + "\"/></a:solidFill>" : "<a:noFill/>") +
        "<a:ln><a:noFill/></a:ln></p:spPr><p:txBody><a:bodyPr wrap=\"square\" anchor=\"t\"><a:normAutofit/>"
        "</a:bodyPr><a:lstStyle/>";
    // A text body must hold at least one paragraph, so a plain box gets an empty one. Readers may
    // refuse a slide without it.
    if (lines.empty()) xml += "<a:p><a:endParaRPr lang=\"en-US\"/></a:p>";
    for (const Line& line : lines) {
        xml += "<a:p><a:pPr";
        // The bullet hangs: the text is set in by 342900 EMU, 0.375 inch, and the first line goes
        // back by the same amount, so wrapped lines align with the text and not with the dot.
        xml += line.bullet
                   ? " marL=\"342900\" indent=\"-342900\"><a:buFont typeface=\"Arial\"/><a:buChar char=\"&#8226;\"/>"
                   : "><a:buNone/>";
        xml += "</a:pPr><a:r><a:rPr lang=\"en-US\" sz=\"" + std::to_string(line.size) + "\" b=\"" +
               (line.bold ? "1" : "0") + "\"><a:solidFill><a:srgbClr val=\"" + hexOf(line.color) +
               "\"/></a:solidFill></a:rPr><a:t>" + fnd::xmlEscape(line.text) + "</a:t></a:r></a:p>";
    }
    return xml + "</p:txBody></p:sp>";
}

// Expects shapes as finished XML from shape. They are painted in order, so a background must come
// first. The colour map is taken from the master, which keeps the slide free of theme settings of
// its own.
std::string slidePart(const std::string& shapes) {
    return std::string(kXmlHead) + "<p:sld" + kNamespaces +
           "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
           "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>" +
           shapes + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
}

std::string themePart(const Client& client) {
    // The format fixes the order of the colour scheme: dark and light pairs, six accents, then the
    // two link colours. The calls below must keep it. The client's own colours fill dk2, accent1
    // and accent2.
    auto colour = [](const char* name, const std::string& hex) {
        return std::string("<a:") + name + "><a:srgbClr val=\"" + hex + "\"/></a:" + name + ">";
    };
    // The format asks for at least three entries in each style list, hence fill(3), three line
    // widths and three empty effects. phClr is a placeholder that takes the colour of the shape
    // using the style.
    auto fill = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
        return out;
    };
    std::string lines;
    // Line widths in EMU at 12700 to the point: 0.75, 2 and 3 points.
    for (int w : {9525, 25400, 38100})
        lines += "<a:ln w=\"" + std::to_string(w) + "\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>";
    std::string fonts = "<a:latin typeface=\"DejaVu Sans\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
    return std::string(kXmlHead) +
           "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"" +
           fnd::xmlEscape(client.company) + "\"><a:themeElements><a:clrScheme name=\"" + fnd::xmlEscape(client.id) +
           "\">" + colour("dk1", "000000") + colour("lt1", "FFFFFF") +
           colour("dk2", hexOf(shade(client.logo.color, -0.3))) + colour("lt2", "EEEEEE") +
           colour("accent1", hexOf(client.logo.color)) + colour("accent2", hexOf(client.logo.accent)) +
           colour("accent3", "A5A5A5") + colour("accent4", "FFC000") + colour("accent5", "5B9BD5") +
           colour("accent6", "70AD47") + colour("hlink", "0563C1") + colour("folHlink", "954F72") +
           "</a:clrScheme><a:fontScheme name=\"" + fnd::xmlEscape(client.id) + "\"><a:majorFont>" + fonts +
           "</a:majorFont><a:minorFont>" + fonts + "</a:minorFont></a:fontScheme><a:fmtScheme name=\"" +
           fnd::xmlEscape(client.id) + "\"><a:fillStyleLst>" + fill(3) + "</a:fillStyleLst><a:lnStyleLst>" + lines +
           "</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle>"
           "<a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>"
           "<a:bgFillStyleLst>" +
           fill(3) + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
}

// Three slides: the title, the products featured with their prices, the contact.
std::vector<std::string> deckSlides(const Client& client, const LibraryFile& file) {
    const Color white = Color::whiteColor(), band = client.logo.color;
    // Half an inch at either side leaves 8229600 EMU, 9 inches, for text. The boxes of a slide
    // share this left edge and width.
    const long margin = kInch / 2, width = kSlideWidth - 2 * margin;
    std::vector<std::string> slides;
    // The full-size box comes first and serves as background. The texts lie below one another
    // without overlap: the title ends at 2314400, the company runs from 2500000 to 3000000 and the
    // description from 3100000 to 4300000.
    slides.push_back(slidePart(
        shape(2, 0, 0, kSlideWidth, kSlideHeight, band, {}) +
        shape(3, margin, kInch, width, 1400000, std::nullopt, {{file.title, 3600, true, white}}) +
        shape(4, margin, 2500000, width, 500000, std::nullopt, {{client.company, 2000, true, client.logo.accent}}) +
        shape(5, margin, 3100000, width, 1200000, std::nullopt, {{file.description, 1600, false, shade(band, 0.8)}})));
    // Uses up two ids, id and id + 1. Called with 2 it takes 2 and 3, which is why the body box
    // that follows is given 4.
    auto header = [&](int id, const std::string& heading) {
        return shape(id, 0, 0, kSlideWidth, 800000, band, {}) +
               shape(id + 1, margin, 150000, width, 600000, std::nullopt, {{heading, 2800, true, white}});
    };
    std::vector<Line> products;
    for (const auto& sku : file.products) {
        // Each SKU of the file must name a product of the client, as p is used without a test. The
        // prices come from priceLine and so match those in the PDFs.
        const Product* p = client.productBySku(sku);
        products.push_back({p->name + "  ·  " + priceLine(client, *p), 1800, false, ink(), true});
    }
    // With no products the list is empty and shape writes an empty box, so the deck keeps its
    // three slides. The body ends at 4900000, inside the slide height of 5143500.
    slides.push_back(
        slidePart(header(2, "Featured products") + shape(4, margin, 1000000, width, 3900000, std::nullopt, products)));
    std::vector<Line> contact = {
        {client.company, 2000, true, ink(), false},
        {client.address, 1600, false, ink(), true},
        {"Tel. " + client.phone, 1600, false, ink(), true},
        {client.web, 1600, false, ink(), true},
        {"Prices in " + client.currency + ", through your sales representative.", 1400, false, muted(), false}};
    slides.push_back(
        slidePart(header(2, "Contact") + shape(4, margin, 1000000, width, 3900000, std::nullopt, contact)));
    return slides;
}

// The parts of the presentation, [Content_Types].xml first as readers expect.
std::vector<std::pair<std::string, std::string>> deckParts(const Client& client, const LibraryFile& file,
                                                           const std::vector<std::string>& slides) {
    const std::string ooxml = "application/vnd.openxmlformats-officedocument.";
    // The default for xml is the generic type, so a part with a meaning of its own needs an
    // Override. Names here start with a slash, while the same names in the package do not.
    std::string types =
        std::string(kXmlHead) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"" +
        ooxml +
        "presentationml.presentation.main+xml\"/>"
        "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"" +
        ooxml +
        "presentationml.slideMaster+xml\"/>"
        "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"" +
        ooxml +
        "presentationml.slideLayout+xml\"/>"
        "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"" +
        ooxml +
        "theme+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
        "vnd.openxmlformats-package.core-properties+xml\"/>";
    // The master must stay first and the theme second: presentation.xml names the master as rId1,
    // and the slides count on two entries before them.
    std::vector<std::pair<std::string, std::string>> presentationRels = {
        {"slideMaster", "slideMasters/slideMaster1.xml"}, {"theme", "theme/theme1.xml"}};
    std::string slideIds;
    for (size_t i = 1; i <= slides.size(); ++i) {
        const std::string n = std::to_string(i);
        types += "<Override PartName=\"/ppt/slides/slide" + n + ".xml\" ContentType=\"" + ooxml +
                 "presentationml.slide+xml\"/>";
        presentationRels.emplace_back("slide", "slides/slide" + n + ".xml");
        // The first slide gets id 256, the lowest the format allows, and rId3, the first number
        // after master and theme. Another relationship placed before the slides would need the 2
        // raised as well.
        slideIds += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(2 + i) + "\"/>";
    }
    types += "</Types>";
    // Master and layout must have a shape tree even though they add no shapes, so both use this
    // empty one.
    const std::string emptyTree = "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/>"
                                  "</p:nvGrpSpPr><p:grpSpPr/></p:spTree>";
    // Parts and relationships have to agree by name: a relationship leads from its part to a
    // target path, and that path must be present in this list. Master and layout point at each
    // other, and the master also points at the theme. The ids of master and layout come from one
    // range and must differ.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", types},
        {"_rels/.rels",
         relationships({{"officeDocument", "ppt/presentation.xml"},
                        {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                         "docProps/core.xml"}})},
        {"docProps/core.xml",
         std::string(kXmlHead) +
             "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
             " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
             fnd::xmlEscape(file.title) + "</dc:title><dc:creator>" + fnd::xmlEscape(client.company) +
             "</dc:creator></cp:coreProperties>"},
        {"ppt/presentation.xml",
         std::string(kXmlHead) + "<p:presentation" + kNamespaces +
             "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>" +
             slideIds + "</p:sldIdLst><p:sldSz cx=\"" + std::to_string(kSlideWidth) + "\" cy=\"" +
             std::to_string(kSlideHeight) + "\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>"},
        {"ppt/_rels/presentation.xml.rels", relationships(presentationRels)},
        {"ppt/slideMasters/slideMaster1.xml",
         std::string(kXmlHead) + "<p:sldMaster" + kNamespaces + "><p:cSld>" + emptyTree + "</p:cSld>" +
             "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\""
             " accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\""
             " folHlink=\"folHlink\"/><p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
             "</p:sldLayoutIdLst></p:sldMaster>"},
        {"ppt/slideMasters/_rels/slideMaster1.xml.rels",
         relationships({{"slideLayout", "../slideLayouts/slideLayout1.xml"}, {"theme", "../theme/theme1.xml"}})},
        {"ppt/slideLayouts/slideLayout1.xml", std::string(kXmlHead) + "<p:sldLayout" + kNamespaces +
                                                  " type=\"blank\" preserve=\"1\">" + "<p:cSld name=\"Blank\">" +
                                                  emptyTree + "</p:cSld>" +
                                                  "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>"},
        {"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
         relationships({{"slideMaster", "../slideMasters/slideMaster1.xml"}})},
        {"ppt/theme/theme1.xml", themePart(client)},
    };
    for (size_t i = 1; i <= slides.size(); ++i) {
        const std::string n = std::to_string(i);
        parts.emplace_back("ppt/slides/slide" + n + ".xml", slides[i - 1]);
        // Each slide needs its own relationship part to reach the layout, and through it the
        // master and the theme. The part sits in a _rels folder beside the slide and bears its
        // name plus .rels.
        parts.emplace_back("ppt/slides/_rels/slide" + n + ".xml.rels",
                           relationships({{"slideLayout", "../slideLayouts/slideLayout1.xml"}}));
    }
    return parts;
}

// Zipped through a scratch file: the zip writer writes files.
bool zipDeck(const std::vector<std::pair<std::string, std::string>>& parts, std::string& bytes, std::string& error) {
    // mkstemp replaces the six X in place and creates the file, so path holds the real name
    // afterwards. The descriptor is closed at once because the zip writer and the reader open the
    // file by its path.
    std::string path = (std::filesystem::temp_directory_path() / "make_demo-deck-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        error = "no scratch file for the deck";
        return false;
    }
    ::close(fd);
    // 1980-01-01, the first date a zip holds: the same sources make the same deck.
    bool ok = zipFiles(parts, 315532800, path, error) && fnd::FileManager::readFile(path, bytes);
    // Runs after success and failure alike, so no scratch file is left behind by a failed deck.
    fnd::FileManager::removeItem(path);
    // An empty file counts as a failure even if it could be read. A message already set by the zip
    // writer is kept, and the general one is used where there is none.
    if (ok && bytes.empty()) ok = false;
    if (!ok && error.empty()) error = "the deck could not be read back";
    return ok;
}

// The tile's cover: a miniature of the title slide.
gfx::Image deckCover(const Client& client, const LibraryFile& file) {
    // The coloured area of 186 by 105 keeps the 16:9 shape of the slides. The tile has the same
    // size as the video's cover.
    gfx::Image image = gfx::Image::blank({210, 158}, 1, Color::whiteColor());
    DrawingContext ctx(image);
    ctx.setFillColor(shade(client.logo.color, 0.9));
    ctx.fillRect({0, 0, 210, 158});
    ctx.setFillColor(client.logo.color);
    ctx.fillRect({12, 12, 186, 105});
    ctx.drawText(file.title, {22, 28, 166, 50},
                 style(Font::boldSystemFontOfSize(13), Color::whiteColor(), gfx::TextAlignment::Left, 3));
    ctx.drawText(client.company, {22, 90, 166, 16},
                 style(Font::boldSystemFontOfSize(9), client.logo.accent, gfx::TextAlignment::Left, 1));
    ctx.setFillColor(client.logo.accent);
    ctx.fillRoundedRect({142, 128, 56, 20}, 4);
    ctx.drawText("PPTX", {142, 130, 56, 16},
                 style(Font::boldSystemFontOfSize(11), Color::whiteColor(), gfx::TextAlignment::Center, 1));
    return image;
}

// The size the info text shows: "12 KB".
std::string kilobytes(const std::string& bytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%.0f KB", std::ceil(double(bytes.size()) / 1024));
    return size;
}

// Low byte first, as RIFF files require. The bytes are taken by shifting, so the result does not
// depend on the machine's own byte order; put32 builds on it and writes 320 as 40 01 00 00 in hex.
void put16(std::string& s, std::uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}
// Overwrites four bytes already in the string, for sizes known only once a chunk is complete. A 0
// must have been put at that place before; the string does not grow.
void set32(std::string& s, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

// A Motion-JPEG AVI: every frame a JPEG, the simplest video players accept.
std::string aviOfFrames(const std::vector<std::string>& frames, int width, int height, int fps) {
    // The largest frame serves as the suggested buffer size and, times the frame rate, as the
    // highest data rate. Both headers need it, so it is found before anything is written.
    std::uint32_t largest = 0;
    for (const auto& f : frames) largest = std::max<std::uint32_t>(largest, std::uint32_t(f.size()));
    const auto n = std::uint32_t(frames.size());
    std::string s = "RIFF";
    // A size of 0 holds the place until the end. The same is done for each LIST, with its position
    // remembered for set32.
    put32(s, 0);
    s += "AVI LIST";
    size_t hdrlSize = s.size();
    put32(s, 0);
    s += "hdrlavih";
    // The main header is 56 bytes, 14 values of four bytes, so a field added or dropped below
    // would shift what players read. The first is the time per frame in microseconds: at 12 frames
    // a second 1000000 / 12 = 83333.
    put32(s, 56);
    put32(s, 1000000 / std::uint32_t(fps));
    put32(s, largest * std::uint32_t(fps));
    put32(s, 0);
    put32(s, 0x10); // has an index
    put32(s, n);
    put32(s, 0);
    put32(s, 1);
    put32(s, largest);
    put32(s, std::uint32_t(width));
    put32(s, std::uint32_t(height));
    for (int i = 0; i < 4; ++i) put32(s, 0);
    s += "LIST";
    size_t strlSize = s.size();
    put32(s, 0);
    s += "strlstrh";
    // The stream header also counts 56 bytes, from "vids" to the frame rectangle. The rate is
    // given as a fraction, here fps over 1, and the length in frames. The value 0xffffffff leaves
    // the quality to the default.
    put32(s, 56);
    s += "vidsMJPG";
    put32(s, 0);
    put16(s, 0);
    put16(s, 0);
    put32(s, 0);
    put32(s, 1);
    put32(s, std::uint32_t(fps));
    put32(s, 0);
    put32(s, n);
    put32(s, largest);
    put32(s, 0xffffffff);
    put32(s, 0);
    put16(s, 0);
    put16(s, 0);
    put16(s, std::uint32_t(width));
    put16(s, std::uint32_t(height));
    s += "strf";
    // The length of the chunk, followed by the same number as the first field of the bitmap header
    // inside it. One plane of 24 bits with the code MJPG tells players that each frame is a JPEG.
    put32(s, 40);
    put32(s, 40);
    put32(s, std::uint32_t(width));
    put32(s, std::uint32_t(height));
    put16(s, 1);
    put16(s, 24);
    s += "MJPG";
    put32(s, std::uint32_t(width * height * 3));
    for (int i = 0; i < 4; ++i) put32(s, 0);
    // Sizes count what follows the size field itself, hence the 4. The stream list lies inside the
    // header list and both end here, so both are closed before the frames begin.
    set32(s, strlSize, std::uint32_t(s.size() - strlSize - 4));
    set32(s, hdrlSize, std::uint32_t(s.size() - hdrlSize - 4));
    s += "LIST";
    size_t moviSize = s.size();
    put32(s, 0);
    s += "movi";
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
    for (const auto& f : frames) {
        // Offsets count from the word "movi", so the first frame is at 4. The offset is taken
        // before the chunk's tag is written, as the index must point at the tag and not at the
        // JPEG data.
        index.emplace_back(std::uint32_t(s.size() - moviSize - 4), std::uint32_t(f.size()));
        s += "00dc";
        put32(s, std::uint32_t(f.size()));
        s += f;
        // Chunks start at even positions. A frame of 1001 bytes is followed by one zero that its
        // size leaves out, so the next offset grows by 8 + 1001 + 1 = 1010.
        if (f.size() % 2) s += '\0';
    }
    set32(s, moviSize, std::uint32_t(s.size() - moviSize - 4));
    s += "idx1";
    // Four values of four bytes for each frame. The entries follow the order of the frames, and
    // the flag in the main header announces this index.
    put32(s, n * 16);
    for (const auto& [offset, size] : index) {
        s += "00dc";
        put32(s, 0x10); // key frame
        put32(s, offset);
        put32(s, size);
    }
    // The outermost size comes last, when the length is final. It leaves out the 8 bytes of "RIFF"
    // and of the size itself.
    set32(s, 4, std::uint32_t(s.size() - 8));
    return s;
}

} // namespace

// What PublicFunction gives for the currency goes in front of the formatted amount. priceLine uses
// this for both the price and the offer, so the two look alike.
std::string moneyText(const Client& client, double amount) {
    return PublicFunction::flagWithCurrency(client.currency) + PublicFunction::doubleFormate(amount);
}

// Widens each category to its subtree, then goes through the products once. A product in several
// wanted categories therefore appears once, and the result keeps the client's order and not that
// of the categories. Unpublished and uncategorised products are left out. The pointers lead into
// client.products and hold as long as that list is unchanged.
std::vector<const Product*> productsInCategories(const Client& client, const std::vector<int>& categories) {
    std::set<int> wanted;
    for (int c : categories) {
        for (int id : client.subtree(c)) wanted.insert(id);
    }
    std::vector<const Product*> out;
    for (const auto& p : client.products) {
        if (p.publish != 1) continue;
        if (std::any_of(p.categories.begin(), p.categories.end(), [&](int c) { return wanted.count(c) != 0; }))
            out.push_back(&p);
    }
    return out;
}

// The type decides first: "PDF" goes by content within its branch. For other types the content
// alone counts, with "slides" and "table" tested by name and the rest made as video. On the
// failures tested here error starts with the file name, so a caller can tell which file it was.
bool makeDocument(const Client& client, const LibraryFile& file, Document& out, std::string& error) {
    if (file.type == "PDF") {
        Pages pages(client, file.title);
        // Content that is neither "catalogue" nor "pricelist" is laid out as a brochure. Of the
        // three, catalogue is the one that can answer false.
        bool made = file.content == "catalogue"   ? catalogue(client, file, pages)
                    : file.content == "pricelist" ? pricelist(client, file, pages)
                                                  : brochure(client, file, pages);
        if (!made) {
            error = file.fileName + ": nothing to show";
            return false;
        }
        // The count is taken before finish and compared below with the pages found in the finished
        // bytes.
        out.pages = pages.count();
        out.bytes = pages.finish();
        if (out.bytes.empty()) {
            error = file.fileName + ": the PDF could not be written";
            return false;
        }
        // Opens the bytes just written as a reader would. This checks the result and also yields
        // the cover, which is page 1 rendered at 210 by 297 and so matches the real first page.
        auto pdf = gfx::PdfDocument::openData(out.bytes);
        if (!pdf || pdf->pageCount() != out.pages) {
            error = file.fileName + ": the PDF written does not read back";
            return false;
        }
        out.cover = pdf->renderPage(1, {210, 297});
        out.info = "PDF " + std::to_string(out.pages) + " pages " + kilobytes(out.bytes);
        return !out.cover.isEmpty();
    }
    if (file.content == "slides") {
        auto slides = deckSlides(client, file);
        // zipDeck knows nothing of the library file, so its message gets the file name in front
        // here.
        if (!zipDeck(deckParts(client, file, slides), out.bytes, error)) {
            error = file.fileName + ": " + error;
            return false;
        }
        out.info = "PPTX " + std::to_string(slides.size()) + " slides " + kilobytes(out.bytes);
        out.cover = deckCover(client, file);
        return true;
    }
    if (file.content == "table") {
        std::string csv = "SKU,Product,Stock,Currency,Price,Offer price,Offer ends\n";
        int rows = 0;
        for (const auto& p : client.products) {
            if (p.publish != 1) continue;
            // An empty cell stands for a missing price or offer, so each row keeps its seven
            // columns. The offer's end counts from the build date: a start in 5 days with a length
            // of 10 gives "15 days". Offers that have not begun are listed too, unlike in
            // priceLine.
            csv +=
                csvField(p.sku) + "," + csvField(p.name) + "," + std::to_string(p.stock) + "," + client.currency + "," +
                (p.price < 0 ? std::string() : plainAmount(p.price)) + "," +
                (p.discount ? plainAmount(p.discount->price) : std::string()) + "," +
                (p.discount ? std::to_string(p.discount->startsInDays + p.discount->days) + " days" : std::string()) +
                "\n";
            ++rows;
        }
        out.bytes = csv;
        out.info = "CSV " + std::to_string(rows) + " rows";
        out.cover = sheetCover(client, file.title, "CSV");
        return true;
    }
    // The video: the product turning once on its backdrop.
    const Product* p = client.productBySku(file.productSku);
    const int w = 320, h = 240, fps = 12, frames = 36;
    std::vector<std::string> jpegs;
    gfx::Color ground = shade(client.logo.color, 0.2);
    for (int i = 0; i < frames; ++i) {
        gfx::Image frame = gfx::Image::blank({double(w), double(h)}, 1, Color::whiteColor());
        {
            // The context lives in this inner block, so it is gone before the frame is encoded
            // below.
            DrawingContext ctx(frame);
            gfx::Size size{double(w), double(h)};
            drawBackdrop(ctx, ground, size);
            // The turn: seen from the side the body narrows, then the other face comes round.
            double turn = std::cos(2 * M_PI * i / frames);
            // The first colour shows while the cosine is not negative and the second during the
            // middle half of the turn. The change falls where the body is narrowest. Frame 36
            // would equal frame 0, so the video can repeat without a jump.
            int face = turn >= 0 ? 0 : 1;
            Rect box = productBox(size);
            ctx.save();
            // Moving the middle of the box to 0, scaling and moving back narrows the product about
            // its own centre; scaling alone would also draw it towards the left edge. The width
            // goes from 1 down to 0.3: at frame 6 the cosine is 0.5 and the factor 0.65.
            ctx.translate(box.midX(), 0);
            ctx.scale(0.3 + 0.7 * std::fabs(turn), 1);
            ctx.translate(-box.midX(), 0);
            drawProduct(ctx, lookOf(*p, face), box);
            // Drops the scaling before the company name is drawn, so the text keeps its width and
            // place in each frame.
            ctx.restore();
            ctx.drawText(client.company, {10, double(h) - 22, double(w) - 20, 14},
                         style(Font::boldSystemFontOfSize(10), Color::whiteColor(), gfx::TextAlignment::Right, 1));
        }
        std::string jpeg = jpegData(frame, 70);
        if (jpeg.empty()) {
            error = file.fileName + ": a frame could not be encoded";
            return false;
        }
        jpegs.push_back(jpeg);
        // Frame 0 shows the product at full width and becomes the cover. The sign for playing is
        // painted on the scaled copy after the frame was encoded, so it does not appear in the
        // video. Its circle is centred at 105, 79, the middle of the tile.
        if (i == 0) {
            out.cover = frame.scaledToSize({210, 158});
            DrawingContext ctx(out.cover);
            ctx.setFillColor(Color::rgba(0, 0, 0, 0.45));
            ctx.fillEllipse({80, 54, 50, 50});
            ctx.setFillColor(Color::whiteColor());
            ctx.fillPath(gfx::Path().moveTo({97, 66}).lineTo({118, 79}).lineTo({97, 92}).closePath());
        }
    }
    out.bytes = aviOfFrames(jpegs, w, h, fps);
    char duration[16];
    // Whole seconds behind fixed minutes: 36 / 12 gives "00:03". The form holds for videos shorter
    // than a minute.
    std::snprintf(duration, sizeof duration, "00:%02d", frames / fps);
    out.info = std::string("AVI ") + std::to_string(w) + "x" + std::to_string(h) + "," + duration;
    return true;
}

} // namespace demo
