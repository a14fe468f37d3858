/*
 * Holds the customers read from the local database, searches them in memory and uploads those made
 * on the device. Loading turns the list into person objects and lower-cased search texts that
 * share one index order, so they must be rebuilt together. An upload runs from a submit method
 * through a JSON text to the network; the reply comes back to ReciveHttpRespondInfo(), which ends
 * the single running upload and, on success, has device ids replaced by server ids in one
 * transaction. Unless the account is locked, the outcome is posted as kUploadCustomerRespond.
 */
#include "Classes/Login/CustomerDataModel.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestUploadCustomer.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"
#include "Database/SharedDatabase.h"
#include "Database/ServiceSlot.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace {

// A lower-cased search text, found in the lower-cased copies of the fields.
class Needle {
public:
    explicit Needle(const std::string& text) : lower_(fnd::lowercased(text)) {}
    // An empty needle is found in every text, so callers have to rule it out before searching.
    bool in(const std::string& lowered) const { return lowered.find(lower_) != std::string::npos; }
    bool inAny(const std::vector<std::string>& lowered) const {
        return std::any_of(lowered.begin(), lowered.end(), [&](const std::string& f) { return in(f); });
    }
    bool empty() const { return lower_.empty(); }
    const std::string& lowered() const { return lower_; }

private:
    std::string lower_;
};

// An absent field is never searched.
void addLowered(std::vector<std::string>& out, const std::optional<std::string>& field) {
    if (field) out.push_back(fnd::lowercased(*field));
}

} // namespace

std::shared_ptr<CustomerDataModel> CustomerDataModel::sharedInstance() {
    return ServiceSlot<CustomerDataModel>::current().get([] {
        auto cache = std::make_shared<CustomerDataModel>();
        // Loading happens inside the factory, so a new instance already has its customers when a
        // caller first receives it.
        cache->reloadCustomerData();
        return cache;
    });
}

void CustomerDataModel::freeInstance() { ServiceSlot<CustomerDataModel>::current().reset(); }

void CustomerDataModel::reloadCustomerData() {
    // This setting decides whether hidden customers enter the list. The upload and the address
    // fallback pass true instead and so do not depend on it.
    const bool showAll = ConfigManager::sharedInstance()->isShowAllCustomer();
    auto data = DataAccessManager::sharedDataModel();
    setCustomerInfoDic(data->getAllCustomers(showAll));
    allAttributes_ = data->getAllAttributes();
}

// Replaces the list and everything derived from it. People and search texts are filled in the same
// pass, so index i means the same customer in both; if the two orders ever differed, a search
// would return the wrong person.
void CustomerDataModel::setCustomerInfoDic(CustomerListStructure customers) {
    customerInfoDic_ = std::move(customers);
    std::vector<std::shared_ptr<PersonInfo>> people;
    people.reserve(customerInfoDic_.size());
    std::vector<PersonSearchText> texts;
    texts.reserve(customerInfoDic_.size());
    for (const auto& [id, entry] : customerInfoDic_) {
        people.push_back(personFromEntry(id, *entry));
        texts.push_back(searchTextOf(*people.back()));
    }
    searchTexts_ = std::move(texts);
    // Every person's fields in one text, each after a zero byte: one scan per keystroke.
    allSearchText_.clear();
    searchTextStart_.clear();
    // One start for each person plus a closing one. If the first person has the fields "ann" and
    // "x" and the second only "bob", the joined text takes 6 + 4 bytes and the starts are 0, 6 and
    // 10.
    searchTextStart_.reserve(searchTexts_.size() + 1);
    for (const auto& text : searchTexts_) {
        searchTextStart_.push_back(allSearchText_.size());
        auto append = [&](const std::string& field) {
            allSearchText_.push_back('\0');
            allSearchText_ += field;
        };
        for (const auto& field : text.customerWide) append(field);
        for (const auto& contact : text.contacts) {
            for (const auto& field : contact.fields) append(field);
        }
    }
    // The closing start lets customerSearch() read the entry after the last person without a
    // special case.
    searchTextStart_.push_back(allSearchText_.size());
    // Whoever still holds a person of the old list keeps it unchanged.
    allSearchPersonList_ = std::move(people);
}

std::shared_ptr<PersonInfo> CustomerDataModel::personFromEntry(int customerId, const CustomerListEntry& entry) {
    auto person = std::make_shared<PersonInfo>();
    person->pid = customerId;
    person->name = entry.customer_name;
    person->customer_info_id = entry.customer_info_id;
    person->discount = entry.discount;
    person->attribute = entry.attribute;
    person->address = entry.address;
    person->contact = entry.contact;
    person->hidden = entry.hidden;
    return person;
}

CustomerDataModel::PersonSearchText CustomerDataModel::searchTextOf(const PersonInfo& person) {
    PersonSearchText text;
    // The name goes in even when it is empty, so each person owns at least one separator byte and
    // no two starts are equal.
    text.customerWide.push_back(fnd::lowercased(person.name));
    for (const auto& cell : person.attribute) addLowered(text.customerWide, cell->attributeValue);
    for (const auto& a : person.address) {
        for (const auto* field : {&a->customerAddress, &a->customerCity, &a->customerState, &a->customerZipCode}) {
            addLowered(text.customerWide, *field);
        }
    }
    for (const auto& c : person.contact) {
        PersonSearchText::Contact contact;
        for (const auto* field : {&c->first_name, &c->last_name, &c->job_title, &c->work_phone, &c->mobile_phone,
                                  &c->email, &c->im, &c->note}) {
            addLowered(contact.fields, *field);
        }
        // The joined names exist only when both parts are filled, and they are set as a pair, so
        // testing one covers the other. "Ann" and "Lee" give "annlee" and "leeann".
        if (c->first_name && !c->first_name->empty() && c->last_name && !c->last_name->empty()) {
            contact.firstLast = fnd::lowercased(*c->first_name + *c->last_name);
            contact.lastFirst = fnd::lowercased(*c->last_name + *c->first_name);
        }
        // Added even when the contact had no fields, so that contacts[k] stays in step with
        // person.contact[k].
        text.contacts.push_back(std::move(contact));
    }
    return text;
}

std::vector<std::shared_ptr<PersonInfo>>
CustomerDataModel::customerSearch(const std::optional<std::string>& text) const {
    std::vector<std::shared_ptr<PersonInfo>> found;
    // No text finds nobody, where an empty needle would have matched everybody.
    if (!text || text->empty()) return found;
    const Needle needle(*text);
    // A zero byte in the search text could match the separators and run across fields, so such a
    // text takes the field-by-field loop further down.
    if (needle.lowered().find('\0') == std::string::npos) {
        // No match can span two fields, so a hit belongs to the person whose text holds it.
        const std::string& all = allSearchText_;
        for (std::size_t at = all.find(needle.lowered()); at != std::string::npos;) {
            // Finds the last start that is not beyond the hit. With starts 0, 6 and 10, "bob" is
            // hit at 7; the first start above 7 is at index 2, and one less gives person 1.
            const std::size_t person = std::size_t(
                std::upper_bound(searchTextStart_.begin(), searchTextStart_.end(), at) - searchTextStart_.begin() - 1);
            found.push_back(allSearchPersonList_[person]);
            // Going on from the next person's start lists a person once, however many fields
            // match. After the last person the scan begins at the end of the text and finds
            // nothing.
            at = all.find(needle.lowered(), searchTextStart_[person + 1]);
        }
        return found;
    }
    for (std::size_t i = 0; i < allSearchPersonList_.size(); ++i) {
        const auto& lowered = searchTexts_[i];
        if (needle.inAny(lowered.customerWide) || std::any_of(lowered.contacts.begin(), lowered.contacts.end(),
                                                              [&](const auto& c) { return needle.inAny(c.fields); })) {
            found.push_back(allSearchPersonList_[i]);
        }
    }
    return found;
}

// Gives one result for each matching contact, not for each customer. A hit in the customer's name,
// attributes or addresses brings in all of that customer's contacts, and a customer without
// contacts does not appear.
std::vector<std::shared_ptr<ContactMode>>
CustomerDataModel::customerSearchByContact(const std::optional<std::string>& text) const {
    std::vector<std::shared_ptr<ContactMode>> found;
    if (!text || text->empty()) return found;
    const Needle needle(*text);
    // The search text without spaces, to compare with the joined names: "lee ann" becomes "leeann"
    // and finds Ann Lee. A text of spaces alone becomes empty here and would match every joined
    // name, hence the empty() test in the loop.
    const Needle compact(PublicFunction::stringRemoveTag(*text, std::string(" ")).value_or(""));
    for (std::size_t i = 0; i < allSearchPersonList_.size(); ++i) {
        const auto& person = allSearchPersonList_[i];
        const auto& lowered = searchTexts_[i];
        const bool customerWide = needle.inAny(lowered.customerWide);
        for (std::size_t k = 0; k < person->contact.size(); ++k) {
            const auto& contact = person->contact[k];
            const auto& loweredContact = lowered.contacts[k];
            bool match = customerWide || needle.inAny(loweredContact.fields);
            if (!match && !compact.empty() && loweredContact.firstLast) {
                match = compact.in(*loweredContact.firstLast) || compact.in(*loweredContact.lastFirst);
            }
            if (!match) continue;
            auto mode = std::make_shared<ContactMode>();
            mode->fristName = contact->first_name;
            mode->lastName = contact->last_name;
            mode->personInfo = person;
            found.push_back(std::move(mode));
        }
    }
    return found;
}

void CustomerDataModel::updateCustomerInfoDic(int customerId, int hidden) {
    auto it = customerInfoDic_.find(customerId);
    // An id that is not in the list is ignored, and any nonzero value counts as hidden.
    if (it != customerInfoDic_.end()) it->second->hidden = hidden != 0;
}

// Looks in the loaded list first and reads the database only for a customer missing there. Id 0,
// or an id the database lacks too, gives an empty map.
std::map<std::string, std::string> CustomerDataModel::getDefaultAddressByCustomer(int customerId) const {
    auto person = std::find_if(allSearchPersonList_.begin(), allSearchPersonList_.end(),
                               [&](const auto& p) { return p->pid == customerId; });
    if (person != allSearchPersonList_.end()) return defaultAddressOf((*person)->address, (*person)->attribute);
    // A customer the list does not show (hidden while "show all" is off) still has its address.
    if (customerId == 0) return {};
    auto data = DataAccessManager::sharedDataModel();
    if (!data) return {};
    const CustomerListStructure all = data->getAllCustomers(true);
    auto stored = all.find(customerId);
    if (stored == all.end() || !stored->second) return {};
    return defaultAddressOf(stored->second->address, stored->second->attribute);
}

// Draws on up to three sources in order: the address marked as default, the attributes, then the
// first address. Phone, bank account and active state come from the attributes in either case;
// address parts come from them only when no address is marked.
std::map<std::string, std::string> CustomerDataModel::defaultAddressOf(const CustomerAddressList& addresses,
                                                                       const CustomerAttributeCellList& attributes) {
    std::map<std::string, std::string> result;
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
        return name && std::any_of(names.begin(), names.end(), [&](const char* n) { return *name == n; });
    };
    bool streetFromAttributes = false;
    for (const auto& cell : attributes) {
        if (named(cell->fieldName, always) || (!hasDefault && named(cell->fieldName, addressParts))) {
            result[*cell->fieldName] = cell->attributeValue.value_or("");
            // An "Address" attribute that is present but empty does not count as a street, so the
            // first address can still take its place.
            if (*cell->fieldName == "Address") streetFromAttributes = !result["Address"].empty();
        }
    }
    // No address marked and no street among the attributes (the server sends no marks, and
    // a client may define no "Address" field): the first address is the customer's, as the
    // editor shows it.
    if (!hasDefault && !streetFromAttributes && !addresses.empty()) {
        const auto& first = *addresses.front();
        // All four parts are replaced together, so the city of one address is not mixed with the
        // street of another: a "City" attribute of "Oslo" gives way to "Bergen" if the first
        // address lies there.
        result["Address"] = first.customerAddress.value_or("");
        result["City"] = first.customerCity.value_or("");
        result["State/Province/Region"] = first.customerState.value_or("");
        result["Zip Code"] = first.customerZipCode.value_or("");
    }
    return result;
}

// A negative id marks a customer made on the device. This reads the loaded list, so a customer
// left out of it is not counted, whereas submitAllLocalCustomer() reads all stored ones.
std::vector<int> CustomerDataModel::allLocalCustomers() const {
    std::vector<int> ids;
    auto data = DataAccessManager::sharedDataModel();
    for (const auto& [id, entry] : customerInfoDic_) {
        if (id < 0 && data->isInUnsubmitOrder(id)) ids.push_back(id);
    }
    return ids;
}

// ---- Upload of the customers made on the device ----

CustomerListStructure CustomerDataModel::uploadableCustomers() const {
    return DataAccessManager::sharedDataModel()->getAllCustomers(true);
}

bool CustomerDataModel::submitCustomer(int customerId) {
    if (uploading_) return false;
    // Checked here because getCustomerInfoById() skips an unknown id without notice and would
    // yield an upload with no customer in it.
    if (!uploadableCustomers().count(customerId)) {
        fnd::Log("customer upload: no stored customer %d", customerId);
        return false;
    }
    return submitCustomerInfo(getCustomerInfoById({customerId}));
}

// Sends only those device-made customers that an unsubmitted order uses. If none qualifies, the
// request still goes out, with four empty arrays.
bool CustomerDataModel::submitAllLocalCustomer() {
    if (uploading_) return false;
    auto data = DataAccessManager::sharedDataModel();
    std::vector<int> ids;
    for (const auto& [id, entry] : uploadableCustomers()) {
        if (id < 0 && data->isInUnsubmitOrder(id)) ids.push_back(id);
    }
    return submitCustomerInfo(getCustomerInfoById(ids));
}

std::string CustomerDataModel::getCustomerInfoById(const std::vector<int>& customerIds) const {
    using nlohmann::json;
    auto data = DataAccessManager::sharedDataModel();
    const CustomerListStructure all = uploadableCustomers();
    // Attribute rows carry only a field id, so the id of "Active" is looked up by name first. If
    // no such field is defined, this stays empty and all values go out as text.
    std::optional<int> activeField;
    for (const auto& field : allAttributes_) {
        if (field->fieldName == "Active") {
            activeField = field->field_id;
            break;
        }
    }
    auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
    json customers = json::array(), addresses = json::array(), attributes = json::array(), contacts = json::array();
    for (int id : customerIds) {
        auto found = all.find(id);
        if (found == all.end()) continue;
        const CustomerListEntry& entry = *found->second;
        // Only the id and the name come from the stored entry; the other values are the same for
        // each uploaded customer.
        customers.push_back({{"customer_id", id},
                             {"customer_info_id", ""},
                             {"customer_name", entry.customer_name},
                             {"customer_publish", 1},
                             {"customer_ordering", 0},
                             {"discount", 0}});
        for (const auto& a : entry.address) {
            addresses.push_back({{"id", a->indexId},
                                 {"customer_id", a->customerId},
                                 {"address", text(a->customerAddress)},
                                 {"city", text(a->customerCity)},
                                 {"state", text(a->customerState)},
                                 {"zip_code", text(a->customerZipCode)}});
        }
        for (const auto& a : data->getCustomerAttributes(id)) {
            json value = text(a->attribute_value);
            // The server keeps the "Active" field as a number.
            if (activeField && a->attribute_fields_id == *activeField) value = a->attribute_value == "NO" ? 0 : 1;
            attributes.push_back({{"attribute_id", a->attribute_id},
                                  {"customer_id", a->customer_id},
                                  {"attribute_fields_id", a->attribute_fields_id},
                                  {"attribute_value", value}});
        }
        for (const auto& c : entry.contact) {
            contacts.push_back({{"customer_id", c->customerID},
                                {"contact_id", c->contactID},
                                {"first_name", text(c->first_name)},
                                {"last_name", text(c->last_name)},
                                {"job_title", text(c->job_title)},
                                {"work_phone", text(c->work_phone)},
                                {"mobile_phone", text(c->mobile_phone)},
                                {"email", text(c->email)},
                                {"im", text(c->im)},
                                {"note", text(c->note)}});
        }
    }
    json upload = {{"vantorel_customer", customers},
                   {"vantorel_customer_address", addresses},
                   {"vantorel_customer_attribute", attributes},
                   {"vantorel_customer_contact", contacts}};
    // Invalid UTF-8 in a stored text is replaced by the substitute character; with the default
    // handler dump() would throw and no upload could be built.
    return upload.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool CustomerDataModel::submitCustomerInfo(const std::string& text) {
    if (uploading_) return false;
    auto request = std::make_shared<RequestUploadCustomer>();
    request->setSyncData(text);
    // The request gets a weak reference, so a pending upload does not keep this object alive.
    // weak_from_this() yields a usable one only if the object is owned by a shared_ptr, as it is
    // through sharedInstance().
    request->setReceiveDelegete(weak_from_this());
    // Set before sending, so that a reply handled within the call clears the flag last and does
    // not leave it standing.
    uploading_ = true;
    const std::int32_t tag = NetworkModel::sharedInstance()->sendRequest(request);
    fnd::Log("submit customer rst is %d", tag);
    return true;
}

std::int32_t CustomerDataModel::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) {
    const auto session = LoginMode::existingInstance();
    // The wait box is closed before the reply is looked at, so it goes away for failures too. The
    // session's hook has precedence, and the shared box serves when there is no session or the
    // hook is empty.
    if (session && session->hooks.waitBox.EndBlockWait) {
        session->hooks.waitBox.EndBlockWait();
    } else {
        MessageBox::sharedInstance().EndBlockWait();
    }
    if (!reply) return 0;
    // Cleared ahead of the lock check, because the early return there would otherwise leave every
    // later submit refused.
    if (reply->cmdCode == RequestUploadCustomer::kCmdCode) uploading_ = false;
    // A locked account goes to the network model alone; no upload notification and no alert come
    // from here.
    if (reply->isStatus("207")) {
        NetworkModel::sharedInstance()->logoutWithLockedUser("207", reply->message);
        return 0;
    }
    if (reply->cmdCode == RequestUploadCustomer::kCmdCode) uploadFinished(*reply);
    return 0;
}

void CustomerDataModel::uploadFinished(const NetBaseRst& reply) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Status 200 is not enough by itself: the reply must also be the type that carries the id
    // lists. Any other reply is treated as a failure below.
    const auto* uploaded = dynamic_cast<const SubmitCustomerRst*>(&reply);
    if (reply.isStatus("200") && uploaded) {
        if (reKeyUploadedCustomers(*uploaded)) {
            // The order store hears of the new ids only after the commit, and listeners only after
            // the store, so whoever reacts to the notification finds both already updated.
            QuoteOrderStore::sharedQuoteOrderStore()->updateOrderTable(uploaded->customerArry);
            center.post(kUploadCustomerRespond, nullptr, true);
            return;
        }
        // Nothing was re-keyed: the customer stays local with its orders, to be sent again.
        center.post(kUploadCustomerRespond, nullptr, false);
        std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("CUSTOMERREKEYFAILED"), nullptr,
                                        Language::text("OK"))
            ->show();
        return;
    }
    center.post(kUploadCustomerRespond, nullptr, false);
    const std::string message = reply.message.value_or("");
    std::shared_ptr<ui::AlertView> alert;
    if (reply.isStatus("101")) {
        alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message,
                                                static_cast<ui::AlertViewDelegate*>(this), Language::text("CANCEL"),
                                                std::vector<std::string>{Language::text("LOGOUTSETTINGS")});
        // The tag is how clickedButtonAtIndex() recognises this alert, the only one here that
        // offers a logout.
        alert->setTag(kRelogin101AlertTag);
    } else {
        alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message, nullptr, Language::text("OK"));
    }
    alert->show();
}

bool CustomerDataModel::reKeyUploadedCustomers(const SubmitCustomerRst& uploaded) {
    // All or nothing: a server id the device holds already (a UNIQUE refusal) must not
    // leave the customer half re-keyed, its rows under one id and its orders under another.
    auto db = SharedDatabase::sharedDataBase();
    if (!db || !db->isOpen()) return false;
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return false;
    auto data = DataAccessManager::sharedDataModel();
    // The chain stops at the first table that refuses, and commit() is reached only when all five
    // updates succeeded. Customers and orders receive the same id list, which keeps an order
    // pointing at its customer.
    const bool reKeyed = data->updateCustomerTable(uploaded.customerArry) &&
                         data->updateCustomerAddressTable(uploaded.customerAddress) &&
                         data->updateCustomerAttributeTable(uploaded.customerAttributes) &&
                         data->updateContactIdAfterUpload(uploaded.customerContacts) &&
                         data->updateOrderTable(uploaded.customerArry);
    if (!reKeyed) {
        fnd::Log("customer upload: the server's ids were refused here; nothing was re-keyed");
        return false;
    }
    return transaction.commit();
}

void CustomerDataModel::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    // Only the logout button of the 101 alert passes; cancel, other alerts and a null alert are
    // ignored.
    if (!alert || alert->tag() != kRelogin101AlertTag || buttonIndex != alert->firstOtherButtonIndex()) return;
    // Held while the shell ends it from within the call.
    const auto session = LoginMode::existingInstance();
    if (session && session->hooks.application.showLoginPage) session->hooks.application.showLoginPage();
}
