#include "DemoScreen.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Host/Automation.h"
#include "Platform/Host/Headless.h"
#include "Platform/Host/SdlHost.h"
#include "Platform/UI/Window.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestHome.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <thread>
#include <unistd.h>

using namespace ui;
using gfx::Rect;
using testsupport::pixelsUnlike;

namespace {

bool near(gfx::Color a, gfx::Color b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) < 0.06;
}

} // namespace

class Host : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        screen = std::make_shared<DemoScreen>();
        window->setRootViewController(screen);
        automation = std::make_unique<host::Automation>(*window);
        automation->runPending();
    }
    void TearDown() override {
        automation.reset();
        window.reset();
        screen.reset();
        TestHome::TearDown();
    }
    std::unique_ptr<Window> window;
    std::shared_ptr<DemoScreen> screen;
    std::unique_ptr<host::Automation> automation;
};

TEST_F(Host, DemonstrationRendersWhatItsFramesSay) {
    std::string path = home + "/demo.png";
    ASSERT_TRUE(automation->saveScreenshot(path));
    testsupport::keepScreenshot(path);
    gfx::Image shot = gfx::Image::imageWithContentsOfFile(path);
    ASSERT_EQ(shot.pixelWidth(), 1024);
    ASSERT_EQ(shot.pixelHeight(), 768);
    gfx::Color background = gfx::Color::rgb255(240, 240, 236);
    // The status bar strip is the window's black; the screen starts below it.
    EXPECT_TRUE(near(shot.pixelAt(500, 10), gfx::Color::blackColor()));
    EXPECT_TRUE(near(shot.pixelAt(10, 30), background));
    // The button's colour fills its frame (moved down by the 20-point bar), its title inside.
    EXPECT_TRUE(near(shot.pixelAt(45, 195), gfx::Color::rgb255(53, 107, 168)));
    EXPECT_GT(pixelsUnlike(shot, {60, 195, 160, 34}, gfx::Color::rgb255(53, 107, 168)), 100);
    // Title text lies in the title's frame and nowhere right of it.
    EXPECT_GT(pixelsUnlike(shot, {40, 50, 300, 40}, background), 300);
    EXPECT_EQ(pixelsUnlike(shot, {650, 50, 300, 40}, background), 0);
    // The field is white with a grey placeholder; the table white with text in its rows.
    EXPECT_TRUE(near(shot.pixelAt(360, 125), gfx::Color::whiteColor()));
    EXPECT_GT(pixelsUnlike(shot, {50, 125, 150, 30}, gfx::Color::whiteColor()), 50);
    EXPECT_GT(pixelsUnlike(shot, {510, 120, 200, 44}, gfx::Color::whiteColor()), 100);
    EXPECT_TRUE(near(shot.pixelAt(900, 690), gfx::Color::whiteColor()));
}

TEST_F(Host, AutomationDrivesTheScreenThroughItsEvents) {
    ASSERT_TRUE(automation->type(automation->viewWithText("Your name"), "Ada"));
    EXPECT_EQ(screen->field->text(), "Ada");
    EXPECT_TRUE(window->isKeyboardVisible());
    ASSERT_TRUE(automation->tap(automation->viewWithText("Say hello")));
    ASSERT_NE(AlertView::currentAlert(), nullptr);
    EXPECT_EQ(AlertView::currentAlert()->message(), "Hello, Ada!");
    // The alert covers the screen: a tap on the button now reaches the alert's dimming.
    automation->tap(screen->button.get());
    EXPECT_EQ(AlertView::queuedAlertCount(), 0u);
    ASSERT_TRUE(automation->tap(automation->viewWithText("OK")));
    EXPECT_EQ(screen->tappedButtons, (std::vector<int>{1}));
    EXPECT_EQ(AlertView::currentAlert(), nullptr);

    // Rows by text; the data source was asked only for the rows that show.
    EXPECT_LE(screen->cellsAsked, 14);
    ASSERT_TRUE(automation->tap(automation->viewWithText("Cherry")));
    EXPECT_EQ(screen->selectedRows, (std::vector<int>{2}));
    EXPECT_EQ(automation->viewWithText("Raspberry"), nullptr);
    automation->drag({700, 600}, {700, 300});
    automation->advance(0.5);
    EXPECT_NE(automation->viewWithText("Raspberry"), nullptr);
    EXPECT_EQ(automation->viewsOfClass("TableViewCell").size(), screen->table->visibleCells().size());
    EXPECT_EQ(automation->viewOfClass("DemoScreen"), nullptr); // controllers are not views
    EXPECT_NE(automation->viewOfClass("TableView"), nullptr);

    // Hidden and transparent views are neither shown nor tappable.
    screen->button->setAlpha(0);
    EXPECT_FALSE(automation->tap(screen->button.get()));
    screen->button->setAlpha(1);
    screen->button->setHidden(true);
    EXPECT_FALSE(automation->isShown(screen->button.get()));
    // A view moved out beside the window is shown but out of a finger's reach.
    screen->button->setHidden(false);
    const gfx::Rect frame = screen->button->frame();
    screen->button->setFrame({1100, frame.y(), frame.width(), frame.height()});
    EXPECT_TRUE(automation->isShown(screen->button.get()));
    EXPECT_FALSE(automation->isWithinReach(screen->button.get()));
    EXPECT_FALSE(automation->tap(screen->button.get()));
    EXPECT_FALSE(automation->longPress(screen->button.get()));
    EXPECT_EQ(screen->tappedButtons, (std::vector<int>{1}));
}

TEST_F(Host, RunsInARealWindow) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    std::string path = home + "/window.png";
    ASSERT_TRUE(testsupport::pictureOfRealWindow(*window, "Vantorel demonstration", path));
    testsupport::keepScreenshot(path);
    gfx::Image shown = gfx::Image::imageWithContentsOfFile(path);
    ASSERT_EQ(shown.pixelWidth(), 1024);
    // Not blank: the screen's colours are there, where the frames put them.
    EXPECT_TRUE(near(shown.pixelAt(45, 195), gfx::Color::rgb255(53, 107, 168)));
    EXPECT_TRUE(near(shown.pixelAt(10, 30), gfx::Color::rgb255(240, 240, 236)));
    EXPECT_GT(pixelsUnlike(shown, {0, 0, 1024, 768}, gfx::Color::blackColor()), 500000);
}

// The frames go to the display through the window's own framebuffer: no
// OpenGL driver (in software, where there is no GPU) is loaded for them.
TEST_F(Host, ARealWindowPresentsWithoutOpenGL) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    host::SdlHost sdl(*window, "Vantorel demonstration");
    ASSERT_TRUE(sdl.open());
    sdl.runFor(0.2);
    screen->title->setText("Changed");
    sdl.runFrame();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::vector<std::string> drivers;
    while (std::getline(maps, line)) {
        for (const char* name : {"libGL", "libEGL", "_dri.so", "libgallium", "libvulkan"}) {
            if (line.find(name) != std::string::npos) drivers.push_back(line.substr(line.rfind(' ') + 1));
        }
    }
    EXPECT_TRUE(drivers.empty()) << "loaded for the window: " << drivers.front();
    // What the window shows is the drawn frame, the change included.
    gfx::Image shown = sdl.readScreen();
    gfx::Image expected = host::renderWindow(*window);
    ASSERT_EQ(shown.pixelWidth(), 1024);
    int unlike = 0;
    for (int y = 0; y < 768; y += 3)
        for (int x = 0; x < 1024; x += 3) {
            if (!near(shown.pixelAt(x, y), expected.pixelAt(x, y))) ++unlike;
        }
    EXPECT_LT(unlike, 20);
}

// An idle window draws nothing and sleeps; work posted from another thread
// wakes it at once, and the change it makes reaches the screen.
TEST_F(Host, AnIdleWindowSleepsUntilWorkComes) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    fnd::Clock::restoreSystem(); // the wait follows real timers
    host::SdlHost sdl(*window, "Vantorel demonstration");
    ASSERT_TRUE(sdl.open());
    sdl.runFor(0.2);
    const int frames = window->drawnFrameCount();
    sdl.runFor(0.3);
    ASSERT_EQ(window->drawnFrameCount(), frames) << "an idle window drew";
    std::thread worker([this] {
        usleep(50000);
        fnd::RunLoop::main().post([this] { screen->title->setText("Changed"); });
    });
    auto start = std::chrono::steady_clock::now();
    sdl.waitForWork(10.0);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    worker.join();
    ASSERT_LE(waited, 5.0) << "the posted work did not wake the window";
    sdl.runFrame();
    ASSERT_EQ(screen->title->text(), "Changed");
    ASSERT_EQ(window->drawnFrameCount(), frames + 1);
    // Only the title's area was drawn again.
    EXPECT_TRUE(window->lastDrawnArea().intersects(screen->title->convertRectToView(screen->title->bounds(), nullptr)));
    EXPECT_LE(window->lastDrawnArea().width(), 700);
    EXPECT_LE(window->lastDrawnArea().height(), 100);
    // The screen shows the new title where the old one was drawn.
    gfx::Image shown = sdl.readScreen();
    gfx::Image expected = host::renderWindow(*window);
    int unlike = 0;
    for (int y = 50; y < 90; ++y)
        for (int x = 40; x < 640; ++x) {
            if (!near(shown.pixelAt(x, y), expected.pixelAt(x, y))) ++unlike;
        }
    EXPECT_LT(unlike, 20);
}
