#pragma once
// The consent and privacy manager: loads the consent configuration (tag "SDK_CONFIG_CONSENT"),
// decides which pages are due, runs the consent page, the tracking prompt and the
// consent-management form, records the answers and reports the result.
//
// Consent is never assumed. Until a configuration load has succeeded the player is treated as a
// minor in a consent region (GDPR and the age gate apply, no targeted ads); a failed or timed-out
// load is retried by the next run, or in this run once the player lets the ids leave the device
// (a first launch's request waits for that answer, which comes after the questions): its answer
// then counts from that moment on, and the finished run's result is reported again under it,
// the player's own answers unchanged. Before an answer every consent counts as refused, also where
// GDPR does not apply, and a birth month that cannot be read counts as under age. Where the age
// gate applies, an age never given is a state of its own: the player is no known adult (no
// targeted ads, none offered, child-directed ads) until a readable age is given, yet nothing is
// recorded as if a child had answered. The birth month is personal: it is stored sealed and
// never logged.
#include "sdk/vokcentralservices/consent/AgeGroups.h"
#include "sdk/vokcentralservices/consent/ConsentModel.h"
#include "sdk/vokcentralservices/consent/ConsentPlatform.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"
#include "sdk/vokcentralservices/config/CentralServicesConfig.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vokcentralservices {

// The due pages; the bracketed names are the page payload's keys.
struct PagesDue {
    bool notice = false;          // "show_terms_update"
    bool ageGate = false;         // "show_age_gate"
    bool adsConsent = false;      // "show_ads_consent"
    bool privacySettings = false; // "show_privacy_settings"
    bool att = false;
    bool targetedMarketing = false; // "show_qz_targeted_marketing"
};

// What one configuration load produced.
struct ConsentLoadResult {
    bool gdprApplies = false;
    bool ccpaAppliesDevice = false;
    bool attApplies = false;
    bool ageGateApplies = false;
    bool preExistingUnderAge = false;
    std::int32_t teenAge = 18;
    std::int32_t ageGateAge = 13;
    std::int32_t maxCCPAAge = 15;
    bool longAgeGate = false;
    bool betaGiven = false;
    bool beta = false;
    bool openBeta = false;
    std::string forcedBirthMonth;
    std::string consentFormUrl;
    std::shared_ptr<DocumentDescription> documentDescription;
    bool timedOut = false;
    bool prevServerUnderAge = false;
    bool prevServerTeen = false;
    bool enableNewAge = false;
    // The service answered with a configuration object: only then does the load count.
    bool confirmed = false;
};

// Reads the consent tag's text into `out`; false (and `out` untouched) when the text is not a
// non-empty JSON object. Values of the wrong type keep their defaults.
bool readConsentConfig(const std::string& text, ConsentLoadResult& out, std::string* error = nullptr);

class ConsentService : public IConsent, public std::enable_shared_from_this<ConsentService> {
public:
    static std::shared_ptr<ConsentService> create(std::shared_ptr<IPlatform> platform,
                                                  std::shared_ptr<IConsentPlatform> consentPlatform,
                                                  const Logger& logger, std::shared_ptr<TagsService> tags,
                                                  std::weak_ptr<IProfileService> profile,
                                                  const CentralServicesConfig& config, std::string appName);

    void setConsentFormOverrides(const std::map<std::string, Json>& overrides) override;
    void setCallback(std::shared_ptr<Callback> callback) override;
    void show(const std::string& placement) override;
    bool isTargetedAdsSettingAvailable() override;
    bool isKnownAdult() override;
    bool isCmpConsentEnabled() override;
    void setEventPublisher(std::weak_ptr<ICentralServicesListener> publisher) override;
    void onUserIdChanged() {}
    void setFreshInstall(bool freshInstall) override;
    void usageSharingGiven() override;

    // The decision steps, public for the flow's tests.
    PagesDue pagesDue(const std::string& placement);
    static bool maskAccepted(const std::string& bits, const std::string& mask);
    bool isLoaded();
    bool isShowing();

private:
    ConsentService(std::shared_ptr<IPlatform> platform, std::shared_ptr<IConsentPlatform> consentPlatform,
                   const Logger& logger, std::shared_ptr<TagsService> tags, std::weak_ptr<IProfileService> profile,
                   const CentralServicesConfig& config, std::string appName);

    // A retry asks for the configuration again after a load that did not count; it shows nothing.
    void startLoad(const std::string& placement, bool retry);
    void loadConsentDone(const ConsentLoadResult& result, const std::string& placement, bool retry);
    void takeConfiguration(const ConsentLoadResult& result);
    void configurationConfirmedLate();
    void reassessStoredAge(const std::string& placement);
    void tryShow(const std::string& placement);
    void onPageEvent(const std::string& placement, const std::string& name);
    void onPageResult(const std::string& placement, bool gdpr, bool ageGateApplies, const std::string& text);
    void cmpShowCheck(ConsentResult result, bool fromPage, const std::string& resultText,
                      const std::string& parseError);
    void cmpResult(bool cmpShowAllowed, bool attNotAccepted, const CmpAnswer& answer, ConsentResult result,
                   bool fromPage, const std::string& resultText, const std::string& parseError);
    bool cmpAccepted(const std::string& purposeConsents, const std::string& purposeLegitimateInterests);
    void requestTracking(const std::string& placement);
    void onTrackingResult(const std::string& placement, std::int32_t status);
    void finishRun(ConsentResult result, bool fromPage, const std::string& resultText,
                   const std::string& parseError);
    void consentUpdate(const ConsentResult& result);
    void setContentStatus(ContentStatus& out);
    void updateCcpaRecord(bool adsAccepted);
    void resetAgedUp();
    void recordAnswer(const ConsentStatuses& update);
    void publishAgeState(const std::string& placement, const std::string& monthOfBirth, bool withTeen);
    void clearShowing();
    std::shared_ptr<ICentralServicesListener> publisher();
    std::string sealBirthMonth(const std::string& text);
    std::string openBirthMonth(const std::string& sealed);
    AgeThresholds thresholds() const { return {ageGateAge, teenAge}; }
    // The age groups are the player's: an age was given, or the age gate does not apply.
    bool ageGroupKnown() const { return ageGiven || !ageGateApplies; }
    // An adult by an age the player gave (or where no age is asked).
    bool adultByAge() const { return ageGroupKnown() && !underAge && !teen; }
    // Ads as for a child: under age, or an age that is not known.
    bool childDirected() const { return underAge || !ageGroupKnown(); }
    AgeSelection ageSelection() const { return {forceAgeOut, forceAgeValue, prevServerUnderAge, prevServerTeen, enableNewAge}; }

    std::shared_ptr<IPlatform> platform;
    std::shared_ptr<IConsentPlatform> consentPlatform;
    Logger logger;
    std::shared_ptr<TagsService> tags;
    std::weak_ptr<IProfileService> profileService;
    std::string appName;
    std::int64_t loadTimeoutMs;
    std::mutex callbackLock;
    std::shared_ptr<Callback> callback;
    std::mutex showLock;
    bool showing = false;
    bool loaded = false;
    // A configuration load (the first one or a retry) is under way; one was started.
    bool loading = false;
    bool loadTried = false;
    // The placement of the last finished run; empty before one has finished.
    std::string finishedPlacement;
    bool attEnabled;
    bool freshInstall = false;
    bool beta;
    bool openBeta;
    bool underAge = false;
    bool teen = false;
    bool agedUp = false;
    // A readable age was given: on the page in this run, or stored from an earlier one.
    bool ageGiven = false;
    bool targetedMarketingAccepted = false;
    bool hasInternalTargetedAds = false;
    bool internalTargetedAds = false;
    std::int32_t ageOfUser = -1;
    bool preExistingUnderAge = false;
    bool statusesKnown = false;
    bool cmpTargetedAdsUIInteractable = true;
    bool cmpConsentEnabled;
    bool cmpRegionEnabled = false;
    bool attAppliesForCMPShow;
    bool attAuthorized = false;
    std::int64_t timeToWaitAfterAttMs;
    std::string cmpPurposeConsentAcceptMask;
    std::string cmpPurposeLegitimateInterestAcceptMask;
    std::string consentFormUrl;
    std::shared_ptr<DocumentDescription> documentDescription;
    // Set by the host's thread, read by the run's: guarded by overridesLock.
    std::mutex overridesLock;
    std::map<std::string, Json> consentFormOverrides;
    bool consentFormOverridesDisabled;
    bool grandFatheringSupported;
    bool forceGDPR;
    bool gdprApplies;
    std::shared_ptr<const ConsentStatuses> statuses;
    bool forceAgeGate;
    bool ageGateApplies;
    bool forceAgeOut;
    std::int32_t forceAgeValue;
    std::int32_t ageGateAge = 13;
    std::int32_t teenAge = 18;
    bool longAgeGate = true;
    bool ccpaAppliesForAds = false;
    bool ccpaAppliesOutsideOfAds = false;
    bool globalOptOutMode;
    std::string pendingBirthMonth;
    bool prevServerUnderAge = false;
    bool prevServerTeen = false;
    bool enableNewAge = false;
    bool configConfirmed = false;
    std::weak_ptr<ICentralServicesListener> eventPublisher;
};

} // namespace vokcentralservices
