/*
 * Asks whether a newer application version exists and turns the answer into an update state with a
 * text in two languages.
 */
#include "Classes/Network/RequestCheckVersion.h"

#include "Classes/Common/LanguageManager.h"
#include "Classes/Network/NetValue.h"
#include "Classes/Network/RequestBody.h"
#include "Classes/Network/SessionValues.h"

std::string CheckAppVersionRst::updateMessage() const {
    // There is no fallback between the languages: with language 2 and only an English text
    // received, the result is empty.
    const auto& text = LanguageManager::sharedInstance().currentLanguage() == 2 ? msgChinese : msgEnglish;
    return text.value_or(std::string());
}

RequestCheckVersion::RequestCheckVersion() {
    cmdCode = kCmdCode;
    requestHead = "SyncServer?";
    methodName = "checkAppVersion";
}

std::optional<std::string> RequestCheckVersion::RequestEncode() {
    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    body.addElemValue(sessionvalue::currentVersion(), "version");
    return body.requestStr();
}

std::shared_ptr<NetBaseRst> RequestCheckVersion::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<CheckAppVersionRst>();
    DecodeResults(*reply, answer);
    const auto* content = successContent(*reply, answer, nlohmann::json::value_t::object);
    // On any status but "200", or content that is not an object, updateType stays 0, the same
    // value as up to date, so the status has to be looked at first.
    if (!content) return reply;
    reply->updateType = NetValue::integer(*content, "update_status");
    reply->appVersion = NetValue::text(*content, "latest_version");
    const auto* messages = NetValue::member(*content, "messages");
    if (messages && messages->is_object()) {
        reply->msgChinese = NetValue::text(*messages, "zh");
        reply->msgEnglish = NetValue::text(*messages, "en");
    }
    return reply;
}
