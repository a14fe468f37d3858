/*
 * Builds the attribute choices and the quantity row, and turns them into an attribute text and a
 * count on the product. The minus and plus buttons only step the number in the field; the OK
 * handler does the checking, in the order attributes, number format, whole quantity, maximum. Each
 * failed check shows its own message and leaves the product untouched. The product is written and
 * the delegate called only after the last check.
 */
#include "Classes/Catalog/AddToOrderController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Database/DataAccessManager.h"
#include "Platform/UI/AlertView.h"

#include <string>

// The fixed frames in viewDidLoad fit this size: the dividing line ends at x 3 + 395 = 398 and the
// OK button at y 198 + 34 = 232.
AddToOrderController::AddToOrderController() { contentSizeForViewInPopover = {400, 250}; }

void AddToOrderController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
    view()->setBackgroundColor(gfx::Color::whiteColor());

    attributeView = std::make_shared<ProductAttributeView>(gfx::Rect{24, 2, 354, 160});
    attributeView->scrollEnabled = false;
    attributeView->setAttributeFont(gfx::Font::systemFontOfSize(17));
    attributeView->setAttributeColor(attributeColor());
    view()->addSubview(attributeView);
    loadAttributes();

    line = std::make_shared<ui::ImageView>(gfx::Rect{3, 177, 395, 1});
    line->setImage(SkinManager::resourceImageNamed("productDetaildivideline.png"));
    view()->addSubview(line);

    deleteBtn = std::make_shared<ui::Button>(gfx::Rect{24, 198, 28, 28});
    deleteBtn->setBackgroundImage(SkinManager::skinFromImageName(std::string("icon-remove.png")));
    // The handler captures a bare this, so the button does not keep the controller that owns it
    // alive.
    deleteBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { deleteCount(); });
    view()->addSubview(deleteBtn);

    countTextField = std::make_shared<KTTextField>(gfx::Rect{73, 198, 54, 30});
    countTextField->setText("1");
    countTextField->setTextAlignment(gfx::TextAlignment::Center);
    countTextField->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    countTextField->setBackground(SkinManager::skinFromImageName(std::string("input.png")));
    countTextField->setInputValidator(std::make_unique<NumericInputValidator>());
    view()->addSubview(countTextField);

    addBtn = std::make_shared<ui::Button>(gfx::Rect{146, 198, 28, 28});
    addBtn->setBackgroundImage(SkinManager::skinFromImageName(std::string("icon-add.png")));
    addBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { addCount(); });
    view()->addSubview(addBtn);

    addToOrderBtn = std::make_shared<IconButton>(gfx::Rect{230, 198, 143, 34});
    PublicFunction::initializeToButtonHeight34(addToOrderBtn.get());
    addToOrderBtn->setIconType(1);
    addToOrderBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { addToOrderOKButtonClicked(); });
    view()->addSubview(addToOrderBtn);
}

void AddToOrderController::loadAttributes() {
    if (!product_Entity) return;
    auto cells = DataAccessManager::sharedDataModel()->getProductAttributeByProductId(product_Entity->product_id);
    // An empty result leaves the choices already shown in place instead of clearing them.
    if (!cells.empty()) attributeView->setAttributeAry(cells);
}

void AddToOrderController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // Until the view loads, the button and the attribute view are null; viewDidLoad reads the
    // attributes itself.
    if (!isViewLoaded()) return;
    addToOrderBtn->reloadText();
    loadAttributes(); // the texts of the choices follow the language; what was chosen is read again
}

std::optional<long long> AddToOrderController::wholeQuantity(const std::string& text) {
    if (!NumericInputValidator::isValidAmount(text)) return std::nullopt;
    // The whole pieces before the point count, as on the product screen: "2.50" is two, "0.50" none.
    const auto point = text.find('.');
    // Without a point, find returns npos and substr keeps the whole text. Ten digits or more skip
    // stoll, which throws when a number does not fit: "1234567890" comes back as 1000001.
    const std::string digits = text.substr(0, point);
    // Anything longer than the maximum is above it; the caller caps it.
    long long value = digits.size() > 9 ? kMaxQuantity + 1LL : std::stoll(digits);
    if (value == 0) return std::nullopt;
    return value;
}

// atoll stops at the first character that is not part of the number and gives 0 for an empty text.
// So "2.50" becomes "1", while "1", "0" and an empty field stay as they are.
void AddToOrderController::deleteCount() {
    long long value = std::atoll(countTextField->text().c_str());
    if (value >= 2) countTextField->setText(std::to_string(value - 1));
}

// An empty field becomes "1" and "2.50" becomes "3". The maximum is not applied here: 1000000
// steps to 1000001, and OK brings it back.
void AddToOrderController::addCount() {
    long long value = std::atoll(countTextField->text().c_str());
    countTextField->setText(std::to_string(value + 1));
}

void AddToOrderController::showNotification(const std::string& key) {
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text(key), nullptr,
                                                 Language::text("OK"));
    alert->show();
}

void AddToOrderController::addToOrderOKButtonClicked() {
    const int missing = attributeView->firstMissingChoice();
    if (missing >= 0) {
        std::make_shared<UIToast>()->show(Language::text("CHOOSEATTRIBUTE"));
        flashBoxOverAttribute(missing);
        return;
    }
    const std::string text = countTextField->text();
    // Checked before wholeQuantity so that a malformed text gets the validator's alert. After
    // this, an empty result can only mean no whole piece, as in "0.50".
    if (!NumericInputValidator::isValidAmount(text)) {
        countTextField->validate(); // the validator's own refusal alert
        return;
    }
    const auto quantity = wholeQuantity(text);
    if (!quantity) {
        showNotification("PLEASEINPUTAPOSITIVENUMBER");
        return;
    }
    // The field is set to the maximum but nothing is added; the user accepts the new number by
    // pressing OK again.
    if (*quantity > kMaxQuantity) {
        countTextField->setText(std::to_string(kMaxQuantity));
        showNotification("ORDEROVERMAX");
        return;
    }
    auto* d = delegate.get();
    if (!d || !product_Entity) return;
    product_Entity->attributes = attributeView->attributes();
    // The quantity lies between 1 and 1000000 here, so the cast to int loses nothing.
    product_Entity->count = int(*quantity);
    // Stays the last statement, since the delegate may dismiss the popover that holds this dialog.
    d->addProductToOrderWithProduct(product_Entity);
}

// Cells lie two to a row, 198 points apart across and 78 down: index 3 is column 1, row 1, so its
// box starts at x 208, y 88. The box of the last call is passed in and replaced by the result.
void AddToOrderController::flashBoxOverAttribute(int index) {
    highlightBox = flashAttributeBox(
        view(), highlightBox, {double(index % 2) * 198 + 10, double(index / 2) * 78 + 10, 180, 80}, attributeColor());
}
