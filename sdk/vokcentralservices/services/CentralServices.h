#pragma once
// The root object of the central services: it owns the services the factory built, hands the
// player's identities to them, starts the SDK (the listener's "initialized", "preload" and the
// device tier), runs the marketing pipeline and its actions, and answers the stored identity PIN
// and consent decisions. The bus module reaches it only through a weak link.
#include "sdk/vokcentralservices/clients/RevIDService.h"
#include "sdk/vokcentralservices/marketing/MarketingActions.h"
#include "sdk/vokcentralservices/marketing/MarketingEvents.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"
#include "sdk/vokcentralservices/api/StoredValues.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vokcentralservices {

// What the object needs beyond the factory's parts.
struct CentralServicesExtras {
    std::shared_ptr<IRevIDService> revID;              // null: every query fails with "bad args"
    std::shared_ptr<IWebViewPlatform> webView;          // null: in-app messages are not shown
    LinkAllowList links;                               // what marketing actions may open
    std::function<std::vector<std::uint8_t>()> secretKey; // the device key that seals the PIN
};

class CentralServices : public ICentralServices, public std::enable_shared_from_this<CentralServices> {
public:
    using RevIDCallback = IRevIDService::Callback;

    // Builds the object (the grand-fathering check runs here); `init` starts it.
    static std::shared_ptr<CentralServices> create(const CentralServicesParts& parts, CentralServicesExtras extras);
    ~CentralServices() override;

    // The start step: the application-event callback, the listener handed to the services, the
    // user id, the start events, the device tier and the "consentRules" handler, in this order.
    void init(const std::string& userID, const std::weak_ptr<ICentralServicesListener>& listener);

    IProfileService& profileService() override { return *mParts.profile; }
    TagsService& tagsService() override { return *mParts.tags; }
    IConsent& consent() override { return *mParts.consent; }
    IEmailVerificationService& emailVerification() override { return *mParts.emailVerification; }
    IAccountService& accountService() override { return *mParts.account; }
    void setUserID(const std::string& id) override;
    void setAnalyticsID(const std::string& id) override;
    std::int32_t deviceTier() override { return getDeviceInfo().deviceTier; }
    std::string identityPin() override;
    StoredConsentRecord storedConsentDecision() override;
    StoredConsentDecision storedConsentDecision(std::int32_t kind) override;
    IAlternativePayment& paymentReports() override { return *mParts.alternativePayment; }
    IIAPValidationService& purchaseValidation() override { return *mParts.purchaseValidation; }

    void setMessageDisplayListener(std::shared_ptr<MessageDisplayListener> listener) override;
    // Only after `init`: the pipeline's jobs run on the started worker.
    void onEvent(const std::string& eventName) override;
    void registerActionHandler(const std::string& name, ActionHandler handler) override;

    void queryRevID(const std::string& userID, bool alias, const std::string& revID, RevIDCallback callback);
    void setIAPProductPrice(const std::string& productId, const std::string& price);
    void setCrossPromoReady(bool ready);
    bool isCrossPromoReady();
    DeviceInfo getDeviceInfo();
    void presentMarketingIAM(const std::string& html, const std::string& eventName, const std::string& campaign,
                             const std::string& treatment);
    void crossPromoTargetSchemeVerified(const Json& data);

private:
    CentralServices(const CentralServicesParts& parts, CentralServicesExtras extras);
    void grandfatheringCheck();
    void onPinConfig(const std::string& configText);

    CentralServicesParts mParts;
    CentralServicesExtras mExtras;
    Logger mLogger;
    std::shared_ptr<MessageDisplayListener> mDisplay;
    std::shared_ptr<MarketingActions> mActions;
    std::shared_ptr<MarketingEvents> mEvents;
    std::weak_ptr<ICentralServicesListener> mListener;
};

} // namespace vokcentralservices
