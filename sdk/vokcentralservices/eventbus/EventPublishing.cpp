#include "sdk/vokcentralservices/eventbus/EventPublishing.h"

namespace vokcentralservices {

void publishEvent(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* channel,
                  const char* action, const Json& payload)
{
    std::string text;
    bool hasData = payload.is_object();
    if (hasData)
        text = dumpJson(payload);
    MinEvent evt{channel, action, nullptr, hasData ? text.c_str() : nullptr};
    vokeventbus_publish(eventBus, token, kMinEventSize, &evt);
}

bool parseEventData(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* sender,
                    std::size_t evtSize, const MinEvent* evt, Json& out)
{
    std::string error;
    const char* data = (evt && evtSize >= kMinEventSize && evt->data) ? evt->data : "";
    if (parseJson(data, out, error))
        return true;
    vokeventbus_publishError(eventBus, token, sender, "badEvent", error.c_str(), evtSize, evt);
    return false;
}

} // namespace vokcentralservices
