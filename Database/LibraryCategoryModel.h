#pragma once

#include "BaseDataModel.h"
#include "LibraryEntities.h"
#include "RecordList.h"

#include <vector>

// Owns the library category table and the pending file updates.
class LibraryCategoryModel : public BaseDataModel {
public:
    // Published categories, by name.
    RecordList<vantorel_library_category_Entity> getLibraryCategorys();
    bool saveToDatabaseLibraryCategory(const OptionalRecordList<vantorel_library_category_Entity>& categories);

    // One pending update; a later one for the same file replaces it.
    bool saveToDatabaseLibraryUpdate(const std::shared_ptr<vantorel_library_files_update_Entity>& update);
    std::vector<int> getAllLibFileUpdateIDs();
    std::shared_ptr<vantorel_library_files_update_Entity> getLibFileUpdateByFileID(int fileId);
    void deleteFileUpdateWithFileID(int fileId);

    // Adds old_file_name and old_file_type where they are missing.
    MigrationResult updateVersion() override;
};
