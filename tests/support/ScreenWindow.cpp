/*
 * Keeps a key window and the automation that drives it alive from openWindow to closeWindow. A
 * screenshot needs both: the automation writes a PNG into the folder, and the picture returned is
 * read back from that file.
 */
#include "tests/support/ScreenWindow.h"

#include "Classes/Common/MessageBox.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "tests/support/ScreenPictures.h"

#include <gtest/gtest.h>

namespace testsupport {

void ScreenWindow::openWindow(const std::string& folder) {
    shotFolder = folder;
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    automation = std::make_unique<host::Automation>(*window);
}

void ScreenWindow::dismissAlerts() {
    MessageBox::sharedInstance().EndBlockWait();
    while (ui::AlertView* shown = ui::AlertView::currentAlert()) shown->dismissWithClickedButtonIndex(0, false);
    fnd::RunLoop::main().runPending();
}

void ScreenWindow::closeWindow() {
    // The automation was built on a reference to the window, so it goes first.
    automation.reset();
    window.reset();
}

gfx::Image ScreenWindow::screenshot(const std::string& name) {
    std::string path = shotFolder + "/" + name + ".png";
    // EXPECT only records a failed save, so the steps below still run.
    EXPECT_TRUE(automation->saveScreenshot(path));
    keepScreenshot(path);
    return gfx::Image::imageWithContentsOfFile(path);
}

} // namespace testsupport
