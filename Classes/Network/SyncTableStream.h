#pragma once

#include "Classes/Network/NetView.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Reads a table-sync answer in one pass without ever holding its whole document:
// each object in each array under the top-level "content" array is built on its
// own, handed to readElement with the index of its array and then dropped; the
// element views the text in place and lives only during the call.
// startContent is called each time a top-level "content" member begins, since a
// later one replaces an earlier one and what was read of it must go; and once more
// when the text is read anew by the document parser (the fast reading leaves to it
// what it does not accept, such as text that is no JSON or integers past 64 bits).
// Answers the rest of the document (those arrays left empty, every other member
// as it stands), or nothing when the text is not JSON.
std::optional<nlohmann::json>
streamSyncTables(const std::string& text,
                 const std::function<void(std::size_t table, const NetView& element)>& readElement,
                 const std::function<void()>& startContent);

// Stores a table reply's records while it is read, so that the records of a large
// reply never all wait in memory: parts as they come, the rest at the end, all in
// one transaction that stays open until the receiver of the reply commits it.
// Dropped uncommitted, it takes back whatever it stored.
template <typename Reply> class TablePartStore {
public:
    virtual ~TablePartStore() = default;
    // Stores the records of the part read of the tables that may be stored in
    // parts, and takes the others for the end; false when that fails. The part
    // itself is then dropped by its reader.
    virtual bool storePart(Reply& reply) = 0;
    // Stores every record left, and the tables stored whole; false when that fails.
    virtual bool storeRest(Reply& reply) = 0;
    // Takes back whatever was stored of the reply.
    virtual void discard() = 0;
    // The transaction could not begin (the database is held): trying again would wait again.
    virtual bool couldNotBegin() const = 0;
    // Makes what was stored durable; false, with everything taken back, when it cannot.
    virtual bool commit() = 0;
};

// Hands the parts of a reply read on one thread to the thread that stores them;
// at most one part waits, so that the reading keeps only a few parts ahead.
template <typename Reply> class TablePartHandoff {
public:
    enum class Kind { Part, Restart, End };
    struct Item {
        Kind kind;
        Reply part;
    };

    void push(Kind kind, Reply part = Reply()) {
        std::vector<Reply> spent; // dropped once the lock is released
        std::unique_lock lock(mutex_);
        space_.wait(lock, [&] { return !waiting_; });
        waiting_.emplace(Item{kind, std::move(part)});
        spent.swap(spent_);
        ready_.notify_one();
    }

    // A stored part goes back to the reading thread to be dropped there: freeing
    // its records would cost the storing thread a good share of its rows' time.
    void giveBack(Reply part) {
        std::lock_guard lock(mutex_);
        spent_.push_back(std::move(part));
    }

    Item pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return waiting_.has_value(); });
        Item item = std::move(*waiting_);
        waiting_.reset();
        space_.notify_one();
        return item;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable space_;
    std::optional<Item> waiting_;
    std::vector<Reply> spent_;
};

// Reads a table reply with readElement into a new reply. decodeStatus decodes the
// status of the rest of the document into the reply and answers whether its
// records count (the status is "200" and the content a list).
// With a store, the text is read on a thread of its own while the calling thread
// stores each part read, so that reading and storing overlap; only the store
// touches the database, on the calling thread. The reply then carries the open
// store (storedParts) instead of its records. A part that fails to store takes
// back what was stored and leaves the reply to be read again whole, without the
// store: its receiver then stores it the usual way, and a failure leaves the
// tables as it always left them. A reply whose records do not count stores nothing.
template <typename Reply> std::shared_ptr<Reply>
readTableReply(std::string text, const std::shared_ptr<TablePartStore<Reply>>& store,
               const std::function<void(Reply&, std::size_t table, const NetView& element)>& readElement,
               const std::function<bool(Reply&, const std::optional<nlohmann::json>&)>& decodeStatus) {
    auto reply = std::make_shared<Reply>();
    if (!store) {
        const auto answer = streamSyncTables(
            text, [&](std::size_t table, const NetView& element) { readElement(*reply, table, element); },
            [&] { *reply = Reply(); });
        if (!decodeStatus(*reply, answer)) {
            // The records read belong to no usable answer.
            reply = std::make_shared<Reply>();
            decodeStatus(*reply, answer);
        }
        return reply;
    }

    // Top-level elements read into one part: five hundred products hold about a
    // twentieth of the largest reply, and their batches cost little beside their rows.
    constexpr std::size_t kPartElements = 512;
    using Handoff = TablePartHandoff<Reply>;
    Handoff handoff;
    std::optional<nlohmann::json> answer;
    std::thread reader([&] {
        Reply part;
        std::size_t count = 0;
        answer = streamSyncTables(
            text,
            [&](std::size_t table, const NetView& element) {
                readElement(part, table, element);
                if (++count < kPartElements) return;
                count = 0;
                handoff.push(Handoff::Kind::Part, std::move(part));
                part = Reply();
            },
            [&] {
                part = Reply();
                count = 0;
                handoff.push(Handoff::Kind::Restart);
            });
        handoff.push(Handoff::Kind::End, std::move(part));
    });
    bool storing = true;
    for (;;) {
        auto item = handoff.pop();
        if (item.kind == Handoff::Kind::End) {
            *reply = std::move(item.part);
            break;
        }
        if (item.kind == Handoff::Kind::Restart) {
            // What was read so far goes, and so does what was stored of it.
            store->discard();
            storing = !store->couldNotBegin();
        } else if (storing) {
            storing = store->storePart(item.part);
            handoff.giveBack(std::move(item.part));
        }
    }
    reader.join();

    const bool counts = decodeStatus(*reply, answer);
    if (counts && storing && store->storeRest(*reply)) {
        reply->storedParts = store;
        return reply;
    }
    store->discard();
    if (!counts || store->couldNotBegin()) {
        // No records: none count, or the database refuses them (the store says so when it commits).
        reply = std::make_shared<Reply>();
        decodeStatus(*reply, answer);
        if (counts) reply->storedParts = store;
        return reply;
    }
    return readTableReply<Reply>(std::move(text), nullptr, readElement, decodeStatus);
}
