#pragma once

#include "Classes/Common/LanguageManager.h"
#include "Classes/Sync/SyncInfoItem.h"
#include "Classes/Sync/SyncItemView.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>

// What the sync panel's button tells the sync screen.
class ResourceUpdateDelegate : public ui::Referable {
public:
    virtual ~ResourceUpdateDelegate() = default;
    virtual void btnSyncClick(ui::Button* /*button*/) {}
};

// The sync panel: one row per synced part (products, sales materials,
// customers) as the client's modules allow, the estimate of the time left and
// the button that starts a sync.
class ResourceUpdateView : public SyncItemView, public LanguageManagerDelegate {
public:
    explicit ResourceUpdateView(gfx::Rect frame = {0, 0, 1030, 300});
    ~ResourceUpdateView() override;

    std::shared_ptr<SyncInfoItem> syncInfoProduc;
    std::shared_ptr<SyncInfoItem> syncInfoIcon;
    std::shared_ptr<SyncInfoItem> syncInfoCustomer;
    std::shared_ptr<ui::Button> btnsync;
    std::shared_ptr<ui::Label> remainTimeLabel;
    std::shared_ptr<ui::ActivityIndicatorView> remainIndicator;
    ui::WeakRef<ResourceUpdateDelegate> delegate;

    // Enabled: the estimate hides and its spinner stops; disabled: the estimate shows.
    void setBtnSyncEnabled(bool enabled);
    bool btnSyncEnabled() const { return btnSyncEnabled_; }
    // Shows the estimate for t seconds left.
    void setRemainTime(int seconds);
    std::optional<int> remainTime() const { return remainTime_; }
    // The last-sync text of all three rows.
    void setSyncDate(const std::string& text);
    const std::string& syncDate() const { return syncDate_; }
    void setIsCatalogOnshow(bool shown);
    void setIsCustomerOnShow(bool shown);
    void setIsSalesLibraryOnShow(bool shown);
    bool isCatalogOnshow() const { return isCatalogOnshow_; }
    bool isCustomerOnShow() const { return isCustomerOnShow_; }
    bool isSalesLibraryOnShow() const { return isSalesLibraryOnShow_; }
    // Every bar back to 0 and every text to "0%".
    void resetProgress();
    void notifiChangelanguage() override;

    // The estimate's text for t seconds; none when it is too far off to show.
    static std::optional<std::string> remainingTimeText(int seconds);

private:
    void resetItemsFrame();
    void showRemainTime();

    std::optional<int> remainTime_;
    bool btnSyncEnabled_ = true;
    std::string syncDate_;
    bool isCatalogOnshow_ = true;
    bool isCustomerOnShow_ = true;
    bool isSalesLibraryOnShow_ = true;
};
