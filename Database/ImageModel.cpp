/*
 * Stores image records and reads them back per product or by publish state, and also resolves an
 * icon title to a file name from the icon table. Full records go through readImage, while the
 * address list reads just its two columns. Without a database, each read gives an empty result.
 */
#include "ImageModel.h"

namespace {
// Expects the row to hold every image column, so it suits the "select *" queries; a query with
// fewer columns needs its own reading code, as in getPublishImages.
std::shared_ptr<vantorel_image_Entity> readImage(const ResultSet& row) {
    auto image = std::make_shared<vantorel_image_Entity>();
    image->image_id = row.intForColumn("image_id");
    image->key_id = row.intForColumn("key_id");
    image->key_type = row.stringForColumn("key_type");
    image->image_thumb_address = row.stringForColumn("image_thumb_address");
    image->image_full_address = row.stringForColumn("image_full_address");
    image->image_isdault = row.intForColumn("image_isdault");
    image->image_s_desc = row.stringForColumn("image_s_desc");
    image->image_l_desc = row.stringForColumn("image_l_desc");
    image->image_publis = row.intForColumn("image_publis");
    image->image_ordering = row.intForColumn("image_ordering");
    return image;
}
} // namespace

RecordList<vantorel_image_Entity> ImageModel::getManyImageByKeyId(int productId) {
    RecordList<vantorel_image_Entity> images;
    auto db = database();
    if (!db) return images;
    // Descending order puts a default flag of 1 before 0. Images with equal flags have no set
    // order between them.
    auto rows = db->executeQuery(
        "select * from vantorel_image where key_id = ? and image_publis = 1 order by image_isdault desc", {productId});
    while (rows.next()) images.push_back(readImage(rows));
    return images;
}

// There is no fallback to another image: a product with published images but no default among them
// gives null. The limit keeps one row should several be marked as default.
std::shared_ptr<vantorel_image_Entity> ImageModel::getImageByKeyId(int productId) {
    auto db = database();
    if (!db) return nullptr;
    auto rows = db->executeQuery(
        "select * from vantorel_image where image_isdault = 1 and image_publis = 1 and key_id = ? limit 1",
        {productId});
    return rows.next() ? readImage(rows) : nullptr;
}

std::vector<std::map<std::string, std::string>> ImageModel::getPublishImages(bool published) {
    std::vector<std::map<std::string, std::string>> images;
    auto db = database();
    if (!db) return images;
    // The flag is matched exactly as 1 or 0, so a row with another publish value appears in
    // neither list.
    auto rows =
        db->executeQuery("select image_full_address, image_thumb_address from vantorel_image where image_publis = ?",
                         {published ? 1 : 0});
    while (rows.next()) {
        std::map<std::string, std::string> entry;
        if (auto full = rows.stringForColumn("image_full_address")) entry["imageFull"] = *full;
        if (auto thumb = rows.stringForColumn("image_thumb_address")) entry["imageThumb"] = *thumb;
        // The map is added even when both addresses are null, which keeps one entry per matching
        // row.
        images.push_back(std::move(entry));
    }
    return images;
}

bool ImageModel::saveToDatabaseImage(const OptionalRecordList<vantorel_image_Entity>& images) {
    if (!images) return false;
    return saveBatch([&](SharedDatabase& db) {
        for (const auto& i : *images) {
            // Null records are skipped without failing the batch; a failed insert ends it with
            // false.
            if (!i) continue;
            if (!db.executeUpdate("INSERT or REPLACE INTO vantorel_image(image_id,key_id,key_type,image_thumb_address,"
                                  "image_full_address,image_isdault,image_s_desc,image_l_desc,image_publis,"
                                  "image_ordering) VALUES(?,?,?,?,?,?,?,?,?,?)",
                                  {i->image_id, i->key_id, i->key_type, i->image_thumb_address, i->image_full_address,
                                   i->image_isdault, i->image_s_desc, i->image_l_desc, i->image_publis,
                                   i->image_ordering})) {
                return false;
            }
        }
        return true;
    });
}

// An absent or empty title answers nothing before the database is asked for.
std::optional<std::string> ImageModel::getFullImagePathByName(const std::optional<std::string>& title) {
    if (!title || title->empty()) return std::nullopt;
    auto db = database();
    if (!db) return std::nullopt;
    auto rows = db->executeQuery("select name from vantorel_icon where publish = 1 and title = ?", {*title});
    std::optional<std::string> name;
    bool found = false;
    // The loop runs to the end, so with several published icons of one title the last row read
    // wins: "a.png" then "b.png" gives "b.png". If that last name is null the answer is nothing,
    // even though an earlier row had one.
    while (rows.next()) {
        found = true;
        name = rows.stringForColumn("name");
    }
    return found ? name : std::nullopt;
}
