#pragma once

#include <functional>
#include <string>
#include <vector>

// Hands a mail with one attachment to the desktop's mail program (xdg-email,
// started without a shell). The attachment is written to the application's
// private tmp/ folder first. Nothing here knows whether the mail is ever sent:
// the person sends it from the mail program, or does not.
namespace fnd::MailComposer {

// Whether a mail program is set up here: xdg-email is installed and the desktop
// names an application for mail addresses (or $MAILER names one). Asks the
// desktop's own tool, a child process: not for the main thread (sendMail asks
// it on its own thread and answers NoMailProgram).
bool canSendMail();

// Handed: the mail program has the mail; NoMailProgram: none is set up to take it.
enum class Result { Handed, NoMailProgram, Failed };

// Media types of the attachments this program mails.
inline constexpr const char* kPdfType = "application/pdf";
inline constexpr const char* kPowerPointType = "application/vnd.ms-powerpoint";
inline constexpr const char* kPowerPointOpenXmlType =
    "application/vnd.openxmlformats-officedocument.presentationml.presentation";
inline constexpr const char* kOpenDocumentPresentationType = "application/vnd.oasis.opendocument.presentation";

// The media type of the kinds above that the name's extension says; empty for another name.
std::string mediaTypeOfName(const std::string& name);

// Whether the text is a media type of the registered top-level kinds
// ("application/pdf"); a bare "pdf" is not.
bool isMediaType(const std::string& mediaType);

// The file name under which the attachment goes out. The mail program takes the
// attachment's type from its name, so the name must say the type: the name as it
// stands when it does, else the name with the type's own extension added; empty
// when the type is no media type, the name no plain file name, or no name of
// that type can be made.
std::string attachmentFileName(const std::string& name, const std::string& mediaType);

// The one argument xdg-email is given: a mailto address with the recipients,
// the subject and the attachment's path, every value escaped. Being one address,
// no part of it can read as one of xdg-email's options (a subject "--help").
std::string handOffAddress(const std::string& subject, const std::vector<std::string>& recipients,
                           const std::string& attachmentPath);

// subject, recipients (may be empty), the attachment's bytes, file name and
// media type. The attachment is written and the mail program started on a
// thread of their own, so a slow mail program never holds up the window; done
// is told what happened, on the main loop. Fails without starting anything when
// attachmentFileName() has no name for them.
using Completion = std::function<void(Result)>;
void sendMail(const std::string& subject, const std::vector<std::string>& recipients, std::string attachment,
              const std::string& attachmentName, const std::string& mediaType, Completion done);

} // namespace fnd::MailComposer
