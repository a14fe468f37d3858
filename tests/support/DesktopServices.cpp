/*
 * Stands in for the desktop's print and mail services by means of scratch folders and environment
 * variables. The print side writes a scheduler configuration, starts cupsd on a private socket,
 * points CUPS_SERVER at it and adds a queue that prints into a file, which is then polled for a
 * finished PDF. The mail side either registers a script as the mailto handler, which logs what it
 * is handed, or leaves the desktop lookup with empty folders. The environment belongs to the whole
 * process, so each object notes the values it replaces and puts them back at its end; overlapping
 * objects must therefore end in reverse order.
 */
#include "tests/support/DesktopServices.h"

#include "Platform/Foundation/FileManager.h"
#include "tests/support/TestHome.h"

#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace fm = fnd::FileManager;

namespace {

// Without pidOut this waits for the program and is true only for exit status 0. With pidOut it
// returns as soon as the program is started, and the caller has to end and reap it. The argv
// pointers point into the local copy, so that vector must not change after they are taken.
bool run(const std::vector<std::string>& args, int* pidOut = nullptr) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    if (pidOut) {
        *pidOut = pid;
        return true;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return bool(out);
}

} // namespace

PrivateCups::~PrivateCups() { stop(); }

bool PrivateCups::start(const std::string& queue) {
    queue_ = queue;
    if (access("/usr/sbin/cupsd", X_OK) != 0) {
        error_ = "cupsd is not installed";
        return false;
    }
    folder_ = makeScratchFolder("cups");
    for (const char* sub : {"state", "cache", "spool", "log", "ppd"}) fm::createDirectory(folder_ + "/" + sub, true);
    // The filters run as the scheduler's own user: they need to write here.
    fm::createDirectory(folder_ + "/tmp", true);
    fm::createDirectory(folder_ + "/out", true);
    // Modes are set by chmod because the umask can trim those given at creation. Another user must
    // be able to pass through the folder to reach tmp and out.
    chmod(folder_.c_str(), 0755);
    chmod((folder_ + "/tmp").c_str(), 01777);
    chmod((folder_ + "/out").c_str(), 0777);
    const std::string socket = folder_ + "/cups.sock";
    writeText(folder_ + "/cupsd.conf", "Listen " + socket +
                                           "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                           "  </Limit>\n</Policy>\n");
    writeText(folder_ + "/cups-files.conf",
              "ServerRoot " + folder_ + "\nStateDir " + folder_ + "/state\nCacheDir " + folder_ +
                  "/cache\nRequestRoot " + folder_ + "/spool\nTempDir " + folder_ + "/tmp\nErrorLog " + folder_ +
                  "/log/error_log\nAccessLog " + folder_ + "/log/access_log\nPageLog " + folder_ +
                  "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n"
                  "Sandboxing Relaxed\nSystemGroup root\n");
    // The -f option keeps cupsd in the foreground, so pid_ is the scheduler itself and stop() can
    // signal and reap it. Without it the process would detach and pid_ would name a parent that
    // has already gone.
    if (!run({"/usr/sbin/cupsd", "-f", "-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"}, &pid_)) {
        error_ = "cupsd did not start";
        return false;
    }
    const char* old = std::getenv("CUPS_SERVER");
    hadServer_ = old != nullptr;
    oldServer_ = old ? old : "";
    setenv("CUPS_SERVER", socket.c_str(), 1);
    // The spawn returns before cupsd listens, so this waits for its socket file, at most 100 x 50
    // ms = 5 seconds. The lpadmin calls below find the scheduler through the CUPS_SERVER value
    // just set.
    for (int i = 0; i < 100 && !fm::fileExists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!run({"lpadmin", "-p", queue_, "-E", "-v", "file://" + folder_ + "/out/printed.pdf", "-m",
              "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd"}) ||
        !run({"lpadmin", "-d", queue_})) {
        error_ = "the print queue could not be added";
        return false;
    }
    return true;
}

// Can be called again, as the destructor does after an explicit stop: pid_ and folder_ are cleared
// once handled. The scheduler is reaped before its folder goes, since it keeps its socket, spool
// and logs there.
void PrivateCups::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    if (!folder_.empty()) {
        if (hadServer_) {
            setenv("CUPS_SERVER", oldServer_.c_str(), 1);
        } else {
            unsetenv("CUPS_SERVER");
        }
        fm::removeItem(folder_);
        folder_.clear();
    }
}

// Gives the file's bytes once they contain the PDF end marker, so a half-written file is read
// again 100 ms later. Empty when the time runs out.
std::string PrivateCups::waitForOutput(double seconds) const {
    const std::string path = folder_ + "/out/printed.pdf";
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string data;
    while (std::chrono::steady_clock::now() < until) {
        // The job is done once nothing is left in the queue and the file holds a whole PDF.
        if (fm::readFile(path, data) && data.find("%%EOF") != std::string::npos) return data;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

TestMailHandler::TestMailHandler(double delaySeconds) {
    folder_ = makeScratchFolder("mail");
    fm::createDirectory(folder_ + "/data/applications", true);
    fm::createDirectory(folder_ + "/config", true);
    const std::string script = folder_ + "/handler.sh";
    const std::string wait = delaySeconds > 0 ? "sleep " + std::to_string(delaySeconds) + "\n" : "";
    // Appends one line per call, so several mails add up in handed.txt. The delay comes before the
    // write: 1.5 gives "sleep 1.500000", and the mail is not listed until that has passed.
    writeText(script, "#!/bin/sh\n" + wait + "printf '%s\\n' \"$1\" >> '" + folder_ + "/handed.txt'\n");
    chmod(script.c_str(), 0755);
    writeText(folder_ + "/data/applications/vantorel-test-mail.desktop",
              "[Desktop Entry]\nType=Application\nName=Test mail\nExec=" + script +
                  " %u\nMimeType=x-scheme-handler/mailto;\n");
    writeText(folder_ + "/config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/mailto=vantorel-test-mail.desktop\n");
    // Sorts each variable into saved_ or unset_, because one that was absent must be removed again
    // at the end, not set to an empty string.
    auto set = [&](const char* name, const std::string& value) {
        if (const char* old = std::getenv(name)) {
            saved_.emplace_back(name, old);
        } else {
            unset_.push_back(name);
        }
        setenv(name, value.c_str(), 1);
    };
    set("XDG_CONFIG_HOME", folder_ + "/config");
    set("XDG_DATA_HOME", folder_ + "/data");
    // The system's folders stay behind ours: the media-type database lives there,
    // and the mail program, the composer and a test all read attachment types from it.
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    set("XDG_DATA_DIRS", folder_ + "/data:" + (dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share"));
    set("XDG_CURRENT_DESKTOP", "");
    // The desktop's hand-off tools only use the mailto handler of a graphical session.
    if (!std::getenv("DISPLAY")) set("DISPLAY", ":0");
}

TestMailHandler::~TestMailHandler() {
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    for (const auto& name : unset_) unsetenv(name.c_str());
    fm::removeItem(folder_);
}

NoMailProgram::NoMailProgram() {
    folder_ = makeScratchFolder("no-mail");
    fm::createDirectory(folder_ + "/data/applications", true);
    fm::createDirectory(folder_ + "/config", true);
    auto set = [&](const char* name, const char* value) {
        if (const char* old = std::getenv(name)) {
            saved_.emplace_back(name, old);
        } else {
            unset_.push_back(name);
        }
        // A null value takes the variable out of the environment, as for MAILER below, while an
        // empty string leaves it present but empty.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    set("XDG_CONFIG_HOME", (folder_ + "/config").c_str());
    set("XDG_CONFIG_DIRS", (folder_ + "/config").c_str());
    set("XDG_DATA_HOME", (folder_ + "/data").c_str());
    set("XDG_DATA_DIRS", (folder_ + "/data").c_str());
    set("XDG_CURRENT_DESKTOP", "");
    set("MAILER", nullptr);
    if (!std::getenv("DISPLAY")) set("DISPLAY", ":0");
}

NoMailProgram::~NoMailProgram() {
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    for (const auto& name : unset_) unsetenv(name.c_str());
    fm::removeItem(folder_);
}

std::vector<std::string> TestMailHandler::handedMails() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ + "/handed.txt");
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Keeps one entry per handed mail, empty where it has no attachment, so an index here matches the
// same index in handedMails(). Only the first attachment of a mail is taken.
std::vector<std::string> TestMailHandler::attachedFiles() const {
    std::vector<std::string> files;
    for (const auto& mail : handedMails()) {
        const auto at = mail.find("attach=");
        if (at == std::string::npos) {
            files.emplace_back();
            continue;
        }
        // For "mailto:?attach=%2Ftmp%2Fa.pdf&x=1", at is 8, the value starts at 15 and the '&' is
        // at 29, so 14 characters are cut and unescape to /tmp/a.pdf. With no '&' the count is
        // huge and substr stops at the end of the line.
        const std::string value = mail.substr(at + 7, mail.find('&', at) - (at + 7));
        gchar* path = g_uri_unescape_string(value.c_str(), nullptr);
        // The unescape gives null for a malformed escape; the raw text is then kept.
        files.emplace_back(path ? path : value);
        g_free(path);
    }
    return files;
}

// Asks GIO for the file's content type and turns it into a MIME type. Empty when the file can't be
// queried or has no type.
std::string TestMailHandler::mediaTypeOnDisk(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info =
        g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    std::string type;
    if (info) {
        if (const char* content = g_file_info_get_content_type(info)) {
            gchar* mime = g_content_type_get_mime_type(content);
            type = mime ? mime : "";
            g_free(mime);
        }
        // The content string belongs to info, so info is released only after the conversion.
        g_object_unref(info);
    }
    g_object_unref(file);
    return type;
}

} // namespace testsupport
