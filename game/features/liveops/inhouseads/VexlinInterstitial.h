#pragma once

// The game's own full-screen interstitial for one placement at a time: asks the marketing
// component for an ad with the player's targeting parameters, waits for it, shows it at the next
// suitable frame, and reports every step in the in-house tracking event and the ad funnel. The
// screens name their placement when they appear and tick it while they are on screen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/ads/metrics/AdMetrics.h"
#include "game/ads/serviceplatform/MarketingComponent.h"
#include "game/ads/targeting/AdvertTargetingProviderList.h"

namespace Tavo {

// What the interstitial uses of the application; empty members do nothing.
struct VexlinInterstitialHost {
    // The cycle's debugging trace. Not a seam: empty, as the program leaves it, nothing is traced.
    std::function<void(const std::string& line)> debugTrace;
    Tavo::Seam<int()> gameState{"VexlinInterstitialHost::gameState"};
    Tavo::Seam<void()> pauseMusic{"VexlinInterstitialHost::pauseMusic"};
    Tavo::Seam<void()> resumeMusic{"VexlinInterstitialHost::resumeMusic"};
    Tavo::Seam<std::string()> playerServicesId{"VexlinInterstitialHost::playerServicesId"};
    // The metrics manager's sampling test (the throttle "mossel_global").
    Tavo::Seam<bool(const char* key, double defaultProbability)> sampledIn{"VexlinInterstitialHost::sampledIn"};
    AdMetricsSources funnel;
};

// One instance lives to the end of the process: the callbacks it hands out refer to it.
class VexlinInterstitial {
public:
    enum State : int32_t { kIdle = 0, kLoading = 1, kLoaded = 2, kShowing = 3, kFailed = 4, kDone = 5 };
    static constexpr int kGameState = 8;

    VexlinInterstitial(Vexlin::ServicePlatform::Mossel& marketing, AdvertTargetingProviderList providers,
                       VexlinInterstitialHost host);

    void SetPlacement(const std::string& placement) { mPlacement = placement; }
    const std::string& GetPlacement() const { return mPlacement; }
    void ResetToIdle();
    int32_t GetState() const { return mState; }
    bool LoadAd();
    bool ShowAd();
    // Once per frame by the screen that owns the placement; true while busy.
    bool Update();

    // The shown ad's close (the player followed its action or not), open and show. An ad of the
    // game's own calls them itself; the mediation interstitial's reach them from the advertising
    // listener, as the mediation SDK reports its placement events there.
    void OnAdClosed(bool actionTaken);
    void OnAdOpened();
    void OnAdShown(bool success, const std::string& text);

    // The player-services id and whether the player is not under age.
    void SetPlayerInfo(bool flag);
    void SetTargetedAdsOptOut(bool optOut) { mMarketing.SetThirdPartyAdsOptOut(optOut); }
    void SetMarketingFlagA(bool flag) { mMarketing.SetConsentFlagB(flag); }
    void SetMarketingFlagB(bool flag) { mMarketing.SetConsentFlagC(flag); }

private:
    void Trace(const std::string& line) const;
    void OnLoaded(bool success, const std::string& text);
    void OnRequestFailed(int code);

    Vexlin::ServicePlatform::Mossel& mMarketing;
    AdvertTargetingProviderList mProviders;
    VexlinInterstitialHost mHost;
    int32_t mState = kIdle;
    std::string mPlacement;
    AdFunnel mFunnel;
};

}  // namespace Tavo
