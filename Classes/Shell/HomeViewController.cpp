/*
 * Shows the home picture with the company link and tells an online user about waiting data. Once
 * the views are built, viewDidLoad may run viewAfterFirstDidLoad, which raises flags in the shared
 * SyncModel and shows one of two alerts. The alert's tag leads its answer through
 * clickedButtonAtIndex to the sync screen or to a badge on the sync tab. The link's text is
 * refreshed at each appearance, but its address is checked only when tapped.
 */
#include "Classes/Shell/HomeViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Classes/Sync/SyncModel.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/OpenUrl.h"

namespace {
// Null when there is no application delegate or no tab controller yet, so callers test the result.
UITabBarControllerExt* mainController() {
    auto* app = VantorelAppDelegate::sharedAppDelegate();
    return app ? app->tabBarController.get() : nullptr;
}
} // namespace

void HomeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    homeBg = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 682});
    homeBg->setImage(SkinManager::skinFromImageName(std::string("bg-home.png")));
    view()->addSubview(homeBg);

    linklblWebsite = std::make_shared<LinkLabel>(gfx::Rect{609, 635, 400, 40});
    linklblWebsite->setLineBreakMode(gfx::LineBreakMode::TruncatingMiddle);
    linklblWebsite->setFont(gfx::Font::fontWithName("Verdana-Italic", 20));
    linklblWebsite->setTextAlignment(gfx::TextAlignment::Right);
    linklblWebsite->setTextColor(gfx::Color::rgb255(53, 107, 168));
    linklblWebsite->setHighlightedTextColor(gfx::Color::rgb255(0, 0, 255));
    linklblWebsite->setDelegate(this);
    view()->addSubview(linklblWebsite);

    // Runs after the views are in place, since it can put up an alert.
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

void HomeViewController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    auto session = LoginMode::sharedInstance();
    // Any login type other than Online leaves the sync flags untouched and shows nothing.
    if (!session->needUpdate || session->loginType != LoginMode::Online) return;
    auto sync = SyncModel::sharedInstance();
    sync->needUpdate = true;
    // updateLanguage reads this flag to decide whether the badge needs its text in the new
    // language.
    sync->showUpdate = true;
    if (sync->isSyncAllData) {
        showAlertView(kFullSyncNoticeTag, Language::text("FOCUSUPDATE"), {Language::text("OK")});
    } else {
        // The order of the buttons matters: clickedButtonAtIndex takes 0 as "not now" and 1 as
        // "yes".
        showAlertView(kOfferAlertTag, Language::text("HAVEUPDATE"),
                      {Language::text("UPDATE_NOTNOW"), Language::text("UPDATE_YES")});
    }
}

void HomeViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    loadWebsiteAddress(LoginMode::sharedInstance()->companyLink);
}

void HomeViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    view()->setAlpha(0.5);
    ui::View::animate(0.25, 0, ui::View::Curve::EaseOut, [this] { view()->setAlpha(1); });
}

void HomeViewController::loadWebsiteAddress(const std::string& text) {
    // There is no label to fill until viewDidLoad has made it.
    if (!linklblWebsite) return;
    if (text.empty()) {
        linklblWebsite->setHidden(true);
        return;
    }
    linklblWebsite->setText(text);
    linklblWebsite->setHidden(false);
}

std::optional<std::string> HomeViewController::companyLinkAddress(const std::string& text) {
    std::string scheme = fnd::urlScheme(text);
    std::string address = scheme.empty() ? "http://" + text : text;
    if (!fnd::isWebAddress(address)) return std::nullopt;
    return address;
}

void HomeViewController::linkLabelTouche(LinkLabel* label, int) {
    if (!label) return;
    // The address comes from the label, so what opens is the text on show.
    auto address = companyLinkAddress(label->text());
    if (!address) {
        fnd::Log("home: the company link is not an http or https address; not opened");
        return;
    }
    fnd::openURL(*address);
}

void HomeViewController::updateLanguage(BaseViewController*) {
    if (!SyncModel::sharedInstance()->showUpdate) return;
    if (auto* tabs = mainController())
        tabs->setBadgeValue(Language::text("NEWUPDATE"), UITabBarControllerExt::kSyncTab, false);
}

void HomeViewController::showAlertView(int tag, const std::string& message, const std::vector<std::string>& buttons) {
    std::vector<std::string> others;
    // The first text becomes the cancel button and the second the only other one; further texts
    // are ignored. With just "OK", others stays empty.
    if (buttons.size() > 1) others.push_back(buttons[1]);
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message,
                                                 static_cast<ui::AlertViewDelegate*>(this),
                                                 buttons.empty() ? std::string() : buttons[0], others);
    alert->setTag(tag);
    alert->show();
}

void HomeViewController::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    if (!alert) return;
    auto* app = VantorelAppDelegate::sharedAppDelegate();
    // The full sync notice opens the sync screen whichever button is tapped, the offer only for
    // button 1.
    if (alert->tag() == kFullSyncNoticeTag || (alert->tag() == kOfferAlertTag && buttonIndex == 1)) {
        if (app) app->showSyncController();
    } else if (alert->tag() == kOfferAlertTag && buttonIndex == 0) {
        if (auto* tabs = mainController())
            tabs->setBadgeValue(Language::text("NEWUPDATE"), UITabBarControllerExt::kSyncTab, true);
    }
}
