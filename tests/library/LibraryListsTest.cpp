/*
 * Tables of cases check how a list of files and their states turn into the tiles shown, the files
 * counted, the state of one file and the action of a tap. All input is built in memory, with no
 * window or server. The states are keyed in two ways: favourites, updates and files on disk by id,
 * downloading and paused files by name. The samples must therefore keep ids and names in step.
 */
#include "Classes/Library/LibraryFileLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Files 1..6 by title order; categories 10 and 20.
LibraryFileList sampleFiles() {
    LibraryFileList files;
    // Indexed by id - 1, which puts files 1, 2 and 5 in category 10 and files 3, 4 and 6 in
    // category 20.
    const int categories[] = {10, 10, 20, 20, 10, 20};
    for (int id = 1; id <= 6; ++id) {
        auto f = std::make_shared<vantorel_library_files_Entity>();
        f->id = id;
        f->file_name = "f" + std::to_string(id) + ".pdf";
        f->category = categories[id - 1];
        files.push_back(f);
    }
    return files;
}

// 2 favourite with update, 3 update only, 4 favourite; 1 on disk, 5 downloading, 6 paused.
LibraryFileStates sampleStates() {
    LibraryFileStates s;
    s.favourites = {2, 4};
    // File 3 has an update record but is not on disk, so it does not belong to my files; file 2
    // has both.
    s.updates = {2, 3};
    s.onDisk = {1, 2};
    s.downloading = {"f5.pdf"};
    s.paused = {"f6.pdf"};
    return s;
}

// Keeps the order of the list, so comparing the results checks sorting as well as filtering.
std::vector<int> ids(const LibraryFileList& list) {
    std::vector<int> out;
    for (const auto& f : list) out.push_back(f->id);
    return out;
}

struct ListCase {
    const char* name;
    // In order: the tab (1 is my files), the sort type, the category (-1 lets all through) and
    // whether the library includes my files.
    LibraryListOptions options;
    std::vector<int> files;
    std::vector<int> counted;
};

TEST(LibraryLists, BuildTable) {
    // In the default order file 2 is both favourite and updated, yet appears once, among the
    // favourites: 2, 4, then 3, then 1, 5, 6. Leaving out my files removes 1, 2, 5 and 6; the
    // remaining 3 and 4 are both in category 20, so that filter changes nothing there.
    const ListCase cases[] = {
        // Favourites first (an updated favourite among them), then updates, then the rest.
        {"default order", {0, kSortDefault, -1, true}, {2, 4, 3, 1, 5, 6}, {2, 4, 3, 1, 5, 6}},
        {"by title keeps the base order", {0, kSortByTitle, -1, true}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"category filters the tiles only", {0, kSortByTitle, 10, true}, {1, 2, 5}, {1, 2, 3, 4, 5, 6}},
        // My files: on disk, downloading and paused shown; the paused one not counted.
        {"my files", {1, kSortByTitle, -1, true}, {1, 2, 5, 6}, {1, 2, 5}},
        {"my files of a category", {1, kSortByTitle, 20, true}, {6}, {1, 2, 5}},
        // The option box leaves my files out of the library and its counts.
        {"without my files", {0, kSortByTitle, -1, false}, {3, 4}, {3, 4}},
        {"without my files, one category", {0, kSortByTitle, 20, false}, {3, 4}, {3, 4}},
    };
    const auto files = sampleFiles();
    const auto states = sampleStates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lists = buildLibraryLists(files, states, c.options);
        EXPECT_EQ(ids(lists.files), c.files);
        EXPECT_EQ(ids(lists.counted), c.counted);
    }
}

TEST(LibraryLists, DefaultAndTitleAgreeWithoutFavouritesOrUpdates) {
    LibraryFileStates plain;
    const auto files = sampleFiles();
    // With no favourites or updates both leading groups are empty, and the default order falls
    // back to the base order.
    EXPECT_EQ(ids(buildLibraryLists(files, plain, {0, kSortDefault, -1, true}).files),
              ids(buildLibraryLists(files, plain, {0, kSortByTitle, -1, true}).files));
}

TEST(LibraryLists, SortMenuAndSearchOrder) {
    const std::pair<std::size_t, int> menu[] = {
        {0, kSortDefault}, {1, kSortByTitle}, {2, kSortByDate}, {3, kSortByType}};
    for (auto [index, type] : menu) EXPECT_EQ(sortTypeForMenuIndex(index), type) << index;
    // The default sort asks for title order too; moving favourites and updates to the front is
    // left to buildLibraryLists.
    EXPECT_STREQ(searchOrderText(kSortDefault), "title");
    EXPECT_STREQ(searchOrderText(kSortByTitle), "title");
    EXPECT_STREQ(searchOrderText(kSortByDate), "date desc");
    EXPECT_STREQ(searchOrderText(kSortByType), "type desc");
}

TEST(LibraryLists, StatePrecedenceAndTapDecision) {
    struct Case {
        const char* name;
        bool downloading, paused, onDisk, update, editing;
        LibraryFileState state;
        LibraryTapAction tap;
    };
    // The flags overlap on purpose to pin the precedence: downloading, then paused, then on disk.
    // An update record counts only for a file on disk. Editing turns Open into Nothing but leaves
    // OfferUpdate and Describe as they are.
    const Case cases[] = {
        {"downloading wins over all", true, true, true, true, false, LibraryFileState::Downloading,
         LibraryTapAction::Pause},
        {"paused", false, true, true, false, false, LibraryFileState::Paused, LibraryTapAction::Resume},
        {"on disk with update", false, false, true, true, false, LibraryFileState::OnDiskWithUpdate,
         LibraryTapAction::OfferUpdate},
        {"update while editing", false, false, true, true, true, LibraryFileState::OnDiskWithUpdate,
         LibraryTapAction::OfferUpdate},
        {"on disk", false, false, true, false, false, LibraryFileState::OnDisk, LibraryTapAction::Open},
        {"on disk while editing", false, false, true, false, true, LibraryFileState::OnDisk, LibraryTapAction::Nothing},
        {"update record, not on disk", false, false, false, true, false, LibraryFileState::NotOnDisk,
         LibraryTapAction::Describe},
        {"not on disk", false, false, false, false, true, LibraryFileState::NotOnDisk, LibraryTapAction::Describe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vantorel_library_files_Entity f;
        f.id = 7;
        f.file_name = "x.pdf";
        LibraryFileStates s;
        // Name and id must match the entity above, or the flag would have no effect on it.
        if (c.downloading) s.downloading.insert("x.pdf");
        if (c.paused) s.paused.insert("x.pdf");
        if (c.onDisk) s.onDisk.insert(7);
        if (c.update) s.updates.insert(7);
        EXPECT_EQ(libraryFileState(f, s), c.state);
        // Editing is passed only here: it can change what a tap does, never the state itself.
        EXPECT_EQ(libraryTapAction(f, s, c.editing), c.tap);
    }
}

} // namespace
