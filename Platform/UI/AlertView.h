#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class AlertView;

// What an alert tells; every call is optional. Button indexes count the cancel
// button first when there is one, then the others in the order given.
class AlertViewDelegate : public Referable {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView*, int /*buttonIndex*/) {}
    virtual void willDismissWithButtonIndex(AlertView*, int) {}
    virtual void didDismissWithButtonIndex(AlertView*, int) {}
    virtual void willPresentAlertView(AlertView*) {}
    virtual void didPresentAlertView(AlertView*) {}
};

// A modal box with a title, a message and buttons over the dimmed window.
// One alert shows at a time; alerts shown while one is up follow in turn. The
// window keeps a shown alert alive until it is dismissed.
class AlertView : public View {
public:
    AlertView(const std::string& title, const std::string& message, AlertViewDelegate* delegate,
              const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles = {});
    ~AlertView() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);
    WeakRef<AlertViewDelegate> delegate; // not owned; reads null once the delegate is gone
    // Told the index of the button tapped, after the delegate. It should hold
    // its owner weakly: the window keeps a shown alert alive past its maker.
    std::function<void(int buttonIndex)> onClickedButton;

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    int firstOtherButtonIndex() const {
        return cancelIndex_ == 0 ? (numberOfButtons() > 1 ? 1 : -1) : (numberOfButtons() > 0 ? 0 : -1);
    }
    // The button views, by index.
    Button* buttonAtIndex(int index) const;

    // Queues the alert; it shows at once when no other alert is up.
    void show();
    // Closes the alert (or takes it out of the queue) without a click.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const { return visible_; }

    // The alert shown now, if any, and how many wait behind it.
    static AlertView* currentAlert();
    static size_t queuedAlertCount();

    void layoutSubviews() override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return title_; }

    static constexpr double kWidth = 284;

private:
    friend class AlertQueue;
    void rebuild();
    void tapped(int index);
    double contentHeight() const;

    std::string title_, message_;
    std::vector<std::string> buttonTitles_;
    int cancelIndex_ = -1;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool visible_ = false;
};

} // namespace ui
