#pragma once

#include <functional>
#include <string>

namespace fnd {

// The scheme of an address in lower case ("https"), "" when it names none
// (nothing before "://", and not a "mailto:" address).
std::string urlScheme(const std::string& address);

// Whether the address parses as an http or https address with a host.
bool isWebAddress(const std::string& address);

// Opens the address with the desktop's default application for its scheme, as a
// person's click would. Only http and https addresses with a host and no user or
// password in them, and mailto addresses, are opened; anything else is logged
// and refused. Never runs a shell. Answers whether the desktop took the address.
bool openURL(const std::string& address);

// What a link inside a document may hand on: a mailto link keeps its addresses
// and its "to" and "subject" fields only (no attachment, copy or body that the
// document chose), rebuilt with every value escaped; any other link stands as
// it is. "" for a mailto link that cannot be read.
std::string documentLinkAddress(const std::string& link);
// Opens a document's link: documentLinkAddress, then openURL.
bool openDocumentLink(const std::string& link);

// Where openURL hands a checked address instead of the desktop (tests); an empty
// handler restores the desktop.
using OpenUrlHandler = std::function<bool(const std::string& address)>;
void setOpenUrlHandler(OpenUrlHandler handler);

} // namespace fnd
