// The signature pad: a tap leaves a dot as wide as a stroke, Done hands over
// only what lies inside the signing area, Cancel hands nothing.
#include "Classes/Order/PainterViewController.h"
#include "tests/order_screens/OrderScreensFixture.h"

namespace {

class SignaturePad : public testsupport::TestHome, public ordertest::ScreenHarness {
protected:
    // TestHome goes first because startScreens needs its home. The pad is presented from an
    // opener, so a test can see it close when the opener no longer presents anything.
    void SetUp() override {
        TestHome::SetUp();
        startScreens(home);
        opener = std::make_shared<ui::ViewController>();
        window->setRootViewController(opener);
        pad = std::make_shared<PainterViewController>();
        // Counting the calls tells a pad that handed over nothing from one that handed over an
        // empty image.
        pad->block = [this](const gfx::Image& image) {
            ++handed;
            signature = image;
        };
        opener->presentViewController(pad, true);
        settle();
    }
    // Lets go of the controllers while the screens still run, then undoes the set-up in reverse
    // order.
    void TearDown() override {
        pad.reset();
        opener.reset();
        stopScreens();
        TestHome::TearDown();
    }
    // Turns a point of the signing area into the window coordinates that the automation taps and
    // drags in.
    gfx::Point inCanvas(double x, double y) const { return pad->canvasView()->convertPointToView({x, y}, nullptr); }
    // Judges by opacity alone, whatever the colour. The right and bottom edges are excluded, so a
    // 20 by 20 rectangle checks 400 pixels.
    int darkPixels(const gfx::Image& image, gfx::Rect r) const {
        int n = 0;
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x) n += image.pixelAt(x, y).alpha > 0.5;
        return n;
    }

    std::shared_ptr<ui::ViewController> opener;
    std::shared_ptr<PainterViewController> pad;
    gfx::Image signature;
    int handed = 0;
};

TEST_F(SignaturePad, ATapLeavesADotAndDoneHandsTheSigningAreaOnly) {
    EXPECT_EQ(pad->naviBar()->titleLabel()->text(), Language::text("ADDSIGNATURE"));
    automation->tapAt(inCanvas(100, 100));
    settle();
    // A stroke outside the signing area is drawn but cut away by Done.
    automation->drag({20, 100}, {150, 100}, 6, 0.1);
    const gfx::Image drawing = pad->painterView()->image();
    ASSERT_FALSE(drawing.isEmpty());
    const gfx::Rect canvas = pad->canvasView()->frame();
    // The square is centred on the tap at (100, 100) of the canvas. A disc 10 points across covers
    // about 3.14 × 5 × 5 = 79 pixels, between the two limits.
    const int dot = darkPixels(drawing, {canvas.origin.x + 90, canvas.origin.y + 90, 20, 20});
    EXPECT_GT(dot, 60); // about a disc of 10 points across
    EXPECT_LT(dot, 110);
    const gfx::Point start = pad->painterView()->convertPointFromView({20, 100}, nullptr);
    EXPECT_GT(darkPixels(drawing, {start.x, start.y - 5, 130, 10}), 500);

    ASSERT_TRUE(tap(pad->naviBar()->rightView()));
    EXPECT_EQ(opener->presentedViewController(), nullptr);
    ASSERT_EQ(handed, 1);
    EXPECT_EQ(signature.size(), canvas.size);
    EXPECT_GT(darkPixels(signature, {90, 90, 20, 20}), 60);
    // The dot starts near row 95, so a dark pixel in the top 40 rows could not come from it.
    EXPECT_EQ(darkPixels(signature, {0, 0, canvas.size.width, 40}), 0) << "the outside stroke is cut away";
}

TEST_F(SignaturePad, CancelHandsNothingAndACanvasOutsideTheDrawingGivesNoImage) {
    automation->drag(inCanvas(10, 10), inCanvas(200, 200), 6, 0.1);
    ASSERT_TRUE(tap(pad->naviBar()->leftView()));
    EXPECT_EQ(opener->presentedViewController(), nullptr);
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(pad->decompressedImage(gfx::Image()).isEmpty());
    pad->canvasView()->setFrame({2000, 2000, 100, 100});
    EXPECT_TRUE(pad->decompressedImage(gfx::Image::blank({1024, 704})).isEmpty());
    // Only the part over the drawing is kept: 1024 - 900 = 124 wide and 704 - 600 = 104 high.
    pad->canvasView()->setFrame({900, 600, 300, 300});
    EXPECT_EQ(pad->decompressedImage(gfx::Image::blank({1024, 704})).size(), (gfx::Size{124, 104}));
}

} // namespace
