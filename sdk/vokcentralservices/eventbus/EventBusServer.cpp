/*
 * Implements the bus as a queue of jobs on a single worker thread. The public calls check their
 * arguments, copy what they are given and return; the job then updates the token and channel
 * tables or calls the handlers. Those tables carry no lock because the jobs that use them run on
 * that one thread, in call order. Each job holds a shared pointer to the server, keeping it alive
 * until the job is done. Refusals and undeliverable events are published as events themselves, so
 * they arrive later through the same queue.
 */
#include "sdk/vokcentralservices/eventbus/EventBusServer.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <future>

namespace vokcentralservices {

namespace {

bool isEmptyText(const char* text)
{
    return text == nullptr || *text == '\0';
}

std::string copyText(const char* text)
{
    return text ? std::string(text) : std::string();
}

vokeventbus_TokenInternal* tokenFromNumber(std::uint64_t value)
{
    return reinterpret_cast<vokeventbus_TokenInternal*>(static_cast<std::uintptr_t>(value));
}

} // namespace

// The calls that queue work use shared_from_this, which needs an object already owned by a
// shared_ptr; this factory ensures that.
std::shared_ptr<EventBusServer> EventBusServer::create(vokeventbus_EventBus handle, const std::string& workerName)
{
    return std::shared_ptr<EventBusServer>(new EventBusServer(handle, workerName));
}

EventBusServer::EventBusServer(vokeventbus_EventBus handle, const std::string& workerName)
    : mHandle(handle), mTokenSource(std::random_device{}()), mWorker(workerName)
{
    mWorker.start();
}

vokeventbus_TokenInternal* EventBusServer::newToken()
{
    // Tokens are drawn on the calling thread, not on the worker, so concurrent subscribers would
    // otherwise race on the generator.
    std::lock_guard lock(mTokenMutex);
    // The top bit keeps every token far from TOKEN_GLOBAL and from small numbers.
    return tokenFromNumber(mTokenSource() | (std::uint64_t{1} << 63));
}

EventBusServer::~EventBusServer() = default;

void EventBusServer::drain()
{
    if (mWorker.onWorker())
        return;
    // The worker runs its jobs in order: this one's end is the end of every earlier one.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> drained = done->get_future();
    // A stopped worker drops the job, and waiting for it would then never end.
    if (mWorker.run([done] { done->set_value(); }))
        drained.wait();
}

void EventBusServer::shutdown()
{
    auto self = shared_from_this();
    mWorker.run([self] {
        // The tables are emptied before a handler hears of it, so a handler that reacts by
        // publishing or subscribing finds its old token unknown. The loop works on the copy.
        auto remaining = self->mTokenTable;
        self->mTokenTable.clear();
        self->mChannelTable.clear();
        for (const auto& [token, sub] : remaining)
            publishControlMessage(self->mHandle, sub.handler, sub.token, sub.id.c_str(), "unsubscribed", sub.hData);
    });
    // Stopping drains the queue, so the notices are out before this returns. On the worker itself
    // the job is only queued and the thread is left running.
    if (!mWorker.onWorker())
        mWorker.stopOnce();
}

bool EventBusServer::isReservedId(const char* id)
{
    if (id == nullptr)
        return false;
    const std::size_t length = std::strlen(kHostId);
    // The character after the prefix decides: "@eb" and "@eb.logic" are reserved, "@ebx" is not.
    // Equal prefixes mean the id is at least that long, so reading that character stays inside the
    // text.
    return std::strncmp(id, kHostId, length) == 0 && (id[length] == '\0' || id[length] == '.');
}

// Returns the token before the worker has accepted the subscription; acceptance shows only in the
// "subscribed" message. A null handler returns null but still queues the job, which then just
// removes the subscription held under the id.
vokeventbus_TokenInternal* EventBusServer::subscribe(vokeventbus_TokenInternal* token, const char* id,
                                                     const char* const* channels, vokeventbus_Handler handler,
                                                     void* hData, bool asHost)
{
    assert(token != nullptr && "token != nullptr");
    assert(!isEmptyText(id) && "!isEmpty(id)");
    std::set<std::string> channelSet;
    for (const char* const* c = channels; c && *c; ++c) {
        // "#me" carries the messages sent straight to one handler, so nobody can listen on it. The
        // set drops repeated names, so an event reaches a subscription once.
        if (std::strcmp(*c, "#me") != 0)
            channelSet.insert(*c);
    }
    vokeventbus_TokenInternal* subscription = handler ? newToken() : nullptr;
    auto self = shared_from_this();
    std::string idCopy = copyText(id);
    mWorker.run([self, token, idCopy, channelSet, handler, hData, subscription, asHost] {
        self->runSubscribe(token, idCopy, channelSet, handler, hData, subscription, asHost);
    });
    return subscription;
}

void EventBusServer::unsubscribe(vokeventbus_TokenInternal* token)
{
    assert(token != nullptr && token != TOKEN_GLOBAL);
    auto self = shared_from_this();
    mWorker.run([self, token] { self->runUnsubscribe(token); });
}

void EventBusServer::publish(vokeventbus_TokenInternal* token, std::size_t evtSize, const MinEvent* evt, bool asHost)
{
    assert(token != nullptr && evtSize >= kMinEventSize && evt != nullptr);
    auto self = shared_from_this();
    // The texts are copied because the caller's pointers may be gone when the job runs; null
    // becomes empty. An event published from inside a handler waits until the current delivery is
    // over.
    mWorker.run([self, token, channel = copyText(evt->channel), action = copyText(evt->action),
                 sender = copyText(evt->sender), data = copyText(evt->data), asHost] {
        self->deliver(token, channel, action, sender, data, asHost);
    });
}

const EventBusServer::Subscription* EventBusServer::findById(const std::string& id) const
{
    for (const auto& [token, sub] : mTokenTable) {
        if (sub.id == id)
            return &sub;
    }
    return nullptr;
}

bool EventBusServer::knownCaller(vokeventbus_TokenInternal* token) const
{
    return token == TOKEN_GLOBAL || mTokenTable.count(token) != 0;
}

// Lists in the channel table are never changed in place: a shortened copy takes the old one's
// place. Removing A turns [A, B] into a new [B], and a channel that held only A loses its entry.
// The output is left alone when the id is not found.
bool EventBusServer::removeById(const std::string& id, Subscription& removed)
{
    bool found = false;
    for (auto it = mChannelTable.begin(); it != mChannelTable.end();) {
        const SubscriptionList& list = *it->second;
        SubscriptionList kept;
        kept.reserve(list.size());
        for (const Subscription& sub : list) {
            if (sub.id == id) {
                if (!found)
                    removed = sub;
                found = true;
            } else {
                kept.push_back(sub);
            }
        }
        if (kept.size() == list.size()) {
            ++it;
        } else if (kept.empty()) {
            it = mChannelTable.erase(it);
        } else {
            it->second = std::make_shared<const SubscriptionList>(std::move(kept));
            ++it;
        }
    }
    // A subscription without channels lives in the token table alone; it is removed the same way.
    if (!found) {
        for (const auto& [token, sub] : mTokenTable) {
            if (sub.id == id) {
                removed = sub;
                found = true;
                break;
            }
        }
    }
    if (found)
        mTokenTable.erase(removed.token);
    return found;
}

void EventBusServer::runSubscribe(vokeventbus_TokenInternal* caller, const std::string& id,
                                  const std::set<std::string>& channels, vokeventbus_Handler handler, void* hData,
                                  vokeventbus_TokenInternal* newToken, bool asHost)
{
    // Checked when the job runs, not at the call, so a caller unsubscribed in between is refused.
    // The handler is not told; only a "#eb.dead" event reports it.
    if (!knownCaller(caller)) {
        Json names = nullptr;
        if (!channels.empty()) {
            names = Json::array();
            for (const std::string& c : channels)
                names.push_back(c);
        }
        publishDead("subscribe", nullptr,
                    Json{{"token", pointerToHex(caller)},
                         {"id", id},
                         {"handler", pointerToHex(reinterpret_cast<const void*>(handler))},
                         {"hData", pointerToHex(hData)},
                         {"channels", names}});
        return;
    }
    // A live id stays with its subscription: only that subscription's own token (or the host)
    // may subscribe under it again, replacing it.
    const Subscription* live = findById(id);
    if (live && live->token != caller && !asHost) {
        std::string text = dumpJson(Json{{"t", "idTaken"}, {"m", "the id belongs to a live subscription"}, {"id", id}});
        MinEvent error{"#eb.error", "error", kHostId, text.c_str()};
        publish(TOKEN_GLOBAL, kMinEventSize, &error);
        // The new token never entered the table, so this message is what tells the handler that
        // the token is void.
        if (handler)
            publishControlMessage(mHandle, handler, newToken, id.c_str(), "unsubscribed", hData);
        return;
    }
    Subscription old;
    // Tables are brought up to date before any handler is called. The old holder then hears
    // "unsubscribed" before the new one hears "subscribed".
    bool replaced = removeById(id, old);
    if (handler) {
        Subscription sub{id, newToken, handler, hData};
        mTokenTable[newToken] = sub;
        for (const std::string& channel : channels) {
            // Adding copies the list as well. New subscriptions go to the end, so handlers are
            // called in the order they subscribed.
            auto list = std::make_shared<SubscriptionList>();
            auto it = mChannelTable.find(channel);
            if (it != mChannelTable.end())
                *list = *it->second;
            list->push_back(sub);
            mChannelTable[channel] = std::move(list);
        }
    }
    if (replaced)
        publishControlMessage(mHandle, old.handler, old.token, old.id.c_str(), "unsubscribed", old.hData);
    if (newToken)
        publishControlMessage(mHandle, handler, newToken, id.c_str(), "subscribed", hData);
}

void EventBusServer::runUnsubscribe(vokeventbus_TokenInternal* token)
{
    auto it = mTokenTable.find(token);
    // A token already removed or never accepted is ignored without a report.
    if (it == mTokenTable.end())
        return;
    // Copied because removeById erases the table entry that holds it.
    std::string id = it->second.id;
    Subscription removed;
    if (removeById(id, removed))
        publishControlMessage(mHandle, removed.handler, removed.token, removed.id.c_str(), "unsubscribed",
                              removed.hData);
}

void EventBusServer::deliver(vokeventbus_TokenInternal* token, const std::string& channel, const std::string& action,
                             const std::string& sender, const std::string& data, bool asHost)
{
    MinEvent evt{channel.c_str(), action.c_str(), sender.c_str(), data.c_str()};
    std::string senderId;
    auto known = mTokenTable.find(token);
    // The host is recognised by the flag alone, before its token is looked up. Otherwise the id
    // comes from the token table, a global token leaves it empty, and an unknown token turns the
    // event into a dead one.
    if (asHost) {
        senderId = kHostId;
    } else if (known != mTokenTable.end()) {
        senderId = known->second.id;
    } else if (token != TOKEN_GLOBAL) {
        publishDead("publish", "", Json{{"event", describeEvent(kMinEventSize, &evt)}});
        return;
    }
    auto listIt = mChannelTable.find(channel);
    if (listIt == mChannelTable.end() || listIt->second->empty()) {
        // Without this test, a dead event nobody listens for would produce another one, without
        // end.
        if (channel != "#eb.dead")
            publishDead("handle", senderId.c_str(), Json{{"event", describeEvent(kMinEventSize, &evt)}});
        return;
    }
    // Subscribing and unsubscribing are queued, so a handler that does either changes later
    // deliveries only; the rest of this list is still called.
    std::shared_ptr<const SubscriptionList> list = listIt->second;
    // Fills in a missing sender only. A sender text the publisher supplied is passed on unchanged,
    // even if it differs from the id.
    if (sender.empty() && !senderId.empty())
        evt.sender = senderId.c_str();
    for (const Subscription& sub : *list) {
        Subscription copy = sub;
        mCurrentPublisher = senderId;
        copy.handler(mHandle, copy.token, copy.id.c_str(), kMinEventSize, &evt, copy.hData);
    }
    // Leaves no publisher behind for the control messages that later jobs send.
    mCurrentPublisher.clear();
}

// Reads the channel table without a lock, so it must be called on the worker.
bool EventBusServer::listens(const std::string& id, const std::string& channel) const
{
    auto it = mChannelTable.find(channel);
    if (it == mChannelTable.end())
        return false;
    for (const Subscription& sub : *it->second) {
        if (sub.id == id)
            return true;
    }
    return false;
}

void EventBusServer::publishDead(const char* action, const char* sender, const Json& data)
{
    std::string text = dumpJson(data);
    MinEvent dead{"#eb.dead", action, sender, text.c_str()};
    // Queued like any other event, so it arrives after the jobs already waiting. The global token
    // leaves it without a publisher id.
    publish(TOKEN_GLOBAL, kMinEventSize, &dead);
}

// Calls the handler directly, past the channel table, so no other subscription sees the message.
// Data is a null pointer here, whereas delivered events carry empty text, so handlers must cope
// with both.
void EventBusServer::publishControlMessage(vokeventbus_EventBus eventBus, vokeventbus_Handler handler,
                                           vokeventbus_TokenInternal* token, const char* id, const char* action,
                                           void* hData)
{
    assert(handler != nullptr && "handler != nullptr");
    MinEvent evt{"#me", action, "@eb", nullptr};
    handler(eventBus, token, id, kMinEventSize, &evt, hData);
}

Json EventBusServer::describeEvent(std::size_t evtSize, const MinEvent* evt)
{
    if (evt == nullptr)
        return nullptr;
    // Tested before any field is read, since a smaller event may not contain them all.
    if (evtSize < kMinEventSize)
        return Json{{"evtSize", evtSize}, {"error", "event is too small"}};
    Json out = Json::object();
    if (!isEmptyText(evt->channel))
        out["channel"] = evt->channel;
    if (!isEmptyText(evt->action))
        out["action"] = evt->action;
    if (!isEmptyText(evt->sender))
        out["sender"] = evt->sender;
    if (!isEmptyText(evt->data)) {
        Json parsed;
        std::string error;
        // Valid JSON is nested as a value under "data"; anything else is kept as raw text under
        // "jsonData" with the parser's message.
        if (parseJson(evt->data, parsed, error)) {
            out["data"] = std::move(parsed);
        } else {
            out["jsonData"] = evt->data;
            out["error"] = error;
        }
    }
    if (evtSize > kMinEventSize) {
        out["evtSize"] = evtSize;
        // Overwrites a parse error noted just before; "jsonData" still shows that the data did not
        // parse.
        out["error"] = "incomplete event";
    }
    return out;
}

Json EventBusServer::pointerToHex(const void* value)
{
    auto number = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value));
    if (number == 0)
        return nullptr;
    // Two characters for 0x, sixteen digits and the terminator. TOKEN_GLOBAL, 13, prints as
    // 0x000000000000000D, and a null pointer has already returned JSON null.
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(number));
    return text;
}

} // namespace vokcentralservices
