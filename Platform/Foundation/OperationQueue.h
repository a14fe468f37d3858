#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fnd {

// One unit of background work. Subclasses do their work in main() and look at
// isCancelled() where stopping early pays; cancelling never interrupts main().
class Operation : public std::enable_shared_from_this<Operation> {
public:
    enum class QueuePriority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

    virtual ~Operation() = default;

    // Marks the operation cancelled: a queued one is skipped, a running one runs on.
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }

    QueuePriority queuePriority() const { return priority_; }
    void setQueuePriority(QueuePriority priority) { priority_ = priority; }
    // A hint from 0 to 1 for the worker thread's priority; kept for the callers
    // that set it, the queue itself orders by queuePriority only.
    double threadPriority() const { return threadPriority_; }
    void setThreadPriority(double priority) { threadPriority_ = priority; }

protected:
    virtual void main() = 0;

private:
    friend class OperationQueue;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::atomic<QueuePriority> priority_{QueuePriority::Normal};
    std::atomic<double> threadPriority_{0.5};
};

// An operation made of one function.
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}

protected:
    void main() override { block_(); }

private:
    std::function<void()> block_;
};

// Runs operations on worker threads of its own, at most maxConcurrentOperationCount
// at a time, higher queue priority first and in the order added within one
// priority. A suspended queue starts nothing new. The queue's destructor cancels
// what is queued and waits for what runs.
class OperationQueue {
public:
    explicit OperationQueue(std::string name, int maxConcurrentOperationCount = 1);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& name() const { return name_; }

    void addOperation(std::shared_ptr<Operation> operation);
    void addOperation(std::function<void()> block);

    // The operations queued and running, in the order they would start.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const;
    void cancelAllOperations();

    void setSuspended(bool suspended);
    bool isSuspended() const;

    // Blocks until nothing is queued or running (tests and shut-down).
    void waitUntilAllOperationsAreFinished();

private:
    void work();
    std::shared_ptr<Operation> takeNext(); // under the lock

    const std::string name_;
    const int maxConcurrent_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Operation>> queued_;
    std::vector<std::shared_ptr<Operation>> running_;
    std::vector<std::thread> workers_;
    bool suspended_ = false;
    bool stopping_ = false;
};

} // namespace fnd
