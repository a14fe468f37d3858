/*
 * Shows a sync on screen and starts it, from the button or on the engine's request. Both ways meet
 * in btnSyncClick, which turns down demo logins, uploads under way and a sync already running
 * before it calls the engine. The engine then reports back through the delegate calls, which move
 * the rows, until finishedSync or breakSync ends the sync through stopIndicatorView. A request
 * that comes during a sync is remembered and replayed after finishedSync, or dropped by breakSync.
 * The screen and the engine share the flags isDownloading, needUpdate and isSyncAllData.
 */
#include "Classes/Sync/SyncViewController.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/DateText.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Sync/SyncModel.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cstdio>

namespace {

constexpr const char* kStoredSyncPattern = "HH:mm MM/dd/yy";
// The library row spends its first fifth on the configuration icons.
constexpr double kIconShare = 0.2;

// The pattern must take exactly one double. snprintf cuts longer text to 31 characters and the
// terminator, so the buffer cannot overflow.
std::string percentText(const char* pattern, double percent) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, percent);
    return text;
}

} // namespace

SyncViewController::SyncViewController(UploadUnderWay uploadUnderWay, ScreenHooks hooks)
    : uploadUnderWay_(std::move(uploadUnderWay)), hooks_(std::move(hooks)) {}

SyncViewController::~SyncViewController() {
    // An alert may outlive the screen and holds it as a plain pointer, so each one still alive is
    // detached here.
    for (auto& shown : alerts_) {
        if (auto alert = shown.lock()) alert->delegate = nullptr;
    }
}

void SyncViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(242, 244, 247));

    topBar = std::make_shared<ui::ImageView>(gfx::Rect{-5, 0, 1029, 44});
    topBar->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    view()->addSubview(topBar);
    titleLabel = std::make_shared<ui::Label>(gfx::Rect{490, 7, 300, 30});
    titleLabel->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    titleLabel->setTextColor(gfx::Color::whiteColor());
    view()->addSubview(titleLabel);

    syncMainView_ = std::make_shared<ui::View>(gfx::Rect{-2, 44, 1030, 620});
    syncMainView_->setBackgroundColor(gfx::Color::clearColor());
    view()->addSubview(syncMainView_);
    resourceUpdateView_ = std::make_shared<ResourceUpdateView>(gfx::Rect{0, 0, 1030, 300});
    resourceUpdateView_->delegate = this;
    syncMainView_->addSubview(resourceUpdateView_);

    indicatorView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    indicatorView->setFrame({590, 267, 20, 20});
    resourceUpdateView_->addSubview(indicatorView);

    // Writes to the title label and the rows, so it has to come after both are made.
    updateLanguage(this);
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

void SyncViewController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    // Keeps the spinner visible, standing still, while no sync runs.
    indicatorView->setHidesWhenStopped(false);
    indicatorView->setHidden(false);
    loadByConfig();
    getsyncdate();
    // shared_from_this needs a shared_ptr that already owns the screen, so this cannot move to the
    // constructor.
    SyncModel::sharedInstance()->delegate = std::static_pointer_cast<SyncViewController>(shared_from_this());
}

void SyncViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // A sync may have begun or ended while the screen was hidden, so the button is matched to the
    // engine each time it appears.
    resourceUpdateView_->setBtnSyncEnabled(!SyncModel::sharedInstance()->isDownloading);
}

void SyncViewController::updateLanguage(BaseViewController*) {
    titleLabel->setText(Language::text("SYNC_"));
    resourceUpdateView_->setTitle(Language::text("DATEUPDATES"));
    // The rows keep the last sync; its date is written again in the new language's form.
    getsyncdate();
}

void SyncViewController::loadByConfig() {
    auto config = ConfigManager::sharedInstance();
    resourceUpdateView_->setIsCatalogOnshow(config->isOnShow(ConfigManager::Category));
    resourceUpdateView_->setIsCustomerOnShow(config->isOnShow(ConfigManager::Customer));
    resourceUpdateView_->setIsSalesLibraryOnShow(config->isOnShow(ConfigManager::Library));
}

// The date is stored in one fixed pattern and parsed back before display, so a changed display
// format never affects reading it. With no stored date, or one that does not parse, the row keeps
// what it shows.
void SyncViewController::getsyncdate() {
    auto stored = fnd::UserDefaults::standard().stringForKey(SyncModel::clientKey("lastsync"));
    if (!stored) return;
    auto time = DateText::timeFromString(*stored, kStoredSyncPattern);
    if (!time) return;
    resourceUpdateView_->setSyncDate(DateText::stringFromTime(*time, "HH:mm " + PublicFunction::getFormateString()));
}

// Takes the row number of a RowProgress; the -1 of an unknown stage gives null.
SyncInfoItem* SyncViewController::row(int index) const {
    switch (index) {
    case 0: return resourceUpdateView_->syncInfoProduc.get();
    case 1: return resourceUpdateView_->syncInfoIcon.get();
    case 2: return resourceUpdateView_->syncInfoCustomer.get();
    default: return nullptr;
    }
}

// ---- starting ----

void SyncViewController::btnSyncClick(ui::Button*) {
    if (LoginMode::sharedInstance()->loginType == LoginMode::Demo) {
        showDemoAlert();
        return;
    }
    // With no upload test supplied, the sync goes ahead. The alert's tag 0 matches no case in
    // clickedButtonAtIndex, so answering it does nothing more.
    if (uploadUnderWay_ && uploadUnderWay_()) {
        showAlert(Language::text("DOINGSUBMITTEDTRYLATER"), Language::text("OK"), "", 0);
        return;
    }
    // Everything runs on the main loop, so the test and the start cannot interleave.
    auto engine = SyncModel::sharedInstance();
    if (engine->isDownloading) return;
    // The rows are cleared before the engine starts; the other way round, the reset could wipe
    // progress already reported.
    startIndictorView();
    engine->startSync();
}

void SyncViewController::startSyncData() { syncData(); }

void SyncViewController::syncData() {
    if (LoginMode::sharedInstance()->loginType == LoginMode::Demo) {
        showDemoAlert();
        return;
    }
    auto engine = SyncModel::sharedInstance();
    if (!engine->needUpdate) return;
    // This path leaves needUpdate set, so the replayed call from finishedSync gets past the test
    // above.
    if (engine->isDownloading) {
        // Not dropped: it starts, with its own full-sync choice, when the running sync completes.
        deferredSync_ = true;
        deferredFullSync_ = engine->isSyncAllData;
        return;
    }
    engine->needUpdate = false;
    btnSyncClick(resourceUpdateView_->btnsync.get());
}

void SyncViewController::startIndictorView() {
    resourceUpdateView_->setBtnSyncEnabled(false);
    resourceUpdateView_->resetProgress();
    resourceUpdateView_->syncInfoProduc->setLbprogressTxt(Language::text("CHECKING"));
    indicatorView->startAnimating();
    if (PublicFunction::getDeviceVersion() >= 5 && hooks_.startSyncIconAnimation) {
        hooks_.startSyncIconAnimation();
    }
}

void SyncViewController::stopIndicatorView() {
    auto engine = SyncModel::sharedInstance();
    engine->resetDownloadProgress();
    indicatorView->stopAnimating();
    if (hooks_.stopSyncIconAnimation) hooks_.stopSyncIconAnimation();
    resourceUpdateView_->setBtnSyncEnabled(true);
    // Until this is cleared, btnSyncClick ignores taps and syncData only defers, so both ways a
    // sync can end must come through here.
    engine->isDownloading = false;
}

// ---- progress ----

SyncViewController::RowProgress SyncViewController::rowProgressFor(float progress, int imageType) {
    // Stage 1 has the product row to itself, while stages 3 and 4 share the icon row: 3 fills 0 to
    // 0.2 and 4 the rest. Stage 3 at 0.5 gives 0.2 * 0.5 = 0.1, shown as "10%"; stage 4 at 0.5
    // gives 0.2 + 0.8 * 0.5 = 0.6, shown as "60%". An empty text tells setProgress to leave the
    // label alone.
    double v = progress;
    switch (imageType) {
    case 1:
        if (v < 1) return {0, v, percentText("%.0f %%", 100 * v)};
        return {0, 1, ""};
    case 3:
        if (v < 1) return {1, kIconShare * v, percentText("%.0f%%", 100 * kIconShare * v)};
        return {1, kIconShare, "20%"};
    case 4:
        if (v < 1) {
            double value = kIconShare + (1 - kIconShare) * v;
            return {1, value, percentText("%.0f%%", 100 * value)};
        }
        return {1, 1, ""};
    default: return {-1, 0, ""};
    }
}

void SyncViewController::setProgress(float progress, int imageType, int remainTime) {
    // The time left is shown even for a stage that has no row.
    resourceUpdateView_->setRemainTime(remainTime);
    RowProgress shown = rowProgressFor(progress, imageType);
    SyncInfoItem* target = row(shown.row);
    if (!target) return;
    target->setProgress(shown.value);
    if (!shown.text.empty()) target->setLbprogressTxt(shown.text);
}

void SyncViewController::downloadimageFinished(int imageType) {
    if (imageType == 1) {
        resourceUpdateView_->syncInfoProduc->setProgress(1);
    } else if (imageType == 3) {
        // Leaves the row where stage 4 picks up, even if the last progress report fell short of
        // the full share.
        resourceUpdateView_->syncInfoIcon->setProgress(kIconShare);
        resourceUpdateView_->syncInfoIcon->setLbprogressTxt("20%");
    } else if (imageType == 4) {
        resourceUpdateView_->syncInfoIcon->setProgress(1);
    }
}

void SyncViewController::getCustomerFinished() { resourceUpdateView_->syncInfoCustomer->setProgress(1); }

// ---- the end of a sync ----

void SyncViewController::finishedSync() {
    auto engine = SyncModel::sharedInstance();
    engine->showUpdate = false;
    if (hooks_.setBadgeValue) hooks_.setBadgeValue("", kSyncTabTag, false);
    getsyncdate();
    // Fills the row even when no picture stage reported its end.
    resourceUpdateView_->syncInfoIcon->setProgress(1);
    // Has to clear isDownloading before the replay below, or syncData would defer the request
    // again.
    stopIndicatorView();
    engine->isSyncAllData = false;
    if (!deferredSync_) return;
    deferredSync_ = false;
    // Carried into the posted call by value, because isSyncAllData has just been cleared for the
    // sync that ended and must be set again before the replay starts.
    const bool full = deferredFullSync_;
    std::weak_ptr<ViewController> screen = weak_from_this();
    // After this report has run its course in the engine.
    fnd::RunLoop::main().post([screen, full] {
        // The screen may be gone by the time the loop gets here; the weak pointer then drops the
        // replay.
        auto self = std::static_pointer_cast<SyncViewController>(screen.lock());
        if (!self) return;
        SyncModel::sharedInstance()->isSyncAllData = full;
        self->syncData();
    });
}

void SyncViewController::breakSync(const std::string& text) {
    // Without a login, or with the text for "101", the alert gets a second button that leads to
    // the login page. Any other text gets a single button. The text is compared in its translated
    // form, so it must come from the same language table.
    if (LoginMode::sharedInstance()->loginType == LoginMode::None) {
        showAlert(text + " " + Language::text("STAYOFFLINEORLOGIN"), Language::text("CANCEL"), Language::text("OK"),
                  kLoginAgainAlertTag);
    } else if (text == Language::text("101")) {
        showAlert(text, Language::text("CANCEL"), Language::text("LOGOUTSETTINGS"), kLoginAgainAlertTag);
    } else {
        showAlert(text, Language::text("OK"), "", kBreakAlertTag);
    }
    // A sync asked for meanwhile is dropped with it: the alert tells why.
    deferredSync_ = false;
    stopIndicatorView();
    SyncModel::sharedInstance()->isSyncAllData = false;
}

// ---- alerts ----

void SyncViewController::showDemoAlert() {
    showAlert(Language::text("DEMOMODELOGIN"), Language::text("ISEE"), Language::text("SIGNUPNOW"), kDemoAlertTag);
}

void SyncViewController::showAlert(const std::string& message, const std::string& cancel, const std::string& other,
                                   int tag) {
    std::vector<std::string> others;
    // An empty second label makes a one-button alert.
    if (!other.empty()) others.push_back(other);
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message,
                                                 static_cast<ui::AlertViewDelegate*>(this), cancel, others);
    alert->setTag(tag);
    // The list holds weak pointers and keeps no alert alive; entries of alerts already gone are
    // cleared out here so that it does not grow.
    std::erase_if(alerts_, [](const auto& shown) { return shown.expired(); });
    alerts_.push_back(alert);
    alert->show();
}

void SyncViewController::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    // Button 0 is the cancel button and 1 the second one, where the alert has it.
    switch (alert->tag()) {
    // The rows keep the point where the sync stopped until the user answers the alert.
    case kBreakAlertTag: resourceUpdateView_->resetProgress(); break;
    case kLoginAgainAlertTag:
        if (buttonIndex != 1) break;
        // The answer may come long after the alert was shown, so the session and its hook are
        // looked up only now.
        if (const auto session = LoginMode::existingInstance(); session && session->hooks.application.showLoginPage) {
            session->hooks.application.showLoginPage();
        }
        break;
    case kDemoAlertTag:
        if (buttonIndex == 1) hooks_.openSignUpPage();
        break;
    default: break;
    }
}
