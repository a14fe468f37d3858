#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace ui {

// One row of a table: an image, a text and (for the detail styles) a second
// text, an accessory mark, and a selection look.
class TableViewCell : public View {
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
    enum class SelectionStyle { None, Blue, Gray };

    TableViewCell(Style style, const std::string& reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    Style style() const { return style_; }
    View* contentView() const { return contentView_.get(); }
    Label* textLabel() const { return textLabel_.get(); }
    // None for the default style.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }
    ImageView* imageView() const { return imageView_.get(); }

    AccessoryType accessoryType = AccessoryType::None;
    void setAccessoryView(std::shared_ptr<View> view);
    View* accessoryView() const { return accessoryView_.get(); }
    SelectionStyle selectionStyle = SelectionStyle::Blue;
    void setBackgroundView(std::shared_ptr<View> view);
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called when the table hands the cell out again from its reuse pool.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return textLabel_->text(); }

private:
    friend class TableView;
    void updateLook();

    Style style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    gfx::Color separatorColor_ = gfx::Color::clearColor(); // set by the table
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace ui
