/*
 * Checks the library side of the database: files and their orderings, searching, links from
 * products to files, library categories, pending file updates and library favourites.
 * LibraryFilesTest starts from four saved files, one of them unpublished, and the listings,
 * searches and lookups are measured against them. LibraryCategoryTest starts without any saved
 * files and lets each test write what it needs. The tests also pin down how each save treats a
 * second write of the same id, since some replace a row and others replace a set of rows.
 */
#include "CatalogFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::shared_ptr<vantorel_library_files_Entity> file(int id, std::string title, std::string fileName, int category,
                                                    std::string type, std::string date, int published = 1,
                                                    std::optional<std::string> cover = std::nullopt) {
    auto f = std::make_shared<vantorel_library_files_Entity>();
    f->id = id;
    f->title = std::move(title);
    f->file_name = std::move(fileName);
    f->category = category;
    f->type = std::move(type);
    f->date = std::move(date);
    f->published = published;
    f->cover_image = std::move(cover);
    return f;
}

std::shared_ptr<vantorel_library_category_Entity> libraryCategory(int id, std::string name, int published) {
    auto c = std::make_shared<vantorel_library_category_Entity>();
    c->categoryID = id;
    c->name = std::move(name);
    c->ordering = id;
    c->published = published;
    return c;
}

std::shared_ptr<vantorel_product_related_files_Entity> relatedFile(int fileId, std::string sku, int productId) {
    auto r = std::make_shared<vantorel_product_related_files_Entity>();
    r->file_id = fileId;
    r->product_sku = std::move(sku);
    r->product_id = productId;
    return r;
}

// Reduces a list to its ids in the order given, so one comparison checks both the content and the
// sorting.
std::vector<int> fileIds(const RecordList<vantorel_library_files_Entity>& files) {
    std::vector<int> ids;
    for (const auto& f : files) ids.push_back(f->id);
    return ids;
}

} // namespace

class LibraryFilesTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        // The titles, dates and types are chosen so that each ordering gives a different sequence.
        // Files 1 and 2 share a cover, and file 4 is unpublished although its title, category and
        // date would otherwise fit.
        auto brochure = file(1, "Brochure abc", "b.pdf", 10, "PDF", "2016-05-01 10:00:00", 1, "cover.png");
        brochure->description = "desc";
        brochure->ordering = 4;
        brochure->info = "PDF,12:30";
        ASSERT_TRUE(m->saveToDatabaseLibraryFiles(RecordList<vantorel_library_files_Entity>{
            brochure, file(2, "ABCD film", "f.mp4", 10, "VEDIO", "2012-01-01 00:00:00", 1, "cover.png"),
            file(3, "Deck", "d.key", 20, "ZIP", "2014-01-01 00:00:00", 1, "deck.png"),
            file(4, "Hidden abc", "h.pdf", 10, "PDF", "2015-01-01 00:00:00", 0, "hidden.png")}));
    }
};

TEST_F(LibraryFilesTest, ListsInTheirOrdersWithEveryField) {
    auto byTitle = m->getAllLibFiles();
    // By title the order is "ABCD film", "Brochure abc", "Deck", which are files 2, 1 and 3.
    EXPECT_THAT(fileIds(byTitle), ElementsAre(2, 1, 3));
    auto brochure = byTitle[1];
    EXPECT_EQ(brochure->title, "Brochure abc");
    EXPECT_EQ(brochure->file_name, "b.pdf");
    EXPECT_EQ(brochure->category, 10);
    EXPECT_EQ(brochure->type, "PDF");
    EXPECT_EQ(brochure->date, "2016-05-01 10:00:00");
    EXPECT_EQ(brochure->description, "desc");
    EXPECT_EQ(brochure->ordering, 4);
    EXPECT_EQ(brochure->published, 1);
    EXPECT_EQ(brochure->cover_image, "cover.png");
    EXPECT_EQ(brochure->infoShow(), "PDF");
    EXPECT_EQ(brochure->duration(), "12:30");

    // Newest first: 2016, 2014, 2012.
    EXPECT_THAT(fileIds(m->getAllLibFilesOrderByDate()), ElementsAre(1, 3, 2));
    // Types run in descending order: ZIP, VEDIO, PDF.
    EXPECT_THAT(fileIds(m->getAllLibFilesOrderByType()), ElementsAre(3, 2, 1));
    EXPECT_THAT(fileIds(m->getLibFilesBycatalogId(10)), ElementsAre(2, 1));
    EXPECT_THAT(fileIds(m->getLibFilesBycatalogId(99)), IsEmpty());
}

TEST_F(LibraryFilesTest, SearchTakesItsOrderFromTheFixedChoices) {
    // The search ignores case, so "abc" finds "ABCD film" as well as "Brochure abc". "Hidden abc"
    // matches too but is unpublished.
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("abc", LibraryFileOrder::DateDesc)), ElementsAre(1, 2));
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("abc", LibraryFileOrder::Title)), ElementsAre(2, 1));
    // An empty search text matches every published file.
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("", LibraryFileOrder::TypeDesc)), ElementsAre(3, 2, 1));
    // The order can also be given as text, and a known text sorts like its enum choice.
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("abc", "date desc")), ElementsAre(1, 2));
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("", "type desc")), ElementsAre(3, 2, 1));
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("e", "title")), ElementsAre(1, 3));
    // Any other order text is refused instead of reaching the statement.
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("", "title; drop table vantorel_library_files")), IsEmpty());
    // The table still holds all four rows, so the text after the semicolon was not run.
    EXPECT_EQ(count("vantorel_library_files"), 4);
    // The whole text is searched for as a title. Were its quote to end the pattern, "1=1" would
    // bring back files.
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("%' or 1=1 --", LibraryFileOrder::Title)), IsEmpty());
}

TEST_F(LibraryFilesTest, SearchFindsWildcardCharactersAsTyped) {
    // One title holds a percent sign and another an underscore. As wildcards, "%" and "_" would
    // each match all five published titles, so a single hit shows that they are taken literally.
    ASSERT_TRUE(m->saveToDatabaseLibraryFiles(RecordList<vantorel_library_files_Entity>{
        file(5, "Prices 100%", "p.pdf", 10, "PDF", "2016-01-01 00:00:00", 1, "p.png"),
        file(6, "Q1_report", "q.pdf", 10, "PDF", "2016-01-01 00:00:00", 1, "q.png")}));
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("%", LibraryFileOrder::Title)), ElementsAre(5));
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("_", LibraryFileOrder::Title)), ElementsAre(6));
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("b_c", LibraryFileOrder::Title)), IsEmpty());
}

TEST_F(LibraryFilesTest, AHiddenFileDisappearsEverywhere) {
    // Each lookup has its own answer for a hidden file: a null record, id 0 or an absent text.
    // Callers see the same as for a file that doesn't exist.
    EXPECT_EQ(m->getFilesByFileId(4), nullptr);
    EXPECT_EQ(m->getFileIDbyFileName("h.pdf"), 0);
    EXPECT_EQ(m->getTitleByFileName("h.pdf"), std::nullopt);
    EXPECT_EQ(m->getCoverImageByFileName("h.pdf"), std::nullopt);
    EXPECT_EQ(m->getFileTypeByFileName("h.pdf"), std::nullopt);
    EXPECT_THAT(fileIds(m->getLibFilesBysearchName("Hidden", LibraryFileOrder::Title)), IsEmpty());
    EXPECT_THAT(fileIds(m->getLibFilesBycatalogId(10)), ElementsAre(2, 1));
    for (const auto& cover : m->getAllFilesImg()) EXPECT_NE(cover, "hidden.png");

    EXPECT_EQ(m->getFilesByFileId(1)->title, "Brochure abc");
    EXPECT_EQ(m->getFileIDbyFileName("f.mp4"), 2);
    EXPECT_EQ(m->getTitleByFileName("f.mp4"), "ABCD film");
    EXPECT_EQ(m->getCoverImageByFileName("d.key"), "deck.png");
    EXPECT_EQ(m->getFileTypeByFileName("d.key"), "ZIP");
    EXPECT_EQ(m->getFileIDbyFileName(std::nullopt), 0);
}

TEST_F(LibraryFilesTest, ASharedCoverIsListedOnce) {
    // Files 1 and 2 both use cover.png, which appears once. The cover of the unpublished file 4 is
    // left out.
    EXPECT_THAT(m->getAllFilesImg(), ::testing::UnorderedElementsAre("cover.png", "deck.png"));
}

TEST_F(LibraryFilesTest, AMissingListRunsAnEmptyBatch) {
    // An absent list counts as success here, unlike in the category and related file saves, which
    // answer false. The stored files are untouched.
    EXPECT_TRUE(m->saveToDatabaseLibraryFiles(std::nullopt));
    EXPECT_EQ(count("vantorel_library_files"), 4);
}

TEST_F(LibraryFilesTest, RelatedFilesFollowTheProductsCurrentSku) {
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(7, "SKU-7", "Chair")}));
    // Files 3 and 1 are linked under the product's present SKU. File 4 is linked the same way but
    // unpublished, and file 2 is linked under another SKU, so two of the four rows are listed.
    ASSERT_TRUE(m->saveToDatabaseProductRelatedFile(
        RecordList<vantorel_product_related_files_Entity>{relatedFile(3, "SKU-7", 7), relatedFile(1, "SKU-7", 7),
                                                          relatedFile(4, "SKU-7", 7), relatedFile(2, "OTHER", 7)}));
    EXPECT_THAT(fileIds(m->getProductRelatedFilesByProductId(7)), ElementsAre(1, 3));

    // A missing or empty batch leaves the links in place.
    EXPECT_FALSE(m->saveToDatabaseProductRelatedFile(RecordList<vantorel_product_related_files_Entity>{}));
    EXPECT_FALSE(m->saveToDatabaseProductRelatedFile(std::nullopt));
    EXPECT_EQ(count("vantorel_product_related_file"), 4);

    // The links keep the SKU they were saved with. Once the product is saved as SKU-7b, the rows
    // holding SKU-7 no longer match, so the files vanish from the answer until new links arrive.
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(7, "SKU-7b", "Chair")}));
    EXPECT_THAT(fileIds(m->getProductRelatedFilesByProductId(7)), IsEmpty());

    ASSERT_TRUE(m->saveToDatabaseProductRelatedFile(
        RecordList<vantorel_product_related_files_Entity>{relatedFile(2, "SKU-7b", 7)}));
    // The new batch removed the four earlier links of product 7 before adding its own, where a
    // plain insert would have left five rows.
    EXPECT_EQ(count("vantorel_product_related_file"), 1);
    EXPECT_THAT(fileIds(m->getProductRelatedFilesByProductId(7)), ElementsAre(2));
}

class LibraryCategoryTest : public CatalogFixture {};

TEST_F(LibraryCategoryTest, PublishedCategoriesByName) {
    // Name order puts Brochures (2) ahead of Videos (1), so sorting by id or by ordering would
    // fail the checks below.
    ASSERT_TRUE(m->saveToDatabaseLibraryCategory(RecordList<vantorel_library_category_Entity>{
        libraryCategory(1, "Videos", 1), libraryCategory(2, "Brochures", 1), libraryCategory(3, "Old", 0)}));
    auto categories = m->getLibraryCategorys();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->categoryID, 2);
    EXPECT_EQ(categories[0]->name, "Brochures");
    EXPECT_EQ(categories[0]->ordering, 2);
    EXPECT_EQ(categories[0]->published, 1);
    EXPECT_EQ(categories[1]->name, "Videos");
    EXPECT_FALSE(m->saveToDatabaseLibraryCategory(std::nullopt));
}

TEST_F(LibraryCategoryTest, PendingUpdatesAreKeptOncePerFile) {
    EXPECT_FALSE(m->saveToDatabaseLibraryUpdate(nullptr));
    auto update = std::make_shared<vantorel_library_files_update_Entity>();
    update->fileID = 5;
    update->oldFileName = "old.pdf";
    update->oldFileType = "PDF";
    EXPECT_TRUE(m->saveToDatabaseLibraryUpdate(update));
    // The file id stays 5, so the second save overwrites the pending update: one row remains, with
    // the later name.
    update->oldFileName = "older.pdf";
    EXPECT_TRUE(m->saveToDatabaseLibraryUpdate(update));
    auto other = std::make_shared<vantorel_library_files_update_Entity>();
    other->fileID = 3;
    EXPECT_TRUE(m->saveToDatabaseLibraryUpdate(other));

    EXPECT_THAT(m->getAllLibFileUpdateIDs(), ::testing::UnorderedElementsAre(3, 5));
    auto read = m->getLibFileUpdateByFileID(5);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->fileID, 5);
    EXPECT_EQ(read->oldFileName, "older.pdf");
    EXPECT_EQ(read->oldFileType, "PDF");
    // An old file name that was never set comes back as absent and not as an empty text.
    EXPECT_FALSE(m->getLibFileUpdateByFileID(3)->oldFileName);
    EXPECT_EQ(m->getLibFileUpdateByFileID(9), nullptr);

    m->deleteFileUpdateWithFileID(5);
    EXPECT_THAT(m->getAllLibFileUpdateIDs(), ElementsAre(3));
}

TEST_F(LibraryCategoryTest, AFavouriteSavedTwiceIsOneRow) {
    EXPECT_EQ(m->getLibraryFavoriteByFavoriteId(5), nullptr);
    EXPECT_TRUE(m->saveToDatabaseLibraryFavorite(5, "a.pdf"));
    // A second save answers true and replaces the file name. Product favourites behave the other
    // way round: saveToDatabaseFavorite answers false and keeps the first entry.
    EXPECT_TRUE(m->saveToDatabaseLibraryFavorite(5, "b.pdf"));
    EXPECT_EQ(count("vantorel_library_favorite"), 1);
    auto favourite = m->getLibraryFavoriteByFavoriteId(5);
    ASSERT_NE(favourite, nullptr);
    EXPECT_EQ(favourite->id, 5);
    EXPECT_EQ(favourite->file_name, "b.pdf");
    m->deleteLibraryFavoriteByFavoriteId(5);
    EXPECT_EQ(m->getLibraryFavoriteByFavoriteId(5), nullptr);
}

TEST_F(LibraryCategoryTest, FavouritesWorkOnADatabaseThatNeverHadTheirTable) {
    // Dropping the table stands for a database made without it. The lookup must answer null
    // instead of failing, and the table has to exist again by the time the save writes its row.
    ASSERT_TRUE(db->executeUpdate("drop table vantorel_library_favorite"));
    EXPECT_EQ(m->getLibraryFavoriteByFavoriteId(5), nullptr);
    EXPECT_TRUE(m->saveToDatabaseLibraryFavorite(5, "a.pdf"));
    EXPECT_EQ(m->getLibraryFavoriteByFavoriteId(5)->file_name, "a.pdf");
}
