#pragma once

#include "Classes/Catalog/PopBaseController.h"
#include "Classes/Catalog/ProductBigImageView.h"
#include "Classes/Catalog/ProductInfoView.h"
#include "Database/CatalogEntities.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the image pager asks of its opener besides closing it.
class DetailImageDelegate : public PopControllerDelegate {
public:
    // 1 the previous product, 2 the next one. Before it returns the opener
    // gives the pager the new product's images, texts, tag 0 and arrow states.
    virtual void changeProduct(int /*direction*/) {}
    virtual void preloadProductFirstImage(int /*index*/) {}
};

// The full-screen viewer of one product's images: one zoomable page per full
// image, only the page shown and its neighbours holding pictures; dragging past
// either end or an arrow changes the product with a card transition.
class ProductDetailImageController : public PopBaseController,
                                     public ui::ScrollViewDelegate,
                                     public BigImagePageScroller,
                                     public ProductInfoViewDelegate {
public:
    static constexpr double kEdgeDrag = 10;

    ProductDetailImageController();
    ~ProductDetailImageController() override;

    // Set by the opener.
    std::vector<std::string> ImagesArray;
    std::vector<std::string> thumbImagesArray;
    void setImagesArray(std::vector<std::string> names) { ImagesArray = std::move(names); }
    void setThumbImagesArray(std::vector<std::string> names) { thumbImagesArray = std::move(names); }
    int tag = 0;
    std::shared_ptr<vantorel_product_Entity> productEntity;
    std::string productPrice, productDiscountPrice, productTitle;
    gfx::Image currentImageCache;
    int cachedImageIndex = -1;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    // Page moves.
    void setCurrentIndex(int index);
    int currentIndex() const { return currentIndex_; }
    int imageCount() const { return imageCount_; }
    void changePage();
    void scrollToIndex(int index, bool animated);
    void loadPreviousProduct();
    void loadNextProduct();
    void changeProduct(int direction);

    // Chrome.
    void toggleChrome(bool hide);
    void toggleChromeDisplay() override;
    bool isTitlebarHidden() const { return isTitlebarHidden_; }
    bool isAnimating() const { return isAnimating_; }

    // Information overlay.
    void btnProductInfoClick();
    void productInfoViewClose() override;

    // Images.
    gfx::Image getBigImage(int index) const;
    gfx::Image getThumbImage(int index) const;
    gfx::Size imageSizeOfFullImage(int index) const;
    // The scale a thumbnail preview is drawn at so that it takes the size the
    // full image will have on a page.
    static double previewScale(gfx::Size thumb, gfx::Size full, gfx::Size page);

    // Views.
    ui::ScrollView* myScrollView() const { return myScrollView_.get(); }
    ui::Button* btnLeft() const { return btnLeft_.get(); }
    ui::Button* btnRight() const { return btnRight_.get(); }
    ui::PageControl* pageControl() const { return pageControl_.get(); }
    ui::Button* btnProductInfo() const { return btnProductInfo_.get(); }
    ProductInfoView* productInfoView() const { return productInfoView_.get(); }
    // The page in slot i, or null while it is not loaded.
    ProductBigImageView* pageAt(int index) const;
    double leftTransition() const { return leftTransition_; }
    double rightTransition() const { return rightTransition_; }
    bool pageCurling() const { return pageCurling_; }

    void scrollViewDidScroll(ui::ScrollView* scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView* scrollView) override;

private:
    void initialScrollView();
    std::shared_ptr<ui::ScrollView> makeScrollView(gfx::Rect frame);
    gfx::Rect pageFrame(int index) const;
    std::shared_ptr<ProductBigImageView> makePage(int index, ui::ScrollView* scrollView);
    void loadImage(int index, ui::ScrollView* scrollView);
    void loadImageAsync(int index, ui::ScrollView* scrollView);
    void loadThumbImage(int index, ui::ScrollView* scrollView);
    void unloadImage(int index);
    void showPreview(ProductBigImageView* page);
    void loadFullImageToImageViewAsync(const std::shared_ptr<ProductBigImageView>& page, int index, bool unique);
    void loadImageAfterProductChangeInScrollView(const std::shared_ptr<ui::ScrollView>& scrollView);
    void refreshView(int direction);
    void hideTitlebar();
    void showTitlebar();
    void moveChrome(bool hiding);
    std::string fullPath(int index) const;
    // The file's picture shrunk to the page, or the placeholder when it cannot be read.
    gfx::Image pageImageAtPath(const std::string& path) const;
    std::string thumbPath(int index) const;
    bool validIndex(int index) const { return index >= 0 && index < imageCount_; }

    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::Button> btnLeft_, btnRight_, btnProductInfo_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<ProductInfoView> productInfoView_;
    std::vector<std::shared_ptr<ProductBigImageView>> bigImageViews_;
    unsigned startWithIndex_ = 0;
    int currentIndex_ = 0;
    int imageCount_ = 1;
    double leftTransition_ = -kEdgeDrag, rightTransition_ = kEdgeDrag;
    bool isPageMoving_ = false, pageControlUsed_ = false, pageCurling_ = false;
    bool isTitlebarHidden_ = false, isAnimating_ = false, isChromeHidden_ = false;
    fnd::TimerId pendingFirstPage_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
