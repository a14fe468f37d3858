#pragma once

#include "Database/AttributeCellEntities.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableView.h"

#include <memory>
#include <string>
#include <vector>

// One chooser per product attribute (a caption and a drop-down button, two a
// row) with a drop-down list of the attribute's options; yields the choices
// as one text. It must be in its superview before the first setAttributeAry,
// since the catcher of taps outside an open list lives there.
// Lays a box of the colour over an attribute that still needs a choice and
// flashes it: in over 0.5 s one second after the tap, held, out over 0.5 s.
// Answers the box, which replaces any box shown before.
std::shared_ptr<ui::View> flashAttributeBox(ui::View* parent, const std::shared_ptr<ui::View>& previous,
                                            gfx::Rect frame, gfx::Color color);

class ProductAttributeView : public ui::ScrollView, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using AttributeList = std::vector<std::shared_ptr<product_attribute_cell_Entity>>;
    static constexpr int kButtonTagBase = 5000;
    static constexpr double kRowHeight = 34;

    explicit ProductAttributeView(gfx::Rect frame = {});
    ~ProductAttributeView() override;

    // Copies the list (each cell too) and rebuilds the choosers.
    void setAttributeAry(const AttributeList& attributes);
    const AttributeList& attributeAry() const { return attributeAry_; }
    // Presets every attribute of the same field name to a non-empty value.
    void setAttributeValues(const AttributeList& values);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    // "field:value" of each attribute with a non-empty value, in order, joined by ",".
    std::string attributes() const;
    // The same text for any list of cells.
    static std::string attributesText(const AttributeList& attributes);

    void setAttributeFont(const gfx::Font& font) { attributeFont_ = font; }
    gfx::Color attributeColor() const { return attributeColor_; }
    void setAttributeColor(const gfx::Color& color) { attributeColor_ = color; }

    // The first attribute that offers options and has none chosen; -1 when none.
    // An attribute without options never blocks.
    int firstMissingChoice() const;
    // The options of a cell's list ("" for an empty list, none for no list).
    static std::vector<std::string> optionsOf(const product_attribute_cell_Entity& cell);

    // The chooser button of attribute i, and the open list.
    ui::Button* buttonAtIndex(int index) const;
    ui::Button* buttonAt(int index) const { return buttonAtIndex(index); }
    ui::TableView* attributeListView() const { return attributeListView_.get(); }
    ui::Button* btnBG() const { return btnBG_.get(); }
    bool showList() const { return showList_; }
    const std::vector<std::string>& currentArry() const { return currentArry_; }

    // Geometry of attribute i's caption and button inside the view.
    static gfx::Rect captionFrame(int index);
    static gfx::Rect buttonFrame(int index);
    static double contentHeightFor(std::size_t count);

    void cellClick(ui::Button* button);
    void btnBGClicked();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(currentArry_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

private:
    void installCatcher();
    void closeList();
    void showValue(int index);
    static std::vector<std::string> splitOptions(const std::optional<std::string>& list);

    AttributeList attributeAry_;
    std::vector<std::shared_ptr<ui::View>> choosers_;
    std::shared_ptr<ui::TableView> attributeListView_;
    std::shared_ptr<ui::Button> btnBG_;
    std::vector<std::string> currentArry_;
    gfx::Color attributeColor_ = gfx::Color::blackColor();
    gfx::Font attributeFont_ = gfx::Font::systemFontOfSize(16);
    gfx::Image bgImage_, normalImage_, selectedImage_;
    bool showList_ = false;
    bool readOnly_ = false;
    int currentTag_ = 0;
    double tabheight_ = 112;
    double btnWidth_ = 150, btnHeight_ = 28;
    double arrowWidth_ = 24, arrowOffsetY_ = 0;
};
