/*
 * Shows one quote line as a table row and turns edits of its quantity, rate and price fields into
 * changes of that line. setQuoteOrderItem fills the views from the shared line object, and the
 * mode setters decide which fields can be edited. When an edit ends, acceptEdit checks the typed
 * text and derives the dependent field, then writeLine reads the fields back into the line. A
 * refused edit puts back the text saved when editing began, and the delegate hears of the end of
 * an edit in both cases.
 */
#include "Classes/Order/QuoteOrderItemsTableViewCell.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Order/QuoteNumberText.h"
#include "Classes/Order/QuoteOrderEditModel.h"
#include "Platform/Graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Only the vertical position changes here, so a width and x set by fitDiscountPriceField survive a
// change of mode.
void setFieldLook(KTTextField* field, bool enabled, double y) {
    field->setEnabled(enabled);
    field->setBorderStyle(enabled ? ui::TextField::BorderStyle::RoundedRect : ui::TextField::BorderStyle::None);
    gfx::Rect frame = field->frame();
    frame.origin.y = y;
    field->setFrame(frame);
}

} // namespace

// The columns start at fixed places. Later only the discount price field and its currency label
// move sideways, when fitDiscountPriceField sizes them to the text.
QuoteOrderItemsTableViewCell::QuoteOrderItemsTableViewCell(Style style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    ui::View* content = contentView();
    imageImageView = std::make_shared<ui::Button>(gfx::Rect(5, 10, 156, 80));
    imageImageView->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { tapImage(); });
    content->addSubview(imageImageView);

    nameLabel = std::make_shared<ui::Label>(gfx::Rect(161, 8, 140, 40));
    nameLabel->setNumberOfLines(2);
    nameLabel->setFont(gfx::Font::systemFontOfSize(15));
    content->addSubview(nameLabel);

    skuLabel = std::make_shared<ui::Label>(gfx::Rect(161, 52, 140, 40));
    skuLabel->setNumberOfLines(2);
    skuLabel->setTextColor(gfx::Color::grayColor());
    skuLabel->setFont(gfx::Font::systemFontOfSize(14));
    content->addSubview(skuLabel);

    attributesLabel = std::make_shared<ui::Label>(gfx::Rect(315, 0, 150, 100));
    attributesLabel->setNumberOfLines(0);
    attributesLabel->setFont(gfx::Font::systemFontOfSize(15));
    content->addSubview(attributesLabel);

    quantityTextField = makeField({480, 37, 60, 30}, gfx::TextAlignment::Center);

    priceLabel = std::make_shared<ui::Label>(gfx::Rect(548, 35, 110, 30));
    priceLabel->setTextAlignment(gfx::TextAlignment::Right);
    priceLabel->setTextColor(gfx::Color::rgb255(176, 48, 96));
    content->addSubview(priceLabel);

    txtDiscountRat = makeField({667, 37, 68, 30}, gfx::TextAlignment::Right);

    lblPercentFlag = std::make_shared<ui::Label>(gfx::Rect(735, 35, 15, 30));
    lblPercentFlag->setText("%");
    lblPercentFlag->setFont(gfx::Font::systemFontOfSize(14));
    content->addSubview(lblPercentFlag);

    lblDiscountCurrency = std::make_shared<ui::Label>(gfx::Rect(762, 35, 10, 30));
    content->addSubview(lblDiscountCurrency);

    txtDiscountPrice = makeField({775, 37, 120, 30}, gfx::TextAlignment::Right);

    subTotalLabel = std::make_shared<ui::Label>(gfx::Rect(900, 35, 110, 30));
    subTotalLabel->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(subTotalLabel);
}

std::shared_ptr<KTTextField> QuoteOrderItemsTableViewCell::makeField(gfx::Rect frame, gfx::TextAlignment alignment) {
    auto field = std::make_shared<KTTextField>(frame);
    field->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    field->setTextAlignment(alignment);
    field->setFont(gfx::Font::systemFontOfSize(17));
    field->keyboardType = ui::TextField::KeyboardType::NumberPad;
    field->setInputValidator(std::make_unique<NumericInputValidator>());
    // Without this the begin and end callbacks would not reach the cell, and typed values would
    // never get into the line.
    field->delegate = this;
    contentView()->addSubview(field);
    return field;
}

std::string QuoteOrderItemsTableViewCell::sign() const {
    return quoteOrderItem_ ? PublicFunction::flagWithCurrency(quoteOrderItem_->currency) : std::string();
}

// The cell shares ownership of the line, so later edits change the caller's object. For a null
// item it returns before touching the views. Numbers are written over whatever the price fields
// show, so setIsNullPrice(true) has to come after this call for its dashes to stay.
void QuoteOrderItemsTableViewCell::setQuoteOrderItem(std::shared_ptr<QuoteOrderItemEntity> item,
                                                     const std::optional<std::string>& thumbnail) {
    quoteOrderItem_ = std::move(item);
    if (!quoteOrderItem_) return;
    const QuoteOrderItemEntity& line = *quoteOrderItem_;
    txtDiscountRat->setText(quotetext::twoDecimals(line.discontRat()));

    PublicFunction::ImageViewSetImg(imageImageView.get(),
                                    PublicFunction::getLocalImage(thumbnail, PublicFunction::ProductImage));
    // The fitted picture is part of the button: taps on it reach the button.
    for (const auto& subview : imageImageView->subviews()) {
        if (subview.get() != imageImageView->titleLabel() && subview.get() != imageImageView->imageView())
            subview->setUserInteractionEnabled(false);
    }

    nameLabel->setText(line.product && line.product->product_name ? *line.product->product_name
                                                                  : line.name.value_or(""));
    skuLabel->setText(line.sku.value_or(""));
    attributesLabel->setText(line.attributesShow());
    lblDiscountCurrency->setText(sign());
    priceLabel->setText(sign() + PublicFunction::doubleFormate(line.price));
    txtDiscountPrice->setText(PublicFunction::doubleFormate(line.finalPrice));
    // Computed afresh from price and quantity rather than taken from the stored subtotal: 12.50 at
    // quantity 3 shows 37.50. The line itself is not changed here.
    subTotalLabel->setText(sign() + PublicFunction::doubleFormate(line.finalPrice * line.quantity));
    quantityTextField->setText(PublicFunction::intFormate(line.quantity));
}

void QuoteOrderItemsTableViewCell::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    applyFieldModes();
}

void QuoteOrderItemsTableViewCell::setCouldModifyPrice(bool could) {
    couldModifyPrice_ = could;
    // In a read-only row the flag is only remembered; it takes effect when setReadOnly(false)
    // applies the modes again.
    if (!readOnly_) applyFieldModes();
}

// Quantity depends on the read-only flag alone. The rate and price fields also need permission to
// modify prices and a price that is not null. Borderless fields sit 2 points lower than editable
// ones.
void QuoteOrderItemsTableViewCell::applyFieldModes() {
    setFieldLook(quantityTextField.get(), !readOnly_, readOnly_ ? 40 : 38);
    const bool prices = !readOnly_ && couldModifyPrice_ && !isNullPrice_;
    setFieldLook(txtDiscountRat.get(), prices, prices ? 38 : 40);
    setFieldLook(txtDiscountPrice.get(), prices, prices ? 38 : 40);
}

// Replaces the price texts with centred dashes and locks both price fields. Passing false brings
// back the alignment, the per cent sign and the currency, but not the numbers, which come from
// setQuoteOrderItem.
void QuoteOrderItemsTableViewCell::setIsNullPrice(bool isNull) {
    isNullPrice_ = isNull;
    const gfx::TextAlignment alignment = isNull ? gfx::TextAlignment::Center : gfx::TextAlignment::Right;
    txtDiscountRat->setTextAlignment(alignment);
    txtDiscountPrice->setTextAlignment(alignment);
    priceLabel->setTextAlignment(alignment);
    if (isNull) {
        txtDiscountRat->setText("-");
        txtDiscountPrice->setText("-");
        priceLabel->setText("-");
        lblPercentFlag->setText("");
        lblDiscountCurrency->setText("");
    } else {
        lblPercentFlag->setText("%");
        lblDiscountCurrency->setText(sign());
    }
    applyFieldModes();
}

// Keeps the price against the subtotal column, with a gap of 10, and the currency sign directly to
// its left. With the subtotal at 900 and a text 60 wide, an editable field is 75 wide and starts
// at 815, and the 10 wide sign starts at 805. Read-only, the field starts at 830 and the sign at
// 820.
void QuoteOrderItemsTableViewCell::fitDiscountPriceField() {
    gfx::TextStyle style;
    style.font = txtDiscountPrice->font();
    style.numberOfLines = 1;
    const gfx::Rect frame = txtDiscountPrice->frame();
    const double w = gfx::TextLayout(txtDiscountPrice->text(), style, {100, frame.size.height}).size().width;
    const bool editable = !readOnly_ && couldModifyPrice_;
    const double width = editable ? w + 15 : w;
    const double x = subTotalLabel->frame().origin.x - 10 - width;
    txtDiscountPrice->setFrame({x, frame.origin.y, width, frame.size.height});
    gfx::Rect sign = lblDiscountCurrency->frame();
    sign.origin.x = x - sign.size.width;
    lblDiscountCurrency->setFrame(sign);
}

void QuoteOrderItemsTableViewCell::tapImage() {
    if (delegate) delegate->tapImage(this);
}

void QuoteOrderItemsTableViewCell::textFieldDidBeginEditing(ui::TextField* field) {
    // Saved before the separators are removed, so a refused edit gets back the text exactly as it
    // was shown.
    editingFieldOldValue = field->text();
    if (!field->text().empty()) field->setText(quotetext::withoutSeparators(field->text()));
    if (delegate) delegate->QuoteOrderItemCellBeginEdit(this);
}

void QuoteOrderItemsTableViewCell::tell(const char* key) {
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text(key), nullptr,
                                                 Language::text("OK"));
    alert->show();
}

// Returns false to refuse the edit; the line has not been written by then, and the caller restores
// the field's text. On success the fields are reformatted first, because writeLine takes its
// values from their texts.
bool QuoteOrderItemsTableViewCell::acceptEdit(KTTextField* field) {
    field->setTraget(this);
    if (!field->validate()) return false;
    const double listPrice = quoteOrderItem_ ? quoteOrderItem_->price : 0;
    const double quantity = quotetext::value(quantityTextField->text());
    if (field == quantityTextField.get()) {
        // Fractions are dropped: 2.7 becomes 2.
        const double typed = std::floor(quotetext::value(field->text()));
        // As in the add dialog and the product screen: the largest quantity
        // stands in for a larger one, and the person is told.
        const bool overMax = typed > QuoteOrderEditModel::kMaxQuantity;
        // Capped before the amount check, so the check sees the quantity that will really be kept.
        const double taken = overMax ? QuoteOrderEditModel::kMaxQuantity : typed;
        if (!QuoteOrderEditModel::fits(taken, quotetext::value(txtDiscountPrice->text()))) {
            tell("AMOUNTTOOLARGE");
            return false;
        }
        field->setText(PublicFunction::intFormate(static_cast<long long>(taken)));
        if (overMax) tell("ORDEROVERMAX");
    } else if (field == txtDiscountRat.get()) {
        // No upper limit: 150 charges one and a half times the list price.
        const float rate = static_cast<float>(quotetext::value(field->text()));
        // The rate is a float, so a typed number beyond its range is refused before it can reach
        // the price.
        if (!std::isfinite(rate) || !QuoteOrderEditModel::fits(quantity, rate * listPrice / 100)) {
            tell("AMOUNTTOOLARGE");
            return false;
        }
        // The rate is the share of the list price that is charged, not the part taken off: 75 on a
        // list price of 80 gives 60.00.
        txtDiscountPrice->setText(quotetext::twoDecimals(rate * listPrice / 100));
        field->setText(PublicFunction::doubleFormate(rate));
    } else if (field == txtDiscountPrice.get()) {
        double price = quotetext::value(field->text());
        // A typed price cannot exceed the list price: 90 on a list price of 80 becomes 80, at 100
        // per cent. Rates above 100 can be entered only in the rate field.
        if (price >= listPrice) price = listPrice;
        // The test for a zero list price also keeps the division from running with a zero divisor.
        const float rate = (price == 0 || listPrice == 0) ? 100.0f : static_cast<float>(price * 100 / listPrice);
        // The field shows the whole per cent; the line keeps the exact rate (writeLine).
        txtDiscountRat->setText(quotetext::twoDecimals(std::round(rate)));
        field->setText(PublicFunction::doubleFormate(price));
        fitDiscountPriceField();
        writeLine();
        // Must follow writeLine, which stores the rounded rate read from the field. With a list
        // price of 90 and a price of 60, the field shows 67.00 while the line ends up with about
        // 66.67.
        if (quoteOrderItem_) quoteOrderItem_->setDiscontRat(rate);
        return true;
    }
    fitDiscountPriceField();
    writeLine();
    return true;
}

// Takes the values from the displayed texts, so the line holds the rounded amounts the person
// sees. A rate of 33.33 on a list price of 10 shows 3.33, and quantity 3 then gives a subtotal of
// 9.99, not 10.00.
void QuoteOrderItemsTableViewCell::writeLine() {
    if (!quoteOrderItem_) return;
    QuoteOrderItemEntity& line = *quoteOrderItem_;
    const double quantity = quotetext::value(quantityTextField->text());
    // Limited before the cast so that the value fits an int; anything not above zero is stored as
    // 0.
    line.quantity = quantity > 0 ? static_cast<int>(std::min<double>(quantity, QuoteOrderEditModel::kMaxQuantity)) : 0;
    line.setDiscontRat(quotetext::value(txtDiscountRat->text()));
    line.finalPrice = quotetext::value(txtDiscountPrice->text());
    // Uses the quantity and final price assigned just above, so it has to stay after them.
    line.setSubtotal(line.quantity * line.finalPrice);
    subTotalLabel->setText(sign() + PublicFunction::doubleFormate(line.subtotal()));
}

void QuoteOrderItemsTableViewCell::textFieldDidEndEditing(ui::TextField* field) {
    auto* edited = dynamic_cast<KTTextField*>(field);
    if (!edited) return;
    if (!acceptEdit(edited)) edited->setText(editingFieldOldValue);
    // Sent after a refused edit too, when the old text is back and the line is unchanged.
    if (delegate) delegate->QuoteOrderItemCellChanged(this);
}

bool QuoteOrderItemsTableViewCell::textFieldShouldReturn(ui::TextField* field) {
    // Giving up the focus ends the editing, and so leads to the same checks in
    // textFieldDidEndEditing as leaving the field in another way.
    field->resignFirstResponder();
    return true;
}
