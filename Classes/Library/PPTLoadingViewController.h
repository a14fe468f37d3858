#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/PrintSheetController.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A downloaded slide deck: turned into PDF by the office suite and shown as its
// pages stacked to the window's width, with BACK, the title and a share button
// (mail, print, open with another application). The window keeps answering
// while the deck is converted. The converted PDF is kept among the caches
// while the deck is unchanged; slides are drawn as they come into view and let
// go when they leave it, all of them at BACK.
class PPTLoadingViewController : public BaseViewController,
                                 public ui::ActionSheetDelegate,
                                 public ui::ScrollViewDelegate {
public:
    PPTLoadingViewController();
    ~PPTLoadingViewController() override;

    std::string fileName; // the title
    std::string filePath;
    double conversionTimeout = 120;

    std::shared_ptr<ui::ScrollView> webView; // the pages
    std::shared_ptr<ui::ActivityIndicatorView> loadingView;
    std::shared_ptr<ui::Label> messageLabel;
    std::shared_ptr<ui::ActionSheet> shareSheet;
    std::shared_ptr<ui::Button> backButton, shareButtonView;
    std::shared_ptr<gfx::PdfDocument> slides;
    std::string pdfPath;
    // One view a slide, in order; drawn only while in or near sight.
    std::vector<std::shared_ptr<ui::ImageView>> pageViews;
    int drawnSlideCount() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;
    bool isLoading() const { return loading_; }

    void btnBackClick();
    void shareButton();
    void emailAction();
    void printAction();
    void thirdAction();
    // The print sheet PRINT opened, while it shows.
    PrintSheetController* printSheet() const;
    // Sends the converted deck to the queue; false (after telling the user) when refused.
    bool printSlides(const PrintSheetController::Choice& choice);

    // Where the converted PDF of a deck is kept, and the stamp of the deck it was made from.
    static std::string convertedFolder();
    static std::string convertedPdfPath(const std::string& deckPath);

    // Shown when the deck cannot be shown.
    static constexpr const char* kCannotShowKey = "THEFILEISCORRUPTED";

private:
    void startLoading();
    void showSlides(const std::optional<std::string>& pdf);
    void keepConverted(const std::optional<std::string>& pdf, const std::string& workFolder);
    void drawSlidesInSight();
    void releaseSlides();
    void dismissSheets();
    void scrollViewDidScroll(ui::ScrollView*) override { drawSlidesInSight(); }
    void clickedButtonAtIndex(ui::ActionSheet* sheet, int buttonIndex) override;
    std::shared_ptr<ui::PopoverController> printSheet_;
    bool loading_ = false;
    std::weak_ptr<ui::NavigationController> barOwner_;
    bool barWasHidden_ = true;
    gfx::Image barImageBefore_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
