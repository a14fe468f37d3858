#pragma once

#include "Classes/Login/LoginItem.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/WeakRef.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// What the tile strip tells the login form.
class LoginItemListDelegate : public ui::Referable {
public:
    virtual ~LoginItemListDelegate() = default;
    virtual void loginItemClick(LoginItem* /*item*/) {}
    virtual void loginItemDelete(LoginItem* /*item*/) {}
};

// The strip of remembered-user tiles below the login form: the two demo tiles
// (unless removed) and one tile per remembered login that asked for a shortcut,
// up to four a page. A long press on a tile starts delete mode.
class LoginItemList : public ui::ScrollView, public LoginItemDelegate {
public:
    static constexpr const char* kShortcutShowKey = "MOD_SHORTCUT_SHOW";
    static constexpr double kPageWidth = 1024;
    static constexpr int kTilesPerPage = 4;

    explicit LoginItemList(gfx::Rect frame = {0, 628, 1024, 80});

    // Keeps the remembered-login list and rebuilds the tiles.
    void setLoginArry(const nlohmann::json& loginArry);
    const nlohmann::json& loginArry() const { return loginArry_; }
    const std::vector<std::shared_ptr<LoginItem>>& items() const { return items_; }

    // Pages the tiles fill: 1 without tiles.
    int page() const;
    // Leaves delete mode.
    void stopSharking();
    // Every tile unselected.
    void resetItemStatus();
    void loginItemClick(LoginItem* item);
    void itemOnLongPress(LoginItem* item);
    void btnDeleteClick(LoginItem* item) override;

    // Where tile `index` of `count` lies in the strip's content.
    static gfx::Rect frameForItem(int index, int count);
    // Pages `count` tiles fill.
    static int pagesForItems(int count);

    ui::WeakRef<LoginItemListDelegate> itemListDelegate;

private:
    void reConstructAttributes();
    std::shared_ptr<LoginItem> makeDemoItem(int which) const;
    std::shared_ptr<LoginItem> makeRememberedItem(const nlohmann::json& entry) const;
    void layoutItems();

    nlohmann::json loginArry_ = nlohmann::json::array();
    std::vector<std::shared_ptr<LoginItem>> items_;
};
