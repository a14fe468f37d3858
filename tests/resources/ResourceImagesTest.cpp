/*
 * Checks three things against each other: the description in Resources/images/images.json, the PNG
 * files that AppPaths finds, and the names listed for the screens. The tests start from
 * describedImages or the fixed tables, turn a name into a resource path, and let cairo load the
 * file so that its size and pixels can be measured. Names are compared without their extension,
 * and the double-size form of an image is found by adding "@2x" to its name. Each test reads its
 * input afresh, so no test depends on another having run.
 */
#include "Platform/Foundation/AppPaths.h"
#include "tests/support/TestHome.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every image a screen asks for among the resources (or as a skin image that falls back to
// them), written as the screens write it: with ".png" or, for a few, without an extension.
const char* const kScreenImageNames[] = {
    // skinned buttons and switches
    "Button-default_H30.png",
    "Button-default_H34.png",
    "Button-backward_H34.png",
    "Button-forward_H34.png",
    "btn-login.png",
    "free_trial.png",
    "bth-sort.png",
    "bth-sort_on.png",
    "btn_tag.png",
    "btn_tag_selected.png",
    "catalogswitch_left.png",
    "catalogswitch_left_on.png",
    "catalogswitch_right.png",
    "catalogswitch_right_on.png",
    // bars and backgrounds
    "topbar-bg.png",
    "topbar-left-bg.png",
    "topbar-right-bg.png",
    "topnavbar.png",
    "btmbar-bg.png",
    "btmbar.png",
    "quote-topbar.png",
    "quote-btmbar.png",
    "titlebar.png",
    "tab_background.png",
    "bth_collection.png",
    "bth_sales_on.png",
    "tab_close.png",
    "bg-welcome.png",
    "bg-home.png",
    "background",
    "video-bg.png",
    "left-nav.png",
    "shadow_navbar",
    "bg-Shadow",
    // lines
    "Line_Pixel_1x1.png",
    "divideline.png",
    "line-h.png",
    "rightline.png",
    "viewseparateline.png",
    "product-info-line.png",
    "productDetaildivideline.png",
    // fields, lists and check boxes
    "login_input.png",
    "input.png",
    "select-bar.png",
    "select-off.png",
    "select-on.png",
    "bg_searchbar",
    "dropdownviewbg.png",
    "checkbox-off.png",
    "checkbox-on.png",
    // tab bar
    "btn-home.png",
    "btn-home-on.png",
    "btn-catalog.png",
    "btn-catalog-on.png",
    "btn-customer.png",
    "btn-customer-on.png",
    "btn-inventory.png",
    "btn-inventory-on.png",
    "btn-sales.png",
    "btn-sales-on.png",
    "btn-quote.png",
    "btn-quote-on.png",
    "btn-sync.png",
    "btn-sync-on.png",
    "Icon_Settings_40x40.png",
    "Icon_Settings_On_40x40.png",
    "bg_badge.png",
    "homelogo.png",
    "homelogo_highlight.png",
    // icons and icon buttons
    "icon-menu.png",
    "icon-menu-split.png",
    "btn-compare.png",
    "btn-fav.png",
    "btn-share.png",
    "icon-sort_arrow",
    "icon-arrowrgt.png",
    "btn-edit.png",
    "btn-cart.png",
    "icon-add.png",
    "icon-remove.png",
    "file-del.png",
    "icon_addToOrder.png",
    "icon_play.png",
    "icon_file.png",
    "icon_ppt.png",
    "Icon_Discount_30x30.png",
    "Icon_Local_68x30.png",
    "icon_app.png",
    // product detail
    "Icon_Arrow_Left_23x87.png",
    "Icon_Arrow_Left_Highlighted_23x87.png",
    "Icon_Arrow_Right_23x87.png",
    "Icon_Arrow_Right_Highlighted_23x87.png",
    "btn-related.png",
    "btn-materials.png",
    "btn-addcompare.png",
    "btn-compareAdded.png",
    "btn-addfav.png",
    "btn-favAdded.png",
    "btn-addfav",
    "btn-favAdded",
    "product-info-off.png",
    "product-info-on.png",
    "product-info-bg.png",
    "manyImageBg.png",
    "manyImageBg-focus.png",
    "navon-bg.png",
    // login tiles
    "logobtn.png",
    "logobtn-on.png",
    "icon_quenlar.png",
    "icon_brastim.png",
    "icon-default_shortchut.png",
    // placeholders and library tiles
    "fileDefault.png",
    "icon-default_pdf",
    "icon-default_video",
    "icon-default_slide",
    "book",
    "book_i",
    "book_update_i",
    "book_update_i_cn",
    "book_download",
    "book_paused",
    // PDF reader
    "Reader-Thumbs",
    "Reader-View",
    "Reader-Mark-N",
    "Reader-Mark-Y",
};

// Cuts one trailing ".png", so "btn-addfav.png" and "btn-addfav" both become "btn-addfav". The
// name must be longer than the extension: this keeps the subtraction from wrapping below zero for
// short names and leaves a bare ".png" as it is. The match is case-sensitive.
std::string stem(const std::string& name) {
    const std::string ext = ".png";
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        return name.substr(0, name.size() - ext.size());
    return name;
}

// One entry of the description, with its size at single scale. A side stays 0 when no usable
// number was read, which the test of the description then reports.
struct Described {
    std::string name;
    int width = 0;
    int height = 0;
};

// Reports trouble with non-fatal checks, because gtest's fatal assertions cannot be used in a
// function that returns a value. A caller may get an empty list and loop zero times, but its test
// has failed by then.
std::vector<Described> describedImages() {
    // Two parent steps lead from the fixtures folder to the folder that holds Resources:
    // /src/tests/fixtures would give /src. A fixtures path ending in a slash would lose only that
    // slash in the first step and end up one level too low.
    auto path = std::filesystem::path(VANTOREL_TEST_FIXTURES).parent_path().parent_path() / "Resources" / "images" /
                "images.json";
    std::ifstream in(path);
    // The last argument turns parse exceptions off. A file that cannot be opened and one with
    // broken JSON both come back as a discarded value, handled just below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<Described> out;
    // The discarded test has to come first, since indexing a discarded value by key throws. In an
    // object without "images", the index yields null, which is no array and so takes the same
    // failure path.
    if (doc.is_discarded() || !doc["images"].is_array()) {
        ADD_FAILURE() << "cannot read the image description " << path;
        return out;
    }
    for (const auto& image : doc["images"]) {
        Described d;
        d.name = image.value("name", "");
        if (image["size"].is_array() && image["size"].size() == 2) {
            // A side written as 30.5 or as text counts as 0 instead of being rounded or throwing,
            // so [30, "x"] becomes 30 by 0.
            d.width = image["size"][0].is_number_integer() ? image["size"][0].get<int>() : 0;
            d.height = image["size"][1].is_number_integer() ? image["size"][1].get<int>() : 0;
        }
        // Runs in each test that reads the description, so one entry without this text fails them
        // all. The entry is still added to the list.
        EXPECT_FALSE(image.value("about", "").empty()) << d.name << " does not say what it depicts";
        out.push_back(d);
    }
    return out;
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Gives an empty pointer both when no resource has that name and when cairo cannot read the file.
// The caller owns the surface it gets.
SurfacePtr loadResourcePng(const std::string& name) {
    std::string path = fnd::AppPaths::resourcePath(name, "png");
    if (path.empty()) return {nullptr, cairo_surface_destroy};
    SurfacePtr s(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    // On failure cairo returns a surface in an error state, not null, so the status has to be
    // asked for. The error surface is released when s goes out of scope.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return {nullptr, cairo_surface_destroy};
    return s;
}

// Looks at the top byte of each 32-bit pixel, where cairo keeps alpha in its native-endian ARGB32
// layout. A single pixel such as 0x01000000, almost transparent, is enough for true.
bool hasVisiblePixel(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
        // The stride counts bytes and may include padding, so the row offset is applied to the
        // byte pointer before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            if ((row[x] >> 24) != 0) return true;
    }
    return false;
}

// True when every pixel column from `from` up to (not including) `to` equals column `from`.
bool columnsUniform(cairo_surface_t* s, int from, int to) {
    // Compares within a row only, so a vertical gradient passes while a horizontal one fails. With
    // from 5 and to 25, columns 6 to 24 are held against column 5, alpha included. A range of one
    // column has nothing to compare and passes.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = from + 1; x < to; ++x)
            if (row[x] != row[from]) return false;
    }
    return true;
}

class ResourceImagesTest : public testsupport::TestHome {};

TEST_F(ResourceImagesTest, DescriptionNamesEachImageOnceWithASize) {
    auto images = describedImages();
    ASSERT_FALSE(images.empty());
    std::map<std::string, int> seen;
    for (const auto& d : images) {
        EXPECT_FALSE(d.name.empty());
        EXPECT_EQ(d.name.find('/'), std::string::npos) << d.name;
        EXPECT_EQ(d.name.find("@2x"), std::string::npos) << d.name << ": the 2x form is made, not described";
        EXPECT_EQ(stem(d.name), d.name) << d.name << ": names are given without .png";
        EXPECT_GT(d.width, 0) << d.name;
        EXPECT_GT(d.height, 0) << d.name;
        // A new key starts at 0, so its first entry counts 1 and passes; a second entry of the
        // same name counts 2 and fails.
        EXPECT_EQ(++seen[d.name], 1) << d.name << " is described twice";
    }
}

TEST_F(ResourceImagesTest, EveryImageTheScreensLookUpIsDescribedAndBuilt) {
    std::map<std::string, bool> described;
    for (const auto& d : describedImages()) described[d.name] = true;
    // The extension is removed for both lookups: the description holds bare names, and
    // resourcePath takes the extension as its own argument. Neither check is fatal, so one run
    // lists every missing name.
    for (const char* name : kScreenImageNames) {
        EXPECT_TRUE(described.count(stem(name))) << name << " is not in the image description";
        EXPECT_FALSE(fnd::AppPaths::resourcePath(stem(name), "png").empty()) << name << " is not among the resources";
    }
}

TEST_F(ResourceImagesTest, EveryDescribedImageIsBuiltAtOneAndTwoTimesItsSize) {
    for (const auto& d : describedImages()) {
        for (int scale : {1, 2}) {
            // An image described as 30 by 40 needs a file of 30 by 40 and an "@2x" file of 60 by
            // 80.
            std::string name = scale == 1 ? d.name : d.name + "@2x";
            SurfacePtr png = loadResourcePng(name);
            // Fatal, because the checks below would hand a null surface to cairo.
            ASSERT_TRUE(png) << name << ".png is missing or not a readable PNG";
            EXPECT_EQ(cairo_image_surface_get_width(png.get()), d.width * scale) << name;
            EXPECT_EQ(cairo_image_surface_get_height(png.get()), d.height * scale) << name;
            EXPECT_TRUE(hasVisiblePixel(png.get())) << name << " is fully transparent";
        }
    }
}

// The screens stretch these sideways between fixed caps (points); what lies between the caps
// must be the same in every column, or the stretched image smears.
TEST_F(ResourceImagesTest, StretchableImagesArePlainBetweenTheirCaps) {
    // Widths of the two ends that are not stretched, counted at single scale.
    struct Caps {
        const char* name;
        int left;
        int right;
    };
    // Names stand without ".png", as loadResourcePng expects them. Caps of 0 and 0 require the
    // whole width to be uniform.
    const Caps table[] = {
        {"Button-default_H30", 5, 5},
        {"Button-default_H34", 5, 5},
        {"Button-backward_H34", 16, 5},
        {"Button-forward_H34", 5, 16},
        {"bg_badge", 12, 12},
        {"btn_tag", 15, 15},
        {"btn_tag_selected", 15, 15},
        {"topbar-bg", 0, 0},
        {"btmbar-bg", 0, 0},
        {"titlebar", 0, 0},
        {"quote-topbar", 0, 0},
        {"Line_Pixel_1x1", 0, 0},
    };
    for (const auto& c : table) {
        for (int scale : {1, 2}) {
            std::string name = scale == 1 ? c.name : std::string(c.name) + "@2x";
            SurfacePtr png = loadResourcePng(name);
            ASSERT_TRUE(png) << name;
            int width = cairo_image_surface_get_width(png.get());
            // Caps grow with the scale. For "Button-backward_H34" at scale 2, an 80 pixel wide
            // image is checked from column 32 up to column 70, which is itself left out.
            int from = c.left * scale, to = width - c.right * scale;
            // At least one column must remain between the caps, so "bg_badge" has to be wider than
            // 24 pixels at single scale. This also guarantees that columnsUniform starts on an
            // existing column.
            ASSERT_LT(from, to) << name << " is narrower than its caps";
            EXPECT_TRUE(columnsUniform(png.get(), from, to)) << name << " changes between its caps";
        }
    }
}

} // namespace
