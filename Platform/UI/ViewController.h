#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class TabBarController;

// A button of the navigation bar.
struct BarButtonItem {
    std::string title;
    gfx::Image image;
    std::shared_ptr<View> customView; // shown instead of a button when set
    std::function<void()> action;
    int tag = 0;
    bool enabled = true;
};

// What a tab bar shows for a screen.
struct TabBarItem {
    std::string title;
    gfx::Image image;
    gfx::Image selectedImage;
    std::string badgeValue; // empty: no badge
    int tag = 0;
};

// What the navigation bar shows while a screen is on top.
struct NavigationItem {
    std::string title;
    std::shared_ptr<View> titleView; // replaces the title when set
    std::shared_ptr<BarButtonItem> leftBarButtonItem;
    std::shared_ptr<BarButtonItem> rightBarButtonItem;
    bool hidesBackButton = false;
};

// One screen: makes its view on first use and is told when that view comes
// and goes. Controllers are shared objects; a container owns its children, a
// child refers to its parent.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    enum class ModalPresentationStyle { FullScreen, FormSheet };
    enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, made by loadView then viewDidLoad on first use.
    View* view();
    std::shared_ptr<View> viewPtr();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Life cycle, for subclasses.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    // The default lets go of the view when it is not in a window (then
    // viewWillUnload and viewDidUnload); the next view() loads it again.
    virtual void didReceiveMemoryWarning();
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}
    // Landscape only, as every screen of the program.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    // A key press no view up to this controller's view took; true when taken.
    virtual bool keyDown(const KeyEvent&) { return false; }

    const std::string& title() const { return navigationItem_.title; }
    virtual void setTitle(const std::string& title);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem tabBarItem;
    int tag = 0;

    // Relations.
    ViewController* parentViewController() const { return parent_; }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();

    // Modal presentation over the whole window (full screen) or in a centred
    // 540 by 620 sheet over a dimmed window.
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;
    // Animated presentations slide up from the bottom or fade in.
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presented, or this controller when it was presented.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_; }

    // The size the controller wants when shown in a popover.
    gfx::Size contentSizeForViewInPopover{320, 1100};

    bool isViewVisible() const { return appeared_; }

    // Appearance calls, sent by windows and containers down to the children
    // that are on screen.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing);
    // A controller taken off screen while its appearance was under way (a push
    // from its own viewWillAppear) goes back to where it was, so that it hears
    // the will-appear again when it returns.
    void abandonAppearance() { appearing_ = appeared_; }
    void sendMemoryWarning();

protected:
    // The children whose views are on screen with this one.
    virtual std::vector<ViewController*> appearanceChildren() const;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;

private:
    std::shared_ptr<View> view_;
    NavigationItem navigationItem_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    std::shared_ptr<View> dimmingView_;
    bool appeared_ = false;
    bool appearing_ = false;
    bool animated_ = false;
};

} // namespace ui
