#pragma once

// The server's feature switches ("throttles") by name. The set lives in the player data cache,
// replaced whole by each client configuration and saved with the player's data; this handle only
// points at it, so callers make one on the stack for each question.

#include <map>
#include <string>

namespace Tavo {

class PlayerDataCache;

class IThrottleProvider {
public:
    virtual ~IThrottleProvider() = default;
    virtual bool IsEnabled(const std::string& name) = 0;
};

class ThrottleProvider : public IThrottleProvider {
public:
    // The process's player data cache (through the service locator).
    ThrottleProvider();
    explicit ThrottleProvider(PlayerDataCache* cache);
    explicit ThrottleProvider(std::map<std::string, bool>* switches) : mSwitches(switches) {}

    // The stored flag; a name never sent is off and is recorded as off (saved with the set), so
    // the saved switches show what the program asked for. Names are case-sensitive.
    bool IsEnabled(const std::string& name) override;

private:
    std::map<std::string, bool>* mSwitches;
};

}  // namespace Tavo
