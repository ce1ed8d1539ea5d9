#pragma once
// Starting the mediation client and keeping its privacy settings in step with the user's
// consent: each start returns a consent updater that the router runs with every privacy status.
// The ironSource form writes the networks' metadata and starts the client on its first run, so
// the privacy values reach the client before it starts; the AppLovin form writes the privacy
// flags and extra parameters and starts the client with the first status.
#include "sdk/vokads/core/PrivacyStatus.h"
#include "sdk/vokads/mediation/MediationClient.h"
#include "sdk/vokads/mediation/NetworkSettings.h"
#include "sdk/vokads/mediation/OfferwallClient.h"

#include <functional>
#include <memory>
#include <string>

namespace vokads {

// The ad networks that may be switched off by configuration ("csdk.vokAds.disabled.<name>").
struct MediationSettings {
    bool adMobEnabled = true;
    bool appLovinEnabled = false;
    bool fyberEnabled = true;
    bool facebookAudienceNetworkEnabled = true;
    bool gamEnabled = true;
    bool ironSourceEnabled = false;
    bool mintegralEnabled = true;
    bool tapjoyEnabled = true;
    bool unityAdsEnabled = true;
    bool vungleEnabled = true;
    bool debugEnabled = false;
    bool offerWallLoadingIndicatorEnabled = true;
    bool inAppMessageAdLoadingIndicatorEnabled = true;
    bool advancedBiddingAppLovinEnabled = false;
    bool advancedBiddingTapjoyEnabled = false;
    std::string appLovinSDKKey;
};

// In debug mode or with Google's test ads, AdMob is given this device's test id (from the
// platform's advertising identifier).
ConsentUpdater ironSourceConsentUpdater(std::shared_ptr<IMediationClient> client, std::string appKey, bool debug,
                                        bool enableGoogleTestAds = false,
                                        std::shared_ptr<vokcentralservices::IPlatform> platform = nullptr);
// The offerwall network's (Tapjoy's) privacy, on the caller's thread: the user consent where GDPR
// applies, the US privacy string ("1YY-" opted out, "1YN-" not, "1---" where CCPA does not apply)
// and the below-consent-age flag. The first status then connects the client with its key (as the
// ironSource client starts only once it has its privacy values).
ConsentUpdater tapjoyConsentUpdater(std::shared_ptr<IOfferwallClient> client, std::string sdkKey, bool debug);
ConsentUpdater appLovinConsentUpdater(std::shared_ptr<IMediationClient> client, std::string sdkKey, bool asMediation,
                                      bool debug);

} // namespace vokads
