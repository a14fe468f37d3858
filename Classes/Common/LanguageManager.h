#pragma once

#include <mutex>
#include <string>

// The interface language: 0 follows the system, 1 English, 2 Chinese.
class LanguageManager {
public:
    static LanguageManager& sharedInstance();

    int currentLanguage() const { return currentLanguage_; }
    // "zh" for Chinese, "en" otherwise.
    std::string curStringLanguage() const { return currentLanguage_ == 2 ? "zh" : "en"; }
    void setCurrentLanguage(int code);

private:
    LanguageManager() = default;

    int currentLanguage_ = 0;
};
