/*
 * Keeps one wait box on screen while work runs, with a text that can be changed and a time-out
 * that closes it. BeginBlockWait() registers a box under a new tag, then posts to the main loop,
 * where showBox() makes the alert; closing takes the box out of the registry first and then
 * dismisses its alert. The tag ties the posted steps, the time-out and the alert's callbacks to
 * one box, and the mutex guards the registry they share.
 */
#include "Classes/Common/MessageBox.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Label.h"

#include <cmath>

void childMsgBox::dismiss() {
    if (!av) return;
    // av is emptied before the alert is told to close, so a second call, or one made from within
    // the dismissal, does nothing; the local copy keeps the alert alive meanwhile.
    auto alert = av;
    av.reset();
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), true);
}

MessageBox& MessageBox::sharedInstance() {
    // Made once, on first use, and never freed while the program runs.
    static MessageBox* instance = new MessageBox();
    return *instance;
}

int MessageBox::waitMsgBoxtag() const {
    std::lock_guard lock(mutex_);
    return waitMsgBoxtag_;
}

// A copy, so the caller can walk it without the lock while boxes open and close; the boxes
// themselves are shared.
std::map<int, std::shared_ptr<childMsgBox>> MessageBox::msgBoxDic() const {
    std::lock_guard lock(mutex_);
    return msgBoxDic_;
}

void MessageBox::BeginBlockWait(const std::string& text, double timeout) {
    int tag;
    {
        std::lock_guard lock(mutex_);
        // Counted up before use, so the first tag is 1 and 0 can stand for no wait box.
        tag = ++tagCounter_;
        if (waitMsgBoxtag_ != 0) closeBox(waitMsgBoxtag_);
        auto box = std::make_shared<childMsgBox>();
        box->msgBoxType = childMsgBox::kWaitBox;
        box->waitText_ = text;
        msgBoxDic_[tag] = box;
        waitMsgBoxtag_ = tag;
    }
    fnd::RunLoop::main().post([this, tag] { showBox(tag); });
    // 299.9 waits 299 s; zero or less closes on the next pass of the loop.
    double seconds = std::max(0.0, std::trunc(timeout));
    fnd::RunLoop::main().performAfter(seconds, [this, tag] {
        std::lock_guard lock(mutex_);
        closeBox(tag);
    });
}

// Makes and shows the alert of a box still open (on the main thread).
void MessageBox::showBox(int tag) {
    std::lock_guard lock(mutex_);
    auto it = msgBoxDic_.find(tag);
    // The box is gone when it was closed or replaced before this posted call ran; then no alert
    // appears at all.
    if (it == msgBoxDic_.end() || it->second->av) return;
    auto alert = std::make_shared<ui::AlertView>("         ", "", static_cast<ui::AlertViewDelegate*>(this), "");
    alert->setTag(tag);
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::White);
    spinner->setFrame({132, 33.5, 20, 20});
    spinner->startAnimating();
    alert->addSubview(spinner);
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, 56.5, 280, 44});
    label->setFont(gfx::Font::boldSystemFontOfSize(14));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTag(childMsgBox::kTextLabelTag);
    label->setText(it->second->waitText_);
    alert->addSubview(label);
    it->second->av = alert;
    alert->show();
}

// Dismisses and forgets the box of a tag; a tag no longer open is left alone,
// so a late time-out never closes a newer box.
void MessageBox::closeBox(int tag) {
    auto it = msgBoxDic_.find(tag);
    if (it == msgBoxDic_.end()) return;
    auto box = it->second;
    // Callers hold the lock. The entry goes before the dismissal, so clickedButtonAtIndex() finds
    // no box for this tag; the mutex is recursive, so a callback on the same thread can lock it
    // again.
    msgBoxDic_.erase(it);
    fnd::runOnMain([box] { box->dismiss(); });
}

void MessageBox::ChangeWaitMessage(const std::string& text) {
    std::lock_guard lock(mutex_);
    auto it = msgBoxDic_.find(waitMsgBoxtag_);
    if (it == msgBoxDic_.end()) return;
    // Kept for showBox() too, since the alert may not be made yet.
    it->second->waitText_ = text;
    if (auto& av = it->second->av) {
        if (auto* label = dynamic_cast<ui::Label*>(av->viewWithTag(childMsgBox::kTextLabelTag))) label->setText(text);
    }
}

void MessageBox::EndBlockWait() {
    std::lock_guard lock(mutex_);
    if (waitMsgBoxtag_ != 0) closeBox(waitMsgBoxtag_);
    waitMsgBoxtag_ = 0;
}

void MessageBox::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    std::shared_ptr<childMsgBox> box;
    {
        std::lock_guard lock(mutex_);
        auto it = msgBoxDic_.find(alert->tag());
        if (it == msgBoxDic_.end()) return;
        box = it->second;
        msgBoxDic_.erase(it);
    }
    // Called after this method has released its lock, so the delegate may take its time; box keeps
    // the entry alive though the map has dropped it.
    if (box->msgBoxDelegate) box->msgBoxDelegate->clickedButtonAtIndex(alert, buttonIndex);
}

void MessageBox::willDismissWithButtonIndex(ui::AlertView* alert, int buttonIndex) {
    std::shared_ptr<childMsgBox> box;
    {
        std::lock_guard lock(mutex_);
        auto it = msgBoxDic_.find(alert->tag());
        if (it != msgBoxDic_.end()) box = it->second;
    }
    if (box && box->msgBoxDelegate) box->msgBoxDelegate->willDismissWithButtonIndex(alert, buttonIndex);
}

void MessageBox::didDismissWithButtonIndex(ui::AlertView* alert, int buttonIndex) {
    std::shared_ptr<childMsgBox> box;
    {
        std::lock_guard lock(mutex_);
        auto it = msgBoxDic_.find(alert->tag());
        if (it != msgBoxDic_.end()) box = it->second;
    }
    if (box && box->msgBoxDelegate) box->msgBoxDelegate->didDismissWithButtonIndex(alert, buttonIndex);
}
