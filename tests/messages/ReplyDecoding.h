#pragma once

// Replies as the server sends them, and their decoding by a message's request.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace messagetest {

// A reply as the server sends it: the status under "results", the tables under "content".
inline nlohmann::json answer(const nlohmann::json& content, const char* status = "200") {
    return nlohmann::json{{"results", nlohmann::json::array({{{"status", status}}})}, {"content", content}};
}

// The request's reply to the parsed answer (none: the answer did not parse), of its own type.
template <typename Reply, typename Request>
std::shared_ptr<Reply> decode(Request& request, const std::optional<nlohmann::json>& answer) {
    auto reply = std::dynamic_pointer_cast<Reply>(request.RequestDecode(answer));
    EXPECT_NE(reply, nullptr);
    return reply;
}

} // namespace messagetest
