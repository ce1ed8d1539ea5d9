// The bus's plain functions: the registry of buses, argument checks that turn a refused call
// into an "#eb.error" event, and the shared bus.
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/eventbus/EventBusServer.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

using vokcentralservices::EventBusServer;
using vokcentralservices::Json;

constexpr std::uintptr_t kSharedBusHandle = 42;

// Buses live until the process ends. At exit each remaining bus tells its subscribers
// "unsubscribed" and drains its worker, so that self-owning subscribers such as the routing
// logic end cleanly rather than with a thread still running.
struct EventBusRegistry {
    std::mutex mutex;
    std::map<std::uintptr_t, std::shared_ptr<EventBusServer>> servers;
    ~EventBusRegistry()
    {
        std::map<std::uintptr_t, std::shared_ptr<EventBusServer>> remaining;
        {
            std::lock_guard lock(mutex);
            remaining.swap(servers);
        }
        for (auto& [handle, server] : remaining)
            server->shutdown();
    }
};

EventBusRegistry& registry()
{
    static EventBusRegistry instance;
    return instance;
}

std::shared_ptr<EventBusServer> findServer(vokeventbus_EventBus eventBus)
{
    if (eventBus == nullptr)
        return nullptr;
    EventBusRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.servers.find(reinterpret_cast<std::uintptr_t>(eventBus));
    return it == reg.servers.end() ? nullptr : it->second;
}

bool emptyText(const char* text)
{
    return text == nullptr || *text == '\0';
}

Json textOrNull(const char* text)
{
    return text ? Json(text) : Json(nullptr);
}

void publishBadArgs(EventBusServer& server, const char* message, const char* func, Json args)
{
    std::string text = vokcentralservices::dumpJson(
        Json{{"t", "badArgs"}, {"m", message}, {"func", func}, {"args", std::move(args)}});
    MinEvent evt{"#eb.error", "error", "@eb", text.c_str()};
    server.publish(TOKEN_GLOBAL, kMinEventSize, &evt);
}

} // namespace

vokeventbus_TokenInternal* vokeventbus_subscribe(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token,
                                                 const char* id, const char* const* channels,
                                                 vokeventbus_Handler handler, void* hData)
{
    auto server = findServer(eventBus);
    const char* message = nullptr;
    if (!server)
        message = "eventBus can't be null";
    else if (token == nullptr)
        message = "token can't be null";
    else if (emptyText(id))
        message = "id can't be empty";
    else if (EventBusServer::isReservedId(id))
        message = "id is reserved for the bus";
    if (message && handler) {
        EventBusServer::publishControlMessage(server ? server->handle() : nullptr, handler, token, id,
                                              "unsubscribed", hData);
    }
    if (!message && channels && !handler && *channels)
        message = "channels must be empty if handler is null";
    if (message) {
        if (server) {
            Json names = nullptr;
            if (channels) {
                names = Json::array();
                for (const char* const* c = channels; *c; ++c)
                    names.push_back(*c);
            }
            publishBadArgs(*server, message, "vokeventbus_subscribe",
                           Json{{"token", EventBusServer::pointerToHex(token)},
                                {"id", textOrNull(id)},
                                {"handler", EventBusServer::pointerToHex(reinterpret_cast<const void*>(handler))},
                                {"hData", EventBusServer::pointerToHex(hData)},
                                {"channels", names}});
        }
        return nullptr;
    }
    return server->subscribe(token, id, channels, handler, hData);
}

void vokeventbus_unsubscribe(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token)
{
    auto server = findServer(eventBus);
    const char* message = nullptr;
    if (!server)
        message = "eventBus can't be null";
    else if (token == TOKEN_GLOBAL)
        message = "token can't be global";
    else if (token == nullptr)
        message = "token can't be null";
    if (message) {
        if (server)
            publishBadArgs(*server, message, "vokeventbus_unsubscribe",
                           Json{{"token", EventBusServer::pointerToHex(token)}});
        return;
    }
    server->unsubscribe(token);
}

void vokeventbus_publish(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* token, std::size_t evtSize,
                         const MinEvent* evt)
{
    auto server = findServer(eventBus);
    std::string message;
    if (!server)
        message = "eventBus can't be null";
    else if (token == nullptr)
        message = "token can't be null";
    else if (evtSize < kMinEventSize)
        message = "evtSize " + std::to_string(evtSize) + " < " + std::to_string(kMinEventSize);
    else if (evt == nullptr)
        message = "evt can't be null";
    else if (emptyText(evt->channel))
        message = "evt->channel can't be empty";
    else if (emptyText(evt->action))
        message = "evt->action can't be empty";
    if (!message.empty()) {
        if (server)
            publishBadArgs(*server, message.c_str(), "vokeventbus_publish",
                           Json{{"token", EventBusServer::pointerToHex(token)},
                                {"evtSize", evtSize},
                                {"evt", EventBusServer::describeEvent(evtSize, evt)}});
        return;
    }
    server->publish(token, evtSize, evt);
}

void vokeventbus_publishError(vokeventbus_EventBus eventBus, vokeventbus_TokenInternal* /*token*/,
                              const char* sender, const char* t, const char* m, std::size_t evtSize,
                              const MinEvent* evt)
{
    if (evtSize >= kMinEventSize && evt && evt->channel && evt->action && std::strcmp(evt->channel, "#eb.error") == 0 &&
        std::strcmp(evt->action, "error") == 0)
        return;
    Json object = Json::object();
    if (!emptyText(t))
        object["t"] = t;
    if (!emptyText(m))
        object["m"] = m;
    if (evt)
        object["event"] = EventBusServer::describeEvent(evtSize, evt);
    std::string text = object.empty() ? std::string() : vokcentralservices::dumpJson(object);
    MinEvent error{"#eb.error", "error", sender, text.c_str()};
    vokeventbus_publish(eventBus, TOKEN_GLOBAL, kMinEventSize, &error);
}

vokeventbus_EventBus vokeventbus_shared()
{
    auto handle = reinterpret_cast<vokeventbus_EventBus>(kSharedBusHandle);
    bool created = false;
    {
        EventBusRegistry& reg = registry();
        std::lock_guard lock(reg.mutex);
        if (!reg.servers.count(kSharedBusHandle)) {
            reg.servers[kSharedBusHandle] = EventBusServer::create(handle, "EventBus-SHARED");
            created = true;
        }
    }
    if (created)
        vokcentralservices::RoutingLogic::create(handle);
    return handle;
}

namespace vokcentralservices {

vokeventbus_TokenInternal* subscribeAsHost(vokeventbus_EventBus eventBus, const char* id, const char* const* channels,
                                           vokeventbus_Handler handler, void* hData)
{
    auto server = findServer(eventBus);
    if (!server || emptyText(id) || handler == nullptr) {
        if (handler)
            EventBusServer::publishControlMessage(eventBus, handler, TOKEN_GLOBAL, id, "unsubscribed", hData);
        return nullptr;
    }
    return server->subscribe(TOKEN_GLOBAL, id, channels, handler, hData, true);
}

void publishAsHost(vokeventbus_EventBus eventBus, const MinEvent& evt)
{
    auto server = findServer(eventBus);
    if (server && !emptyText(evt.channel) && !emptyText(evt.action))
        server->publish(TOKEN_GLOBAL, kMinEventSize, &evt, true);
}

const char* deliveringPublisher(vokeventbus_EventBus eventBus)
{
    auto server = findServer(eventBus);
    return server ? server->currentPublisher().c_str() : "";
}

bool subscriptionListensOn(vokeventbus_EventBus eventBus, const char* id, const char* channel)
{
    auto server = findServer(eventBus);
    return server && id && channel && server->listens(id, channel);
}

void drainEventBus(vokeventbus_EventBus eventBus)
{
    if (auto server = findServer(eventBus))
        server->drain();
}

vokeventbus_EventBus createEventBus(std::uintptr_t handle, const char* workerName)
{
    auto bus = reinterpret_cast<vokeventbus_EventBus>(handle);
    if (handle == 0 || handle == kSharedBusHandle)
        return nullptr;
    EventBusRegistry& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (!reg.servers.count(handle))
        reg.servers[handle] = EventBusServer::create(bus, workerName ? workerName : "EventBus");
    return bus;
}

void destroyEventBus(vokeventbus_EventBus eventBus)
{
    std::shared_ptr<EventBusServer> server;
    {
        EventBusRegistry& reg = registry();
        std::lock_guard lock(reg.mutex);
        auto it = reg.servers.find(reinterpret_cast<std::uintptr_t>(eventBus));
        if (it == reg.servers.end() || it->first == kSharedBusHandle)
            return;
        server = std::move(it->second);
        reg.servers.erase(it);
    }
    server->shutdown();
}

} // namespace vokcentralservices
