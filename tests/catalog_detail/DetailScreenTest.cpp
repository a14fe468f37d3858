// The product detail screen on the demo client, driven through the window as
// a person would: moving through the list, choosing attributes, the quantity,
// adding to the order with the currency question, edit mode and the toggles.
#include "DemoCatalogFixture.h"

#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Common/Language.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/Graphics/TextLayout.h"
#include "tests/support/ScreenChecks.h"

#include <any>
#include <functional>

namespace {

// The text is looked up at the time of the call, so an expectation follows the language that is
// set then.
std::string L(const char* key) { return Language::text(key); }

// The tag strip's button of a tag index.
ui::Button* tagButton(ui::View* strip, int index) {
    // Only direct subviews are searched, and views that are not buttons are passed over, so a tag
    // shared with another kind of view does no harm. Without a match the result is nullptr, which
    // callers check before tapping.
    for (const auto& v : strip->subviews()) {
        auto* b = dynamic_cast<ui::Button*>(v.get());
        if (b && b->tag() == index) return b;
    }
    return nullptr;
}

// Drives one detail controller per test. The tests act through automation taps and swipes, then
// compare the controller's labels with the product list, the order store and the database.
class DetailScreen : public DemoCatalog {
protected:
    // Opens the detail screen on product `index` of every published product.
    ProductDetailController* open(int index) {
        // The index is not checked here, so it has to lie within the list; with the demo's 60
        // products that is 0 to 59. The same index becomes the controller's tag, its place in
        // productArray, and the list, place and count are set before the controller goes into the
        // window.
        products = data->getAllProducts();
        detail = std::make_shared<ProductDetailController>();
        auto product = products[std::size_t(index)];
        detail->setProductEntity(product);
        detail->setProductID(product->product_id);
        detail->productArray = products;
        detail->tag = index;
        detail->productCount = int(products.size());
        // This label is not put into the window. The fixture keeps it so that a test can read what
        // the controller writes there, such as a name followed by "( 2 / 60 )".
        title = std::make_shared<ui::Label>(gfx::Rect{0, 0, 600, 30});
        detail->lblTitle = title;
        nav = std::make_shared<ui::NavigationController>(detail);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        automation->runPending();
        return detail.get();
    }
    void setQuantity(const std::string& text) {
        // The field is emptied first because typing would otherwise add to the quantity already
        // there. An empty text is a case of its own: nothing is typed and the field stays empty.
        detail->countTextField->setText("");
        if (!text.empty()) {
            ASSERT_TRUE(automation->type(detail->countTextField.get(), text));
        }
        // Giving up the focus ends the editing before the test taps a button, and runPending lets
        // the work this sets off finish.
        detail->countTextField->resignFirstResponder();
        automation->runPending();
    }
    // Opens the chooser of attribute i and picks its option j.
    void choose(int i, int j) {
        // Each step depends on the one before: the tap opens the list, the half second lets it
        // appear, and only then is row j looked up in section 0. ASSERT macros need a function
        // that returns nothing, so failures are reported here and not handed back.
        ASSERT_TRUE(automation->tap(detail->attributeView->buttonAtIndex(i)));
        settle(0.5);
        ui::TableView* list = detail->attributeView->attributeListView();
        ASSERT_TRUE(detail->attributeView->showList());
        ASSERT_NE(list->cellForRowAtIndexPath({0, j}), nullptr);
        ASSERT_TRUE(automation->tap(list->cellForRowAtIndexPath({0, j})));
    }
    std::string alertMessage() const {
        // No alert reads as an empty text, so a case table can write "" for an input that raises
        // no alert.
        return ui::AlertView::currentAlert() ? ui::AlertView::currentAlert()->message() : std::string();
    }
    void answerAlert(int index) {
        ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
        ASSERT_TRUE(automation->tap(ui::AlertView::currentAlert()->buttonAtIndex(index)));
    }
    // A line in dollars in the current order, as another client's catalogue would leave it.
    void putDollarLineIntoOrder() {
        // The line is added in the ordinary way and only then switched to dollars. The first item
        // is the one changed, so the order has to be empty beforehand or a different line would be
        // hit.
        auto store = QuoteOrderStore::sharedQuoteOrderStore();
        auto other = data->getProductByProductId(1010);
        ASSERT_NE(other, nullptr);
        other->count = 1;
        other->attributes = "";
        ASSERT_TRUE(store->addToOrder(other));
        store->curQuoteOrder()->items.front()->currency = "USD";
    }

    std::vector<std::shared_ptr<vantorel_product_Entity>> products;
    std::shared_ptr<ProductDetailController> detail;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Label> title;
};

// The expected sku, prices and number of choosers are those of the first product in the demo data,
// so a change to that data has to be followed here.
TEST_F(DetailScreen, ShowsTheProductWithItsDiscountPicturesAndChoosers) {
    open(0);
    auto product = products[0];
    EXPECT_EQ(detail->productNameLabel->text(), product->product_name.value_or(""));
    EXPECT_EQ(detail->skuLabel->text(), "QL-ZS-101");
    auto price = data->getPriceEntityByProductId(product->product_id);
    ASSERT_TRUE(price->discount_flag) << "the demo's first product runs a discount";
    EXPECT_EQ(detail->priceLabel->text(), "¥1,680.00");
    EXPECT_EQ(detail->discountprice->text(), "¥1,480.00");
    // Both prices are visible side by side: the discount price has to start more than 20 to the
    // right of the list price.
    EXPECT_GT(detail->discountprice->frame().x(), detail->priceLabel->frame().x() + 20);
    EXPECT_FALSE(detail->priceLabel->subviews().empty()) << "the list price is struck through";
    EXPECT_TRUE(detail->tapToLeftProduct->isHidden());
    EXPECT_FALSE(detail->tapToRightProduct->isHidden());
    EXPECT_FALSE(detail->manyImagesView->isHidden());
    // Each picture adds 128 to the strip's width and the total is 8 less, so three pictures would
    // make 3 * 128 - 8 = 376.
    EXPECT_EQ(detail->manyImagesView->contentSize().width, 128.0 * detail->manyImagesArray().size() - 8);
    EXPECT_FALSE(detail->relatedBtn->isHidden());
    EXPECT_FALSE(detail->tagsChooseView->isHidden());
    ASSERT_EQ(detail->attributeView->attributeAry().size(), 2u);
    EXPECT_EQ(detail->attributeView->buttonAtIndex(0)->currentTitle(), L("PLEASESELECT"));
    EXPECT_EQ(detail->countTextField->text(), "1");
    EXPECT_EQ(detail->addToOrderBtn->currentTitle(), L("ADDTOORDER"));

    gfx::Image shot = shoot("detail");
    ASSERT_EQ(shot.pixelWidth(), 1024);
    // The large picture is drawn: the picture area is not one flat colour.
    int differing = 0;
    // One pixel inside the picture area is the reference for a grid with steps of 7: 75 columns by
    // 60 rows, or 4500 samples. A sample differs when its red, green and blue are together more
    // than 0.1 away, and more than 200 of them must, which a flat area cannot reach.
    gfx::Color first = shot.pixelAt(100, 150);
    for (int x = 60; x < 580; x += 7)
        for (int y = 40; y < 460; y += 7) {
            gfx::Color p = shot.pixelAt(x, y);
            if (std::abs(p.red - first.red) + std::abs(p.green - first.green) + std::abs(p.blue - first.blue) > 0.1)
                ++differing;
        }
    EXPECT_GT(differing, 200);
}

// A swipe to the right goes back one product, as the left arrow does, so the first swipe returns
// from 1 to 0 and the second finds nothing before it.
TEST_F(DetailScreen, ArrowsAndSwipesWalkTheListAndStopAtItsEnds) {
    open(0);
    ASSERT_TRUE(automation->tap(detail->tapToRightProduct.get()));
    settle(1);
    EXPECT_EQ(detail->tag, 1);
    EXPECT_EQ(detail->productID, products[1]->product_id);
    EXPECT_EQ(detail->productNameLabel->text(), products[1]->product_name.value_or(""));
    EXPECT_FALSE(detail->tapToLeftProduct->isHidden());
    // The tag counts from 0 and the title from 1, so tag 1 reads as 2 of 60.
    EXPECT_EQ(title->text(), products[1]->product_name.value_or("") + "  ( 2 / 60 )");
    EXPECT_EQ(detail->countTextField->text(), "1");

    ASSERT_TRUE(automation->swipe(detail->view(), ui::SwipeGestureRecognizer::Right, 200));
    settle(1);
    EXPECT_EQ(detail->tag, 0);
    EXPECT_TRUE(detail->tapToLeftProduct->isHidden());
    ASSERT_TRUE(automation->swipe(detail->view(), ui::SwipeGestureRecognizer::Right, 200));
    // The toast is checked straight after the swipe, with no settle in between that would let it
    // finish and disappear.
    EXPECT_TRUE(toastShown(L("FIRSTPRODUCTREACHED")));
    EXPECT_EQ(detail->tag, 0);
}

TEST_F(DetailScreen, TheLastProductHidesTheRightArrowAndSaysSo) {
    // The last of the 60 products has index 59. A swipe to the left asks for the next one, so it
    // must leave the tag alone and show the toast.
    open(59);
    EXPECT_TRUE(detail->tapToRightProduct->isHidden());
    ASSERT_TRUE(automation->swipe(detail->view(), ui::SwipeGestureRecognizer::Left, 200));
    EXPECT_TRUE(toastShown(L("LASTPRODUCTREACHED")));
    EXPECT_EQ(detail->tag, 59);
}

TEST_F(DetailScreen, StripPictureReplacesTheLargeOneOnce) {
    open(0);
    ASSERT_GE(detail->manyImagesArray().size(), 2u);
    // The strip's pictures are found by tag, the base plus their position, so base + 1 is the
    // second picture and imgIndex must become 1 after the tap.
    auto* second = detail->manyImagesView->viewWithTag(ProductDetailController::kStripTagBase + 1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(automation->tap(second));
    EXPECT_EQ(detail->imgIndex(), 1);
    // The focus has to move, not spread: the tapped picture gains it and the first one loses it.
    EXPECT_TRUE(static_cast<ProductDetailManyImageCell*>(second)->isFocus());
    EXPECT_FALSE(static_cast<ProductDetailManyImageCell*>(
                     detail->manyImagesView->viewWithTag(ProductDetailController::kStripTagBase))
                     ->isFocus());
}

// The first tap on the add button comes with no option chosen and must leave the order empty. The
// second comes after both choices and must store them with the quantity.
TEST_F(DetailScreen, AChoiceIsAskedBeforeTheAddAndTheChosenTextGoesIntoTheOrder) {
    open(0);
    ASSERT_TRUE(automation->tap(detail->addToOrderBtn.get()));
    EXPECT_TRUE(toastShown(L("CHOOSEATTRIBUTE")));
    ASSERT_NE(detail->highlightBox, nullptr);
    EXPECT_EQ(detail->highlightBox->frame(), (gfx::Rect{605, 397, 180, 80}));
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->getCurrentQuoteOrderItemsCount(), 0);
    settle();

    const auto& cells = detail->attributeView->attributeAry();
    // Option 1 is the second row of each list, so the test does not pass merely because a first
    // option was taken by default.
    choose(0, 1);
    choose(1, 1);
    EXPECT_FALSE(detail->attributeView->showList());
    ASSERT_TRUE(automation->tap(detail->addBtn.get()));
    // The quantity starts at 1 and two taps on plus make it 3. One minus and one more plus then go
    // through 2 back to 3, which is the quantity the order line must hold.
    ASSERT_TRUE(automation->tap(detail->addBtn.get()));
    EXPECT_EQ(detail->countTextField->text(), "3");
    ASSERT_TRUE(automation->tap(detail->deleteBtn.get()));
    ASSERT_TRUE(automation->tap(detail->addBtn.get()));
    ASSERT_TRUE(automation->tap(detail->addToOrderBtn.get()));
    EXPECT_TRUE(toastShown(L("ADDTOORDERSUCCESS")));

    auto order = QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder();
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->items.size(), 1u);
    EXPECT_EQ(order->items[0]->quantity, 3);
    // The order keeps the choices as one text, name and value joined by a colon and the attributes
    // by a comma, in the order of the choosers.
    std::string expected = cells[0]->fieldName.value_or("") + ":" + cells[0]->attributeValue.value_or("") + "," +
                           cells[1]->fieldName.value_or("") + ":" + cells[1]->attributeValue.value_or("");
    EXPECT_EQ(order->items[0]->attributes.value_or(""), expected);
    EXPECT_EQ(detail->attributeView->buttonAtIndex(1)->currentTitle(), cells[1]->attributeValue.value_or(""));
}

TEST_F(DetailScreen, QuantityTextsAreCheckedBeforeAnyAdd) {
    // Product 1004's one attribute offers one option, so no choice is needed.
    int index = -1;
    // The product is looked up by its id because open takes a position in the list, which can
    // shift when the demo data changes.
    products = data->getAllProducts();
    for (std::size_t i = 0; i < products.size(); ++i)
        if (products[i]->product_id == 1004) index = int(i);
    ASSERT_GE(index, 0);
    open(index);
    // The limit is 1000000. One more raises the alert, puts 1000000 into the field and adds
    // nothing, while the limit itself is accepted. "2.50" counts as 2 and stays in the field as
    // typed, but "2.5" is refused; the other refused texts also stay as they were.
    struct Case {
        const char* text;
        std::string alert; // "" when the add goes through
        const char* fieldAfter;
        int countAdded;
    } cases[] = {
        {"0", L("PLEASEINPUTAPOSITIVENUMBER"), "0", 0},
        {"", L("PLEASEINPUTAPOSITIVENUMBER"), "", 0},
        {"abc", L("PLEASEINPUTAPOSITIVENUMBER"), "abc", 0},
        {"-3", L("PLEASEINPUTAPOSITIVENUMBER"), "-3", 0},
        {"2.5", L("PLEASEINPUTAPOSITIVENUMBER"), "2.5", 0},
        {"1000001", L("ORDEROVERMAX"), "1000000", 0},
        {"2.50", "", "2.50", 2},
        {"1000000", "", "1000000", 1000000},
    };
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    for (const auto& c : cases) {
        // Starting each case without an order means that items[0] can only be the line this case
        // added.
        store->removeCurrentQuoteOrder();
        setQuantity(c.text);
        ASSERT_TRUE(automation->tap(detail->addToOrderBtn.get()));
        EXPECT_EQ(alertMessage(), c.alert) << c.text;
        if (!c.alert.empty()) answerAlert(0);
        EXPECT_EQ(detail->countTextField->text(), c.fieldAfter) << c.text;
        // A refused quantity may leave no order at all, which is read as 0 added.
        int added = store->curQuoteOrder() && !store->curQuoteOrder()->items.empty()
                        ? store->curQuoteOrder()->items[0]->quantity
                        : 0;
        EXPECT_EQ(added, c.countAdded) << c.text;
        // The single option is filled in without a tap on its chooser, so an accepted add carries
        // its text although the test chose nothing.
        EXPECT_EQ(store->curQuoteOrder() ? store->curQuoteOrder()->items[0]->attributes.value_or("") : "",
                  c.countAdded ? "容量 Capacity:300ml" : "")
            << c.text;
    }
}

// Product 1004 needs no choice, so the add gets as far as comparing currencies. The waiting line
// in dollars then raises the question, and either answer must end with the product alone in a new
// order.
TEST_F(DetailScreen, TheCurrencyQuestionDropsOrStoresTheOtherOrderFirst) {
    products = data->getAllProducts();
    int index = -1;
    for (std::size_t i = 0; i < products.size(); ++i)
        if (products[i]->product_id == 1004) index = int(i);
    open(index);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // DONTSAVE comes first and must leave no stored order, so the one order counted in the second
    // case can only come from its own SAVE.
    struct Case {
        int button; // 0 DONTSAVE, 1 SAVE
        std::size_t storedOrders;
    } cases[] = {{0, 0}, {1, 1}};
    for (const auto& c : cases) {
        putDollarLineIntoOrder();
        ASSERT_TRUE(automation->tap(detail->addToOrderBtn.get()));
        ASSERT_EQ(alertMessage(), L("NOTTHESAMEMONEYCY"));
        EXPECT_EQ(ui::AlertView::currentAlert()->tag(), 8801);
        EXPECT_EQ(ui::AlertView::currentAlert()->buttonTitleAtIndex(0), L("DONTSAVE"));
        EXPECT_EQ(ui::AlertView::currentAlert()->buttonTitleAtIndex(1), L("SAVE"));
        answerAlert(c.button);
        EXPECT_TRUE(toastShown(L("ADDTOORDERSUCCESS")));
        ASSERT_NE(store->curQuoteOrder(), nullptr);
        ASSERT_EQ(store->curQuoteOrder()->items.size(), 1u) << "the product starts a new order";
        // The waiting line was for product 1010, so finding 1004 here shows that the old line was
        // not carried over.
        EXPECT_EQ(store->curQuoteOrder()->items[0]->product->product_id, 1004);
        EXPECT_EQ(store->fetchQuoteOrders(2, std::nullopt).size(), c.storedOrders);
        // The order made by this case is removed because putDollarLineIntoOrder changes the first
        // item and needs an empty order on the next pass.
        store->removeCurrentQuoteOrder();
        settle();
    }
}

// Product 0 lacks its choices and the order holds a line in dollars, so both objections apply at
// once. The missing choice has to win: no alert appears and the waiting order keeps its single
// line.
TEST_F(DetailScreen, AMissingChoiceNeverAsksTheCurrencyQuestion) {
    open(0);
    putDollarLineIntoOrder();
    ASSERT_TRUE(automation->tap(detail->addToOrderBtn.get()));
    EXPECT_EQ(ui::AlertView::currentAlert(), nullptr);
    EXPECT_TRUE(toastShown(L("CHOOSEATTRIBUTE")));
    auto order = QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder();
    ASSERT_NE(order, nullptr) << "the order in dollars stays";
    EXPECT_EQ(order->items.size(), 1u);
}

// Takes the place of the screen that opened the editor and notes what it is handed. Each save is
// kept as a pair of quantity and item index, while attributes holds only the text of the latest
// save.
struct EditRecorder : ProductDetailDelegate {
    void saveOrderItem(const std::shared_ptr<vantorel_product_Entity>& product, int index) override {
        saved.push_back({product->count, index});
        attributes = product->attributes.value_or("");
    }
    void back() override { ++backs; }
    std::vector<std::pair<int, int>> saved;
    std::string attributes;
    int backs = 0;
};

TEST_F(DetailScreen, EditModeHandsBackOnlyPositiveWholeQuantities) {
    open(0);
    EditRecorder editor;
    detail->setDelegate(&editor);
    detail->setIsInEdit(true);
    // The index is given to the controller only to be handed back with the save, so the 4 must
    // turn up again as the second half of the recorded pair.
    detail->setItemIndex(4);
    EXPECT_EQ(detail->addToOrderBtn->currentTitle(), L("SAVEORDER"));
    // Editing is stricter than adding: "2.50" is refused here, while the add button outside edit
    // mode takes it as 2.
    struct Case {
        const char* text;
        std::string alert;
        bool saved;
    } cases[] = {
        {"0", L("PLEASEINPUTAPOSITIVENUMBER"), false},
        {"1000001", L("ORDEROVERMAX"), false},
        {"2.50", L("PLEASEINPUTAPOSITIVENUMBER"), false},
        {"-2", L("PLEASEINPUTAPOSITIVENUMBER"), false},
        {"7", "", true},
    };
    for (const auto& c : cases) {
        // Only the saves are cleared between cases. The count of back calls runs on, so its final
        // value of 1 also shows that the refused quantities did not leave the screen.
        editor.saved.clear();
        setQuantity(c.text);
        ASSERT_TRUE(automation->tap(detail->addToOrderBtn.get()));
        EXPECT_EQ(alertMessage(), c.alert) << c.text;
        if (!c.alert.empty()) answerAlert(0);
        EXPECT_EQ(!editor.saved.empty(), c.saved) << c.text;
    }
    ASSERT_EQ(editor.saved.size(), 1u);
    EXPECT_EQ(editor.saved[0], (std::pair<int, int>{7, 4}));
    EXPECT_EQ(editor.backs, 1);
    EXPECT_EQ(editor.attributes, "") << "no choice made, handed back as it is";
    // Saving in edit mode goes to the delegate alone, so no current order may have come into being
    // in the store.
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder(), nullptr);
}

// Both buttons go through the same round: off, on with a stored record, off with the record gone.
// The database is asked each time, so a button that only changed its look would fail.
TEST_F(DetailScreen, CompareAndFavouriteTogglesAddAndRemoveTheProduct) {
    open(2);
    int id = products[2]->product_id;
    struct Toggle {
        ui::Button* button;
        const char* added;
        const char* removed;
        // The check is a function because it has to query the database anew after each tap.
        std::function<bool()> stored;
    } toggles[] = {
        {detail->compareBtn.get(), "PRODUCTADDEDTOCOMSUCCESS", "PRODUCTREMOVEDFROMCOMPARSION",
         [&] { return data->getCompareByCompareId(id) != nullptr; }},
        {detail->favBtn.get(), "PRODUCTADDEDTOFAVSUCCESS", "PRODUCTREMOVEDFROMFAVORITE",
         [&] { return data->getFavoriteByFavoriteId(id) != nullptr; }},
    };
    for (auto& t : toggles) {
        EXPECT_FALSE(t.button->isSelected());
        ASSERT_TRUE(automation->tap(t.button));
        EXPECT_TRUE(t.button->isSelected());
        EXPECT_TRUE(t.stored());
        EXPECT_TRUE(toastShown(L(t.added)));
        settle();
        ASSERT_TRUE(automation->tap(t.button));
        EXPECT_FALSE(t.button->isSelected());
        EXPECT_FALSE(t.stored());
        EXPECT_TRUE(toastShown(L(t.removed)));
        settle();
    }
}

TEST_F(DetailScreen, ATagTapTellsTheCatalogueOnceAndNamesItsScreen) {
    open(0);
    ASSERT_FALSE(detail->dataArray().empty());
    std::vector<std::pair<std::string, const void*>> heard;
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The test object serves as the observer's key for removing it again. The callback writes to
    // the local list heard, so it has to be removed before the test ends.
    center.addObserver(this, "detailOnClickTagListener", [&](const fnd::Notification& n) {
        // The cast throws std::bad_any_cast if the notice carries anything but a std::string, so
        // the type posted matters as well as the text.
        heard.push_back({std::any_cast<std::string>(n.userInfo), n.object});
    });
    ui::View* button = tagButton(detail->tagsChooseView.get(), 0);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(automation->tap(button));
    // The second tap on the same tag must stay silent, which is why exactly one notice is expected
    // below.
    ASSERT_TRUE(automation->tap(button));
    center.removeObserver(this);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, detail->dataArray()[0]);
    EXPECT_EQ(heard[0].second, detail.get());
}

// The controller is built by hand because currentTag has to be set before the controller enters
// the window, and open leaves no room for that. The tag belongs to no product here, so it can only
// be in the strip because the controller put it there.
TEST_F(DetailScreen, ACurrentTagComesFirstAndSelected) {
    products = data->getAllProducts();
    detail = std::make_shared<ProductDetailController>();
    detail->setProductEntity(products[0]);
    detail->setProductID(products[0]->product_id);
    detail->productArray = products;
    detail->productCount = int(products.size());
    detail->currentTag = "Not on this product";
    window->setRootViewController(detail);
    automation->runPending();
    ASSERT_FALSE(detail->dataArray().empty());
    EXPECT_EQ(detail->dataArray()[0], "Not on this product");
    auto* first = tagButton(detail->tagsChooseView.get(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isSelected());
    EXPECT_GT(first->frame().width(), 90) << "a long name gets its width + 20";
}

} // namespace

namespace {

TEST_F(DetailScreen, ALanguageChangeRereadsTheTextsAndClearsTheChoices) {
    open(0);
    choose(0, 1);
    // Attribute 0 has its choice now, so the first one still missing has index 1 or higher. After
    // the language change the answer must be 0 again.
    ASSERT_GE(detail->attributeView->firstMissingChoice(), 1);
    LanguageManager::sharedInstance().setCurrentLanguage(2);
    automation->runPending();
    EXPECT_EQ(detail->productNameTittle->text(), Language::text("NAME") + ":");
    EXPECT_EQ(detail->addToOrderBtn->currentTitle(), Language::text("ADDTOORDER"));
    EXPECT_EQ(detail->attributeView->firstMissingChoice(), 0) << "choices made so far are cleared";
    EXPECT_EQ(detail->attributeView->buttonAtIndex(0)->currentTitle(), Language::text("PLEASESELECT"));
    // The language is held by a shared instance that outlasts this test, so it is set back for the
    // tests that follow. The checks since the change are EXPECTs, which carry on after a failure
    // and still reach this line.
    LanguageManager::sharedInstance().setCurrentLanguage(1);
}

} // namespace

TEST_F(DetailScreen, AnOpenAttributeListShowsEveryOptionAndItsArrowStandsAtTheButtonsEnd) {
    open(0);
    for (int i = 0; i < 2; ++i) {
        ui::Button* button = detail->attributeView->buttonAtIndex(i);
        ASSERT_NE(button, nullptr);
        // Converting to nullptr gives window coordinates, so the button, its arrow and the title
        // can be compared although they belong to different views.
        const gfx::Rect b = button->convertRectToView(button->bounds(), nullptr);
        const gfx::Rect arrow = button->imageView()->convertRectToView(button->imageView()->bounds(), nullptr);
        EXPECT_NEAR(arrow.maxX(), b.maxX(), 2) << "the arrow ends at the button's right end";
        // The arrow may be 24 wide with 1 to spare. For a button that ends at 800 it has to start
        // at 775 or later and end between 798 and 802.
        EXPECT_GE(arrow.minX(), b.maxX() - 24 - 1);
        const gfx::Rect title = button->titleLabel()->drawnAreaInWindow(false);
        // The title's right end is worked out from the width of its whole text in the button's
        // font, so a title that was cut short to fit would still count at full length.
        EXPECT_LE(title.minX() +
                      gfx::TextLayout(button->currentTitle(), {button->titleLabel()->font()}, {0, 0}).size().width,
                  arrow.minX() + 1)
            << "the arrow does not cover the title";

        ASSERT_TRUE(automation->tap(button));
        settle(0.5);
        ui::TableView* list = detail->attributeView->attributeListView();
        ASSERT_TRUE(detail->attributeView->showList());
        EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, list));
        gfx::Image shot = shoot("detail-attribute-list-" + std::to_string(i));
        // The expected rows come from the attribute itself, so the list is compared with its
        // source and not with texts written into the test.
        const auto options = ProductAttributeView::optionsOf(*detail->attributeView->attributeAry()[std::size_t(i)]);
        ASSERT_GE(options.size(), 2u);
        // Up to three rows are checked, each for its text and for being drawn in the picture,
        // since a cell can hold the right text and still be covered.
        for (std::size_t row = 0; row < options.size() && row < 3; ++row) {
            auto* cell = list->cellForRowAtIndexPath({0, int(row)});
            ASSERT_NE(cell, nullptr) << row;
            EXPECT_EQ(cell->textLabel()->text(), options[row]);
            EXPECT_TRUE(testsupport::textIsDrawn(shot, cell->textLabel())) << options[row];
        }
        // A tap outside closes it again.
        automation->tapAt({900, 600});
        // The list has to be closed before the next pass, which taps the other chooser and expects
        // its own list to open.
        settle(0.5);
        EXPECT_FALSE(detail->attributeView->showList());
    }
}
