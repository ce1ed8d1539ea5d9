#pragma once
// The in-process event bus that the SDK modules, the routing logic and the game talk through,
// as plain functions. Refused calls never fail loudly: they become "#eb.error" events.
#include <cstddef>
#include <cstdint>

// Opaque pointer-sized numbers, compared by value and never dereferenced.
struct vokeventbus_EventBusInternal;
struct vokeventbus_TokenInternal;
using vokeventbus_EventBus = vokeventbus_EventBusInternal*;

// One event: four NUL-terminated UTF-8 texts. The publisher owns what it hands in (the bus
// copies all four); what a handler receives is valid only during its call.
struct MinEvent {
    const char* channel; // must not be empty
    const char* action;  // must not be empty
    const char* sender;  // free text, may be null or empty
    const char* data;    // JSON text, may be null or empty
};

inline constexpr std::size_t kMinEventSize = sizeof(MinEvent);

// Handler of a subscription: (bus, the subscription's token, its id, event size, event, hData).
using vokeventbus_Handler = void (*)(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* id,
                                     std::size_t evtSize, const MinEvent* evt, void* hData);

// The token anybody may publish with; it belongs to no subscription.
inline vokeventbus_TokenInternal* const TOKEN_GLOBAL = reinterpret_cast<vokeventbus_TokenInternal*>(std::uintptr_t{13});

// channels: null-terminated array of channel names, or null. Returns the new subscription's
// token (an unguessable number), or null when the call is refused or there is no handler. An id
// another subscription holds is refused on the bus's worker: the handler then gets "#me"
// "unsubscribed" and the returned token names nobody.
vokeventbus_TokenInternal* vokeventbus_subscribe(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token,
                                                 const char* id, const char* const* channels,
                                                 vokeventbus_Handler handler, void* hData);
void vokeventbus_unsubscribe(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token);
void vokeventbus_publish(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, std::size_t evtSize,
                         const MinEvent* evt);
// Publishes an "#eb.error" "error" event (always with TOKEN_GLOBAL) about `evt`, which may be null.
void vokeventbus_publishError(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, const char* sender,
                              const char* t, const char* m, std::size_t evtSize, const MinEvent* evt);
// The process's shared bus (handle 42), created with its routing logic on first use.
vokeventbus_EventBus vokeventbus_shared();

namespace vokcentralservices {

// The host's own calls, outside the C interface the modules use: the code that made the bus (the
// program for the shared bus) subscribes under the bus's reserved ids ("@eb" and "@eb.<name>",
// which the C interface refuses) and publishes as "@eb", which no subscription can be. The
// routing logic is the host's subscription "@eb.logic", and only the host steers it.
vokeventbus_TokenInternal* subscribeAsHost(vokeventbus_EventBus eventBus, const char* id, const char* const* channels,
                                           vokeventbus_Handler handler, void* hData);
void publishAsHost(vokeventbus_EventBus eventBus, const MinEvent& evt);

// Who published the event being delivered, as the bus knows it from the publishing token: the
// subscription id, "@eb" for the host, or empty for TOKEN_GLOBAL. Unlike the event's free-text
// sender it cannot be chosen by the publisher. Meaningful only inside a handler call on the bus's
// worker.
const char* deliveringPublisher(vokeventbus_EventBus eventBus);
// True when a live subscription with this id listens on the channel. Only on the bus's worker.
bool subscriptionListensOn(vokeventbus_EventBus eventBus, const char* id, const char* channel);
// Waits until the bus's worker has delivered every event published before the call, and so has
// left every handler it was running: the modules' handlers run the SDKs' code, which calls its
// owners' hooks, and an owner that has let go of its SDKs waits here before what those hooks read
// goes. Not on the bus's worker (there it returns at once: the wait would never end).
void drainEventBus(vokeventbus_EventBus eventBus);
// Creates a further bus under a handle other than 42, without routing logic (tests and tools).
vokeventbus_EventBus createEventBus(std::uintptr_t handle, const char* workerName);
// Destroys a bus made with createEventBus; its subscribers get "unsubscribed". Not on its worker.
void destroyEventBus(vokeventbus_EventBus eventBus);

} // namespace vokcentralservices
