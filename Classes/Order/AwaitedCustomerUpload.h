#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <functional>

// An order screen's wait for the local customers it sends before an order: the
// wait box shows while they go, and the customer model's answer is taken once,
// by the screen that waits for it; an answer nobody waits for is left alone.
class AwaitedCustomerUpload {
public:
    using Answered = std::function<void(bool accepted)>;

    AwaitedCustomerUpload() = default;
    AwaitedCustomerUpload(const AwaitedCustomerUpload&) = delete;
    AwaitedCustomerUpload& operator=(const AwaitedCustomerUpload&) = delete;
    ~AwaitedCustomerUpload();

    // From now on an awaited answer reaches answered; a later call keeps the first.
    void listen(Answered answered);
    // The next answer is this screen's.
    void await() { waiting_ = true; }
    void cancel() { waiting_ = false; }
    bool waiting() const { return waiting_; }

    // Shows the wait box and awaits the answer of the upload that send starts.
    // When send starts none, the wait ends and the box closes; whether it started.
    bool send(const std::function<bool()>& send);

private:
    // A refusal closes the wait box before the screen is told.
    void answer(const fnd::Notification& notification);

    Answered answered_;
    bool waiting_ = false;
    bool listening_ = false;
};
