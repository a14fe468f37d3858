// The grid's list rules, its sorting, the panel's counts, the search and the
// quantity and attribute rules of adding to an order, on a real client database.
#include "Classes/Catalog/AddProductToOrder.h"
#include "Classes/Catalog/AddToOrderController.h"
#include "Classes/Catalog/CatalogViewController.h"
#include "Classes/Catalog/DetailViewController.h"
#include "Classes/Catalog/MasterViewController.h"
#include "Classes/Catalog/ProductSearchIndex.h"
#include "tests/catalog_browse/BrowseFixture.h"

#include <ctime>
#include <functional>

namespace {

class ListRules : public BrowseFixture {
protected:
    void SetUp() override {
        BrowseFixture::SetUp();
        clock->set(double(std::time(nullptr)));
        // 1 Tools > 2 Hand (leaf), 3 Power > 4 Drills (leaf) with own products in 3's child 5;
        // 6 Garden is a parent with products linked to it directly and a leaf child 7.
        categories({{1, "Tools", 0},
                    {2, "Hand", 1},
                    {3, "Power", 1},
                    {4, "Drills", 3},
                    {5, "Saws", 1},
                    {6, "Garden", 0},
                    {7, "Hoses", 6},
                    {8, "Empty", 0}});
        products({{10, "B-2", "Hammer"},
                  {11, "A-9", "Axe"},
                  {12, "C-1", "Drill"},
                  {13, "D-4", "Saw"},
                  {14, "E-5", "Hose"},
                  {15, "F-6", "Rake"},
                  {16, "G-7", "Loose"}});
        links({{2, 10}, {2, 11}, {4, 12}, {5, 13}, {5, 10}, {7, 14}, {6, 15}, {0, 16}, {2, 10}});
    }
    std::vector<int> shown(int category) {
        RecordList<vantorel_product_Entity> list;
        DetailViewController::getAllproductsEntity(category, list, *m);
        return productIds(list);
    }
    // The panel's counts as it draws them: each top row's, the sum it shows for
    // "All", and the uncategorised row's.
    struct PanelCounts {
        std::map<std::string, int> rows;
        int total = 0;
        int uncategorised = 0;
    };
    PanelCounts panelCounts() {
        PanelCounts counted;
        auto top = m->getCategoryWithParentCategoryid(0);
        counted.total = MasterViewController::calculateProductNumber(top, *m);
        for (const auto& c : top) counted.rows[c->category_name.value_or("")] = c->category_numberOfProducts;
        RecordList<vantorel_category_Entity> uncategorised{std::make_shared<vantorel_category_Entity>()};
        uncategorised[0]->category_id = -1;
        counted.uncategorised = MasterViewController::calculateProductNumber(uncategorised, *m);
        return counted;
    }
};

TEST_F(ListRules, ACategoryShowsItsProductsOnceByTheTreeRule) {
    const struct {
        const char* name;
        int category;
        std::vector<int> ids;
    } cases[] = {
        {"0 shows every published product", 0, {10, 11, 12, 13, 14, 15, 16}},
        {"-1 shows the products linked to category 0", -1, {16}},
        {"a leaf shows its links once", 2, {10, 11}},
        {"a parent shows each child's own products, a product once", 1, {10, 11, 12, 13}},
        {"a child without own products is walked down", 3, {12}},
        {"products linked to a parent with children are not shown", 6, {14}},
        {"an empty category shows nothing", 8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ids = shown(c.category);
        if (c.category == 0) std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(ListRules, TheGridSortsByNameSkuOrEffectivePrice) {
    price(10, 30);
    price(11, 10);
    price(12, 50, "USD", 5); // a running discount sorts by its price
    price(13, 20);
    const struct {
        int index;
        std::vector<int> ids;
    } cases[] = {
        {0, {11, 12, 10, 13}}, // Axe, Drill, Hammer, Saw
        {1, {11, 10, 12, 13}}, // A-9, B-2, C-1, D-4
        {2, {12, 11, 13, 10}}, // 5, 10, 20, 30
        {3, {10, 11, 12, 13}}, // no such key: the order stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        RecordList<vantorel_product_Entity> list;
        DetailViewController::getAllproductsEntity(1, list, *m);
        DetailViewController::sortProducts(list, c.index, *m);
        EXPECT_EQ(productIds(list), c.ids);
    }
}

TEST_F(ListRules, NameSortingIsPlainCaseSensitiveTextOrder) {
    products({{20, "x", "apple"}, {21, "y", "Banana"}, {22, "z", "Apple"}});
    RecordList<vantorel_product_Entity> list{product(20, "x", "apple"), product(21, "y", "Banana"),
                                             product(22, "z", "Apple")};
    DetailViewController::sortProducts(list, 0, *m);
    EXPECT_EQ(productIds(list), (std::vector<int>{22, 21, 20}));
}

TEST_F(ListRules, ThePanelCountsLeavesOnlyAndEachLinkOfALeaf) {
    const PanelCounts counted = panelCounts();
    // Tools: Hand 3 links (10 twice, 11), Drills 1, Saws 2; Garden: only Hoses; Empty 0.
    EXPECT_EQ(counted.rows, (std::map<std::string, int>{{"Tools", 6}, {"Garden", 1}, {"Empty", 0}}));
    EXPECT_EQ(counted.total, 7);
    EXPECT_EQ(counted.uncategorised, 1);
}

// Links count only for products shown: hidden, deleted and unknown products
// leave the counts alone, wherever their links point.
TEST_F(ListRules, ThePanelCountsOnlyLinksOfPublishedProducts) {
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(17, "H-1", "Hidden", 0), product(18, "G-1", "Gone", -1)}));
    links({{2, 17}, {4, 18}, {5, 99}, {0, 17}, {7, 18}});
    const PanelCounts counted = panelCounts();
    EXPECT_EQ(counted.rows, (std::map<std::string, int>{{"Tools", 6}, {"Garden", 1}, {"Empty", 0}}));
    EXPECT_EQ(counted.total, 7);
    EXPECT_EQ(counted.uncategorised, 1);

    // Counted again after a change: the hidden product is shown now.
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(17, "H-1", "Hidden", 1)}));
    const PanelCounts again = panelCounts();
    EXPECT_EQ(again.total, 8);
    EXPECT_EQ(again.rows, (std::map<std::string, int>{{"Tools", 7}, {"Garden", 1}, {"Empty", 0}}));
    EXPECT_EQ(again.uncategorised, 2);
}

// The counts are kept through the program's own product and link batches and
// read again after any other change; after every step they are what a count
// read afresh from the tables gives, and the own batches read nothing.
TEST_F(ListRules, TheKeptCountsFollowEveryChangeAsAFreshCount) {
    auto hidden = [&](int id, int publish = 0) {
        ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(id, "S", "P", publish)}));
    };
    const struct {
        const char* name;
        bool ownBatch;
        std::function<void()> change;
        int tools, garden, uncategorised;
    } steps[] = {
        {"a product hidden", true, [&] { hidden(10); }, 3, 1, 1},
        {"and shown again", true, [&] { hidden(10, 1); }, 6, 1, 1},
        {"a product deleted", true, [&] { hidden(12, -1); }, 5, 1, 1},
        {"a product's links replaced", true, [&] { links({{7, 11}}); }, 4, 2, 1},
        {"links stored before their product", true, [&] { links({{4, 20}}); }, 4, 2, 1},
        {"the product stored after them", true, [&] { hidden(20, 1); }, 5, 2, 1},
        {"a batch taken back with its caller's transaction", false,
         [&] {
             Transaction reply(*db);
             hidden(13);
             links({{8, 10}});
             reply.rollback();
         },
         5, 2, 1},
        {"another connection's commit", false,
         [&] {
             SharedDatabase other(db->databasePath());
             ASSERT_TRUE(other.open());
             ASSERT_TRUE(other.executeUpdate("update vantorel_product set product_publish = 0 where product_id = ?",
                                             {14}));
         },
         5, 1, 1},
        {"a write of this connection outside the batches", false,
         [&] {
             ASSERT_TRUE(db->executeUpdate("update vantorel_product set product_publish = 0 where product_id = ?",
                                           {11}));
         },
         5, 0, 1},
        {"a reply stored in parts in one transaction", true,
         [&] {
             auto held = productAndcategoryXrefModel::productsHoldingLinks();
             ASSERT_TRUE(held);
             Transaction reply(*db);
             links({{5, 16}}, &*held); // 16 leaves the uncategorised
             links({{2, 16}}, &*held); // and keeps both links of the reply
             ASSERT_TRUE(reply.commit());
         },
         7, 0, 0},
    };
    auto counted = m->productmodel->linkCounts();
    ASSERT_EQ(m->getProductLinkCountsByCategory(), CategoryLinkCounts().counts(*db));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int readsBefore = counted->fullReads();
        step.change();
        EXPECT_EQ(m->getProductLinkCountsByCategory(), CategoryLinkCounts().counts(*db));
        const PanelCounts panel = panelCounts();
        EXPECT_EQ(panel.rows, (std::map<std::string, int>{{"Tools", step.tools}, {"Garden", step.garden}, {"Empty", 0}}));
        EXPECT_EQ(panel.uncategorised, step.uncategorised);
        EXPECT_EQ(counted->fullReads() - readsBefore, step.ownBatch ? 0 : 1);
    }
}

TEST_F(ListRules, SearchMatchesWhatWasTypedLiterally) {
    products({{30, "50%-OFF", "Half price"},
              {31, "A_B", "Under score"},
              {32, "AXB", "O'Brien's bolt"},
              {33, "5000", "Plain"}});
    // Found only by one of its tags: neither its sku nor its name holds the word.
    auto tagged = product(34, std::string("T-34"), std::string("Kettle"));
    tagged->product_tags = std::string("copper,induction");
    RecordList<vantorel_product_Entity> more{tagged};
    ASSERT_TRUE(m->saveToDatabaseProduct(more));
    const struct {
        const char* text;
        std::vector<int> ids;
    } cases[] = {
        {"%", {30}},           // a literal percent sign, not "anything"
        {"A_B", {31}},         // "_" is not "any one character"
        {"O'Brien", {32}},     // a quote is part of the text
        {"  hammer \n", {10}}, // trimmed, and any case
        {"Induction", {34}},   // by a tag alone
        {"no such thing", {}},
    };
    // The screen's in-memory search and the database's agree on every case.
    ProductSearchIndex index(m->getAllProducts());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(productIds(CatalogViewController::searchProducts(c.text)), c.ids);
        EXPECT_EQ(productIds(index.search(c.text).list()), c.ids);
    }
    EXPECT_EQ(productIds(index.search("").list()), productIds(CatalogViewController::searchProducts("")));
}

// Typing on, erasing and typing something else: every text finds what the
// database finds for it, whatever was searched before it.
TEST_F(ListRules, SearchAsYouTypeFindsWhatTheDatabaseFindsAtEveryKey) {
    products({{40, "HM-10", "Hammer drill"}, {41, "hm-11", "Hammock"}, {42, "SW-1", "Saw horse"}, {43, "X", "Ham"}});
    ProductSearchIndex index(m->getAllProducts());
    const char* typed[] = {"h",  "ha", "ham", "hamm", "hamme", "hammer", "hamm", "ham", "h", "", "hm", "hm-1",
                           "m-", "m",  "a",   "saw",  "aw ",   "w h",    "w",    "ha",  "am", "hamm"};
    for (const char* text : typed) {
        SCOPED_TRACE(std::string("typed: '") + text + "'");
        EXPECT_EQ(productIds(index.search(text).list()), productIds(CatalogViewController::searchProducts(text)));
    }
}

// The result list reads the index's own products: it stays whole when the
// index it came from is dropped (a sync made a new one), and a list opened as
// its own pages through the same products in the same order.
TEST_F(ListRules, SearchHitsOutliveTheirIndex) {
    auto index = std::make_shared<ProductSearchIndex>(m->getAllProducts());
    ProductSearchHits hits = index->search("a");
    const std::vector<int> expected = productIds(CatalogViewController::searchProducts("a"));
    ASSERT_GE(expected.size(), std::size_t(3));
    index.reset();
    std::vector<int> read;
    for (std::size_t i = 0; i < hits.size(); ++i) read.push_back(hits[i]->product_id);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(productIds(hits.list()), expected);
    EXPECT_TRUE(ProductSearchHits().empty());
}

TEST_F(ListRules, QuantitiesAreWholePositiveNumbers) {
    const struct {
        const char* text;
        std::optional<long long> quantity;
    } cases[] = {
        {"1", 1},
        {"12", 12},
        {"2.00", 2},
        {"2.50", 2},
        {"2.5", std::nullopt},
        {"-1", std::nullopt},
        {"1,000", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0.50", std::nullopt},
        {"1000000", 1000000},
        {"1000001", 1000001},
        {"99999999999999", 1000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AddToOrderController::wholeQuantity(c.text), c.quantity);
    }
}

TEST_F(ListRules, AttributesOfOneOptionAreChosenAndOnlySeveralOptionsAskForAChoice) {
    attribute(1, 10, 100, "Size", std::string("M"));
    attribute(2, 10, 101, "Finish", std::string(""));
    attribute(3, 10, 102, "Grip", std::nullopt);
    attribute(4, 11, 103, "Colour", std::string("Red,Blue"));
    auto single = AddProductToOrder::examineAttributes(10);
    EXPECT_FALSE(single.needsChoice);
    EXPECT_EQ(AddProductToOrder::attributesText(single.cells), "Size:M");
    EXPECT_TRUE(AddProductToOrder::examineAttributes(11).needsChoice);
    EXPECT_FALSE(AddProductToOrder::examineAttributes(12).needsChoice);
    EXPECT_EQ(AddProductToOrder::attributesText(AddProductToOrder::examineAttributes(12).cells), "");
}

} // namespace
