#include "Classes/Network/RequestSyncFileTable.h"

#include "Classes/Network/NetValue.h"
#include "Classes/Network/SyncTableBody.h"

RequestSyncFileTable::RequestSyncFileTable()
{
    cmdCode = kCmdCode;
    requestHead = "SyncServer;";
    methodName = "syncData";
}

std::optional<std::string> RequestSyncFileTable::RequestEncode()
{
    return syncTableBody(requestHead, methodName, syncType, isFull);
}

std::vector<std::string> RequestSyncFileTable::splitKeyIds(const std::string& keyIds)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto comma = keyIds.find(',', start);
        if (comma == std::string::npos) {
            pieces.push_back(keyIds.substr(start));
            return pieces;
        }
        pieces.push_back(keyIds.substr(start, comma - start));
        start = comma + 1;
    }
}

std::shared_ptr<NetBaseRst> RequestSyncFileTable::RequestDecode(const std::optional<nlohmann::json>& answer)
{
    auto reply = std::make_shared<SyncFileTableRst>();
    DecodeResults(*reply, answer);
    const auto* content = successContent(*reply, answer, nlohmann::json::value_t::array);
    if (!content)
        return reply;
    const auto& c = *content;
    if (c.size() > 0 && c[0].is_array())
        for (const auto& element : c[0])
            if (element.is_object())
                reply->libFileTable.push_back(getLibraryFilesEntity(element));
    if (c.size() > 1 && c[1].is_array())
        for (const auto& element : c[1])
            if (element.is_object())
                reply->libCategoryTable.push_back(getLibraryCategoryEntity(element));
    if (c.size() > 2 && c[2].is_object())
        if (auto keyIds = NetValue::text(c[2], "keyIDS"))
            reply->libFileUpdateTable = splitKeyIds(*keyIds);
    return reply;
}

// ---- Record readers ----

std::shared_ptr<vantorel_library_files_Entity> RequestSyncFileTable::getLibraryFilesEntity(const nlohmann::json& o)
{
    auto e = std::make_shared<vantorel_library_files_Entity>();
    e->id = NetValue::integer(o, "id");
    e->title = NetValue::text(o, "title");
    e->file_name = NetValue::text(o, "fileName");
    e->category = NetValue::integer(o, "category");
    e->type = NetValue::text(o, "type");
    e->date = NetValue::text(o, "date");
    e->description = NetValue::text(o, "description");
    e->ordering = NetValue::integer(o, "ordering");
    e->published = NetValue::integer(o, "publish");
    e->cover_image = NetValue::text(o, "coverImage");
    e->info = NetValue::text(o, "info");
    return e;
}

std::shared_ptr<vantorel_library_category_Entity> RequestSyncFileTable::getLibraryCategoryEntity(const nlohmann::json& o)
{
    auto e = std::make_shared<vantorel_library_category_Entity>();
    e->categoryID = NetValue::integer(o, "cateID");
    e->name = NetValue::text(o, "cateName");
    e->ordering = NetValue::integer(o, "cateOrdering");
    e->published = NetValue::integer(o, "catePublished");
    return e;
}
