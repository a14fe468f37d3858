// The figures of a quote as a representative types them into the editor of a
// stored order: a line's field left by tapping a button (no Return) still counts,
// a refused one stops the command; quantities are capped, rates have no upper
// limit; the discounted total follows the lines; deleted lines leave stored
// totals that add up; the table and the history rows stay readable.
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Order/QuoteOrderPDFViewController.h"
#include "Classes/Order/QuoteOrderViewController.h"
#include "tests/order_screens/OrderScreensFixture.h"
#include "Platform/UI/TabBarController.h"
#include "tests/support/ScreenChecks.h"

namespace {

using ordertest::DemoOrderTest;

class QuoteEditorFigures : public DemoOrderTest {
protected:
    // A stored order of priced demo products with those quantities, for a demo customer.
    int storeOrder(const std::vector<int>& quantities) {
        auto products = pricedProducts(quantities.size());
        EXPECT_EQ(products.size(), quantities.size());
        for (std::size_t i = 0; i < products.size(); ++i) addToOrder(products[i], quantities[i]);
        auto store = QuoteOrderStore::sharedQuoteOrderStore();
        auto order = store->curQuoteOrder();
        auto customers = CustomerDataModel::sharedInstance()->customerSearch(std::string("a"));
        EXPECT_FALSE(customers.empty());
        if (!customers.empty()) {
            order->customer->customer_id = customers.front()->pid;
            order->customer->customer_name = customers.front()->name;
        }
        const int serial = data->saveQuoteOrder(order);
        EXPECT_GT(serial, 0);
        store->setCurQuoteOrder(nullptr);
        store->setAddQuoteOrder(nullptr);
        badges.clear();
        return serial;
    }

    // The history, then the stored order opened and switched to edit mode.
    QuoteOrderViewController* editStoredOrder() {
        history = std::make_shared<QuoteOrderHistoryController>(links);
        showInNavigation(history);
        EXPECT_EQ(history->selectOrders().size(), 1u);
        if (!tap(history->historyOrderTable()->cellForRowAtIndexPath({0, 0}))) return nullptr;
        auto* editor = topAs<QuoteOrderViewController>();
        if (!editor) return nullptr;
        EXPECT_EQ(editor->saveButton()->currentTitle(), Language::text("EDIT"));
        tap(editor->saveButton());
        EXPECT_EQ(editor->saveButton()->currentTitle(), Language::text("SAVE"));
        return editor;
    }

    QuoteOrderItemsTableViewCell* row(QuoteOrderViewController* editor, int index) {
        return dynamic_cast<QuoteOrderItemsTableViewCell*>(editor->tableView()->cellForRowAtIndexPath({0, index}));
    }

    // Taps the field and types over its text, leaving it without Return.
    void typeInto(ui::View* field, const std::string& text) {
        ASSERT_TRUE(automation->tap(field));
        automation->pressKey("ctrl+a");
        automation->typeText(text);
        automation->runPending();
    }

    std::shared_ptr<QuoteOrderEntity> storedOrder() {
        auto orders = data->fetchQuoteOrders(0, std::nullopt);
        return orders.empty() ? nullptr : orders.front();
    }

    std::shared_ptr<QuoteOrderHistoryController> history;
};

// SAVE, "View as PDF" and back each take the figure still being typed into a
// line, whichever of its three fields it is.
TEST_F(QuoteEditorFigures, AFigureStillBeingTypedIntoALineIsTakenBySaveAndPdf) {
    storeOrder({1, 2});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(row(editor, 0), nullptr);

    typeInto(row(editor, 0)->quantityTextField.get(), "5");
    EXPECT_TRUE(row(editor, 0)->quantityTextField->isEditing());
    ASSERT_TRUE(tap(editor->saveButton()));
    EXPECT_EQ(alertMessage(), Language::text("SAVEDSUCCESS"));
    answerAlertKey("OK");
    auto stored = storedOrder();
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->items.size(), 2u);
    EXPECT_EQ(stored->items[0]->quantity, 5);
    EXPECT_DOUBLE_EQ(stored->discount(), stored->total()) << "the stored totals follow the typed quantity";

    // A discounted price typed, then the PDF: the document shows it.
    editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    typeInto(row(editor, 1)->txtDiscountPrice.get(), "1.00");
    ASSERT_TRUE(tap(editor->pdfButton()));
    auto* pdf = topAs<QuoteOrderPDFViewController>();
    ASSERT_NE(pdf, nullptr);
    ASSERT_EQ(pdf->order()->items.size(), 2u);
    EXPECT_DOUBLE_EQ(pdf->order()->items[1]->finalPrice, 1.0);
    EXPECT_NE(automation->viewWithText(pdf->order()->strDiscount()), nullptr) << pdf->order()->strDiscount();
    screenshot("quote-figure-typed-pdf");
    ASSERT_TRUE(tap(pdf->btnBack()));
    ASSERT_EQ(top(), editor);

    // A rate typed, then back: the question to save comes, and saving keeps it.
    typeInto(row(editor, 1)->txtDiscountRat.get(), "50");
    ASSERT_TRUE(tap(editor->historyButton()));
    EXPECT_EQ(alertMessage(), Language::text("SAVECHANGES"));
    answerAlertKey("SAVE");
    EXPECT_EQ(alertMessage(), Language::text("SAVEDSUCCESS"));
    answerAlertKey("OK");
    stored = storedOrder();
    ASSERT_EQ(stored->items.size(), 2u);
    EXPECT_DOUBLE_EQ(stored->items[1]->finalPrice, stored->items[1]->price / 2);
}

// Another tab chosen while a line's figure is being typed: the figure reaches the order.
TEST_F(QuoteEditorFigures, AFigureBeingTypedReachesTheOrderWhenAnotherTabIsChosen) {
    storeOrder({1});
    history = std::make_shared<QuoteOrderHistoryController>(links);
    auto orders = std::make_shared<ui::NavigationController>(history);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({orders, std::make_shared<ui::ViewController>()});
    window->setRootViewController(tabs);
    settle();
    navigation = orders;
    ASSERT_TRUE(tap(history->historyOrderTable()->cellForRowAtIndexPath({0, 0})));
    auto* editor = topAs<QuoteOrderViewController>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(tap(editor->saveButton())); // EDIT
    typeInto(row(editor, 0)->quantityTextField.get(), "6");
    tabs->setSelectedIndex(1);
    settle();
    EXPECT_EQ(editor->quoteOrder()->items.at(0)->quantity, 6);
    EXPECT_TRUE(editor->isOrderChanged);
    tabs->setSelectedIndex(0);
    settle();
    EXPECT_EQ(row(editor, 0)->quantityTextField->text(), "6");
}

// A figure that its field refuses shows the field's alert and stops the command;
// nothing is saved, the field shows what it had before.
TEST_F(QuoteEditorFigures, ARefusedFigureStopsTheCommand) {
    storeOrder({3});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    const std::string before = row(editor, 0)->quantityTextField->text();
    for (auto* button : {editor->saveButton(), editor->pdfButton(), editor->historyButton()}) {
        typeInto(row(editor, 0)->quantityTextField.get(), "12.5");
        ASSERT_TRUE(tap(button));
        EXPECT_EQ(alertMessage(), Language::text("PLEASEINPUTAPOSITIVENUMBER"));
        answerAlertKey("OK");
        EXPECT_EQ(alert(), nullptr) << alertMessage();
        ASSERT_EQ(top(), editor) << "the command does not go on";
        EXPECT_EQ(row(editor, 0)->quantityTextField->text(), before);
    }
    EXPECT_EQ(storedOrder()->items.at(0)->quantity, 3);
}

// 3000000000 would not fit a quantity: the field takes the largest quantity and
// says so, and the command waits for the person; no total goes negative.
TEST_F(QuoteEditorFigures, AnOverLargeQuantityIsCappedAndNoTotalTurnsNegative) {
    storeOrder({1});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    typeInto(row(editor, 0)->quantityTextField.get(), "3000000000");
    ASSERT_TRUE(tap(editor->saveButton()));
    EXPECT_EQ(alertMessage(), Language::text("ORDEROVERMAX"));
    answerAlertKey("OK");
    ASSERT_EQ(top(), editor);
    auto order = editor->quoteOrder();
    EXPECT_EQ(order->items[0]->quantity, 1000000);
    EXPECT_EQ(row(editor, 0)->quantityTextField->text(), "1,000,000");
    EXPECT_GT(order->total(), 0);
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate(order->total()));

    ASSERT_TRUE(tap(editor->saveButton())); // the corrected figure, confirmed
    EXPECT_EQ(alertMessage(), Language::text("SAVEDSUCCESS"));
    answerAlertKey("OK");
    auto stored = storedOrder();
    EXPECT_EQ(stored->items.at(0)->quantity, 1000000);
    EXPECT_GT(stored->discount(), 0);
    auto sent = nlohmann::json::parse(data->fetchQuoteOrdersDicString(0).text)["order"].at(0);
    EXPECT_GT(sent["order_total"].get<double>(), 0);
    EXPECT_EQ(sent["order_item"]["order_items"][0]["product_quantity"], 1000000);
}

// A rate has no upper limit on the line or on the order: 150 charges one and a half times.
TEST_F(QuoteEditorFigures, RatesAboveOneHundredCharge) {
    storeOrder({2});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    auto order = editor->quoteOrder();
    const double list = order->items[0]->price;
    replaceText(row(editor, 0)->txtDiscountRat.get(), "150");
    EXPECT_EQ(alert(), nullptr) << alertMessage();
    EXPECT_DOUBLE_EQ(order->items[0]->finalPrice, std::round(list * 150) / 100);
    EXPECT_EQ(row(editor, 0)->txtDiscountRat->text(), "150.00");

    const double total = order->total();
    ASSERT_TRUE(tap(editor->discountButton()));
    replaceText(editor->discountController()->txtDiscountRat(), "150");
    EXPECT_EQ(alert(), nullptr) << alertMessage();
    EXPECT_DOUBLE_EQ(order->discountRat, 150);
    EXPECT_DOUBLE_EQ(order->discount(), total * 1.5);
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate(total * 1.5));
    editor->discountPopover()->dismissPopoverAnimated(false);
}

// The order's discount popover: the rate typed there sets the discounted total
// from the charged total (not the list total); the discounted total typed may
// reach the total exactly, one cent more is refused.
TEST_F(QuoteEditorFigures, TheDiscountPopoverRateAndTheOverTotalBoundary) {
    storeOrder({2, 1});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    auto order = editor->quoteOrder();
    // A line charged below its list price: the two totals differ.
    replaceText(row(editor, 0)->txtDiscountRat.get(), "50");
    const double total = order->total();
    ASSERT_LT(total, order->originalTotal());

    ASSERT_TRUE(tap(editor->discountButton()));
    EXPECT_EQ(editor->discountController()->txtDiscountRat()->text(), "100.00");
    replaceText(editor->discountController()->txtDiscountRat(), "80");
    EXPECT_DOUBLE_EQ(order->discountRat, 80);
    EXPECT_NEAR(order->discount(), total * 0.8, 1e-9);
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate(total * 0.8));
    editor->discountPopover()->dismissPopoverAnimated(false);
    settle();
    ASSERT_TRUE(tap(editor->discountButton()));
    EXPECT_EQ(editor->discountController()->txtDiscountRat()->text(), "80.00");
    editor->discountPopover()->dismissPopoverAnimated(false);
    settle();

    const long long cents = std::llround(total * 100);
    auto amount = [](long long c) {
        return std::to_string(c / 100) + "." + (c % 100 < 10 ? "0" : "") + std::to_string(c % 100);
    };
    // Exactly the total: taken, the rate 100.
    replaceText(editor->discountTotalField(), amount(cents));
    EXPECT_EQ(alert(), nullptr) << alertMessage();
    EXPECT_NEAR(order->discount(), total, 1e-9);
    EXPECT_NEAR(order->discountRat, 100, 1e-9);
    // One cent below: taken.
    replaceText(editor->discountTotalField(), amount(cents - 1));
    EXPECT_EQ(alert(), nullptr) << alertMessage();
    EXPECT_NEAR(order->discount(), (cents - 1) / 100.0, 1e-9);
    // One cent above: refused, the order keeps what it had.
    replaceText(editor->discountTotalField(), amount(cents + 1));
    EXPECT_EQ(alertMessage(), Language::text("DISCOUNTOVERTOTAL"));
    answerAlertKey("OK");
    EXPECT_NEAR(order->discount(), (cents - 1) / 100.0, 1e-9);
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate((cents - 1) / 100.0));
}

// A line changed in the product screen: the discounted total follows the order's rate.
TEST_F(QuoteEditorFigures, ALineChangedInTheProductScreenRecomputesTheDiscountedTotal) {
    useProductScreens();
    storeOrder({1, 1});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    auto order = editor->quoteOrder();
    replaceText(editor->discountTotalField(), "1.00"); // a typed discounted total
    const double rate = order->discountRat;
    ASSERT_LT(rate, 100);

    ASSERT_TRUE(tap(row(editor, 1)->imageImageView.get()));
    auto* detail = topAs<ProductDetailController>();
    ASSERT_NE(detail, nullptr);
    replaceText(detail->countTextField.get(), "4");
    ASSERT_TRUE(tap(detail->addToOrderBtn.get()));
    ASSERT_EQ(top(), editor);
    EXPECT_EQ(order->items[1]->quantity, 4);
    EXPECT_NEAR(order->discount(), order->total() * rate / 100, 1e-9);
    EXPECT_EQ(editor->discountTotalField()->text(), PublicFunction::doubleFormate(order->total() * rate / 100));

    ASSERT_TRUE(tap(editor->saveButton()));
    answerAlertKey("OK");
    EXPECT_NEAR(storedOrder()->discount(), storedOrder()->total() * rate / 100, 1e-6);
}

// Deleting a line of a stored order: the history row and the upload show the
// totals of the lines left, also after leaving without saving.
TEST_F(QuoteEditorFigures, ADeletedLineLeavesStoredTotalsThatAddUp) {
    storeOrder({1, 2, 3});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    ui::TableViewCell* cell = editor->tableView()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(automation->swipe(cell, ui::SwipeGestureRecognizer::Left));
    settle();
    ASSERT_TRUE(tap(editor->tableView()->deleteConfirmationButton()));
    answerAlertKey("OK");
    ASSERT_EQ(editor->quoteOrder()->items.size(), 2u);
    const double left = editor->quoteOrder()->total();
    ASSERT_TRUE(tap(editor->historyButton()));
    answerAlertKey("NOTSAVE");
    ASSERT_EQ(top(), history.get());

    auto stored = storedOrder();
    EXPECT_EQ(stored->items.size(), 2u);
    EXPECT_NEAR(stored->discount(), left, 1e-9);
    auto* historyRow = history->historyOrderTable()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(historyRow, nullptr);
    EXPECT_NE(automation->viewWithText(stored->moneyText(left)), nullptr) << stored->moneyText(left);
    auto sent = nlohmann::json::parse(data->fetchQuoteOrdersDicString(0).text)["order"].at(0);
    EXPECT_NEAR(sent["order_total"].get<double>(), left, 1e-9);
    EXPECT_EQ(sent["order_item"]["order_items"].size(), 2u);
}

// After a line was edited the table is tall again and shows its first line.
TEST_F(QuoteEditorFigures, AfterEditingALineTheTableShowsItsFirstLineAgain) {
    storeOrder({1, 1, 1});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    typeInto(row(editor, 2)->quantityTextField.get(), "2");
    EXPECT_GT(editor->tableView()->contentOffset().y, 0) << "the edited line went to the top";
    automation->pressReturn();
    settle();
    EXPECT_EQ(editor->tableView()->frame(), gfx::Rect(0, 190, 1024, 442));
    EXPECT_EQ(editor->tableView()->contentOffset().y, 0);
    auto* first = row(editor, 0);
    ASSERT_NE(first, nullptr);
    const gfx::Rect shown = first->convertRectToView(first->bounds(), nullptr);
    EXPECT_GE(shown.origin.y, 190) << "the first line lies in the table";
    screenshot("quote-editor-after-line-edit");
}

// A swiped history row shows its delete button where its submit button was, never over it.
TEST_F(QuoteEditorFigures, TheHistoryDeleteButtonDoesNotCoverTheSubmitButton) {
    storeOrder({1});
    history = std::make_shared<QuoteOrderHistoryController>(links);
    showInNavigation(history);
    auto* cell =
        dynamic_cast<QuoteOrderHistoryTableViewCell*>(history->historyOrderTable()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->btnSubmit->isHidden());
    ASSERT_TRUE(automation->swipe(cell, ui::SwipeGestureRecognizer::Left));
    settle();
    auto* remove = history->historyOrderTable()->deleteConfirmationButton();
    ASSERT_NE(remove, nullptr);
    const gfx::Rect removeFrame = remove->convertRectToView(remove->bounds(), nullptr);
    const gfx::Rect submitFrame = cell->btnSubmit->convertRectToView(cell->btnSubmit->bounds(), nullptr);
    EXPECT_TRUE(cell->btnSubmit->isHidden() || !removeFrame.intersects(submitFrame));
    EXPECT_TRUE(testsupport::withinReach(*automation, remove));
    screenshot("quote-history-swiped");
    // Put away by a tap elsewhere in the list, the row shows its submit button again.
    ASSERT_TRUE(automation->tap(cell));
    settle();
    EXPECT_EQ(history->historyOrderTable()->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(top(), history.get());
    EXPECT_FALSE(cell->btnSubmit->isHidden());
    EXPECT_TRUE(testsupport::withinReach(*automation, cell->btnSubmit.get()));
}

// A quote of a customer hidden from the list ("show all" off) shows the
// customer's address all the same.
TEST_F(QuoteEditorFigures, AQuoteOfAHiddenCustomerShowsItsAddress) {
    std::shared_ptr<PersonInfo> withAddress;
    for (const auto& person : CustomerDataModel::sharedInstance()->customerSearch(std::string("a"))) {
        if (!CustomerDataModel::sharedInstance()->getDefaultAddressByCustomer(person->pid).empty()) {
            withAddress = person;
            break;
        }
    }
    ASSERT_NE(withAddress, nullptr);
    addToOrder(pricedProducts(1).at(0), 1);
    auto order = QuoteOrderStore::sharedQuoteOrderStore()->curQuoteOrder();
    order->customer->customer_id = withAddress->pid;
    order->customer->customer_name = withAddress->name;
    ASSERT_GT(data->saveQuoteOrder(order), 0);
    QuoteOrderStore::sharedQuoteOrderStore()->setCurQuoteOrder(nullptr);
    QuoteOrderStore::sharedQuoteOrderStore()->setAddQuoteOrder(nullptr);

    ASSERT_TRUE(data->updateCustomerTableHiddenWithCustomerId(withAddress->pid, 1));
    ConfigManager::sharedInstance()->setIsShowAllCustomer(false);
    CustomerDataModel::sharedInstance()->reloadCustomerData();
    ASSERT_TRUE(CustomerDataModel::sharedInstance()->customerSearch(withAddress->name).empty() ||
                CustomerDataModel::sharedInstance()->customerSearch(withAddress->name).front()->pid !=
                    withAddress->pid);

    history = std::make_shared<QuoteOrderHistoryController>(links);
    showInNavigation(history);
    ASSERT_TRUE(tap(history->historyOrderTable()->cellForRowAtIndexPath({0, 0})));
    auto* editor = topAs<QuoteOrderViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->addressField()->text().empty());
    EXPECT_FALSE(editor->customerAddress().empty());
    EXPECT_NE(editor->addressField()->text().find(editor->customerAddress().at("City")), std::string::npos);
    screenshot("quote-editor-hidden-customer");
}

} // namespace

// The same in a real window on the X display, clicked and typed by xdotool: the
// quantity typed into a line of a stored order and left by clicking SAVE is saved.
#include "Platform/Host/SdlHost.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/Programs.h"
#include "tests/support/VirtualDisplay.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST_F(QuoteEditorFigures, AQuantityTypedInTheRealWindowIsSavedWithoutReturn) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    storeOrder({2, 1});
    auto* editor = editStoredOrder();
    ASSERT_NE(editor, nullptr);
    auto centre = [](ui::View* v) {
        const gfx::Rect r = v->convertRectToView(v->bounds(), nullptr);
        return std::pair<int, int>{int(r.midX()), int(r.midY())};
    };
    const auto quantity = centre(row(editor, 0)->quantityTextField.get());
    const auto save = centre(editor->saveButton());
    const char* title = "Vantorel quote editing";

    host::SdlHost sdl(*window, title);
    ASSERT_TRUE(sdl.open());
    std::atomic<bool> done{false};
    std::atomic<bool> editing{false};
    std::atomic<bool> saved{false};
    std::thread driver([&] {
        auto click = [&](std::pair<int, int> at) {
            return testsupport::runProgram({"xdotool", "search", "--sync", "--name", title, "windowfocus", "%1", "mousemove",
                               "--window", "%1", std::to_string(at.first), std::to_string(at.second), "click", "1"});
        };
        // A click on a window the X server has not mapped yet is lost: tried again.
        for (int attempt = 0; attempt < 5 && !editing; ++attempt) {
            click(quantity);
            for (int i = 0; i < 100 && !editing; ++i) usleep(20000);
        }
        if (editing) {
            testsupport::runProgram({"xdotool", "key", "--delay", "30", "ctrl+a"});
            testsupport::runProgram({"xdotool", "type", "--delay", "30", "7"});
            usleep(300000);
            click(save);
            for (int i = 0; i < 200 && !saved; ++i) usleep(20000);
        }
        done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!done && std::chrono::steady_clock::now() < end && sdl.runFrame()) {
        auto* shownRow = row(editor, 0);
        editing = shownRow && shownRow->quantityTextField->isEditing();
        saved = alertMessage() == Language::text("SAVEDSUCCESS");
        SDL_Delay(5);
    }
    driver.join();
    const std::string path = home + "/quote-editor-saved-window.png";
    sdl.readScreen().writePNG(path);
    testsupport::keepScreenshot(path);
    EXPECT_TRUE(saved) << alertMessage();
    auto stored = storedOrder();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->items.at(0)->quantity, 7);
}

} // namespace
