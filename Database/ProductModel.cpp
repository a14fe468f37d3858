/*
 * Reads and writes the product catalogue of the local database: products, their attributes, the
 * attribute fields, and tags with their product links. Product reads go through readProducts and
 * tag reads through readTags, which groups joined rows into one entry per tag. Products have to be
 * saved before their attributes, since saving a product can clear the attributes it had. Tags
 * exist twice, as comma-separated text in the product row and as tag and link tables;
 * updateVersion builds those tables and then fills them from the texts of the published products.
 */
#include "ProductModel.h"

#include "RecordReaders.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>
#include <cctype>

namespace {

// Keeps empty parts and blanks: "a,,b" gives a, an empty part and b, while "a, b" gives a second
// part that starts with a blank. The result has one part more than the text has commas, so an
// empty text gives one empty part and the vector is never empty.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string lowercase(std::string text) {
    // std::tolower is undefined for a negative char other than EOF, hence the unsigned parameter.
    // Each byte is changed on its own.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// True when name is one of the comma-separated words of tags, letter case aside:
// the tag table was built from exactly those words.
bool tagTextHasWord(const std::string& tags, const std::string& name) {
    // Whole words are compared: Red is found in "red,blue" but not in "dark red,blue".
    std::string wanted = lowercase(name);
    for (const auto& word : splitAtCommas(tags)) {
        if (lowercase(word) == wanted) return true;
    }
    return false;
}

} // namespace

RecordList<vantorel_product_Entity> ProductModel::readProducts(const std::string& sql, const SqlValues& values) {
    RecordList<vantorel_product_Entity> products;
    auto db = database();
    if (!db) return products;
    auto rows = db->executeQuery(sql, values);
    while (rows.next()) products.push_back(RecordReaders::product(rows, client().clientID));
    return products;
}

RecordList<vantorel_product_Entity> ProductModel::getAllProducts() {
    return readProducts("select * from vantorel_product where product_publish = 1");
}

RecordList<vantorel_product_Entity> ProductModel::getProductsByCategory_id(int categoryId) {
    // -1 asks for the links stored under category 0. Asking for 0 itself gives an empty list,
    // because the second query then demands category_id = 0 and category_id <> 0 at once.
    if (categoryId == -1) {
        return readProducts("select t1.* from vantorel_product t1, vantorel_product_category_xref t2 "
                            "where t1.product_id = t2.product_id and t1.product_publish = 1 and t2.category_id = 0");
    }
    return readProducts("select t1.* from vantorel_product t1, vantorel_product_category_xref t2 "
                        "where t1.product_id = t2.product_id and t1.product_publish = 1 "
                        "and t2.category_id = ? and t2.category_id <> 0",
                        {categoryId});
}

std::map<int, int> ProductModel::getProductLinkCountsByCategory() {
    auto db = database();
    // An empty map can also mean that there is no counter or no open database, not only that there
    // are no links.
    if (!db || !db->isOpen() || !linkCounts_) return {};
    return linkCounts_->counts(*db);
}

std::shared_ptr<vantorel_product_Entity> ProductModel::getProductByProductId(int productId) {
    auto found = readProducts("select * from vantorel_product where product_publish = 1 and product_id = ? limit 1",
                              {productId});
    return found.empty() ? nullptr : found.back();
}

std::shared_ptr<vantorel_product_Entity> ProductModel::getAllProductByProductId(int productId) {
    auto found = readProducts("select * from vantorel_product where product_id = ? limit 1", {productId});
    return found.empty() ? nullptr : found.back();
}

RecordList<vantorel_product_Entity> ProductModel::getProductsBySearchString(const std::optional<std::string>& text) {
    std::string pattern = likeContaining(text.value_or(""));
    // The brackets matter: "and" binds tighter than "or", so without them an unpublished product
    // with a matching name would be found. The one pattern is bound three times, once for each
    // column.
    return readProducts("select t1.* from vantorel_product t1 where t1.product_publish = 1 and "
                        "(t1.product_sku like ? escape '\\' or t1.product_name like ? escape '\\' or "
                        "t1.product_tags like ? escape '\\') "
                        "order by t1.product_name",
                        {pattern, pattern, pattern});
}

RecordList<product_attribute_cell_Entity> ProductModel::getProductAttributeByProductId(int productId) {
    RecordList<product_attribute_cell_Entity> cells;
    auto db = database();
    if (!db) return cells;
    // Both tables have a selection_list. It is taken from the attribute row, so a cell shows the
    // values offered for this product and not the field's own list.
    auto rows =
        db->executeQuery("select t2.field_id, t2.field_name, t1.selection_list from vantorel_product_attribute t1, "
                         "vantorel_fields_product_attribute t2 where t1.attribute_fields_id = t2.field_id "
                         "and t2.published = 1 and t2.display = 1 and t1.product_id = ?",
                         {productId});
    while (rows.next()) {
        auto cell = std::make_shared<product_attribute_cell_Entity>();
        cell->field_id = rows.intForColumn("field_id");
        cell->fieldName = rows.stringForColumn("field_name");
        cell->attributeList = rows.stringForColumn("selection_list");
        cells.push_back(cell);
    }
    return cells;
}

// Expects the rows sorted by tag_id, since a new entry starts whenever the id changes; unsorted
// rows could give one tag several entries. The rows (1,5), (1,7), (2,null) become tag 1 with
// products 5 and 7 and tag 2 with none. publishedIds must be sorted ascending for the binary
// search; a null pointer means no filter.
RecordList<vantorel_tag_entity> ProductModel::readTags(const std::string& sql, const SqlValues& values,
                                                       const std::vector<int>* publishedIds) {
    RecordList<vantorel_tag_entity> tags;
    auto db = database();
    if (!db) return tags;
    auto rows = db->executeQuery(sql, values);
    std::shared_ptr<vantorel_tag_entity> current;
    while (rows.next()) {
        int tagId = rows.intForColumn("tag_id");
        if (!current || current->tag_id != tagId) {
            current = std::make_shared<vantorel_tag_entity>();
            current->tag_id = tagId;
            current->tag_name = rows.stringForColumn("tag_name").value_or("");
            tags.push_back(current);
        }
        // A tag without links gives one row whose product id reads 0.
        int productId = rows.intForColumn("product_id");
        // Both skips come after the tag was added, so a tag stays in the list even when none of
        // its products is counted.
        if (productId == 0) continue;
        if (publishedIds && !std::binary_search(publishedIds->begin(), publishedIds->end(), productId)) continue;
        current->products.push_back(productId);
    }
    return tags;
}

RecordList<vantorel_tag_entity> ProductModel::getAllProductTags() {
    std::vector<int> published;
    for (const auto& product : getAllProducts()) published.push_back(product->product_id);
    std::sort(published.begin(), published.end());
    return readTags("select t1.tag_id,t1.tag_name,t2.product_id from vantorel_product_tag t1 "
                    "left join vantorel_product_related_tag t2 on t1.tag_id = t2.tag_id "
                    "order by t1.tag_id,t2.product_id",
                    {}, &published);
}

RecordList<vantorel_tag_entity> ProductModel::getTagsByProductID(int productId) {
    // The where clause drops the rows without a link, so the tags here carry no other product id
    // than the one asked for, published or not.
    return readTags("select t1.tag_id,t1.tag_name,t2.product_id from vantorel_product_tag t1 "
                    "left join vantorel_product_related_tag t2 on t1.tag_id = t2.tag_id "
                    "where t2.product_id = ? order by t1.tag_id,t2.product_id",
                    {productId}, nullptr);
}

// No published row gives one empty text, a null product_tags gives an empty vector, and "a,b"
// gives two words. An empty product_tags again gives one empty text, by way of splitAtCommas.
// Without a database the vector is empty.
std::vector<std::string> ProductModel::getAllTagsByProduct_id(int productId) {
    auto db = database();
    if (!db) return {};
    auto rows = db->executeQuery(
        "select product_tags from vantorel_product where product_id = ? and product_publish = 1", {productId});
    std::optional<std::string> tags = std::string();
    bool found = false;
    while (rows.next()) {
        found = true;
        tags = rows.stringForColumn("product_tags");
    }
    if (!found) return {std::string()};
    if (!tags) return {};
    return splitAtCommas(*tags);
}

// Reads which products have attribute rows now. Handed to saveToDatabaseProduct, the result
// decides for which products the delete of old attributes is run. nullopt means there is no
// database.
std::optional<HeldParents> ProductModel::productsHoldingAttributes() {
    auto db = database();
    if (!db) return std::nullopt;
    return HeldParents::read(*db, "SELECT DISTINCT product_id FROM vantorel_product_attribute");
}

bool ProductModel::saveToDatabaseProduct(const OptionalRecordList<vantorel_product_Entity>& products,
                                         HeldParents* held) {
    if (!products) return false;
    auto db = database();
    if (!db || !db->isOpen()) return false;
    // Declared outside the callback because it spans the whole batch: it exists before the first
    // insert, hears of each stored product, and is finished with the result once saveBatch has
    // answered. It stays empty when there is no counter.
    std::optional<CategoryLinkCounts::Batch> counted;
    if (linkCounts_) counted.emplace(*linkCounts_, *db);
    const bool stored = saveBatch([&](SharedDatabase& db) {
        BatchStatement insert(
            db, "INSERT or REPLACE INTO vantorel_product(product_id,product_sku,product_name,product_s_desc,"
                "product_l_desc,product_publish,product_ordering,product_stock,product_sale,product_buy,"
                "product_tags) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
        // With held given, this delete runs only for products that take() confirms; with a null
        // held it runs for each stored product.
        BatchStatement clearAttributes(db, "delete from vantorel_product_attribute where product_id = ?");
        for (const auto& p : *products) {
            if (!p) continue;
            if (!insert.run({p->product_id, p->product_sku, p->product_name, p->product_s_desc, p->product_l_desc,
                             p->product_publish, p->product_ordering, p->product_stock, p->product_sale, p->product_buy,
                             p->product_tags})) {
                return false;
            }
            if (counted) counted->productStored(p->product_id, p->product_publish == 1);
            // The attribute batch of the same sync follows and replaces them.
            if ((!held || held->take(p->product_id)) && !clearAttributes.run({p->product_id})) {
                return false;
            }
        }
        return true;
    });
    if (counted) counted->finish(stored);
    return stored;
}

bool ProductModel::saveToDatabaseProductAttribute(
    const OptionalRecordList<vantorel_product_attribute_Entity>& attributes) {
    if (!attributes) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement insert(db, "INSERT or REPLACE INTO vantorel_product_attribute(attribute_id,product_id,"
                                  "attribute_fields_id,attribute_value, selection_list) VALUES(?,?,?,?,?)");
        for (const auto& a : *attributes) {
            if (!a) continue;
            // The default value lives in attribute_value, the offered values in selection_list.
            if (!insert.run(
                    {a->attribute_id, a->product_id, a->attribute_fields_id, a->default_value, a->attribute_value})) {
                return false;
            }
        }
        return true;
    });
}

// Fields absent from the list keep their rows. To hide a field from
// getProductAttributeByProductId, the list has to carry it with display or published other than 1.
bool ProductModel::saveToDatabaseFieldsProductAttribute(
    const OptionalRecordList<vantorel_fields_product_attribute_Entity>& fields) {
    if (!fields) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement insert(db, "INSERT or REPLACE INTO vantorel_fields_product_attribute(field_id,field_name,"
                                  "description,selection_list,display,published) VALUES(?,?,?,?,?,?)");
        for (const auto& f : *fields) {
            if (!f) continue;
            if (!insert.run(
                    {f->field_id, f->field_name, f->description, f->selection_list, f->display, f->published})) {
                return false;
            }
        }
        return true;
    });
}

// Replaces the whole table, so an empty list empties it while a missing one leaves it alone.
// tag_name is UNIQUE: of two records with the same name the later one stays, with its own id.
bool ProductModel::saveToDatabaseProductTag(const OptionalRecordList<vantorel_tag_entity>& tags) {
    if (!tags) return false;
    return saveBatch([&](SharedDatabase& db) {
        if (!db.executeUpdate("delete from vantorel_product_tag;")) return false;
        BatchStatement insert(db, "INSERT or REPLACE INTO vantorel_product_tag(tag_id,tag_name) VALUES(?,?)");
        for (const auto& t : *tags) {
            if (!t) continue;
            if (!insert.run({t->tag_id, t->tag_name})) {
                return false;
            }
        }
        return true;
    });
}

// The list has to hold the complete set of links, because the old ones are deleted first.
// moveTagTextsIntoTagTables ends with this call as well.
bool ProductModel::saveToDatabaseProductRelatedTag(
    const OptionalRecordList<vantorel_product_related_tag_Entity>& links) {
    if (!links) return false;
    return saveBatch([&](SharedDatabase& db) {
        if (!db.executeUpdate("delete from vantorel_product_related_tag;")) return false;
        BatchStatement insert(db, "INSERT or REPLACE INTO vantorel_product_related_tag(tag_id,product_id) VALUES(?,?)");
        for (const auto& l : *links) {
            if (!l) continue;
            if (!insert.run({l->tag_id, l->product_id})) {
                return false;
            }
        }
        return true;
    });
}

MigrationResult ProductModel::updateVersion() {
    auto result = addColumn("vantorel_product_attribute", "selection_list", "TEXT");
    result &= createTable("vantorel_product_tag", "create table if not exists vantorel_product_tag(tag_id INTEGER "
                                                  "PRIMARY KEY AUTOINCREMENT,tag_name VARCHAR(64) NOT NULL UNIQUE)");
    auto links = createTable("vantorel_product_related_tag",
                             "create table if not exists vantorel_product_related_tag(id INTEGER PRIMARY KEY "
                             "AUTOINCREMENT NOT NULL,product_id INTEGER NOT NULL,tag_id INTEGER NOT NULL)");
    if (links != MigrationResult::Failed) {
        // The tag panel joins the links by tag, the detail screen by product.
        bool indexed = database()->executeUpdate("CREATE INDEX IF NOT EXISTS idx_vantorel_product_related_tag_tag_id "
                                                 "ON vantorel_product_related_tag(tag_id)") &&
                       database()->executeUpdate("CREATE INDEX IF NOT EXISTS "
                                                 "idx_vantorel_product_related_tag_product_id "
                                                 "ON vantorel_product_related_tag(product_id)");
        if (!indexed) links = MigrationResult::Failed;
    }
    result &= links;
    // The published ids (the panel's counts) come from this index alone,
    // without reading every product's row.
    if (!database()->executeUpdate("CREATE INDEX IF NOT EXISTS idx_vantorel_product_product_publish "
                                   "ON vantorel_product(product_publish)")) {
        result &= MigrationResult::Failed;
    }
    // Comes last because it needs both tag tables. It runs on every call and counts as Migrated
    // whenever it succeeds, even if the tags come out the same.
    result &= moveTagTextsIntoTagTables() ? MigrationResult::Migrated : MigrationResult::Failed;
    return result;
}

// Stores the words first and links them second, because the ids are settled only when all words
// are in. With product 1 "red,blue", product 2 "red" and a new tag table, red gets id 1, blue gets
// id 2, and the second red replaces the first under id 3. The links are then product 1 to tags 2
// and 3, and product 2 to tag 3.
bool ProductModel::moveTagTextsIntoTagTables() {
    auto db = database();
    if (!db || !db->isOpen()) return false;
    auto products = getAllProducts();
    {
        // The block ends this transaction before the links are saved in a batch of their own;
        // SQLite refuses a BEGIN inside an open transaction.
        Transaction transaction(*db, Transaction::Mode::Exclusive);
        if (!transaction.began()) return false;
        for (const auto& product : products) {
            if (!product->product_tags) continue;
            for (const auto& word : splitAtCommas(*product->product_tags)) {
                if (word.empty()) continue;
                // REPLACE gives an already stored word a new id on each run, so links from an
                // earlier run no longer fit and are rebuilt in full below.
                if (!db->executeUpdate("INSERT or REPLACE INTO vantorel_product_tag(tag_name) VALUES(?);", {word})) {
                    return false;
                }
            }
        }
        if (!transaction.commit()) return false;
    }

    RecordList<vantorel_product_related_tag_Entity> links;
    auto rows = db->executeQuery("select * from vantorel_product_tag");
    while (rows.next()) {
        int tagId = rows.intForColumn("tag_id");
        std::string name = rows.stringForColumn("tag_name").value_or("");
        // An empty name would match the empty part in a text such as "a,,b" and link that product.
        if (name.empty()) continue;
        for (const auto& product : products) {
            if (!product->product_tags || !tagTextHasWord(*product->product_tags, name)) continue;
            auto link = std::make_shared<vantorel_product_related_tag_Entity>();
            link->product_id = product->product_id;
            link->tag_id = tagId;
            links.push_back(link);
        }
    }
    rows.close();
    return saveToDatabaseProductRelatedTag(links);
}
