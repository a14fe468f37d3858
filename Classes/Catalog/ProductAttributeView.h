#pragma once

#include "Database/AttributeCellEntities.h"
#include "Database/RecordList.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

// One chooser per product attribute, two per row: a caption with the field name
// and a drop-down button listing the attribute's options. An attribute of one
// option has it chosen from the start; the others read "PLEASESELECT" until
// the user picks one.
class ProductAttributeView : public ui::ScrollView, public ui::ActionSheetDelegate {
public:
    explicit ProductAttributeView(gfx::Rect frame = {});

    // Copies the cells and rebuilds the choosers.
    void setAttributeAry(const RecordList<product_attribute_cell_Entity>& cells);
    const RecordList<product_attribute_cell_Entity>& attributeAry() const { return attributeAry_; }
    // Presets the value of every attribute of the same field name (non-empty values only).
    void setAttributeValues(const RecordList<product_attribute_cell_Entity>& values);
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }
    void setAttributeFont(const gfx::Font& font);
    void setAttributeColor(const gfx::Color& color);

    // The choices as "field:value" pairs joined by ",", in list order.
    std::string attributes() const { return attributesText(attributeAry_); }
    // The same text for any cells: each cell with a non-empty value, in order.
    static std::string attributesText(const RecordList<product_attribute_cell_Entity>& cells);
    // The first attribute that offers options and has none chosen; -1 when none.
    // An attribute without options never blocks.
    int firstMissingChoice() const;

    // The drop-down button of attribute i (tag 100 + i), for the screens' checks.
    ui::Button* buttonAt(int index) const;
    // The list of the attribute's options, opened from its button.
    void cellClick(int index);
    ui::ActionSheet* openList() const { return list_.get(); }

    static constexpr double kBtnWidth = 150, kBtnHeight = 28;

    // The options of a cell's list ("" for an empty list, none for no list).
    static std::vector<std::string> optionsOf(const product_attribute_cell_Entity& cell);

    void clickedButtonAtIndex(ui::ActionSheet*, int buttonIndex) override;

private:
    void showValue(int index);

    RecordList<product_attribute_cell_Entity> attributeAry_;
    std::vector<std::shared_ptr<ui::Label>> captions_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::ActionSheet> list_;
    int currentTag_ = -1;
    bool readOnly_ = false;
    gfx::Font font_ = gfx::Font::systemFontOfSize(14);
    gfx::Color attributeColor_ = gfx::Color::blackColor();
};
