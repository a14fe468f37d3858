#pragma once

// The program launched against the test back end: a session test's back end,
// fixtures and server settings, and the shell started on them as after an
// earlier start of this version; the steps a person takes on the login form.
#include "tests/session/SessionFixture.h"
#include "tests/shell/ShellFixture.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Login/LoginCheckBox.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/Sync/SyncViewController.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/UI/NavigationController.h"

#include <utility>

namespace shelltest {

class BackendShell : public sessiontest::SessionTest, public ShellHarness {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Started before with this version: the server settings stay pointed at the back end.
        fnd::UserDefaults::standard().setString("App_version", fnd::AppPaths::appVersion());
        for (const char* folder : SkinManager::kDemoFolders)
            fm::createDirectory(fnd::AppPaths::documents() + "/" + folder);
        prepareBackend();
        launch(home);
    }
    void TearDown() override {
        shutDown();
        SessionTest::TearDown();
    }
    // What a test changes in the back end's fixtures before the program starts.
    virtual void prepareBackend() {}

    WeclomeViewController* loginScreen() const {
        return dynamic_cast<WeclomeViewController*>(app->window->rootViewController());
    }
    // The text of the wait box shown now, or "".
    std::string waitBoxText() const {
        if (MessageBox::sharedInstance().waitMsgBoxtag() == 0 || !alert()) return "";
        auto* label = dynamic_cast<ui::Label*>(alert()->viewWithTag(childMsgBox::kTextLabelTag));
        return label ? label->text() : "";
    }
    // Types the user, password and client into the login form, each in place
    // of what the field showed (a remembered login fills them in).
    void fillLoginForm(const std::string& client = "ACME") {
        ASSERT_NE(loginScreen(), nullptr);
        LoginCheckBox* form = loginScreen()->loginCheckBox.get();
        const std::pair<ui::TextField*, std::string> fields[] = {{form->userNameInputText.get(), "rep"},
                                                                 {form->passWordInputText.get(), "secret"},
                                                                 {form->clientIDInputText.get(), client}};
        for (const auto& [field, text] : fields) {
            ASSERT_TRUE(automation->tap(field));
            automation->pressKey("ctrl+a");
            automation->typeText(text);
            automation->runPending();
            ASSERT_EQ(field->text(), text);
        }
    }
    // Types the login into the form and taps the login button.
    void typeLogin(const std::string& client = "ACME") {
        ASSERT_NO_FATAL_FAILURE(fillLoginForm(client));
        ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("LOGINBUT"))));
    }
    SyncViewController* syncScreen() const {
        auto* navigation = dynamic_cast<ui::NavigationController*>(tabs()->viewControllers()[6].get());
        return navigation ? dynamic_cast<SyncViewController*>(navigation->viewControllers().front().get()) : nullptr;
    }
};

} // namespace shelltest
