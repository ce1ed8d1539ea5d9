#include "app/program/accounts/ProgramConsent.h"

#include "app/application/WinJXApp.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "game/data/SessionData.h"
#include "game/net/MetricsManager.h"
#include "game/net/UsageConsent.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/MainMenuServices.h"
#include "game/screens/menus/MenuSupport.h"

namespace Tavo {

void InstallConsentServices(FeatureServices& f, WinJXApp& app)
{
    // Looked up at each call: the connected data is the program's.
    auto data = [&app] { return dynamic_cast<ProgramConnectedData*>(app.GetServices().data); };
    f.isConsentEnabled = [](int kind) { return ProgramConnectedData::IsConsentGiven(kind); };
    // Usage sharing can always be switched; the targeted-ads kinds only where the consent service
    // offers them (an adult's answered age).
    f.isConsentInteractable = [](int kind) {
        ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
        return kind == kConsentUsageSharing || (wrapper.IsInitialised() && wrapper.IsConsentInteractable(kind));
    };
    f.setConsentEnabled = [data](int kind, bool enabled) {
        ProgramConnectedData* connected = data();
        if (connected == nullptr)
            return;
        // The game's record first: what the SDKs are told then follows the kept answer.
        if (kind == kConsentUsageSharing)
            connected->ApplyUsageSharing(enabled);
        ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
        if (wrapper.IsInitialised())
            wrapper.SetConsent(kind, enabled, false, false);
        connected->StartUpdateLegalTrackers(kind);
    };
    f.markOptedOutFromTargeting = [data] {
        if (ProgramConnectedData* connected = data())
            connected->SetOptedOutFromTargeting(true);
    };
    f.clearOptedOutFromTargeting = [data] {
        if (ProgramConnectedData* connected = data())
            connected->SetOptedOutFromTargeting(false);
    };
    // The consent service's own questions on other companies' ads; its answer is kept by the
    // service and reported to the game server by the wrapper.
    f.showAdConsent = [](std::function<void()> done) {
        ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
        if (wrapper.IsInitialised())
            wrapper.ShowAdConsent(std::move(done));
    };
    f.startDeleteAccount = [data] {
        if (ProgramConnectedData* connected = data())
            connected->StartDeleteMyAccount();
    };
    // The telemetry's ids name the player: none before the player's consent to usage sharing,
    // and none after a refusal.
    const auto consented = [](std::function<std::string()> id) {
        return [id = std::move(id)] { return UsageConsent::IsGiven() ? id() : std::string(); };
    };
    f.deviceId = consented([] { return MetricsManager::HasInstance() ? MetricsManager::GetInstance().GetDeviceId() : std::string(); });
    f.userId = consented([data] {
        ProgramConnectedData* connected = data();
        return connected != nullptr ? connected->GetUserId() : std::string();
    });
    f.sessionId = consented([] { return SessionData::GetInstance().GetSessionId(); });
    // There is no social network client on this system: the login signs in to the game server's
    // stand-in social accounts.
    f.startSocialLogin = [data] {
        if (ProgramConnectedData* connected = data())
            connected->StartSocialLogin();
    };
}

void InstallPrivacyStatus(MainMenuServices& m, WinJXApp& app)
{
    // The device's tracking authorization, as the consent platform reports it (never assumed).
    m.trackingStatusName = [&app] { return app.GetTrackingAuthorizationStatusName(); };
    m.isTrackingTransparencyApplicable = [&app] { return app.IsTrackingConsentApplicable(); };
    // An age under the limit, or one not given yet, counts as restricted: nothing is assumed of a
    // player whose age is unknown.
    m.isCoppaRestricted = [] {
        const ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
        return !wrapper.IsInitialised() || wrapper.IsChildDirected();
    };
    m.isConsentEnabled = [](int kind) { return ProgramConnectedData::IsConsentGiven(kind); };
}

} // namespace Tavo
