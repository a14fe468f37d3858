/*
 * Builds the panel's rows, estimate label and button once, then only moves, hides or relabels
 * them. The values handed in, such as the three visibility flags and the seconds left, are kept so
 * that layout and texts can be worked out again at any time. Each visibility setter ends in
 * resetItemsFrame(), and both setRemainTime() and a language change end in showRemainTime().
 */
#include "Classes/Sync/ResourceUpdateView.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"

namespace {
constexpr double kRowX = 20;
constexpr double kFirstRowY = 70;
constexpr double kRowStep = 65;
constexpr double kRowWidth = 900;
constexpr double kRowHeight = 45;
constexpr int kMaxMinutesShown = 1000;
} // namespace

ResourceUpdateView::ResourceUpdateView(gfx::Rect frame) : SyncItemView(frame) {
    syncInfoProduc = std::make_shared<SyncInfoItem>(gfx::Rect{kRowX, kFirstRowY, kRowWidth, kRowHeight});
    syncInfoIcon = std::make_shared<SyncInfoItem>(gfx::Rect{kRowX, kFirstRowY + kRowStep, kRowWidth, kRowHeight});
    syncInfoCustomer =
        std::make_shared<SyncInfoItem>(gfx::Rect{kRowX, kFirstRowY + 2 * kRowStep, kRowWidth, kRowHeight});
    addSubview(syncInfoProduc);
    addSubview(syncInfoIcon);
    addSubview(syncInfoCustomer);

    remainTimeLabel = std::make_shared<ui::Label>(gfx::Rect{20, 260, 300, 45});
    remainTimeLabel->setFont(gfx::Font::fontWithName("Helvetica", 14));
    remainTimeLabel->setTextAlignment(gfx::TextAlignment::Center);
    remainTimeLabel->setHidden(true);
    remainIndicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    remainIndicator->setFrame({0, 12, 20, 20});
    remainTimeLabel->addSubview(remainIndicator);
    addSubview(remainTimeLabel);

    btnsync = std::make_shared<ui::Button>(gfx::Rect{450, 260, 127, 34});
    PublicFunction::initializeToButtonHeight34(btnsync.get());
    btnsync->setTitleColor(gfx::Color::whiteColor());
    // While a sync runs the button is off, and looks it.
    btnsync->setTitleColor(gfx::Color::gray(0.75), ui::Control::Disabled);
    // The handler holds a bare this, so the button must not be tapped once the view is gone. The
    // delegate is a weak reference, hence the check: without a sync screen a tap does nothing.
    btnsync->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) {
        if (delegate) delegate->btnSyncClick(btnsync.get());
    });
    addSubview(btnsync);

    // The first texts come from the method that later language changes call. It writes to the rows
    // and the button, so it has to run after they are made.
    notifiChangelanguage();
    LanguageManager::sharedInstance().registerLanugageNotification(this);
}

// Leaving the language-change list is done by LanguageManagerDelegate's destructor.
ResourceUpdateView::~ResourceUpdateView() = default;

void ResourceUpdateView::setBtnSyncEnabled(bool enabled) {
    btnSyncEnabled_ = enabled;
    btnsync->setEnabled(enabled);
    remainTimeLabel->setHidden(enabled);
    // Only the stop is done here: after disabling, the spinner stands still until setRemainTime()
    // starts it.
    if (enabled) remainIndicator->stopAnimating();
}

std::optional<std::string> ResourceUpdateView::remainingTimeText(int seconds) {
    if (seconds <= 60) return Language::text("TIMEREMAININGLESSAMINUTE");
    // Rounds up to whole minutes: 61 seconds give 2, 120 give 2 and 121 give 3. Zero and negative
    // values have already taken the "less than a minute" text above.
    int minutes = seconds / 60 + (seconds % 60 ? 1 : 0);
    // 60000 seconds is the longest estimate shown; 60001 rounds up to 1001 minutes and yields no
    // text.
    if (minutes > kMaxMinutesShown) return std::nullopt;
    return Language::format("TIMEREMAININGXXMINUTES", {std::to_string(minutes)});
}

void ResourceUpdateView::setRemainTime(int seconds) {
    remainTime_ = seconds;
    remainIndicator->startAnimating();
    showRemainTime();
}

void ResourceUpdateView::showRemainTime() {
    if (!remainTime_) return;
    // With no text to show, the label keeps the one it had.
    if (auto text = remainingTimeText(*remainTime_)) remainTimeLabel->setText(*text);
}

void ResourceUpdateView::setSyncDate(const std::string& text) {
    syncDate_ = text;
    for (auto& row : {syncInfoProduc, syncInfoIcon, syncInfoCustomer}) row->setSyncDate(text);
}

void ResourceUpdateView::setIsCatalogOnshow(bool shown) {
    isCatalogOnshow_ = shown;
    resetItemsFrame();
}

void ResourceUpdateView::setIsCustomerOnShow(bool shown) {
    isCustomerOnShow_ = shown;
    resetItemsFrame();
}

void ResourceUpdateView::setIsSalesLibraryOnShow(bool shown) {
    isSalesLibraryOnShow_ = shown;
    resetItemsFrame();
}

void ResourceUpdateView::resetItemsFrame() {
    // Visible rows close up without gaps. With all three shown they stand at 70, 135 and 200;
    // without the catalogue the library moves to 70 and the customers to 135. A hidden row may
    // share its place with a visible one.
    double libraryY = isCatalogOnshow_ ? kFirstRowY + kRowStep : kFirstRowY;
    double customerY = isSalesLibraryOnShow_ ? libraryY + kRowStep : libraryY;
    syncInfoProduc->setFrame({kRowX, kFirstRowY, kRowWidth, kRowHeight});
    syncInfoIcon->setFrame({kRowX, libraryY, kRowWidth, kRowHeight});
    syncInfoCustomer->setFrame({kRowX, customerY, kRowWidth, kRowHeight});
    syncInfoProduc->setHidden(!isCatalogOnshow_);
    syncInfoIcon->setHidden(!isSalesLibraryOnShow_);
    syncInfoCustomer->setHidden(!isCustomerOnShow_);
}

void ResourceUpdateView::resetProgress() {
    for (auto& row : {syncInfoProduc, syncInfoIcon, syncInfoCustomer}) {
        row->setProgress(0);
        row->setLbprogressTxt("0%");
    }
}

void ResourceUpdateView::notifiChangelanguage() {
    setTitle(Language::text("DATEUPDATES"));
    syncInfoProduc->lbTittle->setText(Language::text("PRODUCT") + ":");
    syncInfoIcon->lbTittle->setText(Language::text("SAVEMATERIAL"));
    syncInfoCustomer->lbTittle->setText(Language::text("CUSTOMERPOINT"));
    btnsync->setTitle(Language::text("GETUPDATES"));
    // The label holds finished text in the old language, so it is built again from the kept
    // seconds; before the first estimate this does nothing.
    showRemainTime();
}
