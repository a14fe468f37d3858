#pragma once

#include "Classes/Common/KTTextField.h"
#include "Database/QuoteOrderItemEntity.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TextField.h"

#include <memory>
#include <optional>
#include <string>

class QuoteOrderItemsTableViewCell;

// What a quote line row tells the editor that shows it; every call is optional.
class QuoteOrderItemDelegate : public ui::Referable {
public:
    virtual void QuoteOrderItemCellBeginEdit(QuoteOrderItemsTableViewCell* /*row*/) {}
    virtual void QuoteOrderItemCellChanged(QuoteOrderItemsTableViewCell* /*row*/) {}
    // The row's picture was tapped; the row tells which line it shows.
    virtual void tapImage(QuoteOrderItemsTableViewCell* /*row*/) {}
};

// One line of the quote editor: thumbnail, name, SKU, attributes, list price,
// and the quantity, rate and discounted price, each edited in place. An edit
// is checked when it ends and written straight into the line shown, which is
// the order's own line object.
// It stands behind its fields' refusal alerts, which need no answer.
class QuoteOrderItemsTableViewCell : public ui::TableViewCell,
                                     public ui::TextFieldDelegate,
                                     public ui::AlertViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "QuoteOrderItemsTableViewCell";

    QuoteOrderItemsTableViewCell(Style style = Style::Default, const std::string& reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<ui::Button> imageImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> skuLabel;
    std::shared_ptr<ui::Label> attributesLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::Label> lblPercentFlag;
    std::shared_ptr<ui::Label> lblDiscountCurrency;
    std::shared_ptr<KTTextField> quantityTextField;
    std::shared_ptr<KTTextField> txtDiscountRat;
    std::shared_ptr<KTTextField> txtDiscountPrice;
    std::shared_ptr<ui::Label> subTotalLabel;

    const std::shared_ptr<QuoteOrderItemEntity>& quoteOrderItem() const { return quoteOrderItem_; }
    // Shows the line with the thumbnail its shower read for it (none: the
    // placeholder); the row reads no store.
    void setQuoteOrderItem(std::shared_ptr<QuoteOrderItemEntity> item, const std::optional<std::string>& thumbnail);
    // The text of the field being edited as it was when the edit began.
    std::string editingFieldOldValue;

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    bool couldModifyPrice() const { return couldModifyPrice_; }
    void setCouldModifyPrice(bool could);
    void setIsNullPrice(bool isNull);
    // Puts the discounted price field (and its currency sign) right before the subtotal column.
    void fitDiscountPriceField();

    ui::WeakRef<QuoteOrderItemDelegate> delegate;
    void setDelegate(QuoteOrderItemDelegate* d) { delegate = d; }

    void tapImage();

    void textFieldDidBeginEditing(ui::TextField* field) override;
    void textFieldDidEndEditing(ui::TextField* field) override;
    bool textFieldShouldReturn(ui::TextField* field) override;

private:
    std::shared_ptr<KTTextField> makeField(gfx::Rect frame, gfx::TextAlignment alignment);
    void applyFieldModes();
    // Checks the finished field and puts the dependent figure in place; false when refused.
    bool acceptEdit(KTTextField* field);
    void writeLine();
    // Tells the person why a figure was refused or corrected; nothing to answer.
    void tell(const char* key);
    std::string sign() const;

    std::shared_ptr<QuoteOrderItemEntity> quoteOrderItem_;
    bool readOnly_ = false;
    bool couldModifyPrice_ = false;
    bool isNullPrice_ = false;
};
