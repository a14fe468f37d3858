#include "tools/test_backend/TestBackend.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace testbackend {

namespace {

// The smallest valid PNG (one transparent pixel), standing in for every image.
const unsigned char kTinyPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                  0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                  0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
                                  0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                                  0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

bool writeFile(const fs::path& path, const std::string& data) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    return static_cast<bool>(out);
}

bool writeJson(const fs::path& path, const json& value) { return writeFile(path, value.dump(1)); }

std::string tinyPng() { return std::string(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng); }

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

} // namespace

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
        ok &= writeFile(client / "files" / "library" / "pdf" / name, patternFile(200000 + 1000 * f, f));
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
