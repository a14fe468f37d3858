#pragma once

#include "Classes/Common/LanguageManager.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

// One row of the sync panel: its part's title, the time of the last sync and a
// progress bar with its percentage.
class SyncInfoItem : public ui::View, public LanguageManagerDelegate {
public:
    explicit SyncInfoItem(gfx::Rect frame = {0, 0, 900, 45});
    ~SyncInfoItem() override;

    // The bar; exactly 1 also shows "COMPLETED".
    void setProgress(double progress);
    double progressValue() const { return progress->progress(); }
    void setLbprogressTxt(const std::string& text) { lbprogressTxt->setText(text); }
    // The last-sync text; empty shows "NORECORD".
    void setSyncDate(const std::string& text);
    void notifiChangelanguage() override;

    std::shared_ptr<ui::Label> lbTittle;
    std::shared_ptr<ui::Label> lbDateTag;
    std::shared_ptr<ui::Label> lbDatevalue;
    std::shared_ptr<ui::ProgressView> progress;
    std::shared_ptr<ui::Label> lbprogressTxt;

private:
    std::string syncDate_;
};
