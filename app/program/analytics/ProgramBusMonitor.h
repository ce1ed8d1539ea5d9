#pragma once

// The program's ear on the SDKs' shared event bus: a module that calls the bus wrongly, an event
// a module cannot read, or a step of the routing refused (a publisher posing as another module)
// becomes an "#eb.error" event, and an event that nobody takes (a rule aimed at a module this
// program does not have) an "#eb.dead" event. Nobody else listens to either, so without this they
// were lost: every error and every undelivered event is written, a line each, to the program's
// output, so a route that reaches nobody shows there, and every error also goes to the support
// log as a warning (on the main thread).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct vokeventbus_TokenInternal;
struct vokeventbus_EventBusInternal;

namespace Tavo {

class ProgramBusMonitor {
public:
    // `trace` takes a line per event on the bus's worker thread, so it must be safe there (it may
    // be called after the monitor is gone, until the bus has ended the subscription).
    ProgramBusMonitor(vokeventbus_EventBusInternal* bus, std::function<void(const std::string& line)> trace);
    ~ProgramBusMonitor();
    ProgramBusMonitor(const ProgramBusMonitor&) = delete;
    ProgramBusMonitor& operator=(const ProgramBusMonitor&) = delete;

    // The line an "#eb.error" or "#eb.dead" event is written as (empty for any other event).
    static std::string LineFor(const std::string& channel, const std::string& action, const std::string& sender,
                               const std::string& data);
    static constexpr const char* kSubscriberId = "@eb.program";

    // The error lines that came since the last call, oldest first, for the support log.
    std::vector<std::string> TakeErrors();

    struct Errors {
        std::mutex mutex;
        std::vector<std::string> lines;
    };

private:
    std::shared_ptr<Errors> mErrors = std::make_shared<Errors>();
    vokeventbus_EventBusInternal* mBus = nullptr;
    vokeventbus_TokenInternal* mToken = nullptr;
};

}  // namespace Tavo
