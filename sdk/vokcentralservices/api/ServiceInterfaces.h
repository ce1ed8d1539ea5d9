#pragma once
// The interfaces of the central services that the factory joins under the central-services
// object. The factory builds the real services from the configuration and gives a service's
// null form (NullServices.h) where the configuration switches it off.
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/api/CentralServicesListener.h"
#include "sdk/vokcentralservices/api/StoredValues.h"
#include "sdk/vokcentralservices/api/TagsService.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vokcentralservices {

// One profile write: a value of a kind, optionally in a collection. The setters write the kind
// and value (or the operation) and return the record, so that they chain.
struct ProfileValueUpdate {
    std::string name;
    std::string colType; // empty, "map", "array", "list" or "set"
    std::string mapKey;
    std::string valType; // "int", "float", "bool", "string" or "timestamp"
    std::string val;
    std::string op; // empty (upsert), "insert", "increment", ...

    ProfileValueUpdate& setInt(std::int32_t value);
    // Up to 17 significant digits; a number that is not finite gives "null".
    ProfileValueUpdate& setFloat(double value);
    ProfileValueUpdate& setBool(bool value);
    // The text as it stands: not quoted, not escaped.
    ProfileValueUpdate& setString(const std::string& value);
    // Milliseconds written as seconds: whole seconds in integer form (past the 32-bit range too),
    // else the floating-point form.
    ProfileValueUpdate& setTimestamp(std::int64_t milliseconds);
    ProfileValueUpdate& setInsert();
    ProfileValueUpdate& setIncrement();
    ProfileValueUpdate& assign(std::string name, std::string colType, std::string mapKey, std::string valType,
                               std::string val, std::string op);
};

class IProfileService {
public:
    virtual ~IProfileService() = default;
    virtual void setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) = 0;
    // 0: first-generation tags, 1: second generation.
    virtual void setTagsGeneration(int generation) = 0;
    virtual void updateValue(const ProfileValueUpdate& update, bool device) = 0;
    virtual void recordAnalyticsRequest(const std::map<std::string, std::string>& request) = 0;
    // Writes taken but not confirmed yet, by name.
    virtual std::map<std::string, ProfileValueUpdate> pendingWrites() const = 0;
    virtual std::int64_t countPendingAttributeUpdates() const = 0;
    virtual bool hasPendingAttributeUpdateFor(const std::string& field) const = 0;
};

// The outcome of one consent run as the game receives it.
struct ContentStatus {
    bool noticeAccepted = false;
    bool adsAccepted = false;
    bool personalizationAccepted = false;
    bool underAge = false;
    bool teen = false;
    // Whether the two groups above are the player's: an age was given (in this run or an earlier
    // one), or no age is asked where the player is. Until then the player is treated as a
    // possible child (child-directed ads, no targeted ads), though neither group is set.
    bool ageGroupKnown = false;
    bool preExistingUnderAge = false;
    bool attApplies = false;
    bool attAccepted = false;
};
struct ConsentResult {
    std::string placement;
    std::string error;
    bool gdprApplies = false;
    bool ccpaApplies = false;
    bool ageGateApplies = false;
    ContentStatus status;
};

class IConsent {
public:
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void onShowConsent(const std::string& placement, const std::string& status,
                                   const std::string& error) = 0;
        virtual void onConsentUpdated(const ConsentResult& result) = 0;
    };
    virtual ~IConsent() = default;
    // Members the host sets into every consent page's payload, each replacing the computed member
    // of its key; a later call replaces the whole map. Ignored where the configuration switches
    // the overrides off ("disabled.consentFormOverrides").
    virtual void setConsentFormOverrides(const std::map<std::string, Json>& overrides) { (void)overrides; }
    virtual void setCallback(std::shared_ptr<Callback> callback) = 0;
    // "launch" or "settings".
    virtual void show(const std::string& placement) = 0;
    virtual bool isTargetedAdsSettingAvailable() = 0;
    virtual bool isKnownAdult() = 0;
    virtual bool isCmpConsentEnabled() = 0;
    // Where the consent events go; the null form publishes nothing.
    virtual void setEventPublisher(std::weak_ptr<ICentralServicesListener>) {}
    // Told at start-up when no earlier consent run recorded whether GDPR applies.
    virtual void setFreshInstall(bool freshInstall) { (void)freshInstall; }
    // The player has just let the ids leave the device. A first launch asks its questions before
    // that answer, so its configuration request, which names the player, was not made: the
    // configuration is asked for now and counts from its answer on, in this run.
    virtual void usageSharingGiven() {}
};

class IEmailVerificationService {
public:
    // (state, message): "INVALID" when the service can't be asked.
    using Completion = std::function<void(const std::string& state, const std::string& message)>;
    virtual ~IEmailVerificationService() = default;
    virtual void requestPin(const std::string& email, Completion completion) = 0;
    virtual void verify(const std::string& email, const std::string& pin, Completion completion) = 0;
    virtual void getStatus(Completion completion) = 0;
    virtual void setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) = 0;
    virtual void setUserID(const std::string& id) = 0;
};

struct AccountResult {
    std::string status;
    std::int64_t code = 0;
    std::string message;
};

class IAccountService {
public:
    enum class Request { Delete, CancelDelete, Status };
    using Completion = std::function<void(const AccountResult& result)>;
    virtual ~IAccountService() = default;
    virtual void accountRequest(Request request, Completion completion) = 0;
    virtual void setUserID(const std::string& id) = 0;
    virtual void setAnalyticsID(const std::string& id) = 0;
};

class IAlternativePayment {
public:
    virtual ~IAlternativePayment() = default;
    virtual void setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) = 0;
    virtual void setUserID(const std::string& id) = 0;
    virtual void setAnalyticsID(const std::string& id) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void revenueReportingStatusUpdated(const Json& data) = 0;
};

class IIAPValidationService {
public:
    virtual ~IIAPValidationService() = default;
    virtual void setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) = 0;
    virtual void validateInAppPurchase(const Json& data) = 0;
};

// The consent decision kept from an earlier run.
struct StoredConsentRecord {
    std::int64_t gdprApplies = 0;
    std::int64_t noticeAccepted = 0;
    std::int64_t adsAccepted = 0;
    std::int64_t underAge = 0;
    std::int64_t timestamp = 0;
};

// Told when an in-app message opens and when it reports back, by event name.
class MessageDisplayListener {
public:
    virtual ~MessageDisplayListener() = default;
    virtual void onMessageShow(const std::string& eventName) { (void)eventName; }
    virtual void onMessageClose(const std::string& eventName) { (void)eventName; }
};

// What the game holds of the central services.
class ICentralServices {
public:
    // Runs a marketing action the game takes over by name.
    using ActionHandler = std::function<void(const ActionRecord& action)>;

    virtual ~ICentralServices() = default;
    virtual IProfileService& profileService() = 0;
    const IProfileService& profileService() const { return const_cast<ICentralServices*>(this)->profileService(); }
    virtual TagsService& tagsService() = 0;
    const TagsService& tagsService() const { return const_cast<ICentralServices*>(this)->tagsService(); }
    virtual IConsent& consent() = 0;
    const IConsent& consent() const { return const_cast<ICentralServices*>(this)->consent(); }
    virtual IEmailVerificationService& emailVerification() = 0;
    const IEmailVerificationService& emailVerification() const
    {
        return const_cast<ICentralServices*>(this)->emailVerification();
    }
    virtual IAccountService& accountService() = 0;
    const IAccountService& accountService() const { return const_cast<ICentralServices*>(this)->accountService(); }
    virtual void setUserID(const std::string& id) = 0;
    virtual void setAnalyticsID(const std::string& id) = 0;
    virtual std::int32_t deviceTier() = 0;
    virtual std::string identityPin() = 0;
    // The stored GDPR, CCPA and age-gate decisions together, and the decision of one kind.
    virtual StoredConsentRecord storedConsentDecision() = 0;
    virtual StoredConsentDecision storedConsentDecision(std::int32_t kind) = 0;
    // A null listener puts back the one that does nothing.
    virtual void setMessageDisplayListener(std::shared_ptr<MessageDisplayListener> listener) = 0;
    // Runs the marketing pipeline for an analytics event.
    virtual void onEvent(const std::string& eventName) = 0;
    // The first handler of a name stays; an empty name or handler is ignored.
    virtual void registerActionHandler(const std::string& name, ActionHandler handler) = 0;
    virtual IAlternativePayment& paymentReports() = 0;
    virtual IIAPValidationService& purchaseValidation() = 0;
    // The player has just let the ids leave the device: what was not asked for without that
    // answer is asked for now, the consent configuration first (its own ask makes the tags
    // client's second one of it needless).
    void usageSharingGiven()
    {
        consent().usageSharingGiven();
        tagsService().usageSharingGiven();
    }
};

} // namespace vokcentralservices
