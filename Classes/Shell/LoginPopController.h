#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/WeakRef.h"

#include <memory>

class LoginPopControllerDelegate : public ui::Referable {
public:
    // Close the popover and log out.
    virtual void goBackLoginView() {}
};

// The popover behind a long press on the logo: one button back to the login screen.
class LoginPopController : public BaseViewController {
public:
    std::shared_ptr<ui::Button> gobackButton;
    ui::WeakRef<LoginPopControllerDelegate> delegate;

    void viewDidLoad() override;
    void goBackLoginView();
    void updateLanguage(BaseViewController* sender) override;
};
