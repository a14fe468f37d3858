// Table replies whose "200" carries content of another shape than the command
// returns: a broken answer, never an empty one.
#include "tests/sync/SyncFixture.h"

#include "Classes/Common/Language.h"

using namespace synctest;

namespace {

// Adds reading a fixture file to the sync tests, so that a spoiled reply can be put back
// afterwards.
class BrokenRepliesTest : public SyncTest {
protected:
    static std::string readText(const std::string& path) {
        std::string text;
        fnd::FileManager::readFile(path, text);
        return text;
    }
};

// A good sync first fills the tables and gives the row counts to compare with. Each case then
// spoils one reply file and syncs again: the sync must break with exactly one message, leave the
// row counts as they were and send no acknowledgement (command 517).
TEST_F(BrokenRepliesTest, ContentOfTheWrongTypeTouchesNoTableAndAcknowledgesNothing) {
    ASSERT_TRUE(runSync());
    ASSERT_EQ(screen->finished, 1);
    settle();
    const std::vector<std::string> tables = {"vantorel_product",     "vantorel_product_tag",
                                             "vantorel_product_related_tag", "vantorel_library_files",
                                             "vantorel_customer",    "vantorel_customer_contact"};
    std::map<std::string, int> before;
    for (const auto& table : tables) {
        before[table] = rows(table);
        // A table empty from the start would pass the later comparison even if the broken reply
        // had wiped it.
        EXPECT_GT(before[table], 0) << table;
    }

    // Each content is valid JSON of the wrong shape, down to a single string in place of the fifth
    // of six tables.
    struct Case {
        const char* file;
        const char* content;
    } cases[] = {
        {"products.json", R"("x")"},
        {"products.json", "[]"},
        {"products.json", R"([[], [], [], [], "x", []])"},
        {"files.json", R"("x")"},
        {"customers.json", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.content);
        const std::string path = fixtures + "/ACME/" + c.file;
        const std::string original = readText(path);
        ASSERT_TRUE(fnd::FileManager::writeFileAtomically(path, c.content));
        // Without this the first sync's acknowledgements would still be found below.
        backend.clearRequests();
        *screen = Screen{};
        ASSERT_TRUE(runSync());
        settle();
        EXPECT_EQ(screen->finished, 0);
        EXPECT_EQ(screen->breaks, std::vector<std::string>{Language::text("115")});
        for (const auto& table : tables) EXPECT_EQ(rows(table), before[table]) << table;
        EXPECT_TRUE(backend.requestsFor(517).empty());
        // Put back so that the next case has only its own file broken.
        ASSERT_TRUE(fnd::FileManager::writeFileAtomically(path, original));
    }
}

} // namespace
