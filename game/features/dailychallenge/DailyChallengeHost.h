#pragma once

#include <cstdint>
#include <string>

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

class CommonDataCache;
class IDailyChallengeGrants;
class PlayerDataCache;
class DailyChallengeStore;

// What the daily challenge asks of the game around it. The application implements it; tests
// give their own.
class IDailyChallengeHost {
public:
    virtual ~IDailyChallengeHost() = default;

    // The app clock in whole seconds: the clock of the challenges' windows.
    virtual int64_t GetNow() const = 0;
    // Unix seconds: the clock of the player's last-played stamp.
    virtual int64_t GetWallClock() const = 0;
    // A server throttle; one the server did not send is off.
    virtual bool IsThrottleOn(const std::string& name) const = 0;
    virtual DailyChallengeStore& GetStore() = 0;
    virtual PlayerDataCache& GetPlayerData() = 0;
    virtual CommonDataCache& GetCommonData() = 0;
    virtual void SaveCommonData() = 0;
    virtual KruspCore::KruspLogic& GetLogic() = 0;
    virtual IDailyChallengeGrants& GetGrants() = 0;
    // Message 131: the daily-challenge mode was set again (backgrounds re-evaluate).
    virtual void PostModeMessage() = 0;
    // A generic popup titled "ERROR" with the text and one "OK" button.
    virtual void ShowError(const std::string& text) = 0;
    // One line of the support log.
    virtual void Log(const std::string& text) = 0;
};

} // namespace Tavo
