#pragma once

// The program launched against the test back end: a session test's back end,
// fixtures and server settings, and the shell started on them as after an
// earlier start of this version.
#include "tests/session/SessionFixture.h"
#include "tests/shell/ShellFixture.h"

#include "Classes/Login/LoginCheckBox.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/Sync/SyncViewController.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/UI/NavigationController.h"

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
    // Types the login into the form and taps the login button.
    void typeLogin(const std::string& client = "ACME") {
        LoginCheckBox* form = loginScreen()->loginCheckBox.get();
        ASSERT_TRUE(automation->type(form->userNameInputText.get(), "rep"));
        ASSERT_TRUE(automation->type(form->passWordInputText.get(), "secret"));
        ASSERT_TRUE(automation->type(form->clientIDInputText.get(), client));
        ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("LOGINBUT"))));
    }
    SyncViewController* syncScreen() const {
        auto* navigation = dynamic_cast<ui::NavigationController*>(tabs()->viewControllers()[6].get());
        return navigation ? dynamic_cast<SyncViewController*>(navigation->viewControllers().front().get()) : nullptr;
    }
};

} // namespace shelltest
