#pragma once

#include "Database/LibraryEntities.h"
#include "Database/RecordList.h"

#include <optional>
#include <string>
#include <unordered_set>

using LibraryFileList = RecordList<vantorel_library_files_Entity>;

// What the library screens know of each file when they build their lists and
// tiles: favourites, update records, and the download manager's lists.
struct LibraryFileStates {
    std::unordered_set<int> favourites;
    std::unordered_set<int> updates;
    std::unordered_set<int> onDisk;
    std::unordered_set<std::string> downloading;
    std::unordered_set<std::string> paused;

    bool isFavourite(const vantorel_library_files_Entity& f) const { return favourites.count(f.id) != 0; }
    bool hasUpdate(const vantorel_library_files_Entity& f) const { return updates.count(f.id) != 0; }
    bool isOnDisk(const vantorel_library_files_Entity& f) const { return onDisk.count(f.id) != 0; }
    bool isDownloading(const vantorel_library_files_Entity& f) const {
        return f.file_name && downloading.count(*f.file_name) != 0;
    }
    bool isPaused(const vantorel_library_files_Entity& f) const {
        return f.file_name && paused.count(*f.file_name) != 0;
    }
    // My files: on disk, on their way or paused.
    bool isInCollection(const vantorel_library_files_Entity& f) const {
        return isOnDisk(f) || isDownloading(f) || isPaused(f);
    }

    // The states of now: favourites and update records from the data store, the
    // lists of the download manager.
    static LibraryFileStates current();
};

// Sort orders of the grid's "sortType".
enum LibrarySortType { kSortDefault = 0, kSortByDate = 1, kSortByType = 2, kSortByTitle = 3 };

struct LibraryListOptions {
    int libraryTab = 0; // 0 the whole library, 1 my files
    int sortType = kSortDefault;
    int selectedCategory = -1; // -1 every category
    bool showCollectionInLibrary = true;
};

struct LibraryLists {
    LibraryFileList files;   // the tiles, in order
    LibraryFileList counted; // what the category pane counts
};

// The grid's lists from the base list (all published files in the chosen order,
// or the search result).
LibraryLists buildLibraryLists(const LibraryFileList& base, const LibraryFileStates& states,
                               const LibraryListOptions& options);

// The sort menu's position to the grid's sortType, and the order a search uses.
int sortTypeForMenuIndex(std::size_t index);
const char* searchOrderText(int sortType);

// What a tile shows of a file, first that holds: downloading, paused, on disk
// with an update record, on disk, not on disk.
enum class LibraryFileState { Downloading, Paused, OnDiskWithUpdate, OnDisk, NotOnDisk };
LibraryFileState libraryFileState(const vantorel_library_files_Entity& file, const LibraryFileStates& states);

// What a tap on a tile does.
enum class LibraryTapAction { Pause, Resume, OfferUpdate, Nothing, Open, Describe };
LibraryTapAction libraryTapAction(const vantorel_library_files_Entity& file, const LibraryFileStates& states,
                                  bool editingMyFiles);

// What the category pane tells the grids with "display_catalog" (its object).
struct LibraryCatalogState {
    int tabIndex = 0;    // the browser tab whose grid the pane follows
    int clickIndex = -1; // the chosen category id; -1 for "ALL"
    int m_selectRow = 0; // the chosen row; -1 for none
};
