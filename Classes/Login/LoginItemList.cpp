/*
 * Turns the remembered-login JSON into a paged row of tiles and keeps that row in step with taps,
 * long presses and deletions. Setting the list rebuilds the tiles, wires their handlers and lays
 * them out. A tap is passed to itemListDelegate unless the tile is shaking, while a long press on
 * one tile puts the whole row in delete mode. A confirmed deletion comes back through
 * btnDeleteClick, which closes the gap, updates the stored data and then tells the delegate.
 */
#include "Classes/Login/LoginItemList.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/RememberedLogins.h"
#include "Platform/UI/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

struct DemoTile {
    const char* clientId;
    const char* icon;
    gfx::EdgeInsets insets; // top, left, bottom, right
};
const DemoTile kDemoTiles[2] = {
    {"quenlar_", "icon_quenlar.png", {10, 15, 10, 90}},
    {"brastim_", "icon_brastim.png", {0, 15, 0, 90}},
};
const gfx::EdgeInsets kLogoInsets{10, 10, 10, 10};
const gfx::EdgeInsets kDefaultIconInsets{10, 10, 10, 160};

// A key that is absent or holds something other than a string gives an empty string, so a
// malformed entry does not throw.
std::string text(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return (it != entry.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

} // namespace

LoginItemList::LoginItemList(gfx::Rect frame) : ui::ScrollView(frame) {
    pagingEnabled = true;
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
}

int LoginItemList::pagesForItems(int count) {
    if (count <= 0) return 1;
    int perPage = std::min(count, kTilesPerPage);
    // Rounds up: five tiles at four a page give (5 + 3) / 4 = 2 pages.
    return (count + perPage - 1) / perPage;
}

gfx::Rect LoginItemList::frameForItem(int index, int count) {
    // The lower bound of 1 keeps a count of 0 from producing a page without tiles.
    int perPage = std::clamp(count, 1, kTilesPerPage);
    // Each page has margins of two gaps at both ends and one gap between tiles.
    double gap = (kPageWidth - LoginItem::kWidth * perPage) / (perPage + 3);
    int page = index / perPage;
    // Each page holds perPage + 3 gaps but the index term adds only perPage, hence three more for
    // each page before this one. With five tiles the gap is 100 / 7, about 14.3, and tile 4 lands
    // at about 1052.6, two gaps into the second page.
    double x = (LoginItem::kWidth + gap) * index + 2 * gap + 3 * gap * page;
    return {x, 10, LoginItem::kWidth, LoginItem::kHeight};
}

int LoginItemList::page() const { return pagesForItems(int(items_.size())); }

void LoginItemList::setLoginArry(const nlohmann::json& loginArry) {
    loginArry_ = loginArry.is_array() ? loginArry : nlohmann::json::array();
    reConstructAttributes();
}

std::shared_ptr<LoginItem> LoginItemList::makeDemoItem(int which) const {
    const DemoTile& demo = kDemoTiles[which];
    auto item = std::make_shared<LoginItem>();
    item->setIsDemo(true);
    item->setClientId(demo.clientId);
    item->setLogo(SkinManager::resourceImageNamed(demo.icon), demo.insets);
    // Shows the caption beside the icon; it reads "Demo", while the client id stays available for
    // the login.
    item->setHasNoLogo(true);
    return item;
}

std::shared_ptr<LoginItem> LoginItemList::makeRememberedItem(const nlohmann::json& entry) const {
    auto item = std::make_shared<LoginItem>();
    item->setAccountId(text(entry, RememberedLogins::kUserID));
    item->setClientId(text(entry, RememberedLogins::kClientID));
    gfx::Image logo = SkinManager::getLogoWithClientId(item->clientId());
    if (logo) {
        item->setLogo(logo, kLogoInsets);
    } else {
        item->setHasNoLogo(true);
        item->setLogo(SkinManager::resourceImageNamed("icon-default_shortchut.png"), kDefaultIconInsets);
    }
    return item;
}

void LoginItemList::reConstructAttributes() {
    for (auto& item : items_) item->removeFromSuperview();
    items_.clear();
    if (ConfigManager::sharedInstance()->isShowDemoShortcut()) {
        items_.push_back(makeDemoItem(0));
        items_.push_back(makeDemoItem(1));
    }
    for (const auto& entry : loginArry_) {
        if (!entry.is_object()) continue;
        std::string flag = text(entry, RememberedLogins::kUseShortcut);
        // Any text other than an exact "NO" counts as a wish for a shortcut.
        if (flag.empty() || flag == "NO") continue;
        items_.push_back(makeRememberedItem(entry));
    }
    for (auto& item : items_) {
        LoginItem* tile = item.get();
        // The handler holds a plain pointer because a shared one, stored in the tile itself, would
        // keep the tile alive for good.
        item->addTarget(ui::Control::Event::TouchUpInside, [this, tile](ui::Control&) { loginItemClick(tile); });
        item->delegate = this;
        item->addGestureRecognizer(
            std::make_shared<ui::LongPressGestureRecognizer>([this, tile](ui::GestureRecognizer& g) {
                if (g.state() == ui::GestureRecognizer::State::Began) itemOnLongPress(tile);
            }));
        addSubview(item);
    }
    layoutItems();
}

void LoginItemList::layoutItems() {
    int count = int(items_.size());
    if (count == 0) return;
    // The gap depends on the count, so one removal can move all the tiles, not just those after
    // it.
    for (int i = 0; i < count; ++i) items_[size_t(i)]->setFrame(frameForItem(i, count));
    setContentSize({kPageWidth * page(), frame().height()});
    // A deletion that empties the last page shows the page before it.
    if (contentOffset().x > maximumOffset().x) setContentOffset({maximumOffset().x, 0});
}

void LoginItemList::stopSharking() {
    for (auto& item : items_) item->setShaking(false);
}

void LoginItemList::resetItemStatus() {
    for (auto& item : items_) item->setSelected(false);
}

void LoginItemList::loginItemClick(LoginItem* item) {
    if (!item || item->shaking()) return;
    if (itemListDelegate) itemListDelegate->loginItemClick(item);
}

void LoginItemList::itemOnLongPress(LoginItem*) {
    for (auto& item : items_) item->setShaking(true);
}

void LoginItemList::btnDeleteClick(LoginItem* item) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& tile) { return tile.get() == item; });
    if (it == items_.end()) return;
    // Keeps the tile alive after the erase, since it is still read below and handed to the
    // delegate.
    std::shared_ptr<LoginItem> removed = *it;
    items_.erase(it);
    removed->removeFromSuperview();
    layoutItems();
    if (removed->isDemo()) {
        // Both demo tiles go with either; the other stays on screen until the next start.
        ConfigManager::sharedInstance()->setIsShowDemoShortcut(false);
    } else {
        RememberedLogins::deleteTile(removed->clientId(), removed->accountId());
    }
    if (itemListDelegate) itemListDelegate->loginItemDelete(removed.get());
}
