/*
 * Builds the folder of test data that the back end in TestBackend.cpp serves: a user list at the
 * root and, below a folder named by the client id, the JSON replies and the pictures and PDFs
 * offered for download. writeFixtures() drives it: it fills the JSON lists in loops whose lengths
 * come from its options, and writes each picture or document in the same pass as the record that
 * names it. Content is computed from a size and a seed, so a second run with the same options
 * gives the same bytes. The PDF makers hand numbered object bodies to pdfOfObjects(), which works
 * out the offsets. File names, ids and the order of the lists must agree with each other and with
 * what the server looks up.
 */
#include "tools/test_backend/TestBackend.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <zlib.h>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace testbackend {

namespace {

// An error from creating the folders is not reported on its own: without the folder the stream
// fails to open, and the result is false. An existing file is replaced.
bool writeFile(const fs::path& path, const std::string& data) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    return static_cast<bool>(out);
}

// The argument 1 breaks the text into lines indented by one space per level, which keeps the
// fixtures readable on disk.
bool writeJson(const fs::path& path, const json& value) { return writeFile(path, value.dump(1)); }

// PNG stores its integers with the most significant byte first, whatever the machine does. A width
// of 320 is 0x00000140 and becomes the bytes 00 00 01 40.
std::string bigEndian(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The length field counts the data alone, while the checksum covers the type and the data. An IEND
// chunk with no data therefore has length 0 but still carries a checksum, 12 bytes in total.
std::string pngChunk(const std::string& type, const std::string& data) {
    std::string body = type + data;
    const auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    return bigEndian(std::uint32_t(data.size())) + body + bigEndian(crc);
}

// A real picture for the catalogue and the library's covers: an opaque card in
// the seed's colour with a darker band and a white disc, so that every fixture
// shows something and two fixtures differ.
std::string picturePng(int width, int height, unsigned seed) {
    // Seed 1 picks {58, 120, 190}. The choice repeats after five, so seed 6 gives that colour
    // again.
    const unsigned char base[][3] = {{196, 72, 60}, {58, 120, 190}, {70, 150, 90}, {210, 150, 40}, {130, 80, 170}};
    const auto* c = base[seed % 5];
    std::string raw;
    // Each row takes one filter byte and three bytes per pixel: a 320 by 220 picture needs 220 *
    // 961 = 211420 bytes.
    raw.reserve(std::size_t(height) * (1 + 3 * std::size_t(width)));
    // The disc is sized by the shorter side so that it fits both wide and tall pictures. At 320 by
    // 220 its centre is (160, 99) and its radius 48.4, so it ends near row 147, above the band.
    const double cx = width * 0.5, cy = height * 0.45, r = std::min(width, height) * 0.22;
    for (int y = 0; y < height; ++y) {
        // PNG expects a filter type at the start of each row. Without this byte the decoder would
        // take the first colour value for one and the rows would shift.
        raw += '\0'; // no filter
        for (int x = 0; x < width; ++x) {
            unsigned char px[3] = {c[0], c[1], c[2]};
            // The division is in whole numbers: at height 220 the band is rows 166 to 219. The
            // factor is cut down to an integer, so 196 becomes 107.
            if (y > height * 3 / 4)
                for (auto& v : px) v = (unsigned char)(v * 0.55);
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy < r * r) px[0] = px[1] = px[2] = 250;
            raw.append(reinterpret_cast<const char*>(px), 3);
        }
    }
    // compressBound() gives the worst case for the buffer, and compress2() then puts the real
    // length into packedSize. The resize below is needed because the unused zero bytes would
    // otherwise end up inside the IDAT chunk.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 6);
    packed.resize(packedSize);
    // IHDR is 13 bytes: width, height, 8 bits per channel, colour type 2 for RGB, then zero for
    // compression, filter method and no interlacing. A change here must match the row layout built
    // above.
    const std::string header =
        bigEndian(std::uint32_t(width)) + bigEndian(std::uint32_t(height)) + std::string{8, 2, 0, 0, 0}; // 8-bit RGB
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
           pngChunk("IEND", "");
}

// A document of the given size with a recognisable, position-dependent pattern,
// so that a wrongly resumed download can never match it by chance.
std::string patternFile(std::size_t size, unsigned seed) {
    // A linear congruential generator whose unsigned arithmetic wraps at 2^32 by design. The
    // output is taken from bits 16 to 23 because the lowest bits of such a generator repeat after
    // very short periods. For one seed a shorter result is the beginning of a longer one.
    std::string data(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        data[i] = static_cast<char>(state >> 16);
    }
    return data;
}

// A real PDF of exactly the given size: pages with the title in large type,
// padded with an unreferenced stream of the seed's pattern, so that a wrongly
// resumed download still never matches it by chance.
std::string documentPdf(const std::string& title, int pages, std::size_t size, unsigned seed) {
    // References are written as fixed numbers, so the order of the push_back calls matters: 1 is
    // the catalogue, 2 the page tree, 3 the font, then a page and its content in turn. Page p is
    // object 4 + 2p and its content 5 + 2p: three pages use 4, 6, 8 and 5, 7, 9, and the padding
    // becomes object 10.
    std::vector<std::string> objects; // object i + 1
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int p = 0; p < pages; ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>");
    for (int p = 0; p < pages; ++p) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> "
                          ">> /Contents " +
                          std::to_string(5 + 2 * p) + " 0 R >>");
        // The title goes into a PDF string in parentheses without escaping, so it must hold no
        // backslash and no unpaired parenthesis. The content also sets its colours in order: blue
        // for the box, white for the title, black for the page number.
        const std::string content = "0.2 0.35 0.6 rg 40 640 515 160 re f BT /F1 36 Tf 1 1 1 rg 60 700 Td (" + title +
                                    ") Tj ET BT /F1 24 Tf 0 0 0 rg 60 560 Td (Page " + std::to_string(p + 1) +
                                    ") Tj ET";
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    // Works on a copy of the objects, so each round starts again without the padding of the round
    // before.
    auto assemble = [&](std::size_t padding) {
        std::vector<std::string> all = objects;
        all.push_back("<< /Length " + std::to_string(padding) + " >>\nstream\n" + patternFile(padding, seed) +
                      "\nendstream");
        return pdfOfObjects(all, std::nullopt, "", true);
    };
    // The padding's length is written inside the file: settle it in a few rounds.
    std::size_t padding = 0;
    // More padding also lengthens the numbers that describe it. For 201000 bytes the padding goes
    // from 0 to about 199000, which adds five digits to /Length alone, so the second round comes
    // out a few bytes too long and takes them off again.
    for (int round = 0; round < 4; ++round) {
        const std::size_t now = assemble(padding).size();
        if (now == size) break;
        // The subtraction stops at zero because the type is unsigned and would wrap round. If the
        // pages alone are larger than the requested size, the padding stays 0 and the file is
        // simply larger.
        padding = now < size ? padding + (size - now) : padding - std::min(padding, now - size);
    }
    return assemble(padding);
}

std::string pdfWithPadding(std::size_t paddingSize, unsigned seed) {
    // The drawing ends in a newline that /Length counts, so "endstream" follows it directly. The
    // padding has no such newline; the one written after it lies outside its /Length.
    const std::string drawing = "0.2 0.4 0.8 rg 72 72 200 200 re f\n";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "endstream",
    };
    const std::string padding = patternFile(paddingSize, seed);
    objects.push_back("<< /Length " + std::to_string(padding.size()) + " >>\nstream\n" + padding + "\nendstream");
    return pdfOfObjects(objects, std::nullopt, "", true);
}

} // namespace

// Joins the object bodies into a file with a cross-reference table. The first body must be the
// catalogue, because the trailer names object 1 as the root. declaredSize and subsection replace
// the /Size value and the head of the table as given, unchecked, so a caller can produce a file
// whose stated counts differ from its objects.
std::string pdfOfObjects(const std::vector<std::string>& objects, std::optional<std::uint64_t> declaredSize,
                         const std::string& subsection, bool binaryComment) {
    // The second comment line holds four bytes above 127, the customary sign that a PDF is binary.
    // Offsets are measured from the growing string, so they are right with or without it.
    std::string pdf = binaryComment ? "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset has to be taken before the object is appended, since the table points at the
        // object's number and not at its body.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // One more than the objects, for the free entry 0 that heads the table: five objects give "0
    // 6" and /Size 6.
    const std::size_t count = objects.size() + 1;
    pdf += "xref\n" + (subsection.empty() ? "0 " + std::to_string(count) : subsection) + "\n";
    pdf += "0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        // An entry must be exactly 20 bytes, including the space before the newline, because
        // readers find entry n by multiplication. Ten digits, a space, five digits, a space, the
        // letter, a space and a newline add up to that.
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(declaredSize.value_or(count)) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// A real one-page PDF of `size` bytes (or a little more when that is too small):
// the page draws one square, and a stream of pattern bytes no page uses makes up the size.
std::string samplePdf(std::size_t size, unsigned seed) {
    // 600 bytes is a first guess at what surrounds the padding, and the rounds correct it by the
    // difference measured. For a size of 100 the padding starts at 1, the file is already too
    // large, and the loop stops in its first round.
    std::size_t padding = size > 600 ? size - 600 : 1;
    std::string pdf;
    for (int round = 0; round < 4; ++round) {
        pdf = pdfWithPadding(padding, seed);
        if (pdf.size() == size || (pdf.size() > size && padding == 1)) break;
        // The difference is signed because the file may be too long or too short. The padding is
        // then held at 1 or more.
        const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(pdf.size());
        padding = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(padding) + off));
    }
    return pdf;
}

// Each write is combined with &=, which does not stop at the first failure: the rest is still
// written, and the result is false if any step failed. Files of an earlier run that this one does
// not name are left in place.
bool writeFixtures(const std::string& folder, const FixtureOptions& o) {
    fs::path root(folder);
    fs::path client = root / o.clientId;
    bool ok =
        writeJson(root / "users.json",
                  json::array({json{{"accountId", o.accountId}, {"password", o.password}, {"clientId", o.clientId}}}));

    // Becomes the content of a successful login. The session id is not stored here, because the
    // server adds a new one to each answer.
    ok &= writeJson(client / "login.json", json{{"dataUpdated", "1"},
                                                {"skinUpdated", "0"},
                                                {"syncAll", "0"},
                                                {"email", o.accountId + "@example.com"},
                                                {"company_name", "Acme Trading"},
                                                {"link", "http://example.com"},
                                                {"user_access", "1"},
                                                {"vendor",
                                                 {{"account", o.accountId},
                                                  {"clientId", o.clientId},
                                                  {"device_id", ""},
                                                  {"device_token", ""},
                                                  {"discount", "0"},
                                                  {"is_locked", "0"},
                                                  {"password", ""},
                                                  {"phone", "555-0100"},
                                                  {"username", "Sales Rep"},
                                                  {"vendor_group_id", 3},
                                                  {"vendor_id", 42},
                                                  {"vendor_state_id", 7}}}});
    ok &=
        writeJson(client / "config.json", json{{"configuration",
                                                {{"home", "1"},
                                                 {"category", "1"},
                                                 {"customer", "1"},
                                                 {"inventory", "1"},
                                                 {"library", "1"},
                                                 {"order", "1"},
                                                 {"sync", "1"}}},
                                               {"appConfiguration", {{"dateformat", "MM/dd/yy"}, {"modifyprice", "1"}}},
                                               {"settings", {{"view_type", "normal"}, {"order_method", "1"}}}});
    // Repeats the appConfiguration of config.json. The two files answer different commands, 260
    // and 261, so a changed value has to be changed in both to stay consistent.
    ok &= writeJson(client / "runtime_config.json",
                    json{{"appConfiguration", {{"dateformat", "MM/dd/yy"}, {"modifyprice", "1"}}}});
    // The server answers this one before any login, from the first client folder it meets.
    ok &= writeJson(client / "version.json",
                    json{{"update_status", 0},
                         {"latest_version", "1.0.0"},
                         {"messages", {{"zh", "已是最新版本"}, {"en", "You have the latest version"}}}});
    ok &= writeJson(client / "userinfo.json", json{{"email", o.accountId + "@example.com"},
                                                   {"company_name", "Acme Trading"},
                                                   {"link", "http://example.com"},
                                                   {"user_access", "1"}});

    // Catalogue (513): products, categories, attribute fields, file links, tags, tag links.
    json products = json::array(), categories = json::array(), fields = json::array(), fileLinks = json::array(),
         tags = json::array(), tagLinks = json::array();
    for (int c = 1; c <= o.categories; ++c) {
        categories.push_back({{"categoryID", c},
                              {"categoryName", "Category " + std::to_string(c)},
                              {"categoryCode", "C" + std::to_string(c)},
                              {"categoryType", "product"},
                              {"categoryPublish", 1},
                              {"categoryOrdering", c},
                              {"categoryParentID", 0}});
    }
    fields.push_back({{"attributeFieldsId", 1},
                      {"attributeName", "Colour"},
                      {"description", "Colour"},
                      {"attributeValue", "Red,Blue"},
                      {"display", 1},
                      {"published", 1}});
    tags.push_back({{"id", 1}, {"tagName", "New"}});
    // The numbers follow from p, which makes wrong rows easy to spot: product 3 has stock 30,
    // price 30 and discount price 27, and names SKU-2 as related. Product 1 has no predecessor and
    // leaves that list empty.
    for (int p = 1; p <= o.products; ++p) {
        std::string id = std::to_string(p);
        std::string image = "p" + id + ".png";
        // Products are dealt round the categories: with four of them, product 4 goes to category 4
        // and product 5 to category 1. The std::max keeps the remainder from dividing by zero when
        // there are no categories.
        products.push_back({{"productID", p},
                            {"productName", "Product " + id},
                            {"productSKU", "SKU-" + id},
                            {"productDesc", "About " + id},
                            {"productShortDesc", "Short " + id},
                            {"productOrdering", p},
                            {"productStock", 10 * p},
                            {"productBuy", 1},
                            {"productSale", 1},
                            {"publish", 1},
                            {"productTag", "New"},
                            {"attributes", json::array({{{"attributeId", p},
                                                         {"attributeFieldsId", 1},
                                                         {"attributeValue", "Red"},
                                                         {"defaultValue", "Red"}}})},
                            {"productParentList", json::array({1 + (p - 1) % std::max(1, o.categories)})},
                            {"priceID", p},
                            {"price", 10.0 * p},
                            {"currency", "USD"},
                            {"discountPrice", 9.0 * p},
                            {"discountStartDate", 0},
                            {"discountEndDate", 0},
                            {"discountPublish", 0},
                            {"tierPublish", 0},
                            {"relatedSKUList", p > 1 ? "SKU-" + std::to_string(p - 1) : ""},
                            {"images", json::array({{{"imageID", p},
                                                     {"keyID", p},
                                                     {"keyType", "product"},
                                                     {"thumbAddress", image},
                                                     {"fullAddress", image},
                                                     {"isDefault", 1},
                                                     {"imagePublish", 1},
                                                     {"imageOrdering", 1}}})}});
        if (p == 1) tagLinks.push_back({{"tagId", 1}, {"productId", p}});
        // The name must equal thumbAddress and fullAddress above. The server maps /images/<client
        // id>/product/p1.png to this folder.
        ok &= writeFile(client / "files" / "product" / image, picturePng(320, 220, unsigned(p)));
    }
    // The lists are told apart by position alone, so their order must stay as it is. fileLinks is
    // empty but keeps its place, or the tags would move up.
    ok &= writeJson(client / "products.json", json::array({products, categories, fields, fileLinks, tags, tagLinks}));
    ok &= writeJson(client / "icons.json", json::array());

    // Library (515): files, categories, changed ids.
    json libFiles = json::array();
    for (int f = 1; f <= o.libraryFiles; ++f) {
        std::string name = "doc" + std::to_string(f) + ".pdf";
        std::string cover = "doc" + std::to_string(f) + ".png";
        libFiles.push_back({{"id", f},
                            {"title", "Document " + std::to_string(f)},
                            {"fileName", name},
                            {"category", 1},
                            {"type", "PDF"},
                            {"date", "2026-01-01"},
                            {"description", ""},
                            {"ordering", f},
                            {"publish", 1},
                            {"coverImage", cover},
                            {"info", ""}});
        // Sizes differ by 1000 bytes from one document to the next: doc1.pdf is 201000 bytes and
        // doc2.pdf 202000. Together with the seed, this makes a mixed-up download show.
        ok &= writeFile(client / "files" / "library" / "pdf" / name,
                        documentPdf("Document " + std::to_string(f), 3, 200000 + 1000 * std::size_t(f), unsigned(f)));
        ok &= writeFile(client / "files" / "library" / "cover_image" / cover, picturePng(150, 200, unsigned(f + 2)));
    }
    ok &= writeJson(
        client / "files.json",
        json::array(
            {libFiles,
             json::array({{{"cateID", 1}, {"cateName", "Brochures"}, {"cateOrdering", 1}, {"catePublished", 1}}}),
             {{"keyIDS", ""}}}));

    // Customers (516): customers with attributes, attribute fields, addresses, contacts.
    json customers = json::array(), addresses = json::array(), contacts = json::array();
    // The address and the contact reuse the customer's number as their own id, so customer 3 has
    // address 3, "3 Main St", and contact 3.
    for (int c = 1; c <= o.customers; ++c) {
        customers.push_back(
            {{"customerId", c},
             {"customerInfoId", ""},
             {"customerName", "Customer " + std::to_string(c)},
             {"customerPublish", 1},
             {"customerOrdering", c},
             {"customerDiscount", 0},
             {"attributes", json::array({{{"attributeId", c}, {"attributeFieldsId", 1}, {"attributeValue", "1"}}})}});
        addresses.push_back({{"id", c},
                             {"customer_id", c},
                             {"address", std::to_string(c) + " Main St"},
                             {"city", "Springfield"},
                             {"state", "IL"},
                             {"zip_code", "62701"}});
        contacts.push_back({{"customerId", c},
                            {"contactId", c},
                            {"firstName", "Pat"},
                            {"lastName", "Lee"},
                            {"jobTitle", "Buyer"},
                            {"workPhone", ""},
                            {"mobilePhone", ""},
                            {"email", ""},
                            {"im", ""},
                            {"note", ""}});
    }
    // The one field that the customers' attributes refer to by attributeFieldsId 1. Its type is
    // bool, and their value "1" is written as text.
    json customerFields = json::array({{{"attributeFieldsId", 1},
                                        {"attributeName", "Active"},
                                        {"description", ""},
                                        {"data_type", "bool"},
                                        {"selection_list", ""},
                                        {"display", 1},
                                        {"published", 1}}});
    ok &= writeJson(client / "customers.json", json::array({customers, customerFields, addresses, contacts}));
    // The server strips the whitespace and returns the text as the status of command 262. A test
    // can overwrite this file to get another answer.
    ok &= writeFile(client / "device_status", "200\n");
    return ok;
}

} // namespace testbackend
