/*
 * Runs the client's session from login to an online, offline or demo state and reports the outcome
 * to a weakly held delegate. An accepted login passes from loginRespond through a delayed
 * configuration request to configRespond, and through a skin download when the skin is absent or
 * outdated, before success is told. Replies arrive in ReciveHttpRespondInfo, which sorts them by
 * command code. An expired delegate marks a silent login with no screen waiting, so several paths
 * drop the delegate once the outcome is told. Requests read their values from the session, which
 * must be filled before sending.
 */
#include "Classes/Login/LoginMode.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Login/UnsentWork.h"
#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestCheckDeviceStatus.h"
#include "Classes/Network/RequestCheckVersion.h"
#include "Classes/Network/RequestConfig.h"
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestGetUserinfo.h"
#include "Classes/Network/RequestLogin.h"
#include "Classes/Network/RequestSyncDataFinish.h"
#include "Classes/Network/SessionValues.h"
#include "Database/DataAccessManager.h"
#include "Database/ServiceSlot.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cstdlib>
#include <mutex>

namespace fm = fnd::FileManager;

namespace {
struct MadeLoginMode : LoginMode {};

const char* const kAppVersionSuffix = "App_version";
const char* const kSyncFlagSuffixes[] = {"FileSynced", "ProductSynced", "CustomerSynced", "IconSynced"};
const double kUpdateOfferPause = 604800; // seven days

void send(const std::shared_ptr<RequestInterfaceBase>& request, std::weak_ptr<NetworkRecDelegate> receiver) {
    // Held weakly, so a request under way does not keep the session alive, and set before sending
    // so that the reply has somewhere to go.
    request->receiveDelegete = std::move(receiver);
    NetworkModel::sharedInstance()->sendRequest(request);
}

std::string replyMessage(const NetBaseRst& reply) { return reply.message.value_or(std::string()); }
} // namespace

std::shared_ptr<LoginMode> LoginMode::sharedInstance() {
    return ServiceSlot<LoginMode>::current().get([] {
        // The data store opens for the client of whatever session is current then.
        static std::once_flag installed;
        // This factory runs again after each freeInstance, but the source needs installing only
        // once: it looks up sharedInstance on every call instead of capturing one session.
        std::call_once(installed,
                       [] { DataAccessManager::setContextSource([] { return sharedInstance()->clientContext(); }); });
        auto session = std::make_shared<MadeLoginMode>();
        SessionIdentity::setCurrent(session);
        return session;
    });
}

std::shared_ptr<LoginMode> LoginMode::existingInstance() { return ServiceSlot<LoginMode>::current().existing(); }

void LoginMode::freeInstance() {
    ServiceSlot<LoginMode>::current().reset();
    // Whoever still holds the dropped session, the helpers below no longer read it.
    SessionIdentity::setCurrent(nullptr);
}

std::string LoginMode::applicationVersion() const {
    // A version reported by the application's hook takes precedence over the built-in one.
    const auto& reported = hooks.application.currentVersion;
    return reported ? reported() : SessionIdentity::applicationVersion();
}

LoginMode::LoginMode() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Both observers are registered under this, which lets the destructor remove them with one
    // call.
    center.addObserver(this, "netconnect", [this](const fnd::Notification&) { netConnected(); });
    center.addObserver(this, "netUnconnect", [this](const fnd::Notification&) { netUnconnect(); });
}

LoginMode::~LoginMode() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // The alert may still be on screen; without this its answer would reach a destroyed session.
    if (auto alert = stayOfflineAlert_.lock()) alert->delegate = nullptr;
    // No delayed step of this session may run once it is gone.
    fnd::RunLoop::main().cancelAll(this);
}

std::shared_ptr<LoginInfo> LoginMode::loginInfo() const {
    // Builds a new snapshot on each call, used both to save the user's row and to check an offline
    // login against it.
    auto info = std::make_shared<LoginInfo>();
    info->accountId = acountID;
    info->passWord = password;
    info->clientId = clientID;
    info->deviceId = deviceID;
    info->email = email;
    info->companyName = companyName;
    info->companyLink = companyLink;
    info->userAccess = userAccess;
    return info;
}

ClientContext LoginMode::clientContext() const { return ClientContext::forClient(clientID, acountID, vendorId); }

// Keeps stored flags apart by client: client "abc" and "IconSynced" give "abc-IconSynced".
std::string LoginMode::clientKey(const std::string& suffix) const { return clientID + "-" + suffix; }

std::string LoginMode::skinFolderPath() const {
    std::string folder = DataAccessManager::clientFolderPath();
    // An empty result means there is no client folder; callers test for it before they look at or
    // remove anything on disk.
    return folder.empty() ? std::string() : fm::appendingPathComponent(folder, SkinManager::kSkinFolder);
}

// ---- wait box and delegate ----

void LoginMode::beginWait(const char* key) {
    auto& box = hooks.waitBox;
    // Each wait box function is replaced separately: a hook that is set is called instead of the
    // shared MessageBox.
    if (box.BeginBlockWait) {
        box.BeginBlockWait(Language::text(key), kWaitBoxTimeout);
    } else {
        MessageBox::sharedInstance().BeginBlockWait(Language::text(key), kWaitBoxTimeout);
    }
}

void LoginMode::endWait() {
    auto& box = hooks.waitBox;
    if (box.EndBlockWait) {
        box.EndBlockWait();
    } else {
        MessageBox::sharedInstance().EndBlockWait();
    }
}

void LoginMode::tellSuccess() {
    // The lock keeps the screen alive during the call; with no screen left, the message is
    // dropped.
    if (auto screen = delegate.lock()) screen->loginSuccess();
}

void LoginMode::tellError(const std::string& message) {
    if (auto screen = delegate.lock()) screen->loginErroWithMessage(message);
}

void LoginMode::tellChangeButState() {
    if (auto screen = delegate.lock()) screen->changeLoginButState();
}

// Unlike tellError, this does not lose the message when no screen is waiting: it falls back to an
// alert. That matters after a silent login, where a failed resync would otherwise go unnoticed.
void LoginMode::tellNotice(const std::string& message) {
    if (auto screen = delegate.lock()) {
        screen->loginErroWithMessage(message);
        return;
    }
    std::string title = Language::text("NOTIFICATION");
    auto& alert = hooks.alert;
    if (alert.show) {
        alert.show(title, message, Language::text("OK"), std::string(), kNoticeAlertTag, [](int) {});
        return;
    }
    auto shown = std::make_shared<ui::AlertView>(title, message, nullptr, Language::text("OK"));
    shown->setTag(kNoticeAlertTag);
    shown->show();
}

// ---- logins ----

void LoginMode::login(const LoginInfo& info, bool isFromInput, bool isAutoLogin) {
    fromInput = isFromInput;
    acountID = info.accountId;
    clientID = info.clientId;
    password = info.passWord;
    deviceID = info.deviceId;
    autoLogin = isAutoLogin;
    // Comes after the fields are set, because the data store's context is built from this
    // session's client and account.
    DataAccessManager::sessionChanged();
    sendLogin();
}

void LoginMode::sendLogin() {
    // The request takes its values from this session.
    send(std::make_shared<RequestLogin>(), weak_from_this());
}

bool LoginMode::loginWithDemo(const std::string& demoClientId) {
    // Only the two demo clients are accepted; for any other name the session is left untouched.
    if (demoClientId != SkinManager::kDemoFolders[0] && demoClientId != SkinManager::kDemoFolders[1]) return false;
    auto keepAlive = shared_from_this(); // the screen may log out from loginSuccess
    clientID = demoClientId;
    password = demoClientId;
    deviceID = demoClientId;
    acountID = "DEMO";
    companyName = "Demo Company";
    // The client has just changed, so the data model held for the previous one is let go before
    // the configuration is read.
    DataAccessManager::releaseDataModel();
    auto& skins = SkinManager::sharedInstance();
    // Unpacks the demo archive only if it is still needed and the application carries it.
    if (skins.needInitializeDemo() && !fnd::AppPaths::resourcePath("DEMO_Zh", "zip").empty()) skins.initializeDemoZip();
    auto config = ConfigManager::sharedInstance();
    config->setModelDescArray(ConfigManager::flagsFromDesc(config->queryConfig()->desc));
    if (!delegate.expired()) {
        loginType = Demo;
        tellSuccess();
        delegate.reset();
    }
    return true;
}

std::int32_t LoginMode::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) {
    // The casts below drop a reply whose type does not fit its command code, and the result is 0
    // in every case.
    if (!reply) return 0;
    switch (reply->cmdCode) {
    case RequestLogin::kCmdCode:
        if (auto login = std::dynamic_pointer_cast<LoginRst>(reply)) loginRespond(login);
        break;
    case RequestConfig::kCmdCode:
        if (auto config = std::dynamic_pointer_cast<ConfigRst>(reply)) configRespond(config);
        break;
    case RequestRuntimeConfig::kCmdCode:
        if (reply->isStatus("200")) {
            if (auto config = std::dynamic_pointer_cast<ConfigRst>(reply)) {
                ConfigManager::sharedInstance()->syncConfigData(config->configTable);
            }
        } else {
            fnd::Log("run-time configuration not updated: status %s", reply->status.value_or("").c_str());
        }
        break;
    case RequestCheckDeviceStatus::kCmdCode:
        NetworkModel::sharedInstance()->logoutWithLockedUser(reply->status.value_or(""), reply->message);
        break;
    case RequestCheckVersion::kCmdCode:
        if (hooks.application.CheckAppVersionReturn) {
            hooks.application.CheckAppVersionReturn(std::dynamic_pointer_cast<CheckAppVersionRst>(reply));
        }
        break;
    case RequestGetUserinfo::kCmdCode:
        if (auto info = std::dynamic_pointer_cast<GetUserinfoRst>(reply)) userinfoRespond(info);
        break;
    case RequestDownload::kCmdCode:
        if (auto download = std::dynamic_pointer_cast<DownloadRst>(reply)) skinDownloadRespond(download);
        break;
    default: // 259, 517 (the skin's acknowledgement) and the rest
        break;
    }
    return 0;
}

// Has three outcomes. Status 200 takes over the session values and goes on to the configuration,
// 999 tries the data stored on the device, and anything else is a refusal. A refusal is told to
// the waiting screen or, after a silent login, put to the user as a question.
void LoginMode::loginRespond(const std::shared_ptr<LoginRst>& reply) {
    if (reply->isStatus("200")) {
        needUpdate = reply->needUpdate;
        needUpdateSkin = reply->needUpdateSkin;
        loginType = Online;
        sessionId = reply->sessionId.value_or("");
        // An absent vendor id gives 0, and so does text that does not begin with a number.
        vendorId = std::atoi(reply->vendor_id.value_or("0").c_str());
        // The server's client id replaces the one sent, unless it is empty. This has to precede
        // sessionChanged and the steps below, which derive the data folder and the stored keys
        // from it.
        if (reply->clientId && !reply->clientId->empty()) clientID = *reply->clientId;
        email = reply->email.value_or("");
        companyName = reply->companyName.value_or("");
        companyLink = reply->companyLink.value_or("");
        userAccess = reply->userAccess;
        DataAccessManager::sessionChanged();

        ConfigManager::sharedInstance()->resetUserData();
        if (reply->needSyncAll) {
            // The resync must not lose what the representative has not sent yet.
            switch (UnsentWork::removeClientDataKeepingUnsentWork([this] { removeBlockAccount(); })) {
            case UnsentWork::Resync::Done: break;
            case UnsentWork::Resync::Stopped: tellNotice(Language::text("FULLSYNCSTOPPED")); break;
            case UnsentWork::Resync::RestoreFailed: tellNotice(Language::text("UNSENTWORKNOTRESTORED")); break;
            }
        }
        // Must follow the resync above: removeBlockAccount deletes the client folder and a
        // remembered login of this user, and would take entries written earlier with it. A silent
        // login leaves the remembered entry as it is.
        if (fromInput) refreshLastLogininfo();
        DataAccessManager::sharedDataModel()->saveUserInfo(loginInfo());
        // Has to run before the configuration reply, since removing an old skin here is what makes
        // configRespond download a new one.
        versionCompare();
        if (reply->needSyncAll) {
            beginWait("LOGINSUCCESSANDBOUND");
            auto step = [this] {
                auto keepAlive = shared_from_this();
                showRequestConfigTittle();
            };
            // The step is registered under this session, so the destructor cancels it and the
            // captured pointer cannot outlive its object. The delay leaves the first wait message
            // up before the next one replaces it.
            fnd::RunLoop::main().performAfter(kStepDelay, step, this);
        } else {
            showRequestConfigTittle();
        }
        return;
    }

    if (reply->isStatus("999")) {
        // The button and the wait box are restored first, because offlineLogin may end early with
        // an error of its own.
        tellChangeButState();
        DataAccessManager::releaseDataModel();
        endWait();
        offlineLogin();
        return;
    }

    if (!delegate.expired()) {
        // With None, netConnected does not send the refused login again.
        loginType = None;
        tellChangeButState();
        DataAccessManager::releaseDataModel();
        endWait();
        tellError(replyMessage(*reply));
        delegate.reset();
        return;
    }

    // A silent login again that the server refused: ask whether to stay offline.
    std::string title = Language::text("NOTIFICATION");
    std::string message = replyMessage(*reply) + " " + Language::text("STAYOFFLINEORLOGIN");
    auto& alert = hooks.alert;
    if (alert.show) {
        // The alert can outlast the session; a late answer then finds nothing to lock and does
        // nothing.
        std::weak_ptr<LoginMode> self = weak_from_this();
        alert.show(title, message, Language::text("CANCEL"), Language::text("OK"), kStayOfflineAlertTag,
                   [self](int buttonIndex) {
                       if (auto session = self.lock()) {
                           session->alertViewClickedButtonAtIndex(kStayOfflineAlertTag, buttonIndex);
                       }
                   });
        return;
    }
    auto shown =
        std::make_shared<ui::AlertView>(title, message, static_cast<ui::AlertViewDelegate*>(this),
                                        Language::text("CANCEL"), std::vector<std::string>{Language::text("OK")});
    shown->setTag(kStayOfflineAlertTag);
    // Remembered so that the destructor can detach itself from an alert that is still open.
    stayOfflineAlert_ = shown;
    shown->show();
}

void LoginMode::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    auto keepAlive = shared_from_this(); // the answer may log out
    // Leads to the same handler as the hook's callback, so both kinds of alert treat the answer
    // alike.
    if (alert) alertViewClickedButtonAtIndex(alert->tag(), buttonIndex);
}

void LoginMode::offlineLogin() {
    std::string folder = DataAccessManager::clientFolderPath();
    // Without a client folder there is nothing on the device to check the login against, so a
    // first login needs the network.
    if (folder.empty() || !fm::isDirectory(folder)) {
        tellError(Language::text("FIRSTLOGINNETWORKERRO"));
        return;
    }
    auto data = DataAccessManager::sharedDataModel();
    std::string answer = data->checkLocalUserInfo(loginInfo());
    if (answer != "200") {
        // Any answer other than "200" is itself the language key of the message to show.
        tellError(Language::text(answer));
        return;
    }
    // Without a stored row the email and company values stay as they were.
    if (auto row = data->getUserInfo(acountID)) {
        email = row->email;
        companyLink = row->companyLink;
        companyName = row->companyName;
    }
    refreshLastLogininfo();
    // Sent through the error callback although the login goes on: the screen can receive this
    // message and then loginSuccess.
    tellError(Language::text("USINGOFFLINE"));
    if (!applyStoredModuleFlags(true)) return;
    if (!delegate.expired()) {
        loginType = Offline;
        tellSuccess();
        delegate.reset();
    }
}

// Loads the module flags from the stored configuration. With requireFlags an empty description
// counts as a failure; without it only a missing row or description does. On failure it closes the
// wait box and tells the error itself, so callers just return.
bool LoginMode::applyStoredModuleFlags(bool requireFlags) {
    auto row = DataAccessManager::sharedDataModel()->queryConfig(std::string("configuration"));
    bool usable = row && row->desc && (!requireFlags || !row->desc->empty());
    if (!usable) {
        endWait();
        tellError(Language::text("CONFIGRATIONINFOERROR"));
        return false;
    }
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::flagsFromDesc(row->desc));
    return true;
}

void LoginMode::versionCompare() {
    if (clientID.empty()) return;
    std::string current = applicationVersion();
    auto& defaults = fnd::UserDefaults::standard();
    auto stored = defaults.stringForKey(clientKey(kAppVersionSuffix));
    // The version is kept per client, so after an application update each client passes this point
    // once, at its next accepted login.
    if (stored && !stored->empty() && *stored == current) return;
    // The skin is fetched again with the configuration after a version change.
    std::string skins = skinFolderPath();
    if (!skins.empty() && fm::fileExists(skins)) fm::removeItem(skins);
    DataAccessManager::sharedDataModel()->updateVersion();
    // Written last, after the old skin is gone and the database has been updated.
    defaults.setString(clientKey(kAppVersionSuffix), current);
}

void LoginMode::showRequestConfigTittle() {
    auto& box = hooks.waitBox;
    int openTag = box.waitMsgBoxtag ? box.waitMsgBoxtag() : MessageBox::sharedInstance().waitMsgBoxtag();
    // A tag of 0 means that no wait box is open. After a full resync one already is, so its text
    // is changed instead of opening a second.
    if (openTag != 0) {
        if (box.ChangeWaitMessage) {
            box.ChangeWaitMessage(Language::text("SYNUSERCONFIG"));
        } else {
            MessageBox::sharedInstance().ChangeWaitMessage(Language::text("SYNUSERCONFIG"));
        }
    } else {
        beginWait("SYNUSERCONFIG");
    }
    // Registered under this session too, so the request is not sent if the session goes away
    // during the delay.
    fnd::RunLoop::main().performAfter(
        kStepDelay, [this] { requestConfig(); }, this);
}

void LoginMode::requestConfig() {
    auto request = std::make_shared<RequestConfig>();
    request->clientId = sessionvalue::present(clientID);
    send(request, weak_from_this());
}

void LoginMode::configRespond(const std::shared_ptr<ConfigRst>& reply) {
    if (!reply->isStatus("200")) {
        endWait();
        tellError(replyMessage(*reply));
        return;
    }
    ConfigManager::sharedInstance()->syncConfigData(reply->configTable);
    std::string skins = skinFolderPath();
    // Either reason is enough: no skin folder, as after versionCompare removed it, or the server's
    // flag for a newer skin. Success is then told by skinDownloadRespond instead of here.
    if (!skins.empty() && (!fm::isDirectory(skins) || needUpdateSkin)) {
        auto download = std::make_shared<RequestDownload>();
        download->imgType = 8;
        download->progressType = 1;
        download->fileNameList = std::vector<std::string>{SkinManager::kSkinArchive};
        send(download, weak_from_this());
        return;
    }
    if (!applyStoredModuleFlags(true)) return;
    if (!delegate.expired()) {
        tellSuccess();
    } else {
        // A silent login has no screen to tell, so the session closes the wait box itself.
        endWait();
    }
}

void LoginMode::skinDownloadRespond(const std::shared_ptr<DownloadRst>& reply) {
    // Acknowledged only once installed: the server sends an acknowledged skin
    // never again.
    if (reply->isStatus("200") && SkinManager::sharedInstance().installSkinArchive()) {
        needUpdateSkin = false;
        syncFinishedtype("skin");
    } else {
        // A failed download or installation does not stop the login; it continues with the skin
        // set up here.
        SkinManager::sharedInstance().initializeSkinImage();
    }
    if (delegate.expired()) endWait();
    // A client without a stored configuration is told so rather than left waiting.
    if (!applyStoredModuleFlags(false)) return;
    tellSuccess();
    delegate.reset();
}

void LoginMode::userinfoRespond(const std::shared_ptr<GetUserinfoRst>& reply) {
    // Any other status leaves the values from the login in place.
    if (!reply->isStatus("200")) return;
    email = reply->email.value_or("");
    companyName = reply->companyName.value_or("");
    companyLink = reply->companyLink.value_or("");
    userAccess = reply->userAccess;
    DataAccessManager::sharedDataModel()->saveUserInfo(loginInfo());
}

void LoginMode::ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) {
    // The value is a fraction: 0.25 is logged as 25%.
    if (info) fnd::Log("skin download %.0f%%", static_cast<double>(info->downloadPercent) * 100.0);
}

void LoginMode::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
    // Index 0 is CANCEL and keeps the user offline; 1 is OK and opens the login page.
    if (tag != kStayOfflineAlertTag || buttonIndex != 1) return;
    if (hooks.application.showLoginPage) hooks.application.showLoginPage();
}

// ---- side calls ----

void LoginMode::checkAppVersion(bool automatic) {
    // Remembered for isNeedCheckVersionAlert, which treats a check asked for by the user
    // differently from an automatic one.
    checkLocalVersion = automatic;
    send(std::make_shared<RequestCheckVersion>(), weak_from_this());
}

void LoginMode::checkDeviceStatus() {
    // Offline, demo and logged-out sessions ask the server nothing; the next two calls hold to the
    // same rule.
    if (loginType != Online) return;
    send(std::make_shared<RequestCheckDeviceStatus>(), weak_from_this());
    checkAppVersion(true);
}

void LoginMode::getUserinfo() {
    if (loginType != Online) return;
    send(std::make_shared<RequestGetUserinfo>(), weak_from_this());
}

void LoginMode::getRuntimeConfig() {
    if (loginType != Online) return;
    auto request = std::make_shared<RequestRuntimeConfig>();
    request->clientId = sessionvalue::present(clientID);
    send(request, weak_from_this());
}

void LoginMode::syncFinishedtype(const std::string& tableType) {
    auto request = std::make_shared<RequestSyncDataFinish>();
    request->tableType = tableType;
    send(request, weak_from_this());
}

// Decides whether the result of a version check is shown. A check that was not automatic always
// shows it. An automatic one stays silent for type 0, and for types 1 and 2 while the user's
// postponement, stored under a separate key for each, still runs.
bool LoginMode::isNeedCheckVersionAlert(int updateType) {
    if (!checkLocalVersion) return true;
    if (updateType == 0) return false;
    if (updateType != 1 && updateType != 2) return true;
    const char* key = updateType == 1 ? "UpdateVersionSign" : "UpdateVersionSuggest";
    auto& defaults = fnd::UserDefaults::standard();
    auto postponed = defaults.dateForKey(key);
    if (!postponed) return true;
    // Six days after postponing, 518400 seconds, the offer stays hidden; after eight, 691200, the
    // key is removed and it shows again. At exactly 604800 it is still hidden.
    if (fnd::Clock::current() - *postponed > kUpdateOfferPause) {
        defaults.removeObjectForKey(key);
        return true;
    }
    return false;
}

// ---- local data ----

void LoginMode::removeBlockAccount() {
    // An empty client id skips only the folder; the remembered login and the flags are still dealt
    // with.
    std::string folder = clientID.empty() ? std::string() : DataAccessManager::clientFolderPath();
    if (!folder.empty() && fm::fileExists(folder)) {
        // The database in that folder is open: close it before the file goes.
        DataAccessManager::releaseDataModel();
        fm::removeItem(folder);
    }
    RememberedLogins::removeFirstOfUser(acountID);
    removeAllSyncFlag();
}

void LoginMode::removeAllSyncFlag() {
    auto& defaults = fnd::UserDefaults::standard();
    // The keys start with the current client id, so this must run before the session moves to
    // another client.
    for (const char* suffix : kSyncFlagSuffixes) defaults.removeObjectForKey(clientKey(suffix));
}

void LoginMode::refreshLastLogininfo() { RememberedLogins::refresh(acountID, clientID, deviceID, password, autoLogin); }

// ---- events ----

void LoginMode::netConnected() {
    auto& onLoginScreen = hooks.application.loginScreenIsRoot;
    // While the login screen is the root, reconnecting does not log in by itself.
    if (onLoginScreen && onLoginScreen()) return;
    // A demo session and one without a login have nothing to renew with the server.
    if (loginType == Demo || loginType == None) return;
    sendLogin();
}

void LoginMode::netUnconnect() {
    // An online session turns Offline, which holds back the side calls above until the next
    // netconnect logs it in again. A demo session does not depend on the network and stays as it
    // is.
    if (loginType != Demo) loginType = Offline;
}
