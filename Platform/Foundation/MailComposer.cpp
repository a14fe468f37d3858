#include "Platform/Foundation/MailComposer.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <glib.h>

namespace fnd::MailComposer {

namespace {

std::string mailProgram() {
    gchar* path = g_find_program_in_path("xdg-email");
    std::string found = path ? path : "";
    g_free(path);
    return found;
}

} // namespace

bool canSendMail() { return !mailProgram().empty(); }

Result sendMail(const std::string& subject, const std::vector<std::string>& recipients, const std::string& attachment,
                const std::string& attachmentName) {
    const std::string program = mailProgram();
    if (program.empty() || !FileManager::isPlainName(attachmentName)) return Result::Failed;
    // One folder per mail, so a second mail never overwrites an attachment the
    // mail program may still be reading.
    const std::string base = FileManager::appendingPathComponent(AppPaths::tmp(), "mail-XXXXXX");
    std::string folderTemplate = base;
    if (!g_mkdtemp(folderTemplate.data())) return Result::Failed;
    const std::string file = FileManager::appendingPathComponent(folderTemplate, attachmentName);
    if (!FileManager::writeFileAtomically(file, attachment)) return Result::Failed;

    std::vector<std::string> args = {program, "--utf8", "--subject", subject, "--attach", file};
    for (const auto& to : recipients) args.push_back(to);
    std::vector<gchar*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    gint status = 0;
    GError* error = nullptr;
    // Waits for the hand-off only: xdg-email returns once the mail program has it.
    const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                                      nullptr, &status, &error);
    if (!ran) {
        Log("mail hand-off failed: %s", error ? error->message : "unknown");
        if (error) g_error_free(error);
        return Result::Failed;
    }
    return g_spawn_check_wait_status(status, nullptr) ? Result::Handed : Result::Failed;
}

} // namespace fnd::MailComposer
