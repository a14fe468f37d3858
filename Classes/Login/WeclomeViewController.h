#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Login/LoginCheckBox.h"
#include "Classes/Login/LoginModelDelegate.h"
#include "Platform/UI/ImageView.h"

#include <memory>
#include <utility>
#include <string>
#include <thread>

// The login screen, the window's root while nobody is logged in: the welcome
// background with the login form. It starts the online, tile and demo logins
// through the session model, shows the wait box while they run and their
// errors after, and asks the shell for the main tabs when one succeeds. On its
// first appearance after installation it unpacks the demo data.
class WeclomeViewController : public BaseViewController, public LoginDelegate, public LoginModelDelegate {
public:
    static constexpr double kLoginWaitTimeout = 300;
    static constexpr double kDemoWaitTimeout = 10;
    static constexpr double kKeyboardLift = -120;

    static std::shared_ptr<WeclomeViewController> make(ScreenHooks hooks = {}) {
        return std::make_shared<WeclomeViewController>(std::move(hooks));
    }
    // The background and the form's fonts are what the first frame waits for
    // longest: start-up has them loaded on other threads while the window opens.
    // Called on the thread that draws.
    static void prepareFirstFrame();
    explicit WeclomeViewController(ScreenHooks hooks = {});
    ~WeclomeViewController() override;

    std::shared_ptr<ui::ImageView> homeBg;
    std::shared_ptr<LoginCheckBox> loginCheckBox;
    // What the screen asks of the shell; its form gets them too.
    ScreenHooks hooks;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    // As the form's delegate.
    void login(const LoginInfo& info, bool isFromInput, bool isAutoLogin) override;
    void login(const std::string& demoClientId) override;
    // As the session model's delegate.
    void loginSuccess() override;
    void loginErroWithMessage(const std::string& message) override;
    void changeLoginButState() override;

    // An alert with the title, the message and "OK".
    void showAlertView(const std::string& title, const std::string& message);
    // The demo data is unpacked: the wait box closes.
    void synFinish();
    // Whether the demo data is being unpacked right now.
    bool isUnpackingDemo() const { return unpackingDemo_; }

private:
    void keyboardMoves(double y);
    void unpackDemoData();

    std::thread demoUnpacker_;
    bool unpackingDemo_ = false;
};
