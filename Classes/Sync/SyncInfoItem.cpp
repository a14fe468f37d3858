/*
 * Lays out one row of the sync panel and keeps its texts in the current language. The constructor
 * builds the views, fills them through the same setters that callers use, and registers for
 * language changes last, when all labels are in place. The date text is kept apart from its label,
 * which may be showing the NORECORD words instead.
 */
#include "Classes/Sync/SyncInfoItem.h"

#include "Classes/Common/Language.h"

namespace {
std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, const char* font, double size) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::fontWithName(font, size));
    label->setTextColor(gfx::Color::blackColor());
    return label;
}
} // namespace

SyncInfoItem::SyncInfoItem(gfx::Rect frame) : ui::View(frame) {
    lbTittle = makeLabel({0, 0, 100, 20}, "Helvetica", 14);
    lbDateTag = makeLabel({820, 0, 70, 20}, "Helvetica", 12);
    lbDatevalue = makeLabel({890, 0, 100, 20}, "Helvetica", 12);
    progress = std::make_shared<ui::ProgressView>(ui::ProgressView::Style::Default, gfx::Rect{0, 30, 800, 30});
    lbprogressTxt = makeLabel({820, 23, 180, 20}, "Helvetica", 14);
    lbprogressTxt->setTextColor(gfx::Color::rgb255(36, 115, 211));
    for (auto view :
         std::initializer_list<std::shared_ptr<ui::View>>{lbTittle, lbDateTag, lbDatevalue, progress, lbprogressTxt}) {
        addSubview(view);
    }
    setProgress(0);
    setLbprogressTxt("0%");
    notifiChangelanguage();
    LanguageManager::sharedInstance().registerLanugageNotification(this);
}

// Leaving the language-change list is done by LanguageManagerDelegate's destructor.
SyncInfoItem::~SyncInfoItem() = default;

void SyncInfoItem::setProgress(double value) {
    progress->setProgress(value);
    // Other values leave the text alone; the percentage is set separately through
    // setLbprogressTxt.
    if (value == 1) lbprogressTxt->setText(Language::text("COMPLETED"));
}

void SyncInfoItem::setSyncDate(const std::string& text) {
    syncDate_ = text;
    lbDatevalue->setText(text.empty() ? Language::text("NORECORD") : text);
}

void SyncInfoItem::notifiChangelanguage() {
    lbDateTag->setText(Language::text("LASTSYNC"));
    // The last sync stays shown; the screen re-formats its date for the new language.
    setSyncDate(syncDate_);
    // A percentage reads the same after the change, so only the finished text is looked up again.
    if (progress->progress() == 1) lbprogressTxt->setText(Language::text("COMPLETED"));
}
