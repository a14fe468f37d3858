#include "Classes/Login/ScreenHooks.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/ServerInfo.h"

void ScreenHooks::openSignUpPage() const {
    if (!openURL) return;
    // The string tables hold the page of each language under the default address.
    openURL(Language::stringWithName(ServerInfo::kSignUpPageAddress).value_or(ServerInfo::kSignUpPageAddress));
}
