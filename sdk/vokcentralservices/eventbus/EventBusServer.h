#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vokcentralservices {

// The bus behind one handle: subscription tables kept and every handler called on one worker
// thread, so handlers run one at a time in publish order. Undeliverable events become "#eb.dead"
// events; subscribers learn of their own state through "#me" control events.
//
// Who publishes is told by the subscription id of the publishing token, so ids are bound to
// their subscriptions: an id with a live subscription is taken only by that subscription's own
// token (a new subscription from any other token is refused, with "#me" "unsubscribed" and an
// "idTaken" error), and the ids of the bus itself ("@eb" and "@eb.<name>", the routing logic's
// among them) are the host's alone: only the code that made the bus subscribes under them, and
// only it publishes as "@eb".
class EventBusServer : public std::enable_shared_from_this<EventBusServer> {
public:
    static std::shared_ptr<EventBusServer> create(vokeventbus_EventBus handle, const std::string& workerName);
    ~EventBusServer();

    // `asHost`: the host's own subscription, which may take the bus's reserved ids.
    vokeventbus_TokenInternal* subscribe(vokeventbus_TokenInternal* token, const char* id,
                                         const char* const* channels, vokeventbus_Handler handler, void* hData,
                                         bool asHost = false);
    void unsubscribe(vokeventbus_TokenInternal* token);
    // `asHost`: published by the host, delivered with the publisher "@eb".
    void publish(vokeventbus_TokenInternal* token, std::size_t evtSize, const MinEvent* evt, bool asHost = false);
    // "@eb" and "@eb.<name>": the bus's own ids.
    static bool isReservedId(const char* id);
    static constexpr const char* kHostId = "@eb";
    // Sends every remaining subscription "unsubscribed" and stops the worker.
    void shutdown();
    // Returns once the worker has run everything queued before the call (at once on the worker,
    // or once the bus was shut down).
    void drain();

    static void publishControlMessage(vokeventbus_EventBus eventBus, vokeventbus_Handler handler,
                                      vokeventbus_TokenInternal* token, const char* id, const char* action, void* hData);
    static Json describeEvent(std::size_t evtSize, const MinEvent* evt);
    static Json pointerToHex(const void* value);

    vokeventbus_EventBus handle() const { return mHandle; }
    // Worker-only reads (see deliveringPublisher and subscriptionListensOn).
    const std::string& currentPublisher() const { return mCurrentPublisher; }
    bool listens(const std::string& id, const std::string& channel) const;

private:
    struct Subscription {
        std::string id;
        vokeventbus_TokenInternal* token = nullptr;
        vokeventbus_Handler handler = nullptr;
        void* hData = nullptr;
    };
    using SubscriptionList = std::vector<Subscription>;

    EventBusServer(vokeventbus_EventBus handle, const std::string& workerName);
    vokeventbus_TokenInternal* newToken();
    void runSubscribe(vokeventbus_TokenInternal* caller, const std::string& id, const std::set<std::string>& channels,
                      vokeventbus_Handler handler, void* hData, vokeventbus_TokenInternal* newToken, bool asHost);
    void runUnsubscribe(vokeventbus_TokenInternal* token);
    void deliver(vokeventbus_TokenInternal* token, const std::string& channel, const std::string& action,
                 const std::string& sender, const std::string& data, bool asHost);
    // The live subscription under the id (null when there is none).
    const Subscription* findById(const std::string& id) const;
    bool removeById(const std::string& id, Subscription& removed);
    bool knownCaller(vokeventbus_TokenInternal* token) const;
    void publishDead(const char* action, const char* sender, const Json& data);

    vokeventbus_EventBus mHandle;
    // Tokens are drawn at random: a token names its subscription as the publisher, so one that a
    // publisher could guess (the next of a count) would let it pose as another subscriber.
    std::mutex mTokenMutex;
    std::mt19937_64 mTokenSource;
    std::map<std::string, std::shared_ptr<const SubscriptionList>> mChannelTable;
    std::map<vokeventbus_TokenInternal*, Subscription> mTokenTable;
    std::string mCurrentPublisher;
    WorkerThread mWorker;
};

} // namespace vokcentralservices
