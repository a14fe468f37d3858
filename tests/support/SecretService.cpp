/*
 * Starts dbus-daemon and then gnome-keyring-daemon, once per process and in a scratch folder of
 * their own, and points this process's session bus address at them. The bus has to come first,
 * since the address it prints reaches the keyring through its environment. One function-local
 * static holds the process ids, the address and the folder, and its destructor cleans them up.
 * Later calls reuse the outcome of the first attempt; after a successful one they set the address
 * again and empty the store.
 */
#include "tests/support/SecretService.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/SecureStore.h"
#include "tests/support/TestHome.h"

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

struct Daemons {
    pid_t bus = -1;
    pid_t keyring = -1;
    std::string address;
    std::string folder;
    // Set before the first attempt, so a failed start is not repeated, with its waits, by every
    // test that asks.
    bool tried = false;

    ~Daemons() {
        // The keyring is a client of the bus, so it is signalled first; both are reaped before the
        // folder they use is removed.
        for (pid_t pid : {keyring, bus}) {
            // -1 marks a process that was never started; passed to kill it would mean every
            // process this one may signal.
            if (pid <= 0) continue;
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (!folder.empty()) fnd::FileManager::removeItem(folder);
    }
};

Daemons& daemons() {
    static Daemons running;
    return running;
}

// The process's environment with these variables replaced.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        // The "=" belongs to the match: a change to HOME drops "HOME=/x" but keeps "HOMEPAGE=y".
        for (const auto& [name, value] : changes) replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) out.push_back(entry);
    }
    for (const auto& [name, value] : changes) out.push_back(name + "=" + value);
    return out;
}

// Starts the program with its standard input and output on the given descriptors
// (-1: /dev/null); nothing goes through a shell.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int in, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy dup2 makes does not carry close-on-exec, so the child keeps it as descriptor 0
    // while the original pipe ends close.
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Both arrays only point into argv and env, which outlive the call, and each ends with the
    // null pointer that posix_spawnp stops at.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// dbus-daemon prints the address of its bus on its first line.
std::string readLine(int fd, double seconds) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < deadline) {
        char c;
        // One byte at a time, so the end of the line is seen as soon as it arrives, without
        // waiting for more.
        ssize_t n = ::read(fd, &c, 1);
        if (n == 1) {
            if (c == '\n') return line;
            line.push_back(c);
        } else if (n == 0) {
            // End of input before a newline: the partial line is dropped and the answer is empty,
            // as on a timeout.
            break;
        } else {
            // The descriptor does not block, so nothing to read yet lands here; other read errors
            // are retried too, until the deadline.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return {};
}

// Asks the bus itself whether org.freedesktop.secrets has an owner, over a connection opened for
// this one question. The address is passed in, so DBUS_SESSION_BUS_ADDRESS plays no part. A failed
// connection or call counts as not owned, which lets start go on polling.
bool secretsNameOwned(const std::string& address) {
    GError* error = nullptr;
    GDBusConnection* connection =
        g_dbus_connection_new_for_address_sync(address.c_str(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &error);
    if (!connection) {
        g_clear_error(&error);
        return false;
    }
    GVariant* reply =
        g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                    G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    return owned;
}

// Returns true once the keyring owns the secrets name on the new bus. On false, whatever did start
// stays recorded in d, so its destructor still ends the processes and removes the folder.
bool start(Daemons& d) {
    d.folder = makeScratchFolder("secret-service");
    const std::string run = d.folder + "/run", data = d.folder + "/data";
    fnd::FileManager::createDirectory(run, true);
    fnd::FileManager::createDirectory(data, true);
    ::chmod(run.c_str(), 0700);
    std::vector<std::pair<std::string, std::string>> changes = {{"HOME", d.folder},
                                                                {"XDG_RUNTIME_DIR", run},
                                                                {"XDG_DATA_HOME", data},
                                                                {"XDG_CONFIG_HOME", d.folder + "/config"}};

    int out[2];
    // Close-on-exec: a child holding the other end would never see the end of its input.
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    d.bus = spawn({"dbus-daemon", "--session", "--nofork", "--print-address"}, environmentWith(changes), -1, out[1]);
    ::close(out[1]);
    // The parent's copy of the write end is closed by now, so a daemon that exits early ends this
    // read at once instead of after 10 seconds.
    if (d.bus > 0) d.address = readLine(out[0], 10);
    ::close(out[0]);
    if (d.address.empty()) return false;

    changes.push_back({"DBUS_SESSION_BUS_ADDRESS", d.address});
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    d.keyring = spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                      environmentWith(changes), in[0], -1);
    ::close(in[0]);
    // The keyring's password, read once from standard input.
    const char* password = "vantorel-test-keyring";
    // Sent without a newline; closing the pipe below marks the end of the password.
    bool written = ::write(in[1], password, std::strlen(password)) == static_cast<ssize_t>(std::strlen(password));
    ::close(in[1]);
    if (d.keyring <= 0 || !written) return false;
    // Spawning returns before the keyring has claimed its name, so the bus is asked every 50 ms
    // for up to 10 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (secretsNameOwned(d.address)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

bool useTestSecretService() {
    Daemons& d = daemons();
    if (!d.tried) {
        d.tried = true;
        // The start can fail after the bus address was read; clearing it makes the empty address
        // the one sign of failure for later calls.
        if (!start(d)) d.address.clear();
    }
    if (d.address.empty()) return false;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", d.address.c_str(), 1);
    // Comes after the address is set, so that the store used next is not one made for another bus.
    fnd::SecureStore::resetShared();
    return fnd::SecureStore::shared().removeAll();
}

std::string testSecretServiceAddress() { return daemons().address; }

bool holdTestSecretService(bool held) {
    const pid_t keyring = daemons().keyring;
    // A process under SIGSTOP keeps its bus connection, and so its name, while calls to it go
    // unanswered until SIGCONT.
    return keyring > 0 && ::kill(keyring, held ? SIGSTOP : SIGCONT) == 0;
}

} // namespace testsupport
