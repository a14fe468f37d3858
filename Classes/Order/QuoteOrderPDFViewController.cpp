/*
 * Lays an order out as a tall column of pages in a scroll view, then writes those same views to
 * PDF for printing or mailing. viewDidLoad starts the build, so the order has to be set before
 * then. The building methods share one running height and one page number: a block is drawn at the
 * current height, moves it down, and may ask beforehand for a new page. The views are also listed
 * by page, and the PDF is drawn from those lists, so it shows the current language and signature.
 * Labels kept by name let a language change rewrite texts without a new layout.
 */
#include "Classes/Order/QuoteOrderPDFViewController.h"

#include "Classes/Common/PrintSheetController.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Order/PDFRenderer.h"
#include "Classes/Order/PainterViewController.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <cmath>
#include <cstdio>

namespace {

// Short name for the layout unit; a table position in units is multiplied by it to get page
// coordinates.
constexpr double u = QuoteOrderPDFViewController::kUnit;

// One column of the line table. The vertical lines are drawn at each column's k, so k plus the
// header width has to meet the next column's k: NAME starts at 16.5 and is 10 wide, and SKU starts
// at 26.5.
struct Column {
    const char* key;
    // The name the header label is kept under, by which relabel finds it again.
    const char* field;
    double k;
    double headerWidth;
    // Differs from the header width in the last column alone, where it is 10 against 12.5.
    double valueWidth;
};

// The line table's columns: header key, kept header label, x in units, widths in units.
const Column kColumns[] = {
    {"NUMBER", "itemNoLabel", 0, 4, 4},
    {"IMAGE", "itemImageLabel", 4, 12.5, 12.5},
    {"NAME", "itemNameLabel", 16.5, 10, 10},
    {"SKU", "itemSKULabel", 26.5, 5, 5},
    {"DETAILS", "itemDetailsLabel", 31.5, 15, 15},
    {"QTY", "itemQuantityLabel", 46.5, 5, 5},
    {"PRICE", "itemPriceLabel", 51.5, 7.5, 7.5},
    {"DISCOUNT", "itemDiscountLabel", 59, 7.5, 7.5},
    {"DISCOUNTEDPRICE", "itemDiscountPriceLabel", 66.5, 10, 10},
    {"ITEMIZEDTOTAL", "itemSubtotalLabel", 76.5, 12.5, 10},
};

// The names under which the label and the value of the four totals rows are kept. The row order
// has to match the totals array in addOrderLabels, and the spelling has to match the table in
// relabel, because the lookup is by string.
const char* const kTotalsFields[4][2] = {{"originalTotalLabel", "originalTotalValue"},
                                         {"orderTotalLabel", "orderTotalValue"},
                                         {"orderDiscountLabel", "orderDiscountValue"},
                                         {"orderDiscountTotalLable", "orderDiscountTotalValue"}};

// Left edge of a column on the page; its header, its values and its vertical line share it, which
// keeps them aligned.
double columnX(const Column& c) { return QuoteOrderPDFViewController::kLeft + c.k * u; }

// A key the map lacks gives an empty string, so an address field that was not filled in prints as
// a blank.
std::string valueOf(const std::map<std::string, std::string>& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

// Takes a figure that is already a percentage and does not multiply by 100: 12.5 becomes "12.50%".
std::string percent(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%%", value);
    return text;
}

std::string keyed(const char* key, const std::string& value) { return Language::text(key) + ": " + value; }

} // namespace

// Builds the title bar and its buttons, then the document. The document is built here and not in
// setOrder, so an order set after loading does not appear by itself.
void QuoteOrderPDFViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::whiteColor());
    imgViewTitleBar_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 1024, 44));
    imgViewTitleBar_->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    view()->addSubview(imgViewTitleBar_);

    btnBack_ = std::make_shared<ui::Button>(gfx::Rect(15, 5, 80, 34));
    PublicFunction::initializeToBackButtonHeight34(btnBack_.get());
    btnBack_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnBackClick(); });
    view()->addSubview(btnBack_);
    btnPrintPdf_ = std::make_shared<ui::Button>(gfx::Rect(850, 5, 70, 34));
    PublicFunction::initializeToButtonHeight34(btnPrintPdf_.get());
    btnPrintPdf_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnPrintPdfClick(); });
    view()->addSubview(btnPrintPdf_);
    btnEmail_ = std::make_shared<ui::Button>(gfx::Rect(939, 5, 70, 34));
    PublicFunction::initializeToButtonHeight34(btnEmail_.get());
    btnEmail_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnEmailClick(); });
    view()->addSubview(btnEmail_);
    btnBack_->setTitle(Language::text("BACK"));
    btnPrintPdf_->setTitle(Language::text("PRINT"));
    btnEmail_->setTitle(Language::text("EMAIL"));

    containerView_ = std::make_shared<ui::ScrollView>(gfx::Rect(0, 44, 1024, 724));
    containerView_->setBackgroundColor(gfx::Color::gray(0.85));
    view()->addSubview(containerView_);
    contentView_ = std::make_shared<ui::View>();
    contentView_->setBackgroundColor(gfx::Color::whiteColor());
    // buildDocument sets the content frame as its last step, so it has to run before the scroll
    // size is read from that frame. Without an order the content view stays empty.
    if (order_) buildDocument();
    containerView_->setContentSize(contentView_->frame().size);
    containerView_->addSubview(contentView_);
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

// Stores the order and its line pictures for the next build. When the caller hands over no
// pictures but there is an order, they are read here, so the layout itself reads no store for
// them.
void QuoteOrderPDFViewController::setOrder(std::shared_ptr<QuoteOrderEntity> order,
                                           std::shared_ptr<const QuoteLineThumbnails> thumbnails) {
    order_ = std::move(order);
    if (!thumbnails && order_) {
        auto read = std::make_shared<QuoteLineThumbnails>();
        // Without a data model the set stays empty but is still handed on, and the lines are laid
        // out from that empty set.
        if (auto data = DataAccessManager::sharedDataModel()) read->readMissing(*order_, *data);
        thumbnails = std::move(read);
    }
    lineThumbnails_ = std::move(thumbnails);
}

void QuoteOrderPDFViewController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    // The screen has its own title bar with a Back button, so the navigation bar is hidden.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
}

// Lets go of the views and of the lists that point to them. The order, the line pictures and the
// signature stay, so loading the view again rebuilds the document with the signature in place.
void QuoteOrderPDFViewController::viewDidUnload() {
    BaseViewController::viewDidUnload();
    imgViewTitleBar_.reset();
    btnBack_.reset();
    btnPrintPdf_.reset();
    btnEmail_.reset();
    containerView_.reset();
    contentView_.reset();
    signatureValue_.reset();
    viewsPageArray_.clear();
    kept_.clear();
    customerAddress_.clear();
}

// ---- Building ----

void QuoteOrderPDFViewController::buildDocument() {
    // The page lists, kept labels and counters start from nothing, so a second build does not add
    // to the first.
    showPageNumber = true;
    thumbnails_.clear();
    viewsPageArray_.clear();
    kept_.clear();
    currentContentHeight_ = 0;
    currentPage_ = 0;
    // An order without a customer asks for the address of customer 0.
    customerAddress_ = CustomerDataModel::sharedInstance()->getDefaultAddressByCustomer(
        order_->customer ? order_->customer->customer_id : 0);
    // The number's place is worked out from the page's bottom edge and not from the running
    // height, so it can be added before the rest of the page.
    if (showPageNumber) addPageNumber();
    addLogoImageView();
    addCustomerInfoLabels();
    addOrderLabels();
    // The signature label ends 160 below the running height and its box 147 below it, so room for
    // 170 keeps both on one page.
    needToChangePageForHeight(170);
    addSignatureLabels();
    // Pages are counted from 0: a last page of 2 gives a view three pages high.
    contentView_->setFrame({0, 0, kPageWidth, (currentPage_ + 1) * kPageHeight});
}

// Makes the label but does not add it to a page; that is left to the caller. A frame that crosses
// the right limit is narrowed, so callers may pass generous widths. A frame that starts at or
// beyond kRight is left as it is.
std::shared_ptr<ui::Label> QuoteOrderPDFViewController::labelForText(const std::string& text, const gfx::Font& font,
                                                                     gfx::Rect frame,
                                                                     gfx::TextAlignment alignment) const {
    // Every text stays inside the document's right frame line.
    if (frame.origin.x < kRight && frame.maxX() > kRight - 4) frame.size.width = kRight - 4 - frame.origin.x;
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setBackgroundColor(gfx::Color::clearColor());
    return label;
}

// Records the label for relabel and hands it back, so the call can be wrapped around labelForText.
std::shared_ptr<ui::Label> QuoteOrderPDFViewController::keep(const std::string& name,
                                                             std::shared_ptr<ui::Label> label) {
    kept_[name] = label;
    return label;
}

// Gives null for a name that was not kept, as before a document is built; callers test for it.
ui::Label* QuoteOrderPDFViewController::keptLabel(const std::string& name) const {
    auto it = kept_.find(name);
    return it == kept_.end() ? nullptr : it->second.get();
}

// Puts the view on screen and in the current page's list, which createPDFData draws from. A new
// list is opened when the current page has none: with one list and page 1, the test 1 > 1 fails
// and list 1 is added. This holds only if a page gets a view before the next one is begun.
void QuoteOrderPDFViewController::addSubviewForPdf(const std::shared_ptr<ui::View>& view) {
    contentView_->addSubview(view);
    if (int(viewsPageArray_.size()) > currentPage_) {
        viewsPageArray_[std::size_t(currentPage_)].push_back(view);
    } else {
        viewsPageArray_.push_back({view});
    }
}

// Draws a horizontal or vertical line as a stretched picture; a slanted one is dropped. The first
// point has to be the left or upper one, or the size turns negative. The end is moved on by 1 to
// cover the end point: from (316, 10) to (316, 60) with width 1 gives a frame 1 wide and 51 high.
// The width grows to the right or downwards.
void QuoteOrderPDFViewController::addLineFromPoint(gfx::Point from, gfx::Point to, int width) {
    gfx::Point end = from.x != to.x ? gfx::Point{to.x + 1, to.y} : gfx::Point{to.x, to.y + 1};
    gfx::Rect frame;
    if (from.y == end.y && from.x != end.x) {
        frame = {from.x, from.y, end.x - from.x, double(width)};
    } else if (from.x == end.x && from.y != end.y) {
        frame = {from.x, from.y, double(width), end.y - from.y};
    } else {
        return;
    }
    auto line = std::make_shared<ui::ImageView>(frame);
    // One picture serves every line of the document.
    if (lineImage_.isEmpty()) lineImage_ = SkinManager::resourceImageNamed("Line_Pixel_1x1.png");
    line->setImage(lineImage_);
    addSubviewForPdf(line);
}

// Starts a new page when the block would not fit above the 60 kept for the page number, and
// returns true if it did. A height of 90 therefore needs 150 left on the page. It has to be called
// before the block is drawn, since it moves the running height. The cast to whole numbers is there
// for the remainder and drops fractions.
bool QuoteOrderPDFViewController::needToChangePageForHeight(double height) {
    const double used = double(static_cast<long long>(currentContentHeight_) % static_cast<long long>(kPageHeight));
    if (kPageHeight - used >= height + 60) return false;
    // Closes the table at the foot of the old page. It has to come before the page count goes up,
    // or the line would be listed under the new page.
    addLineFromPoint({kLeft, currentContentHeight_}, {kRight, currentContentHeight_}, 2);
    ++currentPage_;
    // Content on a new page starts 60 below its top edge: on page 1 that is kPageHeight + 60.
    currentContentHeight_ = currentPage_ * kPageHeight + 60;
    // Adding the number right after the change also opens the new page's view list.
    if (showPageNumber) addPageNumber();
    return true;
}

// Fills the bottom 60 of the current page, the strip that needToChangePageForHeight keeps free.
// Page 0 is printed as 1.
void QuoteOrderPDFViewController::addPageNumber() {
    auto label = std::make_shared<ui::Label>(gfx::Rect(0, (currentPage_ + 1) * kPageHeight - 60, kPageWidth, 60));
    label->setFont(gfx::Font::fontWithName("Didot-Italic", 15));
    label->setTextColor(gfx::Color::blackColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    char text[32];
    std::snprintf(text, sizeof text, "- Page %d -", currentPage_ + 1);
    label->setText(text);
    addSubviewForPdf(label);
}

void QuoteOrderPDFViewController::addLogoImageView() {
    const std::string logo = "homelogo.png";
    // With a customer's logo the running height moves 115 down, to the picture's lower edge;
    // without one 120 is left blank.
    if (SkinManager::hasCustomerImage(logo)) {
        auto image = std::make_shared<ui::ImageView>(gfx::Rect(60, 64, 222, 51));
        image->setImage(SkinManager::skinFromImageName(logo));
        addSubviewForPdf(image);
        currentContentHeight_ += 64 + 51;
    } else {
        currentContentHeight_ += 120;
    }
}

void QuoteOrderPDFViewController::addCustomerInfoLabels() {
    const gfx::Font bold16 = gfx::Font::boldSystemFontOfSize(16);
    const gfx::Font plain15 = gfx::Font::systemFontOfSize(15);
    // A reference and not a copy: adding to H moves the position that the next building method
    // starts from.
    double& H = currentContentHeight_;
    addSubviewForPdf(
        keep("customerTitleLabel", labelForText(Language::text("CUSTOMERINFO"), gfx::Font::boldSystemFontOfSize(19),
                                                {60, H + 10, 904, 40}, gfx::TextAlignment::Center)));
    H += 60;
    const double top = H;
    // Decides the street line alone: on, it comes from the customer's default address; off, from
    // the text stored in the order. City, state, zip code, phone and bank account come from the
    // default address either way.
    const bool customerShown = ConfigManager::sharedInstance()->isOnShow(2);
    const std::string street =
        customerShown ? valueOf(customerAddress_, "Address") : order_->customerAddress.value_or("");
    // One row of the customer table. A null secondKey means the row has no second pair, and the
    // rest of that pair is then not read.
    struct Row {
        const char* key;
        const char* label;
        std::string value;
        double valueWidth;
        const char* secondKey;
        const char* secondLabel;
        std::string secondValue;
        gfx::Font secondFont;
    };
    const Row rows[] = {
        {"NAME", "customerNameLabel", order_->customer ? order_->customer->customer_name.value_or("") : "", 512,
         nullptr, nullptr, "", bold16},
        {"STREETADDRESS", "customerAddressLabel", street, 682.67, nullptr, nullptr, "", bold16},
        {"CITY", "customerCityLabel", valueOf(customerAddress_, "City"), 512, "STATE", "customerProvinceLabel",
         valueOf(customerAddress_, "State/Province/Region"), gfx::Font::boldSystemFontOfSize(15)},
        {"ZIPCODE", "customerZipcodeLabel", valueOf(customerAddress_, "Zip Code"), 512, "PHONE", "customerPhoneLabel",
         valueOf(customerAddress_, "Phone"), bold16},
        {"BANKACCOUNT", "customerBankAccountLabel", valueOf(customerAddress_, "Bank Account"), 512, nullptr, nullptr,
         "", bold16},
    };
    // The top of the CITY row, where the lines that part the second pair begin.
    double rowThreeTop = 0;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        if (i == 2) rowThreeTop = H;
        addSubviewForPdf(keep(row.label, labelForText(Language::text(row.key), bold16, {60, H + 10, 246, 40},
                                                      gfx::TextAlignment::Right)));
        addSubviewForPdf(labelForText(row.value, plain15, {326, H + 10, row.valueWidth, 40}, gfx::TextAlignment::Left));
        if (row.secondKey) {
            addSubviewForPdf(keep(row.secondLabel, labelForText(Language::text(row.secondKey), row.secondFont,
                                                                {562, H + 10, 256, 40}, gfx::TextAlignment::Right)));
            addSubviewForPdf(labelForText(row.secondValue, plain15, {838, H + 10, 266, 40}, gfx::TextAlignment::Left));
        }
        H += 50;
        addLineFromPoint({kLeft, H}, {kRight, H}, 1);
    }
    const double bottom = H;
    // The second pair is in rows three and four, so its lines leave out the last row. With a table
    // top of 175 the five rows end at 425, and these lines run from 275 to 375.
    addLineFromPoint({562, rowThreeTop}, {562, bottom - 50}, 1);
    addLineFromPoint({828, rowThreeTop}, {828, bottom - 50}, 1);
    addLineFromPoint({kLeft, top}, {kRight, top}, 2);
    addLineFromPoint({kLeft, bottom}, {kRight, bottom}, 2);
    addLineFromPoint({kLeft, top}, {kLeft, bottom}, 2);
    addLineFromPoint({316, top}, {316, bottom}, 1);
    addLineFromPoint({kRight, top}, {kRight, bottom}, 2);
}

// Draws the column headers at the running height and moves it 50 down. A repeated header opens a
// new page and draws its own top line; the first one hangs below the order block, whose line
// serves as its top.
void QuoteOrderPDFViewController::addColumnHeader(bool repeated) {
    double& H = currentContentHeight_;
    const double top = H;
    if (repeated) addLineFromPoint({kLeft, top}, {kRight, top}, 2);
    const gfx::Font bold15 = gfx::Font::boldSystemFontOfSize(15);
    for (const Column& c : kColumns) {
        addSubviewForPdf(
            keep(c.field, labelForText(Language::text(c.key), bold15, {columnX(c), H + 10, c.headerWidth * u, 40},
                                       gfx::TextAlignment::Center)));
    }
    H += 50;
    // Below the order block the frame lines above run on; a repeated header is framed whole.
    const double from = repeated ? top : H - 40;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        addLineFromPoint({columnX(kColumns[i]), from}, {columnX(kColumns[i]), H}, i == 0 ? 2 : 1);
    }
    addLineFromPoint({kRight, from}, {kRight, H}, 2);
}

// Draws the order block, the line table and the totals. Room is asked for before each table row
// and each total, so a page break falls between rows and not inside one.
void QuoteOrderPDFViewController::addOrderLabels() {
    double& H = currentContentHeight_;
    const gfx::Font bold15 = gfx::Font::boldSystemFontOfSize(15);
    addSubviewForPdf(
        keep("orderTitleLabel", labelForText(Language::text("ORDERFORM"), gfx::Font::boldSystemFontOfSize(19),
                                             {60, H + 20, 904, 80}, gfx::TextAlignment::Center)));
    H += 100;
    addLineFromPoint({kLeft, H}, {kRight, H}, 2);
    addSubviewForPdf(
        keep("orderNumLabel", labelForText(keyed("ORDERNUMBER", order_->number.value_or("")), bold15,
                                           {60 + 10 * u, H + 10, 42.5 * u, 40}, gfx::TextAlignment::Left)));
    H += 50;
    addLineFromPoint({kLeft, H}, {kRight, H}, 1);
    // The time in the interface language's date form, as the editor shows it.
    addSubviewForPdf(keep("orderTimeLabel",
                          labelForText(keyed("ORDERTIME", order_->mdateShow().value_or(order_->mdate.value_or(""))),
                                       bold15, {60 + 10 * u, H + 10, 42.5 * u, 40}, gfx::TextAlignment::Left)));
    addSubviewForPdf(
        keep("orderNoteLabel", labelForText(keyed("NOTE", order_->customerNote()), bold15,
                                            {60 + 56.5 * u, H + 10, 55 * u, 40}, gfx::TextAlignment::Left)));
    // These lines also form the frame beside the first column header. If the block starts at 400,
    // H is 450 here and they run from 400 to 550; the line under the block is then at 510 and the
    // header ends at 550.
    for (auto [x, width] : {std::pair{kLeft, 2}, std::pair{60 + 46.5 * u, 1}, std::pair{kRight, 2}}) {
        addLineFromPoint({x, H - 50}, {x, H + 100}, width);
    }
    H += 50;
    addLineFromPoint({kLeft, H + 10}, {kRight, H + 10}, 1);
    addColumnHeader(false);

    int n = 0;
    for (const auto& line : order_->items) {
        // 90 is the height addOneOrderItemLabels uses up; the two figures have to change together.
        const bool first = needToChangePageForHeight(90);
        // A new page opens with the column header again.
        if (first) addColumnHeader(true);
        addOneOrderItemLabels(*line, ++n, first);
    }

    // The order of these rows sets the index passed below, and with it the names their labels are
    // kept under.
    const std::string totals[4][2] = {{"ORIGINALTOTAL", order_->strOriginalTotal()},
                                      {"TOTAL", order_->strTotal()},
                                      {"DISCOUNT", percent(order_->discountRat)},
                                      {"DISCOUNTEDTOTAL", order_->strDiscount()}};
    for (int i = 0; i < 4; ++i) {
        const bool first = needToChangePageForHeight(50);
        addOneDiscountLineWithLeftString(Language::text(totals[i][0]), totals[i][1], first, i + 1);
    }
    // A row draws its top line but not its bottom one, so the last row is closed here.
    addLineFromPoint({kLeft, H}, {kRight, H}, 2);
}

void QuoteOrderPDFViewController::addOneOrderItemLabels(const QuoteOrderItemEntity& line, int index, bool firstLine) {
    double& H = currentContentHeight_;
    const gfx::Font plain15 = gfx::Font::systemFontOfSize(15);
    // The values follow the order of kColumns, matched by index. The empty second one stands for
    // the picture column, which the loop fills with an image view. A price below zero shows a dash
    // in place of the discount.
    const std::string values[] = {std::to_string(index),
                                  "",
                                  line.name.value_or(""),
                                  line.sku.value_or(""),
                                  line.attributes.value_or(""),
                                  std::to_string(line.quantity),
                                  line.strPrice(),
                                  line.price < 0 ? std::string("-   ") : percent(line.discontRat()),
                                  line.strFinalPrice(),
                                  line.strSubtotal()};
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const Column& c = kColumns[i];
        if (i == 1) {
            auto image = std::make_shared<ui::ImageView>(gfx::Rect(columnX(c), H + 7, c.valueWidth * u, 80));
            placeThumbnail(image.get(), line);
            addSubviewForPdf(image);
            continue;
        }
        addSubviewForPdf(
            labelForText(values[i], plain15, {columnX(c), H + 10, c.valueWidth * u, 80}, gfx::TextAlignment::Center));
    }
    // The row draws its own side and column lines over its full 90, so the table stays framed on
    // both sides of a page break.
    addLineFromPoint({kLeft, H}, {kLeft, H + 90}, 2);
    for (std::size_t i = 1; i < std::size(kColumns); ++i)
        addLineFromPoint({columnX(kColumns[i]), H}, {columnX(kColumns[i]), H + 90}, 1);
    addLineFromPoint({kRight, H}, {kRight, H + 90}, 2);
    addLineFromPoint({kLeft, H}, {kRight, H}, firstLine ? 2 : 1);
    H += 90;
}

// Fills the picture cell of one line. The first line of a product has its picture fitted by
// ImageViewSetImg, and the fitted image and frame are remembered; later lines get a new view made
// from them.
void QuoteOrderPDFViewController::placeThumbnail(ui::ImageView* cell, const QuoteOrderItemEntity& line) {
    // Lines of one product share their fitted picture: it is read and scaled once per document.
    const int productId = line.product ? line.product->product_id : 0;
    auto known = thumbnails_.find(productId);
    if (known == thumbnails_.end()) {
        const std::optional<std::string> thumb = lineThumbnails_ ? lineThumbnails_->of(line) : std::nullopt;
        PublicFunction::ImageViewSetImg(cell, PublicFunction::getLocalImage(thumb, PublicFunction::ProductImage));
        // The fitted picture is looked for in the cell's last subview, the same place
        // drawViewInPage takes it from.
        auto* fitted = cell->subviews().empty() ? nullptr : dynamic_cast<ui::ImageView*>(cell->subviews().back().get());
        thumbnails_[productId] =
            fitted ? std::pair{fitted->image(), fitted->frame()} : std::pair{gfx::Image(), gfx::Rect()};
        return;
    }
    // An empty image records that the first line got no picture, so the cell stays bare and
    // nothing is read again.
    if (known->second.first.isEmpty()) return;
    auto fitted = std::make_shared<ui::ImageView>(known->second.second);
    fitted->setImage(known->second.first);
    cell->addSubview(fitted);
}

// Draws one totals row, 50 high, with the label to the left of the dividing line and the figure to
// the right. The index counts from 1 and picks the names to keep: 3 keeps orderDiscountLabel and
// orderDiscountValue. Outside 1 to 4 the row is drawn but not kept.
void QuoteOrderPDFViewController::addOneDiscountLineWithLeftString(const std::string& left, const std::string& right,
                                                                   bool firstLine, int index) {
    double& H = currentContentHeight_;
    const gfx::Font bold15 = gfx::Font::boldSystemFontOfSize(15);
    auto label = labelForText(left, bold15, {60, H + 10, 45 * u, 40}, gfx::TextAlignment::Right);
    auto value = labelForText(right, bold15, {60 + 48 * u, H + 10, 55 * u, 40}, gfx::TextAlignment::Left);
    addSubviewForPdf(label);
    addSubviewForPdf(value);
    const double top = H;
    addLineFromPoint({kLeft, H}, {kRight, H}, firstLine ? 2 : 1);
    H += 50;
    addLineFromPoint({kLeft, top}, {kLeft, H}, 2);
    addLineFromPoint({60 + 46.5 * u, top}, {60 + 46.5 * u, H}, 1);
    addLineFromPoint({kRight, top}, {kRight, H}, 2);
    if (index >= 1 && index <= 4) {
        keep(kTotalsFields[index - 1][0], label);
        keep(kTotalsFields[index - 1][1], value);
    }
}

void QuoteOrderPDFViewController::addSignatureLabels() {
    double& H = currentContentHeight_;
    auto label = keep("signatureLabel",
                      labelForText(Language::text("SIGNATUREOFCUSTOMER") + ": ", gfx::Font::boldSystemFontOfSize(15),
                                   {60, H + 80, 66 * u, 80}, gfx::TextAlignment::Right));
    addSubviewForPdf(label);
    // Placed from the label's actual frame, because labelForText may have narrowed it.
    const gfx::Rect box(label->frame().maxX() + 10, H + 15, 192, 132);
    signatureValue_ = std::make_shared<ui::ImageView>(box);
    signatureValue_->setUserInteractionEnabled(true);
    // Whatever signature is stored is shown again, so a rebuild does not lose it.
    signatureValue_->setImage(signature_);
    signatureValue_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { signatureTapped(); }));
    addSubviewForPdf(signatureValue_);
    H += 170;
    H += 120;
    // Measured from the box, since H has already moved on: the line is 112 below the box's top and
    // 20 above its bottom. Added after the box, it is drawn over the signature in the PDF.
    addLineFromPoint({box.origin.x, box.origin.y + 112}, {box.origin.x + 192, box.origin.y + 112}, 2);
}

// Writes the texts again in the current language on the labels already laid out; frames and page
// breaks stay as they were. Names that were not kept are passed over.
void QuoteOrderPDFViewController::relabel() {
    static const std::pair<const char*, const char*> plain[] = {{"customerTitleLabel", "CUSTOMERINFO"},
                                                                {"customerNameLabel", "NAME"},
                                                                {"customerAddressLabel", "STREETADDRESS"},
                                                                {"customerCityLabel", "CITY"},
                                                                {"customerProvinceLabel", "STATE"},
                                                                {"customerZipcodeLabel", "ZIPCODE"},
                                                                {"customerPhoneLabel", "PHONE"},
                                                                {"customerBankAccountLabel", "BANKACCOUNT"},
                                                                {"orderTitleLabel", "ORDERFORM"},
                                                                {"originalTotalLabel", "ORIGINALTOTAL"},
                                                                {"orderTotalLabel", "TOTAL"},
                                                                {"orderDiscountLabel", "DISCOUNT"},
                                                                {"orderDiscountTotalLable", "DISCOUNTEDTOTAL"}};
    for (auto [field, key] : plain) {
        if (auto* label = keptLabel(field)) label->setText(Language::text(key));
    }
    for (const Column& c : kColumns) {
        if (auto* label = keptLabel(c.field)) label->setText(Language::text(c.key));
    }
    // The labels below join a translated word with a value of the order, so they have to be put
    // together again and need the order.
    if (!order_) return;
    if (auto* label = keptLabel("orderNumLabel")) label->setText(keyed("ORDERNUMBER", order_->number.value_or("")));
    if (auto* label = keptLabel("orderTimeLabel"))
        label->setText(keyed("ORDERTIME", order_->mdateShow().value_or(order_->mdate.value_or(""))));
    if (auto* label = keptLabel("orderNoteLabel")) label->setText(keyed("NOTE", order_->customerNote()));
    if (auto* label = keptLabel("signatureLabel")) label->setText(Language::text("SIGNATUREOFCUSTOMER") + ":");
}

// Does nothing before the view is loaded, as the buttons do not exist yet; viewDidLoad then takes
// its texts in the language of that moment.
void QuoteOrderPDFViewController::updateLanguage(BaseViewController*) {
    if (!isViewLoaded()) return;
    btnBack_->setTitle(Language::text("BACK"));
    btnPrintPdf_->setTitle(Language::text("PRINT"));
    btnEmail_->setTitle(Language::text("EMAIL"));
    relabel();
}

// ---- The PDF ----

std::string QuoteOrderPDFViewController::createPDFData() const {
    // Page lists turn into PDF pages one for one, drawn from the live views. If no document was
    // built there are no lists, and the writer finishes without a page being begun.
    gfx::PdfWriter writer({kPageWidth, kPageHeight});
    for (int page = 0; page <= currentPage_ && page < int(viewsPageArray_.size()); ++page) {
        drawViewInPage(writer.beginPage(), page);
    }
    return writer.finish();
}

void QuoteOrderPDFViewController::drawViewInPage(gfx::DrawingContext& context, int page) const {
    for (const auto& view : viewsPageArray_[std::size_t(page)]) {
        if (view->isHidden()) continue;
        gfx::Rect rect = view->frame();
        // Frames count from the top of the whole column, while a PDF page starts at 0: a view at
        // kPageHeight + 60 on page 1 is drawn at 60.
        rect.origin.y -= page * kPageHeight;
        if (auto* label = dynamic_cast<ui::Label*>(view.get())) {
            PDFRenderer::drawLabel(context, *label, rect);
        } else if (auto* image = dynamic_cast<ui::ImageView*>(view.get())) {
            // A product cell holds its picture in a subview, so the image is taken from there, but
            // the cell's own frame is passed as the place to draw it. Signature and line views
            // have no subview and give their own image.
            const ui::ImageView* source = image;
            if (!image->subviews().empty()) source = dynamic_cast<const ui::ImageView*>(image->subviews().back().get());
            if (source) PDFRenderer::drawImage(context, source->image(), rect);
        }
    }
}

// ---- Commands ----

void QuoteOrderPDFViewController::btnBackClick() {
    if (auto* navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Shows a message with one OK button and no delegate, so no answer comes back to this screen.
void QuoteOrderPDFViewController::showAlert(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>(title, message, nullptr, Language::text("OK"));
    alert->show();
}

void QuoteOrderPDFViewController::btnPrintPdfClick() {
    // The sheet is kept so that printToPrinter can close it once a choice is made. The page count
    // is the last page's index plus one.
    printSheet_ = PrintSheetController::present(
        currentPage_ + 1, {850, 40, 200, 400}, view(),
        [this](const PrintSheetController::Choice& choice) { printToPrinter(choice.printer, choice.options); });
}

// Returns true when the job was accepted. It also works without an open sheet, which is why the
// sheet is tested first.
bool QuoteOrderPDFViewController::printToPrinter(const std::optional<std::string>& printer,
                                                 const fnd::Printing::JobOptions& options) {
    if (printSheet_) {
        printSheet_->dismissPopoverAnimated(false);
        printSheet_.reset();
    }
    auto job = fnd::Printing::printPdf(createPDFData(), "Order", printer, options);
    if (job.ok()) {
        fnd::Log("printInteractionControllerDidFinishJob success");
        return true;
    }
    fnd::Log("print job refused: %s", job.error.c_str());
    // Unlike the platform's dialog, a refused job is told to the user.
    std::string message = Language::text("PRINTFAILED");
    // The reason, if one was given, goes on a line of its own below the translated message.
    if (!job.error.empty()) message += "\n" + job.error;
    showAlert(Language::text("NOTIFICATION"), message);
    return false;
}

void QuoteOrderPDFViewController::btnEmailClick() {
    // Whether a mail program is set up is asked off the main thread, with the hand-off.
    const std::string name = order_ && order_->customer ? order_->customer->customer_name.value_or("") : "";
    // With the word "Order" and a customer named Smith the subject is "[Order-Smith]"; without a
    // name it is "[Order]".
    const std::string subject =
        name.empty() ? "[" + Language::text("ORDER") + "]" : "[" + Language::text("ORDER") + "-" + name + "]";
    // The result may arrive after the screen has been closed. The callback holds a weak reference,
    // so it does not keep the screen alive and says nothing if it is gone.
    std::weak_ptr<ViewController> self = weak_from_this();
    fnd::MailComposer::sendMail(subject, {}, createPDFData(), "Order.pdf", fnd::MailComposer::kPdfType,
                                [self](fnd::MailComposer::Result result) {
                                    auto screen = std::static_pointer_cast<QuoteOrderPDFViewController>(self.lock());
                                    if (screen) screen->mailHandedOff(result);
                                });
}

// Only what happened is said: the mail program has the mail (the person sends
// it from there), or none is set up, or the hand-off failed.
void QuoteOrderPDFViewController::mailHandedOff(fnd::MailComposer::Result result) {
    switch (result) {
    case fnd::MailComposer::Result::Handed: showAlert(Language::text("MAILHANDEDOVER"), ""); break;
    case fnd::MailComposer::Result::NoMailProgram:
        showAlert(Language::text("NOTIFICATION"), Language::text("NOEMAILCONFIG"));
        break;
    case fnd::MailComposer::Result::Failed: showAlert(Language::text("MAILFAILED"), ""); break;
    }
}

void QuoteOrderPDFViewController::signatureTapped() {
    auto pad = std::make_shared<PainterViewController>();
    std::weak_ptr<ViewController> self = weak_from_this();
    pad->block = [self](const gfx::Image& image) {
        auto screen = std::static_pointer_cast<QuoteOrderPDFViewController>(self.lock());
        // An empty drawing is ignored, so an earlier signature stays.
        if (screen && !image.isEmpty()) screen->setSignature(image);
    };
    presentViewController(pad, true);
}

// Stores the signature for later builds and updates the box if there is one. A PDF made afterwards
// carries it without a rebuild, since it is drawn from that box.
void QuoteOrderPDFViewController::setSignature(const gfx::Image& image) {
    signature_ = image;
    if (signatureValue_) signatureValue_->setImage(image);
}
