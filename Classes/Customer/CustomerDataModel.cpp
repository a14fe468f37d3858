/*
 * Keeps the customers read from the database in memory and answers searches and address lookups
 * from there. A load fills a dictionary by customer id and derives from it a flat list of
 * PersonInfo objects; the searches and the address lookup walk the list, while the hidden flag and
 * the local ids work on the dictionary. One shared model is created and loaded on first use and
 * lives until freeInstance(), after which the next request loads afresh. The lock guards the
 * shared pointer, not the contents of the model.
 */
#include "Classes/Customer/CustomerDataModel.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace {

std::mutex gCacheLock;
std::shared_ptr<CustomerDataModel> gCache;

// Case-insensitive substring test against one field; an absent field never matches.
class Needle {
public:
    // The searched text is lowercased once here, each field when it is tested.
    explicit Needle(const std::string& text) : lower_(fnd::lowercased(text)) {}
    bool in(const std::optional<std::string>& field) const { return field && in(*field); }
    // An empty needle is found in every present field, so callers have to rule it out first.
    bool in(const std::string& field) const { return fnd::lowercased(field).find(lower_) != std::string::npos; }
    bool empty() const { return lower_.empty(); }

private:
    std::string lower_;
};

bool contactMatches(const Needle& n, const vantorel_customer_contact_entity& c) {
    for (const auto* field : {&c.first_name, &c.last_name, &c.job_title, &c.work_phone, &c.mobile_phone, &c.email,
                              &c.im, &c.note}) {
        if (n.in(*field)) return true;
    }
    return false;
}

// Looks at the values only; the names of the attribute fields are not searched.
bool attributesMatch(const Needle& n, const PersonInfo& p) {
    return std::any_of(p.attribute.begin(), p.attribute.end(), [&](const auto& cell) { return n.in(cell->attributeValue); });
}

bool addressesMatch(const Needle& n, const PersonInfo& p) {
    return std::any_of(p.address.begin(), p.address.end(), [&](const auto& a) {
        return n.in(a->customerAddress) || n.in(a->customerCity) || n.in(a->customerState) || n.in(a->customerZipCode);
    });
}

} // namespace

std::shared_ptr<CustomerDataModel> CustomerDataModel::sharedInstance() {
    std::lock_guard<std::mutex> guard(gCacheLock);
    if (!gCache) {
        gCache = std::make_shared<CustomerDataModel>();
        // Loads while gCacheLock is held, so a second thread waits for a filled model. std::mutex
        // is not recursive: nothing called from here may come back to sharedInstance() or
        // freeInstance() on the same thread.
        gCache->reloadCustomerData();
    }
    return gCache;
}

void CustomerDataModel::freeInstance() {
    // Declared before the guard and so destroyed after it: if this was the last reference, the
    // model is torn down with the lock already released. Callers that still hold the model keep it
    // alive.
    std::shared_ptr<CustomerDataModel> dropped;
    std::lock_guard<std::mutex> guard(gCacheLock);
    dropped.swap(gCache);
}

void CustomerDataModel::reloadCustomerData() {
    const bool showAll = ConfigManager::sharedInstance()->isShowAllCustomer();
    auto data = DataAccessManager::sharedDataModel();
    setCustomerInfoDic(data->getAllCustomers(showAll));
    allAttributes_ = data->getAllAttributes();
}

// Both containers are replaced together, so the list always stems from the dictionary of the same
// load. New PersonInfo objects are built instead of refilling the old ones.
void CustomerDataModel::setCustomerInfoDic(CustomerListStructure customers) {
    customerInfoDic_ = std::move(customers);
    std::vector<std::shared_ptr<PersonInfo>> people;
    people.reserve(customerInfoDic_.size());
    for (const auto& [id, entry] : customerInfoDic_) {
        auto person = std::make_shared<PersonInfo>();
        person->pid = id;
        person->name = entry->customer_name;
        person->customer_info_id = entry->customer_info_id;
        person->discount = entry->discount;
        person->attribute = entry->attribute;
        person->address = entry->address;
        person->contact = entry->contact;
        person->hidden = entry->hidden;
        people.push_back(std::move(person));
    }
    // Whoever still holds a person of the old list keeps it unchanged.
    allSearchPersonList_ = std::move(people);
}

// Each customer appears at most once however many fields match, in the order of the list. Absent
// or empty text finds nobody.
std::vector<std::shared_ptr<PersonInfo>> CustomerDataModel::customerSearch(const std::optional<std::string>& text) const {
    std::vector<std::shared_ptr<PersonInfo>> found;
    if (!text || text->empty()) return found;
    const Needle needle(*text);
    for (const auto& person : allSearchPersonList_) {
        if (needle.in(person->name) || attributesMatch(needle, *person) || addressesMatch(needle, *person) ||
            std::any_of(person->contact.begin(), person->contact.end(),
                        [&](const auto& c) { return contactMatches(needle, *c); })) {
            found.push_back(person);
        }
    }
    return found;
}

// Answers one entry per contact, not per customer. When the name, an attribute or an address
// matches, every contact of that customer is listed; otherwise only the contacts that match
// themselves. A customer without contacts yields nothing.
std::vector<std::shared_ptr<ContactMode>> CustomerDataModel::customerSearchByContact(
    const std::optional<std::string>& text) const {
    std::vector<std::shared_ptr<ContactMode>> found;
    if (!text || text->empty()) return found;
    const Needle needle(*text);
    const Needle compact(PublicFunction::stringRemoveTag(*text, std::string(" ")).value_or(""));
    for (const auto& person : allSearchPersonList_) {
        const bool customerWide = needle.in(person->name) || attributesMatch(needle, *person) ||
                                  addressesMatch(needle, *person);
        for (const auto& contact : person->contact) {
            bool match = customerWide || contactMatches(needle, *contact);
            const auto& first = contact->first_name;
            const auto& last = contact->last_name;
            // Catches a full name typed across two fields: "annlee" is in neither "Ann" nor "Lee",
            // but it is in the two joined, and "leeann" in the reverse order. The test for an
            // empty compact text matters because an empty needle would match every contact with
            // both names.
            if (!match && !compact.empty() && first && !first->empty() && last && !last->empty()) {
                match = compact.in(*first + *last) || compact.in(*last + *first);
            }
            if (!match) continue;
            auto mode = std::make_shared<ContactMode>();
            mode->fristName = first;
            mode->lastName = last;
            mode->personInfo = person;
            found.push_back(std::move(mode));
        }
    }
    return found;
}

void CustomerDataModel::updateCustomerInfoDic(int customerId, int hidden) {
    auto it = customerInfoDic_.find(customerId);
    // Any nonzero value hides. Only the dictionary entry changes: nothing is written to the
    // database here, and an unknown id is ignored.
    if (it != customerInfoDic_.end()) it->second->hidden = hidden != 0;
}

// Collects the values under the field names used in the database. An address marked as default,
// the first if there are several, supplies the four address parts; without one they come from the
// customer's attributes. An unknown customer gives an empty map.
std::map<std::string, std::string> CustomerDataModel::getDefaultAddressByCustomer(int customerId) const {
    std::map<std::string, std::string> result;
    auto person = std::find_if(allSearchPersonList_.begin(), allSearchPersonList_.end(),
                               [&](const auto& p) { return p->pid == customerId; });
    if (person == allSearchPersonList_.end()) return result;
    const auto& addresses = (*person)->address;
    auto chosen = std::find_if(addresses.begin(), addresses.end(), [](const auto& a) { return a->isDefault; });
    const bool hasDefault = chosen != addresses.end();
    if (hasDefault) {
        // An absent column enters as the empty text.
        result["Address"] = (*chosen)->customerAddress.value_or("");
        result["City"] = (*chosen)->customerCity.value_or("");
        result["State/Province/Region"] = (*chosen)->customerState.value_or("");
        result["Zip Code"] = (*chosen)->customerZipCode.value_or("");
    }
    static const std::initializer_list<const char*> always = {"Phone", "Bank Account", "Active"};
    static const std::initializer_list<const char*> addressParts = {"Address", "City", "State/Province/Region",
                                                                    "Zip Code"};
    auto named = [](const std::optional<std::string>& name, std::initializer_list<const char*> names) {
        // Testing that the name is present comes first, which is also what makes it valid to
        // dereference fieldName below.
        return name && std::any_of(names.begin(), names.end(), [&](const char* n) { return *name == n; });
    };
    for (const auto& cell : (*person)->attribute) {
        // With a default address in Bergen and a "City" attribute of Oslo, the result says Bergen;
        // without that address it says Oslo. "Phone", "Bank Account" and "Active" are taken either
        // way.
        if (named(cell->fieldName, always) || (!hasDefault && named(cell->fieldName, addressParts))) {
            // If a field name occurs twice, the later cell wins.
            result[*cell->fieldName] = cell->attributeValue.value_or("");
        }
    }
    return result;
}

std::vector<int> CustomerDataModel::allLocalCustomers() const {
    std::vector<int> ids;
    auto data = DataAccessManager::sharedDataModel();
    for (const auto& [id, entry] : customerInfoDic_) {
        // The sign is tested first, so the database is asked only about customers with a negative
        // id.
        if (id < 0 && data->isInUnsubmitOrder(id)) ids.push_back(id);
    }
    return ids;
}
