/*
 * Turns documents into PDF by running an office suite as a child process. convertToPdf finds the
 * program on the calling thread, then a detached thread runs runConversion, which blocks until the
 * child ends or is killed. The result goes back by a post to the main loop, so the callback runs
 * there on success and failure alike.
 */
#include "Platform/Foundation/DocumentConverter.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"

#include <glib.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>
#include <vector>

namespace fnd::DocumentConverter {

namespace {
// Searches the PATH anew on each call, so a suite installed while the program runs is found. GLib
// allocates the result, hence the copy and g_free.
std::string program() {
    for (const char* name : {"soffice", "libreoffice"}) {
        if (gchar* found = g_find_program_in_path(name)) {
            std::string path = found;
            g_free(found);
            return path;
        }
    }
    return {};
}

std::optional<std::string> runConversion(const std::string& office, const std::string& document,
                                         const std::string& output, double timeoutSeconds) {
    if (!FileManager::fileExists(document) || !FileManager::createDirectory(output, true)) return std::nullopt;
    // A profile of its own keeps the run apart from an office window the user has open, which
    // could otherwise take over the job. The option wants a file URI, not a path.
    const std::string profile = FileManager::appendingPathComponent(output, "profile");
    gchar* profileUri = g_filename_to_uri(profile.c_str(), nullptr, nullptr);
    if (!profileUri) return std::nullopt;
    std::vector<std::string> args = {office,         std::string("-env:UserInstallation=") + profileUri,
                                     "--headless",   "--norestore",
                                     "--convert-to", "pdf",
                                     "--outdir",     output,
                                     document};
    g_free(profileUri);
    std::vector<gchar*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn.
    // The closing null ends the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    GError* error = nullptr;
    // Without DO_NOT_REAP_CHILD GLib would collect the child itself and waitpid below could not
    // get its exit status.
    const auto flags = GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    // What the office suite writes (its profile, the converted deck) is this user's only.
    const GSpawnChildSetupFunc privateFiles = [](gpointer) { ::umask(077); };
    if (!g_spawn_async(nullptr, argv.data(), nullptr, flags, privateFiles, nullptr, &pid, &error)) {
        Log("slide conversion did not start: %s", error ? error->message : "unknown");
        if (error) g_error_free(error);
        return std::nullopt;
    }
    // The steady clock keeps the time-out right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    bool ended = false;
    while (!ended) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            ended = true;
        } else if (r < 0) {
            // Nothing is left to wait for; ended stays false, so the check after the loop reports
            // failure.
            break;
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this wait is short, and it keeps the dead child from
            // staying behind as a zombie.
            waitpid(pid, &status, 0);
            Log("slide conversion ran past its time-out");
            g_spawn_close_pid(pid);
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    g_spawn_close_pid(pid);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::string stem = FileManager::lastPathComponent(document);
    // Only the last extension goes: "/a/Deck.v2.pptx" gives "Deck.v2", and the PDF is looked for
    // as "Deck.v2.pdf".
    if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
    const std::string pdf = FileManager::appendingPathComponent(output, stem + ".pdf");
    // An exit code of 0 does not prove that a PDF was written, so the file itself is checked.
    if (!FileManager::fileExists(pdf)) return std::nullopt;
    return pdf;
}
} // namespace

bool isAvailable() { return !program().empty(); }

void convertToPdf(const std::string& documentPath, const std::string& outputFolder, double timeoutSeconds,
                  std::function<void(std::optional<std::string>)> done) {
    const std::string office = program();
    if (office.empty()) {
        // Posted rather than called, so the callback does not run before convertToPdf returns to a
        // caller on the main loop.
        RunLoop::main().post([done] { done(std::nullopt); });
        return;
    }
    // Captures by value, because the caller's strings may be gone while the detached thread still
    // runs.
    std::thread([=] {
        auto pdf = runConversion(office, documentPath, outputFolder, timeoutSeconds);
        RunLoop::main().post([done, pdf] { done(pdf); });
    }).detach();
}

} // namespace fnd::DocumentConverter
