#pragma once

#include "Classes/Catalog/AddProductToOrder.h"
#include "Classes/Catalog/IconButton.h"
#include "Classes/Catalog/PopBaseController.h"
#include "Classes/Catalog/ProductAttributeView.h"
#include "Classes/Catalog/ProductDescView.h"
#include "Classes/Catalog/ProductDetailImageController.h"
#include "Classes/Catalog/ProductDetailManyImageCell.h"
#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/KTTextField.h"
#include "Database/CatalogEntities.h"
#include "Database/LibraryEntities.h"
#include "Database/QuoteOrderItemEntity.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The quote editor's side of the detail screen's edit mode; both calls optional.
class ProductDetailDelegate : public ui::Referable {
public:
    // The edited line: the product with its count and attributes, and the line's index.
    virtual void saveOrderItem(const std::shared_ptr<vantorel_product_Entity>& /*product*/, int /*index*/) {}
    virtual void back() {}
};

// One product of a list at full size: large picture and strip, name, SKU,
// price, descriptions, attribute choosers, tags, compare and favourite toggles,
// related products and files, and the quantity with the add-to-order button.
// The arrows and swipes walk the list it was opened with.
class ProductDetailController : public BaseViewController,
                                public ui::ScrollViewDelegate,
                                public ui::TextFieldDelegate,
                                public DetailImageDelegate,
                                public ProductDetailManyImageCellDelegate {
public:
    using Product = std::shared_ptr<vantorel_product_Entity>;
    static constexpr int kStripTagBase = 100;
    static constexpr double kCellWidth = 120;
    static constexpr int kMaxQuantity = 1000000;

    ProductDetailController();
    ~ProductDetailController() override;

    // Set by the opener.
    Product productEntity;
    int productID = 0;
    std::vector<Product> productArray;
    int tag = 0;
    int productCount = 1;
    std::shared_ptr<ui::Label> lblTitle;
    std::optional<std::string> currentTag;
    void setProductEntity(Product product) { productEntity = std::move(product); }
    void setProductID(int id) { productID = id; }
    void setDelegate(ProductDetailDelegate* d) { delegate = d; }
    ui::WeakRef<ProductDetailDelegate> delegate;
    void setIsInEdit(bool edit);
    bool isInEdit() const { return isInEdit_; }
    void setItemIndex(int index) { itemIndex_ = index; }
    int itemIndex() const { return itemIndex_; }
    // The product of a quote line, as the quote editor opens it: with the line's
    // attributes and quantity, editable only while its order is in edit (the
    // line's index then goes to the delegate), and no walking to other products.
    // Set before the screen is shown.
    void showQuoteLine(std::shared_ptr<QuoteOrderItemEntity> line, bool inEdit, int index);
    bool isQuoteLine() const { return quoteLine_ != nullptr; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    // Moves and taps.
    void slipToRight(ui::View* sender);
    void slipToLeft(ui::View* sender);
    void onClickImage();
    void clickOtherTags(ui::Button* button);
    void productCompare();
    void addProductToFavorite();
    void RelatedBtnClicked();
    void RelatedFileBtnClicked();
    void didSelectedManyImage(ProductDetailManyImageCell* cell) override;
    void changeProduct(int direction) override;
    void dismissPopController(bool animated) override;
    // Reads the compare and favourite toggles again from the stored lists.
    void refreshToggles() {
        if (isViewLoaded()) setToggleStates();
    }
    // Makes the related-files screen of a product's documents, closed through
    // dismissPopController; handed in by whoever opens this screen. While it is
    // empty the related-files button opens nothing.
    using RelatedFilesFactory = std::function<std::shared_ptr<ui::ViewController>(
        const std::vector<std::shared_ptr<vantorel_library_files_Entity>>&, PopControllerDelegate*)>;
    RelatedFilesFactory relatedFilesScreen;

    // Ordering.
    void deleteCount();
    void addCount();
    void addToOrder();
    void addProductToOrder(const Product& product);
    void textFieldDidBeginEditing(ui::TextField*) override;
    void textFieldDidEndEditing(ui::TextField*) override;
    // The whole number at the start of a text, as the quantity field is read.
    static long long integerValue(const std::string& text);
    // Where the highlight box of attribute i lies on the screen.
    static gfx::Rect highlightBoxFrame(int index);
    // The strip's snapped offset for a drag that would end at x.
    static double snappedStripOffset(double x, double cellWidth = kCellWidth);

    void scrollViewWillEndDragging(ui::ScrollView* scrollView, gfx::Point velocity, gfx::Point* target) override;

    // Views reached by the openers and by tests.
    std::shared_ptr<ui::Button> tapToLeftProduct, tapToRightProduct;
    std::shared_ptr<ProductAttributeView> attributeView;
    std::shared_ptr<KTTextField> countTextField;
    std::shared_ptr<ui::Button> deleteBtn, addBtn;
    std::shared_ptr<IconButton> addToOrderBtn;
    std::shared_ptr<ui::Button> compareBtn, favBtn, relatedBtn, relatedFileBtn;
    std::shared_ptr<ui::Label> productNameTittle, productNameLabel, skuTittle, skuLabel, priceTittle, priceLabel;
    std::shared_ptr<ui::Label> discountprice;
    std::shared_ptr<ui::ImageView> productImageView;
    std::shared_ptr<ui::ScrollView> manyImagesView, tagsChooseView;
    std::shared_ptr<ProductDescView> descriptionView;
    std::vector<std::shared_ptr<ui::GestureRecognizer>> swipeGestureRecognizers;
    std::shared_ptr<ProductDetailImageController> imageController;
    std::shared_ptr<ui::View> highlightBox;

    const std::vector<std::string>& dataArray() const { return dataArray_; }
    bool tagStripBuilt() const { return tagStripBuilt_; }
    int imgIndex() const { return imgIndex_; }
    int currentIndex() const { return currentIndex_; }
    const std::vector<std::shared_ptr<vantorel_image_Entity>>& manyImagesArray() const { return manyImagesArray_; }
    const std::vector<Product>& relatedProducts() const { return relatedProducts_; }
    AddProductToOrder& ordering() { return ordering_; }

private:
    void buildLayoutControls();
    void addValues();
    void refreshData();
    void refreshTitle();
    void setProductPrice();
    void showSku();
    void showLargePicture(int index);
    gfx::Image fullPicture(const std::shared_ptr<vantorel_image_Entity>& image) const;
    void getManyImagesShowData();
    void initTagsScrollView();
    void readRelated();
    void setToggleStates();
    void applyOrderingVisibility();
    void applyQuoteLine();
    void moveTo(int newTag, bool fromPager);
    void showHighlightBox(int index);
    bool checkQuantity(long long n);
    void pushOnRootNavigation(std::shared_ptr<ui::ViewController> screen);
    ui::NavigationController* rootNavigation() const;
    std::shared_ptr<ProductDescView> makeDescription(gfx::Rect frame);

    bool isInEdit_ = false;
    std::shared_ptr<QuoteOrderItemEntity> quoteLine_;
    int itemIndex_ = 0;
    int imgIndex_ = 0;
    int currentIndex_ = -1;
    bool tagStripBuilt_ = false;
    std::vector<std::string> dataArray_;
    std::vector<std::shared_ptr<ui::Button>> tagButtons_;
    std::vector<std::shared_ptr<ProductDetailManyImageCell>> stripCells_;
    std::vector<std::shared_ptr<vantorel_image_Entity>> manyImagesArray_;
    std::vector<Product> relatedProducts_;
    std::vector<std::shared_ptr<vantorel_library_files_Entity>> productRelateFiles_;
    std::shared_ptr<ui::ViewController> pushedPopup_;
    AddProductToOrder ordering_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
