#pragma once

#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>

class LoginItem;

// What a tile tells its strip.
class LoginItemDelegate : public ui::Referable {
public:
    virtual ~LoginItemDelegate() = default;
    // The user confirmed the tile's deletion.
    virtual void btnDeleteClick(LoginItem* /*item*/) {}
};

// One remembered-user tile (231 by 60): a demo client or a remembered login that
// asked for a shortcut. It keeps no password: the login reads the secure store
// when the tile is tapped.
class LoginItem : public ui::Button, private ui::AlertViewDelegate {
public:
    static constexpr double kWidth = 231;
    static constexpr double kHeight = 60;

    explicit LoginItem(gfx::Rect frame = {0, 0, kWidth, kHeight});
    ~LoginItem() override;

    const std::string& accountId() const { return accountId_; }
    void setAccountId(const std::string& accountId) { accountId_ = accountId; }
    const std::string& clientId() const { return clientId_; }
    void setClientId(const std::string& clientId);
    bool isDemo() const { return isDemo_; }
    void setIsDemo(bool isDemo);
    bool hasNoLogo() const { return hasNoLogo_; }
    void setHasNoLogo(bool hasNoLogo);
    // The logo (client logo, demo icon or default icon), fitted inside the insets.
    void setLogo(const gfx::Image& image, gfx::EdgeInsets insets);

    // Delete mode: the tile wiggles and shows its delete button.
    bool shaking() const { return shaking_; }
    void setShaking(bool shaking);

    ui::Button* btnDelete() const { return btnDelete_.get(); }
    ui::Label* captionLabel() const { return caption_.get(); }
    ui::ImageView* logoView() const { return logo_.get(); }

    // Asks whether to delete the tile; "DELETE" tells the delegate.
    void confirmDelete();

    ui::WeakRef<LoginItemDelegate> delegate;

    static constexpr const char* kShakeAnimation = "shake";

    // Lets the delete button, which stands out of the tile's corner, take touches.
    ui::View* hitTest(gfx::Point p) override;

private:
    void refreshCaption();
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;

    std::string accountId_;
    std::string clientId_;
    bool isDemo_ = false;
    bool hasNoLogo_ = false;
    bool shaking_ = false;
    std::shared_ptr<ui::ImageView> logo_;
    std::shared_ptr<ui::Label> caption_;
    std::shared_ptr<ui::Button> btnDelete_;
    std::weak_ptr<ui::AlertView> confirmAlert_;
};
