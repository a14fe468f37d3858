#include "Classes/Common/LanguageManager.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

std::mutex instanceMutex;
std::atomic<LanguageManager*> instance{nullptr};

} // namespace

LanguageManagerDelegate::~LanguageManagerDelegate() {
    if (LanguageManager* manager = LanguageManager::existing()) manager->unRegisterLanugageNotification(this);
}

LanguageManager& LanguageManager::sharedInstance() {
    if (LanguageManager* m = instance.load()) return *m;
    std::lock_guard lock(instanceMutex);
    if (!instance.load()) instance.store(new LanguageManager());
    return *instance.load();
}

void LanguageManager::resetSharedInstance() {
    {
        std::lock_guard lock(instanceMutex);
        delete instance.exchange(nullptr);
    }
    // Outside the instance lock: a text lookup holds the cache lock while it makes
    // the manager, so taking both here in the other order could deadlock.
    Language::resetLanguageCache();
}

LanguageManager* LanguageManager::existing() { return instance.load(); }

LanguageManager::LanguageManager() {
    fnd::NotificationCenter::defaultCenter().addObserver(this, fnd::UserDefaults::DidChangeNotification,
                                                         [this](const fnd::Notification&) { defaultsDidChanged(); });
}

LanguageManager::~LanguageManager() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

int LanguageManager::systemLanguage() {
    // Only simplified Chinese has a table of its own; traditional Chinese reads
    // English like every other language. "zh-CN" and "zh-SG" are the simplified
    // forms the locale variables give.
    const std::string preferred = PublicFunction::getPreferredLanguage();
    return preferred == "zh-Hans" || preferred == "zh-CN" || preferred == "zh-SG" ? 2 : 1;
}

void LanguageManager::storeLanguage(int code) {
    auto& defaults = fnd::UserDefaults::standard();
    // Each start reads the stored language back: written again, it would cost a
    // write of the whole defaults file to disk for nothing.
    if (defaults.hasKey(kLanguageKey) && defaults.objectForKey(kLanguageKey) == code) return;
    // Our own write comes back as a change notification; the flag lets it pass.
    isSettingByCode_ = true;
    defaults.setInteger(kLanguageKey, code);
    isSettingByCode_ = false;
}

void LanguageManager::setCurrentLanguage(int code) {
    if (code != 1 && code != 2) {
        int resolved = systemLanguage();
        int previous = currentLanguage_;
        currentLanguage_ = resolved;
        storeLanguage(resolved);
        // At start-up nothing has been read yet; later (a cleared store) the
        // screens and the cached table must follow a language that changed.
        if (previous != 0 && previous != resolved) {
            Language::resetLanguageCache();
            notifyObservers();
        }
        return;
    }
    if (code == currentLanguage_) return;
    currentLanguage_ = code;
    Language::resetLanguageCache();
    // Stored before the screens are told, so that a defaults write made by one of
    // them reads the new language back instead of switching to the old one.
    storeLanguage(code);
    notifyObservers();
}

void LanguageManager::notifyObservers() {
    // Over a copy: an observer may leave (or join) the list while being told; one
    // that left meanwhile is not called any more, and none is skipped.
    const std::vector<LanguageManagerDelegate*> snapshot = languageNotifications_;
    for (LanguageManagerDelegate* observer : snapshot) {
        if (std::find(languageNotifications_.begin(), languageNotifications_.end(), observer) ==
            languageNotifications_.end())
            continue;
        observer->notifiChangelanguage();
    }
}

void LanguageManager::registerLanugageNotification(LanguageManagerDelegate* observer) {
    if (!observer) return;
    if (std::find(languageNotifications_.begin(), languageNotifications_.end(), observer) !=
        languageNotifications_.end())
        return;
    languageNotifications_.push_back(observer);
}

void LanguageManager::unRegisterLanugageNotification(LanguageManagerDelegate* observer) {
    if (!observer) return;
    languageNotifications_.erase(std::remove(languageNotifications_.begin(), languageNotifications_.end(), observer),
                                 languageNotifications_.end());
}

void LanguageManager::removeAllLanugageNotification() { languageNotifications_.clear(); }

void LanguageManager::defaultsDidChanged() {
    if (isSettingByCode_) {
        isSettingByCode_ = false;
        return;
    }
    setCurrentLanguage(static_cast<int>(fnd::UserDefaults::standard().integerForKey(kLanguageKey)));
}
