/*
 * Provides do-nothing forms of the service interfaces, so callers can use a service without first
 * asking whether it exists. NullCentralServices owns one of each and hands out references to them.
 * Completions run before the requesting call returns, so a caller must not hold a lock its
 * completion also takes. The consent form is the only one that keeps state, namely its callback.
 */
#pragma once
// The services that stand where one is switched off or misconfigured, and the central-services
// object that stands for the whole SDK when it can't start. Each accepts every call and does
// nothing; where a caller waits for a callback it answers at once with a fixed negative result.
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <mutex>

namespace vokcentralservices {

// Updates are dropped rather than queued, and the three queries agree with that: no pending
// writes, a count of 0, and no field reported as waiting. Code that waits for the pending count to
// reach zero is therefore done at once.
class NullProfileService : public IProfileService {
public:
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override {}
    void setTagsGeneration(int) override {}
    void updateValue(const ProfileValueUpdate&, bool) override {}
    void recordAnalyticsRequest(const std::map<std::string, std::string>&) override {}
    std::map<std::string, ProfileValueUpdate> pendingWrites() const override { return {}; }
    std::int64_t countPendingAttributeUpdates() const override { return 0; }
    bool hasPendingAttributeUpdateFor(const std::string&) const override { return false; }
};

class NullTagsService : public TagsService {
public:
    // The callbacks get the caller's own defaults back as the tag.
    void getTagWithHandlers(const std::string& name, const std::string& defaults, TagHandler onTag,
                            PayloadHandler onPayload) override;
    void setHandlers(const std::shared_ptr<WorkerThread>&, const std::weak_ptr<ICentralServicesListener>&) override {}
    void getTag(const std::string& name, const std::string& defaults, TagCallback callback) override;
    // Sets only the tag text in the record; the other fields keep what the caller had in them.
    void getTagLocal(TagRecord& out, const std::string& name, const std::string& defaults) override;
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string&) override {}
    void preloadConfigTag(const std::string&, const std::string&) override {}
};

// Unlike its neighbours it stores what it is given, because show has to report to the callback set
// earlier. The three queries give the negative answer whatever was set.
class NullConsent : public IConsent {
public:
    void setCallback(std::shared_ptr<Callback> callback) override;
    // Reports, at once and inside the call, a result in which nothing is given: with the consent
    // service switched off there is nobody to ask, and consent is never assumed.
    void show(const std::string& placement) override;
    bool isTargetedAdsSettingAvailable() override { return false; }
    bool isKnownAdult() override { return false; }
    bool isCmpConsentEnabled() override { return false; }

private:
    // Guards mCallback, so setCallback and show may run on different threads.
    std::mutex mMutex;
    // Shared ownership keeps the callback alive until another replaces it. Setting null clears it,
    // and show then reports nothing.
    std::shared_ptr<Callback> mCallback;
};

// Each of the three requests ends in the same "INVALID" result, and the address or pin passed in
// is ignored.
class NullEmailVerificationService : public IEmailVerificationService {
public:
    void requestPin(const std::string&, Completion completion) override { invalid(completion); }
    void verify(const std::string&, const std::string&, Completion completion) override { invalid(completion); }
    void getStatus(Completion completion) override { invalid(completion); }
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override {}
    void setUserID(const std::string&) override {}

private:
    // An empty completion is allowed and skipped, since calling an empty std::function would
    // throw.
    static void invalid(const Completion& completion)
    {
        if (completion)
            completion("INVALID", "");
    }
};

class NullAccountService : public IAccountService {
public:
    // Deletion, withdrawal or any other request gets the same failure, so a caller never sees a
    // success that did not happen.
    void accountRequest(Request, Completion completion) override
    {
        if (completion)
            completion({"INVALID", 1001, "Account service is not initialized"});
    }
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string&) override {}
};

class NullAlternativePayment : public IAlternativePayment {
public:
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override {}
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string&) override {}
    void pause() override {}
    void resume() override {}
    void revenueReportingStatusUpdated(const Json&) override {}
};

// No verdict comes from here, neither valid nor invalid: the method has no completion and the
// event sink is not kept. Code that waits for a verdict needs its own way out.
class NullIAPValidationService : public IIAPValidationService {
public:
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override {}
    void validateInAppPurchase(const Json&) override {}
};

// The getters return references to members held by value, so these stay valid exactly as long as
// this object does and must not be kept beyond it. Ids set here are not passed on to the members,
// which would ignore them anyway.
class NullCentralServices : public ICentralServices {
public:
    IProfileService& profileService() override { return mProfile; }
    TagsService& tagsService() override { return mTags; }
    IConsent& consent() override { return mConsent; }
    IEmailVerificationService& emailVerification() override { return mEmailVerification; }
    IAccountService& accountService() override { return mAccount; }
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string&) override {}
    std::int32_t deviceTier() override { return -1; }
    std::string identityPin() override { return ""; }
    // Both overloads return a default-constructed value, as nothing is read from storage.
    StoredConsentRecord storedConsentDecision() override { return {}; }
    StoredConsentDecision storedConsentDecision(std::int32_t) override { return {}; }
    void setMessageDisplayListener(std::shared_ptr<MessageDisplayListener>) override {}
    void onEvent(const std::string&) override {}
    void registerActionHandler(const std::string&, ActionHandler) override {}
    IAlternativePayment& paymentReports() override { return mPayments; }
    IIAPValidationService& purchaseValidation() override { return mValidation; }

private:
    NullProfileService mProfile;
    NullTagsService mTags;
    NullConsent mConsent;
    NullEmailVerificationService mEmailVerification;
    NullAccountService mAccount;
    NullAlternativePayment mPayments;
    NullIAPValidationService mValidation;
};

} // namespace vokcentralservices
