/*
 * Runs a horizontal pager in which neighbour pages get a scaled thumbnail first and then the full
 * picture, decoded on a worker queue and handed over on the main thread. Scroll offsets drive it:
 * scrollViewDidScroll turns an offset into a page for setCurrentIndex or, past an end, asks the
 * opener for another product. That change builds a second scroll view from the opener's new fields
 * and animates the two as cards. The flags pageControlUsed_, pageCurling_ and isPageMoving_ mute
 * the scroll callback meanwhile. viewDidLoad must come first, since it creates the views that
 * setCurrentIndex and the scroll callback use unchecked.
 */
#include "Classes/Catalog/ProductDetailImageController.h"

#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/OperationQueue.h"

#include <cmath>

namespace {

// Shared by the first scroll view and the one built for a changed product, so the new card ends
// exactly where the old one was.
const gfx::Rect kScrollFrame{0, 0, 1024, 748};

// Full images are read and scaled here, off the main thread.
fnd::OperationQueue& decodeQueue() {
    // A function-local static, built on first use and shared by all pagers. A queued job can
    // therefore outlive the pager that added it and must not touch that object.
    static fnd::OperationQueue queue("product pager images", 2);
    return queue;
}

// The image shrunk to fit the size keeping its aspect; the same image when it fits.
gfx::Image fitted(const gfx::Image& image, gfx::Size size) {
    if (!image || size.width <= 0 || size.height <= 0) return image;
    gfx::Size s = image.size();
    if (s.width <= size.width && s.height <= size.height) return image;
    // The smaller ratio wins so both sides fit: 2048 x 1024 into 1024 x 748 gives min(0.5, 0.73) =
    // 0.5, hence 1024 x 512. Rounding down keeps the result from exceeding the size.
    double f = std::min(size.width / s.width, size.height / s.height);
    return image.scaledToSize({std::floor(s.width * f), std::floor(s.height * f)});
}

gfx::Image placeholder() { return SkinManager::resourceImageNamed("fileDefault.png"); }

std::shared_ptr<ui::Button> arrowButton(const char* normal, const char* highlighted, gfx::Rect frame) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setImage(SkinManager::skinFromImageName(normal), ui::Control::Normal);
    button->setImage(SkinManager::skinFromImageName(highlighted), ui::Control::Highlighted);
    return button;
}

} // namespace

ProductDetailImageController::ProductDetailImageController() = default;

ProductDetailImageController::~ProductDetailImageController() {
    *alive_ = false;
    // Timers owned by this controller capture it as a raw pointer, so they are cancelled here.
    // Animation completions are stopped differently: they hold a weak pointer to alive_, which
    // expires when the members are destroyed.
    fnd::RunLoop::main().cancelAll(this);
}

std::string ProductDetailImageController::fullPath(int index) const {
    // A bad index gives an empty path, which pageImageAtPath turns into the placeholder. This is
    // how the single page of a product without images gets its picture.
    if (index < 0 || std::size_t(index) >= ImagesArray.size()) return {};
    return PublicFunction::filePathWithName(ImagesArray[std::size_t(index)], PublicFunction::ProductImage);
}

std::string ProductDetailImageController::thumbPath(int index) const {
    // Checked against the thumbnail list itself, which may be shorter than ImagesArray; the pages
    // beyond it get the placeholder.
    if (index < 0 || std::size_t(index) >= thumbImagesArray.size()) return {};
    return PublicFunction::filePathWithName(thumbImagesArray[std::size_t(index)], PublicFunction::ProductImage);
}

std::shared_ptr<ui::ScrollView> ProductDetailImageController::makeScrollView(gfx::Rect frame) {
    auto scroll = std::make_shared<ui::ScrollView>(frame);
    scroll->pagingEnabled = true;
    scroll->showsHorizontalScrollIndicator = false;
    scroll->showsVerticalScrollIndicator = false;
    scroll->scrollsToTop = false;
    scroll->alwaysBounceHorizontal = true;
    scroll->setBackgroundColor(gfx::Color::whiteColor());
    // During a product change the old and the new scroll view both report to this controller, so
    // the callbacks compare the sender with myScrollView_.
    scroll->setDelegate(this);
    return scroll;
}

void ProductDetailImageController::viewDidLoad() {
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::blackColor());
    // The hidden title bar waits just above the view: never over the status bar.
    view()->setClipsToBounds(true);
    myScrollView_ = makeScrollView(kScrollFrame);
    view()->insertSubview(myScrollView_, 0);
    // Runs before pageControl_ exists, which is why initialScrollView tests that pointer. The page
    // count it works out is needed for the control below.
    initialScrollView();

    btnLeft_ = arrowButton("Icon_Arrow_Left_23x87.png", "Icon_Arrow_Left_Highlighted_23x87.png", {13, 330, 23, 87});
    btnRight_ = arrowButton("Icon_Arrow_Right_23x87.png", "Icon_Arrow_Right_Highlighted_23x87.png", {987, 330, 23, 87});
    btnLeft_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { loadPreviousProduct(); });
    btnRight_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { loadNextProduct(); });
    view()->addSubview(btnLeft_);
    view()->addSubview(btnRight_);

    pageControl_ = std::make_shared<ui::PageControl>(gfx::Rect{412, 700, 200, 36});
    pageControl_->setNumberOfPages(imageCount_);
    pageControl_->setCurrentPage(int(startWithIndex_));
    pageControl_->setPageIndicatorTintColor(gfx::Color::lightGrayColor());
    pageControl_->setCurrentPageIndicatorTintColor(gfx::Color::rgb255(176, 48, 96));
    pageControl_->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control&) { changePage(); });
    view()->addSubview(pageControl_);

    btnProductInfo_ = std::make_shared<ui::Button>(gfx::Rect{975, 698, 50, 50});
    btnProductInfo_->setBackgroundImage(SkinManager::skinFromImageName("product-info-off.png"), ui::Control::Normal);
    btnProductInfo_->setBackgroundImage(SkinManager::skinFromImageName("product-info-on.png"), ui::Control::Selected);
    btnProductInfo_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnProductInfoClick(); });
    view()->addSubview(btnProductInfo_);

    productInfoView_ = std::make_shared<ProductInfoView>(gfx::Rect{0, 0, 1024, 768});
    productInfoView_->setDelegate(this);

    titlebar_->setAlpha(0.8);
    btnLeft_->setAlpha(0.8);
    btnRight_->setAlpha(0.8);
    btnProductInfo_->setAlpha(0.8);
    view()->bringSubviewToFront(titlebar_.get());

    // Needs the scroll view, the page slots and the page control made above. With the index set
    // before the offset, a scroll callback for that offset finds its page already current.
    setCurrentIndex(int(startWithIndex_));
    myScrollView_->setContentOffset({pageFrame(int(startWithIndex_)).x(), 0});
    lblTittle_->setText(productTitle);
    pageCurling_ = false;
    isPageMoving_ = false;
}

void ProductDetailImageController::viewWillAppear(bool animated) {
    PopBaseController::viewWillAppear(animated);
    isTitlebarHidden_ = false;
    isAnimating_ = false;
}

void ProductDetailImageController::updateLanguage(BaseViewController* sender) {
    PopBaseController::updateLanguage(sender);
    if (productInfoView_) productInfoView_->updateLanguage();
}

void ProductDetailImageController::initialScrollView() {
    // A negative tag starts at page 0, and an empty image list still counts as one page, so the
    // pager always has something to lay out.
    startWithIndex_ = unsigned(std::max(tag, 0));
    imageCount_ = ImagesArray.empty() ? 1 : int(ImagesArray.size());
    if (pageControl_) {
        pageControl_->setNumberOfPages(imageCount_);
        pageControl_->setCurrentPage(int(startWithIndex_));
    }
    // Empties every slot. Pages of an earlier product are forgotten here but stay on their own
    // scroll view until that is removed.
    bigImageViews_.assign(std::size_t(imageCount_), nullptr);
    const double W = myScrollView_->frame().width(), H = myScrollView_->frame().height();
    // Offsets beyond which a drag changes the product. With three images on a view 1024 wide these
    // are -10 and 1024 * 2 + 10 = 2058.
    leftTransition_ = -kEdgeDrag;
    rightTransition_ = W * (imageCount_ - 1) + kEdgeDrag;
    // Content lower than the frame leaves nothing to scroll vertically, so the pager moves
    // sideways only.
    myScrollView_->setContentSize({W * imageCount_, H * 0.5});
}

gfx::Rect ProductDetailImageController::pageFrame(int index) const {
    gfx::Size size = myScrollView_->frame().size;
    return {index * size.width, 0, size.width, size.height};
}

ProductBigImageView* ProductDetailImageController::pageAt(int index) const {
    // The size test matters before viewDidLoad, when imageCount_ is already 1 but the slot vector
    // is still empty.
    return validIndex(index) && std::size_t(index) < bigImageViews_.size() ? bigImageViews_[std::size_t(index)].get()
                                                                           : nullptr;
}

gfx::Image ProductDetailImageController::pageImageAtPath(const std::string& path) const {
    gfx::Image image;
    if (!path.empty()) image = gfx::Image::imageWithContentsOfFile(path);
    if (!image) image = placeholder();
    return fitted(image, myScrollView_->bounds().size);
}

gfx::Image ProductDetailImageController::getBigImage(int index) const {
    // A picture supplied for this index is returned as it is, without fitting, and saves a file
    // read on the calling thread. An empty cache falls through to the file.
    if (index == cachedImageIndex && currentImageCache) return currentImageCache;
    return pageImageAtPath(fullPath(index));
}

gfx::Image ProductDetailImageController::getThumbImage(int index) const { return pageImageAtPath(thumbPath(index)); }

gfx::Size ProductDetailImageController::imageSizeOfFullImage(int index) const {
    std::string path = fullPath(index);
    return path.empty() ? gfx::Size{} : gfx::imageSizeFromFile(path);
}

// Returns 0 when a size is unknown, which callers take as "no preview". A full image smaller than
// the page keeps its own size: 600 x 400 with a 150 x 100 thumbnail has ratio 1.5 and gives 600 /
// 150 = 4. A larger one is matched to the page: 2000 x 1000 with a 200 x 100 thumbnail gives 1024
// / 200 = 5.12, so the preview is 1024 x 512.
double ProductDetailImageController::previewScale(gfx::Size thumb, gfx::Size full, gfx::Size page) {
    if (thumb.width <= 0 || thumb.height <= 0 || full.width <= 0 || full.height <= 0) return 0;
    const double r = full.width / full.height;
    if (full.width < page.width && full.height < page.height) {
        return r > 1.45 ? full.width / thumb.width : full.height / thumb.height;
    }
    return r > 1.45 ? page.width / thumb.width : page.height / thumb.height;
}

void ProductDetailImageController::showPreview(ProductBigImageView* page) {
    gfx::Image thumb = getThumbImage(page->index);
    double scale = previewScale(thumb.size(), imageSizeOfFullImage(page->index), myScrollView_->bounds().size);
    // Without the full image's dimensions no preview is drawn, and the page waits for its full
    // picture.
    if (scale <= 0) return;
    gfx::Image preview = thumb.scaledToSize({thumb.size().width * scale, thumb.size().height * scale});
    // The preview already has its final size, so it is centred rather than stretched by the view.
    page->imageView()->setContentMode(ui::ContentMode::Center);
    page->imageView()->setImage(preview);
}

std::shared_ptr<ProductBigImageView> ProductDetailImageController::makePage(int index, ui::ScrollView*) {
    auto page = std::make_shared<ProductBigImageView>(pageFrame(index));
    page->scroller = this;
    // showPreview reads this index to find the files, so it has to be set before the page is
    // handed out. Adding the page to a scroll view and storing it in its slot is left to the
    // caller.
    page->index = index;
    return page;
}

void ProductDetailImageController::setCurrentIndex(int index) {
    if (!validIndex(index)) return;
    currentIndex_ = index;
    pageControl_->setCurrentPage(index);
    // The current page is read at once on the calling thread unless it was already loaded as a
    // neighbour; the neighbours go through the queue. Moving from page 2 to 3 keeps 2, adds 4 and
    // drops 1 and 5. At the ends the helpers ignore indexes that are out of range.
    loadImage(index, myScrollView_.get());
    loadImageAsync(index + 1, myScrollView_.get());
    loadImageAsync(index - 1, myScrollView_.get());
    unloadImage(index + 2);
    unloadImage(index - 2);
}

void ProductDetailImageController::loadImage(int index, ui::ScrollView* scrollView) {
    if (!validIndex(index)) return;
    // A filled slot keeps its page, so stepping onto a neighbour reads no file again and leaves a
    // queued load for it in place.
    if (auto* page = pageAt(index)) {
        page->turnOffZoom();
        return;
    }
    auto page = makePage(index, scrollView);
    PublicFunction::ImageViewFitImg(page->imageView(), getBigImage(index));
    scrollView->addSubview(page);
    bigImageViews_[std::size_t(index)] = page;
}

void ProductDetailImageController::loadImageAsync(int index, ui::ScrollView* scrollView) {
    if (!validIndex(index)) return;
    if (auto* page = pageAt(index)) {
        page->turnOffZoom();
        return;
    }
    auto page = makePage(index, scrollView);
    // The preview goes in before the full load is queued, so it cannot overwrite the finished
    // picture.
    showPreview(page.get());
    loadFullImageToImageViewAsync(page, index, false);
    scrollView->addSubview(page);
    bigImageViews_[std::size_t(index)] = page;
}

// Meant for an empty slot: it does not look for an existing page, which would stay in the scroll
// view beside the new one. refreshView calls it right after initialScrollView has cleared the
// slots.
void ProductDetailImageController::loadThumbImage(int index, ui::ScrollView* scrollView) {
    if (!validIndex(index)) return;
    auto page = makePage(index, scrollView);
    showPreview(page.get());
    scrollView->addSubview(page);
    bigImageViews_[std::size_t(index)] = page;
}

void ProductDetailImageController::unloadImage(int index) {
    if (!validIndex(index)) return;
    // The copied pointer keeps the page alive while it is detached. Clearing the slot is what
    // makes a later load build the page again.
    if (auto page = bigImageViews_[std::size_t(index)]) {
        page->setImage({});
        page->removeFromSuperview();
        bigImageViews_[std::size_t(index)] = nullptr;
    }
}

void ProductDetailImageController::loadFullImageToImageViewAsync(const std::shared_ptr<ProductBigImageView>& page,
                                                                 int index, bool unique) {
    auto& manager = ImageLoadQueueManager::sharedInstance();
    std::shared_ptr<ui::ImageView> target = page->imageViewPtr();
    // A newer load of the page's picture makes this one show nothing.
    const std::uint64_t token = manager.beginLoad(target.get());
    // Paths, the cached picture and the page size are read here, on the main thread.
    gfx::Image cached = index == cachedImageIndex ? currentImageCache : gfx::Image{};
    const std::string path = fullPath(index);
    const gfx::Size pageSize = myScrollView_->bounds().size;
    // Held weakly so that a waiting job does not keep the view of an unloaded page alive; if the
    // view is gone by then, the result is dropped.
    std::weak_ptr<ui::ImageView> weakTarget = target;
    // Only an identity tag for the operation. The job captures neither the controller nor its
    // members, because the controller may be gone when the job runs.
    const void* owner = this;
    decodeQueue().addOperation([=] {
        gfx::Image image = cached;
        if (!image && !path.empty()) image = fitted(gfx::Image::imageWithContentsOfFile(path), pageSize);
        fnd::runOnMain([=] {
            auto view = weakTarget.lock();
            if (!view) return;
            auto operation = std::make_shared<ImageLoadOperation>(image ? image : placeholder(), view, false);
            operation->owner = owner;
            operation->token = token;
            ImageLoadQueueManager::sharedInstance().loadImageWithOperation(operation, unique);
        });
    });
}

void ProductDetailImageController::scrollViewDidScroll(ui::ScrollView* scrollView) {
    if (scrollView != myScrollView_.get()) return;
    if (pageControlUsed_ || pageCurling_ || isPageMoving_) return;
    const double W = myScrollView_->frame().width();
    const double x = scrollView->contentOffset().x;
    // Picks the page under the middle of the view. With W = 1024, offset 511 gives floor(-0.001) +
    // 1 = 0, while 512 gives 0 + 1 = 1.
    const int page = int(std::floor((x - W / 2) / W)) + 1;
    if (page != currentIndex_ && validIndex(page)) {
        setCurrentIndex(page);
        return;
    }
    // A hidden arrow also blocks the drag in its direction. moveChrome slides the arrows away
    // without hiding them, so dragging to another product still works while the chrome is off.
    if (page <= 0 && x < leftTransition_ && !btnLeft_->isHidden()) {
        loadPreviousProduct();
        return;
    }
    if (currentIndex_ == imageCount_ - 1 && x > rightTransition_ && !btnRight_->isHidden()) loadNextProduct();
}

void ProductDetailImageController::scrollViewWillBeginDragging(ui::ScrollView* scrollView) {
    if (scrollView != myScrollView_.get()) return;
    // A finger has taken over, so offsets may select pages again after a jump made with the page
    // control.
    pageControlUsed_ = false;
    toggleChrome(true);
}

void ProductDetailImageController::changePage() {
    int page = pageControl_->currentPage();
    setCurrentIndex(page);
    myScrollView_->setContentOffset({pageFrame(page).x(), 0}, true);
    // Stays set until the next drag, so the animated scroll does not select each page it passes on
    // the way.
    pageControlUsed_ = true;
}

void ProductDetailImageController::scrollToIndex(int index, bool animated) {
    isPageMoving_ = true;
    myScrollView_->scrollRectToVisible(pageFrame(index), animated);
    isPageMoving_ = false;
}

void ProductDetailImageController::loadPreviousProduct() {
    // Both settings precede the request: the scroll view takes no more drags, and pageCurling_
    // keeps further offsets past the edge from starting a second change. The end of refreshView's
    // animation clears the flag; without an opener changeProduct undoes both.
    myScrollView_->scrollEnabled = false;
    pageCurling_ = true;
    changeProduct(1);
}

void ProductDetailImageController::loadNextProduct() {
    myScrollView_->scrollEnabled = false;
    pageCurling_ = true;
    changeProduct(2);
}

void ProductDetailImageController::changeProduct(int direction) {
    // The cached picture belongs to the product being left. It is cleared before the opener is
    // called, so a new one set during that call survives.
    cachedImageIndex = -1;
    currentImageCache = {};
    auto* opener = dynamic_cast<DetailImageDelegate*>(delegate.get());
    if (!opener) {
        myScrollView_->scrollEnabled = true;
        pageCurling_ = false;
        return;
    }
    btnLeft_->setUserInteractionEnabled(false);
    btnRight_->setUserInteractionEnabled(false);
    // Has to come before the title and refreshView, which read the fields the opener fills in
    // during this call.
    opener->changeProduct(direction);
    lblTittle_->setText(productTitle);
    refreshView(direction);
}

void ProductDetailImageController::refreshView(int direction) {
    view()->layer().removeAllAnimations();
    // This reference, copied into the completion, keeps the old card alive until the transition is
    // over.
    std::shared_ptr<ui::ScrollView> old = myScrollView_;
    myScrollView_ = makeScrollView(kScrollFrame);
    initialScrollView();
    currentIndex_ = int(startWithIndex_);
    // Only the thumbnail is prepared before the animation; loading the full picture waits until
    // the cards have stopped.
    loadThumbImage(currentIndex_, myScrollView_.get());
    myScrollView_->setContentOffset({pageFrame(currentIndex_).x(), 0});

    auto shade = std::make_shared<ui::View>();
    shade->setBackgroundColor(gfx::Color::blackColor());
    auto fresh = myScrollView_;
    const gfx::Rect offRight{1024, 0, 1024, 748};
    const auto shrunk = gfx::AffineTransform::scale(0.95, 0.95);
    // Going back, the old card slides off to the right and uncovers the new one, which grows from
    // 0.95 to full size while its shade clears. Going forward, the new card slides in from the
    // right over the old one, which shrinks and darkens.
    if (direction == 1) {
        fresh->setFrame(kScrollFrame);
        fresh->setTransform(shrunk);
        shade->setFrame(fresh->bounds());
        shade->setAlpha(0.5);
        fresh->addSubview(shade);
        view()->insertSubviewBelow(fresh, old.get());
    } else {
        fresh->setFrame(offRight);
        shade->setFrame(old->bounds());
        shade->setAlpha(0);
        old->addSubview(shade);
        // Placing the new card next to the old one in the view order keeps it beneath the arrows,
        // the page control and the title bar.
        view()->insertSubviewAbove(fresh, old.get());
    }
    btnLeft_->setUserInteractionEnabled(true);
    btnRight_->setUserInteractionEnabled(true);
    std::weak_ptr<bool> alive = alive_;
    ui::View::animate(
        0.5, 0, ui::View::Curve::EaseInOut,
        [&] {
            if (direction == 1) {
                fresh->setTransform({});
                old->setFrame(offRight);
                shade->setAlpha(0);
            } else {
                fresh->setFrame(kScrollFrame);
                old->setTransform(shrunk);
                shade->setAlpha(0.5);
            }
        },
        [this, alive, shade, old, fresh](bool finished) {
            if (alive.expired()) return;
            shade->removeFromSuperview();
            old->removeFromSuperview();
            fresh->setTransform({});
            pageCurling_ = false;
            // An interrupted transition still removes the old card and the shade, but starts no
            // loading.
            if (!finished) return;
            // At most one first-page load is kept waiting. Passing this as the timer's owner lets
            // the destructor cancel it.
            if (pendingFirstPage_) fnd::RunLoop::main().cancel(pendingFirstPage_);
            pendingFirstPage_ = fnd::RunLoop::main().performAfter(
                0,
                [this, fresh] {
                    pendingFirstPage_ = 0;
                    loadImageAfterProductChangeInScrollView(fresh);
                },
                this);
            loadImageAsync(currentIndex_ + 1, fresh.get());
        });
}

void ProductDetailImageController::loadImageAfterProductChangeInScrollView(
    const std::shared_ptr<ui::ScrollView>& scrollView) {
    if (imageCount_ < 1) return;
    // A changed product arrives with tag 0, so slot 0 normally holds the thumbnail page made by
    // refreshView, and the full picture goes into that same page.
    if (auto* page = pageAt(0)) {
        page->turnOffZoom();
        loadFullImageToImageViewAsync(bigImageViews_[0], 0, true);
        return;
    }
    auto page = makePage(0, scrollView.get());
    loadFullImageToImageViewAsync(page, 0, true);
    scrollView->addSubview(page);
    bigImageViews_[0] = page;
}

void ProductDetailImageController::toggleChrome(bool hide) {
    // A request during a move is dropped, because starting the mirrored moves from a new state
    // would put the chrome out of step with its flags. isChromeHidden_ records the state last
    // asked for, isTitlebarHidden_ the one a finished move reached.
    if (isAnimating_) return;
    isChromeHidden_ = hide;
    if (hide && !isTitlebarHidden_) hideTitlebar();
    else if (!hide && isTitlebarHidden_) showTitlebar();
}

void ProductDetailImageController::toggleChromeDisplay() { toggleChrome(!isChromeHidden_); }

void ProductDetailImageController::hideTitlebar() { moveChrome(true); }
void ProductDetailImageController::showTitlebar() { moveChrome(false); }

// Hides and shows must alternate: the frames are flipped without looking at the argument, which
// decides only the curve, the left arrow's alpha and the state recorded at the end.
void ProductDetailImageController::moveChrome(bool hiding) {
    isAnimating_ = true;
    std::weak_ptr<bool> alive = alive_;
    ui::View::animate(
        0.3, 0, hiding ? ui::View::Curve::EaseIn : ui::View::Curve::EaseOut,
        [&] {
            // Each move is its own inverse, so the same moves hide and show.
            gfx::Rect bar = titlebar_->frame();
            titlebar_->setFrame({bar.x(), -bar.y() - bar.height(), bar.width(), bar.height()});
            // The left arrow goes from x 13 to -13 - 23 = -36 and back to 36 - 23 = 13. The right
            // one goes from 987 to 2048 - 987 = 1061 and back, and the page control's y from 700
            // to 1496 - 700 = 796 and back.
            gfx::Rect left = btnLeft_->frame();
            btnLeft_->setFrame({-left.x() - left.width(), left.y(), left.width(), left.height()});
            btnLeft_->setAlpha(hiding ? 0 : 1);
            gfx::Rect right = btnRight_->frame();
            btnRight_->setFrame({2048 - right.x(), right.y(), right.width(), right.height()});
            for (ui::View* v :
                 {static_cast<ui::View*>(pageControl_.get()), static_cast<ui::View*>(btnProductInfo_.get())}) {
                gfx::Rect f = v->frame();
                v->setFrame({f.x(), 1496 - f.y(), f.width(), f.height()});
            }
        },
        [this, alive, hiding](bool) {
            if (alive.expired()) return;
            isTitlebarHidden_ = hiding;
            isAnimating_ = false;
        });
}

void ProductDetailImageController::btnProductInfoClick() {
    // The button's selected state doubles as the record of whether the overlay is open.
    if (btnProductInfo_->isSelected()) {
        productInfoViewClose();
        return;
    }
    productInfoView_->setProductEntity(productEntity);
    productInfoView_->setLabelPrice(productPrice, productDiscountPrice);
    productInfoView_->setAlpha(0);
    view()->addSubview(productInfoView_);
    view()->bringSubviewToFront(productInfoView_.get());
    ui::View::animate(0.35, 0, ui::View::Curve::EaseIn, [this] { productInfoView_->setAlpha(1); });
    btnProductInfo_->setSelected(true);
}

void ProductDetailImageController::productInfoViewClose() {
    // Reached from the button and, through the delegate, from the overlay's own close; once the
    // button is deselected a further call does nothing.
    if (!btnProductInfo_->isSelected()) return;
    ui::View::animate(0.35, 0, ui::View::Curve::EaseIn, [this] { productInfoView_->setAlpha(0); });
    btnProductInfo_->setSelected(false);
}
