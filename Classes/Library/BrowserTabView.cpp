/*
 * Lays out and switches a row of overlapping tabs. The strip owns the tabs and their frames, while
 * each tab points back to it without owning it. A touch on a tab calls the strip's
 * setSelectedTabIndex, which tells the delegate, then restyles every tab and adds them again in
 * stacking order. Frames must be calculated before a selection, since that step reads one frame
 * per tab.
 */
#include "Classes/Library/BrowserTabView.h"

#include "Classes/Common/SkinManager.h"
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/TextLayout.h"

#include <algorithm>

BrowserTab::BrowserTab(const std::string& identifier, BrowserTabView* strip)
    : reuseIdentifier(identifier), delegate(strip) {
    tabSelectedImage = SkinManager::resourceImageNamed("bth_sales_on.png");
    tabNormalImage = SkinManager::resourceImageNamed("bth_collection.png");
    imageView = std::make_shared<ui::ImageView>();
    textLabel = std::make_shared<ui::Label>();
    textLabel->setTextAlignment(gfx::TextAlignment::Center);
    textLabel->setBackgroundColor(gfx::Color::clearColor());
    imageViewClose = std::make_shared<ui::ImageView>(SkinManager::resourceImageNamed("tab_close.png"));
    imageViewClose->setHidden(true);
    setBackgroundColor(gfx::Color::clearColor());
    addSubview(imageView);
    addSubview(imageViewClose);
    addSubview(textLabel);
    // A provisional look: the strip sets the real state of every tab once all are made.
    setSelected(true);
}

void BrowserTab::setSelected(bool flag) {
    selected = flag;
    if (flag) {
        textLabel->setTextColor(selectedTitleColor);
        imageView->setImage(tabSelectedImage);
        // The close mark appears only on the selected tab, and only when the strip has at least
        // two.
        imageViewClose->setHidden(!(delegate && delegate->numberOfTabs() >= 2));
    } else {
        textLabel->setTextColor(normalTitleColor);
        imageView->setImage(tabNormalImage);
        imageViewClose->setHidden(true);
    }
    setNeedsLayout();
}

void BrowserTab::layoutSubviews() {
    title = textLabel->text();
    gfx::TextStyle style;
    style.font = titleFont;
    style.numberOfLines = 1;
    gfx::Size size = title.empty() ? gfx::Size{} : gfx::TextLayout(title, style, {0, 0}).size();
    gfx::Rect b = bounds();
    imageView->setFrame(b);
    const gfx::Rect close{b.minX() + 115, b.minY() + 12, 19, 18};
    gfx::Rect label{(b.width() - size.width) / 2, (b.height() - size.height) / 2, size.width, size.height};
    if (!imageViewClose->isHidden() && label.maxX() > close.minX() - kTitleGap) {
        // The close mark keeps its place; the title moves left of it, and is cut
        // short only when even that leaves too little room.
        const double right = close.minX() - kTitleGap;
        // In a tab 167 wide, a title of 80 would end at 123.5, past the limit of 112, so it moves
        // to x = 32 at full width. A title of 120 is cut to 98 and starts at 14.
        const double width = std::min(label.width(), right - kTitleInset);
        label = {right - width, label.y(), width, label.height()};
    }
    textLabel->setFrame(label);
    imageViewClose->setFrame(close);
}

void BrowserTab::touchesBegan(const ui::Touch&) {
    setSelected(true);
    // The strip takes this tab out of the view tree and adds it back during the call; its
    // tabsArray keeps the tab alive meanwhile.
    if (delegate) delegate->setSelectedTabIndex(index, false);
}

void BrowserTab::touchesEnded(const ui::Touch& touch) { ui::View::touchesEnded(touch); }

BrowserTabView::BrowserTabView(const std::vector<std::string>& titles, BrowserTabViewDelegate* d)
    : ui::View(gfx::Rect{700, 5, 1024, 44}) {
    tabViewBackImage = SkinManager::resourceImageNamed("tab_background.png");
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto tab = std::make_shared<BrowserTab>("UserIndentifier", this);
        tab->index = int(i);
        tab->textLabel->setText(titles[i]);
        tab->textLabel->setFont(gfx::Font::fontWithName("HelveticaNeue-Bold", 17));
        tab->normalTitleColor = tab->selectedTitleColor = gfx::Color::darkGrayColor();
        tabsArray.push_back(tab);
    }
    setBackgroundColor(gfx::Color::clearColor());
    caculateFrame();
    // Set before the first selection, so the delegate already hears of index 0 while this
    // constructor is still running and its caller does not yet hold the strip.
    delegate = d;
    if (!tabsArray.empty()) setSelectedTabIndex(0, false);
}

void BrowserTabView::caculateFrame() {
    tabFramesArray.clear();
    // Tabs are 167 wide but start 139 apart, so neighbours overlap by 28: the first spans 0 to
    // 167, the second 139 to 306. Call this again whenever the number of tabs changes.
    for (int i = 0; i < numberOfTabs(); ++i) tabFramesArray.push_back({139.0 * i, 0, 167, frame().height() - 5});
}

void BrowserTabView::setSelectedTabIndex(int s, bool) {
    selectedTabIndex = s;
    // Comes before the tabs are restyled, and also when the index was already selected.
    if (delegate) delegate->BrowserTabViewDidSelecedAtIndex(this, s);
    // The selected tab on top; on each side, nearer tabs above farther ones.
    for (int i = 0; i < s && i < numberOfTabs(); ++i) {
        auto& tab = tabsArray[std::size_t(i)];
        tab->setFrame(tabFramesArray[std::size_t(i)]);
        tab->delegate = this;
        tab->setSelected(false);
        tab->removeFromSuperview();
        addSubview(tab);
    }
    // Runs from the last tab down to the selected one, which is thus added last and ends on top.
    // With four tabs and index 1, the order of adding is 0, 3, 2, 1.
    for (int i = numberOfTabs() - 1; i >= s && i >= 0; --i) {
        auto& tab = tabsArray[std::size_t(i)];
        tab->setSelected(tab->index == s);
        tab->setFrame(tabFramesArray[std::size_t(i)]);
        tab->removeFromSuperview();
        addSubview(tab);
    }
}

void BrowserTabView::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    if (tabViewBackImage) context.drawImage(tabViewBackImage, {0, 0, bounds().width(), bounds().height() - 5});
}
