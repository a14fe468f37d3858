#pragma once

#include "Classes/Network/NetBaseRst.h"
#include "Classes/Network/NetworkRecDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <initializer_list>
#include <optional>
#include <string>

// Base of every request of the message interface. A request knows its command
// code, the request head that completes the message address and its method name;
// it builds its body once (RequestEncode) and turns each decoded answer into a
// new reply (RequestDecode).
class RequestInterfaceBase {
public:
    enum RequestType : std::int32_t { Message = 0, Upload = 1, FileDownload = 2 };

    virtual ~RequestInterfaceBase() = default;

    std::int32_t requestType = Message;
    std::int32_t cmdCode = -1;
    std::string requestHead;
    std::string methodName;
    // The requester, not owned: a requester that is gone hears nothing.
    std::weak_ptr<NetworkRecDelegate> receiveDelegete;

    // The body text, or nothing for a request without a body.
    virtual std::optional<std::string> RequestEncode();
    // The answer decoded as JSON (nothing when it was not JSON) to a new reply;
    // never null. The base reply carries only the status.
    virtual std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer);
    // The answer text to a new reply, as the dispatcher decodes it; the text is
    // handed over so that it can go as soon as it was read. By default it is
    // parsed whole, dropped, and the document given to RequestDecode; replies
    // too large for that read the text as it goes.
    virtual std::shared_ptr<NetBaseRst> RequestDecodeText(std::string text);

    // The one status rule: the last object of "results" decides; no status, no
    // "results" or no JSON at all gives "115". The message is the localised text
    // of the status, or that of "115" when the status has none.
    static void DecodeResults(NetBaseRst& reply, const std::optional<nlohmann::json>& answer);

    // The localised text of a key (status codes are keys too); nothing when the
    // string table lacks the key.
    static std::optional<std::string> localisedText(const std::string& key);

protected:
    // The decoding convention of every reply: decode the status, then answer the
    // "content" member when the status is "200" and content has the expected type.
    static const nlohmann::json* successContent(const NetBaseRst& reply, const std::optional<nlohmann::json>& answer,
                                                nlohmann::json::value_t expected);
    // The "content" of a "200" table reply when it has the shape its command
    // returns: a list that is not empty, holding at each position it has the
    // type given for that position. A "200" whose content has another shape is a
    // broken answer, not an empty one (read as empty it would empty the tables):
    // the reply's status becomes "115" and nothing is answered.
    static const nlohmann::json* tableContent(NetBaseRst& reply, const std::optional<nlohmann::json>& answer,
                                              std::initializer_list<nlohmann::json::value_t> shape);
    // The status of a table reply whose tables are lists at every position
    // (up to `tables`), and whether its tables count.
    static bool DecodeTableStatus(NetBaseRst& reply, const std::optional<nlohmann::json>& answer,
                                  std::size_t tables);
    static void markBroken(NetBaseRst& reply);
};
