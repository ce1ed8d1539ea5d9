#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <cstdint>
#include <map>
#include <string>

namespace vokcentralservices {

// One in-app message as its events report it.
struct InAppMessageRecord {
    std::string evt;
    std::string id;
    std::string action;
    std::string treatments;
};

// The action a cross-promotion placement asks to check.
struct ActionRecord {
    std::string action;
    std::map<std::string, std::string> actionData;
};

// How every central service reports: each operation becomes one event on the bus. The services
// never publish themselves; a disabled bus means no listener and nothing published.
class ICentralServicesListener {
public:
    virtual ~ICentralServicesListener() = default;
    virtual void onInitialized() = 0;
    virtual void onDestroyed() = 0;
    virtual void onUserIDChanged(const std::string& userID) = 0;
    virtual void onProfileValueUpdated(const std::string& userID, bool device, const std::string& field,
                                       const std::string& mapKey, const std::string& type, const std::string& val,
                                       const std::string& agg, const std::string& requestId) = 0;
    virtual void onProfileValueUpdatedNoUser(const std::string& field, const std::string& mapKey,
                                             const std::string& type, const std::string& val, const std::string& agg,
                                             const std::string& requestId) = 0;
    virtual void onTagReceived(const std::string& name, const std::string& tag, const std::string& resources,
                               const std::string& source) = 0;
    virtual void onPayloadDownloaded(const std::string& name, const std::string& payloadMetadata) = 0;
    virtual void onPreload() = 0;
    virtual void onDeviceInfo(const DeviceInfo& info) = 0;
    virtual void onConsentStatusUpdated(bool GDPRApplies, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds,
                                        bool NoticeAccepted, bool targetedAdsAccepted, bool AgeGateApplies,
                                        bool UnderAge, std::int32_t AgeOfUser, bool PreExistingUnderAge, bool Teen,
                                        bool ATTApplies, bool ATTAccepted, const std::string& Locale,
                                        bool qzTargetedMarketing) = 0;
    virtual void onConsentEvent(const std::string& placement, const std::string& event, const std::string& type,
                                const std::string& source, const Json& data) = 0;
    virtual void onUserAgedUp() = 0;
    virtual void onAgeEvent(const std::string& underAgeUser, const std::string& preExistingUnderAgeUser,
                            const std::string& teen, const std::string& monthOfBirth,
                            const std::string& gdprApplies) = 0;
    virtual void onForcedAgeComplete() = 0;
    virtual void onTargetedMarketing(bool qzTargetedMarketing) = 0;
    virtual void onInAppMessageShown(const InAppMessageRecord& message) = 0;
    virtual void onInAppMessageClicked(const InAppMessageRecord& message) = 0;
    virtual void onInAppMessageDismissed(const InAppMessageRecord& message) = 0;
    virtual void onInAppMessageTimedOut(const InAppMessageRecord& message) = 0;
    virtual void onMarketingIAMDismissed(const std::string& eventName, const std::string& campaign,
                                         const std::string& treatment) = 0;
    virtual void onMarketingIAMClicked(const std::string& eventName, const std::string& campaign,
                                       const std::string& treatment) = 0;
    virtual void onMarketingIAMShown(const std::string& eventName, const std::string& campaign,
                                     const std::string& treatment) = 0;
    virtual void onCustomEvent(const std::string& event, const std::string& id, const std::string& channel,
                               const std::string& action, const std::map<std::string, std::string>& extra) = 0;
    virtual void onTriggerEmailEvent(const std::string& email) = 0;
    virtual void onCrossPromoImpression(const std::string& placementName,
                                        const std::map<std::string, std::string>& data) = 0;
    virtual void onRequestTargetSchemeVerification(const std::string& placementName, const std::string& url,
                                                   const std::string& config, const std::string& evt,
                                                   const std::string& id, const ActionRecord& action,
                                                   const std::string& treatments) = 0;
    virtual void onPurchaseRecord(const std::string& store, const std::string& transactionId, const std::string& sku,
                                  const std::string& consumedDate, const std::string& localizedCurrencyCode,
                                  const std::string& receipt_id, std::int32_t originated_from, double price,
                                  double localizedPrice, const std::string& customParameters) = 0;
    virtual void onOfferWallRevenue(const std::string& ad_platform, const std::string& ad_currency,
                                    double ad_revenue) = 0;
    virtual void onInAppPurchaseValidated(const std::string& nonce, bool receiptValid,
                                          const std::string& errorCode) = 0;
};

} // namespace vokcentralservices
