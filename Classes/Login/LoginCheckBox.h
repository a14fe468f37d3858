#pragma once

#include "Classes/Common/LinkLabel.h"
#include "Classes/Login/AutoInputTextField.h"
#include "Classes/Login/LoginItemList.h"
#include "Classes/Login/ScreenHooks.h"
#include "Database/LoginInfo.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the login form asks of the welcome screen.
class LoginDelegate : public ui::Referable {
public:
    virtual ~LoginDelegate() = default;
    // A login from the fields or from a remembered-user tile.
    virtual void login(const LoginInfo& /*info*/, bool /*isFromInput*/, bool /*isAutoLogin*/) {}
    // A demo tile: the demo client's id.
    virtual void login(const std::string& /*demoClientId*/) {}
};

// The login form on the welcome background: user id, password and client id with
// completion from the remembered logins, the shortcut box, the login button, the
// forgotten-password link, the free-trial button and the tile strip with its
// page control.
class LoginCheckBox : public ui::View,
                      public ui::TextFieldDelegate,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public LoginItemListDelegate,
                      public LinkLabelDelegate,
                      private ui::AlertViewDelegate {
public:
    static constexpr int kForgotPasswordTag = 1001;
    static constexpr int kReplaceShortcutAlertTag = 1002;
    static constexpr const char* kLoginCellIdentifier = "LoginCell";

    explicit LoginCheckBox(gfx::Rect frame = {0, 0, 1024, 740});
    ~LoginCheckBox() override;

    // The fonts of the form's texts.
    static std::vector<gfx::Font> fonts();

    ui::WeakRef<LoginDelegate> delegate;
    // What the form's links open, handed on by its screen.
    ScreenHooks hooks;

    // Ends editing of the active field.
    void resignTextFirstResponder();
    // Every tile unselected.
    void changeButState();
    // Re-reads every text of the form.
    void updateLanguage();

    // The login button and the client id field's return key.
    void loginButClick();
    // The shortcut box: toggles, and asks before taking a client's tile from another user.
    void setAutoLogin();
    bool isAutoLogin() const { return btnAutologin->isSelected(); }
    // A remembered tile of another user of the typed client.
    bool isExistCheck() const;
    // After the password: the client ids remembered for this user and password.
    void autoLoadCompanyId();

    std::shared_ptr<AutoInputTextField> userNameInputText;
    std::shared_ptr<ui::TextField> passWordInputText;
    std::shared_ptr<AutoInputTextField> clientIDInputText;
    std::shared_ptr<ui::View> glowingUser, glowingPassword, glowingClient;
    std::shared_ptr<ui::Button> btnAutologin;
    std::shared_ptr<ui::Button> loginBut;
    std::shared_ptr<LinkLabel> forgotPasswordLink;
    std::shared_ptr<ui::Button> btnFreeTrial;
    std::shared_ptr<LoginItemList> loginItemList;
    std::shared_ptr<ui::PageControl> pageControl;
    std::shared_ptr<ui::TableView> loginTableView;
    std::vector<std::string> loginData;
    ui::TextField* activeField = nullptr;
    ui::TextField* shouldActiveField = nullptr;
    bool pageControlUsed = false;

    // ---- text fields ----
    bool textFieldShouldBeginEditing(ui::TextField* field) override;
    void textFieldDidBeginEditing(ui::TextField* field) override;
    void textFieldDidEndEditing(ui::TextField* field) override;
    bool shouldChangeCharactersInRange(ui::TextField* field, ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldClear(ui::TextField* field) override;
    bool textFieldShouldReturn(ui::TextField* field) override;

    // ---- the client id drop-down ----
    int numberOfRowsInSection(ui::TableView*, int) override { return int(loginData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;

    // ---- the tile strip and its page control ----
    void scrollViewDidScroll(ui::ScrollView* scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView* scrollView) override;
    void changePage();
    void loginItemClick(LoginItem* item) override;
    void loginItemDelete(LoginItem* item) override;

    void linkLabelTouche(LinkLabel* label, int touchesWtihTag) override;

private:
    void buildControls();
    void addDefaultInfo();
    void placePageControl();
    void backgroundTapped(gfx::Point inForm);
    // The remembered values a field completes from; none for the password.
    std::vector<std::string> rememberedValues(const ui::TextField* field) const;
    AutoInputTextField* completingField(ui::TextField* field) const;
    // The completion becomes part of the field's text.
    void acceptCompletion(AutoInputTextField* field);
    ui::View* glowFor(const ui::TextField* field) const;
    void hideDropDown();
    void openSignUpPage();
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;
    // A tile's login once the secure store answered with its password (or none).
    void loginWithRememberedPassword(const std::string& clientId, const std::string& accountId,
                                     const std::optional<std::string>& password);
    // The client ids whose remembered password is the one typed, once the store answered.
    void showMatchingClients(const std::vector<std::string>& clients);

    std::weak_ptr<ui::AlertView> replaceAlert_;
    int passwordsAsked_ = 0; // tiles tapped: only the last one's answer logs in
};
