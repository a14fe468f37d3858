/*
 * Exercises the shared view helpers on real view objects without a screen: button styling, image
 * fitting, the line through a label, the blocking spinner, the search for subviews and the
 * alignment of alert text. Tests that need pictures write them into the skin or resources folder
 * first, since the helpers look them up there by name. The results are read back from the views'
 * frames, subviews and states. findSubViewIn is tested by itself and also used to reach views that
 * other helpers create.
 */
#include "Classes/Common/PublicFunction.h"
#include "Platform/UI/AlertView.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "tests/support/TestHome.h"

#include <memory>
#include <string>

namespace fm = fnd::FileManager;

namespace {

// Points the resources path at an empty scratch folder, so a helper finds only pictures the test
// has written. The saved path is put back before the folder is deleted.
class ViewHelpers : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // Skin lookups go through this ID, which leads to the folder acme_01 used below.
        LoginMode::sharedInstance()->clientID = "ACME_01";
        savedResources = fnd::AppPaths::resources();
        resources = testsupport::makeScratchFolder("view-resources");
        fnd::AppPaths::setResources(resources);
    }
    void TearDown() override {
        fnd::AppPaths::setResources(savedResources);
        fm::removeItem(resources);
        TestHome::TearDown();
    }
    std::string resources, savedResources;
};

TEST_F(ViewHelpers, SkinnedButtonsTakeTheirLookFromTheSkin) {
    const std::string skin = fnd::AppPaths::documents() + "/acme_01/SkinImages";
    fm::createDirectory(skin, true);
    gfx::Image::blank({40, 34}, 1, gfx::Color::redColor()).writePNG(skin + "/Button-backward_H34.png");
    // The forward picture exists only among the resources and the backward one only in the skin,
    // so both places of the lookup are covered.
    gfx::Image::blank({40, 34}, 1, gfx::Color::blueColor()).writePNG(resources + "/Button-forward_H34.png");

    // No picture is written for the two plain styles, so their background stays empty while font,
    // colours and insets must still be set. The back and forward rows mirror each other: the 16
    // and the 5 change sides, and the title's inset of 10 moves with the 16.
    const struct {
        void (*style)(ui::Button*);
        gfx::EdgeInsets caps;
        gfx::EdgeInsets title;
        bool hasImage;
    } cases[] = {
        {PublicFunction::initializeToButtonHeight30, {0, 5, 0, 5}, {}, false},
        {PublicFunction::initializeToButtonHeight34, {0, 5, 0, 5}, {}, false},
        {PublicFunction::initializeToBackButtonHeight34, {0, 16, 0, 5}, {0, 10, 0, 0}, true},
        {PublicFunction::initializeToForwardButtonHeight34, {0, 5, 0, 16}, {0, 0, 0, 10}, true},
    };
    for (const auto& c : cases) {
        ui::Button button(gfx::Rect(0, 0, 100, 34));
        c.style(&button);
        EXPECT_EQ(button.currentTitleColor(), gfx::Color::whiteColor());
        EXPECT_TRUE(button.titleLabel()->font().isBold());
        EXPECT_EQ(button.titleLabel()->font().pointSize(), 15);
        EXPECT_EQ(button.titleLabel()->textAlignment(), gfx::TextAlignment::Center);
        EXPECT_EQ(button.backgroundColor(), gfx::Color::clearColor());
        EXPECT_EQ(button.titleEdgeInsets(), c.title);
        gfx::Image background = button.backgroundImageForState(ui::Control::Normal);
        EXPECT_EQ(background.isEmpty(), !c.hasImage);
        if (c.hasImage) {
            EXPECT_TRUE(background.isStretchable());
            EXPECT_EQ(background.capInsets(), c.caps);
        }
    }
    // A null button must be accepted without a crash.
    PublicFunction::initializeToButtonHeight30(nullptr);
}

TEST_F(ViewHelpers, SetImageCentresAndShrinksToFit) {
    auto box = std::make_shared<ui::View>(gfx::Rect(10, 10, 101, 50));
    box->addSubview(std::make_shared<ui::Label>());
    PublicFunction::ImageViewSetImg(box.get(), gfx::Image::blank({300, 100}));
    ASSERT_EQ(box->subviews().size(), 1u);
    auto* shown = dynamic_cast<ui::ImageView*>(box->subviews()[0].get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->frame().size, (gfx::Size{101, 34})); // 300 x 100 by 101/300, rounded up
    EXPECT_EQ(shown->center(), (gfx::Point{50, 25}));

    PublicFunction::ImageViewSetImg(box.get(), gfx::Image::blank({20, 10}));
    // The earlier image view has been replaced, so the pointer is fetched again. A picture smaller
    // than the box keeps its size and is not enlarged.
    shown = dynamic_cast<ui::ImageView*>(box->subviews()[0].get());
    EXPECT_EQ(shown->frame().size, (gfx::Size{20, 10}));

    // An empty image clears the box and adds nothing.
    PublicFunction::ImageViewSetImg(box.get(), gfx::Image());
    EXPECT_TRUE(box->subviews().empty());
    PublicFunction::ImageViewSetImg(nullptr, gfx::Image::blank({1, 1}));
}

// Both sides must be strictly smaller than the view for Center: 99 x 99 qualifies, while 100 x 50
// touches the full width and is fitted. One view serves all cases, so the last one also shows the
// mode going back from fit to Center.
TEST_F(ViewHelpers, FitImageChoosesCentreOnlyForSmallerImages) {
    ui::ImageView view(gfx::Rect(0, 0, 100, 100));
    const struct {
        gfx::Size image;
        ui::ContentMode mode;
    } cases[] = {{{50, 50}, ui::ContentMode::Center},
                 {{100, 50}, ui::ContentMode::ScaleAspectFit},
                 {{50, 150}, ui::ContentMode::ScaleAspectFit},
                 {{99, 99}, ui::ContentMode::Center}};
    for (const auto& c : cases) {
        PublicFunction::ImageViewFitImg(&view, gfx::Image::blank(c.image));
        EXPECT_EQ(view.contentMode(), c.mode);
        EXPECT_EQ(view.image().size(), c.image);
    }
}

// The line sticks out 5 points on either side of the text, hence x = -5 and the text width plus
// 10. It sits at half the label's height of 30 and is 2 high, like the picture. The width is
// compared with a tolerance of 1 to allow for rounding.
TEST_F(ViewHelpers, DeletionLineSpansTheText) {
    gfx::Image::blank({1, 2}, 1, gfx::Color::redColor()).writePNG(resources + "/rightline.png");
    ui::Label label(gfx::Rect(0, 0, 200, 30));
    label.setText("$1,234.50");
    PublicFunction::addDeletionLineToLabel(&label);
    ASSERT_EQ(label.subviews().size(), 1u);
    gfx::Rect line = label.subviews()[0]->frame();
    double width = gfx::sizeWithFont("$1,234.50", label.font()).width;
    EXPECT_EQ(line.x(), -5);
    EXPECT_EQ(line.y(), 15);
    EXPECT_NEAR(line.width(), width + 10, 1.0);
    EXPECT_EQ(line.height(), 2);
    EXPECT_FALSE(PublicFunction::findSubViewIn<ui::ImageView>(&label, 0)->image().isEmpty());
    PublicFunction::removeDeletionLineFromLabel(&label);
    EXPECT_TRUE(label.subviews().empty());
}

TEST_F(ViewHelpers, SpinnerBlocksTouchesWhileShown) {
    auto view = std::make_shared<ui::View>(gfx::Rect(0, 0, 100, 100));
    auto other = std::make_shared<ui::View>();
    view->addSubview(other);
    // The test holds its own reference, so the spinner can still be examined after hideDial has
    // taken it out of the view.
    auto spinner = std::make_shared<ui::ActivityIndicatorView>();
    PublicFunction::showDial(view.get(), spinner);
    EXPECT_EQ(spinner->superview(), view.get());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(view->isUserInteractionEnabled());
    // This view now lies above the spinner. The second showDial must lift the spinner again
    // without adding it twice, which leaves three subviews: other, this one and the spinner.
    view->addSubview(std::make_shared<ui::View>());
    PublicFunction::showDial(view.get(), spinner); // already there: only to the front
    EXPECT_EQ(view->subviews().back().get(), spinner.get());
    EXPECT_EQ(view->subviews().size(), 3u);

    PublicFunction::hideDial(view.get(), spinner);
    EXPECT_EQ(spinner->superview(), nullptr);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(view->isUserInteractionEnabled());
}

// The index starts at zero and counts matching views only, so label 1 is the fourth child.
// Subclasses match as well: asked for ui::View, all four children count and index 3 is the second
// label. An index past the end and a null root both give nullptr.
TEST(FindSubView, CountsOnlyViewsOfTheClass) {
    auto root = std::make_shared<ui::View>();
    auto first = std::make_shared<ui::Label>();
    auto second = std::make_shared<ui::Label>();
    root->addSubview(std::make_shared<ui::View>());
    root->addSubview(first);
    root->addSubview(std::make_shared<ui::ImageView>());
    root->addSubview(second);
    EXPECT_EQ(PublicFunction::findSubViewIn<ui::Label>(root.get(), 0), first.get());
    EXPECT_EQ(PublicFunction::findSubViewIn<ui::Label>(root.get(), 1), second.get());
    EXPECT_EQ(PublicFunction::findSubViewIn<ui::Label>(root.get(), 2), nullptr);
    EXPECT_EQ(PublicFunction::findSubViewIn<ui::View>(root.get(), 3), second.get());
    EXPECT_EQ(PublicFunction::findSubViewIn<ui::Label>(nullptr, 0), nullptr);
}

TEST(AlertMessage, AlignmentReachesTheMessageNotTheTitle) {
    auto alert =
        std::make_shared<ui::AlertView>("NEWVERSIONFOUND 2.0", "- faster sync\n- new catalogue", nullptr, "OK");
    PublicFunction::setTextAlignment(gfx::TextAlignment::Left, alert.get());
    // Label 0 of the alert is the title and label 1 the message. The title must keep its centred
    // text while the message, which holds a list of changes, turns to the left.
    auto* title = PublicFunction::findSubViewIn<ui::Label>(alert.get(), 0);
    auto* message = PublicFunction::findSubViewIn<ui::Label>(alert.get(), 1);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "- faster sync\n- new catalogue");
    EXPECT_EQ(message->textAlignment(), gfx::TextAlignment::Left);
    EXPECT_EQ(title->textAlignment(), gfx::TextAlignment::Center);
    PublicFunction::setTextAlignment(gfx::TextAlignment::Left, nullptr); // harmless
}

} // namespace
