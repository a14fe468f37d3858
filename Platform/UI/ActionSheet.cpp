/*
 * Builds a column of buttons under an optional title and shows it on an overlay as large as the
 * window, which catches taps outside the sheet. The list of titles is the source: rebuild() makes
 * the buttons from it, and a button's place in that list is the index the delegate receives.
 * present() makes the overlay, which owns the sheet while the sheet points back only weakly, so
 * both live as long as the window holds the overlay. Button taps and outside taps both end in
 * dismissWithClickedButtonIndex(), which takes that arrangement apart.
 */
#include "Platform/UI/ActionSheet.h"

#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kWidth = 272;
constexpr double kPad = 10;
constexpr double kButtonHeight = 44;
} // namespace

class ActionSheet::Overlay : public View {
public:
    Overlay(std::shared_ptr<ActionSheet> sheet, gfx::Rect frame) : View(frame), sheet_(std::move(sheet)) {}
    void touchesBegan(const Touch&) override {
        // The local copy keeps the sheet alive while the dismissal clears sheet_. The delegate
        // hears only the two dismiss calls here, not clickedButtonAtIndex(), and gets -1 when
        // there is no cancel button.
        if (auto sheet = sheet_) sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), true);
    }
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}
    std::shared_ptr<ActionSheet> sheet_; // the window keeps the sheet through its overlay
};

ActionSheet::ActionSheet(const std::string& title, ActionSheetDelegate* d, const std::string& cancelButtonTitle,
                         const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : View({0, 0, kWidth, 100}), delegate(d), title_(title) {
    // An empty title means no such button, and its index stays -1. With a destructive button, two
    // others and a cancel button the indexes are 0, 1 and 2, and 3.
    if (!destructiveButtonTitle.empty()) {
        destructiveIndex_ = 0;
        titles_.push_back(destructiveButtonTitle);
    }
    for (auto& t : otherButtonTitles) titles_.push_back(t);
    if (!cancelButtonTitle.empty()) {
        cancelIndex_ = int(titles_.size());
        titles_.push_back(cancelButtonTitle);
    }
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(gfx::Font::systemFontOfSize(14));
    titleLabel_->setTextColor(gfx::Color::gray(0.45));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
    setBackgroundColor(gfx::Color::rgb255(230, 232, 236));
    layer().setCornerRadius(8);
    layer().setShadowOpacity(0.5);
    layer().setShadowRadius(10);
    rebuild();
}

ActionSheet::~ActionSheet() = default;

// The new button goes to the very end, after a cancel button too, so indexes given out earlier
// stay valid.
int ActionSheet::addButtonWithTitle(const std::string& title) {
    titles_.push_back(title);
    rebuild();
    return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? titles_[size_t(index)] : std::string();
}

Button* ActionSheet::buttonAtIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)].get() : nullptr;
}

void ActionSheet::rebuild() {
    titleLabel_->setText(title_);
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>(gfx::Rect{}, Button::Type::RoundedRect);
        b->setTitle(titles_[size_t(i)]);
        b->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(19));
        if (i == destructiveIndex_) {
            b->setBackgroundColor(gfx::Color::rgb255(204, 31, 38));
            b->setTitleColor(gfx::Color::whiteColor());
        }
        // The handler holds a plain pointer because the sheet owns the button, and a shared one
        // would form a cycle. The reference taken inside keeps the sheet alive if the delegate
        // dismisses it; the second dismissal then returns early.
        b->addTarget(Control::Event::TouchUpInside, [this, i](Control&) {
            auto keep = shared_from_this();
            if (delegate) delegate->clickedButtonAtIndex(this, i);
            dismissWithClickedButtonIndex(i, true);
        });
        addSubview(b);
        buttons_.push_back(b);
    }
    setNeedsLayout();
}

// Must add up the same steps as layoutSubviews(), or the buttons miss the frame. Without a title,
// three buttons give 10 + 3 * 52 = 166, the last gap of 8 serving as the bottom margin.
double ActionSheet::contentHeight() const {
    double y = kPad;
    if (!title_.empty()) y += titleLabel_->sizeThatFits({kWidth - 2 * kPad, 0}).height + kPad;
    return y + numberOfButtons() * (kButtonHeight + 8);
}

void ActionSheet::layoutSubviews() {
    double y = kPad;
    if (!title_.empty()) {
        double h = titleLabel_->sizeThatFits({kWidth - 2 * kPad, 0}).height;
        titleLabel_->setFrame({kPad, y, kWidth - 2 * kPad, h});
        y += h + kPad;
    }
    for (auto& b : buttons_) {
        b->setFrame({kPad, y, kWidth - 2 * kPad, kButtonHeight});
        y += kButtonHeight + 8;
    }
}

void ActionSheet::present(View* inView, const gfx::Rect* anchor) {
    Window* window = inView ? inView->window() : nullptr;
    // A null view, a view outside any window and a sheet already showing all leave everything as
    // it was.
    if (!window || isVisible()) return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    auto overlay = std::make_shared<Overlay>(self, window->bounds());
    overlay_ = overlay;
    double h = contentHeight();
    gfx::Rect frame;
    if (anchor) {
        // Below the rect when it fits, else above it, kept inside the window.
        gfx::Rect a = inView->convertRectToView(*anchor, nullptr);
        gfx::Rect w = window->bounds();
        // In a window 1024 wide, an anchor centred at 1000 asks for x = 864 and gets the limit,
        // 742. With a height of 768 and a sheet of 166, an anchor from 660 to 700 would end the
        // sheet at 876, past 758, so it goes above, at y = 484.
        double x = std::clamp(a.midX() - kWidth / 2, 10.0, w.width() - 10 - kWidth);
        double y = a.maxY() + 10 + h <= w.height() - 10 ? a.maxY() + 10 : std::max(30.0, a.minY() - 10 - h);
        frame = {x, y, kWidth, h};
    } else {
        gfx::Rect v = inView->convertRectToView(inView->bounds(), nullptr);
        frame = {v.midX() - kWidth / 2, v.maxY() - h - 10, kWidth, h};
    }
    setFrame(frame);
    overlay->addSubview(self);
    window->addSubview(overlay);
    layoutIfNeeded();
}

void ActionSheet::showFromRect(const gfx::Rect& rect, View* inView, bool) { present(inView, &rect); }

void ActionSheet::showInView(View* view) { present(view, nullptr); }

// Does nothing unless the sheet is showing, so a repeated call is harmless. The delegate's first
// call comes while the sheet is still up; by the second isVisible() is false, so the sheet can be
// shown again from there.
void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool) {
    auto overlay = overlay_.lock();
    if (!overlay) return;
    auto keep = shared_from_this();
    if (delegate) delegate->willDismissWithButtonIndex(this, buttonIndex);
    overlay_.reset();
    removeFromSuperview();
    overlay->removeFromSuperview();
    overlay->sheet_.reset();
    if (delegate) delegate->didDismissWithButtonIndex(this, buttonIndex);
}

} // namespace ui
