/*
 * Reads and stores the library files of the local database, handing out published rows only. The
 * list queries differ in filter and order and share readFiles, which runs the SQL and turns each
 * row into an entity; the lookups by file name fetch a single column instead. Values from the
 * caller are bound to placeholders, while the SQL parts that cannot be bound, a column name or an
 * order clause, come from fixed texts in the code. Without a database a read answers empty or 0,
 * just as when nothing matches.
 */
#include "LibraryFilesModel.h"

#include "RecordReaders.h"
#include "Platform/Foundation/Log.h"

RecordList<vantorel_library_files_Entity> LibraryFilesModel::readFiles(const std::string& sql,
                                                                       const SqlValues& values) {
    RecordList<vantorel_library_files_Entity> files;
    auto db = database();
    if (!db) return files;
    auto rows = db->executeQuery(sql, values);
    while (rows.next()) files.push_back(RecordReaders::libraryFile(rows));
    return files;
}

RecordList<vantorel_library_files_Entity> LibraryFilesModel::getAllLibFiles() {
    return readFiles("select * from vantorel_library_files where published = 1 order by title");
}

RecordList<vantorel_library_files_Entity> LibraryFilesModel::getAllLibFilesOrderByDate() {
    return readFiles("select * from vantorel_library_files where published = 1 order by date desc,title");
}

// Files of one type come in no set order, since type is the only sort key.
RecordList<vantorel_library_files_Entity> LibraryFilesModel::getAllLibFilesOrderByType() {
    return readFiles("select * from vantorel_library_files where published = 1 order by type desc");
}

RecordList<vantorel_library_files_Entity> LibraryFilesModel::getLibFilesBycatalogId(int categoryId) {
    return readFiles("select * from vantorel_library_files where published = 1 and category = ? order by title",
                     {categoryId});
}

RecordList<vantorel_library_files_Entity>
LibraryFilesModel::getLibFilesBysearchName(const std::optional<std::string>& text, LibraryFileOrder order) {
    // The order clause is one of these fixed texts; nothing from outside reaches the SQL.
    const char* clause = "title";
    switch (order) {
    case LibraryFileOrder::Title: clause = "title"; break;
    case LibraryFileOrder::DateDesc: clause = "date desc"; break;
    case LibraryFileOrder::TypeDesc: clause = "type desc"; break;
    }
    // SQLite takes exactly one character after escape; the doubled backslash in the source is that
    // one character. A missing text is searched as empty text.
    return readFiles(
        std::string("select * from vantorel_library_files where published = 1 and title like ? escape '\\' order by ") +
            clause,
        {likeContaining(text.value_or(""))});
}

RecordList<vantorel_library_files_Entity>
LibraryFilesModel::getLibFilesBysearchName(const std::optional<std::string>& text, const std::string& orderBy) {
    // The comparison is exact, so "Title" or "date desc,title" is refused. Mapping the text to an
    // enum value keeps orderBy itself out of the SQL.
    if (orderBy == "title") return getLibFilesBysearchName(text, LibraryFileOrder::Title);
    if (orderBy == "date desc") return getLibFilesBysearchName(text, LibraryFileOrder::DateDesc);
    if (orderBy == "type desc") return getLibFilesBysearchName(text, LibraryFileOrder::TypeDesc);
    fnd::Log("refused library order \"%s\"", orderBy.c_str());
    return {};
}

std::shared_ptr<vantorel_library_files_Entity> LibraryFilesModel::getFilesByFileId(int fileId) {
    auto files = readFiles("select * from vantorel_library_files where published = 1 and id = ? limit 1", {fileId});
    // limit 1 leaves at most one entry, so back() is that file.
    return files.empty() ? nullptr : files.back();
}

// The column name is joined into the SQL because a placeholder can stand only for a value, so
// callers must pass a fixed name; the three here pass title, cover_image and type. No database, no
// file name and no matching row all answer nullopt.
std::optional<std::string> LibraryFilesModel::textByFileName(const char* column,
                                                             const std::optional<std::string>& fileName) {
    auto db = database();
    if (!db || !fileName) return std::nullopt;
    auto rows = db->executeQuery(std::string("select ") + column +
                                     " from vantorel_library_files where published = 1 and file_name = ? limit 1",
                                 {*fileName});
    return rows.next() ? rows.stringForColumn(column) : std::nullopt;
}

int LibraryFilesModel::getFileIDbyFileName(const std::optional<std::string>& fileName) {
    auto db = database();
    if (!db || !fileName) return 0;
    auto rows = db->executeQuery("select id from vantorel_library_files where published = 1 and file_name = ? limit 1",
                                 {*fileName});
    return rows.next() ? rows.intForColumn("id") : 0;
}

std::optional<std::string> LibraryFilesModel::getTitleByFileName(const std::optional<std::string>& fileName) {
    return textByFileName("title", fileName);
}

std::optional<std::string> LibraryFilesModel::getCoverImageByFileName(const std::optional<std::string>& fileName) {
    return textByFileName("cover_image", fileName);
}

std::optional<std::string> LibraryFilesModel::getFileTypeByFileName(const std::optional<std::string>& fileName) {
    return textByFileName("type", fileName);
}

std::vector<std::string> LibraryFilesModel::getAllFilesImg() {
    std::vector<std::string> covers;
    auto db = database();
    if (!db) return covers;
    auto rows = db->executeQuery(
        "select distinct cover_image from vantorel_library_files where published = 1 and cover_image is not null");
    while (rows.next()) {
        // The query leaves out null covers, but an empty text is not null and is returned like the
        // others.
        if (auto cover = rows.stringForColumn("cover_image")) covers.push_back(*cover);
    }
    return covers;
}

// Rows absent from the list stay as they are. To take a file out of the reads above, the batch has
// to carry it with a published value other than 1.
bool LibraryFilesModel::saveToDatabaseLibraryFiles(const OptionalRecordList<vantorel_library_files_Entity>& files) {
    return saveBatch([&](SharedDatabase& db) {
        if (!files) return true;
        for (const auto& f : *files) {
            if (!f) continue;
            // The eleven values are bound by position, so their order must follow the column list.
            // The first failed insert ends the loop with false, and later entries are not tried.
            if (!db.executeUpdate("INSERT or REPLACE INTO vantorel_library_files(id,title,file_name,category,type,date,"
                                  "description,ordering,published,cover_image,info) VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                                  {f->id, f->title, f->file_name, f->category, f->type, f->date, f->description,
                                   f->ordering, f->published, f->cover_image, f->info})) {
                return false;
            }
        }
        return true;
    });
}
