#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/WeakRef.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The bar of tab buttons along the foot of a tab controller (49 points high),
// one per screen, showing each screen's tab item.
class TabBar : public View {
public:
    explicit TabBar(gfx::Rect frame = {});
    gfx::Color tintColor() const { return tintColor_; }
    void setTintColor(const gfx::Color& color) { changeShown(tintColor_, color); }
    gfx::Color selectedTintColor() const { return selectedTintColor_; }
    void setSelectedTintColor(const gfx::Color& color) { changeShown(selectedTintColor_, color); }
    const gfx::Image& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const gfx::Image& image);

    int selectedIndex() const { return selected_; }
    // The button of a tab, in the bar's coordinates.
    gfx::Rect rectForTab(int index) const;

    void touchesBegan(const Touch&) override {}
    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    friend class TabBarController;
    std::vector<const TabBarItem*> items_;
    int selected_ = -1;
    std::function<void(int)> onSelect_;
    gfx::Color tintColor_ = gfx::Color::gray(0.1);
    gfx::Color selectedTintColor_ = gfx::Color::rgb255(49, 122, 181);
    gfx::Image backgroundImage_;
};

class TabBarController;

class TabBarControllerDelegate : public Referable {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController*, ViewController*) { return true; }
    virtual void didSelectViewController(TabBarController*, ViewController*) {}
};

// Screens side by side, one shown at a time, chosen by the tab bar or by code.
// A screen's view is given the area above the bar when it is first shown; the
// screen may move it after that.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;
    TabBar* tabBar();
    WeakRef<TabBarControllerDelegate> delegate; // not owned; reads null once the delegate is gone

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override;

protected:
    std::vector<ViewController*> appearanceChildren() const override;

private:
    void show(int index, bool fromBar);
    void refreshBar();

    std::shared_ptr<TabBar> bar_;
    int selected_ = -1;
};

} // namespace ui
