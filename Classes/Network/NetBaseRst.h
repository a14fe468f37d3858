#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Base of every reply: the outcome of one answered transfer. The dispatcher sets
// cmdCode, requestCode and httpRsp after the request decoded the answer.
class NetBaseRst {
public:
    virtual ~NetBaseRst() = default;

    std::int32_t cmdCode = 0;           // command code of the request answered
    std::int32_t requestCode = 0;       // transport tag of the transfer answered
    std::int32_t httpRsp = 0;           // failure kind of the transfer, 0 when it finished
    std::optional<std::string> status;  // status code; "115" when the answer carried none
    std::optional<std::string> message; // localised text of the status, never the server's
    std::optional<std::string> detail;  // "detail" of the deciding result entry

    bool isStatus(const char* code) const { return status && *status == code; }
};
