#include "tools/test_backend/TestBackend.h"

#include <filesystem>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <zlib.h>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace testbackend {

namespace {

// The smallest valid PNG (one transparent pixel), standing in for every image.


bool writeFile(const fs::path& path, const std::string& data) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    return static_cast<bool>(out);
}

bool writeJson(const fs::path& path, const json& value) { return writeFile(path, value.dump(1)); }

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    appendBigEndian(png, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A whole 1 by 1 PNG of one grey pixel, one that decodes.
std::string tinyPng() {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, 1);
    appendBigEndian(header, 1);
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA
    appendChunk(png, "IHDR", header);
    const std::string row("\x00\x80\x80\x80\xff", 5); // filter byte, then the pixel
    uLongf size = compressBound(static_cast<uLong>(row.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(row.data()),
             static_cast<uLong>(row.size()));
    packed.resize(size);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

// A document of the given size with a recognisable, position-dependent pattern,
// so that a wrongly resumed download can never match it by chance.
std::string patternFile(std::size_t size, unsigned seed) {
    std::string data(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        data[i] = static_cast<char>(state >> 16);
    }
    return data;
}

std::string pdfWithPadding(std::size_t paddingSize, unsigned seed) {
    const std::string drawing = "0.2 0.4 0.8 rg 72 72 200 200 re f\n";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "endstream",
    };
    const std::string padding = patternFile(paddingSize, seed);
    objects.push_back("<< /Length " + std::to_string(padding.size()) + " >>\nstream\n" + padding + "\nendstream");
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

// A real one-page PDF of `size` bytes (or a little more when that is too small):
// the page draws one square, and a stream of pattern bytes no page uses makes up the size.
std::string samplePdf(std::size_t size, unsigned seed) {
    std::size_t padding = size > 600 ? size - 600 : 1;
    std::string pdf;
    for (int round = 0; round < 4; ++round) {
        pdf = pdfWithPadding(padding, seed);
        if (pdf.size() == size || (pdf.size() > size && padding == 1)) break;
        const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(pdf.size());
        padding = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(padding) + off));
    }
    return pdf;
}

bool writeFixtures(const std::string& folder, const FixtureOptions& o) {
    fs::path root(folder);
    fs::path client = root / o.clientId;
    bool ok =
        writeJson(root / "users.json",
                  json::array({json{{"accountId", o.accountId}, {"password", o.password}, {"clientId", o.clientId}}}));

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
    ok &= writeJson(client / "runtime_config.json",
                    json{{"appConfiguration", {{"dateformat", "MM/dd/yy"}, {"modifyprice", "1"}}}});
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
    for (int p = 1; p <= o.products; ++p) {
        std::string id = std::to_string(p);
        std::string image = "p" + id + ".png";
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
        ok &= writeFile(client / "files" / "product" / image, tinyPng());
    }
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
        ok &= writeFile(client / "files" / "library" / "pdf" / name, samplePdf(200000 + 1000 * f, f));
        ok &= writeFile(client / "files" / "library" / "cover_image" / cover, tinyPng());
    }
    ok &= writeJson(
        client / "files.json",
        json::array(
            {libFiles,
             json::array({{{"cateID", 1}, {"cateName", "Brochures"}, {"cateOrdering", 1}, {"catePublished", 1}}}),
             {{"keyIDS", ""}}}));

    // Customers (516): customers with attributes, attribute fields, addresses, contacts.
    json customers = json::array(), addresses = json::array(), contacts = json::array();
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
    json customerFields = json::array({{{"attributeFieldsId", 1},
                                        {"attributeName", "Active"},
                                        {"description", ""},
                                        {"data_type", "bool"},
                                        {"selection_list", ""},
                                        {"display", 1},
                                        {"published", 1}}});
    ok &= writeJson(client / "customers.json", json::array({customers, customerFields, addresses, contacts}));
    ok &= writeFile(client / "device_status", "200\n");
    return ok;
}

} // namespace testbackend
