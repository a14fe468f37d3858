/*
 * Runs operations on a fixed set of worker threads that share one priority-ordered deque.
 * addOperation inserts by priority, work takes from the front through takeNext, and an operation
 * sits in running_ while its main() executes. mutex_ guards both lists and the flags; the single
 * condition variable changed_ serves idle workers and callers waiting for completion alike.
 */
#include "Platform/Foundation/OperationQueue.h"

#include <algorithm>

namespace fnd {

// A count of 0 or less still gives one worker. The threads start in the body, when the members
// they use are already constructed.
OperationQueue::OperationQueue(std::string name, int maxConcurrentOperationCount)
    : name_(std::move(name)), maxConcurrent_(std::max(1, maxConcurrentOperationCount)) {
    for (int i = 0; i < maxConcurrent_; ++i) workers_.emplace_back([this] { work(); });
}

OperationQueue::~OperationQueue() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& operation : queued_) operation->cancel();
        queued_.clear();
        stopping_ = true;
    }
    // Notified and joined outside the lock, because a worker needs the mutex to see stopping_ and
    // to finish its bookkeeping.
    changed_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation) return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stopping_) return;
        // Behind every operation of the same or a higher priority.
        auto at = std::find_if(queued_.begin(), queued_.end(), [&](const auto& queued) {
            return queued->queuePriority() < operation->queuePriority();
        });
        queued_.insert(at, std::move(operation));
    }
    // Workers and waiters share this condition variable, so waking just one thread could pick a
    // waiter and leave the work lying.
    changed_.notify_all();
}

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::shared_ptr<Operation>> all(running_.begin(), running_.end());
    all.insert(all.end(), queued_.begin(), queued_.end());
    return all;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return queued_.size() + running_.size();
}

void OperationQueue::cancelAllOperations() {
    // operations() returns a copy, so cancel() overrides run without the lock. Queued operations
    // stay listed until a worker discards them.
    for (auto& operation : operations()) operation->cancel();
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        suspended_ = suspended;
    }
    changed_.notify_all();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return suspended_;
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock<std::mutex> lock(mutex_);
    // While suspended, queued operations do not hold the caller up; just the running ones do.
    changed_.wait(lock, [&] { return (queued_.empty() || suspended_) && running_.empty(); });
}

std::shared_ptr<Operation> OperationQueue::takeNext() {
    while (!queued_.empty()) {
        auto next = std::move(queued_.front());
        queued_.pop_front();
        if (!next->isCancelled()) return next;
        next->finished_ = true; // a cancelled operation never starts
    }
    return nullptr;
}

void OperationQueue::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || (!suspended_ && !queued_.empty()); });
        if (stopping_) return;
        auto operation = takeNext();
        // The remaining operations were all cancelled, so the queue emptied without running
        // anything, and waiters must be told.
        if (!operation) {
            changed_.notify_all();
            continue;
        }
        running_.push_back(operation);
        // Released so that other workers can proceed and main() can call back into the queue.
        lock.unlock();
        operation->main();
        operation->finished_ = true;
        lock.lock();
        running_.erase(std::find(running_.begin(), running_.end(), operation));
        changed_.notify_all();
    }
}

} // namespace fnd
