// The quote editor's customer field searches as it is typed, on the client whose
// customers have Chinese names: every prefix of a name, typed a character at a
// time or entered at once through the input method, finds that customer.
#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Order/QuoteOrderViewController.h"
#include "Classes/Common/SearchResultTableView.h"
#include "Platform/UI/TextEditing.h"
#include "tests/order_screens/OrderScreensFixture.h"

namespace {

class QuoteCustomerSearch : public testsupport::TestHome, public ordertest::ScreenHarness {
protected:
    void SetUp() override {
        TestHome::SetUp();
        ASSERT_TRUE(openDemoClientToday("quenlar_"));
        startScreens(home);
        auto data = DataAccessManager::sharedDataModel();
        for (const auto& product : data->getAllProducts()) {
            auto price = data->getPriceEntityByProductId(product->product_id);
            if (!price || price->price <= 0) continue;
            product->count = 1;
            product->attributes = std::string();
            ASSERT_TRUE(QuoteOrderStore::sharedQuoteOrderStore()->addToOrder(product));
            break;
        }
        showInNavigation(std::make_shared<QuoteOrderHistoryController>(links));
        editor = dynamic_cast<QuoteOrderViewController*>(navigation->topViewController());
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        // The results are closed as a person leaves them, before the window goes.
        if (editor && editor->customerPopover()->isPopoverVisible()) editor->customerPopover()->dismissPopoverAnimated(false);
        stopScreens();
        ConfigManager::freeInstance();
        TestHome::TearDown();
    }
    // The names the result popover lists.
    std::vector<std::string> shownResults() {
        std::vector<std::string> names;
        if (!editor->customerPopover()->isPopoverVisible()) return names;
        for (const auto& person : editor->customerResults()->arrResult()) names.push_back(person->name);
        return names;
    }
    QuoteOrderViewController* editor = nullptr;
};

TEST_F(QuoteCustomerSearch, ChineseNamesAreFoundByEveryPrefixTypedOrComposed) {
    ASSERT_TRUE(editor->isCustomerOnShow);
    const std::string name = "北京前门茶韵馆";
    const auto characters = ui::splitCharacters(name);
    ASSERT_EQ(characters.size(), 7u);
    ASSERT_TRUE(automation->tap(editor->customerField()));
    std::string typed;
    for (const auto& c : characters) {
        automation->typeText(c);
        settle();
        typed += c;
        auto names = shownResults();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "typed " << typed;
    }
    // The input method commits a whole word at once, and a word in the middle finds it too.
    automation->pressKey("ctrl+a");
    automation->typeText("前门");
    settle();
    auto names = shownResults();
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    // Deleting the last character searches what is left.
    automation->pressKey("End");
    automation->pressKey("BackSpace");
    settle();
    EXPECT_EQ(editor->customerField()->text(), "前");
    names = shownResults();
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    screenshot("quote-editor-chinese-customer-search");
}

} // namespace
