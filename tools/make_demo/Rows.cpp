/*
 * Turns a loaded client description into table records and saves them through DataAccessManager's
 * batch calls. storeRows runs four stages, catalogue, library, customers and configuration, and
 * goes on only while each one succeeds. A stage first builds its lists in memory, then hands them
 * over table by table, stopping at the first save that fails. One Saves object travels through the
 * stages and keeps the text of that first failure. Many row ids are computed from the owner's id,
 * so the same description gives the same numbers. The file name functions are shared with the code
 * that writes the pictures, which keeps rows and files in step.
 */
#include "Rows.h"

#include "Classes/Common/DateText.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace demo {

namespace {

// Seconds in a day: turns the description's day counts into offsets from the build time, which is
// in seconds.
constexpr double kDay = 86400;

// The separator depends on whether anything has been written yet: "S" and "M" give "S,M", and an
// empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}

// The record is value-initialised, so a field the callers leave alone, such as the discount dates
// of a product without a discount, keeps what the type itself starts with.
template <class T> std::shared_ptr<T> record() { return std::make_shared<T>(); }

// Each save answers its commit; the first that fails names its table.
struct Saves {
    // The caller's string, held by reference. It has to be empty at the start, because a text
    // already in it counts as the earlier failure and is kept.
    std::string& error;
    // Passes the commit result straight through, so the saves can be chained with && and a failed
    // one keeps the later ones from running.
    bool operator()(bool committed, const char* what) {
        if (!committed && error.empty()) error = std::string("storing the ") + what + " failed";
        return committed;
    }
};

// All the lists are filled before the first save, because the tables refer to each other by ids
// handed out along the way: fields number the attributes, and tags are numbered while the products
// are walked.
bool storeCatalogue(DataAccessManager& data, const Client& client, double buildTime, Saves& saved) {
    RecordList<vantorel_category_Entity> categories;
    for (const auto& c : client.categories) {
        auto r = record<vantorel_category_Entity>();
        r->category_id = c.id;
        r->category_name = c.name;
        r->category_code = c.code;
        r->category_type = "product";
        r->category_publish = 1;
        r->category_ordering = c.ordering;
        r->category_parent_id = c.parent;
        categories.push_back(r);
    }

    // The values each attribute field offers: everything its products offer, in first-seen order.
    std::map<std::string, std::vector<std::string>> offered;
    // This pass over the products comes before the field rows, since a field's list needs the
    // choices of them all. If one product offers S and M and another M and L, the field gets
    // "S,M,L".
    for (const auto& p : client.products) {
        for (const auto& [name, choices] : p.attributes) {
            auto& list = offered[name];
            for (const auto& c : choices) {
                // A linear search in a vector, because a set would sort the choices and lose the
                // order in which the products name them.
                if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
            }
        }
    }
    RecordList<vantorel_fields_product_attribute_Entity> fields;
    std::map<std::string, int> fieldIds;
    for (const auto& f : client.productFields) {
        auto r = record<vantorel_fields_product_attribute_Entity>();
        r->field_id = f.id;
        r->field_name = f.name;
        r->description = f.description;
        // A field that no product uses gets a new empty entry from the map here, and so an empty
        // selection list.
        r->selection_list = joined(offered[f.name]);
        r->display = 1;
        r->published = 1;
        fields.push_back(r);
        // Attribute rows refer to their field by number while the description uses names; this map
        // translates for the product loop below.
        fieldIds[f.name] = f.id;
    }

    RecordList<vantorel_product_Entity> products;
    RecordList<vantorel_product_attribute_Entity> attributes;
    RecordList<vantorel_product_category_xref_Entity> links;
    RecordList<vantorel_tag_entity> tags;
    RecordList<vantorel_product_related_tag_Entity> tagLinks;
    RecordList<vantorel_image_Entity> images;
    RecordList<vantorel_product_related_Entity> related;
    RecordList<vantorel_product_price_Entity> prices;
    // Tag numbers by name, shared by all products, so a tag used by several of them has one row
    // and one number.
    std::map<std::string, int> tagIds;
    int ordering = 0;
    for (const auto& p : client.products) {
        auto r = record<vantorel_product_Entity>();
        r->product_id = p.id;
        r->product_sku = p.sku;
        r->product_name = p.name;
        r->product_s_desc = p.shortDesc;
        r->product_l_desc = p.longDesc;
        r->product_publish = p.publish;
        // Products are ordered as the description lists them, counting from 1.
        r->product_ordering = ++ordering;
        r->product_stock = p.stock;
        r->product_sale = 1;
        r->product_buy = 1;
        // Tags are stored in two forms: this comma list on the product, and the tag and link rows
        // made further down.
        r->product_tags = joined(p.tags);
        products.push_back(r);

        int k = 0;
        for (const auto& [name, choices] : p.attributes) {
            auto a = record<vantorel_product_attribute_Entity>();
            // The id is built from the product's id and a counter that restarts for each product.
            // Product 12 gets 121, 122 and so on; ten attributes reach 130, just below the 131
            // where product 13 begins, so ten is the most a product can have when ids follow one
            // another.
            a->attribute_id = p.id * 10 + ++k;
            a->product_id = p.id;
            // A name that is not among the client's productFields would give 0 here, so each
            // attribute needs its field declared there.
            a->attribute_fields_id = fieldIds[name];
            a->attribute_value = joined(choices);
            // The first choice listed is the default. The list must hold at least one, since
            // front() of an empty vector is undefined.
            a->default_value = choices.front();
            attributes.push_back(a);
        }
        // A product in no category is linked to category 0, as the server sends it.
        std::vector<int> in = p.categories.empty() ? std::vector<int>{0} : p.categories;
        // One link row for each category, so a product can be listed in several.
        for (int c : in) {
            auto l = record<vantorel_product_category_xref_Entity>();
            l->category_id = c;
            l->product_id = p.id;
            links.push_back(l);
        }
        for (const auto& t : p.tags) {
            // The new number is worked out before the insertion: the first tag gets 1, the next
            // new one 2. For a known tag emplace changes nothing and returns the existing entry,
            // so only the link row below is added.
            auto [it, added] = tagIds.emplace(t, int(tagIds.size()) + 1);
            if (added) {
                auto tag = record<vantorel_tag_entity>();
                tag->tag_id = it->second;
                tag->tag_name = t;
                tags.push_back(tag);
            }
            auto link = record<vantorel_product_related_tag_Entity>();
            link->product_id = p.id;
            link->tag_id = it->second;
            tagLinks.push_back(link);
        }
        // One image row for each colour of the picture. The drawing code in main.cpp walks the
        // same list and counts from 1 in the same way, so row k names the file drawn for colour k.
        for (size_t i = 0; i < p.picture.colors.size(); ++i) {
            auto img = record<vantorel_image_Entity>();
            // Same numbering as the attributes: product 12 has images 121, 122 and on, with room
            // for ten before product 13's first.
            img->image_id = p.id * 10 + int(i) + 1;
            img->key_id = p.id;
            img->key_type = "product";
            img->image_thumb_address = thumbImageName(p, int(i) + 1);
            img->image_full_address = fullImageName(p, int(i) + 1);
            // The picture in the first colour is the default one; the rest get 0.
            img->image_isdault = i == 0 ? 1 : 0;
            img->image_s_desc = p.name;
            img->image_l_desc = p.shortDesc;
            img->image_publis = 1;
            img->image_ordering = int(i) + 1;
            images.push_back(img);
        }
        // All related skus go into a single row as a comma list; a product with none gets no row
        // at all.
        if (!p.related.empty()) {
            auto rel = record<vantorel_product_related_Entity>();
            rel->product_id = p.id;
            rel->related_product_sku = joined(p.related);
            related.push_back(rel);
        }
        // Each product has exactly one price row, which is why the product's id can serve as the
        // price id too.
        auto price = record<vantorel_product_price_Entity>();
        price->price_id = p.id;
        price->product_id = p.id;
        price->vendor_group_id_list = "";
        price->vendor_state_id_list = "";
        price->vendor_id_list = "";
        price->customer_id_list = "";
        price->price = p.price;
        price->currency = client.currency;
        // Without a discount the discounted price equals the list price, which agrees with the
        // rate of 100 below.
        price->discount_price = p.price;
        // The rate is the share of the list price that is charged.
        price->discontRat = 100;
        // Overwrites the defaults above, and fills the identifier, the dates and the publish flag,
        // which stay untouched for a product without a discount.
        if (p.discount) {
            price->discount_price = p.discount->price;
            price->discount_identifier = p.discount->identifier;
            // The window counts from the build time: a start in 2 days and a length of 10 days
            // give a window from day 2 to day 12.
            price->discount_start_date = buildTime + p.discount->startsInDays * kDay;
            price->discount_end_date = buildTime + (p.discount->startsInDays + p.discount->days) * kDay;
            price->discount_publish = 1;
            // A percentage rounded to two decimals: 50 charged of a list price of 60 gives 8333
            // after rounding, then 83.33. The list price must not be zero when there is a
            // discount.
            price->discontRat = std::round(p.discount->price * 10000 / p.price) / 100;
        }
        prices.push_back(price);
    }

    RecordList<vantorel_icon_Entity> icons;
    for (const auto& i : client.icons) {
        auto r = record<vantorel_icon_Entity>();
        r->_id = i.id;
        r->title = i.title;
        r->name = i.name;
        r->width = i.width;
        r->height = i.height;
        r->description = i.description;
        r->category = i.category;
        r->publish = 1;
        icons.push_back(r);
    }

    // Products before their attributes: storing a product clears its old attributes.
    return saved(data.saveToDatabaseCategory(categories), "categories") &&
           saved(data.saveToDatabaseProduct(products), "products") &&
           saved(data.saveToDatabaseProductAttribute(attributes), "product attributes") &&
           saved(data.saveToDatabaseFieldsProductAttribute(fields), "attribute fields") &&
           saved(data.saveToDatabasePxrefC(links), "category links") &&
           saved(data.saveToDatabaseProductTag(tags), "tags") &&
           saved(data.saveToDatabaseProductRelatedTag(tagLinks), "tag links") &&
           saved(data.saveToDatabaseImage(images), "images") &&
           saved(data.saveToDatabaseProductrelated(related), "related products") &&
           saved(data.saveToDatabasePrice(prices), "prices") && saved(data.saveToDatabaseIcon(icons), "icons");
}

// Expects the documents to be made already, one for each library file and in the same order,
// because the info text of file i is read from documents[i].
bool storeLibrary(DataAccessManager& data, const Client& client, const std::vector<Document>& documents,
                  double buildTime, Saves& saved) {
    RecordList<vantorel_library_category_Entity> categories;
    for (const auto& c : client.libraryCategories) {
        auto r = record<vantorel_library_category_Entity>();
        r->categoryID = c.id;
        r->name = c.name;
        r->ordering = c.ordering;
        r->published = 1;
        categories.push_back(r);
    }
    RecordList<vantorel_library_files_Entity> files;
    RecordList<vantorel_product_related_files_Entity> relatedFiles;
    int ordering = 0;
    // Counts by index rather than by element, since the same index finds the document.
    for (size_t i = 0; i < client.libraryFiles.size(); ++i) {
        const LibraryFile& f = client.libraryFiles[i];
        auto r = record<vantorel_library_files_Entity>();
        r->id = f.id;
        r->title = f.title;
        r->file_name = f.fileName;
        r->category = f.category;
        r->type = f.type;
        // Noon of the day, so the date stays on its day in every time zone nearby.
        r->date = DateText::stringFromTime(buildTime - f.ageDays * kDay + kDay / 2, "yyyy-MM-dd HH:mm:ss");
        r->description = f.description;
        r->ordering = ++ordering;
        r->published = 1;
        r->cover_image = coverImageName(f);
        r->info = documents[i].info;
        files.push_back(r);

        // Linked products: those named, and every product a catalogue shows.
        std::vector<std::string> skus = f.products;
        // Products found through the catalogue's categories are added after those named, so they
        // may repeat one; the set below takes care of that.
        if (f.content == "catalogue") {
            for (const Product* p : productsInCategories(client, f.categories)) skus.push_back(p->sku);
        }
        // A video is also linked to the one product it shows.
        if (f.content == "video") skus.push_back(f.productSku);
        // Keeps one link for each product and file. A catalogue that names A and whose categories
        // hold A and B gives the list A, A, B, but only two rows.
        std::set<std::string> seen;
        for (const auto& sku : skus) {
            if (!seen.insert(sku).second) continue;
            auto link = record<vantorel_product_related_files_Entity>();
            link->file_id = f.id;
            link->product_sku = sku;
            // The result is dereferenced at once, so each sku collected above must belong to a
            // product of this client.
            link->product_id = client.productBySku(sku)->id;
            relatedFiles.push_back(link);
        }
    }
    return saved(data.saveToDatabaseLibraryCategory(categories), "library categories") &&
           saved(data.saveToDatabaseLibraryFiles(files), "library files") &&
           saved(data.saveToDatabaseProductRelatedFile(relatedFiles), "related files");
}

// Follows the pattern of the catalogue: the fields come first, because the attribute rows need
// their numbers.
bool storeCustomers(DataAccessManager& data, const Client& client, Saves& saved) {
    CustomerFieldList fields;
    std::map<std::string, int> fieldIds;
    for (const auto& f : client.customerFields) {
        auto r = record<vantorel_fields_customer_attribute_Entity>();
        r->field_id = f.id;
        r->field_name = f.name;
        r->description = f.description;
        r->data_type = f.dataType;
        // Here the choices come from the field itself, whereas a product field's list is gathered
        // from the products.
        r->selection_list = joined(f.choices);
        r->display = 1;
        r->published = 1;
        fields.push_back(r);
        fieldIds[f.name] = f.id;
    }
    CustomerList customers;
    CustomerAttributeList attributes;
    CustomerAddressList addresses;
    CustomerContactList contacts;
    int ordering = 0;
    for (const auto& c : client.customers) {
        auto r = record<vantorel_customer_Entity>();
        r->customer_id = c.id;
        r->customer_info_id = c.number;
        r->customer_name = c.name;
        r->customer_publish = 1;
        r->customer_ordering = ++ordering;
        r->discount = float(c.discount);
        customers.push_back(r);
        int k = 0;
        for (const auto& [name, value] : c.attributes) {
            auto a = record<vantorel_customer_attribute_Entity>();
            // A wider step than for products: customer 7 gets 701, 702 and so on, with room for a
            // hundred attributes before customer 8 starts at 801.
            a->attribute_id = c.id * 100 + ++k;
            a->customer_id = c.id;
            // As with products, a name missing from customerFields would give 0.
            a->attribute_fields_id = fieldIds[name];
            a->attribute_value = value;
            attributes.push_back(a);
        }
        for (size_t i = 0; i < c.addresses.size(); ++i) {
            const Address& from = c.addresses[i];
            auto a = record<vantorel_customer_address_Entity>();
            // Customer 7's addresses are 71, 72 and on, up to ten. The contacts below use the same
            // formula; they go to a table of their own, so equal numbers do not meet.
            a->indexId = c.id * 10 + int(i) + 1;
            a->customerId = c.id;
            a->customerAddress = from.address;
            a->customerCity = from.city;
            a->customerState = from.state;
            a->customerZipCode = from.zip;
            // The first address listed is the default, and the same holds for the first contact.
            a->isDefault = i == 0;
            addresses.push_back(a);
        }
        for (size_t i = 0; i < c.contacts.size(); ++i) {
            const Contact& from = c.contacts[i];
            auto k2 = record<vantorel_customer_contact_entity>();
            k2->contactID = c.id * 10 + int(i) + 1;
            k2->customerID = c.id;
            k2->first_name = from.firstName;
            k2->last_name = from.lastName;
            k2->job_title = from.jobTitle;
            k2->work_phone = from.workPhone;
            k2->mobile_phone = from.mobilePhone;
            k2->email = from.email;
            k2->im = from.im;
            k2->note = from.note;
            k2->isDeful = i == 0;
            contacts.push_back(k2);
        }
    }
    // Customers first: storing a customer clears its attributes, addresses and contacts.
    return saved(data.saveToDatabaseCustomer(customers), "customers") &&
           saved(data.saveToDatabaseCustomerAttribute(attributes), "customer attributes") &&
           saved(data.saveToDatabaseFieldsCustomerAttribute(fields), "customer fields") &&
           saved(data.saveToDatabaseCustomerAddress(addresses), "addresses") &&
           saved(data.saveToDatabaseCustomerContact(contacts), "contacts");
}

// Makes one row for each configuration type and passes them on in a single call, so there is one
// result to check.
bool storeConfiguration(DataAccessManager& data, const Client& client, double buildTime, Saves& saved) {
    ConfigEntityList rows;
    for (const auto& [type, desc] : client.config) {
        auto r = record<ConfigEntity>();
        r->clientid = client.id;
        r->configType = type;
        r->desc = desc;
        // Stamped with the build time and not the clock, so the same build day gives the same
        // rows. The month comes first here, unlike in the library file dates.
        r->update_date = DateText::stringFromTime(buildTime, "MM/dd/yyyy HH:mm:ss");
        rows.push_back(r);
    }
    return saved(data.syncConfigData(rows), "configuration");
}

} // namespace

// Sku "A7" and k 2 give "A7_2.jpg", and "A7_2_thumb.png" for the thumbnail. Only the sku tells
// products apart, so it has to be unique within a client.
std::string fullImageName(const Product& product, int k) { return product.sku + "_" + std::to_string(k) + ".jpg"; }

std::string thumbImageName(const Product& product, int k) {
    return product.sku + "_" + std::to_string(k) + "_thumb.png";
}

std::string coverImageName(const LibraryFile& file) {
    std::string name = file.fileName;
    auto dot = name.rfind('.');
    // Cuts at the last dot only: "guide.v2.pdf" becomes "guide.v2_cover.jpg", and a name without a
    // dot is kept whole. Library files therefore need names that differ before the extension.
    if (dot != std::string::npos) name.erase(dot);
    return name + "_cover.jpg";
}

// Returns false at the first stage that fails, with error naming the table; the later stages are
// then not run.
bool storeRows(DataAccessManager& data, const Client& client, const std::vector<Document>& documents, double buildTime,
               std::string& error) {
    Saves saved{error};
    return storeCatalogue(data, client, buildTime, saved) && storeLibrary(data, client, documents, buildTime, saved) &&
           storeCustomers(data, client, saved) && storeConfiguration(data, client, buildTime, saved);
}

} // namespace demo
