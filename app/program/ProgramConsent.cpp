#include "app/program/ProgramConsent.h"

#include "app/application/WinJXApp.h"
#include "app/program/ProgramConnectedData.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "game/screens/common/FeatureServices.h"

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
}

} // namespace Tavo
