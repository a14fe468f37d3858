/*
 * Loads a client's description from four JSON files into one Client and checks that its parts
 * agree before handing it out. loadClient parses all four documents first, then takes them in the
 * order client, catalogue, library, customers. That order matters, because library files are
 * checked against the products and categories already stored. Values are fetched through Reader,
 * which records a fault and returns a placeholder, so one run can report many mistakes. The
 * caller's error list is shared by the whole load, and its growth decides the outcome: a new entry
 * means that no Client is returned.
 */
#include "DemoSource.h"

#include "Platform/Foundation/FileManager.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

namespace demo {

using nlohmann::json;

namespace {

// The customer attribute the list groups customers by state with.
const char* const kStateField = "State/Province/Region";

// Reads typed values out of one JSON document, collecting every fault with the
// place it was found instead of stopping at the first.
class Reader {
public:
    // Keeps a reference to the caller's list, so the list must outlive the Reader. The Readers
    // made in loadClient all add to the same one.
    Reader(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(errors) {}

    // Only records the fault and does not stop the reading. Callers go on with a placeholder
    // value, and loadClient refuses the result at its end.
    void fault(const std::string& where, const std::string& what) {
        errors_.push_back(file_ + ": " + where + ": " + what);
    }

    // With required set to false a missing key quietly gives an empty text, but a value of the
    // wrong type is a fault either way.
    std::string text(const json& j, const char* key, const std::string& where, bool required = true) {
        // On a value that is not an object, find gives end(), so a stray number in a list of
        // objects shows up as missing keys rather than as an exception.
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) fault(where, std::string("missing \"") + key + "\"");
            return {};
        }
        if (!it->is_string()) {
            fault(where, std::string("\"") + key + "\" is not a text");
            return {};
        }
        return it->get<std::string>();
    }

    // The fallback also marks the key as optional: with one, a missing key is no fault. A value of
    // the wrong type gives 0, not the fallback.
    double number(const json& j, const char* key, const std::string& where, std::optional<double> fallback = {}) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (!fallback) fault(where, std::string("missing \"") + key + "\"");
            return fallback.value_or(0);
        }
        if (!it->is_number()) {
            fault(where, std::string("\"") + key + "\" is not a number");
            return 0;
        }
        return it->get<double>();
    }

    int integer(const json& j, const char* key, const std::string& where, std::optional<int> fallback = {}) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (!fallback) fault(where, std::string("missing \"") + key + "\"");
            return fallback.value_or(0);
        }
        // A number written with a fraction is refused even when it is whole: 2.0 is parsed as a
        // floating-point value.
        if (!it->is_number_integer()) {
            fault(where, std::string("\"") + key + "\" is not a whole number");
            return 0;
        }
        return it->get<int>();
    }

    // Returns a reference into j, or to a shared empty list after a fault, so callers can loop
    // over the result without a check. The document must stay alive while the result is in use.
    const json& list(const json& j, const char* key, const std::string& where, bool required = true) {
        // Static, because the reference handed out has to outlive this call.
        static const json empty = json::array();
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) fault(where, std::string("missing \"") + key + "\"");
            return empty;
        }
        if (!it->is_array()) {
            fault(where, std::string("\"") + key + "\" is not a list");
            return empty;
        }
        return *it;
    }

    const json& object(const json& j, const char* key, const std::string& where, bool required = true) {
        static const json empty = json::object();
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) fault(where, std::string("missing \"") + key + "\"");
            return empty;
        }
        if (!it->is_object()) {
            fault(where, std::string("\"") + key + "\" is not an object");
            return empty;
        }
        return *it;
    }

    // The key is always optional here. Entries that are not texts are reported and dropped, so the
    // result can be shorter than the list in the file.
    std::vector<std::string> texts(const json& j, const char* key, const std::string& where) {
        std::vector<std::string> out;
        for (const json& v : list(j, key, where, false)) {
            if (v.is_string()) out.push_back(v.get<std::string>());
            else fault(where, std::string("an entry of \"") + key + "\" is not a text");
        }
        return out;
    }

    std::vector<int> integers(const json& j, const char* key, const std::string& where) {
        std::vector<int> out;
        for (const json& v : list(j, key, where, false)) {
            if (v.is_number_integer()) out.push_back(v.get<int>());
            else fault(where, std::string("an entry of \"") + key + "\" is not a whole number");
        }
        return out;
    }

    gfx::Color color(const json& j, const char* key, const std::string& where) {
        std::string t = text(j, key, where);
        auto c = parseColor(t);
        if (!c) {
            // A missing or mistyped key was already reported by text(), which then returned an
            // empty text; the test avoids a second fault for the same mistake.
            if (!t.empty()) fault(where, "\"" + t + "\" is not a colour \"#rrggbb\"");
            return gfx::Color::grayColor();
        }
        return *c;
    }

private:
    std::string file_;
    std::vector<std::string>& errors_;
};

std::optional<json> readJson(const std::string& path, std::vector<std::string>& errors) {
    std::string text;
    if (!fnd::FileManager::readFile(path, text)) {
        errors.push_back(path + ": cannot be read");
        return std::nullopt;
    }
    // The false turns exceptions off: broken JSON comes back as a discarded value, which the next
    // test catches.
    json j = json::parse(text, nullptr, false);
    // The top level must be an object, since loadClient looks up its sections by key.
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back(path + ": is not a JSON object");
        return std::nullopt;
    }
    return j;
}

// File names become paths inside the client folder: one plain name each.
bool plainFileName(const std::string& name) {
    // Both tests must pass. The second narrows names to letters, digits, '-', '_' and '.', so
    // "price list.pdf" is refused for its space.
    if (!fnd::FileManager::isPlainName(name)) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; });
}

// Flattens the nested tree into out, depth first, with a parent always ahead of its children. The
// nesting survives only in each entry's parent id; loadClient starts with parent 0 and depth 1 for
// the top level.
void readCategories(Reader& r, const json& list, int parent, int depth, std::vector<Category>& out,
                    const std::string& where) {
    // Counted afresh in each call, so siblings are numbered from 1 under their own parent.
    int ordering = 0;
    for (const json& c : list) {
        // The number is the place in the flattened list, not among siblings: the first child of
        // the first category is "catalog category 2".
        std::string here = where + " category " + std::to_string(out.size() + 1);
        Category cat;
        cat.id = r.integer(c, "id", here);
        cat.name = r.text(c, "name", here);
        cat.code = r.text(c, "code", here, false);
        cat.parent = parent;
        cat.ordering = ++ordering;
        // Has to come before the recursion, or children would land ahead of their parent and the
        // numbers in the messages would shift.
        out.push_back(cat);
        // Reported at the third level, where the excess begins. The deeper levels are still read,
        // so their own faults are reported as well.
        if (depth >= 3 && c.contains("children")) r.fault(here, "the tree goes deeper than three levels");
        readCategories(r, r.list(c, "children", here, false), cat.id, depth + 1, out, where);
    }
}

void checkUnique(Reader& r, const std::string& what, const std::vector<std::string>& keys) {
    std::set<std::string> seen;
    for (const auto& k : keys) {
        // insert tells whether the key was new. A key that occurs three times is reported twice.
        if (!seen.insert(k).second) r.fault(what, "\"" + k + "\" appears twice");
    }
}

} // namespace

// Null when no product has the SKU. The pointer leads into products, so adding to that vector can
// leave it dangling; loadClient calls this only once the catalogue's products are all stored.
const Product* Client::productBySku(const std::string& sku) const {
    for (const auto& p : products) {
        if (p.sku == sku) return &p;
    }
    return nullptr;
}

// Null for an unknown id. The pointer leads into categories and holds only while that vector is
// not changed.
const Category* Client::categoryById(int id) const {
    for (const auto& c : categories) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Gives the category itself first, then its descendants level by level. With 2 and 3 under 1, and
// 4 under 2, subtree(1) is 1, 2, 3, 4. An id without children, known or not, gives just itself.
std::vector<int> Client::subtree(int categoryId) const {
    std::vector<int> out{categoryId};
    // out is both the result and the queue of categories still to expand. The loop goes by index
    // because push_back may move the elements, which would break iterators. It ends only if no
    // category is its own ancestor.
    for (size_t i = 0; i < out.size(); ++i) {
        for (const auto& c : categories) {
            if (c.parent == out[i]) out.push_back(c.id);
        }
    }
    return out;
}

std::optional<Client> loadClient(const std::string& folder, std::vector<std::string>& errors) {
    namespace fm = fnd::FileManager;
    // The list may already hold entries from the caller, so success is judged by whether it grew,
    // not by whether it is empty.
    const size_t before = errors.size();
    auto clientJson = readJson(fm::appendingPathComponent(folder, "client.json"), errors);
    auto catalogJson = readJson(fm::appendingPathComponent(folder, "catalog.json"), errors);
    auto libraryJson = readJson(fm::appendingPathComponent(folder, "library.json"), errors);
    auto customersJson = readJson(fm::appendingPathComponent(folder, "customers.json"), errors);
    // Tested only after all four reads, so several unreadable files are reported together. Past
    // this point each of the four optionals holds a value and may be dereferenced.
    if (errors.size() != before) return std::nullopt;

    Client client;
    {
        Reader r(folder + "/client.json", errors);
        const json& j = *clientJson;
        client.id = r.text(j, "client", "client");
        // Ties the id to its place on disk: a folder ending in "acme" must hold a client whose id
        // is "acme".
        if (client.id != fm::lastPathComponent(folder)) r.fault("client", "the id differs from the folder's name");
        client.company = r.text(j, "company", "client");
        client.currency = r.text(j, "currency", "client");
        client.address = r.text(j, "address", "client");
        client.phone = r.text(j, "phone", "client");
        client.web = r.text(j, "web", "client");
        const json& logo = r.object(j, "logo", "client");
        client.logo.name = r.text(logo, "name", "logo");
        client.logo.initials = r.text(logo, "initials", "logo");
        client.logo.color = r.color(logo, "color", "logo");
        client.logo.accent = r.color(logo, "accent", "logo");
        // The JSON library keeps object keys sorted, so the settings are stored in key order and
        // not in the order of the file. The same goes for the attributes read further down.
        for (const auto& [key, value] : r.object(j, "configuration", "client").items()) {
            if (!value.is_string()) r.fault("configuration", "\"" + key + "\" is not a text");
            else client.config.emplace_back(key, value.get<std::string>());
        }
        for (const json& i : r.list(j, "icons", "client")) {
            // Faults name the icon by its position, counted from 1, because its id or name may be
            // the very thing that is missing.
            std::string here = "icon " + std::to_string(client.icons.size() + 1);
            Icon icon;
            icon.id = r.integer(i, "id", here);
            icon.title = r.text(i, "title", here);
            icon.name = r.text(i, "name", here);
            icon.width = r.integer(i, "width", here);
            icon.height = r.integer(i, "height", here);
            icon.description = r.text(i, "description", here, false);
            icon.category = r.text(i, "category", here, false);
            icon.style = r.text(i, "style", here);
            icon.caption = r.text(i, "caption", here, false);
            if (!isIconStyle(icon.style)) r.fault(here, "unknown style \"" + icon.style + "\"");
            if (!plainFileName(icon.name)) r.fault(here, "\"" + icon.name + "\" is not a plain file name");
            // Each side must lie between 1 and 2048. A missing width or height was read as 0 and
            // is therefore reported here as well.
            if (icon.width <= 0 || icon.height <= 0 || icon.width > 2048 || icon.height > 2048)
                r.fault(here, "size out of range");
            // Stored even after a fault, which keeps the position in later messages right; the
            // faulty client is refused at the end anyway.
            client.icons.push_back(icon);
        }
    }
    {
        Reader r(folder + "/catalog.json", errors);
        const json& j = *catalogJson;
        // The categories are stored before the products are checked, since products refer to them
        // by id.
        readCategories(r, r.list(j, "categories", "catalog"), 0, 1, client.categories, "catalog");
        for (const json& f : r.list(j, "fields", "catalog")) {
            std::string here = "field " + std::to_string(client.productFields.size() + 1);
            Field field;
            field.id = r.integer(f, "id", here);
            field.name = r.text(f, "name", here);
            field.description = r.text(f, "description", here, false);
            client.productFields.push_back(field);
        }
        for (const json& p : r.list(j, "products", "catalog")) {
            Product product;
            // Read ahead of the other values because their messages name the product by its SKU.
            // The position serves only for the message about the SKU itself.
            product.sku = r.text(p, "sku", "product " + std::to_string(client.products.size() + 1));
            std::string here = "product " + product.sku;
            product.id = r.integer(p, "id", here);
            product.name = r.text(p, "name", here);
            product.shortDesc = r.text(p, "short", here);
            product.longDesc = r.text(p, "long", here);
            product.stock = r.integer(p, "stock", here);
            product.publish = r.integer(p, "publish", here, 1);
            product.categories = r.integers(p, "categories", here);
            product.tags = r.texts(p, "tags", here);
            product.related = r.texts(p, "related", here);
            product.price = r.number(p, "price", here);
            for (const auto& [name, choices] : r.object(p, "attributes", here, false).items()) {
                std::vector<std::string> values;
                for (const json& v : choices) {
                    if (v.is_string()) values.push_back(v.get<std::string>());
                }
                // Entries that are not texts were skipped above, so a difference in size reveals
                // them: ["S", 4] leaves one value out of two. An empty list is refused too.
                if (values.empty() || values.size() != choices.size())
                    r.fault(here, "attribute \"" + name + "\" needs a list of texts");
                product.attributes.emplace_back(name, values);
            }
            // A product without this key keeps its discount unset, which is different from a
            // discount of 0.
            if (p.contains("discount")) {
                const json& d = r.object(p, "discount", here);
                Discount discount;
                discount.price = r.number(d, "price", here + " discount");
                discount.identifier = r.text(d, "identifier", here + " discount", false);
                discount.startsInDays = r.integer(d, "starts_in_days", here + " discount", -14);
                discount.days = r.integer(d, "days", here + " discount", 1095);
                // Both bounds are excluded: with a price of 100, a discount price of 99.99 passes,
                // while 100 and 0 do not. A missing discount price reads as 0 and is reported here
                // a second time.
                if (discount.price <= 0 || discount.price >= product.price)
                    r.fault(here, "the discount price must lie between 0 and the price");
                if (discount.days <= 0) r.fault(here, "the discount window must last at least a day");
                product.discount = discount;
            }
            const json& pic = r.object(p, "picture", here);
            product.picture.kind = r.text(pic, "kind", here + " picture");
            if (!isProductKind(product.picture.kind))
                r.fault(here, "unknown picture kind \"" + product.picture.kind + "\"");
            for (const std::string& c : r.texts(pic, "colors", here + " picture")) {
                auto color = parseColor(c);
                if (!color) r.fault(here, "\"" + c + "\" is not a colour \"#rrggbb\"");
                else product.picture.colors.push_back(*color);
            }
            // Colours that could not be parsed were not stored, so a picture whose only colour is
            // misspelt gets this fault as well.
            if (product.picture.colors.empty() || product.picture.colors.size() > 3)
                r.fault(here, "a picture takes one to three colours");
            product.picture.accent = r.color(pic, "accent", here + " picture");
            product.picture.mark = r.text(pic, "mark", here + " picture", false);
            // The SKU becomes part of a file name, so it has to keep to the same characters:
            // "AB/12" is refused for its slash.
            if (!plainFileName(product.sku + "_1.jpg")) r.fault(here, "the SKU cannot name a picture file");
            client.products.push_back(product);
        }
        std::vector<std::string> skus, categoryIds;
        for (const auto& p : client.products) skus.push_back(p.sku);
        // checkUnique compares texts, so numeric ids are turned into strings for it.
        for (const auto& c : client.categories) categoryIds.push_back(std::to_string(c.id));
        checkUnique(r, "products", skus);
        checkUnique(r, "categories", categoryIds);
        std::vector<std::string> productIds;
        for (const auto& p : client.products) productIds.push_back(std::to_string(p.id));
        checkUnique(r, "product ids", productIds);
        // A second pass over the products, because a product may be related to one that comes
        // later in the file. Checking inside the reading loop would refuse such forward
        // references.
        for (const auto& p : client.products) {
            for (int c : p.categories) {
                if (!client.categoryById(c)) r.fault("product " + p.sku, "unknown category " + std::to_string(c));
            }
            for (const auto& s : p.related) {
                // A product that lists its own SKU is refused along with unknown ones.
                if (!client.productBySku(s) || s == p.sku)
                    r.fault("product " + p.sku, "related SKU \"" + s + "\" names no other product");
            }
            for (const auto& [name, choices] : p.attributes) {
                // Clang 14 lets no lambda capture a structured binding.
                const std::string& wanted = name;
                // The names must match exactly, including case, as attributes are tied to their
                // fields by name alone.
                bool known = std::any_of(client.productFields.begin(), client.productFields.end(),
                                         [&](const Field& f) { return f.name == wanted; });
                if (!known) r.fault("product " + p.sku, "attribute \"" + name + "\" has no field");
            }
        }
    }
    {
        Reader r(folder + "/library.json", errors);
        const json& j = *libraryJson;
        int ordering = 0;
        // Library categories are a flat list with ids of their own, kept apart from the
        // catalogue's tree.
        for (const json& c : r.list(j, "categories", "library")) {
            Category cat;
            cat.id = r.integer(c, "id", "library category");
            cat.name = r.text(c, "name", "library category");
            cat.ordering = ++ordering;
            client.libraryCategories.push_back(cat);
        }
        for (const json& f : r.list(j, "files", "library")) {
            LibraryFile file;
            file.fileName = r.text(f, "file", "file " + std::to_string(client.libraryFiles.size() + 1));
            std::string here = "file " + file.fileName;
            file.id = r.integer(f, "id", here);
            file.title = r.text(f, "title", here);
            file.category = r.integer(f, "category", here);
            file.type = r.text(f, "type", here);
            file.ageDays = r.integer(f, "age_days", here, 0);
            file.description = r.text(f, "description", here);
            file.content = r.text(f, "content", here);
            file.categories = r.integers(f, "categories", here);
            // Optional at this point because only videos need it; the check further down demands
            // it for them.
            file.productSku = r.text(f, "product", here, false);
            file.products = r.texts(f, "products", here);
            for (const json& s : r.list(f, "sections", here, false)) {
                Section section;
                section.heading = r.text(s, "heading", here + " section");
                section.paragraphs = r.texts(s, "paragraphs", here + " section");
                file.sections.push_back(section);
            }
            if (!plainFileName(file.fileName)) r.fault(here, "not a plain file name");
            static const std::set<std::string> contents = {"catalogue", "pricelist", "brochure",
                                                           "table",     "video",     "slides"};
            if (!contents.count(file.content)) r.fault(here, "unknown content \"" + file.content + "\"");
            bool pdf = file.content == "catalogue" || file.content == "pricelist" || file.content == "brochure";
            // Works in both directions: a brochure of type "PPT" is refused, and so is a table of
            // type "PDF".
            if (pdf != (file.type == "PDF")) r.fault(here, "only the PDF contents are of type \"PDF\"");
            // "VEDIO" is the exact spelling compared, so a video typed "VIDEO" is refused. The
            // rule works both ways, like the one for PDF.
            if ((file.content == "video") != (file.type == "VEDIO"))
                r.fault(here, "a video is of type \"VEDIO\" and nothing else");
            if (file.content == "brochure" && file.sections.empty()) r.fault(here, "a brochure needs sections");
            if (file.content == "slides") {
                // The library opens a deck as slides by its name, and its product slide holds six lines.
                if (file.type != "PPT") r.fault(here, "a slide deck is of type \"PPT\"");
                // Lowered on a copy, so "Deck.PPTX" passes and the stored file name keeps its
                // case.
                std::string name = file.fileName;
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                // The length test comes first because name.size() - 5 would wrap around for a
                // shorter name.
                if (name.size() < 5 || name.compare(name.size() - 5, 5, ".pptx") != 0)
                    r.fault(here, "a slide deck is written as a .pptx file");
                if (file.products.empty() || file.products.size() > 6)
                    r.fault(here, "a slide deck features one to six products");
            }
            // Relies on the catalogue block having filled the products. A missing SKU was read as
            // an empty text and is looked up like any other.
            if (file.content == "video" && !client.productBySku(file.productSku))
                r.fault(here, "a video needs the SKU of the product it shows");
            // file.category is an id among the library categories, while file.categories below
            // holds ids from the catalogue tree. Mixing the two up would test against the wrong
            // list.
            bool knownCategory = std::any_of(client.libraryCategories.begin(), client.libraryCategories.end(),
                                             [&](const Category& c) { return c.id == file.category; });
            if (!knownCategory) r.fault(here, "unknown library category");
            for (int c : file.categories) {
                if (!client.categoryById(c)) r.fault(here, "unknown catalogue category " + std::to_string(c));
            }
            for (const auto& s : file.products) {
                if (!client.productBySku(s)) r.fault(here, "unknown product SKU \"" + s + "\"");
            }
            client.libraryFiles.push_back(file);
        }
        std::vector<std::string> names;
        for (const auto& f : client.libraryFiles) names.push_back(f.fileName);
        // File names must differ across the whole library, whatever the category or type of the
        // files.
        checkUnique(r, "library files", names);
    }
    {
        Reader r(folder + "/customers.json", errors);
        const json& j = *customersJson;
        // Read before the customers, whose attributes are checked against these fields.
        for (const json& f : r.list(j, "fields", "customers")) {
            Field field;
            field.id = r.integer(f, "id", "customer field");
            field.name = r.text(f, "name", "customer field");
            field.description = r.text(f, "description", "customer field", false);
            field.dataType = r.text(f, "type", "customer field");
            field.choices = r.texts(f, "choices", "customer field");
            client.customerFields.push_back(field);
        }
        for (const json& c : r.list(j, "customers", "customers")) {
            Customer customer;
            customer.name = r.text(c, "name", "customer " + std::to_string(client.customers.size() + 1));
            std::string here = "customer " + customer.name;
            customer.id = r.integer(c, "id", here);
            customer.number = r.text(c, "number", here);
            // The fallback makes the discount optional: a customer without one gets 0 and no
            // fault.
            customer.discount = r.number(c, "discount", here, 0.0);
            for (const auto& [name, value] : r.object(c, "attributes", here, false).items()) {
                const std::string& wanted = name;
                bool known = std::any_of(client.customerFields.begin(), client.customerFields.end(),
                                         [&](const Field& f) { return f.name == wanted; });
                // Independent of the test below, so a value that is not a text under an unknown
                // name gives two faults.
                if (!known) r.fault(here, "attribute \"" + name + "\" has no field");
                if (!value.is_string()) r.fault(here, "attribute \"" + name + "\" is not a text");
                else customer.attributes.emplace_back(name, value.get<std::string>());
            }
            for (const json& a : r.list(c, "addresses", here)) {
                // The values are matched to the struct's members by position. As they are all
                // texts, swapping two would still compile and put them in the wrong place. Calls
                // in a braced list run from left to right, so faults follow this order too.
                customer.addresses.push_back({r.text(a, "address", here), r.text(a, "city", here),
                                              r.text(a, "state", here, false), r.text(a, "zip", here, false)});
            }
            for (const json& k : r.list(c, "contacts", here)) {
                // Filled by position like the address. Only the first and last name are required;
                // the other six may be missing and stay empty.
                customer.contacts.push_back({r.text(k, "first", here), r.text(k, "last", here),
                                             r.text(k, "title", here, false), r.text(k, "work", here, false),
                                             r.text(k, "mobile", here, false), r.text(k, "email", here, false),
                                             r.text(k, "im", here, false), r.text(k, "note", here, false)});
            }
            if (customer.addresses.empty() || customer.contacts.empty())
                r.fault(here, "needs at least one address and one contact");
            // The list groups customers by the state attribute: it is the state of the main
            // (first) address unless the customer gives one of its own.
            const bool stateField = std::any_of(client.customerFields.begin(), client.customerFields.end(),
                                                [](const Field& f) { return f.name == kStateField; });
            // Has to run after the attributes were read, so that a state the customer gives itself
            // wins over the one from the address.
            const bool stateGiven = std::any_of(customer.attributes.begin(), customer.attributes.end(),
                                                [](const auto& a) { return a.first == kStateField; });
            // Without such a field among the customer fields nothing is added and no state is
            // demanded. With it, a customer whose first address has the state "Ohio" and who gives
            // no state attribute gains one with the value "Ohio". A customer without addresses was
            // already reported above.
            if (stateField && !stateGiven && !customer.addresses.empty()) {
                if (customer.addresses.front().state.empty()) r.fault(here, "the first address has no state");
                else customer.attributes.emplace_back(kStateField, customer.addresses.front().state);
            }
            // A missing id was read as 0, so it is reported here too.
            if (customer.id <= 0) r.fault(here, "server customers have positive ids");
            client.customers.push_back(customer);
        }
        std::vector<std::string> ids;
        for (const auto& c : client.customers) ids.push_back(std::to_string(c.id));
        // Two customers without ids both count as "0" and are reported as a duplicate on top of
        // their own faults.
        checkUnique(r, "customer ids", ids);
    }
    // One fault in any of the four files is enough to refuse the client, so a Client holding
    // placeholder values never reaches the caller.
    if (errors.size() != before) return std::nullopt;
    return client;
}

} // namespace demo
