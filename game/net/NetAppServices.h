#pragma once

// The application-level effects the network tasks cause (clock, busy loader,
// registry, tracking events, player data resets), supplied by the layers
// above. An operation the layers above leave out reports itself unwired
// (once) and does nothing, so the network layer can run (and be tested) with
// only the parts a test cares about, and nothing the program forgot fails in
// silence.

#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/UnwiredReport.h"

namespace Tavo {

class INetAppServices {
public:
    virtual ~INetAppServices() = default;

    // The application's current server time, seconds since 1970.
    virtual double GetCurrentServerTime() const { ReportUnwired("INetAppServices::GetCurrentServerTime"); return 0.0; }
    virtual void SetCurrentServerTime(double /*seconds*/) { ReportUnwired("INetAppServices::SetCurrentServerTime"); }

    // The full-screen network loader over the screens while a request of the player's runs, with
    // the request's name for the log.
    virtual void ShowFullScreenLoader(const std::string& /*text*/) { ReportUnwired("INetAppServices::ShowFullScreenLoader"); }
    virtual void HideFullScreenLoader() { ReportUnwired("INetAppServices::HideFullScreenLoader"); }
    virtual void SetTapFlag(bool /*flag*/) { ReportUnwired("INetAppServices::SetTapFlag"); }

    // Removes every registry value of the application, then writes false to
    // "QZGDPROptedOut" and "SeenTutorial".
    virtual void ResetRegistry() { ReportUnwired("INetAppServices::ResetRegistry"); }
    virtual void RegistryWriteString(const std::string& /*key*/, const std::string& /*value*/)
    {
        ReportUnwired("INetAppServices::RegistryWriteString");
    }

    // A custom tracking event with (type, text) key slots.
    virtual void TrackCustomEvent(int /*eventId*/, const std::vector<std::pair<int, std::string>>& /*slots*/)
    {
        ReportUnwired("INetAppServices::TrackCustomEvent");
    }
    virtual std::string GetSessionId() const { ReportUnwired("INetAppServices::GetSessionId"); return std::string(); }

    // ---- the connected-data manager's account steps --------------------------------
    // Empties the player records and adds the one default user "_DEFAULTUSER_".
    virtual void ResetPlayerRecordsToDefaultUser() { ReportUnwired("INetAppServices::ResetPlayerRecordsToDefaultUser"); }
    virtual void ResetCommonData() { ReportUnwired("INetAppServices::ResetCommonData"); }
    virtual void CancelTasks(bool /*savePlayer*/, bool /*keepSocial*/, bool /*cancelRoot*/)
    {
        ReportUnwired("INetAppServices::CancelTasks");
    }
    virtual void AppleSignOut(bool /*clearKeychain*/, bool /*notify*/) { ReportUnwired("INetAppServices::AppleSignOut"); }
    virtual void DeleteLocalUserData() { ReportUnwired("INetAppServices::DeleteLocalUserData"); }
    // The server confirmed the account's deletion. Told before the tasks are cancelled: that
    // cancel ends the deletion's own sequence too, which then reads as cancelled.
    virtual void OnAccountDeletionConfirmed() { ReportUnwired("INetAppServices::OnAccountDeletionConfirmed"); }

    // ---- identity platform ------------------------------------------------------
    virtual std::string GetSellId() const { ReportUnwired("INetAppServices::GetSellId"); return std::string(); }
    virtual void RefreshCachedCorvaneId() { ReportUnwired("INetAppServices::RefreshCachedCorvaneId"); }
    // Whether the tracked user is the default user "_DEFAULTUSER_" (unset: taken to be).
    virtual bool IsDefaultUser() const { ReportUnwired("INetAppServices::IsDefaultUser"); return true; }
    virtual void StartDefaultLaunchSequence() { ReportUnwired("INetAppServices::StartDefaultLaunchSequence"); }
    virtual void StartReLaunchSequence() { ReportUnwired("INetAppServices::StartReLaunchSequence"); }

    // Whether the player has answered the age gate (unset: nothing to wait for).
    virtual bool IsAgeGateAnswered() const { ReportUnwired("INetAppServices::IsAgeGateAnswered"); return true; }
};

// The process-wide services, not owned; a do-nothing instance until the
// application sets its own (null puts the do-nothing one back).
void SetNetAppServices(INetAppServices* services);
INetAppServices& GetNetAppServices();

} // namespace Tavo
