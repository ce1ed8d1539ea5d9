#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vokcentralservices {

// An event with its payload as a JSON object (null when the event carries no data).
struct VokEvent {
    std::string channel;
    std::string action;
    std::string sender;
    Json data;
};

// What a subscriber's handler may report back; it becomes an "#eb.error" event whose "t" is
// the domain, a hyphen and the code.
struct VokEventError {
    std::string domain;
    long code = 0;
    std::string description;
};

// The bus for native modules: the C interface with JSON objects in place of JSON text. On this
// platform it is a direct call into the C interface; the handler runs on the bus worker.
class VokEventBus {
public:
    using Handler = std::function<void(VokEventBus& bus, vokeventbus_TokenInternal* token, const std::string& id,
                                       const VokEvent& event, std::optional<VokEventError>& error)>;

    explicit VokEventBus(vokeventbus_EventBus eventBus) : mEventBus(eventBus) {}
    // The bridge to the shared bus, created once.
    static VokEventBus& sharedInstance();

    // Returns the new token, or null when the bus refused the call; a refused call still
    // reaches the handler once, with "#me" "unsubscribed", before this returns.
    vokeventbus_TokenInternal* subscribe(vokeventbus_TokenInternal* token, const std::string& id,
                                         const std::vector<std::string>* channels, Handler handler);
    void unsubscribe(vokeventbus_TokenInternal* token);
    // Publishes; a payload that cannot be written as JSON is reported on "#eb.error" instead.
    void publish(vokeventbus_TokenInternal* token, const VokEvent& event);

    vokeventbus_EventBus eventBus() const { return mEventBus; }
    static vokeventbus_TokenInternal* globalToken() { return TOKEN_GLOBAL; }

private:
    struct HandlerData {
        VokEventBus* bus;
        Handler handler;
    };
    static void bridgeHandler(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* id,
                              std::size_t evtSize, const MinEvent* evt, void* hData);

    vokeventbus_EventBus mEventBus;
};

} // namespace vokcentralservices
