// The rows of the customer list and of the search results.
#include "Classes/Common/LanguageManager.h"
#include "Classes/Customer/CustomerTable.h"
#include "Classes/Common/SearchResultTableView.h"
#include "Platform/Graphics/TextLayout.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// The shared LanguageManager lives on between tests in one process, so it is reset here; otherwise
// the language set by one test would still be current in the next.
class CustomerRows : public testsupport::TestHome {
protected:
    void TearDown() override {
        LanguageManager::resetSharedInstance();
        TestHome::TearDown();
    }
};

TEST_F(CustomerRows, AContactRowPutsTheNamesInTheLanguagesOrderWithinTwoHundredFiftyPoints) {
    // Long enough to pass the 250 point limit in the label's font, which leaves the trailing name
    // no width.
    const std::string wide(60, 'W');
    const struct {
        int language;
        std::string first, last;
        bool lastFirst; // the last name leads (Chinese order)
        bool secondCut; // the leading name takes all 250 points
    } cases[] = {
        {1, "Ann", "Berg", false, false},
        {2, "Ann", "Berg", true, false},
        {1, wide, "Berg", false, true},
    };
    for (const auto& c : cases) {
        LanguageManager::sharedInstance().setCurrentLanguage(c.language);
        CustomerListCell cell("Cell");
        // The names go into two labels of their own, so the combined label has to stay empty.
        cell.setFristName(c.first, c.last);
        EXPECT_TRUE(cell.lbcustomer_name->text().empty());
        auto* leading = c.lastFirst ? cell.lbLastName.get() : cell.lbFirstName.get();
        auto* trailing = c.lastFirst ? cell.lbFirstName.get() : cell.lbLastName.get();
        // The box is 2500 points wide, so only the minimum limits the result. A leading name of 90
        // points puts the trailing one at 15 + 90 + 18 = 123, or at 130 with the gap of 25 when
        // the last name leads; the wide name puts it at 15 + 250 + 18 = 283.
        const double leadWidth = std::min(250.0, gfx::sizeWithFont(leading->text(), leading->font(), {2500, 35}).width);
        EXPECT_EQ(leading->frame().origin.x, 15) << c.first;
        EXPECT_DOUBLE_EQ(leading->frame().size.width, leadWidth);
        EXPECT_DOUBLE_EQ(trailing->frame().origin.x, 15 + leadWidth + (c.lastFirst ? 25 : 18));
        if (c.secondCut) {
            EXPECT_EQ(trailing->frame().size.width, 0);
        }
    }
}

TEST_F(CustomerRows, SearchResultsShowNamesOrContactsAndReportOnlyTheirOwnKind) {
    // Only the person operation is overridden, so a chosen contact runs into the base class's own
    // version and leaves no event.
    struct Recorder : SearchResultTableDelegate {
        void didSelectCell(const std::shared_ptr<PersonInfo>& p) override { events.push_back("person:" + p->name); }
        std::vector<std::string> events;
    } onlyPersons;
    SearchResultTableView results;
    results.delegate = &onlyPersons;
    auto person = std::make_shared<PersonInfo>();
    person->name = "Shop";
    auto contact = std::make_shared<ContactMode>();
    contact->lastName = std::string("Berg");
    contact->personInfo = person;

    EXPECT_EQ(results.numberOfRowsInSection(nullptr, 0), 0); // nothing yet
    results.setArrResult(std::vector<std::shared_ptr<PersonInfo>>{person});
    EXPECT_EQ(results.textOfRow(0), "Shop");
    results.didSelectRowAtIndexPath(nullptr, {0, 0});
    results.byContact = true;
    results.setArrResult(std::vector<std::shared_ptr<ContactMode>>{contact});
    EXPECT_EQ(results.textOfRow(0), "Berg  ");        // last name first, two blanks, no first name
    results.didSelectRowAtIndexPath(nullptr, {0, 0}); // a contact reaches only the contact operation
    // The contact carries the same person, so reporting it as a person too would add a second
    // "person:Shop".
    EXPECT_EQ(onlyPersons.events, std::vector<std::string>{"person:Shop"});
}

} // namespace
