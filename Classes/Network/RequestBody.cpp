#include "Classes/Network/RequestBody.h"

RequestBody::RequestBody(std::string requestHead) : requestHead_(std::move(requestHead)) {}

bool RequestBody::addElemValue(const std::optional<std::string>& value, const std::optional<std::string>& key) {
    if (!value || !key) return false;
    if (*key == "jsessionId") return false; // no body carries the session id
    parameters_[*key] = *value;
    return true;
}

std::string RequestBody::requestStr() const {
    nlohmann::ordered_json root;
    root["root"]["parameters"] = parameters_;
    // Text that is not valid UTF-8 is written with replacement characters rather
    // than failing the whole message.
    return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
