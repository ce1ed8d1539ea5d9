/*
 * Turns a player's privacy status into the settings the ad networks take, and starts the network
 * after they are set. Each factory returns a callable that keeps its client and keys and can run
 * again for a new status; with a null client it does nothing. The ironSource and Tapjoy updaters
 * start their network on the first status only, while the AppLovin one works through `runOnMain`
 * and calls `start` each time.
 */
#include "sdk/vokads/mediation/NetworkConsent.h"

#include "sdk/vokads/core/Helpers.h"

#include <atomic>

namespace vokads {

namespace {

// Audience Network's id among the ad technology providers of the additional-consent answers.
constexpr int kAudienceNetworkConsentProvider = 89;

const char* yesNo(bool value)
{
    return value ? "YES" : "NO";
}

const char* trueFalse(bool value)
{
    return value ? "true" : "false";
}

// Facebook Audience Network serves through the mediation's adapter: its limited data use follows
// the player's opt-out of sale. This system has no tracking prompt, so its tracking flag is left.
void limitAudienceNetworkData(const std::shared_ptr<IMediationClient>& client, bool limited)
{
    AudienceNetwork::setClient(client);
    AudienceNetwork::setLDU(limited);
    AudienceNetwork::setAdTrackingFlag(TrackingPrompt{});
}

} // namespace

ConsentUpdater ironSourceConsentUpdater(std::shared_ptr<IMediationClient> client, std::string appKey, bool debug,
                                        bool enableGoogleTestAds, std::shared_ptr<vokcentralservices::IPlatform> platform)
{
    // The flag sits behind a `shared_ptr` so that copies of the returned callable share it; with a
    // flag per copy, each copy would start the client once.
    auto started = std::make_shared<std::atomic<bool>>(false);
    return [client, appKey, debug, enableGoogleTestAds, platform, started](const PrivacyStatus& status) {
        if (!client)
            return;
        if (debug) {
            // Called for what it logs; the answer is not used and a failed check does not stop the
            // start.
            client->validateIntegration();
            client->setAdaptersDebug(true);
        }
        // A device without an advertising identifier has no test id to give.
        if ((debug || enableGoogleTestAds) && platform)
            if (const std::string advertisingId = platform->getAdvertisingId(); !advertisingId.empty())
                AdMob::setDeviceId(AdMob::deviceIdFor(*platform, advertisingId), client);
        const bool u = status.underAgeUser;
        // The age flag is written for both answers, so a later status replaces an earlier one. The
        // spelling differs by key: for an under-age player `AdMob_TFCD` gets "true",
        // `AppLovin_AgeRestrictedUser` gets "YES" and `Mintegral_COPPA` gets "yes".
        client->setMetaData("AdMob_TFCD", trueFalse(u));
        client->setMetaData("AdMob_TFUA", trueFalse(u));
        client->setMetaData("AppLovin_AgeRestrictedUser", yesNo(u));
        // Consent is passed on only where GDPR applies; elsewhere this updater writes no consent
        // answer at all.
        if (status.gdprApplies)
            client->setPrivacyFlag("consent", status.hasConsent);
        if (status.ccpaApplies)
            client->setMetaData("do_not_sell", yesNo(status.ccpaOptOut));
        client->setMetaData("is_child_directed", yesNo(u));
        // Runs whether or not CCPA applies, unlike `do_not_sell` above, which is written only when
        // it does.
        limitAudienceNetworkData(client, status.ccpaOptOut);
        client->setMetaData("Meta_Mixed_Audience", u ? "yes" : "no");
        client->setMetaData("Mintegral_COPPA", u ? "yes" : "no");
        if (status.gdprApplies)
            client->setPrivacyFlag("tapjoySubjectToGDPR", true);
        client->setPrivacyFlag("tapjoyBelowConsentAge", u);
        client->setMetaData("UnityAds_coppa", yesNo(u));
        client->setMetaData("Vungle_coppa", yesNo(u));
        client->setMetaData("DT_COPPA", yesNo(u));
        if (debug) {
            adsLog(true, std::string("IronSource consent => ") + yesNo(status.hasConsent));
            adsLog(true, std::string("CCPA - IronSource - OptOut => ") + yesNo(status.ccpaOptOut));
            adsLog(true, std::string("IronSource UnderAgeUser => ") + (u ? "1" : "0"));
            client->setMetaData("is_test_suite", "enable");
        }
        // `exchange` returns the old value: false on the first status, which starts the client,
        // and true afterwards. It comes last so that the client starts with the settings above
        // already in place.
        if (!started->exchange(true))
            client->start(appKey);
    };
}

ConsentUpdater tapjoyConsentUpdater(std::shared_ptr<IOfferwallClient> client, std::string sdkKey, bool debug)
{
    auto started = std::make_shared<std::atomic<bool>>(false);
    return [client, sdkKey, debug, started](const PrivacyStatus& status) {
        if (!client)
            return;
        OfferwallPrivacy privacy;
        // Without GDPR `userConsent` keeps its default, so "not asked" stays distinct from "0", a
        // refusal.
        if (status.gdprApplies)
            privacy.userConsent = status.hasConsent ? "1" : "0";
        // The US privacy string: version 1, notice given, opted out of sale, and a last field left
        // unset. A player under CCPA who opted out gives "1YY-", one who did not gives "1YN-", and
        // "1---" means CCPA does not apply.
        privacy.usPrivacy = !status.ccpaApplies ? "1---" : status.ccpaOptOut ? "1YY-" : "1YN-";
        privacy.belowConsentAge = status.underAgeUser;
        client->setPrivacy(privacy);
        if (debug) {
            adsLog(true, std::string("TapJoy GDPR: NO GETTER AVAILABLE, GDPR Consent Status : ") +
                             (status.hasConsent ? "Accepted" : "Denied"));
            adsLog(true, std::string("CCPA - TapJoy - OptOut => ") + yesNo(status.ccpaOptOut));
            adsLog(true, std::string("Tapjoy UnderAgeUser => ") + (status.underAgeUser ? "1" : "0"));
        }
        // The first status connects the network, so it never runs without the player's privacy.
        if (!started->exchange(true)) {
            adsLog(debug, "SDK version: Tapjoy - stand-in");
            client->connect(sdkKey, nullptr);
        }
    };
}

ConsentUpdater appLovinConsentUpdater(std::shared_ptr<IMediationClient> client, std::string sdkKey, bool asMediation,
                                      bool debug)
{
    return [client, sdkKey, asMediation, debug](const PrivacyStatus& status) {
        if (!client)
            return;
        // The task captures `status` by value because the parameter is a reference that may be
        // gone if the task runs after the updater has returned.
        runOnMain([client, sdkKey, asMediation, debug, status]() {
            client->setPrivacyFlag("ageRestrictedUser", status.underAgeUser);
            if (status.gdprApplies)
                client->setPrivacyFlag("hasUserConsent", status.hasConsent);
            if (status.ccpaApplies)
                client->setPrivacyFlag("doNotSell", status.ccpaOptOut);
            if (asMediation)
                client->setMetaData("mediationProvider", "max");
            if (status.gdprApplies) {
                client->setExtraParameter("consent_dialog_state", "applies");
                client->setExtraParameter("huc", trueFalse(status.hasConsent));
            }
            if (status.ccpaApplies)
                client->setExtraParameter("dns", trueFalse(status.ccpaOptOut));
            limitAudienceNetworkData(client, status.ccpaOptOut);
            // The player's additional-consent answer for Audience Network's provider, when the client
            // knows one, sets its limited data use last.
            if (std::optional<bool> limited = client->additionalConsentStatus(kAudienceNetworkConsentProvider))
                AudienceNetwork::setLDU(*limited);
            client->setPrivacyFlag("creativeDebugger", debug);
            // No started flag is needed here: by the client's contract only the first `start`
            // counts, so later statuses just refresh the settings.
            client->start(sdkKey);
        });
    };
}

} // namespace vokads
