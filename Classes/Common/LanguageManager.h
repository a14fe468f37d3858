#pragma once

#include <string>
#include <vector>

// What a screen implements to re-read its texts when the language changes.
// It leaves the manager's list at the latest when it is destroyed.
class LanguageManagerDelegate {
public:
    virtual void notifiChangelanguage() {}

protected:
    virtual ~LanguageManagerDelegate();
};

// The interface language: 0 follows the system, 1 English, 2 Chinese. Kept under
// the user-defaults key "language" and followed when that store changes.
class LanguageManager {
public:
    static constexpr const char* kLanguageKey = "language";

    static LanguageManager& sharedInstance();
    // Drops the shared instance so that the next sharedInstance() starts afresh.
    static void resetSharedInstance();

    // 0 until set, then 1 or 2.
    int currentLanguage() const { return currentLanguage_; }
    // "zh" for Chinese, "en" otherwise.
    std::string curStringLanguage() const { return currentLanguage_ == 2 ? "zh" : "en"; }
    bool isSettingByCode() const { return isSettingByCode_; }

    void setCurrentLanguage(int code);

    // The list does not own its entries; one entry per object.
    void registerLanugageNotification(LanguageManagerDelegate* observer);
    void unRegisterLanugageNotification(LanguageManagerDelegate* observer);
    void removeAllLanugageNotification();
    const std::vector<LanguageManagerDelegate*>& languageNotifications() const { return languageNotifications_; }

    // Follows a change of the user defaults.
    void defaultsDidChanged();

    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

private:
    friend class LanguageManagerDelegate;
    LanguageManager();
    static LanguageManager* existing();

    // The system's language: 2 for simplified Chinese, 1 for everything else.
    static int systemLanguage();
    void storeLanguage(int code);
    void notifyObservers();

    int currentLanguage_ = 0;
    bool isSettingByCode_ = false;
    std::vector<LanguageManagerDelegate*> languageNotifications_;
};
