#pragma once
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/api/CentralServicesListener.h"

#include <string>
#include <vector>

namespace vokcentralservices {

// The listener that turns every report of the central services into its event on the bus,
// published with the module's subscription token (the bus names the sender). Holds only values
// fixed at creation, so it may be called from any thread.
class BusEventPublisher : public ICentralServicesListener {
public:
    struct Settings {
        vokeventbus_EventBus bus = nullptr;
        vokeventbus_TokenInternal* token = nullptr;
        std::string configText;             // "jsonConfig" of "configRequested"; empty: not published
        std::vector<std::string> debugTags; // "debugTags" of "preload"
        bool shouldSync = true;             // "shouldSync" of "userIDChanged"
    };
    explicit BusEventPublisher(Settings settings);

    void onInitialized() override;
    void onDestroyed() override;
    void onUserIDChanged(const std::string& userID) override;
    void onProfileValueUpdated(const std::string& userID, bool device, const std::string& field,
                               const std::string& mapKey, const std::string& type, const std::string& val,
                               const std::string& agg, const std::string& requestId) override;
    void onProfileValueUpdatedNoUser(const std::string& field, const std::string& mapKey, const std::string& type,
                                     const std::string& val, const std::string& agg,
                                     const std::string& requestId) override;
    void onTagReceived(const std::string& name, const std::string& tag, const std::string& resources,
                       const std::string& source) override;
    void onPayloadDownloaded(const std::string& name, const std::string& payloadMetadata) override;
    void onPreload() override;
    void onDeviceInfo(const DeviceInfo& info) override;
    void onConsentStatusUpdated(bool GDPRApplies, bool ccpaAppliesForAds, bool ccpaAppliesOutsideOfAds,
                                bool NoticeAccepted, bool targetedAdsAccepted, bool AgeGateApplies, bool UnderAge,
                                std::int32_t AgeOfUser, bool PreExistingUnderAge, bool Teen, bool ATTApplies,
                                bool ATTAccepted, const std::string& Locale, bool qzTargetedMarketing) override;
    void onConsentEvent(const std::string& placement, const std::string& event, const std::string& type,
                        const std::string& source, const Json& data) override;
    void onUserAgedUp() override;
    void onAgeEvent(const std::string& underAgeUser, const std::string& preExistingUnderAgeUser,
                    const std::string& teen, const std::string& monthOfBirth, const std::string& gdprApplies) override;
    void onForcedAgeComplete() override;
    void onTargetedMarketing(bool qzTargetedMarketing) override;
    void onInAppMessageShown(const InAppMessageRecord& message) override;
    void onInAppMessageClicked(const InAppMessageRecord& message) override;
    void onInAppMessageDismissed(const InAppMessageRecord& message) override;
    void onInAppMessageTimedOut(const InAppMessageRecord& message) override;
    void onMarketingIAMDismissed(const std::string& eventName, const std::string& campaign,
                                 const std::string& treatment) override;
    void onMarketingIAMClicked(const std::string& eventName, const std::string& campaign,
                               const std::string& treatment) override;
    void onMarketingIAMShown(const std::string& eventName, const std::string& campaign,
                             const std::string& treatment) override;
    void onCustomEvent(const std::string& event, const std::string& id, const std::string& channel,
                       const std::string& action, const std::map<std::string, std::string>& extra) override;
    void onTriggerEmailEvent(const std::string& email) override;
    void onCrossPromoImpression(const std::string& placementName,
                                const std::map<std::string, std::string>& data) override;
    void onRequestTargetSchemeVerification(const std::string& placementName, const std::string& url,
                                           const std::string& config, const std::string& evt, const std::string& id,
                                           const ActionRecord& action, const std::string& treatments) override;
    void onPurchaseRecord(const std::string& store, const std::string& transactionId, const std::string& sku,
                          const std::string& consumedDate, const std::string& localizedCurrencyCode,
                          const std::string& receipt_id, std::int32_t originated_from, double price,
                          double localizedPrice, const std::string& customParameters) override;
    void onOfferWallRevenue(const std::string& ad_platform, const std::string& ad_currency,
                            double ad_revenue) override;
    void onInAppPurchaseValidated(const std::string& nonce, bool receiptValid, const std::string& errorCode) override;

    // The "deviceInfo" data, shared with the module's reply to "getDeviceInfo".
    static Json deviceInfoJson(const DeviceInfo& info);

    // The token the events go out with: the bus module's own subscription (null before it
    // has one, or when the bus refused it).
    vokeventbus_TokenInternal* publishToken() const { return mSettings.token; }

protected:
    // The token the events go out with (the bus module's own subscription, once it has one).
    void setPublishToken(vokeventbus_TokenInternal* token) { mSettings.token = token; }
    vokeventbus_EventBus publishBus() const { return mSettings.bus; }

private:
    void publish(const char* channel, const char* action, const Json& payload) const;
    void publishMessage(const char* action, const InAppMessageRecord& message, bool withAction) const;
    void publishMarketingIAM(const char* action, const std::string& eventName, const std::string& campaign,
                             const std::string& treatment) const;

    Settings mSettings;
};

} // namespace vokcentralservices
