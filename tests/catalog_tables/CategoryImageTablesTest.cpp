/*
 * Checks how categories, product links, images, icons and related products come back after being
 * saved in batches. Small builders make the records, each test saves them through the manager, and
 * the lookups are then compared by id or by field. The rows are picked so that each filter has
 * something to drop: publish flags of 0 and -1, absent addresses, unknown ids. Several lookups
 * differ in how they say "nothing", with a null pointer, an absent value, an empty list or a blank
 * record, and the tests pin down which.
 */
#include "CatalogFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Code and ordering are derived from the id, so category 1 has code "code1" and ordering 10, and a
// test can tell which row a field came from.
std::shared_ptr<vantorel_category_Entity> category(int id, std::string name, int parent, int publish = 1) {
    auto c = std::make_shared<vantorel_category_Entity>();
    c->category_id = id;
    c->category_name = std::move(name);
    c->category_code = "code" + std::to_string(id);
    c->category_type = "type";
    c->category_publish = publish;
    c->category_ordering = id * 10;
    c->category_parent_id = parent;
    return c;
}

std::shared_ptr<vantorel_product_category_xref_Entity> inCategory(int productId, int categoryId) {
    auto x = std::make_shared<vantorel_product_category_xref_Entity>();
    x->product_id = productId;
    x->category_id = categoryId;
    return x;
}

// The product id goes into key_id, which is the key that getImageByKeyId and getManyImageByKeyId
// search by.
std::shared_ptr<vantorel_image_Entity> image(int id, int productId, int isDefault, int publish,
                                             std::optional<std::string> full, std::optional<std::string> thumb) {
    auto i = std::make_shared<vantorel_image_Entity>();
    i->image_id = id;
    i->key_id = productId;
    i->image_isdault = isDefault;
    i->image_publis = publish;
    i->image_full_address = std::move(full);
    i->image_thumb_address = std::move(thumb);
    return i;
}

std::shared_ptr<vantorel_icon_Entity> icon(int id, std::optional<std::string> title, std::optional<std::string> name,
                                           int publish) {
    auto i = std::make_shared<vantorel_icon_Entity>();
    i->_id = id;
    i->title = std::move(title);
    i->name = std::move(name);
    i->publish = publish;
    return i;
}

std::shared_ptr<vantorel_product_related_Entity> related(int productId, std::optional<std::string> skus) {
    auto r = std::make_shared<vantorel_product_related_Entity>();
    r->product_id = productId;
    r->related_product_sku = std::move(skus);
    return r;
}

std::vector<int> imageIds(const RecordList<vantorel_image_Entity>& images) {
    std::vector<int> ids;
    for (const auto& i : images) ids.push_back(i->image_id);
    return ids;
}

} // namespace

class CategoryTableTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        // Tables is saved before Chairs so that name order differs from both id and saving order.
        // Hidden (0) and Gone (-1) cover the two unpublished flags, and Zero has an id that
        // listings leave out.
        ASSERT_TRUE(m->saveToDatabaseCategory(RecordList<vantorel_category_Entity>{
            category(2, "Tables", 0), category(1, "Chairs", 0), category(3, "Hidden", 0, 0), category(0, "Zero", 0),
            category(4, "Stools", 1), category(5, "Gone", 1, -1)}));
    }
};

TEST_F(CategoryTableTest, ChildrenArePublishedPositiveIdsByName) {
    auto top = m->getCategoryWithParentCategoryid(0);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]->category_name, "Chairs");
    EXPECT_EQ(top[0]->category_code, "code1");
    EXPECT_EQ(top[0]->category_type, "type");
    EXPECT_EQ(top[0]->category_ordering, 10);
    EXPECT_EQ(top[1]->category_name, "Tables");
    // Category 0 is counted but not listed.
    EXPECT_EQ(m->getCategoryCountUnderCategoryid(0), 3);
    // Of the two children of category 1, Stools is counted and Gone, with publish -1, is not.
    EXPECT_EQ(m->getCategoryCountUnderCategoryid(1), 1);
    EXPECT_EQ(m->getCategoryCountUnderCategoryid(9), 0);
}

TEST_F(CategoryTableTest, LookupGivesARecordWithIdZeroForHiddenOrUnknown) {
    EXPECT_EQ(m->getCategoryWithCategoryid(4)->category_name, "Stools");
    // Category 3 has publish 0, 5 has publish -1 and 77 was never saved. Callers get a non-null
    // record for all three, so they have to test category_id against 0 instead of testing the
    // pointer.
    for (int id : {3, 5, 77}) {
        auto c = m->getCategoryWithCategoryid(id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->category_id, 0) << id;
        EXPECT_FALSE(c->category_name) << id;
    }
    EXPECT_EQ(m->getParentCategoryId(4), 1);
    EXPECT_EQ(m->getParentCategoryId(5), 1); // whatever its publish flag
    // An unknown category answers 0, the same value a top-level category has as its parent, so the
    // result alone can't tell the two apart.
    EXPECT_EQ(m->getParentCategoryId(77), 0);
}

TEST_F(CategoryTableTest, CategoriesTheServerNoLongerSendsStay) {
    // The batch holds one of the six saved categories. Its row is updated in place by id and the
    // other five stay, so the count is still 6.
    ASSERT_TRUE(m->saveToDatabaseCategory(RecordList<vantorel_category_Entity>{category(1, "Seats", 0)}));
    EXPECT_EQ(count("vantorel_category"), 6);
    EXPECT_EQ(m->getCategoryWithCategoryid(1)->category_name, "Seats");
    EXPECT_FALSE(m->saveToDatabaseCategory(std::nullopt));
}

class CategoryLinkTest : public CatalogFixture {};

TEST_F(CategoryLinkTest, AProductLinkedTwiceInOneBatchKeepsBothAndLosesItsOldLinks) {
    ASSERT_TRUE(
        m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(1, "A", "A"), product(2, "B", "B")}));
    ASSERT_TRUE(m->saveToDatabasePxrefC(
        RecordList<vantorel_product_category_xref_Entity>{inCategory(1, 30), inCategory(2, 30)}));
    // The second batch replaces the links of the products it names. Product 1's old link to 30
    // goes, but its old links must be cleared once for the batch and not before each row, or
    // writing the link to 20 would remove the link to 10 just written.
    ASSERT_TRUE(m->saveToDatabasePxrefC(
        RecordList<vantorel_product_category_xref_Entity>{inCategory(1, 10), inCategory(1, 20)}));

    EXPECT_THAT(productIds(m->getProductsByCategory_id(10)), ElementsAre(1));
    EXPECT_THAT(productIds(m->getProductsByCategory_id(20)), ElementsAre(1));
    // Product 1 left category 30; product 2 was not in the batch and stays.
    EXPECT_THAT(productIds(m->getProductsByCategory_id(30)), ElementsAre(2));
    EXPECT_FALSE(m->saveToDatabasePxrefC(std::nullopt));
}

class ImageTableTest : public CatalogFixture {};

TEST_F(ImageTableTest, TheDefaultImageComesFirstAndOnlyItIsTheProductsImage) {
    // For product 7, images 1, 2 and 5 are published and 2 is the default. Image 3 is marked
    // default but unpublished, and image 4 belongs to product 8.
    ASSERT_TRUE(m->saveToDatabaseImage(
        RecordList<vantorel_image_Entity>{image(1, 7, 0, 1, "a.jpg", "a_t.jpg"), image(2, 7, 1, 1, "b.jpg", "b_t.jpg"),
                                          image(3, 7, 1, 0, "c.jpg", "c_t.jpg"), image(4, 8, 0, 1, "d.jpg", "d_t.jpg"),
                                          image(5, 7, 0, 1, "e.jpg", std::nullopt)}));

    auto many = m->getManyImageByKeyId(7);
    ASSERT_EQ(many.size(), 3u);
    EXPECT_EQ(many[0]->image_id, 2);
    // Just the first place is fixed, by the default flag. The order of images 1 and 5 behind it is
    // left open, so the ids are compared without order.
    EXPECT_THAT(imageIds(many), ::testing::UnorderedElementsAre(1, 2, 5));

    auto main = m->getImageByKeyId(7);
    ASSERT_NE(main, nullptr);
    // Image 3 carries the default flag too, so this also shows that an unpublished default is
    // passed over.
    EXPECT_EQ(main->image_id, 2);
    EXPECT_EQ(main->image_thumb_address, "b_t.jpg");
    EXPECT_EQ(m->getImageByKeyId(8), nullptr); // its only image is not the default
    EXPECT_EQ(m->getImageByKeyId(99), nullptr);
}

TEST_F(ImageTableTest, PublishedImageAddressesLeaveOutAbsentOnes) {
    ASSERT_TRUE(m->saveToDatabaseImage(RecordList<vantorel_image_Entity>{image(1, 7, 1, 1, "a.jpg", "a_t.jpg"),
                                                                         image(2, 7, 0, 1, "b.jpg", std::nullopt),
                                                                         image(3, 7, 0, 0, "c.jpg", "c_t.jpg")}));
    // The argument selects the publish flag: true gives images 1 and 2, false gives image 3.
    auto published = m->getPublishImages(true);
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0], (std::map<std::string, std::string>{{"imageFull", "a.jpg"}, {"imageThumb", "a_t.jpg"}}));
    // An absent thumbnail leaves its key out of the map instead of storing an empty text, so
    // readers must look for "imageThumb" before using it.
    EXPECT_EQ(published[1], (std::map<std::string, std::string>{{"imageFull", "b.jpg"}}));
    auto hidden = m->getPublishImages(false);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].at("imageFull"), "c.jpg");
}

TEST_F(ImageTableTest, IconsByTitleAndEveryIconAddress) {
    ASSERT_TRUE(m->saveToDatabaseIcon(
        RecordList<vantorel_icon_Entity>{icon(1, "top bar", "old.png", 1), icon(2, "top bar", "bar.png", 1),
                                         icon(3, "side", "side.png", 0), icon(4, "x", std::nullopt, 1)}));
    EXPECT_EQ(m->getFullImagePathByTitle("top bar"), "bar.png"); // the last row read wins
    // The title exists, but its icon has publish 0.
    EXPECT_EQ(m->getFullImagePathByTitle("side"), std::nullopt);
    EXPECT_EQ(m->getFullImagePathByTitle(""), std::nullopt);
    EXPECT_EQ(m->getFullImagePathByTitle(std::nullopt), std::nullopt);
    // The quotes must be matched as part of the title. Were the text pasted into the statement,
    // the condition after "or" would hold for every row and an address would come back.
    EXPECT_EQ(m->getFullImagePathByTitle("' or '1'='1"), std::nullopt);
    // This list ignores the publish flag, so side.png is in it, and it skips icon 4, which has no
    // name.
    EXPECT_THAT(m->getAllIconAddress(), ElementsAre("old.png", "bar.png", "side.png"));
}

class RelatedProductTest : public CatalogFixture {};

TEST_F(RelatedProductTest, RelatedSkusGivePublishedProductsByName) {
    ASSERT_TRUE(m->saveToDatabaseProduct(
        RecordList<vantorel_product_Entity>{product(1, "A", "Main"), product(2, "B", "Zulu"), product(3, "C", "Alpha"),
                                            product(4, "D", "Hidden", 0), product(5, "acme_5", "Placeholder")}));
    // Product 1 names five SKUs. D is unpublished and "missing" has no product, which leaves B, C
    // and acme_5. Sorted by name they are Alpha (3), Placeholder (5) and Zulu (2).
    ASSERT_TRUE(m->saveToDatabaseProductrelated(RecordList<vantorel_product_related_Entity>{
        related(1, "B,C,D,acme_5,missing"), related(2, "C"), related(3, std::nullopt), related(4, "Q,R"),
        related(6, "\u8336")}));

    auto list = m->getrelatedProductIDsByProductid(1);
    ASSERT_TRUE(list);
    EXPECT_THAT(productIds(*list), ElementsAre(3, 5, 2));
    // A SKU made of the client id, an underscore and the product id is a placeholder: the related
    // list finds the product by it, yet the record shows an empty SKU.
    EXPECT_EQ((*list)[1]->product_sku, "");
    EXPECT_FALSE(m->getrelatedProductIDsByProductid(2)); // one character
    EXPECT_FALSE(m->getrelatedProductIDsByProductid(3));
    EXPECT_FALSE(m->getrelatedProductIDsByProductid(6)); // one character of three bytes
    EXPECT_FALSE(m->getrelatedProductIDsByProductid(99));
    // "Q,R" is long enough to count as a list, but no product has those SKUs. The answer is a
    // present, empty list, unlike the absent one for texts of one character.
    auto none = m->getrelatedProductIDsByProductid(4);
    ASSERT_TRUE(none);
    EXPECT_THAT(*none, IsEmpty());
}
