/*
 * Turns the reply of the library-table sync into file records, category records and a list of
 * changed file ids. The first two parts of "content" are arrays read object by object through
 * readTableElement, from a parsed document or from streamed text. The third is a single object,
 * which readChangedIds takes from the decoded answer on both paths. Records are collected in the
 * reply's own lists.
 */
#include "Classes/Network/RequestSyncFileTable.h"

#include "Classes/Network/NetValue.h"
#include "Classes/Network/SyncTableBody.h"
#include "Classes/Network/SyncTableStream.h"

namespace {

// One object of the table at that position of "content": the whole document and
// the streamed text are read through here alike.
void readTableElement(SyncFileTableRst& r, std::size_t table, const NetView& o) {
    // Positions beyond 1 are ignored, since the third part is not a table of records.
    if (table == 0) r.libFileTable.push_back(RequestSyncFileTable::getLibraryFilesEntity(o));
    else if (table == 1) r.libCategoryTable.push_back(RequestSyncFileTable::getLibraryCategoryEntity(o));
}

// Two tables, then the object naming the files changed since the last sync.
constexpr std::initializer_list<nlohmann::json::value_t> kShape = {
    nlohmann::json::value_t::array, nlohmann::json::value_t::array, nlohmann::json::value_t::object};

// The files changed since the last sync: an object, not a table, third in "content".
void readChangedIds(SyncFileTableRst& r, const nlohmann::json& content) {
    // The size is tested before indexing. Without a "keyIDS" text the list stays empty, whereas an
    // empty text gives one empty piece, so the two cases can be told apart.
    if (content.size() > 2 && content[2].is_object())
        if (auto keyIds = NetValue::text(content[2], "keyIDS"))
            r.libFileUpdateTable = RequestSyncFileTable::splitKeyIds(*keyIds);
}

} // namespace

RequestSyncFileTable::RequestSyncFileTable() {
    cmdCode = kCmdCode;
    requestHead = "SyncServer;";
    methodName = "syncData";
}

std::optional<std::string> RequestSyncFileTable::RequestEncode() {
    return syncTableBody(requestHead, methodName, syncType, isFull);
}

std::vector<std::string> RequestSyncFileTable::splitKeyIds(const std::string& keyIds) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Each pass moves start just past a comma, so the loop ends at the last piece. "12,,7" gives
    // "12", an empty piece and "7". For "5," start ends up equal to the length, where substr is
    // still valid and gives a last empty piece.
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

std::shared_ptr<NetBaseRst> RequestSyncFileTable::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<SyncFileTableRst>();
    DecodeResults(*reply, answer);
    const auto* content = tableContent(*reply, answer, kShape);
    if (!content) return reply;
    const auto& c = *content;
    // Stops at 2, not at the size of "content", to leave the object with the changed ids to
    // readChangedIds.
    for (std::size_t table = 0; table < 2; ++table)
        if (c.size() > table && c[table].is_array())
            for (const auto& element : c[table])
                if (element.is_object()) readTableElement(*reply, table, element);
    readChangedIds(*reply, c);
    return reply;
}

std::shared_ptr<NetBaseRst> RequestSyncFileTable::RequestDecodeText(std::string text) {
    auto reply = std::make_shared<SyncFileTableRst>();
    // Records are added to the reply while the text is being read, before the answer as a whole
    // has been judged. The second callback resets the reply, dropping whatever was collected so
    // far.
    const auto answer = streamSyncTables(
        text, [&](std::size_t table, const NetView& o) { readTableElement(*reply, table, o); },
        [&] { *reply = SyncFileTableRst(); });
    // Swapping with an empty string releases the buffer, which clear() need not do. It has to wait
    // until streaming is over.
    std::string().swap(text);
    // Must follow the streaming, because the reset callback replaces the whole reply and would
    // wipe out anything decoded into it earlier.
    DecodeResults(*reply, answer);
    const auto* content = tableContent(*reply, answer, kShape);
    if (!content) {
        // The records read belong to no usable answer.
        reply = std::make_shared<SyncFileTableRst>();
        // The new reply lacks what the first pass wrote into the old one, so both steps are
        // repeated on it; the pointer returned by tableContent is not needed this time.
        DecodeResults(*reply, answer);
        tableContent(*reply, answer, kShape);
        return reply;
    }
    readChangedIds(*reply, *content);
    return reply;
}

// ---- Record readers ----

std::shared_ptr<vantorel_library_files_Entity> RequestSyncFileTable::getLibraryFilesEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_library_files_Entity>();
    e->id = NetValue::integer(o, "id");
    e->title = NetValue::text(o, "title");
    e->file_name = NetValue::text(o, "fileName");
    e->category = NetValue::integer(o, "category");
    e->type = NetValue::text(o, "type");
    // Kept as plain text, unlike the price dates of the product sync, which go through
    // NetValue::date.
    e->date = NetValue::text(o, "date");
    e->description = NetValue::text(o, "description");
    e->ordering = NetValue::integer(o, "ordering");
    e->published = NetValue::integer(o, "publish");
    e->cover_image = NetValue::text(o, "coverImage");
    e->info = NetValue::text(o, "info");
    return e;
}

std::shared_ptr<vantorel_library_category_Entity> RequestSyncFileTable::getLibraryCategoryEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_library_category_Entity>();
    e->categoryID = NetValue::integer(o, "cateID");
    e->name = NetValue::text(o, "cateName");
    e->ordering = NetValue::integer(o, "cateOrdering");
    e->published = NetValue::integer(o, "catePublished");
    return e;
}
