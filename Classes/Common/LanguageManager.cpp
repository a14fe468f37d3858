#include "Classes/Common/LanguageManager.h"

LanguageManager& LanguageManager::sharedInstance() {
    static LanguageManager instance;
    return instance;
}

void LanguageManager::setCurrentLanguage(int code) {
    currentLanguage_ = code == 2 ? 2 : 1;
}
