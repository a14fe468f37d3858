/*
 * Shows alerts one at a time, centred over a dimming overlay, while the others wait in order of
 * arrival. show() hands the alert to one shared queue, which holds it until it is dismissed. A
 * button tap goes through tapped(), which reports the click and then dismisses; the dismissal
 * takes the alert out of the queue between the delegate's two calls and then lets the next one
 * appear. The strings are the source for the views: rebuild() makes the buttons from them, and
 * layoutSubviews() places everything and sets the alert's own size.
 */
#include "Platform/UI/AlertView.h"

#include "Platform/UI/DrawingHelpers.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <deque>

namespace ui {

namespace {
constexpr double kPad = 16;
constexpr double kButtonHeight = 43;
} // namespace

// The alerts waiting to be shown and the one shown, over its dimmed window.
class AlertQueue {
public:
    static AlertQueue& shared() {
        static AlertQueue queue;
        return queue;
    }
    // An alert already shown or waiting is ignored, so calling show() twice does not queue it
    // twice.
    void enqueue(std::shared_ptr<AlertView> alert) {
        if (alert.get() == current_.get() || std::find(pending_.begin(), pending_.end(), alert) != pending_.end()) {
            return;
        }
        pending_.push_back(std::move(alert));
        showNext();
    }
    // Takes the alert away; answers whether it was the one shown.
    bool remove(AlertView* alert) {
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](auto& a) { return a.get() == alert; }),
                       pending_.end());
        if (current_.get() != alert) return false;
        // current_ may hold the last reference, and the alert is still used below. The next alert
        // is not started here, so that the caller can first report the end of this one.
        auto keep = current_;
        current_.reset();
        if (overlay_) overlay_->removeFromSuperview();
        overlay_.reset();
        keep->visible_ = false;
        keep->removeFromSuperview();
        return true;
    }
    // Shows the first waiting alert if none is up. Without any window the alert stays in the
    // queue, and a later show(), dismissal or currentAlert() tries again.
    void showNext() {
        if (current_ && !current_->window()) {
            // Its window is gone: nothing shows it any more.
            current_->visible_ = false;
            current_.reset();
            overlay_.reset();
        }
        if (current_ || pending_.empty()) return;
        Window* window = Application::shared().keyWindow();
        if (!window && !Application::shared().windows().empty()) window = Application::shared().windows().front();
        if (!window) return;
        // Taken off the queue before the delegate is called, so a show() made from inside that
        // call only joins the queue instead of presenting a second alert.
        current_ = pending_.front();
        pending_.pop_front();
        overlay_ = std::make_shared<View>(window->bounds());
        overlay_->setBackgroundColor(gfx::Color::gray(0, 0.4));
        window->addSubview(overlay_);
        // Keeps the alert alive through didPresentAlertView(), where the delegate may already
        // dismiss it.
        auto alert = current_;
        if (alert->delegate) alert->delegate->willPresentAlertView(alert.get());
        alert->visible_ = true;
        alert->rebuild();
        overlay_->addSubview(alert);
        alert->layoutIfNeeded();
        if (alert->delegate) alert->delegate->didPresentAlertView(alert.get());
    }
    // More than a plain read: it first drops an alert whose window is gone and presents a waiting
    // one if it can. Null when nothing is shown.
    AlertView* current() {
        showNext();
        return current_.get();
    }
    size_t pendingCount() const { return pending_.size(); }

private:
    std::deque<std::shared_ptr<AlertView>> pending_;
    std::shared_ptr<AlertView> current_;
    std::shared_ptr<View> overlay_;
};

AlertView::AlertView(const std::string& title, const std::string& message, AlertViewDelegate* d,
                     const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : View({0, 0, kWidth, 120}), delegate(d), title_(title), message_(message) {
    // The cancel button comes first, unlike in an action sheet: with two others the indexes are 0
    // for cancel, then 1 and 2. Without a cancel title cancelIndex_ keeps its initial value and
    // the others start at 0.
    if (!cancelButtonTitle.empty()) {
        buttonTitles_.push_back(cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(t);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(gfx::Font::boldSystemFontOfSize(18));
    titleLabel_->setTextColor(gfx::Color::whiteColor());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(gfx::Font::systemFontOfSize(16));
    messageLabel_->setTextColor(gfx::Color::whiteColor());
    messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
    addSubview(messageLabel_);
    layer().setCornerRadius(10);
    layer().setBorderWidth(2);
    layer().setBorderColor(gfx::Color::gray(1, 0.8));
    layer().setShadowOpacity(0.6);
    layer().setShadowRadius(8);
    layer().setShadowOffset({0, 4});
    rebuild();
}

AlertView::~AlertView() = default;

void AlertView::setTitle(const std::string& title) {
    title_ = title;
    rebuild();
}

void AlertView::setMessage(const std::string& message) {
    message_ = message;
    rebuild();
}

int AlertView::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    rebuild();
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[size_t(index)] : std::string();
}

Button* AlertView::buttonAtIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)].get() : nullptr;
}

// Runs after each change of text or buttons and makes the buttons anew, so the index held by each
// handler matches its title.
void AlertView::rebuild() {
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>();
        b->setTitle(buttonTitles_[size_t(i)]);
        // The cancel button has the lighter font only beside other buttons; alone it is bold.
        b->titleLabel()->setFont(i == cancelIndex_ && numberOfButtons() > 1 ? gfx::Font::systemFontOfSize(18)
                                                                            : gfx::Font::boldSystemFontOfSize(18));
        b->setBackgroundColor(gfx::Color::gray(1, 0.18));
        b->layer().setCornerRadius(6);
        b->layer().setBorderWidth(1);
        b->layer().setBorderColor(gfx::Color::gray(0, 0.5));
        b->addTarget(Control::Event::TouchUpInside, [this, i](Control&) { tapped(i); });
        addSubview(b);
        buttons_.push_back(b);
    }
    setNeedsLayout();
    // Laid out at once too, so the frame has its new height without waiting for the next layout
    // pass.
    layoutSubviews();
}

// Follows the steps of layoutSubviews() and must change with them. With no texts, two buttons in a
// row give 16 + 8 + 43 + 16 = 83, and three stacked ones 16 + 8 + (3 * 51 - 8) + 16 = 185.
double AlertView::contentHeight() const {
    double w = kWidth - 2 * kPad;
    double y = kPad;
    if (!title_.empty()) y += titleLabel_->sizeThatFits({w, 0}).height + 6;
    if (!message_.empty()) y += messageLabel_->sizeThatFits({w, 0}).height + 6;
    if (numberOfButtons() == 2) y += 8 + kButtonHeight;
    else if (numberOfButtons() > 0) y += 8 + numberOfButtons() * (kButtonHeight + 8) - 8;
    return y + kPad;
}

void AlertView::layoutSubviews() {
    double w = kWidth - 2 * kPad;
    double y = kPad;
    if (!title_.empty()) {
        double h = titleLabel_->sizeThatFits({w, 0}).height;
        titleLabel_->setFrame({kPad, y, w, h});
        y += h + 6;
    }
    if (!message_.empty()) {
        double h = messageLabel_->sizeThatFits({w, 0}).height;
        messageLabel_->setFrame({kPad, y, w, h});
        y += h + 6;
    }
    y += 8;
    if (numberOfButtons() == 2) {
        // Two buttons side by side, the cancel button on the left.
        double bw = (w - 8) / 2;
        buttons_[0]->setFrame({kPad, y, bw, kButtonHeight});
        buttons_[1]->setFrame({kPad + bw + 8, y, bw, kButtonHeight});
    } else {
        // Stacked, the cancel button last.
        int slot = 0;
        for (int i = 0; i < numberOfButtons(); ++i) {
            // With cancel at index 0 and two others, buttons 1 and 2 take slots 0 and 1, and
            // cancel takes slot 2 after the loop.
            if (i == cancelIndex_) continue;
            buttons_[size_t(i)]->setFrame({kPad, y + slot++ * (kButtonHeight + 8), w, kButtonHeight});
        }
        if (cancelIndex_ >= 0)
            buttons_[size_t(cancelIndex_)]->setFrame({kPad, y + slot * (kButtonHeight + 8), w, kButtonHeight});
    }
    // Views put into the alert by its owner make it taller when they reach below.
    double height = contentHeight();
    for (auto& v : subviews()) {
        // Only views that are not the alert's own count here: one ending at y = 200 makes the
        // alert at least 216 high.
        if (v != titleLabel_ && v != messageLabel_ &&
            std::find(buttons_.begin(), buttons_.end(), v) == buttons_.end()) {
            height = std::max(height, v->frame().maxY() + kPad);
        }
    }
    // During construction there is no superview yet, so the main screen stands in; once on the
    // overlay, the alert is centred in that.
    gfx::Rect area = superview() ? superview()->bounds() : Screen::mainScreen().bounds();
    setFrame({area.midX() - kWidth / 2, area.midY() - height / 2, kWidth, height});
}

void AlertView::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    context.save();
    // The clip keeps the gradient inside the rounded corners, and restore() lifts it again.
    context.clipToRoundedRect(b, layer().cornerRadius());
    context.fillLinearGradient(b, {0, 0}, {0, b.height()},
                               {{0, gfx::Color::rgb255(60, 82, 128, 0.95)}, {1, gfx::Color::rgb255(15, 30, 70, 0.95)}});
    context.restore();
}

void AlertView::show() { AlertQueue::shared().enqueue(std::static_pointer_cast<AlertView>(shared_from_this())); }

// The reference keeps the alert alive while the delegate and the callback run. If one of them has
// already dismissed it, the last call finds it no longer visible and reports nothing more.
void AlertView::tapped(int index) {
    auto keep = shared_from_this();
    if (delegate) delegate->clickedButtonAtIndex(this, index);
    if (onClickedButton) onClickedButton(index);
    dismissWithClickedButtonIndex(index, true);
}

// An alert still waiting leaves the queue without any delegate call. For a shown one,
// didDismissWithButtonIndex() runs before the next alert is asked for; if the delegate calls
// show() there, the new alert goes behind those already waiting.
void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool) {
    auto keep = shared_from_this();
    if (!visible_) {
        AlertQueue::shared().remove(this);
        return;
    }
    if (delegate) delegate->willDismissWithButtonIndex(this, buttonIndex);
    AlertQueue::shared().remove(this);
    if (delegate) delegate->didDismissWithButtonIndex(this, buttonIndex);
    AlertQueue::shared().showNext();
}

AlertView* AlertView::currentAlert() { return AlertQueue::shared().current(); }
// Leaves out the alert on screen: after three calls of show() with a window present, this is 2.
size_t AlertView::queuedAlertCount() { return AlertQueue::shared().pendingCount(); }

} // namespace ui
