#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"

namespace vokcentralservices {

// Publishes (channel, action) with the payload's JSON text as data when the payload is an
// object, and no data otherwise. The sender is left empty: the bus names the subscription.
void publishEvent(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* channel,
                  const char* action, const Json& payload);

// Reads an arrived event's data as JSON; on failure `out` is null, one "badEvent" error goes to
// "#eb.error" and false is returned. Absent or empty data does not parse.
bool parseEventData(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* sender,
                    std::size_t evtSize, const MinEvent* evt, Json& out);

} // namespace vokcentralservices
