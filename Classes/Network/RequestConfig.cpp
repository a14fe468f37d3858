/*
 * Turns the configuration answers of two calls into ConfigEntity rows. Both requests build their
 * body with configBody and decode the status first; the append helpers then read one section of
 * the content each and add their rows to configTable. A section that is absent or not an object
 * adds no row and does not stop the others. The rows are only collected in the reply; nothing is
 * stored here.
 */
#include "Classes/Network/RequestConfig.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SessionIdentity.h"
#include "Classes/Network/NetValue.h"
#include "Classes/Network/RequestBody.h"

namespace {

std::shared_ptr<ConfigEntity> makeRow(const std::string& type, std::string desc) {
    auto row = std::make_shared<ConfigEntity>();
    // The row gets the client id of the session current at decoding, not the clientId the request
    // was sent with.
    row->clientid = SessionIdentity::current()->clientID;
    row->configType = type;
    row->desc = std::move(desc);
    row->update_date = PublicFunction::currentTime();
    return row;
}

// A module flag written as text the way the configuration reader expects it:
// a missing one reads "(null)", which counts as not shown.
std::string flagText(const nlohmann::json& configuration, const char* key) {
    const auto* value = NetValue::member(configuration, key);
    if (!value) return "(null)";
    if (value->is_string()) return value->get<std::string>();
    // JSON true and the string "1" both end up as "1"; a number falls through to dump(), so 1
    // gives "1" as well.
    if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
    if (value->is_null()) return "<null>";
    return value->dump();
}

// Uses the fallback for an empty text as well as for a missing one, so a blank "dateformat" still
// yields "MM/dd/yy".
std::string nonEmptyOr(const nlohmann::json& object, const char* key, const char* fallback) {
    auto text = NetValue::text(object, key);
    return text && !text->empty() ? *text : std::string(fallback);
}

void appendModuleRow(const nlohmann::json& content, ConfigRst& reply) {
    const auto* configuration = NetValue::member(content, "configuration");
    if (!configuration || !configuration->is_object()) return;
    // One missing key drops the whole row. "order" is not in this list: without it the row is
    // still written, with "(null)" in its place.
    for (const char* required : {"home", "category", "sync", "inventory", "library", "customer"})
        if (!NetValue::member(*configuration, required)) return;
    std::string desc;
    // The text carries no key names, so a flag is known only by its place and this order must not
    // change. With all flags true but "customer" false and "order" missing it reads
    // "1,1,0,1,1,(null),1".
    for (const char* key : {"home", "category", "customer", "inventory", "library", "order", "sync"}) {
        if (!desc.empty()) desc += ',';
        desc += flagText(*configuration, key);
    }
    reply.configTable.push_back(makeRow("configuration", std::move(desc)));
}

void appendAppConfigurationRows(const nlohmann::json& content, ConfigRst& reply) {
    const auto* app = NetValue::member(content, "appConfiguration");
    if (!app || !app->is_object()) return;
    reply.configTable.push_back(makeRow("date_format", nonEmptyOr(*app, "dateformat", "MM/dd/yy")));
    reply.configTable.push_back(makeRow("modify_price", nonEmptyOr(*app, "modifyprice", "0")));
}

void appendSettingsRows(const nlohmann::json& content, ConfigRst& reply) {
    const auto* settings = NetValue::member(content, "settings");
    if (!settings || !settings->is_object()) return;
    // Unlike the date format and price rows, these have no default: a missing key gives no row.
    if (NetValue::member(*settings, "view_type"))
        reply.configTable.push_back(makeRow("left_panel", flagText(*settings, "view_type")));
    if (NetValue::member(*settings, "order_method"))
        reply.configTable.push_back(makeRow("order_method", flagText(*settings, "order_method")));
}

std::string configBody(const std::string& head, const std::string& method, const std::optional<std::string>& clientId) {
    RequestBody body(head);
    body.addElemValue(method, "methodName");
    // A clientId that was never set is left out of the body; the constructors do not fill it.
    body.addElemValue(clientId, "clientId");
    return body.requestStr();
}

} // namespace

RequestConfig::RequestConfig() {
    cmdCode = kCmdCode;
    requestHead = "Component?";
    methodName = "loadConfigurationData";
}

std::optional<std::string> RequestConfig::RequestEncode() { return configBody(requestHead, methodName, clientId); }

std::shared_ptr<NetBaseRst> RequestConfig::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<ConfigRst>();
    DecodeResults(*reply, answer);
    if (const auto* content = successContent(*reply, answer, nlohmann::json::value_t::object)) {
        appendModuleRow(*content, *reply);
        appendAppConfigurationRows(*content, *reply);
        appendSettingsRows(*content, *reply);
    }
    return reply;
}

RequestRuntimeConfig::RequestRuntimeConfig() {
    cmdCode = kCmdCode;
    requestHead = "Component?";
    methodName = "getRunTimeConfig";
}

std::optional<std::string> RequestRuntimeConfig::RequestEncode() {
    return configBody(requestHead, methodName, clientId);
}

std::shared_ptr<NetBaseRst> RequestRuntimeConfig::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<ConfigRst>();
    DecodeResults(*reply, answer);
    // Only the "appConfiguration" section is read, even if the answer holds the others too.
    if (const auto* content = successContent(*reply, answer, nlohmann::json::value_t::object))
        appendAppConfigurationRows(*content, *reply);
    return reply;
}
