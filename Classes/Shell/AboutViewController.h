#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Shell/SettingsViewController.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <memory>

// The about page of the settings: the application's icon, name and version, and
// the company's name and rights, centred in the settings' width.
class AboutViewController : public BaseViewController {
public:
    double viewWidth = 540;
    ui::WeakRef<SettingsViewControllerDelegate> delegate;

    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> nameLabel, versionTitleLabel, versionLabel, companyLabel, rightsLabel;

    void viewDidLoad() override;
    void updateLanguage(BaseViewController* sender) override;
    void doneButtonTapped();

    // The name the application shows for itself.
    static constexpr const char* kDisplayName = "Vantorel";
};
