#include "tests/support/Programs.h"
#include "tests/support/VirtualDisplay.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Host/SdlHost.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestHome.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace ui;
using gfx::Rect;

namespace {

struct ChangeLog : TextFieldDelegate {
    std::vector<std::string> changes;
    bool shouldChangeCharactersInRange(TextField*, TextRange r, const std::string& s) override {
        changes.push_back(std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
        return true;
    }
};

using Results = std::map<std::string, std::string>;

void pushKey(SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void pushText(Uint32 type, const std::string& text, int start = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTEDITING) {
        std::strncpy(e.edit.text, text.c_str(), sizeof(e.edit.text) - 1);
        e.edit.start = start;
        e.edit.length = 0;
    } else {
        std::strncpy(e.text.text, text.c_str(), sizeof(e.text.text) - 1);
    }
    SDL_PushEvent(&e);
}

std::string selection(const TextField& f) {
    return std::to_string(f.selectedRange().location) + "," + std::to_string(f.selectedRange().length);
}

} // namespace

// Two fields in a real SDL window on an X display; each test runs whole in a
// fresh process (see FreshProcess.h) and records what the fields hold when done.
class WindowEditing : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        for (double y : {100.0, 160.0}) {
            auto f = std::make_shared<TextField>(Rect{40, y, 328, 40});
            f->setBorderStyle(TextField::BorderStyle::RoundedRect);
            f->setFont(gfx::Font::systemFontOfSize(18));
            window->addSubview(f);
            fields.push_back(f);
        }
        fields[0]->delegate = &log;
    }
    void TearDown() override {
        window.reset();
        TestHome::TearDown();
    }

    // Opens the window and runs the window's part here, on the main thread;
    // the driver's part (programs acting on the window from outside) runs on a
    // thread meanwhile and touches nothing of the window. Answers what the
    // window's part recorded.
    Results runInWindow(const std::function<void(host::SdlHost&, Results&)>& inWindow,
                        const std::function<void()>& driver = {}) {
        host::SdlHost sdl(*window, kTitle);
        if (!sdl.open()) {
            ADD_FAILURE() << "the window did not open";
            return {};
        }
        stopped = !driver;
        std::thread outside;
        if (driver) {
            outside = std::thread([&] {
                driver();
                stopped = true;
            });
        }
        Results results;
        inWindow(sdl, results);
        if (outside.joinable()) outside.join();
        return results;
    }
    // The window's loop while the driver acts on it from outside.
    void runUntilStopped(host::SdlHost& sdl) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stopped && std::chrono::steady_clock::now() < end && sdl.runFrame()) {
            editing = fields[0]->isFirstResponder() ? 0 : fields[1]->isFirstResponder() ? 1 : -1;
            ++frames;
            SDL_Delay(5);
        }
        sdl.runFrame();
    }
    // For the driver: waits until the window's loop shows the field being edited
    // (a click on a window the X server has not mapped yet is lost, so it is tried again).
    bool waitForEditing(int field, const std::function<int()>& click) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (click() != 0) return false;
            for (int i = 0; i < 100; ++i) {
                if (editing == field) return true;
                usleep(20000);
            }
        }
        return false;
    }
    void waitForFrames(int count) {
        for (int i = 0; i < 500 && frames < count; ++i) usleep(10000);
    }
    void record(Results& r) {
        r["first"] = fields[0]->text();
        r["second"] = fields[1]->text();
        r["selection"] = selection(*fields[0]);
        r["editing"] = fields[0]->isFirstResponder() ? "first" : fields[1]->isFirstResponder() ? "second" : "none";
        r["clipboard"] = Pasteboard::generalPasteboard().string();
        r["changes"] = std::to_string(log.changes.size());
        r["paste"] = log.changes.size() > 11 ? log.changes[11] : "";
        r["textInput"] = SDL_IsTextInputActive() ? "on" : "off";
    }

    static constexpr const char* kTitle = "Vantorel editing";
    std::unique_ptr<Window> window;
    std::vector<std::shared_ptr<TextField>> fields;
    ChangeLog log;
    std::atomic<bool> stopped{false};
    // Published by the window's loop for the driver's thread.
    std::atomic<int> editing{-1};
    std::atomic<int> frames{0};
};

// Keys and clicks as the X server delivers them, typed by xdotool.
TEST_F(WindowEditing, XInputEditsWithCaretSelectionAndClipboard) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::hasProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    Results r = runInWindow(
        [&](host::SdlHost& sdl, Results& results) {
            runUntilStopped(sdl);
            record(results);
        },
        [&] {
            // xdotool's type and key take every argument after them, so each goes alone;
            // the pauses let the window take a click (and start text input) before the keys come.
            auto click = [&](const char* x, const char* y) {
                return testsupport::runProgram({"xdotool", "search", "--sync", "--name", kTitle, "windowfocus", "%1", "mousemove",
                            "--window", "%1", x, y, "click", "1"});
            };
            auto xdotool = [&](const std::string& command, std::vector<std::string> args) {
                args.insert(args.begin(), {"xdotool", command, "--delay", "30"});
                return testsupport::runProgram(args);
            };
            const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
                {"type", {"hello world"}},
                {"key", {"Left", "shift+Home", "ctrl+c", "End", "ctrl+v", "BackSpace", "Delete", "Tab"}},
                {"key", {"ctrl+v", "shift+Left", "shift+Left", "ctrl+x", "Escape"}},
            };
            waitForFrames(3);
            ASSERT_TRUE(waitForEditing(0, [&] { return click("200", "120"); }));
            usleep(200000);
            for (auto& [command, args] : steps) {
                ASSERT_EQ(xdotool(command, args), 0);
                usleep(400000);
            }
            ASSERT_TRUE(waitForEditing(0, [&] { return click("48", "120"); }));
            usleep(200000);
            ASSERT_EQ(xdotool("type", {"X"}), 0);
            usleep(400000);
            // A drag with the button held selects from where it went down.
            ASSERT_EQ(testsupport::runProgram({"xdotool", "search",    "--sync",    "--name", kTitle,      "mousemove", "--window", "%1",
                           "46",      "120",       "mousedown", "1",      "mousemove", "--window",  "%1",       "80",
                           "121",     "mousemove", "--window",  "%1",     "120",       "122",       "mouseup",  "1"}),
                      0);
            usleep(400000);
        });
    EXPECT_EQ(r["first"], "Xhello worldhello wor");
    EXPECT_EQ(r["second"], "hello wo");
    EXPECT_EQ(r["clipboard"], "rl");
    EXPECT_EQ(r["editing"], "first");
    // The drag's selection starts at the first character and takes several.
    ASSERT_EQ(r["selection"].substr(0, 2), "0,");
    EXPECT_GE(std::stoi(r["selection"].substr(2)), 3);
    EXPECT_EQ(r["textInput"], "on");
    // Eleven letters, the paste, the backspace and the X: each one change, in characters.
    EXPECT_EQ(r["changes"], "14");
    EXPECT_EQ(r["paste"], "11,0 'hello worl'");
}

// The input method's events and keys with modifiers as SDL hands them to the
// host's loop: Chinese composed, shown at the caret, then committed.
TEST_F(WindowEditing, InputMethodTextArrivesThroughSdlEvents) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    Results r = runInWindow([&](host::SdlHost& sdl, Results& results) {
        fields[0]->becomeFirstResponder();
        sdl.runFrame();
        results["inputOn"] = SDL_IsTextInputActive() ? "on" : "off";
        gfx::Image before = sdl.readScreen();
        pushText(SDL_TEXTEDITING, "zhong", 5);
        sdl.runFrame();
        results["markedLatin"] = fields[0]->markedText();
        pushText(SDL_TEXTEDITING, "中文", 1);
        sdl.runFrame();
        results["marked"] = fields[0]->markedText();
        results["textWhileComposing"] = fields[0]->text();
        results["changesWhileComposing"] = std::to_string(log.changes.size());
        // The composed text is drawn in the field.
        gfx::Image shown = sdl.readScreen();
        int changed = 0;
        for (int y = 105; y < 135; ++y)
            for (int x = 47; x < 120; ++x) {
                gfx::Color a = before.pixelAt(x, y), b = shown.pixelAt(x, y);
                if (std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 0.3) ++changed;
            }
        results["composedInk"] = changed > 40 ? "yes" : "no";
        pushText(SDL_TEXTINPUT, "中文");
        sdl.runFrame();
        results["committed"] = fields[0]->text();
        results["markedAfter"] = fields[0]->markedText();
        results["change"] = log.changes.empty() ? "" : log.changes.back();
        pushKey(SDLK_LEFT, KMOD_NONE);
        pushKey(SDLK_HOME, KMOD_LSHIFT);
        sdl.runFrame();
        results["selection"] = selection(*fields[0]);
        pushKey(SDLK_c, KMOD_LCTRL);
        sdl.runFrame();
        char* clip = SDL_GetClipboardText();
        results["clipboard"] = clip ? clip : "";
        SDL_free(clip);
        pushKey(SDLK_END, KMOD_NONE);
        pushKey(SDLK_v, KMOD_LCTRL);
        pushKey(SDLK_TAB, KMOD_NONE);
        sdl.runFrame();
        results["afterPaste"] = fields[0]->text();
        results["tabbed"] = fields[1]->isFirstResponder() ? "yes" : "no";
        pushKey(SDLK_ESCAPE, KMOD_NONE);
        sdl.runFrame();
        results["inputAfterEscape"] = SDL_IsTextInputActive() ? "on" : "off";
    });
    EXPECT_EQ(r["inputOn"], "on");
    EXPECT_EQ(r["markedLatin"], "zhong");
    EXPECT_EQ(r["marked"], "中文");
    EXPECT_EQ(r["textWhileComposing"], "");
    EXPECT_EQ(r["changesWhileComposing"], "0");
    EXPECT_EQ(r["composedInk"], "yes");
    EXPECT_EQ(r["committed"], "中文");
    EXPECT_EQ(r["markedAfter"], "");
    EXPECT_EQ(r["change"], "0,0 '中文'");
    EXPECT_EQ(r["selection"], "0,1");
    EXPECT_EQ(r["clipboard"], "中");
    EXPECT_EQ(r["afterPaste"], "中文中");
    EXPECT_EQ(r["tabbed"], "yes");
    EXPECT_EQ(r["inputAfterEscape"], "off");
}
