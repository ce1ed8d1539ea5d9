#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace QZ::Messaging {

// Receiver of numbered messages. A handler that is destroyed is withdrawn
// from every dispatcher automatically, so it is never called afterwards, not
// even by a delivery that is already under way.
class IHandler {
public:
    virtual ~IHandler();
    // The dispatcher ignores the returned value.
    virtual bool HandleMessage(int32_t messageId, void* payload) = 0;
};

// Publish-and-subscribe hub for numbered messages.
//
// Handlers subscribe to a message id with a priority; delivery runs from the
// highest priority down and, among equal priorities, from the most recently
// subscribed. Handlers subscribed to kAnyMessage receive every message before
// the handlers of its own id. Messages are either sent (delivered before Send
// returns) or posted (queued until DispatchPending).
//
// All operations may be called from any thread. No lock is held while a
// handler runs, so handlers may send, post, subscribe and unsubscribe. A
// delivery works on a copy of the subscriptions taken when it starts: a
// handler subscribed meanwhile does not get that message, and a subscription
// removed meanwhile (or whose handler was destroyed) is skipped.
class Dispatcher {
public:
    static constexpr int32_t kAnyMessage = -1;     // wildcard message id
    static constexpr int32_t kAnyId = 0;           // "any id" for IsSubscribed
    static constexpr int32_t kAnyPriority = -9999;  // "any priority" for Unsubscribe

    Dispatcher();
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Adds a subscription; subscribing twice makes two subscriptions.
    void Subscribe(IHandler* handler, int32_t messageId, int32_t priority = 0);

    // Removes the first subscription of `handler` to `messageId` with the
    // given priority (any priority for kAnyPriority). True when one was removed.
    bool Unsubscribe(IHandler* handler, int32_t messageId, int32_t priority);

    // For every id, removes the first subscription of `handler`.
    bool UnsubscribeAll(IHandler* handler);

    // Whether `handler` is subscribed to `messageId` (kAnyId: to any id).
    bool IsSubscribed(IHandler* handler, int32_t messageId) const;

    // Delivers at once. The payload is not copied.
    void Send(int32_t messageId, void* payload = nullptr);

    // Queues a message without payload; higher queue priorities go first,
    // equal priorities in posting order.
    void Post(int32_t messageId, int32_t queuePriority = 0);

    // Delivers queued messages (including those posted meanwhile) until the
    // queue is empty; returns how many were delivered.
    int DispatchPending();

    // Number of message ids that currently have subscriptions.
    std::size_t SubscribedIdCount() const;

private:
    friend class IHandler;

    struct Subscription {
        Subscription(IHandler* h, int32_t p) : handler(h), priority(p) {}
        IHandler* handler;
        int32_t priority;
        std::atomic<bool> removed{false};
    };
    using SubscriptionPtr = std::shared_ptr<Subscription>;
    using SubscriptionList = std::vector<SubscriptionPtr>;

    struct PendingMessage {
        int32_t messageId;
        int32_t queuePriority;
    };

    void Deliver(int32_t messageId, void* payload);
    bool RemoveFirstLocked(int32_t messageId, IHandler* handler, int32_t priority);
    void ForgetHandler(IHandler* handler);

    mutable std::mutex m_tableLock;
    std::unordered_map<int32_t, SubscriptionList> m_table;

    std::mutex m_queueLock;
    std::deque<PendingMessage> m_queue;
};

// Creates the process-wide dispatcher (once; later calls keep the first).
bool CreateDispatcher();
// The process-wide dispatcher, or null before CreateDispatcher.
Dispatcher* GetDispatcher();

} // namespace QZ::Messaging
