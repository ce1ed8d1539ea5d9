#pragma once
// A subscriber that records what reaches it, for tests that drive a bus from outside.
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vokcentralservices::test {

struct RecordedEvent {
    std::string channel;
    std::string action;
    std::string sender;
    std::string data;
    vokeventbus_TokenInternal* token = nullptr;
    // The subscription id the bus names as the event's publisher ("" for the global token).
    std::string publisher;
    // The order of delivery across every recorder of a bus (its handlers run one at a time).
    std::uint64_t sequence = 0;
    Json json() const
    {
        Json out;
        std::string error;
        parseJson(data, out, error);
        return out;
    }
};

class BusRecorder {
public:
    // How it subscribes: through the bus's C interface as any module does, or as the bus's host
    // (which alone may take the bus's own ids, such as the routing logic's "@eb.logic").
    enum class As { Module, Host };

    BusRecorder(vokeventbus_EventBus bus, const char* id, std::vector<std::string> channels, As as = As::Module)
        : mBus(bus)
    {
        channels.push_back("#test.fence");
        std::vector<const char*> names;
        for (const std::string& c : channels)
            names.push_back(c.c_str());
        names.push_back(nullptr);
        mToken = as == As::Host ? subscribeAsHost(bus, id, names.data(), &BusRecorder::handler, this)
                                : vokeventbus_subscribe(bus, TOKEN_GLOBAL, id, names.data(), &BusRecorder::handler, this);
        // Subscribed, or refused (its id reserved or taken): either way the bus has answered. A
        // refused subscription may still hold the token the bus returned, which names nobody.
        mSubscribed = waitFor([](const RecordedEvent& e) { return e.channel == "#me"; }).action == "subscribed";
    }
    bool subscribed() const { return mSubscribed; }
    ~BusRecorder()
    {
        if (mToken) {
            vokeventbus_unsubscribe(mBus, mToken);
            waitFor([](const RecordedEvent& e) { return e.channel == "#me" && e.action == "unsubscribed"; });
        }
    }

    vokeventbus_TokenInternal* token() const { return mToken; }

    // Publishes as this subscriber.
    void publish(const char* channel, const char* action, const char* data, const char* sender = nullptr)
    {
        MinEvent evt{channel, action, sender, data};
        vokeventbus_publish(mBus, mToken, kMinEventSize, &evt);
    }

    // Waits for an event matching the predicate and returns it. The bound only keeps a broken test
    // from hanging: on a loaded machine a few thousand deliveries can take far longer than on an
    // idle one.
    RecordedEvent waitFor(const std::function<bool(const RecordedEvent&)>& match)
    {
        std::unique_lock lock(mMutex);
        RecordedEvent found;
        mWake.wait_for(lock, std::chrono::seconds(120), [&] {
            for (const RecordedEvent& e : mEvents) {
                if (match(e)) {
                    found = e;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    RecordedEvent waitFor(const std::string& channel, const std::string& action)
    {
        return waitFor([&](const RecordedEvent& e) { return e.channel == channel && e.action == action; });
    }

    // Lets every event published so far be delivered: publishes a marker and waits for it.
    void drain()
    {
        static std::atomic<int> marks{0};
        std::string mark = std::to_string(++marks);
        MinEvent evt{"#test.fence", mark.c_str(), nullptr, nullptr};
        vokeventbus_publish(mBus, TOKEN_GLOBAL, kMinEventSize, &evt);
        waitFor([&](const RecordedEvent& e) { return e.channel == "#test.fence" && e.action == mark; });
    }

    // Everything received so far, in delivery order.
    std::vector<RecordedEvent> recorded() const
    {
        std::lock_guard lock(mMutex);
        return mEvents;
    }

    std::vector<RecordedEvent> events(const std::string& channel) const
    {
        std::lock_guard lock(mMutex);
        std::vector<RecordedEvent> out;
        for (const RecordedEvent& e : mEvents) {
            if (e.channel == channel)
                out.push_back(e);
        }
        return out;
    }

private:
    static void handler(vokeventbus_EventBus bus, vokeventbus_TokenInternal* token, const char*, std::size_t,
                        const MinEvent* evt, void* hData)
    {
        auto* self = static_cast<BusRecorder*>(hData);
        const char* publisher = vokcentralservices::deliveringPublisher(bus);
        std::lock_guard lock(self->mMutex);
        static std::atomic<std::uint64_t> delivered{0};
        self->mEvents.push_back({evt->channel ? evt->channel : "", evt->action ? evt->action : "",
                                 evt->sender ? evt->sender : "", evt->data ? evt->data : "", token,
                                 publisher ? publisher : "", ++delivered});
        self->mWake.notify_all();
    }

    vokeventbus_EventBus mBus;
    vokeventbus_TokenInternal* mToken = nullptr;
    bool mSubscribed = false;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<RecordedEvent> mEvents;
};

} // namespace vokcentralservices::test
