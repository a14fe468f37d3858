#include "Classes/Login/ScreenHooks.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/ServerInfo.h"

ScreenHooks& ScreenHooks::shared() {
    static ScreenHooks hooks;
    return hooks;
}

void ScreenHooks::openSignUpPage() {
    auto& open = shared().openURL;
    if (!open) return;
    // The string tables hold the page of each language under the default address.
    open(Language::stringWithName(ServerInfo::kSignUpPageAddress).value_or(ServerInfo::kSignUpPageAddress));
}
