#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;

// What an action sheet tells; every call is optional. Indexes count the
// destructive button first, then the others, then the cancel button.
class ActionSheetDelegate : public Referable {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet*, int /*buttonIndex*/) {}
    virtual void willDismissWithButtonIndex(ActionSheet*, int) {}
    virtual void didDismissWithButtonIndex(ActionSheet*, int) {}
};

// A list of choices shown beside a rect (like a popover) or at the foot of a
// view. A tap outside closes it as if its cancel button had been tapped. The
// window keeps it alive while shown.
class ActionSheet : public View {
public:
    ActionSheet(const std::string& title, ActionSheetDelegate* delegate, const std::string& cancelButtonTitle,
                const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles = {});
    ~ActionSheet() override;

    const std::string& title() const { return title_; }
    WeakRef<ActionSheetDelegate> delegate; // not owned; reads null once the delegate is gone
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    Button* buttonAtIndex(int index) const;

    void showFromRect(const gfx::Rect& rect, View* inView, bool animated);
    void showInView(View* view);
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const { return !overlay_.expired(); }

    void layoutSubviews() override;
    // Touches on the sheet itself stay there.
    void touchesBegan(const Touch&) override {}
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}
    std::string accessibilityText() const override { return title_; }

private:
    class Overlay;
    void present(View* inView, const gfx::Rect* anchor);
    void rebuild();
    double contentHeight() const;

    std::string title_;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::weak_ptr<Overlay> overlay_; // the overlay owns the sheet while it shows
};

} // namespace ui
