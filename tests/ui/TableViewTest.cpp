/*
 * Checks that tables and grids ask their source only for what is on show, reuse cells, and turn
 * touches and points into the right rows. Each source object is data source and delegate in one:
 * it answers with small fixed data and counts or lists what it was asked, so the tests can tell
 * how much work a list caused. showList puts the list in a window and lays it out, which already
 * brings the first asks; the tests then scroll, tap, resize or reload and compare. A test that
 * changes the data of a list on show tells the list afterwards.
 */
#include "Platform/Host/Automation.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <set>

using namespace ui;
using gfx::Rect;

namespace {

// Numbers each row by its section and row, remembers each path it was asked for and counts the
// cells it had to build, so that reuse shows as asked growing while made stands still.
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

// A table or grid in the window with one object as its data source and delegate, laid out.
template <class List, class Source> std::shared_ptr<List> showList(Window& window, Rect frame, Source& source) {
    auto list = std::make_shared<List>(frame);
    list->setDataSource(&source);
    list->setDelegate(&source);
    window.addSubview(list);
    window.layoutIfNeeded();
    return list;
}

} // namespace

class Tables : public testsupport::TestHome {};

TEST_F(Tables, OnlyVisibleRowsAreAskedForAndCellsAreReused) {
    Window window;
    Rows rows;
    auto table = showList<TableView>(window, Rect{0, 0, 320, 440}, rows);
    // 440 points of 44-point rows under a 22-point header: rows 0 to 9 show.
    EXPECT_EQ(rows.asked.size(), 10u);
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(rows.asked.count({0, 10}), 0u);
    int madeAtFirst = rows.made;
    // Offset 2200 cuts through row 49, which spans 2178 to 2222, and the view's end at 2640 cuts
    // through row 59: eleven rows show, against ten at first. The jump passes over row 30 without
    // asking for it.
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
    Rows rows;
    rows.counts = {2, 3};
    auto table = showList<TableView>(window, Rect{0, 0, 320, 400}, rows);
    // Section 0 takes a header of 22 and two rows of 44, and section 1's own header another 22, so
    // its first row starts at 132.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (Rect{0, 22 + 88 + 22, 320, 44}));
    // The table sits unscrolled at the window's origin, so a point in the table can serve as a
    // window point as it is.
    gfx::Point row1 = table->rectForRowAtIndexPath({1, 1}).center();
    window.touchDown(row1);
    window.touchUp(row1);
    EXPECT_EQ(rows.selected, (std::vector<IndexPath>{{1, 1}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 1})->isSelected());
    table->deselectRowAtIndexPath({1, 1}, false);
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // A swipe over an editable row shows its delete button, whose tap commits the delete.
    gfx::Point row0 = table->rectForRowAtIndexPath({0, 0}).center();
    // The finger moves 100 points to the left, from 240 to 140, and stays on the row's middle
    // line, so it counts as a swipe and not as a tap or a scroll.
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

    // Committing only reported the path to the source, whose counts were still 2 and 3. The source
    // lowers its count first, so that the table finds 1 + 3 rows, four cells in all, when it is
    // told of the deletion.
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
        // The tag names the item a tile stands for now: item 5 is 2005. A reused tile gets a new
        // tag, so looking up 2005 finds nothing once item 5 has scrolled away.
        cell->setTag(i + 2000);
        return cell;
    }
    gfx::Size portraitGridCellSizeForGridView(GridView*) override { return {193, 212}; }
    void didSelectItemAtIndex(GridView*, int i) override { selected.push_back(i); }
};
} // namespace

TEST_F(Tables, GridFitsWholeColumnsAndReusesTiles) {
    Window window;
    Tiles tiles;
    auto grid = showList<GridView>(window, Rect{0, 0, 774, 638}, tiles);
    // 774 holds four slots of 193, which take 772. The fourth row starts at 636 and so shows its
    // top 2 points.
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
    // Insets narrow the room for columns: 1024 less 50 leaves 974, still five slots of 193. Item 6
    // is then second in its row, one slot in from the inset.
    grid->leftContentInset = grid->rightContentInset = 25;
    EXPECT_EQ(grid->numberOfColumns(), 5);
    EXPECT_EQ(grid->rectForItemAtIndex(6).x(), 25 + 193);
    grid->setFrame({0, 0, 780, 588});
    // 780 less 40 leaves 740, where three slots take 579 and a fourth would need 772. No layout is
    // run in between, so the column count must follow frame and insets at once.
    grid->leftContentInset = grid->rightContentInset = 20;
    EXPECT_EQ(grid->numberOfColumns(), 3);
}

namespace {
// Sections of rows of different heights: an empty section, a row of no
// height, headers of 20 and one footer of 10. Counts every height asked.
//   section 0: header 0-20, rows 20-60, 60-70, 70-100, footer 100-110
//   section 1: header 110-130, no rows
//   section 2: header 130-150, rows 150-175, 175-175
//   section 3: header 175-195, rows 195-245, 245-295, 295-300, 300-345
struct Uneven : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<double>> heights{{40, 10, 30}, {}, {25, 0}, {50, 50, 5, 45}};
    int heightCalls = 0;
    std::map<int, std::shared_ptr<View>> headers; // handed out again on every ask
    bool withHeaderViews = false;
    int numberOfSectionsInTableView(TableView*) override { return int(heights.size()); }
    int numberOfRowsInSection(TableView*, int s) override { return int(heights[size_t(s)].size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView* t, IndexPath) override {
        auto cell = t->dequeueReusableCellWithIdentifier("Row");
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Row");
    }
    std::optional<double> heightForRowAtIndexPath(TableView*, IndexPath ip) override {
        ++heightCalls;
        return heights[size_t(ip.section)][size_t(ip.row)];
    }
    std::optional<double> heightForHeaderInSection(TableView*, int) override { return ++heightCalls, 20; }
    std::optional<double> heightForFooterInSection(TableView*, int s) override {
        return ++heightCalls, s == 0 ? 10 : 0;
    }
    std::shared_ptr<View> viewForHeaderInSection(TableView*, int s) override {
        // Returning before the map is touched keeps the views made earlier in headers, so a test
        // can still look at one after the table has let it go.
        if (!withHeaderViews) return nullptr;
        auto& view = headers[s];
        if (!view) {
            view = std::make_shared<View>();
            view->addSubview(std::make_shared<TextField>(Rect{5, 2, 200, 16}));
        }
        return view;
    }
};

std::string describe(const std::vector<IndexPath>& ips) {
    std::string s;
    for (auto& ip : ips) s += (s.empty() ? "" : " ") + std::to_string(ip.section) + "." + std::to_string(ip.row);
    return s;
}
} // namespace

TEST_F(Tables, RowsAtPointsAndVisibleRowsAtSectionBordersAndUnevenHeights) {
    Window window;
    Uneven rows;
    auto table = showList<TableView>(window, Rect{0, 0, 320, 100}, rows);
    ASSERT_EQ(table->contentSize().height, 345);

    struct PointCase {
        double y;
        std::optional<IndexPath> row;
    };
    // A row owns its top edge but not its bottom one: 59.99 is row 0.0 and 60 is row 0.1. Headers,
    // footers and points beyond the content give no row, and the row of no height at 175 is never
    // hit.
    const PointCase points[] = {
        {-5, {}},          {0, {}},        {19.9, {}},       {20, {{0, 0}}},  {59.99, {{0, 0}}},  {60, {{0, 1}}},
        {69, {{0, 1}}},    {70, {{0, 2}}}, {99.9, {{0, 2}}}, {100, {}},       {115, {}},          {150, {{2, 0}}},
        {174.9, {{2, 0}}}, {175, {}},      {195, {{3, 0}}},  {295, {{3, 2}}}, {299.99, {{3, 2}}}, {300, {{3, 3}}},
        {344.9, {{3, 3}}}, {345, {}},      {1000, {}},
    };
    for (const auto& c : points) {
        EXPECT_EQ(table->indexPathForRowAtPoint({160, c.y}), c.row) << "at y " << c.y;
    }

    // One table moved from case to case, so cells leave as well as arrive.
    struct VisibleCase {
        double offset, height;
        std::string rows;
    };
    // A row shows when some part of its height lies strictly inside the view. From 100, a view of
    // 50 ends at 150, where row 2.0 begins, and shows none; one of 51 shows it. From 60, row 0.0,
    // which ends there, is left out.
    const VisibleCase visible[] = {
        {0, 100, "0.0 0.1 0.2"},
        {60, 100, "0.1 0.2 2.0"},
        {100, 50, ""},
        {100, 51, "2.0"},
        {170, 30, "2.0 3.0"},
        {296, 49, "3.2 3.3"},
        {0, 345, "0.0 0.1 0.2 2.0 3.0 3.1 3.2 3.3"},
        {-20, 40, ""},
        {-20, 41, "0.0"},
        {245, 50, "3.1"},
    };
    for (const auto& c : visible) {
        table->setFrame({0, 0, 320, c.height});
        window.layoutIfNeeded();
        table->setContentOffset({0, c.offset});
        // No layout runs between setting the offset and reading the rows, so moving the offset
        // must bring rows and cells up to date by itself.
        EXPECT_EQ(describe(table->indexPathsForVisibleRows()), c.rows)
            << "offset " << c.offset << " height " << c.height;
        EXPECT_EQ(table->visibleCells().size(), table->indexPathsForVisibleRows().size());
        for (TableViewCell* cell : table->visibleCells()) {
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*table->indexPathForCell(cell)));
        }
    }
}

TEST_F(Tables, ScrollingAndLayoutsAskNoHeightsAgainAndKeepHeaderViews) {
    Window window;
    window.makeKeyAndVisible();
    Uneven rows;
    rows.withHeaderViews = true;
    for (int i = 0; i < 30; ++i) rows.heights[3].push_back(30 + i % 4);
    auto table = showList<TableView>(window, Rect{0, 0, 320, 120}, rows);
    const int askedOnce = rows.heightCalls;
    // Each of the four sections gives a header and a footer, and the rows number 3, 0, 2 and 4 +
    // 30: 47 asks, one for each height.
    ASSERT_EQ(askedOnce, 4 * 2 + 3 + 2 + 34);

    // The header map owns the view and the view its field, so this plain pointer stays good to the
    // end of the test, even after the table drops the header.
    auto* field = static_cast<TextField*>(rows.headers[0]->subviews().front().get());
    ASSERT_TRUE(field->becomeFirstResponder());
    host::Automation automation(window);
    // The last step, 888, lies far below section 0, which ends at 110. If the table took that
    // header out of the window as it scrolled away, the field in it would lose the keyboard.
    for (double y = 0; y <= 900; y += 37) {
        table->setContentOffset({0, y});
        table->setNeedsLayout();
        window.layoutIfNeeded();
    }
    automation.drag({160, 110}, {160, 10});
    automation.advance(1);
    table->setFrame({0, 0, 320, 300}); // taller, as when a keyboard goes
    window.layoutIfNeeded();
    table->scrollToRowAtIndexPath({3, 20}, TableView::ScrollPosition::Middle, true);
    automation.advance(1);
    EXPECT_EQ(rows.heightCalls, askedOnce);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(rows.headers[0]->superview(), table.get());

    // A new width asks the heights once more; a reload asks again and keeps
    // the header views the delegate hands out again.
    table->setFrame({0, 0, 400, 300});
    window.layoutIfNeeded();
    EXPECT_EQ(rows.heightCalls, 2 * askedOnce);
    EXPECT_EQ(rows.headers[0]->frame().width(), 400);
    table->reloadData();
    EXPECT_EQ(rows.heightCalls, 3 * askedOnce);
    EXPECT_TRUE(field->isFirstResponder());
    // A header no longer handed out leaves the table.
    rows.withHeaderViews = false;
    auto formerHeader = rows.headers[2];
    table->reloadData();
    EXPECT_EQ(formerHeader->superview(), nullptr);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(Tables, GridFindsItsTilesAtRowBordersAndAsksTheSlotOnlyOnAReloadOrANewWidth) {
    struct Counted : Tiles {
        int slotCalls = 0;
        gfx::Size portraitGridCellSizeForGridView(GridView*) override { return ++slotCalls, gfx::Size{100, 100}; }
    };
    Window window;
    Counted tiles;
    tiles.count = 10; // three columns, the last row holds one tile
    auto grid = showList<GridView>(window, Rect{0, 0, 350, 100}, tiles);
    ASSERT_EQ(grid->numberOfColumns(), 3);
    const int slotAsks = tiles.slotCalls;

    struct PointCase {
        gfx::Point p;
        int index;
    };
    // Ten tiles of 100 by 100 in three columns fill rows 0 to 2 and the first slot of row 3. The
    // 50 points to the right of the columns, the two empty slots and points outside give -1.
    const PointCase points[] = {{{50, 50}, 0},  {{299, 99}, 2},   {{300, 0}, -1}, {{349, 10}, -1}, {{0, 100}, 3},
                                {{50, 350}, 9}, {{150, 350}, -1}, {{-1, 10}, -1}, {{10, -1}, -1},  {{50, 400}, -1}};
    for (const auto& c : points) EXPECT_EQ(grid->indexForItemAtPoint(c.p), c.index) << c.p.x << "," << c.p.y;

    struct VisibleCase {
        double offset, height;
        std::vector<int> indexes;
    };
    // A view of 1 point at 99.5 spans the border at 100, so it shows two rows; at offset 100 the
    // first row, which ends there, is gone.
    const VisibleCase visible[] = {{0, 100, {0, 1, 2}},
                                   {50, 100, {0, 1, 2, 3, 4, 5}},
                                   {100, 100, {3, 4, 5}},
                                   {250, 150, {6, 7, 8, 9}},
                                   {300, 100, {9}},
                                   {0, 400, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                   {99.5, 1, {0, 1, 2, 3, 4, 5}}};
    for (const auto& c : visible) {
        grid->setFrame({0, 0, 350, c.height});
        window.layoutIfNeeded();
        grid->setContentOffset({0, c.offset});
        EXPECT_EQ(grid->visibleIndexes(), c.indexes) << "offset " << c.offset << " height " << c.height;
    }
    EXPECT_EQ(tiles.slotCalls, slotAsks);
    grid->setFrame({0, 0, 420, 400});
    window.layoutIfNeeded();
    EXPECT_EQ(grid->numberOfColumns(), 4);
    EXPECT_EQ(tiles.slotCalls, slotAsks + 1);
    grid->reloadData();
    EXPECT_EQ(tiles.slotCalls, slotAsks + 2);
}
