#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/WeakRef.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// The 44-point bar over a navigation stack: the top screen's title (or title
// view), its left item or a back button, and its right item.
class NavigationBar : public View {
public:
    explicit NavigationBar(gfx::Rect frame = {});
    gfx::Color tintColor() const { return tintColor_; }
    void setTintColor(const gfx::Color& color);
    const gfx::Image& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const gfx::Image& image);
    gfx::Font titleFont() const { return titleFont_; }
    void setTitleFont(const gfx::Font& font);
    gfx::Color titleColor() const { return titleColor_; }
    void setTitleColor(const gfx::Color& color);

    // Shows an item; the back button appears when a back title is given.
    void showItem(NavigationItem& item, const std::string* backTitle, std::function<void()> back);
    Label* titleLabel() const { return title_.get(); }
    Button* backButton() const { return back_.get(); }
    View* leftView() const { return left_.get(); }
    View* rightView() const { return right_.get(); }

    void layoutSubviews() override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    std::shared_ptr<Label> title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Button> back_;
    std::shared_ptr<View> left_, right_;
    gfx::Color tintColor_ = gfx::Color::rgb255(109, 132, 162);
    gfx::Image backgroundImage_;
    gfx::Font titleFont_ = gfx::Font::boldSystemFontOfSize(20);
    gfx::Color titleColor_ = gfx::Color::whiteColor();
};

class NavigationController;

class NavigationControllerDelegate : public Referable {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController*, ViewController*, bool /*animated*/) {}
    virtual void didShowViewController(NavigationController*, ViewController*, bool /*animated*/) {}
};

// A stack of screens with a bar on top; pushing slides the new screen in
// from the right, popping slides it back out.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController* controller, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children_; }
    ViewController* topViewController() const { return children_.empty() ? nullptr : children_.back().get(); }
    // The top screen, or what it presents.
    ViewController* visibleViewController() const;

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    NavigationBar* navigationBar();
    // Asks the bar to show the top item again (after its navigation item changed).
    void updateNavigationBar();
    WeakRef<NavigationControllerDelegate> delegate; // not owned; reads null once the delegate is gone

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override;

protected:
    std::vector<ViewController*> appearanceChildren() const override;

private:
    class ContainerView;
    void transition(ViewController* from, std::shared_ptr<ViewController> to, bool animated, bool forward,
                    std::vector<std::shared_ptr<ViewController>> released);
    gfx::Rect contentFrame() const;
    void layoutContent();

    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    bool transitioning_ = false;
};

} // namespace ui
