#pragma once

// The application-level effects the network tasks cause (clock, busy loader,
// registry, tracking events, player data resets), supplied by the layers
// above. Every operation does nothing by default, so the network layer can
// run (and be tested) with only the parts a test cares about.

#include <string>
#include <utility>
#include <vector>

namespace Tavo {

class INetAppServices {
public:
    virtual ~INetAppServices() = default;

    // The application's current server time, seconds since 1970.
    virtual double GetCurrentServerTime() const { return 0.0; }
    virtual void SetCurrentServerTime(double seconds) { (void)seconds; }

    virtual void ShowFullScreenLoader(const std::string& text) { (void)text; }
    virtual void HideFullScreenLoader() {}
    virtual void SetTapFlag(bool flag) { (void)flag; }

    // Removes every registry value of the application, then writes false to
    // "QZGDPROptedOut" and "SeenTutorial".
    virtual void ResetRegistry() {}
    virtual void RegistryWriteString(const std::string& key, const std::string& value)
    {
        (void)key;
        (void)value;
    }

    // A custom tracking event with (type, text) key slots.
    virtual void TrackCustomEvent(int eventId, const std::vector<std::pair<int, std::string>>& slots)
    {
        (void)eventId;
        (void)slots;
    }
    virtual std::string GetSessionId() const { return std::string(); }

    // ---- the connected-data manager's account steps --------------------------------
    // Empties the player records and adds the one default user "_DEFAULTUSER_".
    virtual void ResetPlayerRecordsToDefaultUser() {}
    virtual void ResetCommonData() {}
    virtual void CancelTasks(bool savePlayer, bool keepSocial, bool cancelRoot)
    {
        (void)savePlayer;
        (void)keepSocial;
        (void)cancelRoot;
    }
    virtual void AppleSignOut(bool clearKeychain, bool notify)
    {
        (void)clearKeychain;
        (void)notify;
    }
    virtual void DeleteLocalUserData() {}

    // ---- identity platform ------------------------------------------------------
    virtual std::string GetSellId() const { return std::string(); }
    virtual void RefreshCachedCorvaneId() {}
    // Whether the tracked user is the default user "_DEFAULTUSER_".
    virtual bool IsDefaultUser() const { return true; }
    virtual void StartDefaultLaunchSequence() {}
    virtual void StartReLaunchSequence() {}

    // Whether the player has answered the age gate (nothing to wait for by default).
    virtual bool IsAgeGateAnswered() const { return true; }
};

// The process-wide services, not owned; a do-nothing instance until the
// application sets its own (null puts the do-nothing one back).
void SetNetAppServices(INetAppServices* services);
INetAppServices& GetNetAppServices();

} // namespace Tavo
