// The catalogue detail screens' layout and parsing rules as tables of cases.
#include "Classes/Catalog/IconButton.h"
#include "Classes/Catalog/ProductAttributeView.h"
#include "Classes/Catalog/ProductBigImageView.h"
#include "Classes/Catalog/ProductCompareController.h"
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Catalog/ProductDetailImageController.h"
#include "Classes/Catalog/ProductTileGridController.h"
#include "Classes/Common/Language.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/Window.h"
#include "tests/support/ScreenChecks.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

using gfx::Rect;

// The index fills rows of two: index % 2 picks the column and index / 2 the row, with columns 200
// points apart. Index 3 is column 1, row 1, so its caption starts at x 200 and y 10 + 81 = 91, and
// its button 35 points lower at 126.
TEST(AttributeViewGeometry, TwoChoosersARowEightyOnePointsApart) {
    struct Case {
        int index;
        Rect caption, button;
    } cases[] = {
        {0, {0, 10, 150, 28}, {0, 45, 150, 28}},   {1, {200, 10, 150, 28}, {200, 45, 150, 28}},
        {2, {0, 91, 150, 28}, {0, 126, 150, 28}},  {3, {200, 91, 150, 28}, {200, 126, 150, 28}},
        {4, {0, 172, 150, 28}, {0, 207, 150, 28}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProductAttributeView::captionFrame(c.index), c.caption) << c.index;
        EXPECT_EQ(ProductAttributeView::buttonFrame(c.index), c.button) << c.index;
    }
    // A half-filled row takes its full height. Five choosers need three rows, 3 * 81 = 243, and
    // four need two, 162.
    EXPECT_EQ(ProductAttributeView::contentHeightFor(5), 243);
    EXPECT_EQ(ProductAttributeView::contentHeightFor(4), 162);
    EXPECT_EQ(ProductAttributeView::contentHeightFor(0), 0);
}

// Missing and empty texts stay distinct here: nullopt leaves the field unset, while "" is a value
// that is present but blank. The tables below use both, and a cell built without a third argument
// has nothing chosen yet.
std::shared_ptr<product_attribute_cell_Entity> cell(std::optional<std::string> field, std::optional<std::string> list,
                                                    std::optional<std::string> value = std::nullopt) {
    auto c = std::make_shared<product_attribute_cell_Entity>();
    c->fieldName = std::move(field);
    c->attributeList = std::move(list);
    c->attributeValue = std::move(value);
    return c;
}

// A cell without a value, or with an empty one, drops out together with its name, and the comma
// goes only between the pairs that remain. So an unchosen Color before a chosen Size gives
// "Size:S" with no leading comma.
TEST(AttributesText, ChosenPairsJoinedByCommasWithoutTrailingComma) {
    struct Case {
        ProductAttributeView::AttributeList cells;
        std::string text;
    } cases[] = {
        {{cell("Color", "red,blue", "red"), cell("Size", "S,L", "L")}, "Color:red,Size:L"},
        {{cell("Color", "red,blue"), cell("Size", "S,L")}, ""},
        {{cell("Color", "red,blue"), cell("Size", "S,L", "S")}, "Size:S"},
        {{cell("Color", "red", ""), cell("Size", "S", "S")}, "Size:S"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ProductAttributeView::attributesText(c.cells), c.text);
}

class AttributeChoice : public testsupport::TestHome {};

// Setting the cells chooses for the user wherever a list holds a single option.
// firstMissingChoice() is then the index of the first cell that has several options and no choice,
// or -1. With "180ml,220ml" before "none" the answer is 0, although Engraving has already taken
// its value and shows up in the text.
TEST_F(AttributeChoice, OnlyAttributesWithSeveralOptionsNeedAChoice) {
    struct Case {
        ProductAttributeView::AttributeList cells;
        int firstMissing;
        std::string text;
        std::string firstTitle;
    } cases[] = {
        {{cell("Capacity", "300ml")}, -1, "Capacity:300ml", "300ml"},
        {{cell("Capacity", "180ml,220ml"), cell("Engraving", "none")}, 0, "Engraving:none", "PLEASESELECT"},
        {{cell("Capacity", "180ml"), cell("Engraving", "a,b")}, 1, "Capacity:180ml", "180ml"},
        // No option list at all: never blocks the add, and never chosen.
        {{cell("Note", std::nullopt), cell("Capacity", "1l")}, -1, "Capacity:1l", "PLEASESELECT"},
        // An empty list gives the empty text as its value, which the text leaves out.
        {{cell("Note", ""), cell("Capacity", "1l")}, -1, "Capacity:1l", ""},
    };
    for (auto& c : cases) {
        // The view joins its parent before it gets its cells, because the catcher of outside taps
        // is expected among the parent's subviews and not inside the view.
        ui::View parent({0, 0, 1024, 768});
        auto view = std::make_shared<ProductAttributeView>(gfx::Rect{0, 0, 365, 178});
        parent.addSubview(view);
        view->setAttributeAry(c.cells);
        EXPECT_EQ(view->firstMissingChoice(), c.firstMissing) << c.text;
        EXPECT_EQ(view->attributes(), c.text);
        // The table holds the key and the loop looks up the text, so the expected title follows
        // the language in use.
        std::string title = c.firstTitle == "PLEASESELECT" ? Language::text("PLEASESELECT") : c.firstTitle;
        EXPECT_EQ(view->buttonAtIndex(0)->currentTitle(), title) << c.text;
        EXPECT_EQ(view->btnBG()->superview(), &parent) << "the catcher of outside taps lives in the superview";
        // With no list open the catcher waits at the parent's right edge, x 1024, where it covers
        // nothing and takes no taps.
        EXPECT_EQ(view->btnBG()->frame().x(), 1024);
    }
}

// The box ends at y 320. The first button lies at 200 + 2 + 45 = 247 and is 28 high, so 45 points
// of the box are left below it for three rows. A list held inside the box would be cut off there.
TEST_F(AttributeChoice, AListOpenedInsideAClippingBoxShowsWholeOverItsEdge) {
    ui::Window window;
    window.setBackgroundColor(gfx::Color::whiteColor());
    window.makeKeyAndVisible();
    host::Automation automation(window);
    // As in a popover: a box that clips what it holds, lower than an open list.
    auto box = std::make_shared<ui::View>(gfx::Rect{200, 200, 400, 120});
    box->setClipsToBounds(true);
    box->setBackgroundColor(gfx::Color::whiteColor());
    window.addSubview(box);
    auto view = std::make_shared<ProductAttributeView>(gfx::Rect{24, 2, 354, 110});
    box->addSubview(view);
    view->setAttributeAry({cell("Finish", "Matte black,Brushed brass,Chalk white")});
    ASSERT_TRUE(automation.tap(view->buttonAtIndex(0)));
    automation.advance(0.5);
    ASSERT_TRUE(view->showList());
    ui::TableView* list = view->attributeListView();
    EXPECT_TRUE(testsupport::insideWindowAboveBar(automation, list));
    // The cells exist whether or not they can be seen, so the check for clipping reads the drawn
    // pixels of each row's text.
    const gfx::Image shot = automation.screenshot();
    for (int row = 0; row < 3; ++row) {
        ASSERT_NE(list->cellForRowAtIndexPath({0, row}), nullptr) << row;
        EXPECT_TRUE(testsupport::textIsDrawn(shot, list->cellForRowAtIndexPath({0, row})->textLabel())) << row;
    }
    ASSERT_TRUE(automation.tap(list->cellForRowAtIndexPath({0, 2})));
    EXPECT_EQ(view->attributes(), "Finish:Chalk white");
    EXPECT_FALSE(view->showList());
    // A tap beside a list opened again closes it without a choice.
    ASSERT_TRUE(automation.tap(view->buttonAtIndex(0)));
    // The list gets the same half second to open as before, so that the tap beside it meets an
    // open list.
    automation.advance(0.5);
    automation.tapAt({900, 700});
    EXPECT_FALSE(view->showList());
    EXPECT_EQ(view->attributes(), "Finish:Chalk white");
}

// Leading blanks are skipped, a sign is accepted, and reading stops at the first character that is
// not a digit, so "2.50" gives 2 without rounding. Text with no leading number gives 0, and a
// number too large for the type is held at LLONG_MAX instead of wrapping round.
TEST(QuantityText, TheWholeNumberAtItsStart) {
    struct Case {
        const char* text;
        long long value;
    } cases[] = {{"1", 1},
                 {"0", 0},
                 {"", 0},
                 {"abc", 0},
                 {"  42", 42},
                 {"-3", -3},
                 {"+7", 7},
                 {"2.50", 2},
                 {"12ab", 12},
                 {"1000001", 1000001},
                 {"99999999999999999999999", LLONG_MAX}};
    for (const auto& c : cases) EXPECT_EQ(ProductDetailController::integerValue(c.text), c.value) << c.text;
}

// Cells start every 128 points, but the turning point is not the middle: 67 points into a cell
// still goes back and 68 goes forward. A target of 300 is 44 points into the third cell and so
// returns to 256. Targets before the start are held at 0.
TEST(StripSnapping, TargetsSnapToACellStart) {
    struct Case {
        double target, snapped;
    } cases[] = {{-20, 0}, {0, 0}, {67, 0}, {68, 128}, {128, 128}, {128 + 67, 128}, {128 + 68, 256}, {300, 256}};
    for (const auto& c : cases) EXPECT_EQ(ProductDetailController::snappedStripOffset(c.target), c.snapped) << c.target;
}

// Columns are 198 points apart and rows 78. Index 3 is column 1, row 1: x 605 + 198 = 803, y 397 +
// 78 = 475. The boxes are 80 high, so neighbours in a column overlap by two points.
TEST(HighlightBox, TwoColumnsOfChoosersOnTheScreen) {
    struct Case {
        int index;
        Rect frame;
    } cases[] = {
        {0, {605, 397, 180, 80}}, {1, {803, 397, 180, 80}}, {3, {803, 475, 180, 80}}, {4, {605, 553, 180, 80}}};
    for (const auto& c : cases) EXPECT_EQ(ProductDetailController::highlightBoxFrame(c.index), c.frame);
}

// The rect is the page divided by the scale, 512 x 374, centred on the point and then held to the
// picture as shown. The 2048 x 1000 image is shown 1024 x 500, with its top at (748 - 500) / 2 =
// 124. Around y 300 the rect would start at 113, above the picture, so 124 is expected. The 700
// wide image spans 162 to 862, which limits x to between 162 and 862 - 512 = 350.
TEST(PagerZoom, RectForScaleAboutAPoint) {
    const gfx::Size page{1024, 748};
    struct Case {
        gfx::Size image;
        gfx::Point center;
        Rect rect;
    } cases[] = {
        // An image narrower than the page at scale 2 stays centred.
        {{400, 300}, {100, 100}, {256, 187, 512, 374}},
        // A wide image filling the width follows the point horizontally.
        {{2048, 1000}, {600, 300}, {344, 124, 512, 374}},
        // A tall image filling the height follows the point vertically.
        {{600, 1496}, {100, 400}, {256, 213, 512, 374}},
        // A wide image shown narrower than the zoomed page: its left edge, or
        // its right edge for a point right of the middle.
        {{700, 300}, {100, 100}, {162, 187, 512, 374}},
        {{700, 300}, {900, 100}, {350, 187, 512, 374}},
    };
    for (const auto& c : cases) {
        Rect r = ProductBigImageView::zoomRectForScale(2, c.center, page, c.image);
        EXPECT_EQ(r.size, c.rect.size);
        EXPECT_DOUBLE_EQ(r.x(), c.rect.x()) << c.image.width;
        EXPECT_DOUBLE_EQ(r.y(), c.rect.y()) << c.image.width;
    }
}

// The scale is the size at which the full image is shown divided by the thumbnail's, taken along
// the side that limits it: 800 / 160 = 5 and 550 / 110 = 5 for small images, 1024 / 160 = 6.4 and
// 748 / 110 = 6.8 for ones larger than the page.
TEST(PagerPreview, ThumbnailDrawnAtTheFullImagesShownSize) {
    const gfx::Size page{1024, 748};
    struct Case {
        gfx::Size thumb, full;
        double scale;
    } cases[] = {
        {{160, 110}, {800, 400}, 5},     // small and wide: its own width
        {{100, 110}, {500, 550}, 5},     // small and tall: its own height
        {{160, 80}, {3000, 1500}, 6.4},  // larger and wide: the page's width
        {{110, 110}, {2000, 2000}, 6.8}, // larger, square: the page's height
        {{160, 110}, {0, 0}, 0},         // unknown size: no preview
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ProductDetailImageController::previewScale(c.thumb, c.full, page), c.scale) << c.full.width;
    }
}

// Each column is 180 wide, and the content is never narrower than the scroll view. Four columns
// fill 720 exactly; the fifth makes it 900 and lets the view scroll.
TEST(CompareColumns, ContentWidthIsTheColumnsOrTheScrollView) {
    struct Case {
        std::size_t count;
        double width;
    } cases[] = {{0, 720}, {3, 720}, {4, 720}, {5, 900}, {8, 1440}};
    for (const auto& c : cases) EXPECT_EQ(ProductCompareController::contentWidthFor(c.count, 720), c.width);
}

// Tiles step by a fifth of the grid's width, not by their own 220 points: 1009 / 5 = 201.8, and
// 980 / 5 = 196, which puts index 1 at 10 + 196 = 206. Neighbouring tiles therefore overlap. Index
// 5 wraps to the second row, 215 points down.
TEST(PopupGrid, FiveTilesARowAndAnEmptyRowAfterAFullOne) {
    struct Case {
        int index;
        double firstX, gridWidth;
        Rect frame;
    } cases[] = {
        {0, 5, 1009, {5, 0, 220, 215}},
        {4, 5, 1009, {5 + 4 * 201.8, 0, 220, 215}},
        {5, 5, 1009, {5, 215, 220, 215}},
        {1, 10, 980, {206, 0, 220, 215}},
    };
    for (const auto& c : cases) {
        Rect r = ProductTileGridController::tileFrame(c.index, c.firstX, c.gridWidth);
        // 201.8 has no exact binary form, so x is compared within a tolerance while the
        // whole-number values are compared exactly.
        EXPECT_NEAR(r.x(), c.frame.x(), 1e-9);
        EXPECT_EQ(r.y(), c.frame.y());
        EXPECT_EQ(r.size, c.frame.size);
    }
    // The row count is count / 5 + 1, so a full last row is followed by a blank one: 5 tiles give
    // 2 * 215 = 430 and 10 give 645. The grid's own height is the minimum, hence 713 for the same
    // 5 tiles in a taller grid.
    struct Height {
        std::size_t count;
        double gridHeight, content;
    } heights[] = {{5, 300, 430}, {5, 713, 713}, {4, 100, 215}, {10, 100, 645}, {6, 100, 430}};
    for (const auto& h : heights)
        EXPECT_EQ(ProductTileGridController::contentHeightFor(h.count, h.gridHeight), h.content);
}

class IconButtonTypes : public testsupport::TestHome {};

// The icon sits at the right end of the button, 143 - 36 = 107, and the title's right inset of 35
// keeps the text clear of it.
TEST_F(IconButtonTypes, TitleAndIconFollowTheType) {
    struct Case {
        int type;
        const char* titleKey;
        bool iconShown;
    } cases[] = {{1, "ADDTOORDER", true}, {2, "SAVEORDER", true}, {3, "PLAY", true},
                 {4, "VIEWFILE", true},   {5, "VIEWFILE", true},  {6, "VIEWFILE", true}};
    for (const auto& c : cases) {
        IconButton button({0, 0, 143, 34});
        button.setIconType(c.type);
        EXPECT_EQ(button.currentTitle(), Language::text(c.titleKey));
        EXPECT_FALSE(button.currentTitle().empty());
        EXPECT_EQ(button.iconView()->isHidden(), !c.iconShown);
        EXPECT_EQ(button.iconView()->frame(), (Rect{107, 0, 36, 31}));
        EXPECT_EQ(button.titleEdgeInsets(), (gfx::EdgeInsets{0, 5, 0, 35}));
    }
    // A type outside 1 to 6 leaves the title as it was, so it is set first to show that it
    // survives. The icon is hidden and the insets are zero, since no room is needed for it.
    IconButton other({0, 0, 143, 34});
    other.setTitle("kept");
    other.setIconType(7);
    EXPECT_EQ(other.currentTitle(), "kept");
    EXPECT_TRUE(other.iconView()->isHidden());
    EXPECT_EQ(other.titleEdgeInsets(), gfx::EdgeInsets{});
}

} // namespace

namespace {

// From scale 1 and offset 0, a point p of the page lies at 2p once doubled, so the offset that
// keeps it under the finger is 2p - p = p. That is why both columns of the table agree. The corner
// (1024, 748) is also the largest offset possible, as the content is then 2048 x 1496.
TEST(PagerPage, APinchKeepsThePictureUnderItsPoint) {
    struct Case {
        gfx::Point at;
        gfx::Point offset;
    } cases[] = {{{512, 374}, {512, 374}}, {{0, 0}, {0, 0}}, {{1024, 748}, {1024, 748}}, {{100, 600}, {100, 600}}};
    for (const auto& c : cases) {
        ProductBigImageView page({0, 0, 1024, 748});
        page.zoomAboutPoint(2, c.at);
        EXPECT_DOUBLE_EQ(page.zoomScale(), 2);
        EXPECT_EQ(page.contentOffset(), c.offset);
        EXPECT_TRUE(page.isZoomed());
        page.zoomAboutPoint(5, c.at);
        EXPECT_DOUBLE_EQ(page.zoomScale(), ProductBigImageView::kMaximumZoomScale) << "limited to the page's maximum";
    }
}

} // namespace
