/*
 * Puts a demo client's catalogue on screen so that a test can act on it as a person would and then
 * read the outcome from the database, the toasts or a picture. SetUp goes from the test home
 * through the clock, the demo data and the login to the window, and TearDown takes these down from
 * the window back to the home. Toasts are read from the views present at that moment, so a test
 * checks them before it calls settle.
 */
#pragma once

#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Window.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// A demo login into a fresh home with a 1024 x 768 window driven by automation.
class DemoCatalog : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        clock->set(static_cast<double>(std::time(nullptr)));
        ASSERT_TRUE(SkinManager::sharedInstance().initializeDemoZip());
        login("quenlar_");
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        automation = std::make_unique<host::Automation>(*window);
    }
    void TearDown() override {
        while (ui::AlertView::currentAlert()) ui::AlertView::currentAlert()->dismissWithClickedButtonIndex(0, false);
        // The automation was built on a reference to the window, so it has to go before the window
        // does.
        automation.reset();
        window.reset();
        QuoteOrderStore::freeInstance();
        TestHome::TearDown();
    }

    void login(const std::string& clientId) {
        ASSERT_TRUE(testsupport::logIntoDemoClient(clientId));
        data = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(data->hasModels());
    }

    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        // The views are picked by class name, which is what the static cast relies on. A toast
        // without its animationView has no text to read and is passed over.
        for (ui::View* v : automation->viewsOfClass("UIToast")) {
            auto* toast = static_cast<UIToast*>(v);
            if (toast->animationView) texts.push_back(toast->animationView->text());
        }
        return texts;
    }
    bool toastShown(const std::string& text) const {
        for (const auto& t : toastTexts())
            if (t == text) return true;
        return false;
    }
    // Lets every toast and animation finish.
    void settle(double seconds = 6) { automation->advance(seconds); }

    // VANTOREL_SCREENSHOTS names a folder that keeps the pictures for a person to look at.
    gfx::Image shoot(const std::string& name) {
        // The picture is written to the test home and read back from there, so pixel checks see
        // the saved file.
        std::string path = home + "/" + name + ".png";
        EXPECT_TRUE(automation->saveScreenshot(path));
        testsupport::keepScreenshot(path);
        return gfx::Image::imageWithContentsOfFile(path);
    }

    std::shared_ptr<DataAccessManager> data;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<host::Automation> automation;
};
