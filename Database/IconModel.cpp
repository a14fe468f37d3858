/*
 * Lists icon file names and stores icon records in one batch, where the first failed insert stops
 * the loop and makes the callback answer false.
 */
#include "IconModel.h"

std::vector<std::string> IconModel::getAllIconAddress() {
    std::vector<std::string> names;
    auto db = database();
    if (!db) return names;
    auto rows = db->executeQuery("select name from vantorel_icon");
    while (rows.next()) {
        // A row with a null name is left out, so the list can be shorter than the table.
        if (auto name = rows.stringForColumn("name")) names.push_back(*name);
    }
    return names;
}

bool IconModel::saveToDatabaseIcon(const OptionalRecordList<vantorel_icon_Entity>& icons) {
    // An absent list is a failure, but an empty one still runs the batch and inserts nothing.
    if (!icons) return false;
    return saveBatch([&](SharedDatabase& db) {
        for (const auto& i : *icons) {
            if (!i) continue;
            if (!db.executeUpdate(
                    "INSERT or REPLACE INTO vantorel_icon(id,title,name,width,height,description,"
                    "category,publish) VALUES(?,?,?,?,?,?,?,?)",
                    {i->_id, i->title, i->name, i->width, i->height, i->description, i->category, i->publish})) {
                return false;
            }
        }
        return true;
    });
}
