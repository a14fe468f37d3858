#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"

#include <memory>
#include <optional>
#include <string>

// A downloaded slide deck: turned into PDF by the office suite and shown as its
// pages stacked to the window's width, with BACK, the title and a share button
// (mail, print, open with another application). The window keeps answering
// while the deck is converted.
class PPTLoadingViewController : public BaseViewController, public ui::ActionSheetDelegate {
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

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;
    bool isLoading() const { return loading_; }

    void btnBackClick();
    void shareButton();
    void emailAction();
    void printAction();
    void thirdAction();

    // Shown when the deck cannot be shown.
    static constexpr const char* kCannotShowKey = "THEFILEISCORRUPTED";

private:
    void startLoading();
    void showSlides(const std::optional<std::string>& pdf);
    void clickedButtonAtIndex(ui::ActionSheet* sheet, int buttonIndex) override;
    bool loading_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
