#include "Platform/UI/GridView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <set>

using namespace ui;
using gfx::Rect;

namespace {

struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<int> counts{100};
    std::set<IndexPath> asked;
    int made = 0;
    std::vector<IndexPath> selected, deleted;
    int numberOfSectionsInTableView(TableView*) override { return int(counts.size()); }
    int numberOfRowsInSection(TableView*, int s) override { return counts[size_t(s)]; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView* t, IndexPath ip) override {
        asked.insert(ip);
        auto cell = t->dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, "Row");
            ++made;
        }
        cell->textLabel()->setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        return cell;
    }
    std::string titleForHeaderInSection(TableView*, int s) override { return "Section " + std::to_string(s); }
    bool canEditRowAtIndexPath(TableView*, IndexPath ip) override { return ip.row == 0; }
    void commitEditingStyle(TableView*, EditingStyle, IndexPath ip) override { deleted.push_back(ip); }
    void didSelectRowAtIndexPath(TableView*, IndexPath ip) override { selected.push_back(ip); }
};

} // namespace

class Tables : public testsupport::TestHome {};

TEST_F(Tables, OnlyVisibleRowsAreAskedForAndCellsAreReused) {
    Window window;
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
    Rows rows;
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.addSubview(table);
    window.layoutIfNeeded();
    // 440 points of 44-point rows under a 22-point header: rows 0 to 9 show.
    EXPECT_EQ(rows.asked.size(), 10u);
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(rows.asked.count({0, 10}), 0u);
    int madeAtFirst = rows.made;
    table->setContentOffset({0, 44 * 50});
    EXPECT_EQ(rows.made, madeAtFirst + 1); // one more cell at most for the partly shown row
    EXPECT_EQ(rows.asked.count({0, 30}), 0u);
    EXPECT_TRUE(rows.asked.count({0, 50}));
    EXPECT_EQ(table->visibleCells().size(), 11u);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    table->scrollToRowAtIndexPath({0, 99}, TableView::ScrollPosition::Bottom, false);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 99}), nullptr);
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 440);
    EXPECT_LE(rows.made, 12);
    EXPECT_LT(rows.asked.size(), 40u);
}

TEST_F(Tables, TapSelectsSwipeOffersDeleteAndSectionsLayOut) {
    Window window;
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 400});
    Rows rows;
    rows.counts = {2, 3};
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.addSubview(table);
    window.layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (Rect{0, 22 + 88 + 22, 320, 44}));
    gfx::Point row1 = table->rectForRowAtIndexPath({1, 1}).center();
    window.touchDown(row1);
    window.touchUp(row1);
    EXPECT_EQ(rows.selected, (std::vector<IndexPath>{{1, 1}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 1})->isSelected());
    table->deselectRowAtIndexPath({1, 1}, false);
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // A swipe over an editable row shows its delete button, whose tap commits the delete.
    gfx::Point row0 = table->rectForRowAtIndexPath({0, 0}).center();
    window.touchDown({row0.x + 80, row0.y});
    advance(0.05);
    window.touchMove({row0.x - 20, row0.y});
    window.touchUp({row0.x - 20, row0.y});
    ASSERT_NE(table->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(table->deleteConfirmationButton()->currentTitle(), "Delete");
    gfx::Point del = table->deleteConfirmationButton()->convertPointToView(
        table->deleteConfirmationButton()->bounds().center(), nullptr);
    window.touchDown(del);
    window.touchUp(del);
    EXPECT_EQ(rows.deleted, (std::vector<IndexPath>{{0, 0}}));
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);
    EXPECT_TRUE(rows.selected.size() == 1);
    // A row that cannot be edited offers nothing.
    gfx::Point row01 = table->rectForRowAtIndexPath({0, 1}).center();
    window.touchDown({row01.x + 80, row01.y});
    window.touchMove({row01.x - 20, row01.y});
    window.touchUp({row01.x - 20, row01.y});
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);

    rows.counts = {1, 3};
    table->deleteRowsAtIndexPaths({{0, 0}}, TableView::RowAnimation::Automatic);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->visibleCells().size(), 4u);
}

namespace {
struct Tiles : GridViewDataSource, GridViewDelegate {
    int count = 60;
    std::set<int> asked;
    int made = 0;
    std::vector<int> selected;
    int numberOfItemsInGridView(GridView*) override { return count; }
    std::shared_ptr<GridViewCell> cellForItemAtIndex(GridView* g, int i) override {
        asked.insert(i);
        auto cell = g->dequeueReusableCellWithIdentifier("Tile");
        if (!cell) {
            cell = std::make_shared<GridViewCell>(Rect{0, 0, 180, 200}, "Tile");
            ++made;
        }
        cell->setTag(i + 2000);
        return cell;
    }
    gfx::Size portraitGridCellSizeForGridView(GridView*) override { return {193, 212}; }
    void didSelectItemAtIndex(GridView*, int i) override { selected.push_back(i); }
};
} // namespace

TEST_F(Tables, GridFitsWholeColumnsAndReusesTiles) {
    Window window;
    auto grid = std::make_shared<GridView>(Rect{0, 0, 774, 638});
    Tiles tiles;
    grid->setDataSource(&tiles);
    grid->setDelegate(&tiles);
    window.addSubview(grid);
    window.layoutIfNeeded();
    EXPECT_EQ(grid->numberOfColumns(), 4);
    EXPECT_EQ(tiles.asked.size(), 16u); // four rows of 212 reach into 638 points
    EXPECT_NE(grid->viewWithTag(2005), nullptr);
    grid->scrollToItemAtIndex(40, GridView::ScrollPosition::Top, false);
    EXPECT_EQ(grid->contentOffset().y, 212 * 10);
    EXPECT_EQ(grid->viewWithTag(2005), nullptr);
    EXPECT_LE(tiles.made, 20);
    gfx::Point p = grid->convertPointToView(grid->rectForItemAtIndex(41).center(), nullptr);
    window.touchDown(p);
    window.touchUp(p);
    EXPECT_EQ(tiles.selected, (std::vector<int>{41}));
    grid->setFrame({0, 0, 1024, 638});
    window.layoutIfNeeded();
    EXPECT_EQ(grid->numberOfColumns(), 5);
    grid->leftContentInset = grid->rightContentInset = 25;
    EXPECT_EQ(grid->numberOfColumns(), 5);
    EXPECT_EQ(grid->rectForItemAtIndex(6).x(), 25 + 193);
    grid->setFrame({0, 0, 780, 588});
    grid->leftContentInset = grid->rightContentInset = 20;
    EXPECT_EQ(grid->numberOfColumns(), 3);
}
