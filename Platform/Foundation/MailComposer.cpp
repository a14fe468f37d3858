/*
 * Turns a subject, recipients and attachment bytes into a file in a fresh folder and one mailto
 * address, which xdg-email passes to the desktop's mail program. sendMail settles the attachment's
 * file name first and stops there when none can be made. The rest runs as a job on a shared queue,
 * because it writes files and waits for child processes; the job looks for xdg-email and a mail
 * application before handOff writes anything. Every outcome, early or late, goes back through one
 * lambda that posts it to the main run loop.
 */
#include "Platform/Foundation/MailComposer.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UrlEscape.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <sys/wait.h>
#include <utility>

namespace fnd::MailComposer {

namespace {

// The usual extension of each type mailed here: a name can be given it even
// where the desktop's media-type database is missing.
constexpr std::array<std::pair<const char*, const char*>, 4> kExtensions = {{
    {kPdfType, "pdf"},
    {kPowerPointType, "ppt"},
    {kPowerPointOpenXmlType, "pptx"},
    {kOpenDocumentPresentationType, "odp"},
}};

// A restricted name of RFC 6838: a letter or digit, then up to 126 of these.
bool isRestrictedName(const std::string& name) {
    if (name.empty() || name.size() > 127 || !std::isalnum(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("!#$&-^_.+").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// The comparison is exact, so the type must come in lower case; null means it is not in the table.
const char* extensionOf(const std::string& mediaType) {
    for (const auto& [type, extension] : kExtensions) {
        if (mediaType == type) return extension;
    }
    return nullptr;
}

// Only the name is lower-cased, so the extension must already be. "Report.PDF" matches "pdf",
// while a bare ".pdf" does not, since something has to stand before the suffix.
bool endsWithExtension(const std::string& name, const std::string& extension) {
    const std::string suffix = "." + extension;
    return name.size() > suffix.size() && lowercased(name.substr(name.size() - suffix.size())) == suffix;
}

// Whether the desktop's media-type database reads the name as that type (or a
// kind of it, as a .pptx file is a kind of zip).
bool nameSaysType(const std::string& name, const std::string& mediaType) {
    gchar* wanted = g_content_type_from_mime_type(mediaType.c_str());
    if (!wanted) return false;
    gboolean uncertain = FALSE;
    // With no data given, the guess rests on the name alone, and an uncertain guess counts as a no
    // below.
    gchar* guessed = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
    const bool says = guessed && !uncertain && g_content_type_is_a(guessed, wanted);
    g_free(guessed);
    g_free(wanted);
    return says;
}

std::string mailProgram() {
    gchar* path = g_find_program_in_path("xdg-email");
    std::string found = path ? path : "";
    g_free(path);
    return found;
}

// Whether the desktop names an application for mailto addresses, asked of its
// own tool as xdg-email asks it (GIO reads the desktop's settings once per
// process; the tool reads them as they are now).
bool desktopHasMailApplication() {
    if (const char* mailer = std::getenv("MAILER"); mailer && *mailer) return true;
    gchar* path = g_find_program_in_path("xdg-mime");
    if (!path) return false;
    std::string tool = path;
    g_free(path);
    // No search flag is passed to g_spawn_sync, so the first entry has to be the full path found
    // above; the closing null ends the list.
    std::vector<gchar*> argv = {tool.data(), const_cast<gchar*>("query"), const_cast<gchar*>("default"),
                                const_cast<gchar*>("x-scheme-handler/mailto"), nullptr};
    gchar* out = nullptr;
    gint status = 0;
    const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &out,
                                      nullptr, &status, nullptr);
    std::string named = out ? out : "";
    g_free(out);
    // Without this, an answer holding nothing but a line break would pass for an application's
    // name.
    named.erase(std::remove_if(named.begin(), named.end(), [](unsigned char c) { return std::isspace(c); }),
                named.end());
    return ran && g_spawn_check_wait_status(status, nullptr) && !named.empty();
}

// xdg-email's status for "no method available": nothing took the mail.
constexpr int kOperationImpossible = 3;

Result handOff(const std::string& program, const std::string& subject, const std::vector<std::string>& recipients,
               const std::string& attachment, const std::string& fileName) {
    // One folder per mail, so a second mail never overwrites an attachment the
    // mail program may still be reading.
    std::string folder = FileManager::appendingPathComponent(AppPaths::tmp(), "mail-XXXXXX");
    // The parent folder must exist first, as g_mkdtemp creates the last component only. It
    // replaces the six X's in place, so folder holds the real name from here on.
    if (!FileManager::createDirectory(AppPaths::tmp()) || !g_mkdtemp(folder.data())) return Result::Failed;
    const std::string file = FileManager::appendingPathComponent(folder, fileName);
    if (!FileManager::writeFileAtomically(file, attachment)) return Result::Failed;

    std::string address = handOffAddress(subject, recipients, file);
    std::vector<gchar*> argv = {const_cast<gchar*>(program.c_str()), address.data(), nullptr};
    gint status = 0;
    GError* error = nullptr;
    // Waits for the hand-off only: xdg-email returns once the mail program has it.
    const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                                      nullptr, nullptr, &status, &error);
    // False means the program never started, so status says nothing and the reason is in error,
    // which is freed here.
    if (!ran) {
        Log("mail hand-off failed: %s", error ? error->message : "unknown");
        if (error) g_error_free(error);
        return Result::Failed;
    }
    if (g_spawn_check_wait_status(status, nullptr)) return Result::Handed;
    // The exit code can be read only after a normal exit; a program ended by a signal falls
    // through and is logged as -1.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOperationImpossible) return Result::NoMailProgram;
    Log("mail hand-off failed: xdg-email ended with %d", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return Result::Failed;
}

// Made on first use and shared by all mails.
OperationQueue& handOffQueue() {
    static OperationQueue queue("MailHandOff", 1);
    return queue;
}

} // namespace

// The cheap path lookup comes first, so no child process starts when xdg-email is absent.
bool canSendMail() { return !mailProgram().empty() && desktopHasMailApplication(); }

std::string handOffAddress(const std::string& subject, const std::vector<std::string>& recipients,
                           const std::string& attachmentPath) {
    return mailtoAddress(recipients, {{"subject", subject}, {"attach", attachmentPath}});
}

std::string mediaTypeOfName(const std::string& name) {
    for (const auto& [type, extension] : kExtensions) {
        // The dot is part of the match, so the table's order does not matter: the last four
        // characters of "deck.pptx" are "pptx", not ".ppt".
        if (endsWithExtension(name, extension)) return type;
    }
    return {};
}

bool isMediaType(const std::string& mediaType) {
    static const std::array<const char*, 9> kTopLevel = {"application", "audio", "font",      "image", "message",
                                                         "model",       "text",  "multipart", "video"};
    const auto slash = mediaType.find('/');
    if (slash == std::string::npos) return false;
    const std::string type = lowercased(mediaType.substr(0, slash));
    // Everything after the first slash must be a restricted name, so a second slash or a
    // parameter, as in "text/plain; charset=utf-8", makes the whole text fail.
    const std::string subtype = mediaType.substr(slash + 1);
    return std::find(kTopLevel.begin(), kTopLevel.end(), type) != kTopLevel.end() && isRestrictedName(subtype);
}

std::string attachmentFileName(const std::string& name, const std::string& mediaType) {
    if (!isMediaType(mediaType) || !FileManager::isPlainName(name)) return {};
    const std::string type = lowercased(mediaType);
    const char* extension = extensionOf(type);
    // The table is asked before the desktop's database, so "Report.PDF" stays as it is even where
    // that database is missing.
    if (extension && endsWithExtension(name, extension)) return name;
    if (nameSaysType(name, type)) return name;
    // A type outside the table has no extension to add, so its name had to pass the database
    // check. For application/pdf, "Report" becomes "Report.pdf" and "plan.txt" becomes
    // "plan.txt.pdf".
    if (!extension) return {};
    return name + "." + extension;
}

void sendMail(const std::string& subject, const std::vector<std::string>& recipients, std::string attachment,
              const std::string& attachmentName, const std::string& mediaType, Completion done) {
    // Owns the callback, so it can outlive this call and travel with the job; an empty callback is
    // allowed and skipped.
    auto tell = [done = std::move(done)](Result result) {
        RunLoop::main().post([done, result] {
            if (done) done(result);
        });
    };
    const std::string fileName = attachmentFileName(attachmentName, mediaType);
    if (fileName.empty()) return tell(Result::Failed);
    // The job may run after the caller's arguments are gone, so it captures its own copies, and
    // the attachment's bytes are moved rather than copied.
    handOffQueue().addOperation(
        [subject, recipients, attachment = std::move(attachment), fileName, tell = std::move(tell)] {
            const std::string program = mailProgram();
            if (program.empty() || !desktopHasMailApplication()) return tell(Result::NoMailProgram);
            tell(handOff(program, subject, recipients, attachment, fileName));
        });
}

} // namespace fnd::MailComposer
