// What a person waits for when the program starts: the time from starting the
// program to its first frame drawn in a real window (an X display, Xvfb when
// there is none), beside a minimal SDL and pango window that draws one line of
// text the same way, and the program's resident memory at the login screen.
// Both are started as new processes of this program in turn, so that a drift
// of the machine's speed moves both alike.
#include "bench/ChildProcess.h"
#include "Platform/Foundation/AppPaths.h"
#include "app/ProgramStart.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kStartUpGoal = 1.2;  // times the minimal window
constexpr double kMemoryGoalMB = 70; // at the login screen

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    }
    return 0;
}

// What a child tells its parent: when its first frame was shown and its
// resident memory once it has settled.
void report(double frameAt, double rss) {
    std::printf("frame %.9f rss %.3f\n", frameAt, rss);
    std::fflush(stdout);
}

// The program as app/main.cpp starts it, up to its login screen.
int runProgram() {
    if (!fnd::AppPaths::ensureFolders()) return 1;
    ProgramStart program;
    if (!program.showLoginScreen()) return 1;
    const double frameAt = monotonicSeconds();
    program.window.runFor(0.5); // the login screen settles: its fades and first timers
    report(frameAt, residentMB());
    _exit(0);
}

// The least a window that shows text takes: SDL's window framebuffer and one
// line laid out by pango into a cairo picture copied into it.
int runMinimalWindow() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_SHOWN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768);
    cairo_t* cr = cairo_create(picture);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Helvetica 20");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "Vantorel", -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 100, 100);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(picture);
    SDL_ConvertPixels(1024, 768, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(picture),
                      cairo_image_surface_get_stride(picture), surface->format->format, surface->pixels,
                      surface->pitch);
    SDL_UpdateWindowSurface(window);
    const double frameAt = monotonicSeconds();
    const double until = frameAt + 0.5;
    while (monotonicSeconds() < until) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_Delay(10);
    }
    report(frameAt, residentMB());
    _exit(0);
}

struct Run {
    double startUp = -1; // seconds from the start to the first frame
    double rss = 0;      // MB once settled
};

// Starts this program as one of the children and reads what it reports.
Run runChild(const char* role) {
    const double started = monotonicSeconds();
    const auto said = benchchild::runSelf({role});
    Run run;
    if (!said) return run;
    const std::string& text = *said;
    double frameAt = 0, rss = 0;
    auto at = text.find("frame ");
    if (at != std::string::npos && std::sscanf(text.c_str() + at, "frame %lf rss %lf", &frameAt, &rss) == 2) {
        run.startUp = frameAt - started;
        run.rss = rss;
    }
    return run;
}

// A display for the children: the desktop's, else an Xvfb of our own.
class Display {
public:
    Display() {
        if (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) {
            ready_ = true;
            return;
        }
        for (int n = 150 + getpid() % 40; n < 250 && !ready_; ++n) {
            if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
            std::string name = ":" + std::to_string(n);
            const char* argv[] = {"Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
            if (posix_spawn(&pid_, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
            for (int i = 0; i < 100 && !ready_; ++i) {
                usleep(50000);
                ready_ = access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0;
            }
            if (ready_) setenv("DISPLAY", name.c_str(), 1);
        }
    }
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// Each iteration starts the program and the minimal window once each, in turn:
// on a loaded machine the best and the median of many such pairs say more than
// any one start.
void BM_StartUpToFirstFrameAndLoginMemory(benchmark::State& state) {
    static Display display;
    if (!display.ready()) {
        state.SkipWithError("no X display and no Xvfb");
        return;
    }
    // A home of its own, made by a first start that is not counted.
    std::string home = std::string(g_get_tmp_dir()) + "/vantorel-bench-start-XXXXXX";
    g_mkdtemp(home.data());
    setenv("VANTOREL_HOME", home.c_str(), 1);
    runChild("--program");
    runChild("--minimal");
    std::vector<double> program, minimal, memory;
    for (auto _ : state) {
        Run a = runChild("--program");
        Run b = runChild("--minimal");
        if (a.startUp < 0 || b.startUp < 0) {
            state.SkipWithError("a child did not show its window");
            break;
        }
        state.SetIterationTime(a.startUp);
        program.push_back(a.startUp * 1000);
        minimal.push_back(b.startUp * 1000);
        memory.push_back(a.rss);
    }
    state.counters["start_best_ms"] = best(program);
    state.counters["start_median_ms"] = median(program);
    state.counters["minimal_best_ms"] = best(minimal);
    state.counters["minimal_median_ms"] = median(minimal);
    // The program's best against the minimal window's best, and median against median.
    state.counters["ratio_best"] = best(program) / best(minimal);
    state.counters["ratio_median"] = median(program) / median(minimal);
    state.counters["ratio_goal"] = kStartUpGoal;
    state.counters["login_rss_best_MB"] = best(memory);
    state.counters["login_rss_median_MB"] = median(memory);
    state.counters["rss_goal_MB"] = kMemoryGoalMB;
}
BENCHMARK(BM_StartUpToFirstFrameAndLoginMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0) return runProgram();
    if (argc > 1 && std::strcmp(argv[1], "--minimal") == 0) return runMinimalWindow();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
