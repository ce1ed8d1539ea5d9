/*
 * Routes calls from the network layer to one of two targets: the ConnectedDataManager or an inner
 * object given at construction. Identity, tokens and device facts come from the inner environment,
 * while login state, session expiry, forced updates, task cancelling and launch sequences go to
 * the manager. Both adapters replace a null inner object when they are built, so the forwarding
 * methods need no test. They own neither the manager nor a supplied inner object, and both must
 * outlive them.
 */
#include "game/data/sync/SyncAdapters.h"

#include "game/data/sync/ConnectedDataManager.h"

namespace Tavo {

namespace {

// Answers like a fresh device with nobody logged in.
class AdapterDefaultEnvironment final : public IRequestEnvironment {
public:
    bool PlayerIsLoggedIn() const override { return false; }
    // The same id that IsDefaultUser compares with, so both adapters agree on who the player is
    // when nobody is logged in.
    std::string GetUserId() const override { return ISyncPlayerData::kDefaultUserId; }
    bool IsLimitedLogin() const override { return false; }
    std::string GetAccessToken() const override { return {}; }
    int64_t GetAccessTokenExpiry() const override { return 0; }
    bool PlayerIsAppleSignIn() const override { return false; }
    std::string GetAppleId() const override { return {}; }
    std::string GetCorvaneId() const override { return {}; }
    std::string GetSecondaryId() const override { return {}; }
    void SetSecondaryId(const std::string&) override {}
    // The text and the build number below both say -1, so the two forms of the version agree.
    std::string GetClientVersionString() const override { return "-1"; }
    int GetClientBuild() const override { return -1; }
    std::string GetHardwareModel() const override { return {}; }
    std::string GetOsVersion() const override { return {}; }
    // ManagerRequestEnvironment sends this question and the next three calls to the manager, so
    // these four answers are not reached through it. The services proof methods are not overridden
    // in this class, so the base class answers them.
    int GetLoginState() const override { return 0; }
    void RequestAuthentication() override {}
    void OnSessionExpired() override {}
    void ShowForcedUpdate(const std::string&, const std::string&) override {}
    void SetCrashReportValue(const std::string&, const std::string&) override {}
};

IRequestEnvironment* AdapterEnvironmentOr(IRequestEnvironment* inner)
{
    // Built at the first call and shared by every adapter that has no inner environment. Sharing
    // does no harm because the class has no data members and its setters do nothing.
    static AdapterDefaultEnvironment defaults;
    return inner ? inner : &defaults;
}

} // namespace

ManagerRequestEnvironment::ManagerRequestEnvironment(ConnectedDataManager& manager, IRequestEnvironment* inner)
    : mManager(manager), mInner(AdapterEnvironmentOr(inner))
{
}

bool ManagerRequestEnvironment::PlayerIsLoggedIn() const { return mInner->PlayerIsLoggedIn(); }
std::string ManagerRequestEnvironment::GetUserId() const { return mInner->GetUserId(); }
bool ManagerRequestEnvironment::IsLimitedLogin() const { return mInner->IsLimitedLogin(); }
std::string ManagerRequestEnvironment::GetAccessToken() const { return mInner->GetAccessToken(); }
int64_t ManagerRequestEnvironment::GetAccessTokenExpiry() const { return mInner->GetAccessTokenExpiry(); }
bool ManagerRequestEnvironment::PlayerIsAppleSignIn() const { return mInner->PlayerIsAppleSignIn(); }
std::string ManagerRequestEnvironment::GetAppleId() const { return mInner->GetAppleId(); }
std::string ManagerRequestEnvironment::GetCorvaneId() const { return mInner->GetCorvaneId(); }
std::string ManagerRequestEnvironment::GetSecondaryId() const { return mInner->GetSecondaryId(); }
void ManagerRequestEnvironment::SetSecondaryId(const std::string& id) { mInner->SetSecondaryId(id); }
// The four proof methods go to the inner environment together, so a proof is kept and looked up in
// the same object.
bool ManagerRequestEnvironment::HoldsServicesProof(const std::string& playerId) const
{
    return mInner->HoldsServicesProof(playerId);
}
std::string ManagerRequestEnvironment::ServicesProofKey() const { return mInner->ServicesProofKey(); }
std::string ManagerRequestEnvironment::ServicesProof(const std::string& playerId) const
{
    return mInner->ServicesProof(playerId);
}
void ManagerRequestEnvironment::KeepServicesProof(const std::string& playerId, const std::string& proof)
{
    mInner->KeepServicesProof(playerId, proof);
}
std::string ManagerRequestEnvironment::GetClientVersionString() const { return mInner->GetClientVersionString(); }
int ManagerRequestEnvironment::GetClientBuild() const { return mInner->GetClientBuild(); }
std::string ManagerRequestEnvironment::GetHardwareModel() const { return mInner->GetHardwareModel(); }
std::string ManagerRequestEnvironment::GetOsVersion() const { return mInner->GetOsVersion(); }
void ManagerRequestEnvironment::SetCrashReportValue(const std::string& key, const std::string& value)
{
    mInner->SetCrashReportValue(key, value);
}

// The interface carries the state as a plain int, so the numeric values of the manager's enum
// matter to whoever reads it.
int ManagerRequestEnvironment::GetLoginState() const { return static_cast<int>(mManager.GetLoginState()); }
// Only tells the manager that the dialog is due; nothing is opened in this call.
void ManagerRequestEnvironment::RequestAuthentication() { mManager.SetAuthDialogPending(); }
// The arguments are resetMessageCenter, keepSequences and keepUser: an expired session keeps
// neither the sequences nor the user, and does not ask for a message center reset.
void ManagerRequestEnvironment::OnSessionExpired() { mManager.CancelTasks(false, false, false); }
void ManagerRequestEnvironment::ShowForcedUpdate(const std::string& message, const std::string& appUrl)
{
    mManager.OnForcedUpdate(message, appUrl);
}

ManagerNetAppServices::ManagerNetAppServices(ConnectedDataManager& manager, INetAppServices* inner)
    : mManager(manager), mInner(inner ? inner : &mDefaults)
{
}

// Goes to the manager and not to the inner services, because the manager holds the common data and
// deletes its file too.
void ManagerNetAppServices::ResetCommonData() { mManager.ResetCommonData(); }
void ManagerNetAppServices::OnAccountDeletionConfirmed() { mManager.OnAccountDeletionConfirmed(); }
void ManagerNetAppServices::CancelTasks(bool resetMessageCenter, bool keepSequences, bool keepUser)
{
    mManager.CancelTasks(resetMessageCenter, keepSequences, keepUser);
}
void ManagerNetAppServices::AppleSignOut(bool resetMessageCenter, bool quiet)
{
    mManager.AppleSignOut(resetMessageCenter, quiet);
}
void ManagerNetAppServices::RefreshCachedCorvaneId() { mManager.RefreshLastCorvaneId(); }
bool ManagerNetAppServices::IsDefaultUser() const
{
    ISyncPlayerData* player = mManager.GetPlayerDataCache();
    // Missing player data counts as the default user, so a caller gets a usable answer before the
    // data is attached.
    return !player || player->GetCurrentUserId() == ISyncPlayerData::kDefaultUserId;
}
void ManagerNetAppServices::StartDefaultLaunchSequence() { mManager.StartDefaultLaunchSequence(); }
void ManagerNetAppServices::StartReLaunchSequence() { mManager.StartRelaunchSequence(); }

}  // namespace Tavo
