/*
 * Tests storing and reading products, attributes, tags, tag links and category links through the
 * manager. The helpers build records, a test saves them in batches, and the lookups show which
 * rows a caller gets to see, mostly those of published products. Order matters between batches:
 * saving a product deletes its attributes, so attributes are saved after their product. Tag and
 * link batches replace what was stored before.
 */
#include "CatalogFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The record's names and the columns are crossed: attribute_value, filled from offered, is stored
// in selection_list, while default_value is stored in the column attribute_value.
std::shared_ptr<vantorel_product_attribute_Entity> attribute(int id, int productId, int fieldId,
                                                             std::optional<std::string> defaultValue,
                                                             std::optional<std::string> offered) {
    auto a = std::make_shared<vantorel_product_attribute_Entity>();
    a->attribute_id = id;
    a->product_id = productId;
    a->attribute_fields_id = fieldId;
    a->default_value = std::move(defaultValue);
    a->attribute_value = std::move(offered);
    return a;
}

// An attribute is shown when its field has both display and published set to 1; either one at 0
// hides it.
std::shared_ptr<vantorel_fields_product_attribute_Entity> field(int id, std::string name, int display, int published) {
    auto f = std::make_shared<vantorel_fields_product_attribute_Entity>();
    f->field_id = id;
    f->field_name = std::move(name);
    f->display = display;
    f->published = published;
    return f;
}

std::shared_ptr<vantorel_tag_entity> tag(int id, std::string name) {
    auto t = std::make_shared<vantorel_tag_entity>();
    t->tag_id = id;
    t->tag_name = std::move(name);
    return t;
}

std::shared_ptr<vantorel_product_related_tag_Entity> link(int productId, int tagId) {
    auto l = std::make_shared<vantorel_product_related_tag_Entity>();
    l->product_id = productId;
    l->tag_id = tagId;
    return l;
}

std::shared_ptr<vantorel_product_category_xref_Entity> inCategory(int productId, int categoryId) {
    auto x = std::make_shared<vantorel_product_category_xref_Entity>();
    x->product_id = productId;
    x->category_id = categoryId;
    return x;
}

} // namespace

class ProductTablesTest : public CatalogFixture {};

TEST_F(ProductTablesTest, SavedProductsReadBackWithEveryField) {
    // The arguments are id, SKU, name, published and tags. Product 8 below is saved with published
    // 0.
    auto p = product(7, "SKU-7", "Chair", 1, "red,blue");
    p->product_s_desc = "short";
    p->product_l_desc = "long";
    p->product_ordering = 3;
    p->product_stock = 12;
    p->product_sale = 4;
    p->product_buy = 5;
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{p, product(8, "H", "Hidden", 0)}));

    auto all = m->getAllProducts();
    ASSERT_EQ(all.size(), 1u);
    auto read = all[0];
    EXPECT_EQ(read->product_id, 7);
    EXPECT_EQ(read->product_sku, "SKU-7");
    EXPECT_EQ(read->product_name, "Chair");
    EXPECT_EQ(read->product_s_desc, "short");
    EXPECT_EQ(read->product_l_desc, "long");
    EXPECT_EQ(read->product_publish, 1);
    EXPECT_EQ(read->product_ordering, 3);
    EXPECT_EQ(read->product_stock, 12);
    EXPECT_EQ(read->product_sale, 4);
    EXPECT_EQ(read->product_buy, 5);
    EXPECT_EQ(read->product_tags, "red,blue");

    // The manager's lookup treats an unpublished product like an unknown one. The model's own
    // lookup finds it and gives null just for an id that is not stored, such as 99.
    EXPECT_EQ(m->getProductByProductId(8), nullptr);
    ASSERT_NE(m->productmodel->getAllProductByProductId(8), nullptr);
    EXPECT_EQ(m->productmodel->getAllProductByProductId(8)->product_name, "Hidden");
    EXPECT_EQ(m->productmodel->getAllProductByProductId(99), nullptr);
}

TEST_F(ProductTablesTest, ThePlaceholderSkuOfExactlyThisProductReadsEmpty) {
    ASSERT_TRUE(m->saveToDatabaseProduct(
        RecordList<vantorel_product_Entity>{product(1, "acme_1", "own placeholder"), product(2, "ACME_2", "other case"),
                                            product(3, "acme_1", "another product's id")}));
    auto all = m->getAllProducts();
    ASSERT_EQ(all.size(), 3u);
    // The placeholder is "acme_" followed by the product's own id, compared with letter case.
    // Product 1 with "acme_1" reads empty; product 3 with the same text keeps it, since its own
    // would be "acme_3".
    EXPECT_EQ(all[0]->product_sku, "");
    EXPECT_EQ(all[1]->product_sku, "ACME_2");
    EXPECT_EQ(all[2]->product_sku, "acme_1");
    EXPECT_EQ(m->getProductByProductId(1)->product_sku, "");
}

TEST_F(ProductTablesTest, SavingAProductDeletesItsAttributesSoTheNextBatchReplacesThem) {
    ASSERT_TRUE(m->saveToDatabaseFieldsProductAttribute(RecordList<vantorel_fields_product_attribute_Entity>{
        field(1, "Color", 1, 1), field(2, "Size", 1, 1), field(3, "Hidden field", 0, 1),
        field(4, "Unpublished", 1, 0)}));
    // Has to come before the attribute batch. In the reverse order this save would delete the
    // attributes just stored.
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(7, "S7", "Chair")}));
    ASSERT_TRUE(m->saveToDatabaseProductAttribute(RecordList<vantorel_product_attribute_Entity>{
        attribute(70, 7, 1, "Red", "Red,Blue"), attribute(71, 7, 2, "L", "S,M,L"), attribute(72, 7, 3, "x", "x,y"),
        attribute(73, 7, 4, "z", "z")}));

    // The offered values are stored in selection_list and shown; the default value in attribute_value.
    auto stored = db->executeQuery("select attribute_value, selection_list from vantorel_product_attribute "
                                   "where attribute_id = 70");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.stringForColumn("attribute_value"), "Red");
    EXPECT_EQ(stored.stringForColumn("selection_list"), "Red,Blue");
    // Closed here so that no half-read select is open while the test goes on to save.
    stored.close();

    auto cells = m->getProductAttributeByProductId(7);
    // Four attributes are stored, but field 3 has display 0 and field 4 has published 0, which
    // leaves Color and Size.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->fieldName, "Color");
    EXPECT_EQ(cells[0]->attributeList, "Red,Blue");
    EXPECT_EQ(cells[0]->field_id, 1);
    // The stored default "Red" is not handed out with the cell; the offered values are.
    EXPECT_FALSE(cells[0]->attributeValue);
    EXPECT_EQ(cells[1]->fieldName, "Size");

    // A new sync of the product without attributes leaves it with none.
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(7, "S7", "Chair v2")}));
    EXPECT_THAT(m->getProductAttributeByProductId(7), IsEmpty());
    EXPECT_EQ(count("vantorel_product_attribute"), 0);
}

// A missing list is an error and gives false, while an empty list is a valid batch with nothing in
// it and gives true.
TEST_F(ProductTablesTest, SavesRefuseAMissingListAndCommitAnEmptyOne) {
    EXPECT_FALSE(m->saveToDatabaseProduct(std::nullopt));
    EXPECT_FALSE(m->saveToDatabaseProductAttribute(std::nullopt));
    EXPECT_FALSE(m->saveToDatabaseFieldsProductAttribute(std::nullopt));
    EXPECT_FALSE(m->saveToDatabaseProductTag(std::nullopt));
    EXPECT_FALSE(m->saveToDatabaseProductRelatedTag(std::nullopt));
    EXPECT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{}));
    EXPECT_TRUE(m->saveToDatabaseProductTag(RecordList<vantorel_tag_entity>{}));
}

TEST_F(ProductTablesTest, ARowBreakingAConstraintFailsTheBatchAndKeepsTheStoredTags) {
    // The tag table refuses a tag without a name.
    ASSERT_TRUE(m->saveToDatabaseProductTag(RecordList<vantorel_tag_entity>{tag(1, "red"), nullptr, tag(2, "blue")}));
    // The tag without a name stands between two good ones, so the batch fails after "red" has been
    // accepted and before "green" is reached.
    auto broken = std::make_shared<vantorel_tag_entity>();
    broken->tag_id = 3;
    EXPECT_FALSE(m->saveToDatabaseProductTag(RecordList<vantorel_tag_entity>{tag(1, "red"), broken, tag(4, "green")}));
    // The delete that opened the batch went back with it.
    auto tags = m->getAllProductTags();
    // The first batch had a null entry between its two tags, which was skipped. "blue" is not in
    // the failed batch, so finding it here proves that the delete was undone, too.
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0]->tag_name, "red");
    EXPECT_EQ(tags[1]->tag_name, "blue");
}

TEST_F(ProductTablesTest, CategoryZeroGivesNothingAndMinusOneTheUncategorised) {
    ASSERT_TRUE(m->saveToDatabaseProduct(
        RecordList<vantorel_product_Entity>{product(1, "A", "A"), product(2, "B", "B"), product(3, "C", "C", 0)}));
    ASSERT_TRUE(m->saveToDatabasePxrefC(RecordList<vantorel_product_category_xref_Entity>{
        inCategory(1, 5), inCategory(2, 0), inCategory(3, 5), inCategory(3, 0)}));
    // Product 3 is linked to category 5 as well but is unpublished.
    EXPECT_THAT(productIds(m->getProductsByCategory_id(5)), ElementsAre(1));
    // Products 2 and 3 are stored under category 0, yet asking for 0 gives nothing; such products
    // are reached through -1. There product 3 is again left out as unpublished.
    EXPECT_THAT(productIds(m->getProductsByCategory_id(0)), IsEmpty());
    EXPECT_THAT(productIds(m->getProductsByCategory_id(-1)), ElementsAre(2));
    EXPECT_THAT(productIds(m->getProductsByCategory_id(42)), IsEmpty());
}

TEST_F(ProductTablesTest, SearchBindsTheTextAndMatchesSkuNameOrTagsByName) {
    ASSERT_TRUE(m->saveToDatabaseProduct(
        RecordList<vantorel_product_Entity>{product(1, "X-100", "Zebra chair"), product(2, "Y", "Apple's table"),
                                            product(3, "Z", "Bench", 1, "garden"), product(4, "X-101", "Hidden", 0)}));
    // The match ignores letter case and takes part of the SKU: "x-1" finds "X-100". "X-101" would
    // match as well but is unpublished.
    EXPECT_THAT(productIds(m->getProductsBySearchString("x-1")), ElementsAre(1));
    EXPECT_THAT(productIds(m->getProductsBySearchString("'")), ElementsAre(2));
    EXPECT_THAT(productIds(m->getProductsBySearchString("GARDEN")), ElementsAre(3));
    // Empty text matches the published products, and the order is by name: Apple's table, Bench,
    // Zebra chair.
    EXPECT_THAT(productIds(m->getProductsBySearchString("")), ElementsAre(2, 3, 1));
    // The text is bound as a value, so its quote does not end the SQL string. It is searched for
    // as it stands, and no product contains it.
    EXPECT_THAT(productIds(m->getProductsBySearchString("') or 1=1 --")), IsEmpty());
}

// What the user types is found as typed: "%" and "_" are no wildcards.
TEST_F(ProductTablesTest, SearchFindsWildcardCharactersAsTyped) {
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{
        product(1, "SALE-50%", "Half price"), product(2, "NEW-50", "Fifty"), product(3, "A_B", "Under"),
        product(4, "AXB", "Cross"), product(5, "C\\D", "Slash")}));
    // As a wildcard, "%" would match all five products and "a_b" would find "AXB" too. "\\" in the
    // source is a single backslash. "50" finds two SKUs, and the order by name puts "Fifty" before
    // "Half price", hence 2 before 1.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"50%", {1}}, {"%", {1}}, {"_", {3}}, {"a_b", {3}}, {"\\", {5}}, {"c\\d", {5}}, {"50", {2, 1}},
    };
    for (const auto& [typed, expected] : cases) {
        // Adds the typed text to a failure message, which would otherwise not say which case it
        // was.
        SCOPED_TRACE(typed);
        EXPECT_EQ(productIds(m->getProductsBySearchString(std::string(typed))), expected);
    }
}

TEST_F(ProductTablesTest, TagsListTheirPublishedProductsAndProductsTheirTags) {
    ASSERT_TRUE(m->saveToDatabaseProduct(
        RecordList<vantorel_product_Entity>{product(1, "A", "A"), product(2, "B", "B", 0), product(3, "C", "C")}));
    ASSERT_TRUE(
        m->saveToDatabaseProductTag(RecordList<vantorel_tag_entity>{tag(20, "blue"), tag(10, "red"), tag(30, "none")}));
    ASSERT_TRUE(m->saveToDatabaseProductRelatedTag(RecordList<vantorel_product_related_tag_Entity>{
        link(3, 10), link(1, 10), link(2, 10), link(1, 20), link(1, 20)}));

    auto tags = m->getAllProductTags();
    ASSERT_EQ(tags.size(), 3u);
    // The tags were saved as 20, 10, 30 and come back by id. The products within a tag are ordered
    // too: the links were saved as 3, 1, 2.
    EXPECT_EQ(tags[0]->tag_id, 10);
    EXPECT_EQ(tags[0]->tag_name, "red");
    EXPECT_THAT(tags[0]->products, ElementsAre(1, 3)); // the hidden product 2 is left out
    EXPECT_EQ(tags[1]->tag_id, 20);
    EXPECT_THAT(tags[1]->products, ElementsAre(1, 1)); // linked twice, listed twice
    EXPECT_EQ(tags[2]->tag_id, 30);
    EXPECT_THAT(tags[2]->products, IsEmpty());

    // Asked by product, an unpublished one gives its tags as well. The products list then holds
    // just the product asked for: tag 10 has three links, but 2 stands alone here.
    auto ofHidden = m->getTagsByProductID(2);
    ASSERT_EQ(ofHidden.size(), 1u);
    EXPECT_EQ(ofHidden[0]->tag_id, 10);
    EXPECT_THAT(ofHidden[0]->products, ElementsAre(2));
    auto ofFirst = m->getTagsByProductID(1);
    ASSERT_EQ(ofFirst.size(), 2u);
    // The second tag is 20, whose double link shows here as it does in the full list.
    EXPECT_THAT(ofFirst[1]->products, ElementsAre(1, 1));

    // A new tag batch replaces every tag; a new link batch every link.
    ASSERT_TRUE(m->saveToDatabaseProductRelatedTag(RecordList<vantorel_product_related_tag_Entity>{link(3, 20)}));
    // Five links were stored before; one is left.
    EXPECT_EQ(count("vantorel_product_related_tag"), 1);
    ASSERT_TRUE(m->saveToDatabaseProductTag(RecordList<vantorel_tag_entity>{tag(40, "new")}));
    EXPECT_EQ(count("vantorel_product_tag"), 1);
}

TEST_F(ProductTablesTest, TagTextsSplitAtEveryComma) {
    ASSERT_TRUE(m->saveToDatabaseProduct(
        RecordList<vantorel_product_Entity>{product(1, "A", "A", 1, "a,,b"), product(2, "B", "B", 1, std::nullopt),
                                            product(3, "C", "C", 0, "x"), product(4, "D", "D", 1, "")}));
    // The empty piece between the two commas is kept, so positions match the text.
    EXPECT_THAT(m->getAllTagsByProductID(1), ElementsAre("a", "", "b"));
    // A product whose tag text is absent gives an empty list. An empty text gives one empty string
    // instead, because splitting it yields a single empty piece. Unpublished and unknown products
    // look the same as that, so a caller cannot tell these three apart.
    EXPECT_THAT(m->getAllTagsByProductID(2), IsEmpty());
    EXPECT_THAT(m->getAllTagsByProductID(3), ElementsAre(""));
    EXPECT_THAT(m->getAllTagsByProductID(99), ElementsAre(""));
    EXPECT_THAT(m->getAllTagsByProductID(4), ElementsAre(""));
}
