#pragma once

// Glue between the network layer's process-wide seams and the manager: the
// request tasks read every reply header through the request environment and
// reach the account steps through the application services; these adapters
// answer the manager's part and hand everything else to the object the
// application supplies (null: harmless defaults).

#include "game/net/NetAppServices.h"
#include "game/net/RequestEnvironment.h"

namespace Tavo {

class ConnectedDataManager;

class ManagerRequestEnvironment final : public IRequestEnvironment {
public:
    ManagerRequestEnvironment(ConnectedDataManager& manager, IRequestEnvironment* inner);

    bool PlayerIsLoggedIn() const override;
    std::string GetUserId() const override;
    bool IsLimitedLogin() const override;
    std::string GetAccessToken() const override;
    int64_t GetAccessTokenExpiry() const override;
    bool PlayerIsAppleSignIn() const override;
    std::string GetAppleId() const override;
    std::string GetCorvaneId() const override;
    std::string GetSecondaryId() const override;
    void SetSecondaryId(const std::string& id) override;
    bool HoldsServicesProof(const std::string& playerId) const override;
    std::string ServicesProofKey() const override;
    std::string ServicesProof(const std::string& playerId) const override;
    void KeepServicesProof(const std::string& playerId, const std::string& proof) override;
    std::string GetClientVersionString() const override;
    int GetClientBuild() const override;
    std::string GetHardwareModel() const override;
    std::string GetOsVersion() const override;
    void SetCrashReportValue(const std::string& key, const std::string& value) override;

    // The manager's part: its login state, the authentication dialog, the
    // cancel of an expired session and the checked forced update.
    int GetLoginState() const override;
    void RequestAuthentication() override;
    void OnSessionExpired() override;
    void ShowForcedUpdate(const std::string& message, const std::string& appUrl) override;

private:
    ConnectedDataManager& mManager;
    IRequestEnvironment* mInner;
};

class ManagerNetAppServices final : public INetAppServices {
public:
    ManagerNetAppServices(ConnectedDataManager& manager, INetAppServices* inner);

    double GetCurrentServerTime() const override { return mInner->GetCurrentServerTime(); }
    void SetCurrentServerTime(double seconds) override { mInner->SetCurrentServerTime(seconds); }
    void ShowFullScreenLoader(const std::string& text) override { mInner->ShowFullScreenLoader(text); }
    void HideFullScreenLoader() override { mInner->HideFullScreenLoader(); }
    void SetTapFlag(bool flag) override { mInner->SetTapFlag(flag); }
    void ResetRegistry() override { mInner->ResetRegistry(); }
    void RegistryWriteString(const std::string& key, const std::string& value) override
    {
        mInner->RegistryWriteString(key, value);
    }
    void TrackCustomEvent(int eventId, const std::vector<std::pair<int, std::string>>& slots) override
    {
        mInner->TrackCustomEvent(eventId, slots);
    }
    std::string GetSessionId() const override { return mInner->GetSessionId(); }
    void ResetPlayerRecordsToDefaultUser() override { mInner->ResetPlayerRecordsToDefaultUser(); }
    void ResetCommonData() override;
    void DeleteLocalUserData() override { mInner->DeleteLocalUserData(); }
    void OnAccountDeletionConfirmed() override;
    std::string GetSellId() const override { return mInner->GetSellId(); }
    bool IsAgeGateAnswered() const override { return mInner->IsAgeGateAnswered(); }

    // The manager's part.
    void CancelTasks(bool resetMessageCenter, bool keepSequences, bool keepUser) override;
    void AppleSignOut(bool resetMessageCenter, bool quiet) override;
    void RefreshCachedCorvaneId() override;
    bool IsDefaultUser() const override;
    void StartDefaultLaunchSequence() override;
    void StartReLaunchSequence() override;

private:
    ConnectedDataManager& mManager;
    INetAppServices* mInner;
    INetAppServices mDefaults;
};

}  // namespace Tavo
