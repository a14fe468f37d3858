#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"

#include <functional>
#include <memory>

// The full-screen pad on which the customer signs with a finger: black
// strokes 10 points wide; Done hands the part inside the signing area to the
// block, Cancel hands nothing.
class PainterViewController : public BaseViewController {
public:
    PainterViewController() = default;

    std::function<void(const gfx::Image&)> block;
    bool mouseMoved = false;
    gfx::Point lastPoint;

    ui::View* canvasView() const { return canvasView_.get(); }
    ui::NavigationBar* naviBar() const { return naviBar_.get(); }
    ui::ImageView* painterView() const { return painterView_.get(); }
    const std::shared_ptr<ui::BarButtonItem>& btnCancel() const { return btnCancel_; }
    const std::shared_ptr<ui::BarButtonItem>& btnDone() const { return btnDone_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void updateLanguage(BaseViewController* sender) override;

    void cancelButtonTapped();
    void doneButtonTapped();
    void drawLineFromPoint(gfx::Point from, gfx::Point to);
    // The part of the image inside the canvas frame; empty for an empty image
    // or a canvas wholly outside it.
    gfx::Image decompressedImage(const gfx::Image& image) const;

    void touchesBegan(gfx::Point p);
    void touchesMoved(gfx::Point p);
    void touchesEnded();

private:
    void applyTitles();

    std::shared_ptr<ui::View> canvasView_;
    std::shared_ptr<ui::NavigationBar> naviBar_;
    std::shared_ptr<ui::ImageView> painterView_;
    std::shared_ptr<ui::BarButtonItem> btnCancel_, btnDone_;
    ui::NavigationItem topItem_;
};
