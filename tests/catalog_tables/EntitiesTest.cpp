/*
 * Checks the logic the record types carry themselves, with no database involved: splitting
 * attribute and info texts, copying a library favourite, the empty starting state, and the money
 * texts of a price. Most tests run a table of inputs and expected texts through a fresh record for
 * each row, and print the input when a row fails.
 */
#include "Database/Entities.h"

#include <gtest/gtest.h>

// Each piece between commas gets its own line end, and empty pieces count too. ",Size:L," has
// three pieces, empty, "Size:L" and empty, and so gives three lines. An absent or empty text gives
// no line at all.
TEST(ProductEntity, AttributesShowPutsEachPairOnItsOwnLine) {
    struct Case {
        std::optional<std::string> attributes;
        std::string shown;
    } cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {"Color:Red", "Color:Red\n"},
        {"Color:Red,Size:L", "Color:Red\nSize:L\n"},
        {"Color:Red,,Size:L", "Color:Red\n\nSize:L\n"},
        {",Size:L,", "\nSize:L\n\n"},
    };
    for (const auto& c : cases) {
        vantorel_product_Entity product;
        product.attributes = c.attributes;
        EXPECT_EQ(product.attributesShow(), c.shown) << c.attributes.value_or("<absent>");
    }
}

// The text is cut at the first comma, so later commas stay in the duration. A duration of one
// character is dropped: "MP4,5" gives none. Length is counted in characters and not in bytes, as
// the last two rows show.
TEST(LibraryFilesEntity, InfoSplitsIntoFormatAndDuration) {
    struct Case {
        std::optional<std::string> info;
        std::string infoShow;
        std::string duration;
    } cases[] = {
        {std::nullopt, "", ""},
        {"", "", ""},
        {"MP4,03:25", "MP4", "03:25"},
        {"MP4", "MP4", ""},
        {"MP4,5", "MP4", ""},
        {",03:25", "", "03:25"},
        {"MP4,03:25,extra", "MP4", "03:25,extra"},
        {"MP4,\u5206", "MP4", ""},         // one character of three bytes
        {"MP4,3\u5206", "MP4", "3\u5206"}, // two characters
    };
    for (const auto& c : cases) {
        vantorel_library_files_Entity file;
        file.info = c.info;
        EXPECT_EQ(file.infoShow(), c.infoShow) << c.info.value_or("<absent>");
        EXPECT_EQ(file.duration(), c.duration) << c.info.value_or("<absent>");
    }
}

TEST(LibraryFilesEntity, CopyOfAFavouriteIsAPlainFileRecordWithTheStoredFields) {
    vantorel_library_favorite_Entity favourite;
    favourite.id = 7;
    favourite.title = "Brochure";
    favourite.file_name = "b.pdf";
    favourite.category = 3;
    favourite.type = "PDF";
    favourite.date = "2013-01-02 10:00:00";
    favourite.description = "d";
    favourite.ordering = 4;
    favourite.published = 1;
    favourite.cover_image = "b.png";
    favourite.info = "PDF,12";

    std::shared_ptr<vantorel_library_files_Entity> copy = favourite.copy();
    EXPECT_NE(copy.get(), static_cast<vantorel_library_files_Entity*>(&favourite));
    EXPECT_EQ(copy->id, 7);
    EXPECT_EQ(copy->title, "Brochure");
    EXPECT_EQ(copy->file_name, "b.pdf");
    EXPECT_EQ(copy->category, 3);
    EXPECT_EQ(copy->type, "PDF");
    EXPECT_EQ(copy->date, "2013-01-02 10:00:00");
    EXPECT_EQ(copy->description, "d");
    EXPECT_EQ(copy->ordering, 4);
    EXPECT_EQ(copy->published, 1);
    EXPECT_EQ(copy->cover_image, "b.png");
    // The duration is read out of info, so "12" shows that "PDF,12" was copied as well.
    EXPECT_EQ(copy->duration(), "12");
}

TEST(Entities, StartEmpty) {
    vantorel_product_price_Entity price;
    EXPECT_EQ(price.price, 0.0);
    EXPECT_FALSE(price.currency);
    EXPECT_FALSE(price.discount_flag);
    EXPECT_FALSE(price.discount_start_date);
    EXPECT_FALSE(price.isHidden());
    // A negative price means hidden, while the starting price of 0 is an ordinary price.
    price.price = -1;
    EXPECT_TRUE(price.isHidden());

    vantorel_tag_entity tag;
    EXPECT_TRUE(tag.products.empty());
    EXPECT_FALSE(tag.tag_name);
}

// A price of -1 blanks both texts, even with a discount price of 99. A negative discount price
// alone hides nothing and is shown as zero. CNY and USD get a symbol, EUR and an absent currency
// just the number, grouped by thousands and rounded to two decimals.
TEST(PriceEntity, MoneyTextsFollowTheCurrencyAndTheHiddenPrice) {
    struct Case {
        double price;
        double discountPrice;
        std::optional<std::string> currency;
        std::string strPrice;
        std::string strDiscountPrice;
        bool hidden;
    } cases[] = {
        {1234.5, 1000, "CNY", "\u00a51,234.50", "\u00a51,000.00", false},
        {0, 0, "USD", "$0.00", "$0.00", false},
        {0, 12.5, "EUR", "0.00", "12.50", false},
        {0, 0, std::nullopt, "0.00", "0.00", false},
        {-1, 99, "CNY", "", "", true},
        {1234567.891, -5, "USD", "$1,234,567.89", "$0.00", false},
    };
    for (const auto& c : cases) {
        vantorel_product_price_Entity record;
        record.price = c.price;
        record.discount_price = c.discountPrice;
        record.currency = c.currency;
        EXPECT_EQ(record.strPrice(), c.strPrice) << c.price;
        EXPECT_EQ(record.strDiscountPrice(), c.strDiscountPrice) << c.price;
        EXPECT_EQ(record.isHidden(), c.hidden) << c.price;
    }
}
