#include "sdk/vokcentralservices/eventbus/NativeEventBus.h"

#include <cstring>

namespace vokcentralservices {

VokEventBus& VokEventBus::sharedInstance()
{
    static VokEventBus instance(vokeventbus_shared());
    return instance;
}

vokeventbus_TokenInternal* VokEventBus::subscribe(vokeventbus_TokenInternal* token, const std::string& id,
                                                  const std::vector<std::string>* channels, Handler handler)
{
    // One owning reference goes to the bus as hData; the bridge gives it up with the
    // subscription's final "#me" "unsubscribed".
    auto* data = new HandlerData{this, std::move(handler)};
    std::vector<const char*> names;
    if (channels) {
        for (const std::string& channel : *channels)
            names.push_back(channel.c_str());
        names.push_back(nullptr);
    }
    return vokeventbus_subscribe(mEventBus, token, id.c_str(), channels ? names.data() : nullptr,
                                 &VokEventBus::bridgeHandler, data);
}

void VokEventBus::unsubscribe(vokeventbus_TokenInternal* token)
{
    vokeventbus_unsubscribe(mEventBus, token);
}

void VokEventBus::publish(vokeventbus_TokenInternal* token, const VokEvent& event)
{
    MinEvent evt{event.channel.c_str(), event.action.c_str(), event.sender.empty() ? nullptr : event.sender.c_str(),
                 nullptr};
    std::string text;
    if (!event.data.is_null()) {
        try {
            text = event.data.dump();
        } catch (const Json::exception& e) {
            std::string t = "json-" + std::to_string(e.id);
            vokeventbus_publishError(mEventBus, token, nullptr, t.c_str(), e.what(), kMinEventSize, &evt);
            return;
        }
        evt.data = text.c_str();
    }
    vokeventbus_publish(mEventBus, token, kMinEventSize, &evt);
}

void VokEventBus::bridgeHandler(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* id,
                                std::size_t evtSize, const MinEvent* evt, void* hData)
{
    auto* data = static_cast<HandlerData*>(hData);
    bool final = evt && evt->channel && evt->action && std::strcmp(evt->channel, "#me") == 0 &&
                 std::strcmp(evt->action, "unsubscribed") == 0;
    // Takes the bus's reference for the final event, so it is released whatever happens below.
    std::unique_ptr<HandlerData> owned(final ? data : nullptr);
    if (!data || !evt)
        return;
    VokEvent event{evt->channel ? evt->channel : "", evt->action ? evt->action : "", evt->sender ? evt->sender : "",
                   nullptr};
    // Empty data counts as none, as the routing logic reads it: the bus hands every event
    // without data on as an empty text.
    if (evt->data && *evt->data) {
        std::string error;
        if (!parseJson(evt->data, event.data, error)) {
            vokeventbus_publishError(eventBus, token, id, "badEvent", "jsonData is not a valid JSON", evtSize, evt);
            return;
        }
    }
    std::optional<VokEventError> failure;
    data->handler(*data->bus, token, id ? id : "", event, failure);
    if (failure) {
        std::string t = failure->domain + "-" + std::to_string(failure->code);
        vokeventbus_publishError(eventBus, token, id, t.c_str(), failure->description.c_str(), evtSize, evt);
    }
}

} // namespace vokcentralservices
