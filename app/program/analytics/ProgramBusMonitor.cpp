#include "app/program/analytics/ProgramBusMonitor.h"

#include <cstring>
#include <memory>

#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"

namespace Tavo {

namespace {

const char* const kChannels[] = {"#eb.error", "#eb.dead", nullptr};

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The event a dead letter or an error is about: "<channel> <action>" of its description.
std::string Described(const vokcentralservices::Json& event)
{
    const std::string channel = vokcentralservices::jsonString(event, "channel");
    const std::string action = vokcentralservices::jsonString(event, "action");
    if (channel.empty() && action.empty())
        return std::string();
    return channel + " " + action;
}

// Owned by the bus from the subscription until its final "unsubscribed".
struct HandlerData {
    std::function<void(const std::string& line)> trace;
    std::shared_ptr<ProgramBusMonitor::Errors> errors;
};

void OnEvent(vokeventbus_EventBus /*bus*/, vokeventbus_TokenInternal* /*token*/, const char* /*id*/,
             std::size_t /*evtSize*/, const MinEvent* evt, void* hData)
{
    auto* data = static_cast<HandlerData*>(hData);
    if (!data || !evt)
        return;
    const std::string channel = Text(evt->channel);
    const std::string action = Text(evt->action);
    if (channel == "#me") {
        if (action == "unsubscribed")
            delete data;
        return;
    }
    const std::string line = ProgramBusMonitor::LineFor(channel, action, Text(evt->sender), Text(evt->data));
    if (line.empty())
        return;
    // An error is kept before it is written, so whoever reads the line finds it kept.
    if (channel == "#eb.error") {
        std::lock_guard<std::mutex> lock(data->errors->mutex);
        data->errors->lines.push_back(line);
    }
    if (data->trace)
        data->trace(line);
}

}  // namespace

ProgramBusMonitor::ProgramBusMonitor(vokeventbus_EventBusInternal* bus,
                                     std::function<void(const std::string& line)> trace)
    : mBus(bus)
{
    auto* data = new HandlerData{std::move(trace), mErrors};
    // A refused subscription hands the data back at once with "unsubscribed", which frees it.
    mToken = vokcentralservices::subscribeAsHost(mBus, kSubscriberId, kChannels, &OnEvent, data);
}

ProgramBusMonitor::~ProgramBusMonitor()
{
    if (mToken)
        vokeventbus_unsubscribe(mBus, mToken);
}

std::vector<std::string> ProgramBusMonitor::TakeErrors()
{
    std::lock_guard<std::mutex> lock(mErrors->mutex);
    std::vector<std::string> lines;
    lines.swap(mErrors->lines);
    return lines;
}

std::string ProgramBusMonitor::LineFor(const std::string& channel, const std::string& action, const std::string& sender,
                                       const std::string& data)
{
    vokcentralservices::Json body;
    std::string error;
    if (!vokcentralservices::parseJson(data, body, error) || !body.is_object())
        body = vokcentralservices::Json::object();
    // The bus's own events name the bus ("@eb"), which says nothing.
    const std::string from = sender.empty() || sender == "@eb" ? std::string() : " from " + sender;
    if (channel == "#eb.dead") {
        // "handle": nobody subscribes to the channel; "publish": the publisher's token is no
        // subscription's; "subscribe": a subscription asked for with such a token.
        const std::string what = Described(vokcentralservices::jsonMember(body, "event"));
        if (action == "handle")
            return "event bus: nobody takes " + what + from;
        if (action == "publish")
            return "event bus: an unknown publisher's " + what + " was dropped";
        if (action == "subscribe")
            return "event bus: an unknown caller's subscription " + vokcentralservices::jsonString(body, "id") +
                   " was dropped";
        return "event bus: undelivered " + action + from;
    }
    if (channel == "#eb.error") {
        std::string line = "event bus error";
        const std::string type = vokcentralservices::jsonString(body, "t");
        if (!type.empty())
            line += " " + type;
        const std::string message = vokcentralservices::jsonString(body, "m");
        if (!message.empty())
            line += ": " + message;
        const std::string func = vokcentralservices::jsonString(body, "func");
        if (!func.empty())
            line += " (" + func + ")";
        const std::string about = Described(vokcentralservices::jsonMember(body, "event"));
        if (!about.empty())
            line += " about " + about;
        return line + from;
    }
    return std::string();
}

}  // namespace Tavo
