/*
 * Shows one product in full, steps through the product list and takes the order for what is shown.
 * viewDidLoad settles productEntity and productID, builds the controls and fills them through
 * addValues. Later products come in through moveTo, which swaps productEntity, productID and tag
 * and has refreshData refill the same controls. These three belong together: database reads go by
 * productID, texts come from productEntity, and the arrows and the title go by tag. An order
 * passes the checks in addToOrder and then goes to the delegate in edit mode, or else to
 * ordering_.
 */
#include "Classes/Catalog/ProductDetailController.h"

#include "Classes/Catalog/CatalogMessages.h"
#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Catalog/MasterViewController.h"
#include "Classes/Catalog/RelatedProductViewcontroller.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

const gfx::Color kWine = gfx::Color::rgb255(176, 48, 96);
const gfx::Color kPurple = gfx::Color::rgba(0.5, 0, 0.5);

std::shared_ptr<DataAccessManager> data() { return DataAccessManager::sharedDataModel(); }

std::shared_ptr<ui::Label> addLabel(ui::View* parent, gfx::Rect frame) {
    auto label = std::make_shared<ui::Label>(frame);
    parent->addSubview(label);
    return label;
}

// Selected and pressed at once is a state of its own, so it gets the selected picture too and the
// button keeps its look under the finger.
std::shared_ptr<ui::Button> addImageButton(ui::View* parent, gfx::Rect frame, const char* normal,
                                           const char* selected = nullptr) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setImage(SkinManager::skinFromImageName(normal), ui::Control::Normal);
    if (selected) {
        button->setImage(SkinManager::skinFromImageName(selected), ui::Control::Selected);
        button->setImage(SkinManager::skinFromImageName(selected), ui::Control::Selected | ui::Control::Highlighted);
    }
    parent->addSubview(button);
    return button;
}

std::string titled(const char* key) { return Language::text(key) + ":"; }

} // namespace

ProductDetailController::ProductDetailController() = default;

// The delayed refresh in moveTo holds a weak pointer to alive_ to find out whether this screen
// still exists.
ProductDetailController::~ProductDetailController() { *alive_ = false; }

// ---- Building the screen ----

void ProductDetailController::buildLayoutControls() {
    // Creates the controls with their handlers but without product data. The code that fills them
    // in viewDidLoad uses these pointers unchecked, so this has to run first.
    ui::View* root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    productImageView = std::make_shared<ui::ImageView>(gfx::Rect{50, 15, 540, 440});
    productImageView->setUserInteractionEnabled(true);
    root->addSubview(productImageView);
    manyImagesView = std::make_shared<ui::ScrollView>(gfx::Rect{50, 475, 540, 92});
    manyImagesView->showsVerticalScrollIndicator = false;
    root->addSubview(manyImagesView);

    productNameTittle = addLabel(root, {620, 15, 80, 30});
    productNameLabel = addLabel(root, {700, 15, 280, 50});
    skuTittle = addLabel(root, {620, 65, 80, 25});
    skuLabel = addLabel(root, {700, 65, 280, 25});
    priceTittle = addLabel(root, {620, 92, 80, 25});
    priceLabel = addLabel(root, {700, 90, 150, 28});
    for (auto* title : {productNameTittle.get(), skuTittle.get(), priceTittle.get()}) {
        title->setFont(gfx::Font::boldSystemFontOfSize(16));
        title->setTextColor(gfx::Color::rgb255(70, 70, 70));
    }

    relatedBtn = addImageButton(root, {620, 325, 44, 44}, "btn-related.png");
    relatedFileBtn = addImageButton(root, {674, 325, 44, 44}, "btn-materials.png");
    compareBtn = addImageButton(root, {728, 325, 44, 44}, "btn-addcompare.png", "btn-compareAdded.png");
    favBtn = addImageButton(root, {782, 325, 44, 44}, "btn-addfav.png", "btn-favAdded.png");
    compareBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { productCompare(); });
    favBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { addProductToFavorite(); });
    relatedBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { RelatedBtnClicked(); });
    relatedFileBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { RelatedFileBtnClicked(); });

    deleteBtn = addImageButton(root, {620, 588, 28, 28}, "icon-remove.png");
    countTextField = std::make_shared<KTTextField>(gfx::Rect{656, 585, 100, 34});
    countTextField->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    countTextField->setTextAlignment(gfx::TextAlignment::Center);
    countTextField->setFont(gfx::Font::boldSystemFontOfSize(18));
    countTextField->setInputValidator(std::make_unique<NumericInputValidator>());
    root->addSubview(countTextField);
    addBtn = addImageButton(root, {764, 588, 28, 28}, "icon-add.png");
    deleteBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { deleteCount(); });
    addBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { addCount(); });
}

// Adds a new panel to the view but leaves any earlier one there; refreshData removes the old panel
// before calling this. A missing product gives two absent texts and so the placeholder.
std::shared_ptr<ProductDescView> ProductDetailController::makeDescription(gfx::Rect frame) {
    auto panel = std::make_shared<ProductDescView>(frame);
    panel->setShortDesc(productEntity ? productEntity->product_s_desc : std::nullopt);
    panel->setLongDesc(productEntity ? productEntity->product_l_desc : std::nullopt);
    view()->addSubview(panel);
    return panel;
}

void ProductDetailController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The screen can be opened with a product, with only an id, or with neither. An id is looked
    // up, and if that finds nothing a blank product stands in, because the code below reads
    // productEntity without checking it.
    if (!productEntity && productID) productEntity = data()->getProductByProductId(productID);
    if (!productEntity) productEntity = std::make_shared<vantorel_product_Entity>();
    // A screen opened with only a product takes the id from it, as the database reads below go by
    // productID.
    if (!productID) productID = productEntity->product_id;
    buildLayoutControls();

    productNameLabel->setText(productEntity->product_name.value_or(""));
    productNameLabel->setNumberOfLines(0);
    productNameLabel->setFont(gfx::Font::boldSystemFontOfSize(18));
    productNameLabel->setTextColor(kWine);
    priceLabel->setFont(gfx::Font::boldSystemFontOfSize(20));
    priceLabel->setTextColor(kWine);
    skuLabel->setFont(gfx::Font::boldSystemFontOfSize(18));
    skuLabel->setTextColor(kWine);
    discountprice = addLabel(view(), {});
    showSku();
    countTextField->setText("1");
    countTextField->delegate = this;
    // Picture 0 is read by product id, so it can be shown here although the list of pictures is
    // only read later, in addValues.
    showLargePicture(0);
    descriptionView = makeDescription({620, 175, 352, 137});

    tagsChooseView = std::make_shared<ui::ScrollView>(gfx::Rect{620, 120, 349, 45});
    // Stays hidden unless initTagsScrollView fills it, which addValues asks for only when there is
    // no delegate.
    tagsChooseView->setHidden(true);
    tagsChooseView->setDelegate(this);
    view()->addSubview(tagsChooseView);

    attributeView = std::make_shared<ProductAttributeView>(gfx::Rect{620, 392, 365, 178});
    attributeView->setAttributeColor(kWine);
    // Has to be added to the view before the attributes are set on the next line.
    view()->addSubview(attributeView);
    attributeView->setAttributeAry(data()->getProductAttributeByProductId(productID));

    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { onClickImage(); });
    productImageView->addGestureRecognizer(tap);

    tapToLeftProduct = addImageButton(view(), {13, 285, 23, 87}, "Icon_Arrow_Left_23x87.png");
    tapToLeftProduct->setImage(SkinManager::skinFromImageName("Icon_Arrow_Left_Highlighted_23x87.png"),
                               ui::Control::Highlighted);
    tapToRightProduct = addImageButton(view(), {987, 285, 23, 87}, "Icon_Arrow_Right_23x87.png");
    tapToRightProduct->setImage(SkinManager::skinFromImageName("Icon_Arrow_Right_Highlighted_23x87.png"),
                                ui::Control::Highlighted);
    // The slip methods are named after the direction in which the page moves: the left arrow moves
    // it to the right and brings the previous product, the right arrow does the opposite.
    tapToLeftProduct->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { slipToRight(&c); });
    tapToRightProduct->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { slipToLeft(&c); });

    addToOrderBtn = std::make_shared<IconButton>(gfx::Rect{826, 585, 143, 34});
    PublicFunction::initializeToButtonHeight34(addToOrderBtn.get());
    // setIsInEdit may have been called before this button existed, so the stored mode is applied
    // here.
    addToOrderBtn->setIconType(isInEdit_ ? 2 : 1);
    addToOrderBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { addToOrder(); });
    view()->addSubview(addToOrderBtn);
    manyImagesView->setDelegate(this);

    const bool firstLoad = !bViewHasLoad();
    if (firstLoad) {
        viewAfterFirstDidLoad();
        imgIndex_ = 0;
        // -1 matches no tag button, so the first tap on any of them counts as a change.
        currentIndex_ = -1;
        view()->setFrame({0, 0, 1024, 638});
    }
    // A quote line's product is the only one: no swipes walk away from it.
    if (firstLoad && !quoteLine_) {
        auto right =
            std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer&) { slipToRight(nullptr); });
        right->direction = ui::SwipeGestureRecognizer::Right;
        auto left =
            std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer&) { slipToLeft(nullptr); });
        left->direction = ui::SwipeGestureRecognizer::Left;
        view()->addGestureRecognizer(right);
        view()->addGestureRecognizer(left);
        swipeGestureRecognizers = {right, left};
    }
    addValues();
    // Must follow addValues, which sets the arrows by the position in the list and would show
    // again what the quote line hides.
    if (quoteLine_) applyQuoteLine();
}

// Only stores the line and its product; the controls are filled from it by applyQuoteLine when
// viewDidLoad runs, so this belongs before the view is loaded. A null line leaves the product and
// the edit mode untouched.
void ProductDetailController::showQuoteLine(std::shared_ptr<QuoteOrderItemEntity> line, bool inEdit, int index) {
    quoteLine_ = std::move(line);
    if (!quoteLine_) return;
    setProductEntity(quoteLine_->product);
    // A line without a product leaves the id as it was.
    if (quoteLine_->product) setProductID(quoteLine_->product->product_id);
    if (inEdit) {
        setIsInEdit(true);
        setItemIndex(index);
    }
}

// Puts the line's own choices and quantity over the defaults set earlier in viewDidLoad.
void ProductDetailController::applyQuoteLine() {
    tapToLeftProduct->setHidden(true);
    tapToRightProduct->setHidden(true);
    attributeView->setAttributeValues(quoteLine_->attributesArray());
    countTextField->setText(std::to_string(quoteLine_->quantity));
    // In edit mode the quantity and order controls stay usable; otherwise the line can only be
    // looked at.
    if (isInEdit_) return;
    for (ui::View* v : {static_cast<ui::View*>(countTextField.get()), static_cast<ui::View*>(deleteBtn.get()),
                        static_cast<ui::View*>(addBtn.get()), static_cast<ui::View*>(addToOrderBtn.get())}) {
        v->setHidden(true);
    }
    attributeView->setReadOnly(true);
}

void ProductDetailController::addValues() {
    // With a delegate the screen has no tag strip, and moveTo then does not build one either, as
    // tagStripBuilt_ stays unset.
    if (!delegate) initTagsScrollView();
    getManyImagesShowData();
    setProductPrice();
    // With three products, tag 0 hides the left arrow and tag 2 the right one; a single product
    // hides both when its tag is 0.
    tapToLeftProduct->setHidden(tag == 0);
    tapToRightProduct->setHidden(productCount == 1 || tag + 1 == productCount);
    readRelated();
    setToggleStates();
    productNameTittle->setText(titled("NAME"));
    skuTittle->setText(titled("SKU"));
    priceTittle->setText(titled("PRICE"));
    applyOrderingVisibility();
}

// Only hides and does not show: while an order is on show, the controls keep whatever visibility
// other code gave them.
void ProductDetailController::applyOrderingVisibility() {
    const bool hidden = !QuoteOrderStore::sharedQuoteOrderStore()->isOrderOnShow();
    for (ui::View* v : {static_cast<ui::View*>(deleteBtn.get()), static_cast<ui::View*>(countTextField.get()),
                        static_cast<ui::View*>(addBtn.get()), static_cast<ui::View*>(addToOrderBtn.get())}) {
        if (hidden) v->setHidden(true);
    }
}

// A missing result counts as no related products. Each button is hidden when its list is empty, so
// a tap has something to open.
void ProductDetailController::readRelated() {
    auto related = data()->getrelatedProductIDsByProductid(productID);
    relatedProducts_ = related ? *related : std::vector<Product>{};
    relatedBtn->setHidden(relatedProducts_.empty());
    productRelateFiles_ = data()->getProductRelatedFilesByProductId(productID);
    relatedFileBtn->setHidden(productRelateFiles_.empty());
}

// Reads the stored lists again for the current productID, so the two buttons follow the product
// and not the last tap.
void ProductDetailController::setToggleStates() {
    compareBtn->setSelected(data()->getCompareByCompareId(productID) != nullptr);
    favBtn->setSelected(data()->getFavoriteByFavoriteId(productID) != nullptr);
}

// The caption goes away together with an empty number, and comes back when the next product has
// one.
void ProductDetailController::showSku() {
    std::string sku = productEntity->product_sku.value_or("");
    skuLabel->setText(sku);
    skuTittle->setHidden(sku.empty());
}

void ProductDetailController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    auto title = std::make_shared<ui::Label>(gfx::Rect{0, 5, 1024, 30});
    title->setText(productEntity ? productEntity->product_name.value_or("") : "");
    title->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    title->setTextColor(gfx::Color::whiteColor());
    title->setTextAlignment(gfx::TextAlignment::Center);
    navigationItem().titleView = title;
    // Asks the bar to take over the title view that was just put into the navigation item.
    if (auto* nav = navigationController()) nav->updateNavigationBar();
}

void ProductDetailController::viewDidAppear(bool animated) { BaseViewController::viewDidAppear(animated); }

void ProductDetailController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // Without a loaded view there are no labels to change; viewDidLoad sets the texts in the
    // language of that time.
    if (!isViewLoaded()) return;
    productNameTittle->setText(titled("NAME"));
    skuTittle->setText(titled("SKU"));
    priceTittle->setText(titled("PRICE"));
    addToOrderBtn->reloadText();
    descriptionView->updateLanguage();
    attributeView->setAttributeAry(data()->getProductAttributeByProductId(productID));
}

// ---- Pictures ----

gfx::Image ProductDetailController::fullPicture(const std::shared_ptr<vantorel_image_Entity>& image) const {
    // A missing image entity is passed on as an absent address, so the picture for that case is
    // decided by getLocalImage.
    gfx::Image picture =
        PublicFunction::getLocalImage(image ? image->image_full_address : std::nullopt, PublicFunction::ProductImage);
    gfx::Size fit{1024, 748};
    if (PublicFunction::image(picture, fit)) picture = PublicFunction::scaleImage(picture, fit);
    return picture;
}

// Index 0 is read by product id and does not depend on manyImagesArray_, which still holds the
// previous product's pictures when refreshData calls this. An index beyond the list leaves the
// image empty.
void ProductDetailController::showLargePicture(int index) {
    std::shared_ptr<vantorel_image_Entity> image;
    if (index == 0) image = data()->getImageByKeyId(productID);
    else if (std::size_t(index) < manyImagesArray_.size()) image = manyImagesArray_[std::size_t(index)];
    PublicFunction::ImageViewFitImg(productImageView.get(), fullPicture(image));
}

void ProductDetailController::getManyImagesShowData() {
    for (auto& cell : stripCells_) cell->removeFromSuperview();
    stripCells_.clear();
    manyImagesArray_ = data()->getManyImageByKeyId(productID);
    // A single picture is already shown large, so the strip is hidden. manyImagesArray_ stays
    // filled all the same, because onClickImage passes it to the pager.
    if (manyImagesArray_.size() <= 1) {
        manyImagesView->setHidden(true);
        return;
    }
    manyImagesView->setHidden(false);
    for (std::size_t i = 0; i < manyImagesArray_.size(); ++i) {
        auto cell = std::make_shared<ProductDetailManyImageCell>(gfx::Rect{128.0 * double(i), 0, 120, 92});
        cell->setTag(kStripTagBase + int(i));
        cell->productDetailManyImageCellDelegate = this;
        cell->setIsFocus(i == 0);
        PublicFunction::ImageViewFitImg(
            cell->imageView(),
            PublicFunction::getLocalImage(manyImagesArray_[i]->image_thumb_address, PublicFunction::ProductImage));
        manyImagesView->addSubview(cell);
        stripCells_.push_back(cell);
    }
    // Each cell takes 120 plus a gap of 8, and the last has no gap after it: five pictures give 5
    // * 128 - 8 = 632, which scrolls in the 540 wide strip.
    manyImagesView->setContentSize({128.0 * double(manyImagesArray_.size()) - 8, manyImagesView->bounds().height()});
}

// Moves an offset to the nearer cell start. With cells 120 wide the step p is 128. For x = 300 the
// rest r is 44, and 44 - 8 is below 60, so the answer is 256. For x = 330 the rest is 74, and 74 -
// 8 is not below 60, so it moves on to 384. Offsets at or below zero give 0.
double ProductDetailController::snappedStripOffset(double x, double cellWidth) {
    if (x <= 0) return 0;
    const double p = cellWidth + 8;
    const double r = x - p * std::trunc(x / p);
    return r - 8 < cellWidth / 2 ? x - r : x + (p - r);
}

void ProductDetailController::scrollViewWillEndDragging(ui::ScrollView* scrollView, gfx::Point, gfx::Point* target) {
    // This screen is also the delegate of the tag strip, whose buttons differ in width and must
    // not be snapped.
    if (scrollView != manyImagesView.get() || !target) return;
    target->x = snappedStripOffset(target->x);
}

void ProductDetailController::didSelectedManyImage(ProductDetailManyImageCell* cell) {
    if (!cell) return;
    const int index = cell->tag() - kStripTagBase;
    // A tap on the picture already shown is ignored, so it does not fade out and in again.
    if (index == imgIndex_ || index < 0 || std::size_t(index) >= manyImagesArray_.size()) return;
    imgIndex_ = index;
    // Clears the mark on all cells first, so that a single one has it afterwards.
    for (auto& c : stripCells_) c->setIsFocus(false);
    cell->setIsFocus(true);
    ui::View::animate(0.35, 0, ui::View::Curve::EaseIn, [this] { productImageView->setAlpha(0); });
    PublicFunction::ImageViewFitImg(productImageView.get(), fullPicture(manyImagesArray_[std::size_t(index)]));
    ui::View::animate(0.5, 0, ui::View::Curve::EaseOut, [this] { productImageView->setAlpha(1); });
}

// ---- Price ----

void ProductDetailController::setProductPrice() {
    auto price = data()->getPriceEntityByProductId(productID);
    priceTittle->setHidden(price->isHidden());
    priceLabel->setHidden(price->isHidden());
    priceLabel->setText(price->strPrice());
    discountprice->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    discountprice->setTextColor(kPurple);
    // Without the discount flag an empty text is passed, so whatever discount price the entity
    // holds is not shown.
    catalog::showDiscount(priceLabel.get(), discountprice.get(), price->discount_flag ? price->strDiscountPrice() : "",
                          20, false);
}

// ---- Tags ----

void ProductDetailController::initTagsScrollView() {
    // The strip is built anew for each product. Names go in once each, in the order they are read.
    // The tag the user came from is then moved to the front, so A, B, C with C current becomes C,
    // A, B. It is put in even if the product does not carry it.
    dataArray_.clear();
    for (const auto& t : data()->getTagsByProductID(productID)) {
        std::string name = t->tag_name.value_or("");
        if (std::find(dataArray_.begin(), dataArray_.end(), name) == dataArray_.end()) dataArray_.push_back(name);
    }
    // Tells moveTo that this screen has a tag strip which must be rebuilt for the next product.
    tagStripBuilt_ = true;
    for (auto& b : tagButtons_) b->removeFromSuperview();
    tagButtons_.clear();
    if (currentTag && !currentTag->empty()) {
        std::erase(dataArray_, *currentTag);
        dataArray_.insert(dataArray_.begin(), *currentTag);
    }
    // x includes a gap of 10 after each button and widths does not. Two buttons of 90 give widths
    // 180, below the strip's 349, so the content is 349 wide. Four give widths 360, so the content
    // takes x = 400 and can be scrolled.
    double x = 0, widths = 0;
    const gfx::Image normal = PublicFunction::resizeImage(SkinManager::skinFromImageName("btn_tag.png"), {1, 15, 0, 0});
    const gfx::Image selected =
        PublicFunction::resizeImage(SkinManager::skinFromImageName("btn_tag_selected.png"), {1, 15, 0, 0});
    for (std::size_t i = 0; i < dataArray_.size(); ++i) {
        const std::string& name = dataArray_[i];
        if (name.empty()) continue;
        auto button = std::make_shared<ui::Button>(gfx::Rect{x, 0, 90, 35});
        // The tag is the place in dataArray_, not in tagButtons_; the two differ once an empty
        // name has been skipped.
        button->setTag(int(i));
        button->setSelected(currentTag && name == *currentTag);
        button->setTitle(name);
        button->titleLabel()->setFont(gfx::Font::systemFontOfSize(14));
        button->setTitleColor(gfx::Color::rgba(0, 0, 0, 0.8));
        button->setBackgroundImage(normal, ui::Control::Normal);
        button->setBackgroundImage(selected, ui::Control::Selected);
        double w = gfx::sizeWithFont(name, gfx::Font::systemFontOfSize(14), {FLT_MAX, 30}).width;
        // A name measuring 80 gets a button 100 wide, while one of 50 or less keeps the default
        // 90.
        if (w > 50) button->setFrame({x, 0, w + 20, 35});
        button->addTarget(ui::Control::Event::TouchUpInside,
                          [this](ui::Control& c) { clickOtherTags(static_cast<ui::Button*>(&c)); });
        tagsChooseView->addSubview(button);
        tagButtons_.push_back(button);
        x += button->frame().width() + 10;
        widths += button->frame().width();
    }
    const double stripWidth = tagsChooseView->bounds().width();
    tagsChooseView->setContentSize({widths < stripWidth ? stripWidth : x, 0});
    tagsChooseView->setHidden(false);
}

void ProductDetailController::clickOtherTags(ui::Button* button) {
    // Tapping the same tag twice in a row posts nothing the second time.
    if (!button || button->tag() == currentIndex_) return;
    currentIndex_ = button->tag();
    for (auto& b : tagButtons_) b->setSelected(false);
    button->setSelected(true);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The origin is this screen, so the catalogue acts only for a screen of its own.
    if (MasterViewController::getCurrentState() == 0) center.post(CatalogNotifications::kChangeMasterViewState, this);
    // The button's tag leads back to the name, so dataArray_ must not change without the buttons
    // being rebuilt, as initTagsScrollView does.
    center.post(CatalogNotifications::kDetailOnClickTagListener, this, dataArray_[std::size_t(button->tag())]);
}

// ---- Moving through the list ----

void ProductDetailController::moveTo(int newTag, bool fromPager) {
    // newTag must be a valid index into productArray; the callers check that before they get here.
    productEntity = productArray[std::size_t(newTag)];
    productID = productEntity->product_id;
    // The strip reads the tags by productID, so the id has to be replaced first. The new buttons
    // have not been tapped yet, hence -1.
    if (tagStripBuilt_) {
        initTagsScrollView();
        currentIndex_ = -1;
    }
    tag = newTag;
    if (fromPager) {
        // For a move from the pager the controls follow 0.3 seconds later, while productEntity,
        // productID and tag are new at once. Two quick moves cause two refreshes, and both show
        // the latest product because refreshData reads the members when it runs.
        std::weak_ptr<bool> alive = alive_;
        fnd::RunLoop::main().performAfter(
            0.3,
            [this, alive] {
                if (!alive.expired()) refreshData();
            },
            this);
    } else {
        refreshData();
    }
    // Uses the new tag for the position, so it comes after the assignment above.
    refreshTitle();
}

// Goes to the previous product. The sender is null for a swipe and is the left arrow for a tap;
// any other control is ignored.
void ProductDetailController::slipToRight(ui::View* sender) {
    if (sender && sender != tapToLeftProduct.get()) return;
    if (productCount != 1) tapToRightProduct->setHidden(false);
    // The bound allows tag to equal the array's size, since tag - 1 is the index used.
    if (tag > 0 && std::size_t(tag) <= productArray.size()) {
        ui::ViewTransition move{ui::ViewTransition::Type::Reveal, ui::ViewTransition::Subtype::FromLeft, 0.4};
        ui::View::transition(view(), move, [this] { moveTo(tag - 1, false); });
    } else {
        catalog::toast("FIRSTPRODUCTREACHED");
    }
    if (tag == 0) tapToLeftProduct->setHidden(true);
}

// Goes to the next product, with the same rule for the sender but for the right arrow.
void ProductDetailController::slipToLeft(ui::View* sender) {
    if (sender && sender != tapToRightProduct.get()) return;
    if (productCount != 1) tapToLeftProduct->setHidden(false);
    // productCount and productArray are separate members, so both are checked: the first decides
    // what counts as the last product, the second keeps the index inside the array.
    if (tag + 1 < productCount && std::size_t(tag + 1) < productArray.size()) {
        ui::ViewTransition move{ui::ViewTransition::Type::MoveIn, ui::ViewTransition::Subtype::FromRight, 0.4};
        ui::View::transition(view(), move, [this] { moveTo(tag + 1, false); });
    } else {
        catalog::toast("LASTPRODUCTREACHED");
    }
    if (tag + 1 == productCount) tapToRightProduct->setHidden(true);
}

// Refills the controls for the current product and drops what belonged to the one before: the
// quantity returns to 1 and the first picture is chosen.
void ProductDetailController::refreshData() {
    readRelated();
    setToggleStates();
    productNameLabel->setNumberOfLines(0);
    productNameLabel->setText(productEntity->product_name.value_or(""));
    setProductPrice();
    showSku();
    countTextField->setText("1");
    imgIndex_ = 0;
    showLargePicture(0);
    // The old panel has to leave the view first, or it would stay visible under the new one.
    if (descriptionView) descriptionView->removeFromSuperview();
    descriptionView = makeDescription({620, 175, 352, 117});
    attributeView->setAttributeAry(data()->getProductAttributeByProductId(productID));
    // Also replaces manyImagesArray_, on which later taps in the strip and the pager rely.
    getManyImagesShowData();
}

// The third of twelve products reads "Lamp  ( 3 / 12 )". The blocks hold the label and the
// finished text themselves and not this screen, so the fade can end after the screen is gone.
void ProductDetailController::refreshTitle() {
    if (!lblTitle) return;
    std::shared_ptr<ui::Label> label = lblTitle;
    std::string text = productEntity->product_name.value_or("") + "  ( " + std::to_string(tag + 1) + " / " +
                       std::to_string(productArray.size()) + " )";
    ui::View::animate(
        0.2, 0, ui::View::Curve::EaseInOut, [label] { label->setAlpha(0); },
        [label, text](bool) {
            label->setText(text);
            ui::View::animate(0.2, [label] { label->setAlpha(1); });
        });
}

// ---- The pager ----

void ProductDetailController::onClickImage() {
    // Ends the editing of the quantity before the pager covers the field.
    countTextField->resignFirstResponder();
    std::vector<std::string> full, thumbs;
    for (const auto& image : manyImagesArray_) {
        full.push_back(image->image_full_address.value_or(""));
        thumbs.push_back(image->image_thumb_address.value_or(""));
    }
    // A product without pictures opens no pager.
    if (full.empty()) return;
    imageController = std::make_shared<ProductDetailImageController>();
    imageController->setDelegate(this);
    imageController->setImagesArray(full);
    imageController->setThumbImagesArray(thumbs);
    imageController->productEntity = productEntity;
    imageController->productPrice = priceLabel->text();
    imageController->productDiscountPrice = discountprice->text();
    imageController->productTitle = lblTitle ? lblTitle->text() : productEntity->product_name.value_or("");
    // The pager starts at the picture chosen in the strip and is handed the one already loaded for
    // that index.
    imageController->tag = imgIndex_;
    imageController->cachedImageIndex = imgIndex_;
    imageController->currentImageCache = productImageView->image();
    imageController->modalTransitionStyle = ui::ViewController::ModalTransitionStyle::CrossDissolve;
    // Presented from this screen, which is the one the user sees wherever it was opened.
    presentViewController(imageController, true);
    // The pager's arrows copy the ones here, so they are hidden at the same ends of the list.
    imageController->btnLeft()->setHidden(tapToLeftProduct->isHidden());
    imageController->btnRight()->setHidden(tapToRightProduct->isHidden());
}

// The pager asks for the previous product with 1 and for the next with 2; other values do not
// move. This screen moves first, and the pager is then filled from the new productEntity,
// productID and tag. At an end of the list nothing moves and the pager gets the same product
// again.
void ProductDetailController::changeProduct(int direction) {
    if (direction == 1) {
        if (productCount != 1) tapToRightProduct->setHidden(false);
        if (tag > 0) moveTo(tag - 1, true);
        if (tag == 0) tapToLeftProduct->setHidden(true);
    } else if (direction == 2) {
        if (productCount != 1) tapToLeftProduct->setHidden(false);
        if (tag + 1 < productCount && std::size_t(tag + 1) < productArray.size()) moveTo(tag + 1, true);
        if (tag + 1 == productCount) tapToRightProduct->setHidden(true);
    }
    if (!imageController) return;
    std::vector<std::string> full, thumbs;
    for (const auto& image : data()->getManyImageByKeyId(productID)) {
        full.push_back(image->image_full_address.value_or(""));
        thumbs.push_back(image->image_thumb_address.value_or(""));
    }
    // The price is read from the database and not from priceLabel, which shows the previous
    // product until the delayed refresh has run.
    auto price = data()->getPriceEntityByProductId(productID);
    imageController->setImagesArray(full);
    imageController->setThumbImagesArray(thumbs);
    imageController->productEntity = productEntity;
    imageController->productPrice = price->strPrice();
    imageController->productDiscountPrice = price->discount_flag ? price->strDiscountPrice() : "";
    imageController->productTitle = productEntity->product_name.value_or("") + "  ( " + std::to_string(tag + 1) +
                                    " / " + std::to_string(productArray.size()) + " )";
    // The new product starts at its first picture, whichever picture of the previous one was open.
    imageController->tag = 0;
    imageController->btnLeft()->setHidden(tapToLeftProduct->isHidden());
    imageController->btnRight()->setHidden(tapToRightProduct->isHidden());
}

// Prefers the navigation controller at the root of the window, which covers the whole window when
// it pushes. If the view is not loaded or not in a window, or the root is of another kind, the
// screen's own controller is the answer, and that may be null.
ui::NavigationController* ProductDetailController::rootNavigation() const {
    ui::Window* window = isViewLoaded() ? const_cast<ProductDetailController*>(this)->view()->window() : nullptr;
    if (window) {
        if (auto* nav = dynamic_cast<ui::NavigationController*>(window->rootViewController())) return nav;
    }
    return navigationController();
}

// Remembers the screen so that dismissPopController can close it later by the way it was opened:
// pushed if there is a navigation controller, presented if not.
void ProductDetailController::pushOnRootNavigation(std::shared_ptr<ui::ViewController> screen) {
    pushedPopup_ = screen;
    if (auto* nav = rootNavigation()) nav->pushViewController(std::move(screen), true);
    else presentViewController(std::move(screen), true);
}

void ProductDetailController::dismissPopController(bool animated) {
    // A presented screen lies on top, so it is closed first and a pushed one is left for the next
    // call.
    if (presentedViewController()) {
        dismissViewControllerAnimated(animated);
        return;
    }
    if (pushedPopup_) {
        // The pop-up's own navigation controller: while it covers the window this
        // screen's view is out of it, so the window cannot lead to it.
        auto* nav = pushedPopup_->navigationController();
        // Popped only while it is the top screen; otherwise the pop would take away a different
        // one.
        if (nav && nav->topViewController() == pushedPopup_.get()) nav->popViewControllerAnimated(true);
        else if (pushedPopup_->presentingViewController()) pushedPopup_->dismissViewControllerAnimated(animated);
        pushedPopup_.reset();
    }
}

// ---- Compare, favourites, related ----

namespace {
// A stored list refuses a product it holds already: the refusal means "remove it".
void toggleStored(ui::Button* button, bool saved, const std::function<void()>& remove, const char* addedKey,
                  const char* removedKey) {
    // The attempt to save has already run, as an argument of the call, so only its result is
    // handled here.
    if (!saved) remove();
    button->setSelected(saved);
    catalog::toast(saved ? addedKey : removedKey);
}
} // namespace

// The first tap saves the product and selects the button. On the second the store refuses it, so
// it is removed and the button is cleared. No separate state is kept that could drift from the
// database.
void ProductDetailController::productCompare() {
    auto store = data();
    const auto& p = *productEntity;
    toggleStored(
        compareBtn.get(), store->saveToDatabaseCompare(p.product_id, p.product_sku, p.product_name),
        [&] { store->deleteSingleCompareByCompareId(p.product_id); }, "PRODUCTADDEDTOCOMSUCCESS",
        "PRODUCTREMOVEDFROMCOMPARSION");
}

void ProductDetailController::addProductToFavorite() {
    auto store = data();
    const auto& p = *productEntity;
    // Works as in productCompare, but on the stored favourites.
    toggleStored(
        favBtn.get(), store->saveToDatabaseFavorite(p.product_id, p.product_sku, p.product_name),
        [&] { store->deleteSingleFavoriteByFavoriteId(p.product_id); }, "PRODUCTADDEDTOFAVSUCCESS",
        "PRODUCTREMOVEDFROMFAVORITE");
}

void ProductDetailController::RelatedBtnClicked() {
    auto screen = std::make_shared<RelatedProductViewcontroller>();
    // Passes the list read by readRelated for this product, so no second read is needed.
    screen->relatedArray = relatedProducts_;
    screen->setDelegate(this);
    pushOnRootNavigation(screen);
}

void ProductDetailController::RelatedFileBtnClicked() {
    // The screen is made by a function set from outside. Without one, or if it answers null, the
    // tap does nothing.
    if (!relatedFilesScreen) return;
    auto screen = relatedFilesScreen(productRelateFiles_, this);
    if (screen) pushOnRootNavigation(screen);
}

// ---- Ordering ----

void ProductDetailController::setIsInEdit(bool edit) {
    isInEdit_ = edit;
    // Before viewDidLoad there is no button yet; the mode is stored and applied when the button is
    // made.
    if (addToOrderBtn) addToOrderBtn->setIconType(edit ? 2 : 1);
}

// Reads a leading whole number and ignores what follows: " 12abc" gives 12, "-3" gives -3, "1.5"
// gives 1, and an empty text or "abc" gives 0.
long long ProductDetailController::integerValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Stops before value * 10 + 9 could overflow and answers the largest or smallest number
        // instead, so a very long input still counts as too large.
        if (value > (LLONG_MAX - 9) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Does not go below 1: "2" becomes "1", while "1", zero and text without a number stay as they
// are.
void ProductDetailController::deleteCount() {
    long long n = integerValue(countTextField->text());
    if (n >= 2) countTextField->setText(std::to_string(n - 1));
}

void ProductDetailController::addCount() {
    long long n = integerValue(countTextField->text());
    // A negative entry counts as zero, so "-5" becomes "1" and not "-4".
    if (n < 0) n = 0;
    countTextField->setText(std::to_string(n + 1));
}

// Refuses zero, which is also what integerValue gives for an empty field or for letters. Negative
// numbers pass here and are left to the validation in addToOrder.
bool ProductDetailController::checkQuantity(long long n) {
    if (n == 0) {
        catalog::notify("PLEASEINPUTAPOSITIVENUMBER");
        return false;
    }
    return true;
}

// The checks run in a fixed order: zero, the form of the text, the upper limit, and whether the
// product is still stored. Each failure tells the user and returns before the product is changed.
void ProductDetailController::addToOrder() {
    const std::string text = countTextField->text();
    long long n = integerValue(text);
    if (!checkQuantity(n)) return;
    // Edit mode checks the text as the add does: a negative quantity or one
    // with decimals is refused, never cut to a whole number.
    InputValidationError error;
    NumericInputValidator validator;
    // True for digits only: "12" passes, while "1.5", "-2" and " 3" do not.
    const bool whole = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (!validator.validateInput(countTextField.get(), &error) || (isInEdit_ && !whole)) {
        // The validator may have accepted a text that edit mode still refuses; there is no reason
        // from it then, and the general message is used.
        std::string reason = error.localizedFailureReason.empty() ? Language::text("PLEASEINPUTAPOSITIVENUMBER")
                                                                  : error.localizedFailureReason;
        auto alert =
            std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), reason, nullptr, Language::text("OK"));
        alert->show();
        return;
    }
    if (n > kMaxQuantity) {
        // The field is set to the limit but nothing is ordered; the user has to tap again to
        // accept the lower quantity.
        countTextField->setText(std::to_string(kMaxQuantity));
        catalog::notify("ORDEROVERMAX");
        return;
    }
    // Read again at the tap, as the product may have left the database since the screen was
    // opened.
    auto stored = data()->getProductByProductId(productID);
    if (!stored) {
        catalog::toast("FAILED");
        return;
    }
    productEntity = stored;
    // In edit mode the changed product goes to the delegate together with the line's index,
    // replacing the path through ordering_, and the delegate is then told to go back.
    if (isInEdit_) {
        productEntity->count = int(n);
        productEntity->attributes = attributeView->attributes();
        if (auto* d = delegate.get()) d->saveOrderItem(productEntity, itemIndex_);
        if (auto* d = delegate.get()) d->back();
        return;
    }
    addProductToOrder(productEntity);
}

void ProductDetailController::addProductToOrder(const Product& product) {
    // The choice comes first, so the currency question is only asked for an add that happens.
    const int unchosen = attributeView->firstMissingChoice();
    if (unchosen >= 0) {
        catalog::toast("CHOOSEATTRIBUTE");
        showHighlightBox(unchosen);
        return;
    }
    // Takes the quantity from the field once more; addToOrder has checked its range, so any other
    // caller must do the same first.
    product->count = int(integerValue(countTextField->text()));
    product->attributes = attributeView->attributes();
    ordering_.addChosen(product);
}

// Two boxes a row, 198 apart across and 78 apart down: index 3 lies in the second column of the
// second row, at x = 605 + 198 = 803 and y = 397 + 78 = 475.
gfx::Rect ProductDetailController::highlightBoxFrame(int index) {
    return {605.0 + 198 * (index % 2), 397.0 + 78 * (index / 2), 180, 80};
}

void ProductDetailController::showHighlightBox(int index) {
    // The box shown before is handed over for replacement, and the new one is kept for the next
    // call.
    highlightBox = flashAttributeBox(view(), highlightBox, highlightBoxFrame(index), kWine);
}

// Slides the whole screen up while the quantity is edited: the field at y = 585 then stands at 585
// - 292 = 293.
void ProductDetailController::textFieldDidBeginEditing(ui::TextField*) {
    gfx::Rect f = view()->frame();
    ui::View::animate(0.25, [this, f] { view()->setFrame({f.x(), -292, f.width(), f.height()}); });
}

// Goes back to y = 0 and not to a remembered position, so the result is the same wherever the
// slide up had got to.
void ProductDetailController::textFieldDidEndEditing(ui::TextField*) {
    gfx::Rect f = view()->frame();
    ui::View::animate(0.25, [this, f] { view()->setFrame({f.x(), 0, f.width(), f.height()}); });
}
