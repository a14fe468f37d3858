#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>
#include <vector>

class BrowserTabView;

class BrowserTabViewDelegate : public ui::Referable {
public:
    virtual void BrowserTabViewDidSelecedAtIndex(BrowserTabView* tabView, int index) = 0;
};

// One browser-style tab of the strip.
class BrowserTab : public ui::View {
public:
    BrowserTab(const std::string& reuseIdentifier, BrowserTabView* strip);

    std::string reuseIdentifier;
    BrowserTabView* delegate = nullptr; // the owning strip
    int index = 0;
    bool selected = false;
    std::shared_ptr<ui::Label> textLabel;
    std::string title;
    gfx::Font titleFont = gfx::Font::boldSystemFontOfSize(18);
    // Room kept between the title and the close mark, and from the tab's left edge.
    static constexpr double kTitleGap = 3, kTitleInset = 14;
    std::shared_ptr<ui::ImageView> imageView, imageViewClose;
    gfx::Image tabNormalImage, tabSelectedImage;
    gfx::Color normalTitleColor = gfx::Color::blackColor(), selectedTitleColor = gfx::Color::blackColor();

    void setSelected(bool selected);
    void layoutSubviews() override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    std::string accessibilityText() const override { return textLabel->text(); }
};

// A strip of overlapping browser-style tabs; a touch selects a tab and tells the delegate.
class BrowserTabView : public ui::View {
public:
    BrowserTabView(const std::vector<std::string>& titles, BrowserTabViewDelegate* delegate);

    gfx::Image tabViewBackImage;
    int selectedTabIndex = 0;
    std::vector<std::shared_ptr<BrowserTab>> tabsArray;
    std::vector<gfx::Rect> tabFramesArray;
    ui::WeakRef<BrowserTabViewDelegate> delegate;

    int numberOfTabs() const { return int(tabsArray.size()); }
    void setSelectedTabIndex(int index, bool animated);
    void caculateFrame();
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
};
