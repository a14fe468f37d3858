/*
 * Checks the arithmetic and the texts of orders and their lines purely in memory, without saving
 * anything. Two builders make lines and orders; the tests then change quantities, prices, rates or
 * stored values and read the computed totals, discounts, line rates, attribute cells, serials and
 * time texts again. Since these values are worked out on reading, a change to a line shows up in
 * the order at once, unless a discounted total has been fixed.
 */
#include "Classes/Common/LanguageManager.h"
#include "Database/QuoteOrderEntity.h"
#include "tests/support/TestHome.h"

namespace {

// A price of -1 stands for no price in these tests, while 0 is a real price.
std::shared_ptr<QuoteOrderItemEntity> line(int quantity, double price, double finalPrice,
                                           const char* currency = "USD") {
    auto item = std::make_shared<QuoteOrderItemEntity>();
    item->quantity = quantity;
    item->price = price;
    item->finalPrice = finalPrice;
    item->currency = std::string(currency);
    return item;
}

// The rate is a percentage of the charged total, so the default of 100 means no reduction. The
// stored discount is left at its initial -1.
std::shared_ptr<QuoteOrderEntity> order(std::vector<std::shared_ptr<QuoteOrderItemEntity>> items, double rate = 100) {
    auto o = std::make_shared<QuoteOrderEntity>();
    o->currency = std::string("USD");
    o->discountRat = rate;
    o->items = std::move(items);
    return o;
}

using QuoteOrderEntityTest = testsupport::TestHome;

TEST_F(QuoteOrderEntityTest, ANewOrderIsEmptyWithADiscountThatFollowsTheRate) {
    QuoteOrderEntity fresh;
    ASSERT_NE(fresh.customer, nullptr);
    EXPECT_EQ(fresh.customer->customer_id, 0);
    // -1 marks that no discounted total has been fixed; discount() then computes one from the
    // lines and the rate.
    EXPECT_EQ(fresh.storedDiscount(), -1);
    EXPECT_TRUE(fresh.unsaved);
    EXPECT_FALSE(fresh.isInEdit);
    EXPECT_FALSE(fresh.isUploaded());
    EXPECT_EQ(fresh.serial, 0);
    EXPECT_EQ(fresh.discountRat, 0);
    EXPECT_EQ(fresh.customerNote(), "");
    EXPECT_FALSE(fresh.hasItems());
    EXPECT_EQ(fresh.total(), 0);
    EXPECT_EQ(fresh.originalTotal(), 0);
    EXPECT_EQ(fresh.newItemIndex(), 1);
    fresh.setCustomerNote(std::string("call first"));
    EXPECT_EQ(fresh.customerNote(), "call first");
}

TEST_F(QuoteOrderEntityTest, TotalsAndTheDiscountedTotalFollowTheLinesAndTheRate) {
    auto o = order({line(2, 10, 10), line(1, 5.5, 5.5)});
    // 2 x 10 + 1 x 5.5 = 25.5, and a rate of 100 leaves the discounted total the same.
    EXPECT_DOUBLE_EQ(o->total(), 25.5);
    EXPECT_DOUBLE_EQ(o->originalTotal(), 25.5);
    EXPECT_DOUBLE_EQ(o->discount(), 25.5);
    EXPECT_EQ(o->strDiscount(), "$25.50");
    EXPECT_EQ(o->strTotal(), "$25.50");

    o->discountRat = 90;
    // 25.5 x 90 / 100 = 22.95.
    EXPECT_DOUBLE_EQ(o->discount(), 22.95);
    EXPECT_EQ(o->strDiscount(), "$22.95");

    // The lines now come to 3 x 10 + 5.5 = 35.5, and the discount must follow without any call to
    // refresh it.
    o->items[0]->quantity = 3;
    EXPECT_DOUBLE_EQ(o->discount(), 35.5 * 0.9);

    // A fixed discounted total no longer follows the lines or the rate.
    o->setDiscount(20);
    o->discountRat = 50;
    EXPECT_DOUBLE_EQ(o->discount(), 20);
}

// The rate applies to what the lines charge, not to their list prices.
TEST_F(QuoteOrderEntityTest, TheRateDiscountsTheChargedTotalWhenListPricesDiffer) {
    struct Case {
        double rate;
        double discounted;
    };
    // Charged: 2 x 10 + 5.5 + 4 = 29.5. Listed: 2 x 12 + 8 = 32, as the third line has no list
    // price and adds nothing there. At a rate of 90 the result is 26.55, taken from 29.5 and not
    // from 32.
    auto o = order({line(2, 12, 10), line(1, 8, 5.5), line(1, -1, 4)});
    EXPECT_DOUBLE_EQ(o->total(), 29.5);
    EXPECT_DOUBLE_EQ(o->originalTotal(), 32);
    for (const Case& c : {Case{100, 29.5}, Case{90, 26.55}, Case{50, 14.75}, Case{0, 0}}) {
        o->discountRat = c.rate;
        EXPECT_DOUBLE_EQ(o->discount(), c.discounted) << c.rate;
    }
}

TEST_F(QuoteOrderEntityTest, StoredDiscountsOtherThanMinusOneAreReadAsTheyStand) {
    struct Case {
        double stored;
        double read;
        const char* text;
    };
    // Only -1 falls back to the computed 25.5 x 0.9 = 22.95. Another negative such as -5 is
    // returned as a number but shown as a dash, and 0 is a genuine fixed total. The text rounds to
    // cents, the number does not.
    const Case cases[] = {{0, 0, "$0.00"}, {-5, -5, "-"}, {12.345, 12.345, "$12.35"}, {-1, 22.95, "$22.95"}};
    for (const auto& c : cases) {
        auto o = order({line(2, 10, 10), line(1, 5.5, 5.5)}, 90);
        o->setDiscount(c.stored);
        EXPECT_DOUBLE_EQ(o->discount(), c.read) << c.stored;
        EXPECT_EQ(o->strDiscount(), c.text) << c.stored;
    }
}

TEST_F(QuoteOrderEntityTest, LinesWithoutAPriceAddNothingAndShowADash) {
    auto unpriced = line(3, -1, -1);
    auto pricedOnlyFinal = line(2, -1, 8);
    auto o = order({unpriced, pricedOnlyFinal, line(1, 4, 3)});
    // The unpriced line must not count as 3 x -1. The charged total is 2 x 8 + 1 x 3 = 19, and the
    // list total has just the 4 of the last line.
    EXPECT_DOUBLE_EQ(o->total(), 16 + 3);
    EXPECT_DOUBLE_EQ(o->originalTotal(), 4);

    EXPECT_EQ(unpriced->strPrice(), "-");
    EXPECT_EQ(unpriced->strFinalPrice(), "-");
    EXPECT_EQ(unpriced->strSubtotal(), "-");
    EXPECT_EQ(pricedOnlyFinal->strPrice(), "-");
    EXPECT_EQ(pricedOnlyFinal->strFinalPrice(), "-");
    EXPECT_EQ(pricedOnlyFinal->strSubtotal(), "$16.00");
    EXPECT_DOUBLE_EQ(pricedOnlyFinal->subtotal(), 16);
}

TEST_F(QuoteOrderEntityTest, MoneyTextsTakeTheSignOfTheCurrency) {
    // Large amounts bring in the thousands separators: 1000 x 1000.25 = 1,000,250.00.
    auto item = line(1000, 1234.5, 1000.25, "CNY");
    EXPECT_EQ(item->strPrice(), "\u00a51,234.50");
    EXPECT_EQ(item->strFinalPrice(), "\u00a51,000.25");
    EXPECT_EQ(item->strSubtotal(), "\u00a51,000,250.00");
    auto o = order({item});
    // The order's texts go by the order's own currency, not by that of its lines. EUR gets no sign
    // here, and neither does an unset currency.
    o->currency = std::string("EUR");
    EXPECT_EQ(o->strTotal(), "1,000,250.00");
    o->currency.reset();
    EXPECT_EQ(o->strOriginalTotal(), "1,234,500.00");
}

TEST_F(QuoteOrderEntityTest, TheSubtotalIsAlwaysComputed) {
    auto item = line(4, 10, 2.5);
    // The set value is ignored: the subtotal stays quantity times final price, 4 x 2.5 = 10.
    item->setSubtotal(99);
    EXPECT_DOUBLE_EQ(item->subtotal(), 10);
    item->quantity = 5;
    EXPECT_DOUBLE_EQ(item->subtotal(), 12.5);
}

TEST_F(QuoteOrderEntityTest, LineRatesFollowTheirRules) {
    struct Case {
        double price;
        double finalPrice;
        std::optional<double> stored; // absent: no rate was ever set
        float rate;
    };
    // Without a usable stored rate, the rate is final price x 100 / list price, so 45 against 50
    // gives 90. The order of the checks matters: a list price of -1 gives -1 even beside a stored
    // 80, but nothing charged and a 0 rate gives 100.
    const Case cases[] = {
        {50, 0, std::nullopt, 100.0f}, // nothing charged, no rate set
        {50, 0, 0, 0.0f},              // a rate of 0 stays 0
        {50, 0, 50, 50.0f},            // the set rate, whatever is charged
        {0, 7, 0, 100.0f},             // no list price to compare
        {0, 0, 0, 100.0f},
        {-1, 7, 80, -1.0f},            // no list price at all
        {-1, 0, 0, 100.0f},            // no list price, nothing charged
        {50, 45, 0, 90.0f},            // a stored 0 beside a charged price: computed
        {50, 45, std::nullopt, 90.0f}, // computed
        {50, 45, 80, 80.0f},           // typed by the user
        {30, 10, 0, 33.333332f}        // narrowed to single precision
    };
    for (const auto& c : cases) {
        auto item = line(1, c.price, c.finalPrice);
        // An unset rate and a rate of 0 are different inputs, so the setter is called just for
        // cases that carry a value.
        if (c.stored) item->setDiscontRat(*c.stored);
        EXPECT_EQ(item->discontRat(), c.rate)
            << c.price << " " << c.finalPrice << " " << (c.stored ? std::to_string(*c.stored) : "unset");
    }
    // Comparing as doubles shows the narrowing: the float nearest to 33.33... is not equal to the
    // double result of the same division.
    EXPECT_NE(static_cast<double>(line(1, 30, 10)->discontRat()), 10.0 * 100 / 30);
}

TEST_F(QuoteOrderEntityTest, AttributeTextsAsLinesAndAsCells) {
    auto item = line(1, 1, 1);
    EXPECT_EQ(item->attributesShow(), "");
    EXPECT_TRUE(item->attributesArray().empty());
    item->attributes = std::string("");
    EXPECT_TRUE(item->attributesArray().empty());

    item->attributes = std::string("Color:Red,Size:L");
    // Each comma becomes a line break, and the last entry ends with one too.
    EXPECT_EQ(item->attributesShow(), "Color:Red\nSize:L\n");
    auto cells = item->attributesArray();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(*cells[0]->fieldName, "Color");
    EXPECT_EQ(*cells[0]->attributeValue, "Red");
    EXPECT_EQ(*cells[1]->fieldName, "Size");
    EXPECT_EQ(*cells[1]->attributeValue, "L");

    // An entry becomes a cell when it has exactly one colon. Bare has none and Size:L:XL has two,
    // so both are skipped without affecting Color:Red.
    item->attributes = std::string("Color:Red,Bare,Size:L:XL");
    cells = item->attributesArray();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(*cells[0]->fieldName, "Color");
    EXPECT_EQ(*cells[0]->attributeValue, "Red");
}

TEST_F(QuoteOrderEntityTest, NextLineSerialIsOneAboveTheLargest) {
    auto o = order({line(1, 1, 1), line(1, 1, 1), line(1, 1, 1)});
    // Lines that were never given a serial hold 0, so the next one is 1 although three lines
    // exist.
    EXPECT_EQ(o->newItemIndex(), 1);
    o->items[0]->serial = 7;
    o->items[1]->serial = 12;
    o->items[2]->serial = 3;
    // The largest serial is 12, in the middle of the list, so neither the last line nor the number
    // of lines may decide the result.
    EXPECT_EQ(o->newItemIndex(), 13);
    EXPECT_TRUE(o->hasItems());
}

TEST_F(QuoteOrderEntityTest, TheEditorTimeTextFollowsTheInterfaceLanguage) {
    auto o = order({});
    o->mdate = std::string("03/02/2014 14:05:09");
    // Language 1 shows the date as month/day/year and language 2 as year/month/day, both after the
    // time, without seconds and with a two-digit year.
    LanguageManager::sharedInstance().setCurrentLanguage(1);
    EXPECT_EQ(o->mdateShow(), "14:05 03/02/14");
    LanguageManager::sharedInstance().setCurrentLanguage(2);
    EXPECT_EQ(o->mdateShow(), "14:05 14/03/02");
    // The language lives in a shared instance, so it is put back before the remaining checks.
    LanguageManager::sharedInstance().setCurrentLanguage(1);

    // The stored form is month/day/year with a time. A year-first date, a missing time, or month
    // 13 with day 45 gives no value instead of a half-parsed text.
    for (const char* bad : {"2014-03-02 14:05:09", "03/02/2014", "", "13/45/2014 14:05:09"}) {
        o->mdate = std::string(bad);
        EXPECT_FALSE(o->mdateShow().has_value()) << bad;
    }
    o->mdate.reset();
    EXPECT_FALSE(o->mdateShow().has_value());
}

} // namespace
