/*
 * Runs the screen on which one quote order is edited: a table of its lines, customer and note
 * fields above, totals and command buttons below. Screen and edit model hold the same order
 * object: field and row edits change it in place or go through the model, which recalculates,
 * saves, prepares submission and reports refusals through callbacks set in the constructor. What
 * can be edited follows from the screen's state together with the order's isInEdit flag. Commands
 * first end the edit in progress, because a field's value reaches the order only at its
 * end-of-editing step. Saving and submitting finish in an alert whose answer closes the order and
 * pops the screen.
 */
#include "Classes/Order/QuoteOrderViewController.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Order/QuoteOrderEditModel.h"
#include "Classes/Order/QuoteNumberText.h"
#include "Classes/Order/QuoteOrderPDFViewController.h"
#include "Database/DataAccessManager.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// The table fills the gap between the fixed bars: the column header ends at 144 + 46 = 190, and
// 190 + 442 = 632 is where the footer bar starts. Change one of these figures and the others must
// follow.
const gfx::Rect kTableFrame(0, 190, 1024, 442);
const gfx::Rect kFooterFrame(0, 632, 1024, 50);

std::string titled(const char* key) { return Language::text(key) + ":"; }

// The order tab's badge: the line count of the current order.
void showOrderBadge(int lines) {
    // Without a session, or with no badge hook set, the badge is simply left as it is.
    const auto session = LoginMode::existingInstance();
    if (session && session->hooks.application.setBadgeValue)
        session->hooks.application.setBadgeValue(std::to_string(lines), QuoteOrderStore::kOrderBadgeTag, false);
}

// A column heading: the language key, looked up again at each relabelling, and its place inside
// the header bar. The bar starts at x 0, so x is also the position on the screen.
struct ColumnTitle {
    const char* key;
    double x;
    double width;
};
// The headings run from left to right and must not overlap: DISCOUNTEDPRICE covers 755 to 895, and
// ITEMIZEDTOTAL follows from 900 to 1020 of the 1024 points.
const ColumnTitle kColumnTitles[] = {{"PRODUCT", 125, 80},       {"DETAILS", 340, 100}, {"QUANTITY", 470, 80},
                                     {"ITEMPRICE", 570, 80},     {"DISCOUNT", 665, 80}, {"DISCOUNTEDPRICE", 755, 140},
                                     {"ITEMIZEDTOTAL", 900, 120}};

} // namespace

// Connects what the model reports to alerts on this screen. The callbacks hold a plain this and
// live in model_, a member of the same object.
QuoteOrderViewController::QuoteOrderViewController() {
    // The returned callback looks its text up when it fires, so the alert comes in the language
    // set at that time. It keeps only the key's pointer, so keys must be string literals or live
    // as long.
    auto tell = [this](const char* key) {
        return [this, key] { showAlert(Language::text(key), Language::text("OK"), {}); };
    };
    model_.onDiscountOverTotal = tell("DISCOUNTOVERTOTAL");
    model_.onAmountTooLarge = tell("AMOUNTTOOLARGE");
    model_.onCustomerNotExist = tell("CUSTOMERNOTEXIST");
    model_.onCustomerDeleted = tell("CUSTOMERDELETED");
    model_.onSaveFailed = tell("FAILED");
    // Button 0 is the cancel button and the others count from 1, so 1 is the sign-up button here.
    // The same numbering holds for each alert answer below.
    model_.onDemoRefused = [this] {
        showAlert(Language::text("DEMOMODELOGIN"), Language::text("ISEE"), {Language::text("SIGNUPNOW")},
                  [](QuoteOrderViewController& self, int buttonIndex) {
                      if (buttonIndex != 1) return;
                      if (self.links.openSignUpPage) self.links.openSignUpPage();
                  });
    };
    model_.onAskToUploadCustomer = [this] {
        // The wait is opened before the question is put. answerSubmitLocalCustomer then ends it
        // with cancel() or goes on with send().
        customerUpload_.await();
        showAlert(Language::text("SUBMITORDERALERT"), Language::text("CANCEL"), {Language::text("SUBMIT")},
                  &QuoteOrderViewController::answerSubmitLocalCustomer);
    };
}

// The screen and the model must hold the same order, so it is replaced only through here. Null is
// allowed and means that no order is open; closeOrder uses it.
void QuoteOrderViewController::setQuoteOrder(std::shared_ptr<QuoteOrderEntity> order) {
    quoteOrder_ = order;
    model_.setOrder(std::move(order));
    readLineThumbnails(false);
}

void QuoteOrderViewController::readLineThumbnails(bool afresh) {
    // A new set is made instead of emptying the old one, because the PDF screen may have been
    // handed the old one and its pictures must not change under it. With no order or no data
    // access the new set stays empty.
    if (afresh) lineThumbnails_ = std::make_shared<QuoteLineThumbnails>();
    auto data = DataAccessManager::sharedDataModel();
    if (quoteOrder_ && data) lineThumbnails_->readMissing(*quoteOrder_, *data);
}

QuoteOrderViewController::~QuoteOrderViewController() {
    // The observer's block captures this, so it must be gone before the object is. observing_
    // tells whether it was ever added.
    if (observing_) fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// Makes a title without text: relabel() fills it in, so that a language change needs no second way
// of setting texts.
std::shared_ptr<ui::Label> QuoteOrderViewController::makeTitle(gfx::Rect frame, ui::View* parent,
                                                               gfx::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setFont(gfx::Font::boldSystemFontOfSize(16));
    label->setTextAlignment(alignment);
    parent->addSubview(label);
    return label;
}

std::shared_ptr<ui::Button> QuoteOrderViewController::makeButton(gfx::Rect frame, ui::View* parent,
                                                                 void (QuoteOrderViewController::*action)()) {
    auto button = std::make_shared<ui::Button>(frame);
    // The action is a pointer to a member function, called on this screen at each touch that ends
    // inside the button.
    button->addTarget(ui::Control::Event::TouchUpInside, [this, action](ui::Control&) { (this->*action)(); });
    parent->addSubview(button);
    return button;
}

// Builds the whole view in code. The table is added first, so the bars added later lie above it,
// and relabel() has to wait until every widget it writes to exists.
void QuoteOrderViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    ui::View* root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());

    table_ = std::make_shared<ui::TableView>(kTableFrame);
    table_->separatorStyle = ui::TableView::SeparatorStyle::None;
    table_->allowsSelection = false;
    // At 100 points a row, the 442 point table shows four full rows and 42 points of a fifth.
    table_->rowHeight = 100;
    table_->setDataSource(this);
    table_->setDelegate(this);
    root->addSubview(table_);
    // The button for adding products sits in the table's own footer and scrolls with the rows. For
    // an order that is only read, the footer is taken off the table, and the button with it.
    tableFooter_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 1024, 80));
    btnAddProducts_ = makeButton({30, 15, 200, 50}, tableFooter_.get(), &QuoteOrderViewController::tapNewProduct);
    btnAddProducts_->setTitleColor(gfx::Color::grayColor());
    btnAddProducts_->titleLabel()->setFont(gfx::Font::fontWithName("Helvetica-Bold", 16));
    btnAddProducts_->setImage(SkinManager::skinFromImageName(std::string("icon-add.png")));
    btnAddProducts_->setImageEdgeInsets({0, 0, 0, 20});
    table_->setTableFooterView(tableFooter_);

    titleBar_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 1024, 44));
    titleBar_->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    root->addSubview(titleBar_);
    headerBg_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 44, 1024, 100));
    headerBg_->setImage(SkinManager::skinFromImageName(std::string("quote-topbar.png")));
    root->addSubview(headerBg_);
    lblTitle_ = makeTitle({446, 7, 132, 30}, root, gfx::TextAlignment::Center);
    lblTitle_->setTextColor(gfx::Color::whiteColor());
    lblTitle_->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    btnHistory_ = makeButton({8, 5, 100, 34}, root, &QuoteOrderViewController::btnHistoryClick);
    PublicFunction::initializeToBackButtonHeight34(btnHistory_.get());
    btnHistory_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    btnHistory_->titleLabel()->setMinimumFontSize(10);

    lblOrderTimeTitle_ = makeTitle({20, 59, 100, 30}, root);
    lblOrderTime_ = std::make_shared<ui::Label>(gfx::Rect(120, 59, 160, 30));
    root->addSubview(lblOrderTime_);
    lblNoteTitle_ = makeTitle({380, 59, 60, 30}, root);
    // The fields made here report to this screen as their delegate. That is how typed values reach
    // the order, through textFieldDidEndEditing.
    auto makeField = [&](gfx::Rect frame, int tag) {
        auto field = std::make_shared<KTTextField>(frame);
        field->setTag(tag);
        field->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
        field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
        field->setFont(gfx::Font::systemFontOfSize(16));
        field->delegate = this;
        return field;
    };
    txtNote_ = makeField({455, 59, 560, 30}, kNoteTag);
    root->addSubview(txtNote_);
    lblCustomerTitle_ = makeTitle({20, 99, 90, 30}, root);
    txtCustomer_ = makeField({110, 99, 220, 30}, kCustomerTag);
    root->addSubview(txtCustomer_);
    lblAddressTitle_ = makeTitle({380, 99, 130, 30}, root);
    txtAddress_ = std::make_shared<ui::TextField>(gfx::Rect(455, 99, 450, 30));
    // The address is derived from the chosen customer and only shown; it is never typed in here.
    txtAddress_->setEnabled(false);
    txtAddress_->setFont(gfx::Font::systemFontOfSize(16));
    root->addSubview(txtAddress_);

    columnHeader_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 144, 1024, 46));
    columnHeader_->setImage(SkinManager::skinFromImageName(std::string("titlebar.png")));
    root->addSubview(columnHeader_);
    // Each label is kept beside its key, so relabel() can go through the pairs without knowing the
    // columns.
    for (const ColumnTitle& c : kColumnTitles) {
        columnTitles_.emplace_back(makeTitle({c.x, 0, c.width, 46}, columnHeader_.get(), gfx::TextAlignment::Center),
                                   c.key);
    }

    footerBar_ = std::make_shared<ui::ImageView>(kFooterFrame);
    footerBar_->setImage(SkinManager::skinFromImageName(std::string("quote-btmbar.png")));
    // The bar is an image view that carries buttons and a text field; interaction is switched on
    // so that touches get through to them.
    footerBar_->setUserInteractionEnabled(true);
    root->addSubview(footerBar_);
    lblTotalTitle_ = makeTitle({20, 5, 110, 40}, footerBar_.get(), gfx::TextAlignment::Center);
    lblTotalTitle_->setFont(gfx::Font::systemFontOfSize(16));
    lblTotalValue_ = std::make_shared<ui::Label>(gfx::Rect(135, 5, 140, 40));
    footerBar_->addSubview(lblTotalValue_);
    btnDiscount_ = makeButton({280, 5, 40, 40}, footerBar_.get(), &QuoteOrderViewController::btnDiscountRatClick);
    btnDiscount_->setImage(SkinManager::skinFromImageName(std::string("Icon_Discount_30x30.png")));
    btnDiscount_->setImageEdgeInsets({5, 5, 5, 5});
    lblDiscountTotalTitle_ = makeTitle({330, 5, 140, 40}, footerBar_.get(), gfx::TextAlignment::Center);
    lblDiscountTotalTitle_->setFont(gfx::Font::systemFontOfSize(16));
    lblCurrency_ = std::make_shared<ui::Label>(gfx::Rect(480, 5, 10, 40));
    footerBar_->addSubview(lblCurrency_);
    txtDiscountTotal_ = makeField({490, 15, 140, 30}, kDiscountTotalTag);
    // The validator is consulted when editing ends: textFieldDidEndEditing takes the figure into
    // the order only if validate() accepts it.
    txtDiscountTotal_->setInputValidator(std::make_unique<NumericInputValidator>());
    txtDiscountTotal_->keyboardType = ui::TextField::KeyboardType::NumberPad;
    footerBar_->addSubview(txtDiscountTotal_);
    btnSave_ = makeButton({660, 7, 80, 34}, footerBar_.get(), &QuoteOrderViewController::btnSaveClick);
    PublicFunction::initializeToButtonHeight34(btnSave_.get());
    btnSubmit_ = makeButton({770, 7, 80, 34}, footerBar_.get(), &QuoteOrderViewController::btnSubmitClick);
    PublicFunction::initializeToButtonHeight34(btnSubmit_.get());
    btnPdf_ = makeButton({880, 7, 120, 34}, footerBar_.get(), &QuoteOrderViewController::btnViewAsPDFClick);
    PublicFunction::initializeToButtonHeight34(btnPdf_.get());

    // One result list and one discount popover are made here and shown again at each use; a
    // customer search only exchanges the list's rows.
    tableResult_ = std::make_shared<SearchResultTableView>();
    tableResult_->setDelegate(this);
    tableResult_->contentSizeForViewInPopover = {263, 200};
    popResult_ = std::make_shared<ui::PopoverController>(tableResult_);
    popResult_->setPopoverContentSize({263, 200});
    discountController_ = std::make_shared<DiscountPopController>();
    discountController_->setDelegate(this);
    popDiscountRat_ = std::make_shared<ui::PopoverController>(discountController_);
    popDiscountRat_->setPopoverContentSize({125, 50});

    relabel();
    if (quoteOrder_) txtNote_->setText(quoteOrder_->customerNote());
    // An uploaded order can't be changed or sent again, so those buttons go. The PDF button is not
    // among them, and the order can still be viewed as a document.
    if (state == UploadedOrder) {
        setButtonsEnable(false);
        setButtonsHidden(true);
    }
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

// Holds the set-up that must not be doubled when the view is loaded again: the listener for the
// customer upload and the keyboard observer, which observing_ guards as well.
void QuoteOrderViewController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    customerUpload_.listen([this](bool accepted) { uploadCustomerFinish(accepted); });
    if (!observing_) {
        observing_ = true;
        // However the keyboard goes away, the table gets its full height back after it was
        // shortened to 240 or 199 points for typing.
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, ui::KeyboardWillHideNotification,
            [this](const fnd::Notification&) { setTableFrame(kTableFrame, true); });
    }
}

// Writes every text that depends on the language. It uses the widgets without checking them, so it
// may run only once the view is loaded; updateLanguage tests that first.
void QuoteOrderViewController::relabel() {
    lblTitle_->setText(Language::text("QUOTEORDER"));
    btnHistory_->setTitle(Language::text("ORDERLIST"));
    lblOrderTimeTitle_->setText(titled("ORDERTIME"));
    lblNoteTitle_->setText(titled("NOTE"));
    // A disabled note field gets no placeholder, as it would invite typing where none is possible.
    txtNote_->setPlaceholder(txtNote_->isEnabled() ? Language::text("NOTEPLACEHOLDER") : "");
    lblCustomerTitle_->setText(titled("CUSTOMER"));
    lblAddressTitle_->setText(titled("ADDRESS"));
    for (auto& [label, key] : columnTitles_) label->setText(Language::text(key));
    btnAddProducts_->setTitle(Language::text("ADDPRODUCTS"));
    lblTotalTitle_->setText(titled("ORIGINALTOTAL"));
    lblDiscountTotalTitle_->setText(titled("DISCOUNTEDTOTAL"));
    // The save button has two roles, and the flag keeps the right title through a language change.
    btnSave_->setTitle(Language::text(saveButtonEdits_ ? "EDIT" : "SAVE"));
    btnSubmit_->setTitle(Language::text("SUBMIT"));
    btnPdf_->setTitle(Language::text("VIEWINPDF"));
    // The address is composed anew because the order of its parts depends on the language.
    txtAddress_->setText(getAddressValue());
}

void QuoteOrderViewController::updateLanguage(BaseViewController*) {
    if (isViewLoaded()) relabel();
}

// Reads the settings again at each showing. showOrder calls this before setButtonsEnable, which
// decides on both flags; in the other order the buttons would follow the previous settings.
void QuoteOrderViewController::loadByConfig() {
    auto config = ConfigManager::sharedInstance();
    isCustomerOnShow = config->isOnShow(2);
    couldModifyPrice = config->couldModifyPrice();
    if (isViewLoaded()) {
        lblAddressTitle_->setHidden(!isCustomerOnShow);
        txtAddress_->setHidden(!isCustomerOnShow);
    }
}

// The address parts are kept as well as shown, so relabel() can compose them again. The field does
// not exist before the view is loaded, hence the test.
void QuoteOrderViewController::setCustomerAddressFor(int customerId) {
    customerAddress_ = QuoteOrderEditModel::addressOf(customerId);
    if (txtAddress_) txtAddress_->setText(getAddressValue());
}

// Brings the screen in line with its order each time it is about to appear, as another screen may
// have changed the order or the settings meanwhile. It also registers as the store's delegate
// again, because an editor pushed on top of this one registers itself in the same way.
void QuoteOrderViewController::showOrder() {
    loadByConfig();
    QuoteOrderStore::sharedQuoteOrderStore()->setDelegate(this);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    // Pictures a sync brought since the order last showed are shown now.
    readLineThumbnails(true);
    if (quoteOrder_) {
        const auto& customer = quoteOrder_->customer;
        setCustomerAddressFor(customer ? customer->customer_id : 0);
        txtCustomer_->setText(customer ? customer->customer_name.value_or("") : "");
        // An order without a customer counts as id 0. Only a customer with a name and another id
        // is passed to the model as picked.
        if (customer && customer->customer_name && customer->customer_id != 0)
            model_.pickCustomer(customer->customer_id, *customer->customer_name);
        txtNote_->setText(quoteOrder_->customerNote());
        lblOrderTime_->setText(quoteOrder_->mdateShow().value_or(""));
        lblCurrency_->setText(quoteOrder_->hasItems() ? PublicFunction::flagWithCurrency(quoteOrder_->currency) : "");
    }
    // Three cases follow: a stored order in edit is open for changes, a stored order not in edit
    // or an uploaded one is only read, and otherwise changes are possible as soon as there is an
    // order.
    if (state == StoredOrder && quoteOrder_ && quoteOrder_->isInEdit) {
        setButtonsEnable(true);
        table_->setTableFooterView(tableFooter_);
        // The count was noted when the screen disappeared. Leaving with 3 lines and returning with
        // 4 marks the order as changed, so that going back asks whether to save.
        if (int(quoteOrder_->items.size()) != orderItemsNumber) isOrderChanged = true;
    } else if (state == StoredOrder || state == UploadedOrder) {
        setButtonsEnable(false);
        table_->setTableFooterView(nullptr);
    } else {
        setButtonsEnable(quoteOrder_ != nullptr);
        table_->setTableFooterView(tableFooter_);
    }
}

void QuoteOrderViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showOrder();
}

// Refreshes rows and totals, then looks for a pending request for a new order. If this screen
// shows a stored or uploaded order, it opens a second editor for the new one on top of itself.
void QuoteOrderViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    table_->reloadData();
    updateTotal();
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    if ((state == UploadedOrder || state == StoredOrder) && store->addQuoteOrder()) {
        auto editor = std::make_shared<QuoteOrderViewController>();
        editor->links = links;
        editor->setState(NewOrder);
        editor->setQuoteOrder(store->createNewQuoteOrder());
        // Marked as changed from the start, so leaving the new editor asks about saving even while
        // it has no lines.
        editor->setIsOrderChanged(true);
        // The request is cleared before the push; left in place, it would open one more editor the
        // next time this screen appears.
        store->setAddQuoteOrder(nullptr);
        if (auto* navigation = navigationController()) navigation->pushViewController(editor, false);
        // The new order is the one being worked on now, so this screen must not go on and make its
        // own order the current one.
        return;
    }
    if (quoteOrder_ && quoteOrder_->isInEdit) store->setCurQuoteOrder(quoteOrder_);
}

void QuoteOrderViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Another tab or screen comes: what is being typed still reaches the order.
    endAllEditing();
    // The count showOrder compares with on return. It is taken only in edit, the one case in which
    // the comparison is made.
    if (quoteOrder_ && quoteOrder_->isInEdit) orderItemsNumber = int(quoteOrder_->items.size());
}

// Joins the address parts, leaving out those that are missing or empty. Address "1 Main St", city
// "Springfield", region "IL" and zip "62701" give "1 Main St, Springfield, IL 62701"; in the
// language numbered 2 they give "IL Springfield 1 Main St 62701".
std::string QuoteOrderViewController::getAddressValue() const {
    auto part = [&](const char* key) {
        auto it = customerAddress_.find(key);
        return it == customerAddress_.end() ? std::string() : it->second;
    };
    const std::string address = part("Address"), city = part("City"), region = part("State/Province/Region"),
                      zip = part("Zip Code");
    std::string text;
    if (LanguageManager::sharedInstance().currentLanguage() == 2) {
        for (const std::string* p : {&region, &city, &address}) {
            if (!p->empty()) text += *p + " ";
        }
    } else {
        if (!address.empty()) text += address + ", ";
        if (!city.empty()) text += city + ", ";
        if (!region.empty()) text += region + " ";
    }
    return text + zip;
}

// Shows the order's totals. Mind that this also changes the order: once it has no lines, its
// currency is reset along with the labels.
void QuoteOrderViewController::updateTotal() {
    if (!isViewLoaded()) return;
    if (quoteOrder_ && quoteOrder_->hasItems()) {
        lblTotalValue_->setText(PublicFunction::flagWithCurrency(quoteOrder_->currency) +
                                PublicFunction::doubleFormate(quoteOrder_->originalTotal()));
        // discount() is the total after discount, not the amount taken off.
        txtDiscountTotal_->setText(PublicFunction::doubleFormate(quoteOrder_->discount()));
        lblCurrency_->setText(PublicFunction::flagWithCurrency(quoteOrder_->currency));
    } else {
        lblTotalValue_->setText("");
        txtDiscountTotal_->setText("");
        if (quoteOrder_) quoteOrder_->currency.reset();
        lblCurrency_->setText("");
    }
}

void QuoteOrderViewController::updateSubmitEnabled() {
    const bool lines = quoteOrder_ && quoteOrder_->hasItems();
    // Submitting takes at least one line, and a customer text too where the customer is on show.
    // With 2 lines and an empty customer field, the button is enabled only if the customer is not
    // on show.
    btnSubmit_->setEnabled(lines && (!isCustomerOnShow || !txtCustomer_->text().empty()));
}

// Switches the screen between editing and reading. The PDF and submit buttons do not follow enable
// but the order's content, so a stored order that is only read can still be viewed and submitted.
void QuoteOrderViewController::setButtonsEnable(bool enable) {
    if (!isViewLoaded()) return;
    // The casts give the list a single element type; the buttons and text fields have only the
    // control class in common.
    for (ui::Control* control :
         {static_cast<ui::Control*>(btnDiscount_.get()), static_cast<ui::Control*>(btnSave_.get()),
          static_cast<ui::Control*>(txtCustomer_.get()), static_cast<ui::Control*>(txtNote_.get())}) {
        control->setEnabled(enable);
    }
    const auto border = enable ? ui::TextField::BorderStyle::RoundedRect : ui::TextField::BorderStyle::None;
    txtNote_->setBorderStyle(border);
    txtNote_->setPlaceholder(enable ? Language::text("NOTEPLACEHOLDER") : "");
    txtCustomer_->setBorderStyle(border);
    const bool lines = quoteOrder_ && quoteOrder_->hasItems();
    btnPdf_->setEnabled(lines);
    if (!lines) txtDiscountTotal_->setEnabled(false);
    updateSubmitEnabled();
    // The discount can be changed only if editing is on, the settings allow price changes and
    // there are lines. If one of them fails, the button disappears and the total turns into plain
    // text.
    const bool discount = enable && couldModifyPrice && lines;
    btnDiscount_->setHidden(!discount);
    txtDiscountTotal_->setEnabled(discount);
    txtDiscountTotal_->setBorderStyle(discount ? ui::TextField::BorderStyle::RoundedRect
                                               : ui::TextField::BorderStyle::None);
    // With its border the field sits 2 points higher, at 13 instead of 15.
    txtDiscountTotal_->setFrame({490, discount ? 13.0 : 15.0, 140, 30});
    // For a stored order not yet in edit, the save button becomes the way into editing. This must
    // come after the loop above, which has just disabled the button.
    if (!enable && state == StoredOrder && quoteOrder_ && !quoteOrder_->isInEdit) {
        btnSave_->setTitle(Language::text("EDIT"));
        btnSave_->setEnabled(true);
        saveButtonEdits_ = true;
    }
}

void QuoteOrderViewController::setButtonsHidden(bool hidden) {
    btnDiscount_->setHidden(hidden);
    btnSave_->setHidden(hidden);
    btnSubmit_->setHidden(hidden);
}

// Clears only what is shown. Saving and uploading empty the order's lines themselves before they
// call this.
void QuoteOrderViewController::clearValues() {
    lblTotalValue_->setText("");
    txtCustomer_->setText("");
    txtAddress_->setText("");
    txtNote_->setText("");
    lblCurrency_->setText("");
    txtDiscountTotal_->setText("");
    lblOrderTime_->setText("");
}

// ---- Lines ----

int QuoteOrderViewController::numberOfRowsInSection(ui::TableView*, int) {
    return quoteOrder_ ? int(quoteOrder_->items.size()) : 0;
}

// Supplies the row for one line. A reused row still carries the settings of its former line, so
// each of them is set again. The order is used unchecked: without one, numberOfRowsInSection gives
// 0 and no row is asked for.
std::shared_ptr<ui::TableViewCell> QuoteOrderViewController::cellForRowAtIndexPath(ui::TableView* table,
                                                                                   ui::IndexPath indexPath) {
    auto reused = table->dequeueReusableCellWithIdentifier(QuoteOrderItemsTableViewCell::kReuseIdentifier);
    auto row = std::dynamic_pointer_cast<QuoteOrderItemsTableViewCell>(reused);
    if (!row) row = std::make_shared<QuoteOrderItemsTableViewCell>();
    row->selectionStyle = ui::TableViewCell::SelectionStyle::None;
    const auto& line = quoteOrder_->items[std::size_t(indexPath.row)];
    row->setDelegate(this);
    row->setQuoteOrderItem(line, lineThumbnails_->of(*line));
    // A new order also needs isInEdit set, or its rows take no input.
    row->setReadOnly(state == UploadedOrder || !quoteOrder_->isInEdit);
    row->setCouldModifyPrice(couldModifyPrice);
    // A price below 0 stands for no price at all.
    row->setIsNullPrice(line->price < 0);
    row->fitDiscountPriceField();
    return row;
}

std::string QuoteOrderViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath) {
    return Language::text("DELETE");
}

// Deletes nothing itself but asks first; deleteLine does the work after a yes. The row is tested
// for being negative before the cast, which would turn -1 into a huge index.
void QuoteOrderViewController::commitEditingStyle(ui::TableView*, EditingStyle style, ui::IndexPath indexPath) {
    if (style == EditingStyle::Delete && quoteOrder_ && indexPath.row >= 0 &&
        std::size_t(indexPath.row) < quoteOrder_->items.size())
        askDeleteLine(quoteOrder_->items[std::size_t(indexPath.row)]);
}

void QuoteOrderViewController::setTableFrame(const gfx::Rect& frame, bool animated) {
    if (!table_) return;
    if (animated) {
        ui::View::animate(0.3, 0, ui::View::Curve::EaseOut, [&] { table_->setFrame(frame); });
    } else {
        table_->setFrame(frame);
    }
}

// Shortens the table from 442 to 240 points, so that it ends at y 430, and puts the edited row at
// its top. The height is set before scrolling, since the scroll position is worked out for the
// shorter table.
void QuoteOrderViewController::QuoteOrderItemCellBeginEdit(QuoteOrderItemsTableViewCell* row) {
    const auto index = indexOfLine(row->quoteOrderItem());
    if (!index) return;
    setTableFrame({kTableFrame.origin.x, kTableFrame.origin.y, kTableFrame.size.width, 240}, true);
    table_->scrollToRowAtIndexPath({0, int(*index)}, ui::TableView::ScrollPosition::Top, false);
}

void QuoteOrderViewController::restoreTableFrame() {
    table_->setFrame(kTableFrame);
    // The row edited was scrolled to the top of the shorter table: once the table
    // is tall again it scrolls no further than its rows reach, so the first
    // lines come back into view.
    const double reach = std::max(0.0, table_->contentSize().height - kTableFrame.size.height);
    // With content 680 points high, the tall table can scroll by 680 - 442 = 238, so an offset of
    // 400 left from the short table comes back to 238. Content lower than the table gives 0.
    if (table_->contentOffset().y > reach) table_->setContentOffset({table_->contentOffset().x, reach});
}

// Called when a row has changed its line. The model recalculates before the totals are shown; a
// quantity of 0 is not calculated at all but taken as a wish to delete the line.
void QuoteOrderViewController::QuoteOrderItemCellChanged(QuoteOrderItemsTableViewCell* row) {
    isOrderChanged = true;
    // The row edits the order's own line object in place.
    const auto& line = row->quoteOrderItem();
    // This tests whether a position was found, not its value, so the first line at index 0 counts
    // as well.
    if (indexOfLine(line)) {
        if (line->quantity != 0) {
            restoreTableFrame();
            model_.linesChanged();
            updateTotal();
        } else {
            askDeleteLine(line);
        }
    }
    // Also reached when the line is no longer in the order or its deletion is being asked about,
    // so the table never stays short.
    restoreTableFrame();
}

// Finds a line by object identity, not by content, so two lines for the same product stay apart.
// Gives nothing for a null line, without an order, or after the line has been removed.
std::optional<std::size_t>
QuoteOrderViewController::indexOfLine(const std::shared_ptr<QuoteOrderItemEntity>& line) const {
    if (!quoteOrder_ || !line) return std::nullopt;
    const auto& items = quoteOrder_->items;
    const auto found = std::find(items.begin(), items.end(), line);
    if (found == items.end()) return std::nullopt;
    return std::size_t(found - items.begin());
}

// The answer holds a shared pointer to the line, which keeps it alive until a button is pressed.
// If the line has left the order by then, both answers find no position and do nothing.
void QuoteOrderViewController::askDeleteLine(const std::shared_ptr<QuoteOrderItemEntity>& line) {
    // The alert names the line itself: rows shown meanwhile may have moved.
    showAlert(Language::text("DELETE_PRODUCT_FROM_ORDER"), Language::text("CANCEL"), {Language::text("OK")},
              [line](QuoteOrderViewController& editor, int buttonIndex) {
                  if (buttonIndex == 1) {
                      editor.deleteLine(line);
                  } else {
                      editor.restoreZeroQuantity(line);
                  }
              });
}

// Removes a line after the person agreed. The position is looked up now, because it may have
// shifted while the alert was open.
void QuoteOrderViewController::deleteLine(const std::shared_ptr<QuoteOrderItemEntity>& line) {
    const auto found = indexOfLine(line);
    if (!found) return;
    const int index = int(*found);
    auto data = DataAccessManager::sharedDataModel();
    if (model_.removeLine(*found)) {
        // The row goes only after the model has dropped the line: the table asks for its row count
        // again and must find one less.
        table_->deleteRowsAtIndexPaths({{0, index}}, ui::TableView::RowAnimation::Fade);
        if (quoteOrder_->unsaved) {
            showOrderBadge(QuoteOrderStore::sharedQuoteOrderStore()->getCurrentQuoteOrderItemsCount());
        }
        // A stored order that loses its last line is written at once, with its discounted total
        // set to 0, without waiting for the save button.
        if (!quoteOrder_->hasItems() && state == StoredOrder && data) {
            quoteOrder_->setDiscount(0);
            data->saveQuoteOrder(quoteOrder_);
        }
    }
    table_->reloadData();
    model_.linesChanged();
    updateTotal();
    // The condition is false for an uploaded order and true for a new one; for a stored order it
    // follows isInEdit.
    setButtonsEnable(state != UploadedOrder && (state == NewOrder || quoteOrder_->isInEdit));
}

// Puts the former quantity back when the deletion of a line set to 0 is declined. A deletion
// started from the table leaves another quantity in the field, and then nothing is changed.
void QuoteOrderViewController::restoreZeroQuantity(const std::shared_ptr<QuoteOrderItemEntity>& line) {
    const auto index = indexOfLine(line);
    if (!index) return;
    // Only a row now on screen can be had from the table, and it may show another line by this
    // time; both are checked before its field is touched.
    auto* row = dynamic_cast<QuoteOrderItemsTableViewCell*>(table_->cellForRowAtIndexPath({0, int(*index)}));
    if (!row || row->quoteOrderItem() != line) return;
    if (quotetext::withoutSeparators(row->quantityTextField->text()) != "0") return;
    row->quantityTextField->setText(row->editingFieldOldValue);
    // Runs the row's own end-of-edit rule again with the restored text.
    const std::string old = row->editingFieldOldValue;
    // The old value is copied before this call and put back after it, so whatever the begin step
    // stores, the end step works with the quantity from before the 0.
    row->textFieldDidBeginEditing(row->quantityTextField.get());
    row->editingFieldOldValue = old;
    row->textFieldDidEndEditing(row->quantityTextField.get());
}

// ---- Customer and fields ----

void QuoteOrderViewController::didSelectCell(const std::shared_ptr<PersonInfo>& person) {
    isOrderChanged = true;
    popResult_->dismissPopoverAnimated(true);
    txtCustomer_->setText(person->name);
    // The model must know the pick before the field gives up focus below: that runs
    // textFieldDidEndEditing, which asks the model which customer the text stands for.
    model_.pickCustomer(person->pid, person->name);
    setCustomerAddressFor(person->pid);
    if (!person->name.empty() && quoteOrder_ && quoteOrder_->hasItems()) btnSubmit_->setEnabled(true);
    txtCustomer_->resignFirstResponder();
}

void QuoteOrderViewController::textFieldDidBeginEditing(ui::TextField* field) {
    // Entering a field already counts as a change, even if nothing is typed afterwards.
    isOrderChanged = true;
    currentEditingField_ = field->shared_from_this();
    if (field == txtDiscountTotal_.get()) {
        // The total is edited without separators; the formatted text returns when editing ends.
        field->setText(quotetext::withoutSeparators(field->text()));
        // The bar rises above the keyboard while the discounted total is typed.
        ui::View::animate(0.3, 0, ui::View::Curve::EaseOut, [&] {
            // The raised bar covers y 346 to 396, and the table is cut to end at 190 + 199 = 389,
            // just above it.
            footerBar_->setFrame({0, 346, 1024, 50});
            table_->setFrame({kTableFrame.origin.x, kTableFrame.origin.y, kTableFrame.size.width, 199});
        });
        view()->bringSubviewToFront(footerBar_.get());
    }
}

// Runs before the field takes the new characters, so the search needs the text as it is going to
// be. The answer is always true: this only offers customers and never blocks typing.
bool QuoteOrderViewController::shouldChangeCharactersInRange(ui::TextField* field, ui::TextRange range,
                                                             const std::string& replacement) {
    if (field != txtCustomer_.get() || !isCustomerOnShow) return true;
    // The range counts characters: the text it is applied to is UTF-8.
    const std::string text = ui::replacingCharacters(field->text(), range, replacement);
    if (!text.empty()) {
        tableResult_->setArrResult(CustomerDataModel::sharedInstance()->customerSearch(text));
        tableResult_->reloadData();
        // While the popover is open, further typing only reloads its list.
        if (!popResult_->isPopoverVisible())
            popResult_->presentPopoverFromRect({180, 120, 10, 10}, view(), ui::PopoverController::Any, true);
    }
    return true;
}

// The one place where the screen's own fields pass their values to the order. The row fields do
// not come through here but have their own rule, which ends in QuoteOrderItemCellChanged.
void QuoteOrderViewController::textFieldDidEndEditing(ui::TextField* field) {
    if (!quoteOrder_) return;
    if (field == txtCustomer_.get()) {
        if (isCustomerOnShow) {
            auto customer = model_.customerForText(field->text());
            // The order's customer object is filled in place and not replaced. The model decides
            // the id that goes with the typed name.
            quoteOrder_->customer->customer_id = customer->customer_id;
            quoteOrder_->customer->customer_name = customer->customer_name;
            setCustomerAddressFor(customer->customer_id);
            btnSubmit_->setEnabled(!field->text().empty() && quoteOrder_->hasItems());
        } else {
            // With the customer not on show there is no lookup: only the name is taken over, and
            // the id stays as it was.
            quoteOrder_->customer->customer_name = field->text();
        }
    } else if (field == txtNote_.get()) {
        quoteOrder_->setCustomerNote(field->text());
    } else if (field == txtDiscountTotal_.get()) {
        // The refusal is told by the field's own alert, which needs no answer.
        if (txtDiscountTotal_->validate()) {
            // A refused figure gives way to the order's discounted total again.
            model_.setDiscountedTotal(quotetext::value(field->text()));
            field->setText(PublicFunction::doubleFormate(quoteOrder_->discount()));
        }
        // The bar and the table go back to their places whether or not the figure was accepted.
        ui::View::animate(0.3, 0, ui::View::Curve::EaseInOut, [&] {
            footerBar_->setFrame(kFooterFrame);
            table_->setFrame(kTableFrame);
        });
    }
}

bool QuoteOrderViewController::textFieldShouldReturn(ui::TextField* field) {
    field->resignFirstResponder();
    return true;
}

// ---- Discount ----

void QuoteOrderViewController::btnDiscountRatClick() {
    if (!quoteOrder_) return;
    // Rounded to two decimals for the popover only: 12.346 becomes 1234.6, then 1235, and shows as
    // 12.35. The order keeps its own rate.
    const double rate = std::round(quoteOrder_->discountRat * 100) / 100;
    discountController_->txtDiscountRat()->setText(quotetext::twoDecimals(rate));
    // The rectangle is the discount button in screen coordinates: it lies at y 5 in a bar that
    // starts at 632, which makes 637.
    popDiscountRat_->presentPopoverFromRect({280, 637, 40, 40}, view(), ui::PopoverController::Any, true);
}

void QuoteOrderViewController::discountRatChanged(double rate) {
    if (!quoteOrder_) return;
    isOrderChanged = true;
    // A refused rate leaves the order's own in the popover.
    if (!model_.setDiscountRate(rate))
        discountController_->txtDiscountRat()->setText(PublicFunction::doubleFormate(quoteOrder_->discountRat));
    // Written in both cases, since the order's discounted total is right after an accepted rate
    // and unchanged after a refused one.
    txtDiscountTotal_->setText(PublicFunction::doubleFormate(quoteOrder_->discount()));
}

void QuoteOrderViewController::tapNewProduct() {
    if (links.selectCatalogTab) links.selectCatalogTab();
}

// ---- Commands ----

void QuoteOrderViewController::showAlert(const std::string& message, const std::string& cancel,
                                         const std::vector<std::string>& others, AlertAnswer answer) {
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message, nullptr, cancel, others);
    if (answer) {
        // The alert can outlive the screen, so it holds the screen weakly and drops the answer
        // once the screen is gone. The cast back is sound because the pointer comes from this very
        // object.
        std::weak_ptr<ui::ViewController> editor = weak_from_this();
        alert->onClickedButton = [editor, answer = std::move(answer)](int buttonIndex) {
            if (auto shown = editor.lock()) answer(static_cast<QuoteOrderViewController&>(*shown), buttonIndex);
        };
    }
    alert->show();
}

void QuoteOrderViewController::btnHistoryClick() {
    // A false result means that ending the edit brought up an alert; the person reads that first
    // and then presses the button again.
    if (!endAllEditing()) return;
    // A new order with lines always brings up the question, any other order only after a change. A
    // stored order that was merely looked at closes at once.
    if ((state == NewOrder && quoteOrder_ && quoteOrder_->hasItems()) || isOrderChanged) {
        showAlert(Language::text("SAVECHANGES"), Language::text("NOTSAVE"), {Language::text("SAVE")},
                  &QuoteOrderViewController::answerSaveChanges);
        return;
    }
    popSelf();
}

// Leaves the screen without saving. The store's current order is cleared only if this screen was
// working on it; looking at a stored order leaves another one in progress alone.
void QuoteOrderViewController::popSelf() {
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    if (state == NewOrder || (quoteOrder_ && quoteOrder_->isInEdit)) store->setCurQuoteOrder(nullptr);
    if (state == NewOrder) {
        // Counted after the current order was cleared, so the badge no longer includes the lines
        // of this one.
        showOrderBadge(store->getCurrentQuoteOrderItemsCount());
    }
    auto* navigation = navigationController();
    if (!navigation) return;
    ui::ViewTransition reveal;
    reveal.type = ui::ViewTransition::Type::Reveal;
    reveal.duration = 0.4;
    auto keep = shared_from_this(); // the pop lets go of this screen
    ui::View::transition(navigation->view(), reveal, [navigation] { navigation->popViewControllerAnimated(false); });
}

// Ends the edit in progress and tells whether the command may go on. The field is found through
// the window's first responder, which is how the fields inside table rows are reached too. With no
// window or no field being edited there is nothing to end, and the result is true.
bool QuoteOrderViewController::endAllEditing() {
    ui::Window* shown = view()->window();
    auto* field = shown ? dynamic_cast<ui::TextField*>(shown->firstResponder()) : nullptr;
    if (!field || !field->isEditing()) return true;
    // Any field of the screen, a line's figures too: its own end-of-editing rule
    // takes the value into the order, or refuses or corrects it with an alert,
    // which the person reads before the command goes on.
    auto alertsShown = [] { return ui::AlertView::queuedAlertCount() + (ui::AlertView::currentAlert() ? 1 : 0); };
    const std::size_t before = alertsShown();
    field->resignFirstResponder();
    // A refusal is recognised by the number of alerts, showing and queued: 0 before and 1 after
    // gives false. Alerts that were already waiting count on both sides and do no harm.
    return alertsShown() == before;
}

// Takes over what the fields show just before the order is saved, sent or made into a PDF. A
// stored order keeps the customer name it got when editing ended.
bool QuoteOrderViewController::fillCurrentQuoteOrder() {
    if (!quoteOrder_) return true;
    if (state == NewOrder) quoteOrder_->customer->customer_name = txtCustomer_->text();
    quoteOrder_->setCustomerNote(txtNote_->text());
    return true;
}

// One button with two roles. As the edit button it opens a stored order for changes and makes it
// the store's current one; as the save button it ends editing, saves, and leaves the screen by way
// of an alert.
void QuoteOrderViewController::btnSaveClick() {
    if (!quoteOrder_) return;
    if (saveButtonEdits_) {
        btnSave_->setTitle(Language::text("SAVE"));
        saveButtonEdits_ = false;
        quoteOrder_->isInEdit = true;
        setButtonsEnable(true);
        table_->setTableFooterView(tableFooter_);
        QuoteOrderStore::sharedQuoteOrderStore()->setCurQuoteOrder(quoteOrder_);
        table_->reloadData();
        return;
    }
    if (!endAllEditing()) return;
    fillCurrentQuoteOrder();
    // Only a result above 0 counts as saved. Otherwise the order and the fields stay as they are,
    // and the person can try again.
    if (model_.save(txtCustomer_->text(), isCustomerOnShow) > 0) {
        showAlert(Language::text("SAVEDSUCCESS"), Language::text("OK"), {}, &QuoteOrderViewController::closeOrder);
        // The lines may be emptied only now that they are stored. The screen stays blank behind
        // the alert until its answer runs closeOrder.
        quoteOrder_->items.clear();
        table_->reloadData();
        setButtonsEnable(false);
        table_->setTableFooterView(nullptr);
        clearValues();
        quoteOrder_->isInEdit = false;
        isOrderChanged = false;
    }
}

// Stores the order on the device first, because the upload names it by the serial number that
// saving returns. Without a serial above 0 nothing is sent. The wait begun here is ended in
// finishedUploadQuoteOrders.
void QuoteOrderViewController::saveAndUpload() {
    fillCurrentQuoteOrder();
    auto data = DataAccessManager::sharedDataModel();
    const int serial = data ? data->saveQuoteOrder(quoteOrder_) : 0;
    if (serial <= 0) {
        showAlert(Language::text("FAILED"), Language::text("OK"), {});
        return;
    }
    isOrderChanged = false;
    MessageBox::sharedInstance().BeginBlockWait(Language::text("SUBMITINGORDER"), 20);
    QuoteOrderStore::sharedQuoteOrderStore()->startUploadQuoteOrder(serial);
}

void QuoteOrderViewController::btnSubmitClick() {
    if (!quoteOrder_) return;
    // In demo mode an alert from the field does not stop the command here; the model is asked in
    // any case and given the login type.
    if (LoginMode::sharedInstance()->loginType != LoginMode::Demo && !endAllEditing()) return;
    txtNote_->resignFirstResponder();
    const auto step =
        model_.prepareSubmit(txtCustomer_->text(), isCustomerOnShow, LoginMode::sharedInstance()->loginType);
    // No other step goes further from here. If the customer has to be uploaded first, the path
    // leads through answerSubmitLocalCustomer and uploadCustomerFinish to the same saveAndUpload.
    if (step == QuoteOrderEditModel::SubmitStep::Upload) saveAndUpload();
}

// Continues a submission after the customer's own upload. If that was not accepted, the order is
// not sent and the buttons are enabled again.
void QuoteOrderViewController::uploadCustomerFinish(bool accepted) {
    if (!accepted) {
        setButtonsEnable(true);
        return;
    }
    // Never send the order with a customer the server does not know.
    if (!model_.takeUploadedCustomer()) {
        MessageBox::sharedInstance().EndBlockWait();
        showAlert(Language::text("FAILED"), Language::text("OK"), {});
        return;
    }
    saveAndUpload();
}

// The store's report on the upload that saveAndUpload started. Success blanks the screen and
// closes the order after an alert; for other results the buttons are enabled again and the message
// is shown.
void QuoteOrderViewController::finishedUploadQuoteOrders(const std::string& status, const std::string& message) {
    if (!isViewLoaded()) return;
    MessageBox::sharedInstance().EndBlockWait();
    if (status == "200") {
        lblTotalValue_->setText("");
        txtNote_->setText("");
        if (quoteOrder_) quoteOrder_->items.clear();
        QuoteOrderStore::sharedQuoteOrderStore()->setCurQuoteOrder(nullptr);
        clearValues();
        setButtonsEnable(false);
        table_->reloadData();
        showAlert(Language::text("SUCCESSFULLYSUBMIT"), Language::text("OK"), {},
                  &QuoteOrderViewController::closeOrder);
        return;
    }
    setButtonsEnable(true);
    // This case is recognised by the wording of the message in the current language, not by the
    // status. Its alert offers the login page and leaves the order open.
    if (message == Language::text("101")) {
        showAlert(message, Language::text("CANCEL"), {Language::text("LOGOUTSETTINGS")},
                  [](QuoteOrderViewController&, int buttonIndex) {
                      if (buttonIndex != 1) return;
                      const auto session = LoginMode::existingInstance();
                      if (session && session->hooks.application.showLoginPage)
                          session->hooks.application.showLoginPage();
                  });
    } else {
        // The order is closed after this failure too; saveAndUpload had stored it before sending,
        // so its lines are kept.
        showAlert(message, Language::text("OK"), {}, &QuoteOrderViewController::closeOrder);
    }
}

void QuoteOrderViewController::btnViewAsPDFClick() {
    if (!endAllEditing()) return;
    auto pdf = std::make_shared<QuoteOrderPDFViewController>();
    fillCurrentQuoteOrder();
    // The document gets the same order object and the thumbnails already read. Both are handed
    // over before the push, which brings the new screen's view to load.
    pdf->setOrder(quoteOrder_, lineThumbnails_);
    if (auto* navigation = navigationController()) navigation->pushViewController(pdf, true);
}

// Takes the button index only to fit as an alert's answer. The store is cleared here and not left
// to popSelf, which, with quoteOrder_ already null, would do it for a new order only.
void QuoteOrderViewController::closeOrder(int) {
    setQuoteOrder(nullptr);
    QuoteOrderStore::sharedQuoteOrderStore()->setCurQuoteOrder(nullptr);
    popSelf();
}

void QuoteOrderViewController::answerSaveChanges(int buttonIndex) {
    if (buttonIndex == 1) {
        // Saving goes on to its own alert, and that one closes the screen; there is no pop here.
        btnSaveClick();
    } else {
        popSelf();
    }
}

// Also cancels when the order has gone in the meantime, so the wait opened before the question
// never stays open.
void QuoteOrderViewController::answerSubmitLocalCustomer(int buttonIndex) {
    if (buttonIndex != 1 || !quoteOrder_) {
        customerUpload_.cancel();
        return;
    }
    // The id is copied into the request, which then does not depend on the order still being
    // there. The outcome comes back through uploadCustomerFinish.
    const int customerId = quoteOrder_->customer->customer_id;
    customerUpload_.send([customerId] { return CustomerDataModel::sharedInstance()->submitCustomer(customerId); });
}

// ---- Product detail ----

void QuoteOrderViewController::tapImage(QuoteOrderItemsTableViewCell* row) {
    // Opens the product screen for a line whose image was tapped. Every check comes before the
    // push, so a line without a product or a missing link leaves the screen as it is.
    const auto index = row ? indexOfLine(row->quoteOrderItem()) : std::nullopt;
    if (!index) return;
    auto* navigation = navigationController();
    if (!links.quoteLineScreen || !navigation) return;
    const auto& line = quoteOrder_->items[*index];
    if (!line || !line->product) return;
    auto screen = links.quoteLineScreen(line, this, quoteOrder_->isInEdit, int(*index));
    if (!screen) return;
    auto backButton = std::make_shared<ui::Button>(gfx::Rect(0, 0, 78, 34));
    PublicFunction::initializeToBackButtonHeight34(backButton.get());
    backButton->setTitle(Language::text("BACK"));
    // This button belongs to another screen, so unlike the buttons in this view it holds the
    // editor weakly and does nothing once the editor is gone.
    std::weak_ptr<ui::ViewController> owner = weak_from_this();
    backButton->addTarget(ui::Control::Event::TouchUpInside, [owner](ui::Control&) {
        if (auto self = std::dynamic_pointer_cast<QuoteOrderViewController>(owner.lock())) self->btnBackClick();
    });
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = backButton;
    screen->navigationItem().leftBarButtonItem = item;
    // Remembered so that back() can tell whether this very screen is still on top.
    lineScreen_ = screen;
    navigation->pushViewController(screen, true);
    // The bar is hidden on this screen and shown for the product screen; showOrder hides it again
    // on return.
    navigation->setNavigationBarHidden(false);
    navigation->navigationBar()->setBackgroundImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    navigation->updateNavigationBar();
}

// Pops only while the product screen is on top. A second call, or one after the person has already
// gone back, would otherwise pop the editor itself.
void QuoteOrderViewController::back() {
    auto* navigation = navigationController();
    auto screen = lineScreen_.lock();
    if (navigation && screen && navigation->viewControllers().size() >= 2 && navigation->topViewController() == screen.get())
        navigation->popViewControllerAnimated(true);
}

// Takes the changes from the product screen into the line at the index passed on opening, and
// ignores an index outside the order. The rows and totals are not refreshed here: viewDidAppear
// does that after the pop.
void QuoteOrderViewController::saveOrderItem(const std::shared_ptr<vantorel_product_Entity>& product, int index) {
    if (!quoteOrder_ || !product || index < 0 || index >= int(quoteOrder_->items.size())) return;
    isOrderChanged = true;
    model_.takeLineFromProductScreen(*product, std::size_t(index));
    back();
}
