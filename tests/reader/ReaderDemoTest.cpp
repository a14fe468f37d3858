// Every PDF of the demo archive opens in the reader with its page bar, its
// thumbnails and its overview.
#include "Classes/Common/SkinManager.h"
#include "tests/reader/ReaderFixture.h"

#include <algorithm>

namespace {

using namespace readertest;

class ReaderDemo : public ReaderScreen {
protected:
    // The base set-up comes first because it prepares the folders and the window. A failed demo
    // set-up is fatal here, and gtest then skips the test body.
    void SetUp() override {
        ReaderScreen::SetUp();
        ASSERT_TRUE(SkinManager::sharedInstance().initializeDemoZip());
    }
    // Goes through the folders in kDemoFolders order, so the PDFs of one client stay next to each
    // other; the test relies on that to notice where a new client begins.
    std::vector<std::string> demoPdfs() const {
        std::vector<std::string> found;
        for (const char* client : SkinManager::kDemoFolders) {
            const std::string folder = fnd::AppPaths::documents() + "/" + client + "/Pdf";
            for (const auto& name : fm::contentsOfDirectory(folder)) {
                // The length check keeps size() - 4 from wrapping around on short names and drops
                // a bare ".pdf". The match is case-sensitive, so "a.PDF" is left out.
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
                    found.push_back(folder + "/" + name);
            }
        }
        return found;
    }
};

TEST_F(ReaderDemo, EveryDemoPdfOpensWithItsPageBarThumbnailsAndOverview) {
    const auto pdfs = demoPdfs();
    ASSERT_GE(pdfs.size(), 2u);
    bool firstShot = true;
    for (std::size_t i = 0; i < pdfs.size(); ++i) {
        const std::string& path = pdfs[i];
        SCOPED_TRACE(path);
        openDocument(path, fm::lastPathComponent(path));
        const int pages = reader->document()->pageCount().value_or(0);
        ASSERT_GE(pages, 3);
        EXPECT_EQ(reader->currentPage(), 1);
        EXPECT_EQ(label(), "1 of " + std::to_string(pages));
        settle();
        const auto& minis = reader->mainPagebar()->miniThumbViews();
        // The bar shows at most 42 minis: 10 pages give 10, 60 pages give 42.
        EXPECT_EQ(int(minis.size()), std::min(pages, 42));
        for (const auto& [page, thumb] : minis) EXPECT_TRUE(thumb->imageView()->image()) << "mini " << page;
        EXPECT_TRUE(reader->mainPagebar()->pageThumbView()->imageView()->image());
        if (firstShot) keepShot("demo-page");
        // The overview of one document of each client.
        const bool firstOfClient =
            i == 0 || fm::deletingLastPathComponent(path) != fm::deletingLastPathComponent(pdfs[i - 1]);
        // Folders a, a, b give true, false, true. A repeat is popped here, so the next document is
        // again pushed onto the root.
        if (!firstOfClient) {
            navigation->popViewControllerAnimated(false);
            automation->advance(0.1);
            reader.reset();
            continue;
        }

        // Page 2 exists because at least 3 pages were asserted above.
        tapAndWait({1010, 384});
        EXPECT_EQ(reader->currentPage(), 2);
        ASSERT_TRUE(automation->tap(reader->mainToolbar()->thumbsButton()));
        auto* overview = dynamic_cast<ThumbsViewController*>(reader->presentedViewController());
        ASSERT_NE(overview, nullptr);
        settle();
        const auto& cells = overview->thumbsView()->visibleCells();
        // Only cells in sight count: 30 pages give 12, 5 pages give 5.
        EXPECT_EQ(int(cells.size()), std::min(pages, 12));
        for (const auto& cell : cells) EXPECT_TRUE(cell->imageView()->image()) << "cell " << cell->tag();
        if (firstShot) keepShot("demo-overview");
        // Cleared only after both pictures, so they show the same document: index 0 always reaches
        // this point.
        firstShot = false;
        ASSERT_TRUE(automation->tap(overview->mainToolbar()->viewButton()));
        automation->advance(0.1);
        EXPECT_EQ(reader->presentedViewController(), nullptr);
        ASSERT_TRUE(automation->tap(reader->mainToolbar()->doneButton()));
        automation->advance(1);
        EXPECT_EQ(navigation->topViewController(), root.get());
        reader.reset();
    }
}

} // namespace
