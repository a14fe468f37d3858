/*
 * Tests how price rows are stored and read back by product, and how a read record shows its price
 * and discount. The price() helper builds a record, saveToDatabasePrice() stores it and
 * getPriceEntityByProductId() returns it with discount_flag worked out. That flag depends on the
 * current time, so the window test sets the fixture's clock first.
 */
#include "CatalogFixture.h"

namespace {

// The discount price is half the amount, so 1234.5 gives 617.25. An absent start or end stays
// without a value. discount_flag is not set here, so a test that finds it true sees a derived
// value.
std::shared_ptr<vantorel_product_price_Entity> price(int priceId, int productId, double amount,
                                                     std::optional<double> start, std::optional<double> end) {
    auto p = std::make_shared<vantorel_product_price_Entity>();
    p->price_id = priceId;
    p->product_id = productId;
    p->price = amount;
    p->currency = "CNY";
    p->discount_price = amount / 2;
    p->discount_start_date = start;
    p->discount_end_date = end;
    return p;
}

} // namespace

class PriceTableTest : public CatalogFixture {
protected:
    double now() const { return fnd::Clock::current(); }
};

TEST_F(PriceTableTest, ARowReadsBackWithEveryField) {
    auto p = price(1, 7, 1234.5, 100.0, 200.5);
    p->vendor_group_id_list = "1,2";
    p->vendor_state_id_list = "3";
    p->vendor_id_list = "4";
    p->customer_id_list = "5";
    p->discount_identifier = "spring";
    p->discount_publish = 1;
    p->tier_start_date = 300.0;
    p->tier_end_date = 400.0;
    p->tier_quantity_price = "10:5";
    p->tier_publish = 1;
    p->discontRat = 90.0;
    ASSERT_TRUE(m->saveToDatabasePrice(RecordList<vantorel_product_price_Entity>{p}));

    auto read = m->getPriceEntityByProductId(7);
    EXPECT_EQ(read->price_id, 1);
    EXPECT_EQ(read->product_id, 7);
    EXPECT_EQ(read->vendor_group_id_list, "1,2");
    EXPECT_EQ(read->vendor_state_id_list, "3");
    EXPECT_EQ(read->currency, "CNY");
    EXPECT_EQ(read->discount_identifier, "spring");
    EXPECT_EQ(read->tier_quantity_price, "10:5");
    EXPECT_EQ(read->tier_publish, 1);
    EXPECT_DOUBLE_EQ(read->price, 1234.5);
    EXPECT_DOUBLE_EQ(read->discount_price, 617.25);
    EXPECT_DOUBLE_EQ(read->discontRat, 90.0);
    // The dates are optionals, which EXPECT_DOUBLE_EQ does not take. Exact comparison works
    // because 100.0 and 200.5 have exact binary forms.
    EXPECT_EQ(read->discount_start_date, 100.0);
    EXPECT_EQ(read->discount_end_date, 200.5);
    EXPECT_EQ(read->tier_start_date, 300.0);
    EXPECT_EQ(read->tier_end_date, 400.0);
    // The currency CNY gives the yen sign; the amount gets a thousands separator and two decimals.
    EXPECT_EQ(read->strPrice(), "\u00a51,234.50");

    // Stored as given, not read back.
    auto stored = db->executeQuery("select vendor_id_list, customer_id_list, discount_publish from vantorel_product_price");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.stringForColumn("vendor_id_list"), "4");
    EXPECT_EQ(stored.stringForColumn("customer_id_list"), "5");
    EXPECT_EQ(stored.intForColumn("discount_publish"), 1);
}

TEST_F(PriceTableTest, TheDiscountAppliesWithinItsWindowBoundsIncluded) {
    // Set before the cases are built, because their dates are computed from now() at that point.
    // "Starts now" thus begins at exactly 1700000000 and ends at 1700003600, and the read sees the
    // same moment.
    clock->set(1'700'000'000.0);
    struct Case {
        const char* what;
        double amount;
        std::optional<double> start;
        std::optional<double> end;
        bool applies;
    } cases[] = {
        {"both dates absent", 10, std::nullopt, std::nullopt, false},
        {"starts now", 10, now(), now() + 3600, true},
        {"ends now", 10, now() - 3600, now(), true},
        {"ended one second ago", 10, now() - 3600, now() - 1, false},
        {"starts in one second", 10, now() + 1, now() + 3600, false},
        {"negative price inside the window", -1, now() - 3600, now() + 3600, false},
    };
    // Earlier rows stay in the table, so each case gets its own product and price id. With a
    // shared product id, a lookup could return the row of another case.
    int productId = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(m->saveToDatabasePrice(
            RecordList<vantorel_product_price_Entity>{price(productId, productId, c.amount, c.start, c.end)}));
        EXPECT_EQ(m->getPriceEntityByProductId(productId)->discount_flag, c.applies) << c.what;
        ++productId;
    }
}

TEST_F(PriceTableTest, WithoutARowTheRecordIsFreshAndShowsZero) {
    // A product without a price gives a default record, not null, so callers can use it directly.
    // Without a currency the text has no sign: "0.00".
    auto none = m->getPriceEntityByProductId(5);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->price, 0.0);
    EXPECT_FALSE(none->currency);
    EXPECT_FALSE(none->discount_flag);
    EXPECT_EQ(none->strPrice(), "0.00");
    EXPECT_FALSE(none->isHidden());
}

TEST_F(PriceTableTest, TwoRowsOfOneProductAreBothStoredAndTheLastReadWins) {
    ASSERT_TRUE(m->saveToDatabasePrice(RecordList<vantorel_product_price_Entity>{
        price(1, 7, 10, std::nullopt, std::nullopt), price(2, 7, 20, std::nullopt, std::nullopt)}));
    // The price id is the key, not the product id, so the second row does not replace the first.
    // The lookup then returns price id 2.
    EXPECT_EQ(count("vantorel_product_price"), 2);
    EXPECT_EQ(m->getPriceEntityByProductId(7)->price_id, 2);
    EXPECT_FALSE(m->saveToDatabasePrice(std::nullopt));
}
