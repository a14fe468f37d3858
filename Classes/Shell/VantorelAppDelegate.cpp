#include "Classes/Shell/VantorelAppDelegate.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestCheckVersion.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Shell/LoginServices.h"
#include "Classes/Shell/ShellSettings.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Shell/VantorelNavigationController.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/OpenUrl.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UrlEscape.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace fm = fnd::FileManager;

namespace {

VantorelAppDelegate* running = nullptr;

constexpr const char* kAppVersionKey = "App_version";
constexpr const char* kUpdateSignKey = "UpdateVersionSign";
constexpr const char* kUpdateSuggestKey = "UpdateVersionSuggest";

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// An alert whose answer goes to a function: the session model's questions.
// It keeps itself alive until its alert is answered or dismissed.
class AnswerToFunction : public ui::AlertViewDelegate {
public:
    explicit AnswerToFunction(std::function<void(int)> onButton) : onButton_(std::move(onButton)) {}
    static void show(const std::string& title, const std::string& message, const std::string& cancel,
                     const std::string& other, int tag, std::function<void(int)> onButton) {
        auto answer = std::make_shared<AnswerToFunction>(std::move(onButton));
        live().insert(answer);
        std::vector<std::string> others;
        if (!other.empty()) others.push_back(other);
        auto alert = std::make_shared<ui::AlertView>(title, message, answer.get(), cancel, others);
        alert->setTag(tag);
        alert->show();
    }

private:
    static std::set<std::shared_ptr<AnswerToFunction>>& live() {
        static std::set<std::shared_ptr<AnswerToFunction>> answers;
        return answers;
    }
    void clickedButtonAtIndex(ui::AlertView*, int buttonIndex) override {
        auto onButton = std::move(onButton_);
        onButton_ = nullptr;
        if (onButton) onButton(buttonIndex);
    }
    void didDismissWithButtonIndex(ui::AlertView*, int) override {
        for (auto it = live().begin(); it != live().end(); ++it) {
            if (it->get() == this) {
                live().erase(it); // this goes with it: nothing may follow
                return;
            }
        }
    }
    std::function<void(int)> onButton_;
};

} // namespace

VantorelAppDelegate::VantorelAppDelegate(ShellScreens screens)
    : screens(std::move(screens)), window(std::make_shared<ui::Window>()) {
    running = this;
    loginServices_ = std::make_unique<LoginServices>(sessionHooks());
}

VantorelAppDelegate::~VantorelAppDelegate() {
    fnd::RunLoop::main().cancelAll(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (hostReach) hostReach->stopNotifier();
    // The login in progress ends with the program, as at a logout, except for
    // what downloads received: a later run continues those.
    if (auto downloads = SaleslibraryModel::existingInstance()) downloads->keepPartialFiles();
    // Whoever still holds the session reaches nothing of this delegate through it.
    if (auto session = LoginMode::existingInstance()) session->hooks = {};
    loginServices_.reset();
    NetworkModel::sharedInstance()->setLockHandler({});
    if (running == this) running = nullptr;
}

VantorelAppDelegate* VantorelAppDelegate::sharedAppDelegate() { return running; }

// ---- start-up ----

bool VantorelAppDelegate::didFinishLaunchingWithOptions() {
    // Before anything is read or any login runs: no password left in the clear,
    // nothing of the home readable by other users of the machine.
    fnd::SecureStore::removeClearTextLeftover();
    if (!fnd::AppPaths::makeHomePrivate()) fnd::Log("could not make the application home private");
    auto& defaults = fnd::UserDefaults::standard();
    LanguageManager::sharedInstance().setCurrentLanguage(int(defaults.integerForKey(LanguageManager::kLanguageKey)));

    std::string bundleVersion = fnd::AppPaths::appVersion();
    auto stored = defaults.stringForKey(kAppVersionKey);
    if (stored && !stored->empty() && *stored == bundleVersion) {
        PublicFunction::changeAllClientFolderToLower();
    } else {
        // Each write of the defaults is on disk at once.
        defaults.setString(kAppVersionKey, bundleVersion);
        PublicFunction::resetUserSetting();
        PublicFunction::moveAllClientFolderToTmp();
    }
    PublicFunction::GetServer();
    currentVersion = bundleVersion;
    NetworkModel::sharedInstance()->setLockHandler(
        [this](const std::string& status, const std::optional<std::string>& message) {
            logoutWithLockedUser(status, message);
        });

    fnd::NotificationCenter::defaultCenter().addObserver(
        this, fnd::Reachability::ChangedNotification, [this](const fnd::Notification& n) { reachabilityChanged(n); });
    hostReach = fnd::Reachability::reachabilityWithHostName(ShellSettings::probeHost());
    // Starting the notifier loads GIO's network modules on its thread: that waits
    // for the main loop's first turn, after the login screen's first frame.
    fnd::RunLoop::main().performAfter(0, [this] { hostReach->startNotifier(); }, this);

    fnd::setUncaughtExceptionHandler(&VantorelAppDelegate::handleUncaughtException);

    window->setRootViewController(makeLoginScreen());
    window->makeKeyAndVisible();
    return true;
}

SessionHooks VantorelAppDelegate::sessionHooks() {
    SessionHooks hooks;
    hooks.application.currentVersion = [this] { return currentVersion; };
    hooks.application.showLoginPage = [this] { showLoginPage(); };
    hooks.application.CheckAppVersionReturn = [this](const std::shared_ptr<CheckAppVersionRst>& reply) {
        CheckAppVersionReturn(reply);
    };
    hooks.application.loginScreenIsRoot = [this] { return loginScreenIsRoot(); };
    hooks.application.showMainController = [this] { showMainController(); };
    hooks.application.showSyncController = [this] { showSyncController(); };
    hooks.application.setBadgeValue = [this](const std::string& value, int tag, bool animated) {
        if (tabBarController) tabBarController->setBadgeValue(value, tag, animated);
    };
    hooks.waitBox.BeginBlockWait = [](const std::string& text, double timeout) {
        MessageBox::sharedInstance().BeginBlockWait(text, timeout);
    };
    hooks.waitBox.ChangeWaitMessage = [](const std::string& text) {
        MessageBox::sharedInstance().ChangeWaitMessage(text);
    };
    hooks.waitBox.EndBlockWait = [] { MessageBox::sharedInstance().EndBlockWait(); };
    hooks.waitBox.waitMsgBoxtag = [] { return MessageBox::sharedInstance().waitMsgBoxtag(); };
    hooks.alert.show = &AnswerToFunction::show;
    return hooks;
}

std::shared_ptr<ui::ViewController> VantorelAppDelegate::makeLoginScreen() const {
    const auto& factory = screens.loginScreen;
    if (factory) {
        if (auto screen = factory()) return screen;
    }
    return std::make_shared<ui::ViewController>();
}

void VantorelAppDelegate::applicationWillEnterForeground() { LoginMode::sharedInstance()->checkDeviceStatus(); }

void VantorelAppDelegate::applicationWillTerminate() {
    fnd::RunLoop::main().cancelAll(this);
    if (hostReach) hostReach->stopNotifier();
}

// ---- reachability ----

void VantorelAppDelegate::reachabilityChanged(const fnd::Notification& notification) {
    auto* notifier = static_cast<const fnd::Reachability*>(notification.object);
    if (!notifier) return;
    bool reachable = notifier->currentReachabilityStatus() != fnd::Reachability::NotReachable;
    fnd::NotificationCenter::defaultCenter().post(reachable ? "netconnect" : "netUnconnect");
}

// ---- what the window shows ----

bool VantorelAppDelegate::loginScreenIsRoot() const {
    auto* root = window->rootViewController();
    return root && !dynamic_cast<VantorelNavigationController*>(root);
}

void VantorelAppDelegate::showMainController() {
    auto* root = window->rootViewController();
    if (root && dynamic_cast<VantorelNavigationController*>(root)) return;
    auto tabs = std::make_shared<UITabBarControllerExt>(screens);
    auto navigation = std::make_shared<VantorelNavigationController>(tabs);
    tabBarController = tabs;
    window->setRootViewController(navigation);
}

void VantorelAppDelegate::showSyncController() {
    if (tabBarController) tabBarController->selectTab(UITabBarControllerExt::kSyncTab);
    fnd::RunLoop::main().performAfter(
        kSyncStartDelay, [] { SyncModel::sharedInstance()->startSyncData(); }, this);
}

void VantorelAppDelegate::showLoginPage() {
    fnd::RunLoop::main().cancelAll(this);
    // The login ends with everything it made; the next one starts from nothing.
    loginServices_.reset();
    loginServices_ = std::make_unique<LoginServices>(sessionHooks());
    // The next session starts the library's grid in its default layout.
    isFileDisPlayTwoColumn = false;
    LanguageManager::sharedInstance().removeAllLanugageNotification();
    // The tab controller stays referenced until the next login replaces it.
    window->setRootViewController(makeLoginScreen());
}

// ---- lock statuses ----

void VantorelAppDelegate::logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message) {
    deviceStatus = status;
    if (!message) return;
    if (status != "114" && status != "207" && status != "11411") return;
    // A login answered with a lock status is still waiting. Alerts here show one
    // after another, so the wait box would hide the lock alert until it timed
    // out: the login is answered, its wait box closes now.
    if (loginScreenIsRoot() && MessageBox::sharedInstance().waitMsgBoxtag() != 0) {
        MessageBox::sharedInstance().EndBlockWait();
    }
    auto alert =
        std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), *message, self(), Language::text("OK"));
    alert->setTag(kLockAlertTag);
    alert->show();
}

void VantorelAppDelegate::lockAlertClosed() {
    if (deviceStatus == "114") {
        wipeRememberedClients();
    } else if (deviceStatus == "11411") {
        LoginMode::sharedInstance()->removeBlockAccount();
    }
    if (loginScreenIsRoot()) {
        MessageBox::sharedInstance().EndBlockWait();
    } else {
        showLoginPage();
    }
}

void VantorelAppDelegate::wipeRememberedClients() {
    // The open database lies in one of these folders: close it before they go.
    DataAccessManager::releaseDataModel();
    std::string documents = fnd::AppPaths::documents();
    for (const auto& entry : RememberedLogins::entries()) {
        if (!entry.is_object() || !entry.contains(RememberedLogins::kClientID)) continue;
        const auto& client = entry[RememberedLogins::kClientID];
        if (!client.is_string()) continue;
        // Only a plain name can name a client folder; anything else is left alone.
        std::string folder = fm::childPath(documents, lowercase(client.get<std::string>()));
        if (folder.empty()) {
            fnd::Log("lock: a remembered client id that names no folder was skipped");
            continue;
        }
        if (fm::fileExists(folder)) fm::removeItem(folder);
    }
    PublicFunction::clearUserDefault();
    // The remembered passwords go with the list, after whatever was asked of the
    // store before (a password being remembered), off the main thread.
    fnd::SecureStore::perform([](fnd::SecureStore& store) { store.removeAll(); });
}

// ---- update offers ----

void VantorelAppDelegate::showPlainAlert(const std::string& message) {
    auto alert =
        std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message, nullptr, Language::text("OK"));
    alert->show();
}

void VantorelAppDelegate::CheckAppVersionReturn(const std::shared_ptr<CheckAppVersionRst>& reply) {
    if (!reply) return;
    auto session = LoginMode::sharedInstance();
    bool automatic = session->checkLocalVersion;
    // A check that failed says nothing about the version: never "up to date".
    if (!reply->isStatus("200")) {
        if (!automatic) showPlainAlert(reply->message.value_or(Language::text("115")));
        return;
    }
    int type = reply->updateType;
    if (!session->isNeedCheckVersionAlert(type)) return;
    if (type != 1 && type != 2 && type != 3) {
        if (!automatic) showPlainAlert(Language::text("LATESTVERSIONMSG"));
        return;
    }
    std::string title = Language::text("NEWVERSIONFOUND") + " " + reply->appVersion.value_or("");
    std::shared_ptr<ui::AlertView> offer;
    if (type == 3) {
        offer = std::make_shared<ui::AlertView>(title, reply->updateMessage(), self(), Language::text("UPDATENOW"));
        offer->setTag(kUpdateForcedAlertTag);
    } else {
        offer = std::make_shared<ui::AlertView>(title, reply->updateMessage(), self(), Language::text("LATER"),
                                                std::vector<std::string>{Language::text("UPDATENOW")});
        offer->setTag(type == 2 ? kUpdateSuggestAlertTag : kUpdateSignAlertTag);
    }
    PublicFunction::setTextAlignment(gfx::TextAlignment::Left, offer.get());
    offer->show();
}

void VantorelAppDelegate::openUpdatePage() {
    // No code is downloaded or installed here: the update page opens in the
    // browser, and only as a web address.
    std::string page = ShellSettings::updatePageAddress();
    if (!fnd::isWebAddress(page)) {
        fnd::Log("update: the configured update page is not an http or https address; not opened");
        return;
    }
    fnd::openURL(page);
}

void VantorelAppDelegate::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    if (!alert) return;
    switch (alert->tag()) {
    case kLockAlertTag: lockAlertClosed(); break;
    case kUpdateForcedAlertTag: openUpdatePage(); break;
    case kUpdateSignAlertTag:
    case kUpdateSuggestAlertTag:
        if (buttonIndex == 1) {
            openUpdatePage();
        } else {
            fnd::UserDefaults::standard().setDate(
                alert->tag() == kUpdateSignAlertTag ? kUpdateSignKey : kUpdateSuggestKey, fnd::Clock::current());
            showPlainAlert(Language::text("CANCELUPDATEMSG"));
        }
        break;
    default: break;
    }
}

// ---- crash report ----

namespace {
std::string joinedStack(const fnd::CrashReport& report) {
    std::string stack;
    for (size_t i = 0; i < report.callStack.size(); ++i) stack += (i ? "<br>" : "") + report.callStack[i];
    return stack;
}
} // namespace

std::string VantorelAppDelegate::crashReportMailLink(const fnd::CrashReport& report,
                                                     const std::string& supportAddress) {
    const std::string body = "Thanks to your help!<br><br><br>error detail:<br>" + report.name +
                             "<br>--------------------------<br>" + report.reason + "<br>---------------------<br>" +
                             joinedStack(report);
    // Each part escaped on its own: an "&", "=" or "?" in the exception's text
    // stays text and never ends the body or adds a field.
    return "mailto://" + fnd::percentEscape(supportAddress, fnd::kMailtoAddressCharacters) +
           "?subject=" + fnd::percentEscape("bug report", fnd::kMailtoValueCharacters) +
           "&body=" + fnd::percentEscape(body, fnd::kMailtoValueCharacters);
}

void VantorelAppDelegate::handleUncaughtException(const fnd::CrashReport& report) {
    std::string stack = joinedStack(report);
    fnd::Log("the name is %s,the reason is %s,the arr is %s", report.name.c_str(), report.reason.c_str(),
             stack.c_str());
    // A pre-filled mail in the desktop's mail program; nothing is sent without the user.
    fnd::openURL(crashReportMailLink(report, ShellSettings::supportAddress()));
}
