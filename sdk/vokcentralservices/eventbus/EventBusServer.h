#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vokcentralservices {

// The bus behind one handle: subscription tables kept and every handler called on one worker
// thread, so handlers run one at a time in publish order. Undeliverable events become "#eb.dead"
// events; subscribers learn of their own state through "#me" control events.
class EventBusServer : public std::enable_shared_from_this<EventBusServer> {
public:
    static std::shared_ptr<EventBusServer> create(vokeventbus_EventBus handle, const std::string& workerName);
    ~EventBusServer();

    vokeventbus_TokenInternal* subscribe(vokeventbus_TokenInternal* token, const char* id,
                                         const char* const* channels, vokeventbus_Handler handler, void* hData);
    void unsubscribe(vokeventbus_TokenInternal* token);
    void publish(vokeventbus_TokenInternal* token, std::size_t evtSize, const MinEvent* evt);
    // Sends every remaining subscription "unsubscribed" and stops the worker.
    void shutdown();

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
    void runSubscribe(vokeventbus_TokenInternal* caller, const std::string& id, const std::set<std::string>& channels,
                      vokeventbus_Handler handler, void* hData, vokeventbus_TokenInternal* newToken);
    void runUnsubscribe(vokeventbus_TokenInternal* token);
    void deliver(vokeventbus_TokenInternal* token, const std::string& channel, const std::string& action,
                 const std::string& sender, const std::string& data);
    bool removeById(const std::string& id, Subscription& removed);
    bool knownCaller(vokeventbus_TokenInternal* token) const;
    void publishDead(const char* action, const char* sender, const Json& data);

    vokeventbus_EventBus mHandle;
    std::atomic<std::uint64_t> mNextToken{100};
    std::map<std::string, std::shared_ptr<const SubscriptionList>> mChannelTable;
    std::map<vokeventbus_TokenInternal*, Subscription> mTokenTable;
    std::string mCurrentPublisher;
    WorkerThread mWorker;
};

} // namespace vokcentralservices
