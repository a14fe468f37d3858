#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/ConfigurableTabRoot.h"
#include "Classes/Login/ScreenHooks.h"
#include "Classes/Sync/ResourceUpdateView.h"
#include "Classes/Sync/SyncModelDelegate.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

// The sync tab: one progress row per synced part, the last-sync time, the
// estimate of the time left and the button that starts a sync. It is the sync
// engine's delegate and turns its reports into the rows and its breaks into alerts.
class SyncViewController : public BaseViewController,
                           public SyncModelDelegate,
                           public ResourceUpdateDelegate,
                           public ConfigurableTabRoot,
                           private ui::AlertViewDelegate {
public:
    static constexpr int kBreakAlertTag = 255;
    static constexpr int kLoginAgainAlertTag = 256;
    static constexpr int kDemoAlertTag = 1000;
    static constexpr int kSyncTabTag = 6;

    // Whether quote orders are on their way to the server: no sync starts meanwhile.
    using UploadUnderWay = std::function<bool()>;

    static std::shared_ptr<SyncViewController> make(UploadUnderWay uploadUnderWay, ScreenHooks hooks = {}) {
        return std::make_shared<SyncViewController>(std::move(uploadUnderWay), std::move(hooks));
    }
    // hooks: the main tabs' badge and sync icon, and the sign-up page.
    explicit SyncViewController(UploadUnderWay uploadUnderWay, ScreenHooks hooks = {});
    ~SyncViewController() override;

    std::shared_ptr<ui::ImageView> topBar;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> syncMainView_;
    std::shared_ptr<ResourceUpdateView> resourceUpdateView_;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    // ---- as the sync engine's delegate ----
    void startSyncData() override;
    void breakSync(const std::string& text) override;
    void downloadimageFinished(int imageType) override;
    void finishedSync() override;
    void setProgress(float progress, int imageType, int remainTime) override;
    void getCustomerFinished() override;

    // The sync button.
    void btnSyncClick(ui::Button* button) override;
    // Which rows show, from the client's module flags.
    void loadByConfig() override;
    // A sync asked for elsewhere (home tab, settings) starts, or waits for the running one.
    void syncData();
    // Shows the time of the last completed sync in every row.
    void getsyncdate();
    void startIndictorView();
    void stopIndicatorView();

    // A sync asked for while another ran, started once that one completes.
    bool hasDeferredSync() const { return deferredSync_; }

    // A stage's progress as its row shows it: the row's bar value and, below 1,
    // its percentage text (empty: the row's own text at 1).
    struct RowProgress {
        int row; // 0 products, 1 sales materials
        double value;
        std::string text;
    };
    static RowProgress rowProgressFor(float progress, int imageType);

private:
    void showDemoAlert();
    void showAlert(const std::string& message, const std::string& cancel, const std::string& other, int tag);
    SyncInfoItem* row(int index) const;
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;

    UploadUnderWay uploadUnderWay_;
    ScreenHooks hooks_;
    std::vector<std::weak_ptr<ui::AlertView>> alerts_; // their delegate is this screen
    bool deferredSync_ = false;
    bool deferredFullSync_ = false;
};
