#pragma once

#include <string>
#include <vector>

// Hands a mail with one attachment to the desktop's mail program (xdg-email,
// started without a shell). The attachment is written to the application's
// private tmp/ folder first.
namespace fnd::MailComposer {

// Whether a mail program can be handed a mail here.
bool canSendMail();

enum class Result { Handed, Failed };

// subject, recipients (may be empty), the attachment's bytes and file name.
Result sendMail(const std::string& subject, const std::vector<std::string>& recipients, const std::string& attachment,
                const std::string& attachmentName);

} // namespace fnd::MailComposer
