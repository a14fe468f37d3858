/*
 * Turns the reply of the customer-table sync into typed records. The parsed document and the raw
 * text both end in readTableElement, which picks the reader by the table's position in "content".
 * A customer object also carries its attributes, so readCustomer fills two lists from it and
 * copies the customer id into each attribute. The static readers build single records and leave
 * the reply to their callers.
 */
#include "Classes/Network/RequestSyncCustomerTable.h"

#include "Classes/Network/NetValue.h"
#include "Classes/Network/SyncTableBody.h"
#include "Classes/Network/SyncTableStream.h"

#include <limits>

namespace {

// The customer discount is kept in single precision; a value beyond its range
// stays at the edge instead of overflowing.
float narrowedFloat(const NetView& object, const char* key) {
    const double value = NetValue::floating(object, key);
    // Every float fits a double exactly, so the limit loses nothing in this comparison. The tests
    // must come before the cast, because casting a double beyond the float range is undefined.
    constexpr double largest = std::numeric_limits<float>::max();
    // For example, 1e39 becomes the largest float, about 3.4e38, and -1e39 its negative, while
    // 12.5 passes through. NaN fails both tests and stays NaN.
    if (value > largest) return std::numeric_limits<float>::max();
    // The lower edge is the negated maximum; numeric_limits<float>::min() is the smallest positive
    // normal value, not the most negative one.
    if (value < -largest) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

template <typename Read> void forEachObjectAt(const nlohmann::json& content, std::size_t index, Read read) {
    // The size test must stay first, as indexing a const array past its end is undefined. The
    // array test matters too: looping over a JSON object would visit its values as if they were
    // records.
    if (index >= content.size() || !content[index].is_array()) return;
    for (const auto& element : content[index])
        if (element.is_object()) read(element);
}

void readCustomer(const NetView& customer, SyncCustomerTableRst& r) {
    // Taken from the customer object because getCustomerAttributeEntity does not read a customer
    // id from the attribute.
    const int customerId = NetValue::integer(customer, "customerId");
    r.customerTable.push_back(RequestSyncCustomerTable::getCustomerEntity(customer));
    customer.member("attributes").forEach([&](const NetView& element) {
        // Entries that are not objects are dropped one by one; the rest of the customer's
        // attributes are still read.
        if (!element.isObject()) return;
        auto attribute = RequestSyncCustomerTable::getCustomerAttributeEntity(element);
        attribute->customer_id = customerId;
        r.customerAttributeTable.push_back(std::move(attribute));
    });
}

// One object of the table at that position of "content": the whole document and
// the streamed text are read through here alike.
void readTableElement(SyncCustomerTableRst& r, std::size_t table, const NetView& o) {
    // The positions are fixed by the answer: customers, attribute fields, addresses, contacts.
    // Objects at any other position are ignored.
    switch (table) {
    case 0: readCustomer(o, r); break;
    case 1: r.fieldsAttributeTable.push_back(RequestSyncCustomerTable::getFieldsCustomerAttributeEntity(o)); break;
    case 2: r.customerAddressTable.push_back(RequestSyncCustomerTable::getCustomerAddressEntity(o)); break;
    case 3: r.customerContactTable.push_back(RequestSyncCustomerTable::getCustomerContactEntity(o)); break;
    default: break;
    }
}

// Keep equal to the number of cases above and of types listed in RequestDecode; the text path
// checks its answer with it as well.
constexpr std::size_t kTables = 4;

} // namespace

RequestSyncCustomerTable::RequestSyncCustomerTable() {
    cmdCode = kCmdCode;
    requestHead = "SyncServer;";
    methodName = "syncData";
}

// syncType and isFull are read at this moment, so they have to be set before encoding.
std::optional<std::string> RequestSyncCustomerTable::RequestEncode() {
    return syncTableBody(requestHead, methodName, syncType, isFull);
}

std::shared_ptr<NetBaseRst> RequestSyncCustomerTable::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<SyncCustomerTableRst>();
    DecodeResults(*reply, answer);
    using T = nlohmann::json::value_t;
    const auto* content = tableContent(*reply, answer, {T::array, T::array, T::array, T::array});
    // The reply has already been through DecodeResults, so it is returned with empty lists instead
    // of a null pointer.
    if (!content) return reply;
    for (std::size_t table = 0; table < kTables; ++table)
        forEachObjectAt(*content, table, [&](const nlohmann::json& o) { readTableElement(*reply, table, NetView(o)); });
    return reply;
}

// The text is moved on, not copied. With partStore set, records go to the store while the text is
// read, so callers should not count on filled lists.
std::shared_ptr<NetBaseRst> RequestSyncCustomerTable::RequestDecodeText(std::string text) {
    return readTableReply<SyncCustomerTableRst>(
        std::move(text), partStore, readTableElement,
        [](SyncCustomerTableRst& r, const std::optional<nlohmann::json>& a) { return DecodeTableStatus(r, a, kTables); });
}

// ---- Record readers ----

std::shared_ptr<vantorel_customer_Entity> RequestSyncCustomerTable::getCustomerEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_customer_Entity>();
    e->customer_id = NetValue::integer(o, "customerId");
    e->customer_info_id = NetValue::text(o, "customerInfoId");
    e->customer_name = NetValue::text(o, "customerName");
    e->customer_publish = NetValue::integer(o, "customerPublish");
    e->customer_ordering = NetValue::integer(o, "customerOrdering");
    // The one number here that is narrowed, hence the clamp instead of a plain assignment.
    e->discount = narrowedFloat(o, "customerDiscount");
    return e;
}

std::shared_ptr<vantorel_customer_attribute_Entity>
RequestSyncCustomerTable::getCustomerAttributeEntity(const NetView& o) {
    // customer_id is left for the caller to set, as readCustomer does.
    auto e = std::make_shared<vantorel_customer_attribute_Entity>();
    e->attribute_id = NetValue::integer(o, "attributeId");
    e->attribute_fields_id = NetValue::integer(o, "attributeFieldsId");
    e->attribute_value = NetValue::text(o, "attributeValue");
    return e;
}

std::shared_ptr<vantorel_fields_customer_attribute_Entity>
RequestSyncCustomerTable::getFieldsCustomerAttributeEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_fields_customer_attribute_Entity>();
    e->field_id = NetValue::integer(o, "attributeFieldsId");
    e->field_name = NetValue::text(o, "attributeName");
    e->description = NetValue::text(o, "description");
    e->data_type = NetValue::text(o, "data_type");
    e->selection_list = NetValue::text(o, "selection_list");
    e->display = NetValue::integer(o, "display");
    e->published = NetValue::integer(o, "published");
    return e;
}

std::shared_ptr<vantorel_customer_address_Entity> RequestSyncCustomerTable::getCustomerAddressEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_customer_address_Entity>();
    e->indexId = NetValue::integer(o, "id");
    // Addresses name their customer with "customer_id", whereas customers and contacts use
    // "customerId".
    e->customerId = NetValue::integer(o, "customer_id");
    e->customerAddress = NetValue::text(o, "address");
    e->customerCity = NetValue::text(o, "city");
    e->customerState = NetValue::text(o, "state");
    // Kept as text, so a code sent as "02134" does not lose its leading zero.
    e->customerZipCode = NetValue::text(o, "zip_code");
    return e;
}

std::shared_ptr<vantorel_customer_contact_entity> RequestSyncCustomerTable::getCustomerContactEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_customer_contact_entity>();
    e->customerID = NetValue::integer(o, "customerId");
    e->contactID = NetValue::integer(o, "contactId");
    // Contact texts go through textOrEmpty, unlike the text() of the other readers here; keep to
    // it when adding a contact field.
    e->first_name = NetValue::textOrEmpty(o, "firstName");
    e->last_name = NetValue::textOrEmpty(o, "lastName");
    e->job_title = NetValue::textOrEmpty(o, "jobTitle");
    e->work_phone = NetValue::textOrEmpty(o, "workPhone");
    e->mobile_phone = NetValue::textOrEmpty(o, "mobilePhone");
    e->email = NetValue::textOrEmpty(o, "email");
    e->im = NetValue::textOrEmpty(o, "im");
    e->note = NetValue::textOrEmpty(o, "note");
    return e;
}
