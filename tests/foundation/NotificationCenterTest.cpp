/*
 * Exercises the notification center through the one shared instance: filtering by name and sender,
 * changes to the observer list while a post is under way, and posts from another thread. Observers
 * and senders are told apart by address alone, so the tests use the addresses of local ints as
 * identities. Handlers capture test locals by reference and record what reached them.
 */
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/support/TestHome.h"

#include <string>
#include <thread>
#include <vector>

using fnd::Notification;
using fnd::NotificationCenter;

class NotificationCenterTest : public testsupport::TestHome {
protected:
    // The center outlives each test while its handlers refer to locals of the finished one, so
    // they must be gone before the next test posts.
    void TearDown() override {
        center.removeAllObservers();
        TestHome::TearDown();
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
};

TEST_F(NotificationCenterTest, DeliversByNameAndObjectWithUserInfo) {
    int a = 0, b = 0, sender = 0, other = 0;
    std::vector<std::string> got;
    center.addObserver(&a, "netconnect",
                       [&](const Notification& n) { got.push_back("a:" + std::any_cast<std::string>(n.userInfo)); });
    // The last argument limits b to posts whose object is &sender; a gave none and hears each
    // sender.
    center.addObserver(
        &b, "netconnect", [&](const Notification&) { got.push_back("b"); }, &sender);

    center.post("netconnect", &other, std::string("x"));
    center.post("netconnect", &sender, std::string("y"));
    center.post("netUnconnect", &sender, std::string("z"));
    // The first post reaches only a, since its object is &other; the second reaches a and then b,
    // in order of registration; the third has a name nobody observes.
    EXPECT_EQ(got, (std::vector<std::string>{"a:x", "a:y", "b"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards) {
    int first = 0, second = 0;
    int secondCalls = 0;
    // The first handler removes the second before its turn in the same post, so even the first
    // post must leave secondCalls at 0.
    center.addObserver(&first, "change", [&](const Notification&) { center.removeObserver(&second); });
    center.addObserver(&second, "change", [&](const Notification&) { ++secondCalls; });
    center.post("change");
    center.post("change");
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfDoesNotSkipTheNext) {
    int a = 0, b = 0, c = 0;
    std::vector<char> calls;
    center.addObserver(&a, "n", [&](const Notification&) { calls.push_back('a'); });
    center.addObserver(&b, "n", [&](const Notification&) {
        calls.push_back('b');
        center.removeObserver(&b);
    });
    center.addObserver(&c, "n", [&](const Notification&) { calls.push_back('c'); });
    center.post("n");
    center.post("n");
    // The first post gives a, b, c although b leaves the list during its own call; the second
    // gives a, c.
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'c', 'a', 'c'}));
}

TEST_F(NotificationCenterTest, RemovingOneNameKeepsTheObserversOtherNames) {
    int o = 0;
    int calls = 0;
    center.addObserver(&o, "one", [&](const Notification&) { ++calls; });
    // Adding 10 instead of 1 lets the total show which handler ran: 10 means only "two" did.
    center.addObserver(&o, "two", [&](const Notification&) { calls += 10; });
    center.removeObserver(&o, "one");
    center.post("one");
    center.post("two");
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(center.observerCount("one"), 0u);
}

TEST_F(NotificationCenterTest, PostFromAnotherThreadIsDeliveredOnTheMainThread) {
    int o = 0;
    bool onMain = false, delivered = false;
    center.addObserver(&o, "bg", [&](const Notification&) {
        onMain = fnd::RunLoop::isMainThread();
        delivered = true;
    });
    // After the join the post has returned, yet nothing is delivered until the main run loop
    // turns, which the next two checks tell apart.
    std::thread([&] { center.post("bg"); }).join();
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return delivered; }, 5.0));
    EXPECT_TRUE(onMain);
}
