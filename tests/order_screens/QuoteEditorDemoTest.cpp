// A quote made on the demo client as a representative makes it: lines from the
// catalogue, a customer picked from the search, lines and the order discount
// edited, saved, found in the history, edited again, signed and shown as a PDF;
// submitting is refused in the demo; the order is deleted at the end.
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Order/PainterViewController.h"
#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Order/QuoteOrderPDFViewController.h"
#include "Classes/Order/QuoteOrderViewController.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/UI/SegmentedControl.h"
#include "tests/order_screens/OrderScreensFixture.h"

namespace {

using ordertest::DemoOrderTest;

class QuoteEditorDemo : public DemoOrderTest {
protected:
    // The history goes before the screens do, as a test's own one would.
    void TearDown() override {
        history.reset();
        DemoOrderTest::TearDown();
    }
    QuoteOrderItemsTableViewCell* row(QuoteOrderViewController* editor, int index) {
        return dynamic_cast<QuoteOrderItemsTableViewCell*>(editor->tableView()->cellForRowAtIndexPath({0, index}));
    }
    // A swipe to the left over the row, then a tap on its delete button.
    void swipeDelete(ui::TableView* table, int index) {
        ui::TableViewCell* cell = table->cellForRowAtIndexPath({0, index});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(automation->swipe(cell, ui::SwipeGestureRecognizer::Left));
        settle();
        ASSERT_NE(table->deleteConfirmationButton(), nullptr);
        EXPECT_EQ(table->deleteConfirmationButton()->currentTitle(), Language::text("DELETE"));
        tap(table->deleteConfirmationButton());
    }
    // The customer the search finds for a text, with its name.
    std::shared_ptr<PersonInfo> someCustomer() {
        auto found = CustomerDataModel::sharedInstance()->customerSearch(std::string("a"));
        return found.empty() ? nullptr : found.front();
    }
    // The orders tab's history shown with an order pending: it opens that order
    // in a new editor at once, which it answers.
    QuoteOrderViewController* openPendingOrder() {
        history = std::make_shared<QuoteOrderHistoryController>(links);
        showInNavigation(history);
        return topAs<QuoteOrderViewController>();
    }
    std::shared_ptr<QuoteOrderHistoryController> history;
};

TEST_F(QuoteEditorDemo, AQuoteIsBuiltSavedFoundEditedSignedAndDeleted) {
    auto products = pricedProducts(3);
    ASSERT_EQ(products.size(), 3u);
    for (const auto& product : products) addToOrder(product, 2);
    EXPECT_EQ(badges.back(), "5:3");
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    ASSERT_NE(store->addQuoteOrder(), nullptr);

    // The orders tab shows the pending order in a new editor at once.
    auto* editor = openPendingOrder();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(store->addQuoteOrder(), nullptr);
    EXPECT_EQ(editor->state, QuoteOrderViewController::NewOrder);
    EXPECT_TRUE(editor->isOrderChanged);
    EXPECT_EQ(store->curQuoteOrder(), editor->quoteOrder());
    ASSERT_EQ(editor->tableView()->numberOfRowsInSection(0), 3);
    auto order = editor->quoteOrder();
    const double list = order->originalTotal();
    EXPECT_EQ(editor->totalValueLabel()->text(), "$" + PublicFunction::doubleFormate(list));
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate(list));
    EXPECT_FALSE(editor->submitButton()->isEnabled())
        << "no customer yet" << editor->isCustomerOnShow << "[" << editor->customerField()->text() << "]"
        << editor->isViewVisible();

    // The customer is picked from the search list.
    auto customer = someCustomer();
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(automation->tap(editor->customerField()));
    automation->typeText(customer->name.substr(0, 2));
    settle();
    ASSERT_TRUE(editor->customerPopover()->isPopoverVisible());
    ui::View* result = nullptr;
    for (ui::View* v : automation->viewsWithText(customer->name)) {
        if (v->isDescendantOf(editor->customerResults()->view())) result = v;
    }
    ASSERT_NE(result, nullptr);
    screenshot("quote-editor-customer-search");
    ASSERT_TRUE(tap(result));
    EXPECT_FALSE(editor->customerPopover()->isPopoverVisible());
    EXPECT_EQ(editor->customerField()->text(), customer->name);
    EXPECT_EQ(order->customer->customer_id, customer->pid);
    EXPECT_TRUE(editor->submitButton()->isEnabled());

    // A line's quantity, then the order rate.
    auto* first = row(editor, 0);
    ASSERT_NE(first, nullptr);
    replaceText(first->quantityTextField.get(), "4");
    EXPECT_EQ(order->items[0]->quantity, 4);
    EXPECT_EQ(editor->tableView()->frame(), gfx::Rect(0, 190, 1024, 442));
    const double total = order->total();
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate(total));
    ASSERT_FALSE(editor->discountButton()->isHidden());
    ASSERT_TRUE(tap(editor->discountButton()));
    ASSERT_TRUE(editor->discountPopover()->isPopoverVisible());
    EXPECT_EQ(editor->discountController()->txtDiscountRat()->text(), "100.00");
    replaceText(editor->discountController()->txtDiscountRat(), "90");
    EXPECT_DOUBLE_EQ(order->discountRat, 90);
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate(total * 0.9));
    editor->discountPopover()->dismissPopoverAnimated(false);
    replaceText(editor->noteField(), "Call before delivery");
    screenshot("quote-editor");

    // Saving closes the editor; the history lists the order.
    ASSERT_TRUE(tap(editor->saveButton()));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alertMessage(), Language::text("SAVEDSUCCESS"));
    answerAlertKey("OK");
    ASSERT_EQ(top(), history.get());
    EXPECT_EQ(badges.back(), "5:0");
    ASSERT_EQ(store->fetchQuoteOrders(0, std::nullopt).size(), 1u);
    ASSERT_EQ(history->selectOrders().size(), 1u);
    auto stored = history->selectOrders()[0];
    EXPECT_EQ(stored->customer->customer_id, customer->pid);
    EXPECT_EQ(stored->items.size(), 3u);
    EXPECT_NEAR(stored->discount(), total * 0.9, 0.005);
    EXPECT_EQ(stored->customerNote(), "Call before delivery");
    EXPECT_FALSE(history->btnSubmitAll()->isHidden());
    EXPECT_NE(automation->viewWithText(stored->number.value_or("?")), nullptr);
    screenshot("quote-history");

    // Opened again: read-only until EDIT.
    ASSERT_TRUE(tap(history->historyOrderTable()->cellForRowAtIndexPath({0, 0})));
    editor = topAs<QuoteOrderViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->state, QuoteOrderViewController::StoredOrder);
    EXPECT_EQ(editor->saveButton()->currentTitle(), Language::text("EDIT"));
    EXPECT_FALSE(row(editor, 0)->quantityTextField->isEnabled());
    EXPECT_EQ(editor->tableView()->tableFooterView(), nullptr);
    EXPECT_TRUE(editor->submitButton()->isEnabled());
    ASSERT_TRUE(tap(editor->saveButton()));
    EXPECT_EQ(editor->saveButton()->currentTitle(), Language::text("SAVE"));
    EXPECT_TRUE(row(editor, 0)->quantityTextField->isEnabled());
    EXPECT_EQ(store->curQuoteOrder(), editor->quoteOrder());

    // A line deleted by a swipe stays deleted after leaving without saving.
    swipeDelete(editor->tableView(), 2);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alertMessage(), Language::text("DELETE_PRODUCT_FROM_ORDER"));
    answerAlertKey("OK");
    EXPECT_EQ(editor->quoteOrder()->items.size(), 2u);
    ASSERT_TRUE(tap(editor->noteField())); // any field begun counts as a change
    ASSERT_TRUE(tap(editor->historyButton()));
    EXPECT_EQ(alertMessage(), Language::text("SAVECHANGES"));
    answerAlertKey("NOTSAVE");
    ASSERT_EQ(top(), history.get());
    ASSERT_EQ(history->selectOrders().size(), 1u);
    EXPECT_EQ(history->selectOrders()[0]->items.size(), 2u);

    // The PDF view, with a signature drawn on the pad.
    ASSERT_TRUE(tap(history->historyOrderTable()->cellForRowAtIndexPath({0, 0})));
    editor = topAs<QuoteOrderViewController>();
    ASSERT_TRUE(tap(editor->pdfButton()));
    auto* pdf = topAs<QuoteOrderPDFViewController>();
    ASSERT_NE(pdf, nullptr);
    EXPECT_NE(automation->viewWithText(customer->name), nullptr);
    screenshot("quote-document");
    pdf->containerView()->setContentOffset({0, pdf->signatureValue()->frame().origin.y - 300});
    settle();
    ASSERT_TRUE(tap(pdf->signatureValue()));
    auto* pad = dynamic_cast<PainterViewController*>(pdf->presentedViewController());
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->naviBar()->titleLabel()->text(), Language::text("ADDSIGNATURE"));
    const gfx::Point origin = pad->canvasView()->convertPointToView({0, 0}, nullptr);
    automation->drag({origin.x + 50, origin.y + 200}, {origin.x + 300, origin.y + 100}, 12, 0.3);
    automation->drag({origin.x + 300, origin.y + 100}, {origin.x + 550, origin.y + 300}, 12, 0.3);
    screenshot("quote-signature-pad");
    ASSERT_TRUE(tap(pad->naviBar()->rightView()));
    EXPECT_EQ(pdf->presentedViewController(), nullptr);
    ASSERT_FALSE(pdf->signature().isEmpty());
    EXPECT_EQ(pdf->signature().size(), pad ? (gfx::Size{600, 400}) : (gfx::Size{}));
    EXPECT_EQ(pdf->signatureValue()->image().size(), (gfx::Size{600, 400}));
    screenshot("quote-document-signed");
    auto document = gfx::PdfDocument::openData(pdf->createPDFData());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 1);

    ASSERT_TRUE(tap(pdf->btnBack()));
    ASSERT_EQ(top(), editor);

    // Submitting in the demo is refused and sends nothing.
    ASSERT_TRUE(tap(editor->submitButton()));
    EXPECT_EQ(alertMessage(), Language::text("DEMOMODELOGIN"));
    answerAlertKey("SIGNUPNOW");
    EXPECT_EQ(signUpPagesOpened, 1);
    EXPECT_FALSE(store->submitting());
    ASSERT_TRUE(tap(editor->historyButton()));
    ASSERT_EQ(top(), history.get());

    // The history deletes after asking.
    swipeDelete(history->historyOrderTable(), 0);
    EXPECT_EQ(alertMessage(), Language::text("AREYOUSUREDELETEORDER"));
    answerAlertKey("OK");
    EXPECT_TRUE(history->selectOrders().empty());
    EXPECT_TRUE(store->fetchQuoteOrders(0, std::nullopt).empty());
}

// A line's product opens in the catalogue's detail screen; a changed quantity
// comes back into the line, and the same attributes and SKU as another line merge.
TEST_F(QuoteEditorDemo, ALineEditedInTheProductScreenComesBackIntoTheOrder) {
    useProductScreens();
    auto products = pricedProducts(2);
    for (const auto& product : products) addToOrder(product, 2);
    auto* editor = openPendingOrder();
    ASSERT_NE(editor, nullptr);
    auto order = editor->quoteOrder();

    ASSERT_TRUE(tap(row(editor, 1)->imageImageView.get()));
    auto* detail = topAs<ProductDetailController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isInEdit());
    EXPECT_EQ(detail->itemIndex(), 1);
    EXPECT_EQ(detail->countTextField->text(), "2");
    EXPECT_TRUE(detail->tapToLeftProduct->isHidden());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    screenshot("quote-line-product-detail");
    replaceText(detail->countTextField.get(), "7");
    ASSERT_TRUE(tap(detail->addToOrderBtn.get()));
    ASSERT_EQ(top(), editor);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(order->items[1]->quantity, 7);
    EXPECT_EQ(row(editor, 1)->quantityTextField->text(), "7");
    EXPECT_EQ(editor->totalValueLabel()->text(), "$" + PublicFunction::doubleFormate(order->originalTotal()));

    // The same product and attributes as line 0: the two lines become one.
    auto same = std::make_shared<vantorel_product_Entity>(*order->items[0]->product);
    same->count = 3;
    same->attributes = order->items[0]->attributes;
    const int before = order->items[0]->quantity;
    editor->saveOrderItem(same, 1);
    ASSERT_EQ(order->items.size(), 1u);
    EXPECT_EQ(order->items[0]->quantity, before + 3);

    // The back button of a read-only order's detail screen returns without a change.
    order->isInEdit = false;
    editor->tapImage(row(editor, 0));
    settle();
    detail = topAs<ProductDetailController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->countTextField->isHidden());
    EXPECT_TRUE(detail->addToOrderBtn->isHidden());
    ASSERT_TRUE(tap(automation->viewWithText(Language::text("BACK"))));
    EXPECT_EQ(top(), editor);
}

// Two customers of one name: the one picked from the list is the one the order keeps.
TEST_F(QuoteEditorDemo, APickedCustomerStaysPickedWhenAnotherHasTheSameName) {
    auto existing = someCustomer();
    ASSERT_NE(existing, nullptr);
    auto twin = std::make_shared<vantorel_customer_Entity>();
    twin->customer_id = -5;
    twin->customer_name = existing->name;
    twin->customer_publish = 1;
    ASSERT_TRUE(data->saveToDatabaseCustomer(CustomerList{twin}));
    CustomerDataModel::sharedInstance()->reloadCustomerData();
    addToOrder(pricedProducts(1).at(0), 1);
    auto* editor = openPendingOrder();
    ASSERT_NE(editor, nullptr);

    ASSERT_TRUE(automation->tap(editor->customerField()));
    automation->typeText(existing->name);
    settle();
    const auto& results = editor->customerResults()->arrResult();
    int twinRow = -1;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i]->pid == -5) twinRow = int(i);
    }
    ASSERT_GE(twinRow, 0);
    ASSERT_TRUE(tap(editor->customerResults()->tableView()->cellForRowAtIndexPath({0, twinRow})));
    ASSERT_TRUE(tap(editor->noteField())); // the customer field's editing has ended
    EXPECT_EQ(editor->quoteOrder()->customer->customer_id, -5);
    ASSERT_TRUE(tap(editor->saveButton()));
    EXPECT_EQ(alertMessage(), Language::text("SAVEDSUCCESS"));
    answerAlertKey("OK");
    auto stored = QuoteOrderStore::sharedQuoteOrderStore()->fetchQuoteOrders(0, std::nullopt);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->customer->customer_id, -5);
}

TEST_F(QuoteEditorDemo, ASignatureSurvivesTheViewLetGoUnderMemoryPressure) {
    addToOrder(pricedProducts(1).at(0), 1);
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder());
    screen->view();
    screen->setSignature(gfx::Image::blank({600, 400}, 1, gfx::Color::blackColor()));
    screen->didReceiveMemoryWarning(); // not in a window: the view goes
    ASSERT_FALSE(screen->isViewLoaded());
    screen->view();
    EXPECT_EQ(screen->signatureValue()->image().size(), (gfx::Size{600, 400}));
}

// The picture a view shows through ImageViewSetImg (its last image subview), as PNG bytes.
std::string shownPicture(const ui::View& holder) {
    const auto& subviews = holder.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto* image = dynamic_cast<const ui::ImageView*>(it->get()); image && !image->image().isEmpty())
            return image->image().pngData();
    }
    return {};
}

// What a view of that frame shows for a stored thumbnail address.
std::string pictureFor(gfx::Rect frame, const std::optional<std::string>& thumbnail) {
    ui::View holder(frame);
    PublicFunction::ImageViewSetImg(&holder, PublicFunction::getLocalImage(thumbnail, PublicFunction::ProductImage));
    return shownPicture(holder);
}

// The rows and the document draw the thumbnail read when the editor showed the
// order: a picture record changed in the store since (as a sync leaves it)
// reaches neither a row drawn again nor the document opened from the editor.
TEST_F(QuoteEditorDemo, RowsAndTheDocumentDrawTheThumbnailReadWhenTheOrderShowed) {
    std::shared_ptr<vantorel_product_Entity> product;
    std::shared_ptr<vantorel_image_Entity> image;
    const gfx::Rect rowPicture(5, 10, 156, 80);
    for (const auto& candidate : pricedProducts(50)) {
        image = data->getImageByKeyId(candidate->product_id);
        if (image && pictureFor(rowPicture, image->image_thumb_address) != pictureFor(rowPicture, std::nullopt)) {
            product = candidate;
            break;
        }
    }
    ASSERT_NE(product, nullptr) << "a priced product with a picture of its own";
    addToOrder(product, 1);
    auto* editor = openPendingOrder();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(row(editor, 0), nullptr);
    const std::string drawn = shownPicture(*row(editor, 0)->imageImageView);
    ASSERT_TRUE(drawn == pictureFor(rowPicture, image->image_thumb_address)) << "the row shows the product's picture";

    auto moved = std::make_shared<vantorel_image_Entity>(*image);
    moved->image_thumb_address = std::string("no-such-thumbnail.jpg");
    ASSERT_TRUE(data->saveToDatabaseImage(RecordList<vantorel_image_Entity>{moved}));
    editor->tableView()->reloadData();
    settle();
    ASSERT_NE(row(editor, 0), nullptr);
    EXPECT_TRUE(shownPicture(*row(editor, 0)->imageImageView) == drawn) << "the row drew what the store holds now";
    screenshot("quote-row-keeps-its-thumbnail");

    ASSERT_TRUE(tap(editor->pdfButton()));
    auto* pdf = topAs<QuoteOrderPDFViewController>();
    ASSERT_NE(pdf, nullptr);
    // The line's picture cell: 80 points high in the column after the line number.
    const ui::ImageView* cell = nullptr;
    for (const auto& view : pdf->contentView()->subviews()) {
        auto* candidate = dynamic_cast<const ui::ImageView*>(view.get());
        if (candidate && candidate->frame().size.height == 80 && !candidate->subviews().empty()) cell = candidate;
    }
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(shownPicture(*cell) == pictureFor(cell->frame(), image->image_thumb_address))
        << "the document drew what the store holds now";
    pdf->containerView()->setContentOffset({0, cell->frame().origin.y - 300}, false);
    settle();
    screenshot("quote-document-keeps-the-thumbnail");
}

TEST_F(QuoteEditorDemo, BackFromANewOrderAsksAndDiscountsOutOfRangeAreRefused) {
    auto products = pricedProducts(2);
    for (const auto& product : products) addToOrder(product, 1);
    auto* editor = openPendingOrder();
    ASSERT_NE(editor, nullptr);
    auto order = editor->quoteOrder();
    const double total = order->total();

    // A discounted total above the total is refused; one below sets the rate.
    replaceText(editor->discountTotalField(), std::to_string(int(total) + 10) + ".00");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alertMessage(), Language::text("DISCOUNTOVERTOTAL"));
    answerAlertKey("OK");
    EXPECT_DOUBLE_EQ(order->discountRat, 100);
    EXPECT_EQ(editor->footerBar()->frame(), gfx::Rect(0, 632, 1024, 50));
    replaceText(editor->discountTotalField(), "1.00");
    EXPECT_DOUBLE_EQ(order->discount(), 1.0);
    EXPECT_NEAR(order->discountRat, 100.0 / total, 1e-9);
    // A rate of 150 in the popover charges one and a half times the total.
    ASSERT_TRUE(tap(editor->discountButton()));
    replaceText(editor->discountController()->txtDiscountRat(), "150");
    EXPECT_EQ(alert(), nullptr) << alertMessage();
    EXPECT_DOUBLE_EQ(order->discountRat, 150);
    EXPECT_DOUBLE_EQ(order->discount(), total * 1.5);
    editor->discountPopover()->dismissPopoverAnimated(false);

    // A typed name that is no customer cannot be saved.
    replaceText(editor->customerField(), "Nobody Of That Name");
    editor->customerPopover()->dismissPopoverAnimated(false);
    EXPECT_EQ(order->customer->customer_id, 0);
    ASSERT_TRUE(tap(editor->saveButton()));
    EXPECT_EQ(alertMessage(), Language::text("CUSTOMERNOTEXIST"));
    answerAlertKey("OK");

    // The table footer leads to the catalogue.
    ASSERT_NE(editor->tableView()->tableFooterView(), nullptr);
    ASSERT_TRUE(tap(automation->viewWithText(Language::text("ADDPRODUCTS"))));
    EXPECT_EQ(selectedTabs, std::vector<int>{1});

    ASSERT_TRUE(tap(editor->historyButton()));
    EXPECT_EQ(alertMessage(), Language::text("SAVECHANGES"));
    answerAlertKey("NOTSAVE");
    EXPECT_EQ(top(), history.get());
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder(), nullptr);
    EXPECT_TRUE(history->selectOrders().empty());
}

} // namespace

// The editor in a real SDL window shows what the headless rendering shows.
#include "Classes/Shell/ShellSetup.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/VirtualDisplay.h"

namespace {

TEST_F(QuoteEditorDemo, TheOrdersTabRootIsTheHistoryAndTheEditorRunsInARealWindow) {
    auto tabs = std::make_shared<UITabBarControllerExt>();
    auto root = programScreens().orders(*tabs);
    auto* history = dynamic_cast<QuoteOrderHistoryController*>(root.get());
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->links.selectCatalogTab);
    EXPECT_TRUE(history->links.quoteLineScreen);

    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    for (const auto& product : pricedProducts(2)) addToOrder(product, 3);
    showInNavigation(root);
    ASSERT_NE(topAs<QuoteOrderViewController>(), nullptr);
    const gfx::Image headless = screenshot("quote-editor-headless");
    const std::string path = home + "/quote-editor-window.png";
    ASSERT_TRUE(testsupport::pictureOfRealWindow(*window, "Vantorel quote", path));
    testsupport::keepScreenshot(path);
    const gfx::Image shown = gfx::Image::imageWithContentsOfFile(path);
    ASSERT_EQ(shown.pixelWidth(), 1024);
    const int differing = testsupport::pixelsChanged(shown, headless, {0, 0, 1024, 768}, 8);
    EXPECT_LT(differing, 1024 * 768 / 64 / 50) << "the window shows the headless picture";
}

} // namespace
