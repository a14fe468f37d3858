/*
 * Puts the customer tab into a window and lets a test work it by tapping, typing and scrolling,
 * with accessors to the list, the editor and their tables. The window, the tab and the automation
 * are made together and taken down together, and the helpers use them unchecked in between.
 * Helpers that look for a row or header run pending work and scroll before they answer, and give
 * null or false when nothing is found, so a test should assert on what they return. The demo
 * fixture adds a test home and opens the demo client before the tab is made.
 */
#pragma once

// The customer tab in a headless window, driven through the automation interface.
#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Customer/CustomerViewController.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Host/Automation.h"
#include "Database/DataAccessManager.h"
#include "Platform/UI/Window.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace customertest {

using testsupport::keepScreenshot;

class CustomerScreen {
public:
    void open() {
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        tab = std::make_shared<CustomerViewController>();
        window->setRootViewController(tab);
        automation = std::make_unique<host::Automation>(*window);
        automation->runPending();
    }
    // An open alert is reachable through a static call and would carry over into the next test, so
    // it goes first. The automation was built on the window and must go before it. The shared
    // models are freed last, when the screen is gone. After a SetUp that stopped early the
    // pointers are empty and the resets do nothing.
    void close() {
        if (auto* alert = ui::AlertView::currentAlert()) alert->dismissWithClickedButtonIndex(0, false);
        automation.reset();
        window.reset();
        tab.reset();
        CustomerDataModel::freeInstance();
        QuoteOrderStore::freeInstance();
    }

    CustomerTable& list() const { return *tab->customerList()->tableCustomer; }
    ui::TableView& listTable() const { return *list().tableView(); }
    CustomerInfoView& editor() const { return *tab->customerInfo(); }
    ui::TableView& form() const { return *editor().tableCustomerInfo; }

    std::vector<std::string> groupKeys() const {
        std::vector<std::string> keys;
        for (const auto& g : list().customerlist()) keys.push_back(g->prefex);
        return keys;
    }
    // The shown view with exactly that text, or null.
    ui::View* shown(const std::string& text) const {
        for (auto* v : automation->viewsWithText(text)) {
            if (automation->isShown(v)) return v;
        }
        return nullptr;
    }
    // The key is translated at each call, so the same key works after a change of language.
    bool tapText(const std::string& key) { return automation->tap(shown(Language::text(key))); }
    void chooseSegment(int segment) {
        auto* control = tab->customerList()->sortSegmentedCtrl.get();
        // The null target gives the rectangle in the coordinates that tapAt takes. Segment 1
        // groups by contact, 2 by state.
        auto r = control->convertRectToView(control->rectForSegment(segment), nullptr);
        automation->tapAt(r.center());
    }
    // The list row showing the customer, after scrolling it into view.
    ui::TableViewCell* listRowOf(int customerId) {
        // Positions in the grouped data serve as section and row of the table, so the customer's
        // group must not be folded. Where a customer has several rows, as with several contacts,
        // the first one is returned.
        const auto& groups = list().customerlist();
        for (int s = 0; s < int(groups.size()); ++s) {
            for (int r = 0; r < int(groups[s]->arrayPersons.size()); ++r) {
                if (groups[s]->arrayPersons[r]->personInfo->pid != customerId) continue;
                listTable().scrollToRowAtIndexPath({s, r}, ui::TableView::ScrollPosition::Middle, false);
                automation->runPending();
                return listTable().cellForRowAtIndexPath({s, r});
            }
        }
        return nullptr;
    }
    // Types into the editor row of that table section and row.
    bool typeInForm(int section, int row, const std::string& text) {
        // Text is added to what the field holds: typing " Two" into "Test Shop" gives "Test Shop
        // Two".
        form().scrollToRowAtIndexPath({section, row}, ui::TableView::ScrollPosition::Middle, false);
        automation->runPending();
        auto* cell = dynamic_cast<CustomerAttributeCell*>(form().cellForRowAtIndexPath({section, row}));
        // The failure doesn't end the test by itself; the false returned below lets the caller's
        // ASSERT do that.
        if (!cell)
            ADD_FAILURE() << "no row " << section << "/" << row << " of " << form().numberOfSections() << " sections, "
                          << form().numberOfRowsInSection(section) << " rows";
        return cell && automation->type(cell->txtAttributeValue.get(), text);
    }
    // The header view of an editor section, scrolled into view.
    ui::View* headerInView(int section) {
        // A step before this may have left table changes pending, and the header's frame is only
        // of use once they are done.
        automation->runPending();
        auto* header = form().headerViewForSection(section);
        if (!header) return nullptr;
        auto frame = header->frame();
        // The 60 extra points bring in some of what lies below the header as well.
        form().scrollRectToVisible({frame.origin.x, frame.origin.y, frame.size.width, frame.size.height + 60}, false);
        automation->runPending();
        // Asked for again because scrolling may have put another view in its place.
        return form().headerViewForSection(section);
    }
    // Also null for a header of another kind, such as the one of section 0 with the submit button.
    CustomerInfoGroupView* groupHeader(int section) {
        return dynamic_cast<CustomerInfoGroupView*>(headerInView(section));
    }
    // Taps the editor's button in the header of that section.
    bool tapHeaderButton(int section, const std::string& key) {
        auto* header = headerInView(section);
        if (!header) return false;
        for (auto* v : automation->viewsWithText(Language::text(key))) {
            // The text is searched in the whole window, so this test keeps the tap inside the one
            // section.
            if (v->isDescendantOf(header)) return automation->tap(v);
        }
        return false;
    }
    std::string screenshot(const std::string& home, const std::string& name) {
        const std::string path = home + "/" + name;
        EXPECT_TRUE(automation->saveScreenshot(path));
        keepScreenshot(path);
        return path;
    }

    // Members are destroyed in reverse order, so the automation goes before its window even
    // without close().
    std::unique_ptr<ui::Window> window;
    std::shared_ptr<CustomerViewController> tab;
    std::unique_ptr<host::Automation> automation;
};

// The customer tab open on the demo client whose customers have Chinese names.
class DemoCustomerTest : public testsupport::TestHome, public CustomerScreen {
protected:
    // The client is opened before the tab, which shows its customers from the start. If that
    // fails, open() is skipped but TearDown still runs.
    void SetUp() override {
        TestHome::SetUp();
        ASSERT_TRUE(openDemoClientToday("quenlar_"));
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

} // namespace customertest
