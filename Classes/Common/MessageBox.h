#pragma once

#include "Platform/UI/AlertView.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// One box registered with the MessageBox: the alert that shows it.
class childMsgBox {
public:
    std::shared_ptr<ui::AlertView> av;                 // absent once dismissed
    ui::WeakRef<ui::AlertViewDelegate> msgBoxDelegate; // not owned; none for wait boxes
    int msgBoxType = 0;                                // 2 for a wait box

    static constexpr int kWaitBox = 2;
    static constexpr int kTextLabelTag = 888;

    // Closes the alert as if its cancel button had been pressed and lets go of it.
    void dismiss();

private:
    friend class MessageBox;
    std::string waitText_; // the text the wait box shows, kept until its alert is made
};

// The shared registry of the blocking wait box: opens it, changes its text and
// closes it; only one wait box is open at a time.
class MessageBox : private ui::AlertViewDelegate {
public:
    static MessageBox& sharedInstance();
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

    // Opens a new wait box with the text and closes the previous one; the box
    // closes by itself after the time-out cut to whole seconds. Any thread.
    void BeginBlockWait(const std::string& text, double timeout);
    // Replaces the text of the open wait box; nothing when none is open.
    void ChangeWaitMessage(const std::string& text);
    // Closes the wait box opened last and forgets it.
    void EndBlockWait();

    // The tag of the wait box opened last and not yet ended; 0 when none.
    int waitMsgBoxtag() const;
    // The open boxes by tag.
    std::map<int, std::shared_ptr<childMsgBox>> msgBoxDic() const;

private:
    MessageBox() = default;
    void closeBox(int tag);
    void showBox(int tag);

    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;
    void willDismissWithButtonIndex(ui::AlertView* alert, int buttonIndex) override;
    void didDismissWithButtonIndex(ui::AlertView* alert, int buttonIndex) override;

    mutable std::recursive_mutex mutex_;
    std::map<int, std::shared_ptr<childMsgBox>> msgBoxDic_;
    int waitMsgBoxtag_ = 0;
    int tagCounter_ = 0;
};
