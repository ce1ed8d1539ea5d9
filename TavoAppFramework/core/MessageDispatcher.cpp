/*
 * Routes numbered messages to subscribed handlers, at once through Send or later through Post and
 * DispatchPending; both ways end in Deliver. The subscription table and the queue have a lock
 * each, and neither is held while a handler runs. A process-wide lock guards the list of live
 * dispatchers that a dying handler walks, and it is not requested while a table lock is held.
 * Entries are shared pointers with a removed mark, so a delivery working on its copy notices a
 * withdrawal made meanwhile.
 */
#include "TavoAppFramework/core/MessageDispatcher.h"

#include <algorithm>

namespace QZ::Messaging {

namespace {

// Every live dispatcher, so that a handler being destroyed can withdraw
// itself from all of them. Never destroyed: handlers may outlive static
// destruction order.
std::mutex& LiveDispatchersLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::vector<Dispatcher*>& LiveDispatchers()
{
    static auto* list = new std::vector<Dispatcher*>;
    return *list;
}

// Atomic, so GetDispatcher can read it without a lock while another thread is inside
// CreateDispatcher.
std::atomic<Dispatcher*> g_processDispatcher{nullptr};

} // namespace

IHandler::~IHandler()
{
    // Held for the whole walk, which keeps each listed dispatcher from finishing its destructor.
    // ForgetHandler takes the table lock inside this one, so code holding a table lock must not
    // ask for this lock.
    std::lock_guard<std::mutex> guard(LiveDispatchersLock());
    for (Dispatcher* d : LiveDispatchers())
        d->ForgetHandler(this);
}

Dispatcher::Dispatcher()
{
    std::lock_guard<std::mutex> guard(LiveDispatchersLock());
    LiveDispatchers().push_back(this);
}

Dispatcher::~Dispatcher()
{
    {
        // Leaves the live list first; from then on a handler being destroyed no longer reaches
        // this object. The lock is released before the table lock is taken.
        std::lock_guard<std::mutex> guard(LiveDispatchersLock());
        auto& live = LiveDispatchers();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
    std::lock_guard<std::mutex> guard(m_tableLock);
    // A delivery still walking its copy keeps these entries alive through the shared pointers and
    // skips them once they are marked.
    for (auto& [id, list] : m_table)
        for (auto& s : list)
            s->removed = true;
}

void Dispatcher::Subscribe(IHandler* handler, int32_t messageId, int32_t priority)
{
    if (!handler)
        return;
    auto entry = std::make_shared<Subscription>(handler, priority);
    std::lock_guard<std::mutex> guard(m_tableLock);
    // Creates the list for a new id. The removal methods erase a list as soon as it is empty, so
    // SubscribedIdCount can simply return the table's size.
    SubscriptionList& list = m_table[messageId];
    // Before the first entry of lower or equal priority: the newest of equal
    // priority is served first.
    auto pos = std::find_if(list.begin(), list.end(),
                            [priority](const SubscriptionPtr& s) { return s->priority <= priority; });
    // With priorities 5, 3, 3, 1, a new 3 lands directly behind the 5.
    list.insert(pos, std::move(entry));
}

// The caller must already hold m_tableLock; the mutex is not recursive, so locking it here again
// would be an error.
bool Dispatcher::RemoveFirstLocked(int32_t messageId, IHandler* handler, int32_t priority)
{
    auto it = m_table.find(messageId);
    if (it == m_table.end())
        return false;
    SubscriptionList& list = it->second;
    auto pos = std::find_if(list.begin(), list.end(), [&](const SubscriptionPtr& s) {
        return s->handler == handler && (priority == kAnyPriority || s->priority == priority);
    });
    if (pos == list.end())
        return false;
    // A delivery that copied this entry already must not call it any more.
    (*pos)->removed = true;
    list.erase(pos);
    // Erasing the map entry destroys the vector behind the list reference, so nothing may use list
    // after this.
    if (list.empty())
        m_table.erase(it);
    return true;
}

bool Dispatcher::Unsubscribe(IHandler* handler, int32_t messageId, int32_t priority)
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    return RemoveFirstLocked(messageId, handler, priority);
}

bool Dispatcher::UnsubscribeAll(IHandler* handler)
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    bool removed = false;
    for (auto it = m_table.begin(); it != m_table.end();) {
        SubscriptionList& list = it->second;
        auto pos = std::find_if(list.begin(), list.end(),
                                [handler](const SubscriptionPtr& s) { return s->handler == handler; });
        if (pos != list.end()) {
            (*pos)->removed = true;
            list.erase(pos);
            removed = true;
        }
        // erase already returns the next element; advancing the erased iterator would be
        // undefined.
        it = list.empty() ? m_table.erase(it) : std::next(it);
    }
    return removed;
}

void Dispatcher::ForgetHandler(IHandler* handler)
{
    // Unlike UnsubscribeAll this removes every entry: a destroyed handler must
    // not be reachable through a duplicate subscription either.
    std::lock_guard<std::mutex> guard(m_tableLock);
    for (auto it = m_table.begin(); it != m_table.end();) {
        SubscriptionList& list = it->second;
        // The marks must be set before remove_if runs, because it moves the kept pointers forward
        // and leaves unspecified or null ones at the tail.
        for (auto& s : list)
            if (s->handler == handler)
                s->removed = true;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [handler](const SubscriptionPtr& s) { return s->handler == handler; }),
                   list.end());
        it = list.empty() ? m_table.erase(it) : std::next(it);
    }
}

bool Dispatcher::IsSubscribed(IHandler* handler, int32_t messageId) const
{
    auto hasHandler = [handler](const SubscriptionList& list) {
        return std::any_of(list.begin(), list.end(),
                           [handler](const SubscriptionPtr& s) { return s->handler == handler; });
    };
    std::lock_guard<std::mutex> guard(m_tableLock);
    if (messageId == kAnyId) {
        // A wildcard subscription counts here, as it is stored under kAnyMessage. A question about
        // one specific id looks only in that id's own list and ignores the wildcard.
        for (const auto& [id, list] : m_table)
            if (id != kAnyId && hasHandler(list))
                return true;
        return false;
    }
    auto it = m_table.find(messageId);
    return it != m_table.end() && hasHandler(it->second);
}

std::size_t Dispatcher::SubscribedIdCount() const
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    return m_table.size();
}

void Dispatcher::Deliver(int32_t messageId, void* payload)
{
    SubscriptionList snapshot;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        auto wildcard = m_table.find(kAnyMessage);
        if (wildcard != m_table.end())
            snapshot = wildcard->second;
        // Without this test, sending kAnyMessage itself would add the same list twice. For other
        // ids, a handler subscribed to both the wildcard and the id is called twice.
        if (messageId != kAnyMessage) {
            auto own = m_table.find(messageId);
            if (own != m_table.end())
                snapshot.insert(snapshot.end(), own->second.begin(), own->second.end());
        }
    }
    // The mark is read just before each call, so a handler can withdraw a later one from the
    // delivery in progress.
    for (const SubscriptionPtr& s : snapshot) {
        if (!s->removed)
            s->handler->HandleMessage(messageId, payload);
    }
}

void Dispatcher::Send(int32_t messageId, void* payload)
{
    Deliver(messageId, payload);
}

void Dispatcher::Post(int32_t messageId, int32_t queuePriority)
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    // The queue is kept in descending priority: insert after the last message
    // whose priority is not lower than the new one.
    auto pos = std::find_if(m_queue.rbegin(), m_queue.rend(),
                            [queuePriority](const PendingMessage& m) { return m.queuePriority >= queuePriority; });
    // With queued priorities 5, 3, 3, 1, posting a 3 stops the backward search at the second 3,
    // and base() points to the 1 behind it, where the new message goes in.
    m_queue.insert(pos.base(), PendingMessage{messageId, queuePriority});
}

int Dispatcher::DispatchPending()
{
    int delivered = 0;
    for (;;) {
        // Takes one message per round and releases the lock before delivering. A handler may
        // therefore post, and a message it posts with a higher priority overtakes those still
        // waiting. The loop lasts as long as handlers keep posting.
        PendingMessage message;
        {
            std::lock_guard<std::mutex> guard(m_queueLock);
            if (m_queue.empty())
                return delivered;
            message = m_queue.front();
            m_queue.pop_front();
        }
        Deliver(message.messageId, nullptr);
        // Counts messages taken from the queue, including those nobody subscribed to.
        ++delivered;
    }
}

bool CreateDispatcher()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the object is stored, so the dispatcher exists for
    // each of them on return.
    std::call_once(once, [] { g_processDispatcher = new Dispatcher; });
    return true;
}

Dispatcher* GetDispatcher()
{
    return g_processDispatcher.load();
}

} // namespace QZ::Messaging
