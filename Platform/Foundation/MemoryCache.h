#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace fnd {

// Values by key with a cost each; when the costs pass the limit the entries
// used longest ago go first. Every call takes the cache's lock, so any thread
// may use it. A limit of 0 keeps everything (until a memory warning empties it).
template <class Key, class Value> class MemoryCache {
public:
    explicit MemoryCache(std::string name = {}, std::size_t totalCostLimit = 0)
        : name_(std::move(name)), limit_(totalCostLimit) {}

    const std::string& name() const { return name_; }

    std::optional<Value> objectForKey(const Key& key) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        order_.splice(order_.begin(), order_, it->second); // now the most recent
        return it->second->value;
    }

    void setObject(const Key& key, Value value, std::size_t cost = 0) {
        std::lock_guard<std::mutex> guard(mutex_);
        eraseLocked(key);
        order_.push_front(Entry{key, std::move(value), cost});
        index_[key] = order_.begin();
        total_ += cost;
        evictLocked();
    }

    void removeObjectForKey(const Key& key) {
        std::lock_guard<std::mutex> guard(mutex_);
        eraseLocked(key);
    }

    // Removes the entry only while it holds what `matches` accepts, in one locked step.
    template <class Match> bool removeObjectForKeyIf(const Key& key, Match matches) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = index_.find(key);
        if (it == index_.end() || !matches(it->second->value)) return false;
        eraseLocked(key);
        return true;
    }

    // Answers the stored value, or stores the made one when there is none, in one locked step.
    template <class Make> std::pair<Value, bool> objectForKeyOrInsert(const Key& key, Make make, std::size_t cost) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = index_.find(key);
        if (it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return {it->second->value, false};
        }
        order_.push_front(Entry{key, make(), cost});
        index_[key] = order_.begin();
        total_ += cost;
        Value made = order_.front().value;
        evictLocked();
        return {made, true};
    }

    void removeAllObjects() {
        std::lock_guard<std::mutex> guard(mutex_);
        order_.clear();
        index_.clear();
        total_ = 0;
    }

    std::size_t totalCost() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return total_;
    }
    std::size_t count() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return index_.size();
    }
    std::size_t totalCostLimit() const { return limit_; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };

    void eraseLocked(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        total_ -= it->second->cost;
        order_.erase(it->second);
        index_.erase(it);
    }

    void evictLocked() {
        while (limit_ > 0 && total_ > limit_ && order_.size() > 1) eraseLocked(order_.back().key);
    }

    const std::string name_;
    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::list<Entry> order_; // most recently used first
    std::map<Key, typename std::list<Entry>::iterator> index_;
    std::size_t total_ = 0;
};

} // namespace fnd
