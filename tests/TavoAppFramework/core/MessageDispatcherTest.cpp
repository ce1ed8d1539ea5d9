/*
 * Exercises a dispatcher that delivers messages to subscribed handlers, either at once through
 * Send or later through Post and DispatchPending. Recording handlers append to one shared log, so
 * the log shows the order of delivery across handlers. The tests fix the ordering rules, what
 * happens when handlers subscribe, unsubscribe or die in the middle of a delivery, and use from
 * several threads. The last test works on the process-wide dispatcher instead of the fixture's
 * own.
 */
#include "TavoAppFramework/core/MessageDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using QZ::Messaging::Dispatcher;
using QZ::Messaging::IHandler;

struct Received {
    std::string handler;
    int32_t id;
    void* payload;
    bool operator==(const Received&) const = default;
};

// Notes what it receives and then runs an optional callback, through which a test can change
// subscriptions, post or destroy handlers while a delivery is under way.
class RecordingHandler : public IHandler {
public:
    RecordingHandler(std::string name, std::vector<Received>& log) : m_name(std::move(name)), m_log(log) {}
    bool HandleMessage(int32_t id, void* payload) override
    {
        // The entry is stored before the callback runs, so a nested delivery or the end of this
        // handler cannot change its place in the log.
        m_log.push_back({m_name, id, payload});
        if (onMessage)
            onMessage(id);
        return true;
    }
    std::function<void(int32_t)> onMessage;

private:
    std::string m_name;
    // Held by reference so that several handlers can write to one log; the vector must outlive
    // them.
    std::vector<Received>& m_log;
};

// Owns the log and a dispatcher for one test. Handlers are locals of the test body, so they are
// destroyed while both members still exist.
class DispatcherTest : public ::testing::Test {
protected:
    std::unique_ptr<RecordingHandler> Make(const std::string& name)
    {
        return std::make_unique<RecordingHandler>(name, log);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& r : log)
            names.push_back(r.handler);
        return names;
    }

    std::vector<Received> log;
    Dispatcher dispatcher;
};

using NameList = std::vector<std::string>;

TEST_F(DispatcherTest, DeliversByDescendingPriorityNewestFirstAmongEquals)
{
    auto first0 = Make("first0"), high = Make("high"), second0 = Make("second0"), other = Make("other");
    dispatcher.Subscribe(first0.get(), 5, 0);
    dispatcher.Subscribe(high.get(), 5, 1000);
    dispatcher.Subscribe(second0.get(), 5, 0);
    dispatcher.Subscribe(other.get(), 6, 0);

    int payload = 42;
    dispatcher.Send(5, &payload);
    // Priority 1000 goes first, then the two entries of priority 0 with the later one ahead. The
    // handler for id 6 hears nothing.
    EXPECT_EQ(Names(), (NameList{"high", "second0", "first0"}));
    for (const auto& r : log) {
        EXPECT_EQ(r.id, 5);
        EXPECT_EQ(r.payload, &payload);
    }

    log.clear();
    dispatcher.Send(99, nullptr);  // nobody subscribed
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, WildcardHandlersGetEveryMessageFirstAndOnlyOnce)
{
    auto any = Make("any"), own = Make("own");
    dispatcher.Subscribe(own.get(), 7, 1000);
    dispatcher.Subscribe(any.get(), Dispatcher::kAnyMessage, 0);

    dispatcher.Send(7);
    // The wildcard entry has priority 0 and still precedes the one with priority 1000: wildcard
    // entries are served before those for the specific id, and priority orders entries only within
    // each group.
    EXPECT_EQ(Names(), (NameList{"any", "own"}));

    log.clear();
    dispatcher.Post(7);
    // The result counts messages, not handler calls: one message reached two handlers here.
    EXPECT_EQ(dispatcher.DispatchPending(), 1);
    EXPECT_EQ(Names(), (NameList{"any", "own"}));
    EXPECT_EQ(log[0].payload, nullptr);

    log.clear();
    dispatcher.Send(Dispatcher::kAnyMessage);
    // Sending the wildcard id itself must not serve the wildcard list twice.
    EXPECT_EQ(Names(), (NameList{"any"}));
}

TEST_F(DispatcherTest, UnsubscribeMatchesPriorityUnlessAny)
{
    auto h = Make("h");
    dispatcher.Subscribe(h.get(), 3, 1000);
    // The entry was made with priority 1000, so asking for priority 0 finds nothing and leaves it
    // in place.
    EXPECT_FALSE(dispatcher.Unsubscribe(h.get(), 3, 0));
    EXPECT_TRUE(dispatcher.IsSubscribed(h.get(), 3));
    EXPECT_TRUE(dispatcher.Unsubscribe(h.get(), 3, Dispatcher::kAnyPriority));
    EXPECT_FALSE(dispatcher.IsSubscribed(h.get(), 3));
    EXPECT_FALSE(dispatcher.Unsubscribe(h.get(), 3, Dispatcher::kAnyPriority));
    EXPECT_EQ(dispatcher.SubscribedIdCount(), 0u);  // the emptied list is gone
}

TEST_F(DispatcherTest, DuplicateSubscriptionsAreSeparateEntries)
{
    auto h = Make("h"), other = Make("other");
    dispatcher.Subscribe(h.get(), 3);
    dispatcher.Subscribe(h.get(), 3);
    dispatcher.Subscribe(other.get(), 3);
    dispatcher.Send(3);
    EXPECT_EQ(Names(), (NameList{"other", "h", "h"}));

    // Removes one of the two equal entries. Priority 0 matches because that is what Subscribe uses
    // when none is given.
    EXPECT_TRUE(dispatcher.Unsubscribe(h.get(), 3, 0));
    log.clear();
    dispatcher.Send(3);
    EXPECT_EQ(Names(), (NameList{"other", "h"}));
}

TEST_F(DispatcherTest, IsSubscribedWithIdZeroLooksAtEveryId)
{
    auto h = Make("h"), idle = Make("idle");
    EXPECT_FALSE(dispatcher.IsSubscribed(h.get(), Dispatcher::kAnyId));
    dispatcher.Subscribe(h.get(), 12);
    // With kAnyId the question becomes whether the handler has an entry under any id, here 12.
    EXPECT_TRUE(dispatcher.IsSubscribed(h.get(), Dispatcher::kAnyId));
    EXPECT_TRUE(dispatcher.IsSubscribed(h.get(), 12));
    EXPECT_FALSE(dispatcher.IsSubscribed(h.get(), 13));
    EXPECT_FALSE(dispatcher.IsSubscribed(idle.get(), Dispatcher::kAnyId));
}

TEST_F(DispatcherTest, UnsubscribeAllRemovesOneEntryPerId)
{
    auto h = Make("h"), keep = Make("keep");
    dispatcher.Subscribe(h.get(), 1);
    dispatcher.Subscribe(h.get(), 2);
    dispatcher.Subscribe(h.get(), 2);
    dispatcher.Subscribe(keep.get(), 1);
    // The first call takes the entry for 1 and one of the two for 2, the second call takes the
    // remaining one, and the third finds nothing and returns false. Id 1 stays listed because of
    // the other handler.
    EXPECT_TRUE(dispatcher.UnsubscribeAll(h.get()));
    EXPECT_FALSE(dispatcher.IsSubscribed(h.get(), 1));
    EXPECT_TRUE(dispatcher.IsSubscribed(h.get(), 2));  // its second entry for 2 stays
    EXPECT_TRUE(dispatcher.UnsubscribeAll(h.get()));
    EXPECT_FALSE(dispatcher.UnsubscribeAll(h.get()));
    EXPECT_EQ(dispatcher.SubscribedIdCount(), 1u);
}

TEST_F(DispatcherTest, SubscriptionChangesDuringDeliveryApplyToLaterHandlers)
{
    auto remover = Make("remover"), victim = Make("victim"), joiner = Make("joiner"), late = Make("late");
    // Delivery order: remover, joiner, victim.
    dispatcher.Subscribe(victim.get(), 4);
    dispatcher.Subscribe(joiner.get(), 4);
    dispatcher.Subscribe(remover.get(), 4);
    remover->onMessage = [&](int32_t) { dispatcher.Unsubscribe(victim.get(), 4, Dispatcher::kAnyPriority); };
    joiner->onMessage = [&](int32_t) {
        // Without this check the second Send would add another entry for the same handler, since
        // duplicates are kept.
        if (!dispatcher.IsSubscribed(late.get(), 4))
            dispatcher.Subscribe(late.get(), 4, 1000);
    };

    dispatcher.Send(4);
    // The removed entry lay ahead of the current position, so it is never reached. The new one has
    // priority 1000 and lands before that position, so it has to wait for the next Send.
    EXPECT_EQ(Names(), (NameList{"remover", "joiner"}));  // victim skipped, late not yet

    log.clear();
    dispatcher.Send(4);
    EXPECT_EQ(Names(), (NameList{"late", "remover", "joiner"}));
}

TEST_F(DispatcherTest, HandlerDestroyedDuringDeliveryIsNotCalled)
{
    auto killer = Make("killer"), doomed = Make("doomed"), last = Make("last");
    dispatcher.Subscribe(last.get(), 8);
    dispatcher.Subscribe(doomed.get(), 8);
    dispatcher.Subscribe(doomed.get(), 8);  // even a duplicate entry must go
    dispatcher.Subscribe(killer.get(), 8);
    // The doomed handler never unsubscribes itself.
    killer->onMessage = [&](int32_t) { doomed.reset(); };

    dispatcher.Send(8);  // the sanitizer build catches any call into freed memory
    EXPECT_EQ(Names(), (NameList{"killer", "last"}));
    EXPECT_EQ(dispatcher.SubscribedIdCount(), 1u);
}

TEST_F(DispatcherTest, HandlerDestroyingItselfWhileHandlingIsSafe)
{
    // The handler gets its own log, which leaves the shared one with only the handler that comes
    // after it.
    std::vector<Received> selfLog;
    // A raw pointer, because the handler deletes itself in its callback and an owning pointer
    // would delete it a second time.
    auto* self = new RecordingHandler("self", selfLog);
    auto after = Make("after");
    dispatcher.Subscribe(after.get(), 9);
    dispatcher.Subscribe(self, 9);
    self->onMessage = [self](int32_t) { delete self; };
    dispatcher.Send(9);
    EXPECT_EQ(selfLog.size(), 1u);
    EXPECT_EQ(Names(), (NameList{"after"}));
    log.clear();
    // A second Send shows that no entry for the deleted handler was left behind.
    dispatcher.Send(9);
    EXPECT_EQ(Names(), (NameList{"after"}));
}

TEST_F(DispatcherTest, PostedMessagesFollowQueuePriorityThenPostingOrder)
{
    auto h = Make("h");
    for (int id : {1, 2, 3, 4, 5})
        dispatcher.Subscribe(h.get(), id);
    dispatcher.Post(1, 0);
    dispatcher.Post(2, 5);
    dispatcher.Post(3, 0);
    dispatcher.Post(4, 5);
    dispatcher.Post(5, -3);
    EXPECT_EQ(dispatcher.DispatchPending(), 5);
    std::vector<int32_t> ids;
    for (const auto& r : log)
        ids.push_back(r.id);
    // Higher queue priority comes first: 2 and 4 at 5, then 1 and 3 at 0, then 5 at -3. Equal
    // priorities keep posting order, the opposite of the newest-first rule for subscriptions.
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 4, 1, 3, 5}));
    EXPECT_EQ(dispatcher.DispatchPending(), 0);
}

TEST_F(DispatcherTest, MessagesPostedByHandlersAreDeliveredInTheSameDispatch)
{
    auto h = Make("h");
    dispatcher.Subscribe(h.get(), 1);
    dispatcher.Subscribe(h.get(), 2);
    h->onMessage = [&](int32_t id) {
        if (id == 1)
            dispatcher.Post(2);
    };
    dispatcher.Post(1);
    // The queue is worked until it is empty, so the message posted by the handler counts too. A
    // handler that always posts another message would keep this call from returning.
    EXPECT_EQ(dispatcher.DispatchPending(), 2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].id, 2);
}

TEST_F(DispatcherTest, SubscribingAndPostingFromOtherThreadsIsSafe)
{
    std::vector<std::unique_ptr<RecordingHandler>> handlers;
    std::vector<Received> quiet;
    for (int i = 0; i < 4; ++i)
        handlers.push_back(std::make_unique<RecordingHandler>("t", quiet));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread uses its own handler and id, so the shared state under test is the
                // dispatcher itself. The priority varies from 0 to 2, which is why the removal
                // below asks for any priority.
                dispatcher.Subscribe(handlers[t].get(), 100 + t, i % 3);
                dispatcher.Post(500 + t);
                dispatcher.Unsubscribe(handlers[t].get(), 100 + t, Dispatcher::kAnyPriority);
            }
        });
    }
    // The threads must end before the counts are read and before the handlers they use are
    // destroyed.
    for (auto& th : threads)
        th.join();
    // Four threads post 200 messages each. Ids from 500 up have no subscriber, yet these messages
    // are counted, and no handler runs.
    EXPECT_EQ(dispatcher.DispatchPending(), 800);
    EXPECT_EQ(dispatcher.SubscribedIdCount(), 0u);
}

TEST(ProcessDispatcherTest, CreatedOnceAndReachableEverywhere)
{
    QZ::Messaging::Dispatcher* before = QZ::Messaging::GetDispatcher();
    // Holds only if nothing in this process has created the dispatcher earlier.
    EXPECT_EQ(before, nullptr);
    EXPECT_TRUE(QZ::Messaging::CreateDispatcher());
    Dispatcher* d = QZ::Messaging::GetDispatcher();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(QZ::Messaging::CreateDispatcher());
    // A second creation reports success but keeps the existing object, so pointers already handed
    // out stay valid.
    EXPECT_EQ(QZ::Messaging::GetDispatcher(), d);

    // Declared outside the inner block so that it outlives the handler writing to it.
    std::vector<Received> log;
    {
        RecordingHandler h("h", log);
        d->Subscribe(&h, 77);
        d->Send(77);
    }  // destroyed without unsubscribing: withdrawn automatically
    EXPECT_FALSE(d->IsSubscribed(nullptr, 77));
    d->Send(77);
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
