/*
 * Shows the login form on the welcome background and passes its logins to the shared session
 * model, whose answers come back here as delegate calls. The form reaches this screen through a
 * plain pointer, and the notification and run-loop callbacks capture it the same way, so the
 * destructor has to undo these ties. Demo data is unpacked on a separate thread that reports back
 * through the main loop; the demo login and the destructor both wait for that thread.
 */
#include "Classes/Login/WeclomeViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/ImagePreload.h"
#include "Platform/Graphics/PangoContext.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Window.h"

namespace {
constexpr double kKeyboardDuration = 0.3;
// Shared by prepareFirstFrame() and viewDidLoad(), so the file loaded ahead is the one the screen
// then shows.
constexpr const char* kBackgroundName = "bg-welcome.png";
} // namespace

void WeclomeViewController::prepareFirstFrame() {
    gfx::prepareThreadFonts(LoginCheckBox::fonts());
    gfx::preloadImageFile(SkinManager::skinImagePathFromImageName(std::string(kBackgroundName)));
}

WeclomeViewController::WeclomeViewController(ScreenHooks hooks) : hooks(std::move(hooks)) {}

// Pending calls and observers hold a bare this and must go first. The thread is joined because
// destroying a joinable std::thread ends the program, so closing the screen during unpacking waits
// for it. The form may be held elsewhere and outlive the screen, hence its delegate is cleared.
WeclomeViewController::~WeclomeViewController() {
    fnd::RunLoop::main().cancelAll(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (demoUnpacker_.joinable()) demoUnpacker_.join();
    if (loginCheckBox) loginCheckBox->delegate = nullptr;
}

// Needs the screen to be owned by a shared_ptr, as make() arranges, because shared_from_this() is
// called here.
void WeclomeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::blackColor());
    homeBg = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 748});
    homeBg->setImage(SkinManager::skinFromImageName(std::string(kBackgroundName)));
    homeBg->setUserInteractionEnabled(true);
    view()->addSubview(homeBg);
    loginCheckBox = std::make_shared<LoginCheckBox>(gfx::Rect{0, 0, 1024, 740});
    loginCheckBox->delegate = this;
    loginCheckBox->hooks = hooks;
    homeBg->addSubview(loginCheckBox);

    auto session = LoginMode::sharedInstance();
    session->delegate = std::static_pointer_cast<WeclomeViewController>(shared_from_this());
    // The first request starts the transport (TLS set-up, its worker thread): it
    // goes on the main loop's next turn, after the screen is drawn.
    fnd::RunLoop::main().performAfter(0, [] { LoginMode::sharedInstance()->checkAppVersion(true); }, this);

    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::KeyboardWillShowNotification,
                       [this](const fnd::Notification&) { keyboardMoves(kKeyboardLift); });
    center.addObserver(this, ui::KeyboardWillHideNotification, [this](const fnd::Notification&) { keyboardMoves(0); });
}

// y is the new position, not a distance: -120 lifts the background and 0 puts it back, so a
// repeated "will show" does not lift it twice. The form moves along as its subview.
void WeclomeViewController::keyboardMoves(double y) {
    if (!homeBg) return;
    ui::ImageView* background = homeBg.get();
    ui::View::animate(kKeyboardDuration, [background, y] {
        gfx::Rect frame = background->frame();
        frame.origin.y = y;
        background->setFrame(frame);
    });
}

void WeclomeViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Runs at each appearance, so the flag keeps a second unpacking from starting beside a running
    // one. Without the bundled archive no wait box opens.
    if (!unpackingDemo_ && SkinManager::sharedInstance().needInitializeDemo() &&
        !fnd::AppPaths::resourcePath("DEMO_Zh", "zip").empty()) {
        unpackDemoData();
    }
}

void WeclomeViewController::unpackDemoData() {
    unpackingDemo_ = true;
    MessageBox::sharedInstance().BeginBlockWait(Language::text("INITEALIZINGDATA"), kDemoWaitTimeout);
    // Assigning to a joinable std::thread would end the program, so a finished earlier thread
    // still has to be joined.
    if (demoUnpacker_.joinable()) demoUnpacker_.join();
    // Held weakly so that the worker does not keep the screen alive; if the screen is gone when
    // the posted call runs, lock() gives null and nothing happens.
    std::weak_ptr<WeclomeViewController> screen = std::static_pointer_cast<WeclomeViewController>(shared_from_this());
    demoUnpacker_ = std::thread([screen] {
        SkinManager::sharedInstance().initializeDemoZip();
        // The flag and the wait box belong to the main loop, so the thread posts the ending
        // instead of calling synFinish() itself.
        fnd::RunLoop::main().post([screen] {
            if (auto self = screen.lock()) self->synFinish();
        });
    });
}

void WeclomeViewController::synFinish() {
    unpackingDemo_ = false;
    MessageBox::sharedInstance().EndBlockWait();
}

// The form exists only from viewDidLoad() on; an earlier language change has nothing to update
// here.
void WeclomeViewController::updateLanguage(BaseViewController*) {
    if (loginCheckBox) loginCheckBox->updateLanguage();
}

void WeclomeViewController::login(const LoginInfo& info, bool isFromInput, bool isAutoLogin) {
    MessageBox::sharedInstance().BeginBlockWait(Language::text("LOGINWAITING"), kLoginWaitTimeout);
    auto session = LoginMode::sharedInstance();
    // Set again before each login, so that the answers reach this screen even if the session's
    // delegate was changed since viewDidLoad().
    session->delegate = std::static_pointer_cast<WeclomeViewController>(shared_from_this());
    session->login(info, isFromInput, isAutoLogin);
}

// Blocks the calling thread until a running unpacking is through. After the join the thread is no
// longer joinable, so a second demo login goes straight on.
void WeclomeViewController::login(const std::string& demoClientId) {
    // The demo login opens the unpacked data: an unpacking that outlived its wait box ends first.
    if (demoUnpacker_.joinable()) demoUnpacker_.join();
    auto session = LoginMode::sharedInstance();
    session->delegate = std::static_pointer_cast<WeclomeViewController>(shared_from_this());
    session->loginWithDemo(demoClientId);
}

void WeclomeViewController::loginSuccess() {
    MessageBox::sharedInstance().EndBlockWait();
    // The shell replaces this screen from within the call.
    auto keep = shared_from_this();
    const auto session = LoginMode::existingInstance();
    // Without a session or with an unset hook the wait box still closes and this screen simply
    // stays.
    if (session && session->hooks.application.showMainController) session->hooks.application.showMainController();
}

void WeclomeViewController::loginErroWithMessage(const std::string& message) {
    showAlertView(Language::text("NOTIFICATION"), message);
}

void WeclomeViewController::changeLoginButState() {
    if (loginCheckBox) loginCheckBox->changeButState();
}

void WeclomeViewController::showAlertView(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>(title, message, nullptr, Language::text("OK"));
    alert->show();
}
