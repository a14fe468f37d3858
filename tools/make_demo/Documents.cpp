#include "Documents.h"

#include "Classes/Common/PublicFunction.h"
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/Graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

namespace demo {

using gfx::Color;
using gfx::DrawingContext;
using gfx::Font;
using gfx::Rect;
using gfx::TextStyle;

namespace {

constexpr gfx::Size kA4{595, 842};
constexpr double kMargin = 48;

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
    Pages(const Client& client, const std::string& title) : client_(client), title_(title), writer_(kA4) {
        writer_.setTitle(title);
    }

    DrawingContext& cover() { return writer_.beginPage(); }

    // A page with the band and footer drawn; answers the first free y.
    double page(DrawingContext*& ctx, const std::string& heading) {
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
        ctx->drawText(std::to_string(writer_.pageCount()), {kA4.width - kMargin - 40, kA4.height - 38, 40, 14},
                      style(Font::systemFontOfSize(8), muted(), gfx::TextAlignment::Right, 1));
        double y = 84;
        if (!heading.empty()) {
            Size s = ctx->drawText(heading, {kMargin, y, kA4.width - 2 * kMargin, 40},
                                   style(Font::boldSystemFontOfSize(20), ink(), gfx::TextAlignment::Left, 1));
            y += s.height + 14;
        }
        return y;
    }

    double bottom() const { return kA4.height - 60; }
    int count() const { return writer_.pageCount(); }
    std::string finish() { return writer_.finish(); }

private:
    using Size = gfx::Size;
    const Client& client_;
    std::string title_;
    gfx::PdfWriter writer_;
};

ProductLook lookOf(const Product& p, int colour = 0) {
    return {p.picture.kind, p.picture.colors[size_t(colour) % p.picture.colors.size()], p.picture.accent,
            p.picture.mark};
}

// The first page of a document: the client's colour, the title and a product.
void drawCover(DrawingContext& ctx, const Client& client, const std::string& title, const std::string& subtitle,
               const Product* hero) {
    const Color band = client.logo.color;
    ctx.fillLinearGradient({0, 0, kA4.width, kA4.height}, {0, 0}, {0, kA4.height},
                           {{0, shade(band, 0.1)}, {0.62, band}, {0.62, shade(band, 0.9)}, {1, shade(band, 0.82)}});
    ctx.setFillColor(client.logo.accent);
    ctx.fillRect({kMargin, 120, 60, 5});
    ctx.drawText(client.company, {kMargin, 78, kA4.width - 2 * kMargin, 24},
                 style(Font::boldSystemFontOfSize(15), shade(client.logo.accent, 0.5), gfx::TextAlignment::Left, 1));
    gfx::Size t = ctx.drawText(title, {kMargin, 140, kA4.width - 2 * kMargin, 120},
                               style(Font::boldSystemFontOfSize(34), Color::whiteColor(), gfx::TextAlignment::Left, 3));
    ctx.drawText(subtitle, {kMargin, 150 + t.height, kA4.width - 2 * kMargin - 40, 70},
                 style(Font::systemFontOfSize(14), shade(band, 0.75), gfx::TextAlignment::Left, 4));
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

std::string priceLine(const Client& client, const Product& p) {
    if (p.price < 0) return "Price on request";
    std::string text = moneyText(client, p.price);
    if (p.discount && p.discount->startsInDays <= 0) text += "  →  " + moneyText(client, p.discount->price);
    return text;
}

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

void contactPage(Pages& pages, const Client& client) {
    DrawingContext* ctx = nullptr;
    double y = pages.page(ctx, "Contact");
    const std::string lines[] = {client.company, client.address, "Tel. " + client.phone, client.web};
    for (const auto& line : lines) {
        gfx::Size s = ctx->drawText(line, {kMargin, y, kA4.width - 2 * kMargin, 20},
                                    style(Font::systemFontOfSize(13), ink(), gfx::TextAlignment::Left, 1));
        y += s.height + 8;
    }
    ctx->drawText("Prices are quoted in " + client.currency +
                      " and apply to orders placed through your sales representative. Offers are valid within "
                      "their stated period and while stock lasts.",
                  {kMargin, y + 20, kA4.width - 2 * kMargin, 80}, style(Font::systemFontOfSize(10), muted()));
}

bool catalogue(const Client& client, const LibraryFile& file, Pages& pages) {
    auto products = productsInCategories(client, file.categories);
    if (products.empty()) return false;
    drawCover(pages.cover(), client, file.title, file.description, products.front());
    // One run of pages per category of the file, six products a page.
    for (int categoryId : file.categories) {
        auto inCategory = productsInCategories(client, {categoryId});
        const Category* cat = client.categoryById(categoryId);
        for (size_t first = 0; first < inCategory.size(); first += 6) {
            DrawingContext* ctx = nullptr;
            double y = pages.page(ctx, cat ? cat->name : file.title);
            const double w = (kA4.width - 2 * kMargin - 24) / 2, h = 210;
            for (size_t i = first; i < std::min(first + 6, inCategory.size()); ++i) {
                size_t k = i - first;
                drawProductCell(*ctx, client, *inCategory[i],
                                {kMargin + double(k % 2) * (w + 24), y + double(k / 2) * (h + 10), w, h});
            }
        }
    }
    contactPage(pages, client);
    return true;
}

bool pricelist(const Client& client, const LibraryFile& file, Pages& pages) {
    std::vector<const Product*> products;
    for (const auto& p : client.products) {
        if (p.publish == 1) products.push_back(&p);
    }
    drawCover(pages.cover(), client, file.title, file.description, products.empty() ? nullptr : products.front());
    const double columns[] = {kMargin, kMargin + 92, kMargin + 330, kMargin + 380};
    const double right = kA4.width - kMargin;
    size_t i = 0;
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
        gfx::TextLayout heading(section.heading, headingStyle, {width, 0});
        if (y + heading.size().height + 60 > pages.bottom()) y = pages.page(ctx, "");
        ctx->drawText(heading, {kMargin, y});
        y += heading.size().height + 10;
        for (const auto& paragraph : section.paragraphs) {
            gfx::TextLayout layout(paragraph, body, {width, 0});
            if (y + layout.size().height > pages.bottom()) y = pages.page(ctx, "");
            ctx->drawText(layout, {kMargin, y});
            y += layout.size().height + 9;
        }
        y += 14;
    }
    if (!featured.empty()) {
        const double w = (kA4.width - 2 * kMargin - 24) / 2, h = 210;
        for (size_t first = 0; first < featured.size(); first += 6) {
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
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string plainAmount(double amount) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", amount);
    return buffer;
}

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

void put16(std::string& s, std::uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}
void set32(std::string& s, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

// A Motion-JPEG AVI: every frame a JPEG, the simplest video players accept.
std::string aviOfFrames(const std::vector<std::string>& frames, int width, int height, int fps) {
    std::uint32_t largest = 0;
    for (const auto& f : frames) largest = std::max<std::uint32_t>(largest, std::uint32_t(f.size()));
    const auto n = std::uint32_t(frames.size());
    std::string s = "RIFF";
    put32(s, 0);
    s += "AVI LIST";
    size_t hdrlSize = s.size();
    put32(s, 0);
    s += "hdrlavih";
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
    put32(s, 40);
    put32(s, 40);
    put32(s, std::uint32_t(width));
    put32(s, std::uint32_t(height));
    put16(s, 1);
    put16(s, 24);
    s += "MJPG";
    put32(s, std::uint32_t(width * height * 3));
    for (int i = 0; i < 4; ++i) put32(s, 0);
    set32(s, strlSize, std::uint32_t(s.size() - strlSize - 4));
    set32(s, hdrlSize, std::uint32_t(s.size() - hdrlSize - 4));
    s += "LIST";
    size_t moviSize = s.size();
    put32(s, 0);
    s += "movi";
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
    for (const auto& f : frames) {
        index.emplace_back(std::uint32_t(s.size() - moviSize - 4), std::uint32_t(f.size()));
        s += "00dc";
        put32(s, std::uint32_t(f.size()));
        s += f;
        if (f.size() % 2) s += '\0';
    }
    set32(s, moviSize, std::uint32_t(s.size() - moviSize - 4));
    s += "idx1";
    put32(s, n * 16);
    for (const auto& [offset, size] : index) {
        s += "00dc";
        put32(s, 0x10); // key frame
        put32(s, offset);
        put32(s, size);
    }
    set32(s, 4, std::uint32_t(s.size() - 8));
    return s;
}

} // namespace

std::string moneyText(const Client& client, double amount) {
    return PublicFunction::flagWithCurrency(client.currency) + PublicFunction::doubleFormate(amount);
}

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

bool makeDocument(const Client& client, const LibraryFile& file, Document& out, std::string& error) {
    if (file.type == "PDF") {
        Pages pages(client, file.title);
        bool made = file.content == "catalogue"   ? catalogue(client, file, pages)
                    : file.content == "pricelist" ? pricelist(client, file, pages)
                                                  : brochure(client, file, pages);
        if (!made) {
            error = file.fileName + ": nothing to show";
            return false;
        }
        out.pages = pages.count();
        out.bytes = pages.finish();
        if (out.bytes.empty()) {
            error = file.fileName + ": the PDF could not be written";
            return false;
        }
        auto pdf = gfx::PdfDocument::openData(out.bytes);
        if (!pdf || pdf->pageCount() != out.pages) {
            error = file.fileName + ": the PDF written does not read back";
            return false;
        }
        out.cover = pdf->renderPage(1, {210, 297});
        char size[32];
        std::snprintf(size, sizeof size, "%.0f KB", std::ceil(double(out.bytes.size()) / 1024));
        out.info = "PDF " + std::to_string(out.pages) + " pages " + size;
        return !out.cover.isEmpty();
    }
    if (file.content == "table") {
        std::string csv = "SKU,Product,Stock,Currency,Price,Offer price,Offer ends\n";
        int rows = 0;
        for (const auto& p : client.products) {
            if (p.publish != 1) continue;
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
            DrawingContext ctx(frame);
            gfx::Size size{double(w), double(h)};
            drawBackdrop(ctx, ground, size);
            // The turn: seen from the side the body narrows, then the other face comes round.
            double turn = std::cos(2 * M_PI * i / frames);
            int face = turn >= 0 ? 0 : 1;
            Rect box = productBox(size);
            ctx.save();
            ctx.translate(box.midX(), 0);
            ctx.scale(0.3 + 0.7 * std::fabs(turn), 1);
            ctx.translate(-box.midX(), 0);
            drawProduct(ctx, lookOf(*p, face), box);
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
    std::snprintf(duration, sizeof duration, "00:%02d", frames / fps);
    out.info = std::string("AVI ") + std::to_string(w) + "x" + std::to_string(h) + "," + duration;
    return true;
}

} // namespace demo
