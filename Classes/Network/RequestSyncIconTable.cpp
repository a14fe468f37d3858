/*
 * Turns the reply of the icon-table sync into icon records. The request is built by the same
 * helper as the other table syncs, but here "content" is itself the array of icons, not a list of
 * tables, so no position is involved.
 */
#include "Classes/Network/RequestSyncIconTable.h"

#include "Classes/Network/NetValue.h"
#include "Classes/Network/SyncTableBody.h"

RequestSyncIconTable::RequestSyncIconTable() {
    cmdCode = kCmdCode;
    requestHead = "SyncServer;";
    methodName = "syncData";
}

std::optional<std::string> RequestSyncIconTable::RequestEncode() {
    return syncTableBody(requestHead, methodName, syncType, isFull);
}

std::shared_ptr<NetBaseRst> RequestSyncIconTable::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<SyncIconTableRst>();
    DecodeResults(*reply, answer);
    // Without usable content the loop is skipped and the reply is returned with an empty
    // iconTable. Elements that are not objects are passed over, so iconTable can be shorter than
    // the array sent.
    if (const auto* content = successContent(*reply, answer, nlohmann::json::value_t::array))
        for (const auto& element : *content)
            if (element.is_object()) reply->iconTable.push_back(getIconEntity(element));
    return reply;
}

// ---- Record reader ----

std::shared_ptr<vantorel_icon_Entity> RequestSyncIconTable::getIconEntity(const nlohmann::json& o) {
    auto e = std::make_shared<vantorel_icon_Entity>();
    e->_id = NetValue::integer(o, "iconID");
    e->title = NetValue::text(o, "iconTitle");
    e->name = NetValue::text(o, "iconName");
    e->width = NetValue::integer(o, "iconWidth");
    e->height = NetValue::integer(o, "iconHeight");
    e->description = NetValue::text(o, "iconDesc");
    e->category = NetValue::text(o, "iconCategory");
    e->publish = NetValue::integer(o, "iconPublish");
    return e;
}
