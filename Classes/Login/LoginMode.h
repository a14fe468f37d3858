#pragma once

#include "Classes/Common/SessionIdentity.h"
#include "Classes/Login/AppDelegateHooks.h"
#include "Classes/Login/LoginModelDelegate.h"
#include "Database/LoginInfo.h"
#include "Classes/Network/NetworkRecDelegate.h"
#include "Database/ClientContext.h"
#include "Platform/UI/AlertView.h"

#include <cstdint>
#include <memory>
#include <string>

class LoginRst;
class ConfigRst;
class DownloadRst;
class GetUserinfoRst;

// The session: who is logged in, for which client, and how. Every per-client
// folder, database file, defaults key and request parameter is formed from
// clientID and acountID, its SessionIdentity, which it makes the current one. It
// performs the online, offline and demo logins, the set-up after an online login
// (migration, configuration, skin) and the session's side calls (user details,
// run-time configuration, device status, version).
// Main thread only; replies of its requests come back to ReciveHttpRespondInfo.
class LoginMode : public SessionIdentity,
                  public NetworkRecDelegate,
                  private ui::AlertViewDelegate,
                  public std::enable_shared_from_this<LoginMode> {
public:
    enum LoginType { None = -1, Online = 1, Offline = 2, Demo = 3 };

    static std::shared_ptr<LoginMode> sharedInstance();
    // Drops the session so that the next sharedInstance() makes a fresh one.
    static void freeInstance();
    // The session when one has been made, without making one.
    static std::shared_ptr<LoginMode> existingInstance();

    std::string email;
    std::string companyName;
    std::string companyLink;
    std::string sessionId;
    int vendorId = 0;
    int userAccess = 0;
    int loginType = None;
    bool fromInput = false;
    bool autoLogin = false;
    bool needUpdate = false;
    bool needUpdateSkin = false;
    bool checkLocalVersion = false;
    std::weak_ptr<LoginModelDelegate> delegate; // never called once gone; cleared after each outcome
    // What the session reaches of the shell and the screens, handed in by whoever
    // makes the session (the owner of the login). Without wait-box hooks the
    // shared MessageBox is used, without an alert hook a ui::AlertView with this
    // session as its delegate.
    SessionHooks hooks;

    // The current login as a new record; the session id is not part of it.
    std::shared_ptr<LoginInfo> loginInfo() const;
    // The client, account and vendor of this session, for the data store and for
    // work handed to other threads, which never read the session themselves.
    ClientContext clientContext() const;

    // What the application delegate reports through the hooks, else the built-in version.
    std::string applicationVersion() const override;

    // ---- logins ----
    // Takes account, client, password and device id from the record and sends
    // the login (258).
    void login(const LoginInfo& info, bool isFromInput, bool isAutoLogin);
    // One of the demo clients "quenlar_" and "brastim_"; no request. Answers NO
    // (and changes nothing) for any other id.
    bool loginWithDemo(const std::string& demoClientId);

    // ---- side calls ----
    // The version check (263); automatic YES when nobody asked for it.
    void checkAppVersion(bool automatic);
    // Online sessions only: the device status (262), then an automatic version check.
    void checkDeviceStatus();
    // Online sessions only: the user details (264).
    void getUserinfo();
    // Online sessions only: the run-time configuration (261).
    void getRuntimeConfig();
    // Acknowledges a finished part (517), "skin" here.
    void syncFinishedtype(const std::string& tableType);
    // Whether the update offer of that type is to be shown now.
    bool isNeedCheckVersionAlert(int updateType);

    // ---- local data ----
    // Deletes the client folder, the user's remembered login and the sync flags.
    void removeBlockAccount();
    // Removes the four sync flags of the current client.
    void removeAllSyncFlag();
    // Updates the remembered logins for the current user and client.
    void refreshLastLogininfo();
    // "<clientID>-<suffix>", the per-client user-defaults key.
    std::string clientKey(const std::string& suffix) const;

    // ---- events ----
    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) override;
    // The answer to the alert tagged 256 (stay offline or log in).
    void alertViewClickedButtonAtIndex(int tag, int buttonIndex);
    // "netconnect": a silent login again, unless on the login screen, offline-less or demo.
    void netConnected();
    // "netUnconnect": the session drops to offline unless it is a demo.
    void netUnconnect();

    static constexpr int kStayOfflineAlertTag = 256;
    static constexpr int kNoticeAlertTag = 257; // a notice with only an OK button
    static constexpr double kWaitBoxTimeout = 300;
    static constexpr double kStepDelay = 1.5;

    LoginMode(const LoginMode&) = delete;
    LoginMode& operator=(const LoginMode&) = delete;
    ~LoginMode() override;

protected:
    LoginMode();

private:
    void sendLogin();
    void loginRespond(const std::shared_ptr<LoginRst>& reply);
    void offlineLogin();
    void versionCompare();
    void showRequestConfigTittle();
    void requestConfig();
    void configRespond(const std::shared_ptr<ConfigRst>& reply);
    void skinDownloadRespond(const std::shared_ptr<DownloadRst>& reply);
    void userinfoRespond(const std::shared_ptr<GetUserinfoRst>& reply);
    // Hands the stored module flags to ConfigManager; false when no row is stored.
    bool applyStoredModuleFlags(bool requireFlags);
    std::string skinFolderPath() const;
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;

    // Wait box and delegate, each skipped when absent.
    void beginWait(const char* key);
    void endWait();
    void tellSuccess();
    void tellError(const std::string& message);
    void tellChangeButState();
    // A notice that must reach the user also during a silent login: through the
    // login screen when it waits for this login, else in an alert of its own.
    void tellNotice(const std::string& message);

    std::weak_ptr<ui::AlertView> stayOfflineAlert_;
};
