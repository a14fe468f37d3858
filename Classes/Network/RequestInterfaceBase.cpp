/*
 * Holds the decoding that the concrete requests share. An answer text is parsed once and handed to
 * the virtual RequestDecode, whose implementations run DecodeResults to settle status and message
 * before they look at the content. successContent and tableContent rely on that status, so calling
 * them earlier finds nothing. The two table checks may also turn a "200" into "115" when the
 * content has the wrong shape.
 */
#include "Classes/Network/RequestInterfaceBase.h"

#include "Classes/Common/Language.h"
#include "Classes/Network/NetValue.h"

#include <algorithm>

std::optional<std::string> RequestInterfaceBase::RequestEncode() { return std::nullopt; }

std::shared_ptr<NetBaseRst> RequestInterfaceBase::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<NetBaseRst>();
    DecodeResults(*reply, answer);
    return reply;
}

std::shared_ptr<NetBaseRst> RequestInterfaceBase::RequestDecodeText(std::string text) {
    std::optional<nlohmann::json> answer = NetValue::parseReply(text);
    // Swapping with an empty string releases the buffer, which clear() need not do, so the text
    // and the parsed document are not both held while decoding.
    std::string().swap(text);
    return RequestDecode(answer);
}

std::optional<std::string> RequestInterfaceBase::localisedText(const std::string& key) {
    return Language::stringWithName(key);
}

static std::optional<std::string> statusMessage(const std::string& status) {
    // A status without a text of its own borrows that of "115", but the status itself is kept; the
    // message is absent only if "115" has no text either.
    if (auto text = RequestInterfaceBase::localisedText(status)) return text;
    return RequestInterfaceBase::localisedText("115");
}

void RequestInterfaceBase::DecodeResults(NetBaseRst& reply, const std::optional<nlohmann::json>& answer) {
    reply.status.reset();
    reply.detail.reset();
    reply.message.reset();
    if (answer && answer->is_object()) {
        auto results = answer->find("results");
        if (results != answer->end() && results->is_array()) {
            // Each object overwrites what the one before it set, so statuses "200" then "404" give
            // "404". A last object without a status gives "115" even after a "200"; entries that
            // are not objects are skipped.
            for (const auto& entry : *results) {
                if (!entry.is_object()) continue;
                // A status of another JSON type counts as missing.
                auto status = entry.find("status");
                reply.status = (status != entry.end() && status->is_string())
                                   ? std::optional<std::string>(status->get<std::string>())
                                   : std::nullopt;
                auto detail = entry.find("detail");
                reply.detail = (detail != entry.end() && detail->is_string())
                                   ? std::optional<std::string>(detail->get<std::string>())
                                   : std::nullopt;
                if (!reply.status) reply.status = "115";
                reply.message = statusMessage(*reply.status);
            }
        }
    }
    if (!reply.status) {
        reply.status = "115";
        reply.message = localisedText("115");
    }
}

bool RequestInterfaceBase::DecodeTableStatus(NetBaseRst& reply, const std::optional<nlohmann::json>& answer,
                                             std::size_t tables) {
    DecodeResults(reply, answer);
    if (!reply.isStatus("200")) return false;
    const auto* content = successContent(reply, answer, nlohmann::json::value_t::array);
    // Only positions that exist are checked: with tables 5 and two lists received, those two
    // decide. Entries beyond the given number are not looked at.
    const bool fits = content && !content->empty() &&
                      std::all_of(content->begin(), content->begin() + std::min(content->size(), tables),
                                  [](const nlohmann::json& table) { return table.is_array(); });
    if (fits) return true;
    markBroken(reply);
    return false;
}

void RequestInterfaceBase::markBroken(NetBaseRst& reply) {
    // The detail sent by the server is left as it was.
    reply.status = "115";
    reply.message = localisedText("115");
}

const nlohmann::json* RequestInterfaceBase::tableContent(NetBaseRst& reply,
                                                         const std::optional<nlohmann::json>& answer,
                                                         std::initializer_list<nlohmann::json::value_t> shape) {
    if (!reply.isStatus("200")) return nullptr;
    const auto* content = successContent(reply, answer, nlohmann::json::value_t::array);
    bool fits = content && !content->empty();
    std::size_t position = 0;
    for (auto type : shape) {
        // A content shorter than the shape passes if what is there matches, so callers must check
        // the size before reading a later position.
        if (!fits || position >= content->size()) break;
        // Types are compared exactly: the parser stores 5 as number_unsigned, which does not match
        // number_integer.
        fits = (*content)[position++].type() == type;
    }
    if (fits) return content;
    markBroken(reply);
    return nullptr;
}

const nlohmann::json* RequestInterfaceBase::successContent(const NetBaseRst& reply,
                                                           const std::optional<nlohmann::json>& answer,
                                                           nlohmann::json::value_t expected) {
    if (!reply.isStatus("200") || !answer || !answer->is_object()) return nullptr;
    auto content = answer->find("content");
    if (content == answer->end() || content->type() != expected) return nullptr;
    // The pointer leads into the caller's answer and is valid only while that document lives
    // unchanged.
    return &*content;
}
