#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/LinkLabel.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/ImageView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The home tab: the client's home picture with the company's web address as a
// link, and once per login the offer to sync when the server has new data.
class HomeViewController : public BaseViewController, public LinkLabelDelegate, private ui::AlertViewDelegate {
public:
    std::shared_ptr<ui::ImageView> homeBg;
    std::shared_ptr<LinkLabel> linklblWebsite;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void loadWebsiteAddress(const std::string& text);
    void linkLabelTouche(LinkLabel* label, int touchesWtihTag) override;
    void updateLanguage(BaseViewController* sender) override;
    void showAlertView(int tag, const std::string& message, const std::vector<std::string>& buttons);

    // The address a company link opens: an http or https address as it is, a
    // text without a scheme as an http address; none for any other scheme.
    static std::optional<std::string> companyLinkAddress(const std::string& text);

    static constexpr int kOfferAlertTag = 100;
    static constexpr int kFullSyncNoticeTag = 101;

private:
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;
};
