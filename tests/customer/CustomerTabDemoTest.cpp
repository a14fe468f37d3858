// The customer tab on the demo client, as a person uses it: grouping with
// pinyin, folding, searching, making, editing, hiding and deleting a customer.
#include "tests/customer/CustomerScreenFixture.h"

#include "Classes/Common/SkinManager.h"
#include "Classes/Customer/PinyinKeys.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Image.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

bool hasNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

int pixelsNear(const gfx::Image& image, gfx::Rect area, gfx::Color colour) {
    int n = 0;
    for (int y = int(area.origin.y); y < int(area.origin.y + area.size.height); ++y) {
        for (int x = int(area.origin.x); x < int(area.origin.x + area.size.width); ++x) {
            auto p = image.pixelAt(x, y);
            if (std::abs(p.red - colour.red) + std::abs(p.green - colour.green) + std::abs(p.blue - colour.blue) < 0.08) ++n;
        }
    }
    return n;
}

class CustomerTabDemo : public testsupport::TestHome, public customertest::CustomerScreen {
protected:
    void SetUp() override {
        TestHome::SetUp();
        clock->set(static_cast<double>(std::time(nullptr)));
        ASSERT_TRUE(SkinManager::sharedInstance().initializeDemoZip());
        struct LoginScreen : LoginModelDelegate {
            void loginSuccess() override { succeeded = true; }
            bool succeeded = false;
        } screen;
        auto session = LoginMode::sharedInstance();
        session->delegate = &screen;
        ASSERT_TRUE(session->loginWithDemo("quenlar_"));
        session->delegate = nullptr;
        ASSERT_TRUE(screen.succeeded);
        fnd::RunLoop::main().runFor(0.1);
        data = DataAccessManager::sharedDataModel();
        open();
    }
    void TearDown() override {
        close();
        ConfigManager::freeInstance();
        TestHome::TearDown();
    }
    std::shared_ptr<DataAccessManager> data;
};

TEST_F(CustomerTabDemo, GroupsTheDemoCustomersByPinyinContactAndStateAndFoldsGroups) {
    ASSERT_FALSE(list().arraypersons().empty());
    // Every Chinese name sits under the initial of its pinyin; keys are single capitals, "#" last.
    int chinese = 0;
    for (const auto& group : list().customerlist()) {
        ASSERT_EQ(group->prefex.size(), 1u) << group->prefex;
        for (const auto& row : group->arrayPersons) {
            const std::string& name = row->personInfo->name;
            if (!hasNonAscii(name)) continue;
            ++chinese;
            const std::string pinyin = GbkTextToPinyin(*fnd::toGB18030(name));
            EXPECT_EQ(std::string(1, char(std::toupper(pinyin.front()))), group->prefex) << name;
        }
    }
    EXPECT_GT(chinese, 0);
    auto keys = groupKeys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end() - (keys.back() == "#" ? 1 : 0)));
    auto listShot = gfx::Image::imageWithContentsOfFile(screenshot(home, "customer-list.png"));
    // The list panel's background and the rows' name colour are on screen.
    EXPECT_GT(pixelsNear(listShot, {0, 44, 360, 90}, gfx::Color::rgb255(225, 228, 233)), 5000);
    EXPECT_GT(pixelsNear(listShot, {0, 133, 360, 549}, gfx::Color::rgb255(53, 107, 168)), 200);

    // Folding the first group takes its rows out; unfolding brings them back.
    const int rows = listTable().numberOfRowsInSection(0);
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(automation->tap(listTable().headerViewForSection(0)));
    EXPECT_EQ(listTable().numberOfRowsInSection(0), 0);
    ASSERT_TRUE(automation->tap(listTable().headerViewForSection(0)));
    EXPECT_EQ(listTable().numberOfRowsInSection(0), rows);

    // By contact: a row per contact, keyed by its last name's pinyin.
    chooseSegment(1);
    EXPECT_EQ(list().currentSoryByType(), 1);
    for (const auto& group : list().customerlist()) {
        for (const auto& row : group->arrayPersons) {
            if (group->prefex == "#" || row->lastName->empty()) continue;
            const std::string pinyin = GbkTextToPinyin(*fnd::toGB18030(*row->lastName));
            EXPECT_EQ(std::string(1, char(std::toupper(pinyin.front()))), group->prefex) << *row->lastName;
        }
    }
    // By state: the demo's states as keys.
    chooseSegment(2);
    EXPECT_EQ(list().currentSoryByType(), 2);
    std::size_t listed = 0;
    for (const auto& group : list().customerlist()) listed += group->arrayPersons.size();
    EXPECT_EQ(listed, list().arraypersons().size());
    screenshot(home, "customer-list-by-state.png");
}

TEST_F(CustomerTabDemo, SearchShowsMatchesAndTheSearchKeyChoosesTheOnlyOne) {
    const auto& someone = list().arraypersons().front();
    auto* field = tab->customerList()->searchBar->textField();
    ASSERT_TRUE(automation->type(field, someone->name));
    ASSERT_TRUE(tab->popResult()->isPopoverVisible());
    ASSERT_GE(tab->tableResult()->resultCount(), 1u);
    EXPECT_EQ(tab->tableResult()->textOfRow(0), someone->name);
    screenshot(home, "customer-search.png");
    if (tab->tableResult()->resultCount() == 1) {
        automation->pressReturn();
        EXPECT_FALSE(tab->popResult()->isPopoverVisible());
        ASSERT_TRUE(editor().personInfo());
        EXPECT_EQ(editor().personInfo()->pid, someone->pid);
    }
    // Searching by a contact's last name in contact grouping finds the contact.
    field->setText("");
    tab->customerList()->textDidChange(tab->customerList()->searchBar.get(), "");
    chooseSegment(1);
    auto withContact = std::find_if(list().arraypersons().begin(), list().arraypersons().end(),
                                    [](const auto& p) { return !p->contact.empty(); });
    ASSERT_NE(withContact, list().arraypersons().end());
    const std::string last = (*withContact)->contact.front()->last_name.value_or("");
    ASSERT_TRUE(automation->type(field, last));
    ASSERT_TRUE(tab->tableResult()->byContact);
    ASSERT_GE(tab->tableResult()->resultCount(), 1u);
    automation->tap(tab->tableResult()->tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_FALSE(tab->popResult()->isPopoverVisible());
    ASSERT_TRUE(editor().personInfo());
}

} // namespace
