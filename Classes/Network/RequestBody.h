#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Builds the body of one message: {"root":{"parameters":{...}}} as compact UTF-8
// JSON, every value a JSON string, in the order the parameters were added.
class RequestBody {
public:
    explicit RequestBody(std::string requestHead);

    // Adds the pair; adds nothing and answers false when the value or the key is
    // missing. "jsessionId" is never written: the session rides on the cookies.
    bool addElemValue(const std::optional<std::string>& value, const std::optional<std::string>& key);

    std::string requestStr() const;
    const std::string& requestHead() const { return requestHead_; }

private:
    std::string requestHead_;
    nlohmann::ordered_json parameters_ = nlohmann::ordered_json::object();
};
