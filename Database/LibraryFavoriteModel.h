#pragma once

#include <vector>

#include "BaseDataModel.h"
#include "LibraryEntities.h"

#include <optional>
#include <string>

// Owns the library favourites, kept on the device only.
class LibraryFavoriteModel : public BaseDataModel {
public:
    // Nothing when the file is no favourite (or the table was never made).
    std::shared_ptr<vantorel_library_favorite_Entity> getFavoriteByFavoriteId(int fileId);
    // Saving a favourite again replaces its row and answers true.
    bool saveToDatabaseFavorite(int fileId, const std::optional<std::string>& fileName);
    void deleteSingleFavoriteByFavoriteId(int fileId);
    // The ids of every favourite, in one read.
    std::vector<int> getAllFavoriteIds();

    // Makes the favourite table of a database that never saved one, so reads
    // find an empty table.
    MigrationResult updateVersion() override;
};
