#include "Classes/Library/LibraryFileLists.h"

#include "Classes/Library/SaleslibraryModel.h"
#include "Database/DataAccessManager.h"

LibraryFileStates LibraryFileStates::current() {
    LibraryFileStates states;
    auto data = DataAccessManager::sharedDataModel();
    for (int id : data->getAllLibFileUpdateIDs()) states.updates.insert(id);
    for (int id : data->getAllLibraryFavoriteIds()) states.favourites.insert(id);
    auto library = SaleslibraryModel::sharedInstance();
    states.onDisk.insert(library->existsFiles().begin(), library->existsFiles().end());
    states.downloading.insert(library->downloadFileNameArray().begin(), library->downloadFileNameArray().end());
    states.paused.insert(library->pauseFileArray().begin(), library->pauseFileArray().end());
    return states;
}

LibraryLists buildLibraryLists(const LibraryFileList& base, const LibraryFileStates& states,
                               const LibraryListOptions& options) {
    LibraryLists lists;
    LibraryFileList ordered;
    if (options.sortType == kSortDefault) {
        // Favourites first, then files with an update record, then the rest; each
        // group in the base order.
        ordered.reserve(base.size());
        for (const auto& f : base)
            if (states.isFavourite(*f)) ordered.push_back(f);
        for (const auto& f : base)
            if (!states.isFavourite(*f) && states.hasUpdate(*f)) ordered.push_back(f);
        for (const auto& f : base)
            if (!states.isFavourite(*f) && !states.hasUpdate(*f)) ordered.push_back(f);
    } else {
        ordered = base;
    }
    const bool myFiles = options.libraryTab == 1;
    lists.counted.reserve(ordered.size());
    for (const auto& f : ordered) {
        // A paused file shows on my files but is not counted there.
        if (myFiles && !(states.isOnDisk(*f) || states.isDownloading(*f))) continue;
        if (!options.showCollectionInLibrary && !myFiles && states.isInCollection(*f)) continue;
        lists.counted.push_back(f);
    }
    for (const auto& f : ordered) {
        if (options.selectedCategory != -1 && f->category != options.selectedCategory) continue;
        const bool mine = states.isInCollection(*f);
        if (myFiles && !mine) continue;
        if (!options.showCollectionInLibrary && !myFiles && mine) continue;
        lists.files.push_back(f);
    }
    return lists;
}

int sortTypeForMenuIndex(std::size_t index) {
    switch (index) {
    case 1: return kSortByTitle;
    case 2: return kSortByDate;
    case 3: return kSortByType;
    default: return kSortDefault;
    }
}

const char* searchOrderText(int sortType) {
    if (sortType == kSortByType) return "type desc";
    if (sortType == kSortByDate) return "date desc";
    return "title";
}

LibraryFileState libraryFileState(const vantorel_library_files_Entity& file, const LibraryFileStates& states) {
    if (states.isDownloading(file)) return LibraryFileState::Downloading;
    if (states.isPaused(file)) return LibraryFileState::Paused;
    if (states.isOnDisk(file))
        return states.hasUpdate(file) ? LibraryFileState::OnDiskWithUpdate : LibraryFileState::OnDisk;
    return LibraryFileState::NotOnDisk;
}

LibraryTapAction libraryTapAction(const vantorel_library_files_Entity& file, const LibraryFileStates& states,
                                  bool editingMyFiles) {
    switch (libraryFileState(file, states)) {
    case LibraryFileState::Downloading: return LibraryTapAction::Pause;
    case LibraryFileState::Paused: return LibraryTapAction::Resume;
    case LibraryFileState::OnDiskWithUpdate: return LibraryTapAction::OfferUpdate;
    case LibraryFileState::OnDisk: return editingMyFiles ? LibraryTapAction::Nothing : LibraryTapAction::Open;
    case LibraryFileState::NotOnDisk: break;
    }
    return LibraryTapAction::Describe;
}
