/*
 * Couples one upload to one answer: send() opens the wait box and starts the upload, and the
 * observer set by listen() takes the next answer while waiting_ is true. listen() must therefore
 * run before the answer comes.
 */
#include "Classes/Order/AwaitedCustomerUpload.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Login/CustomerDataModel.h"

#include <any>
#include <utility>

AwaitedCustomerUpload::~AwaitedCustomerUpload() {
    // The observer captures this, so it has to go before the object does.
    if (listening_) fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void AwaitedCustomerUpload::listen(Answered answered) {
    if (listening_) return;
    listening_ = true;
    answered_ = std::move(answered);
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kUploadCustomerRespond, [this](const fnd::Notification& n) { answer(n); });
}

bool AwaitedCustomerUpload::send(const std::function<bool()>& send) {
    // Set before send() runs, so that an answer posted during that call is still taken.
    waiting_ = true;
    MessageBox::sharedInstance().BeginBlockWait(Language::text("SUBMITINGORDER"), 20);
    if (send()) return true;
    waiting_ = false;
    MessageBox::sharedInstance().EndBlockWait();
    return false;
}

void AwaitedCustomerUpload::answer(const fnd::Notification& notification) {
    if (!waiting_) return;
    waiting_ = false;
    const bool* accepted = std::any_cast<bool>(&notification.userInfo);
    if (!accepted) return;
    // On acceptance the box stays open while answered_ runs.
    if (!*accepted) MessageBox::sharedInstance().EndBlockWait();
    if (answered_) answered_(*accepted);
}
