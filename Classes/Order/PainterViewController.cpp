/*
 * Collects finger strokes into an image and hands the part inside the signing area to a callback.
 * The board under the bar turns touches into points of its own coordinates, and each move adds a
 * segment to the picture in the image view. That image view starts at the board's origin and has
 * its size, so a touch point is also a pixel position in the picture. Done crops the picture to
 * the canvas frame, closes the pad and then calls the block.
 */
#include "Classes/Order/PainterViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Graphics/DrawingContext.h"

#include <algorithm>
#include <cmath>

namespace {

// The area under the bar: its touches draw on the pad.
class SigningBoard : public ui::View {
public:
    SigningBoard(gfx::Rect frame, PainterViewController* pad) : ui::View(frame), pad_(pad) {}
    void touchesBegan(const ui::Touch& touch) override { pad_->touchesBegan(touch.locationInView(this)); }
    void touchesMoved(const ui::Touch& touch) override { pad_->touchesMoved(touch.locationInView(this)); }
    void touchesEnded(const ui::Touch&) override { pad_->touchesEnded(); }
    // Strokes already drawn by earlier moves stay when the system cancels a touch.
    void touchesCancelled(const ui::Touch&) override {}

private:
    // Not owned: the pad owns the view tree this board sits in, so the pad has to outlive it.
    PainterViewController* pad_;
};

} // namespace

void PainterViewController::loadView() {
    setView(std::make_shared<ui::View>(gfx::Rect(0, 0, 1024, 768)));
    view()->setBackgroundColor(gfx::Color::whiteColor());
    naviBar_ = std::make_shared<ui::NavigationBar>(gfx::Rect(0, 0, 1024, 44));
    view()->addSubview(naviBar_);
    auto board = std::make_shared<SigningBoard>(gfx::Rect(0, 44, 1024, 704), this);
    view()->addSubview(board);
    canvasView_ = std::make_shared<ui::View>(gfx::Rect(212, 150, 600, 400));
    canvasView_->setBackgroundColor(gfx::Color::gray(0.96));
    canvasView_->layer().setBorderWidth(1);
    canvasView_->layer().setBorderColor(gfx::Color::gray(0.7));
    canvasView_->setUserInteractionEnabled(false);
    board->addSubview(canvasView_);
    // Added after the canvas, so strokes show above its grey. It covers the whole board, so
    // strokes outside the signing area are visible too, but Done cuts them off.
    painterView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 1024, 704));
    painterView_->setUserInteractionEnabled(false);
    board->addSubview(painterView_);
    btnCancel_ = std::make_shared<ui::BarButtonItem>();
    btnCancel_->action = [this] { cancelButtonTapped(); };
    btnDone_ = std::make_shared<ui::BarButtonItem>();
    btnDone_->action = [this] { doneButtonTapped(); };
    topItem_.leftBarButtonItem = btnCancel_;
    topItem_.rightBarButtonItem = btnDone_;
}

void PainterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    naviBar_->setBackgroundImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    applyTitles();
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

void PainterViewController::applyTitles() {
    topItem_.title = Language::text("ADDSIGNATURE");
    btnCancel_->title = Language::text("CANCEL");
    btnDone_->title = Language::text("DONE");
    naviBar_->showItem(topItem_, nullptr, {});
}

// The bar and its buttons exist only once the view is loaded; titles set then come from the
// language in force at that time.
void PainterViewController::updateLanguage(BaseViewController*) {
    if (isViewLoaded()) applyTitles();
}

void PainterViewController::viewDidUnload() {
    BaseViewController::viewDidUnload();
    canvasView_.reset();
    naviBar_.reset();
    painterView_.reset();
}

void PainterViewController::touchesBegan(gfx::Point p) {
    mouseMoved = false;
    lastPoint = p;
}

void PainterViewController::touchesMoved(gfx::Point p) {
    mouseMoved = true;
    drawLineFromPoint(lastPoint, p);
    lastPoint = p;
}

void PainterViewController::touchesEnded() {
    // A tap leaves a dot as wide as a stroke.
    if (!mouseMoved) drawLineFromPoint(lastPoint, lastPoint);
}

// Images are replaced, not drawn on in place: a blank one takes the old drawing, then the new
// segment, and becomes the view's image. The inner scope ends the context before the result is
// handed over.
void PainterViewController::drawLineFromPoint(gfx::Point from, gfx::Point to) {
    if (!painterView_) return;
    const gfx::Rect frame = painterView_->frame();
    gfx::Image drawing = gfx::Image::blank(frame.size, 1);
    {
        gfx::DrawingContext context(drawing);
        if (!painterView_->image().isEmpty())
            context.drawImage(painterView_->image(), {0, 0, frame.size.width, frame.size.height});
        context.setLineCap(gfx::LineCap::Round);
        context.setLineWidth(10);
        context.setStrokeColor(gfx::Color::blackColor());
        gfx::Path path;
        path.moveTo(from).lineTo(to);
        context.strokePath(path);
    }
    painterView_->setImage(drawing);
}

// Crops and does nothing else. The canvas frame is clamped to the image: for a picture of 1024 by
// 704 the result runs from 212 to 812 and from 150 to 550, so 600 by 400. A picture only 500
// pixels wide would give a width of 288.
gfx::Image PainterViewController::decompressedImage(const gfx::Image& image) const {
    if (image.isEmpty() || !canvasView_) return {};
    const gfx::Rect crop = canvasView_->frame();
    const double x0 = std::max(0.0, crop.origin.x), y0 = std::max(0.0, crop.origin.y);
    const double x1 = std::min(double(image.pixelWidth()), crop.maxX());
    const double y1 = std::min(double(image.pixelHeight()), crop.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return image.croppedToPixels({x0, y0, x1 - x0, y1 - y0});
}

void PainterViewController::cancelButtonTapped() { dismissViewControllerAnimated(true); }

void PainterViewController::doneButtonTapped() {
    gfx::Image signature = painterView_ ? decompressedImage(painterView_->image()) : gfx::Image();
    // The block is copied and the signature is cropped beforehand, because the completion runs
    // after the dismissal, when the pad may be gone.
    auto handOver = block;
    dismissViewControllerAnimated(true, [handOver, signature] {
        if (handOver) handOver(signature);
    });
}
