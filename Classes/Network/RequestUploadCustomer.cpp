/*
 * Sends customer rows as one upload text and turns the answer into four lists that pair local ids
 * with server ids. RequestEncode hands the text to the body builder shared with the quote order
 * upload. RequestDecode takes the status first, then walks four tables under "content" with
 * forEachObject, where a small reader per table makes one entity from one JSON object. A missing
 * table leaves its own list empty and does not stop the others.
 */
#include "Classes/Network/RequestUploadCustomer.h"

#include "Classes/Network/NetValue.h"
#include "Classes/Network/SyncTableBody.h"

namespace {

// Calls read for the objects of the array under key, in their order. A missing key or a value that
// is no array gives no calls, and elements that are not objects are skipped: an array of object,
// null, object gives two calls. Positions in a list can therefore differ from those in the answer,
// so rows are to be matched by preId, not by index.
template <typename Read> void forEachObject(const nlohmann::json& content, const char* key, Read read) {
    const auto* array = NetValue::member(content, key);
    if (!array || !array->is_array()) return;
    for (const auto& element : *array)
        if (element.is_object()) read(element);
}

// For {"customerId": 812, "preId": -3} the entity gets customer_id 812 and pid -3, which ties the
// server's id to the local row.
std::shared_ptr<vantorel_customer_Entity> readCustomer(const nlohmann::json& o) {
    auto e = std::make_shared<vantorel_customer_Entity>();
    e->customer_id = NetValue::integer(o, "customerId");
    e->pid = NetValue::integer(o, "preId");
    return e;
}

std::shared_ptr<vantorel_customer_address_Entity> readAddress(const nlohmann::json& o) {
    auto e = std::make_shared<vantorel_customer_address_Entity>();
    e->pID = NetValue::integer(o, "preId");
    e->customerId = NetValue::integer(o, "customerId");
    // The address's own id comes under the plain key "id"; customerId is that of its owner.
    e->indexId = NetValue::integer(o, "id");
    e->customerAddress = NetValue::textOrEmpty(o, "address");
    e->customerCity = NetValue::textOrEmpty(o, "city");
    e->customerState = NetValue::textOrEmpty(o, "state");
    e->customerZipCode = NetValue::textOrEmpty(o, "zip_code");
    return e;
}

std::shared_ptr<vantorel_customer_attribute_Entity> readAttribute(const nlohmann::json& o) {
    auto e = std::make_shared<vantorel_customer_attribute_Entity>();
    e->pID = NetValue::integer(o, "preId");
    e->attribute_id = NetValue::integer(o, "attributeId");
    e->customer_id = NetValue::integer(o, "customerId");
    e->attribute_fields_id = NetValue::integer(o, "attributeFieldsId");
    e->attribute_value = NetValue::text(o, "attributeValue");
    return e;
}

std::shared_ptr<vantorel_customer_contact_entity> readContact(const nlohmann::json& o) {
    auto e = std::make_shared<vantorel_customer_contact_entity>();
    e->pID = NetValue::integer(o, "preId");
    e->customerID = NetValue::integer(o, "customerId");
    e->contactID = NetValue::integer(o, "contactId");
    e->first_name = NetValue::text(o, "firstName");
    e->last_name = NetValue::text(o, "lastName");
    e->job_title = NetValue::text(o, "jobTitle");
    e->work_phone = NetValue::text(o, "workPhone");
    e->mobile_phone = NetValue::text(o, "mobilePhone");
    e->email = NetValue::text(o, "email");
    e->im = NetValue::text(o, "im");
    e->note = NetValue::text(o, "note");
    return e;
}

} // namespace

RequestUploadCustomer::RequestUploadCustomer() {
    cmdCode = kCmdCode;
    requestHead = "SyncClient;";
    methodName = "syncData";
}

std::optional<std::string> RequestUploadCustomer::RequestEncode() {
    return syncUploadBody(requestHead, methodName, syncData);
}

std::shared_ptr<NetBaseRst> RequestUploadCustomer::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<SubmitCustomerRst>();
    DecodeResults(*reply, answer);
    // The status is already in the reply here, so an answer without usable content still gives a
    // non-null reply, with empty lists.
    if (!answer || !answer->is_object()) return reply;
    const auto* content = NetValue::member(*answer, "content");
    if (!content || !content->is_object()) return reply;
    auto& r = *reply;
    forEachObject(*content, "vantorel_customer",
                  [&](const nlohmann::json& o) { r.customerArry.push_back(readCustomer(o)); });
    forEachObject(*content, "vantorel_customer_address",
                  [&](const nlohmann::json& o) { r.customerAddress.push_back(readAddress(o)); });
    forEachObject(*content, "vantorel_customer_attribute",
                  [&](const nlohmann::json& o) { r.customerAttributes.push_back(readAttribute(o)); });
    forEachObject(*content, "vantorel_customer_contact",
                  [&](const nlohmann::json& o) { r.customerContacts.push_back(readContact(o)); });
    return reply;
}
