// How fast the program shows itself: from nothing to the first drawn frame of
// the login screen (a fresh home, as a first start has), and one redraw of the
// login screen and of the home tab.
#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/LoginModelDelegate.h"
#include "Classes/Shell/ShellSetup.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/Headless.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Gives the same path for the same name within one process, so whatever an earlier round left
// there is removed first. The defaults and the secure store are reset only after the home has
// moved, so that neither carries on with values from the previous home.
std::string freshHome(const std::string& name) {
    std::string home =
        std::filesystem::temp_directory_path().string() + "/vantorel-bench-" + name + "-" + std::to_string(::getpid());
    fnd::FileManager::removeItem(home);
    fnd::AppPaths::setHome(home);
    fnd::AppPaths::ensureFolders();
    fnd::UserDefaults::resetStandard();
    fnd::SecureStore::resetShared();
    return home;
}

// Drops state that lives in the process rather than in the home folder. Without it a second start
// in the same process would find the session, languages and data model of the first.
void forgetEverything() {
    DataAccessManager::releaseDataModel();
    LoginMode::freeInstance();
    LanguageManager::resetSharedInstance();
    Language::resetLanguageCache();
    fnd::RunLoop::main().reset();
}

// The demo clients in place, so that no first-start unpacking runs beside the screen.
void demoFoldersInPlace() {
    for (const char* folder : SkinManager::kDemoFolders) {
        fnd::FileManager::createDirectory(fnd::AppPaths::documents() + "/" + folder, true);
    }
}

// The shell's own screens: the catalogue and customer tabs stay plain.
ShellScreens shellScreens() {
    // Changes a local copy of the program's screens, so the full set stays as it was for other
    // callers.
    ShellScreens screens = programScreens();
    screens.catalog = nullptr;
    screens.customer = nullptr;
    return screens;
}

void BM_ColdStartToFirstLoginFrame(benchmark::State& state) {
    ::setenv("VANTOREL_SECURE_STORE", "file", 1);
    const ShellScreens screens = shellScreens();
    for (auto _ : state) {
        state.PauseTiming();
        std::string home = freshHome("start");
        demoFoldersInPlace();
        forgetEverything();
        state.ResumeTiming();
        {
            // The timed part runs from the delegate's construction to the rendered frame; making
            // the home and clearing old state happen while the clock is stopped.
            VantorelAppDelegate app(screens);
            app.didFinishLaunchingWithOptions();
            gfx::Image frame = host::renderWindow(*app.window);
            benchmark::DoNotOptimize(frame);
            // Pausing inside the block keeps the delegate's destruction out of the measured time.
            // The clock starts again only after the clean-up below.
            state.PauseTiming();
        }
        // Runs after the block has ended, so the delegate is gone before the shared objects it
        // worked with are released.
        forgetEverything();
        fnd::FileManager::removeItem(home);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToFirstLoginFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Sets up one screen, lets it settle and then times only repeated drawing. With home true it goes
// through a demo login to the main controller; otherwise it stays on the login screen.
void redraw(benchmark::State& state, bool home) {
    ::setenv("VANTOREL_SECURE_STORE", "file", 1);
    std::string folder = freshHome(home ? "home" : "login");
    forgetEverything();
    // The demo login needs the unpacked demo data, while the login screen gets by with empty
    // folders.
    if (home) SkinManager::sharedInstance().initializeDemoZip();
    else demoFoldersInPlace();
    {
        VantorelAppDelegate app(shellScreens());
        app.didFinishLaunchingWithOptions();
        if (home) {
            struct Screen : LoginModelDelegate {
                explicit Screen(VantorelAppDelegate& app) : app(app) {}
                void loginSuccess() override { app.showMainController(); }
                // A plain reference to the delegate on the stack, which is why the session's link
                // to this object is cleared before that delegate goes out of scope.
                VantorelAppDelegate& app;
            };
            auto screen = std::make_shared<Screen>(app);
            auto session = LoginMode::sharedInstance();
            session->delegate = screen;
            session->loginWithDemo("quenlar_");
            session->delegate.reset();
        }
        // Gives work queued by the launch or login 0.3 seconds to run, so that it does not fall
        // into the measured redraws.
        fnd::RunLoop::main().runFor(0.3);
        // The first render creates the target, and the loop draws into that same image, so its
        // allocation is not counted.
        gfx::Image target = host::renderWindow(*app.window);
        for (auto _ : state) {
            host::renderWindowInto(*app.window, target);
            benchmark::DoNotOptimize(target);
        }
    }
    forgetEverything();
    fnd::FileManager::removeItem(folder);
}

void BM_RedrawLoginScreen(benchmark::State& state) { redraw(state, false); }
void BM_RedrawHome(benchmark::State& state) { redraw(state, true); }
BENCHMARK(BM_RedrawLoginScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawHome)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
