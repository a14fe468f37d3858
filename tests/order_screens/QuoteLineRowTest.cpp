// One quote line row: each edit of quantity, rate or discounted price, typed
// as a person types it, and what it leaves in the row and in the line.
#include "Classes/Common/PublicFunction.h"
#include "Classes/Order/QuoteOrderItemsTableViewCell.h"
#include "tests/order_screens/OrderScreensFixture.h"

#include <cmath>

namespace {

using ordertest::DemoOrderTest;

// Counts the row's delegate calls, so a test can tell a callback sent once from one that is
// missing or repeated. The image taps keep the row pointer, which shows that the row reports
// itself.
struct RowListener : QuoteOrderItemDelegate {
    void QuoteOrderItemCellBeginEdit(QuoteOrderItemsTableViewCell*) override { ++begun; }
    void QuoteOrderItemCellChanged(QuoteOrderItemsTableViewCell*) override { ++changed; }
    void tapImage(QuoteOrderItemsTableViewCell* row) override { tapped.push_back(row); }
    int begun = 0, changed = 0;
    std::vector<QuoteOrderItemsTableViewCell*> tapped;
};

enum Field { Quantity, Rate, Price };

struct EditCase {
    const char* name;
    // A negative value stands for a line without a list price: showRow and the test turn it into
    // setIsNullPrice(true), and the fields then show dashes.
    double listPrice;
    Field field;
    const char* typed;
    const char* quantityText;
    const char* rateText;
    const char* priceText;
    int quantity;
    double finalPrice;
    // The line starts without a rate set by showRow, so a refused rate or a negative quantity
    // leaves 0 here while the field shows 100.00. The capped quantity does write 100.
    double storedRate; // what the line keeps as its rate
    // True means that an alert is expected, not that the line stays as it was: 3000000000 pieces
    // raise the alert and still leave 1000000 in the line.
    bool refused;
    // May differ from rateText, because the field after a price edit shows a whole rate and the
    // reloaded row shows two decimals. For 80.00 of 96.40 the share is 82.9876, shown first as
    // 83.00 and then as 82.99.
    const char* rateShownAgain; // the rate field when the row shows the line again
};

// GoogleTest finds this overload through the argument's namespace and prints the case name for a
// parameter instead of its raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class QuoteLineRowEdit : public DemoOrderTest, public ::testing::WithParamInterface<EditCase> {
protected:
    // Builds a fresh line and an editable row in a live window, because the edits are typed
    // through the screen. The quantity starts at 2, which is the figure a refused edit has to
    // leave behind.
    void showRow(double listPrice) {
        line = std::make_shared<QuoteOrderItemEntity>();
        line->product = pricedProducts(1).at(0);
        line->sku = "SKU-1";
        line->currency = "USD";
        line->quantity = 2;
        line->price = listPrice;
        // Charging the list price makes the rate field start at 100.00. In the case without a list
        // price both prices start at -1, and the quantity edit must turn this one into 0.
        line->finalPrice = listPrice;
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        row = std::make_shared<QuoteOrderItemsTableViewCell>();
        row->setFrame({0, 200, 1024, 100});
        screen->view()->addSubview(row);
        row->setDelegate(&listener);
        row->setQuoteOrderItem(line, thumbnailOf(line->product->product_id));
        row->setReadOnly(false);
        row->setCouldModifyPrice(true);
        // Comes after setCouldModifyPrice(true), so a row without a price ends with its price
        // field locked even though price changes are allowed.
        row->setIsNullPrice(listPrice < 0);
        row->fitDiscountPriceField();
        settle();
    }
    // The thumbnail the editor hands a row of the product.
    std::optional<std::string> thumbnailOf(int productId) const {
        auto image = data->getImageByKeyId(productId);
        return image ? image->image_thumb_address : std::nullopt;
    }
    // Returns a borrowed pointer, valid only while the row lives. A new Field value would fall
    // through to the discounted price unless it gets a branch here.
    KTTextField* field(Field f) const {
        return f == Quantity ? row->quantityTextField.get()
               : f == Rate   ? row->txtDiscountRat.get()
                             : row->txtDiscountPrice.get();
    }

    RowListener listener;
    std::shared_ptr<QuoteOrderItemEntity> line;
    std::shared_ptr<QuoteOrderItemsTableViewCell> row;
};

TEST_P(QuoteLineRowEdit, TheEditedFigureAndTheOneThatDependsOnItReachTheLine) {
    const EditCase& c = GetParam();
    showRow(c.listPrice);
    replaceText(field(c.field), c.typed);
    // The alert is answered before the fields are read, so the checks below see the row as the
    // person finds it after the refusal.
    if (c.refused) {
        ASSERT_NE(alert(), nullptr) << "the refusal is told";
        answerAlertKey("OK");
    } else {
        EXPECT_EQ(alert(), nullptr) << alertMessage();
    }
    EXPECT_EQ(row->quantityTextField->text(), c.quantityText);
    EXPECT_EQ(row->txtDiscountRat->text(), c.rateText);
    EXPECT_EQ(row->txtDiscountPrice->text(), c.priceText);
    EXPECT_EQ(line->quantity, c.quantity);
    EXPECT_NEAR(line->finalPrice, c.finalPrice, 1e-9);
    // The tolerance is wider than for the price because the table writes rates to four decimals,
    // such as 82.9876 for 80 / 96.40.
    EXPECT_NEAR(line->storedDiscontRat(), c.storedRate, 1e-3);
    EXPECT_EQ(listener.begun, 1);
    EXPECT_EQ(listener.changed, 1); // refused or not
    if (!c.refused) {
        EXPECT_EQ(row->subTotalLabel->text(), "$" + PublicFunction::doubleFormate(c.quantity * c.finalPrice));
    }
    // The discounted price ends ten points before the subtotal column.
    EXPECT_NEAR(row->txtDiscountPrice->frame().maxX(), row->subTotalLabel->frame().origin.x - 10, 1e-6);
    // The row shown again reads the rate from the line's own rule.
    row->setQuoteOrderItem(line, thumbnailOf(line->product->product_id));
    row->setIsNullPrice(c.listPrice < 0);
    EXPECT_EQ(row->txtDiscountRat->text(), c.rateShownAgain);
}

// A typed price is cut to the list price, so 120 becomes 96.40, but a rate may go above 100: 150
// charges 96.40 × 1.5 = 144.60. A price of 0 keeps the rate at 100, while a rate of 0 brings the
// price to 0. Only a typed price gains separators: 1234.50 turns into 1,234.50, yet half of 2469
// is shown as 1234.50.
INSTANTIATE_TEST_SUITE_P(
    Edits, QuoteLineRowEdit,
    ::testing::Values(
        EditCase{"PriceBelowList", 96.40, Price, "80.00", "2", "83.00", "80.00", 2, 80, 82.9876, false, "82.99"},
        EditCase{"PriceAboveListIsCut", 96.40, Price, "120", "2", "100.00", "96.40", 2, 96.40, 100, false, "100.00"},
        EditCase{"PriceZero", 96.40, Price, "0", "2", "100.00", "0.00", 2, 0, 100, false, "100.00"},
        EditCase{"PriceWithSeparators", 2000, Price, "1234.50", "2", "62.00", "1,234.50", 2, 1234.5, 61.725, false,
                 "61.72"},
        EditCase{"RateHalf", 96.40, Rate, "50", "2", "50.00", "48.20", 2, 48.2, 50, false, "50.00"},
        EditCase{"RatePlainDigits", 2469, Rate, "50", "2", "50.00", "1234.50", 2, 1234.5, 50, false, "50.00"},
        EditCase{"RateZero", 96.40, Rate, "0", "2", "0.00", "0.00", 2, 0, 0, false, "0.00"},
        EditCase{"RateAboveHundredCharges", 96.40, Rate, "150", "2", "150.00", "144.60", 2, 144.6, 150, false,
                 "150.00"},
        EditCase{"RateTooLargeToChargeRefused", 96.40, Rate, "99999999999999999", "2", "100.00", "96.40", 2, 96.40, 0,
                 true, "100.00"},
        EditCase{"RateOneDecimalRefused", 96.40, Rate, "12.5", "2", "100.00", "96.40", 2, 96.40, 0, true, "100.00"},
        EditCase{"QuantityWhole", 96.40, Quantity, "5.50", "5", "100.00", "96.40", 5, 96.40, 100, false, "100.00"},
        EditCase{"QuantityThousands", 96.40, Quantity, "1200", "1,200", "100.00", "96.40", 1200, 96.40, 100, false,
                 "100.00"},
        EditCase{"QuantityZeroIsReported", 96.40, Quantity, "0", "0", "100.00", "96.40", 0, 96.40, 100, false,
                 "100.00"},
        EditCase{"QuantityAboveTheMaximumIsCappedAndTold", 96.40, Quantity, "3000000000", "1,000,000", "100.00",
                 "96.40", 1000000, 96.40, 100, true, "100.00"},
        EditCase{"QuantityNegativeRefused", 96.40, Quantity, "-3", "2", "100.00", "96.40", 2, 96.40, 0, true, "100.00"},
        EditCase{"NoListPriceCountsDashesAsZero", -1, Quantity, "3", "3", "-", "-", 3, 0, 0, false, "-"}));

// A plain TEST_F on the parameterized fixture runs once and has no parameter, so neither this body
// nor a helper it uses may call GetParam().
TEST_F(QuoteLineRowEdit, ModesSwitchTheFieldsAndAReusedRowShowsItsSignsAgain) {
    showRow(10);
    row->setReadOnly(true);
    for (KTTextField* f : {row->quantityTextField.get(), row->txtDiscountRat.get(), row->txtDiscountPrice.get()}) {
        EXPECT_FALSE(f->isEnabled());
        EXPECT_EQ(f->borderStyle(), ui::TextField::BorderStyle::None);
        // Read-only fields lose their border and sit at 40; the editable quantity field sits two
        // points higher, at 38.
        EXPECT_EQ(f->frame().origin.y, 40);
    }
    row->setReadOnly(false);
    // Taking away the right to change prices locks the rate but leaves the quantity editable.
    row->setCouldModifyPrice(false);
    EXPECT_TRUE(row->quantityTextField->isEnabled());
    EXPECT_EQ(row->quantityTextField->frame().origin.y, 38);
    EXPECT_FALSE(row->txtDiscountRat->isEnabled());
    row->setCouldModifyPrice(true);
    EXPECT_TRUE(row->txtDiscountPrice->isEnabled());

    row->setIsNullPrice(true);
    EXPECT_EQ(row->priceLabel->text(), "-");
    EXPECT_EQ(row->lblPercentFlag->text(), "");
    EXPECT_FALSE(row->txtDiscountPrice->isEnabled());
    // Gives the same row a line again, as a table does with a reused cell. The percent and
    // currency signs cleared by the missing price have to come back.
    row->setQuoteOrderItem(line, thumbnailOf(line->product->product_id));
    row->setIsNullPrice(false);
    EXPECT_EQ(row->lblPercentFlag->text(), "%");
    EXPECT_EQ(row->lblDiscountCurrency->text(), "$");
    EXPECT_EQ(row->txtDiscountPrice->textAlignment(), gfx::TextAlignment::Right);

    ASSERT_TRUE(tap(row->imageImageView.get()));
    EXPECT_EQ(listener.tapped, std::vector<QuoteOrderItemsTableViewCell*>{row.get()});
}

} // namespace
