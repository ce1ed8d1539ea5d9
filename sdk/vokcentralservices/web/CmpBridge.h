#pragma once
// The bridge to the consent-management platform (CMP) that writes the IAB TCF strings: whether
// the CMP says consent is required for this user (asked once at start-up; queries before the
// answer wait for it) and its consent or privacy-options form, after which the four TCF strings
// are read back from the standard settings. The CMP itself is a client the platform supplies;
// on Linux there is none, so consent is never required and the forms report that.
#include "sdk/vokcentralservices/consent/ConsentPlatform.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vokcentralservices {

// The CMP client. Consent statuses: 0 unknown, 1 not required, 2 required, 3 obtained.
class ICmpClient {
public:
    using Completion = std::function<void(const std::string& error)>;
    virtual ~ICmpClient() = default;
    // Updates the shared consent information; the completion gives an error text or empty.
    virtual void updateConsentInfo(bool underAgeOfConsent, std::function<void(const std::string& error)> done) = 0;
    virtual int consentStatus() = 0;
    virtual bool privacyOptionsRequired() = 0;
    virtual void loadAndPresentConsentFormIfRequired(Completion done) = 0;
    virtual void presentPrivacyOptionsForm(Completion done) = 0;
    // The text stored under a TCF key; empty when absent.
    virtual std::string storedString(const std::string& key) = 0;
};

// The shell's CMP: nothing applies. Consent is not required, and a form reports
// "not required" (no TCF strings were written).
class NoCmpClient : public ICmpClient {
public:
    void updateConsentInfo(bool, std::function<void(const std::string&)> done) override { done(""); }
    int consentStatus() override { return 1; }
    bool privacyOptionsRequired() override { return false; }
    void loadAndPresentConsentFormIfRequired(Completion done) override { done("not required"); }
    void presentPrivacyOptionsForm(Completion done) override { done("not required"); }
    std::string storedString(const std::string&) override { return ""; }
};

class CmpBridge : public std::enable_shared_from_this<CmpBridge> {
public:
    // `post` runs work on the user-interface thread; `hasViewController` tells whether there is
    // still somewhere to present from.
    static std::shared_ptr<CmpBridge> create(std::shared_ptr<ICmpClient> client,
                                             std::function<void(std::function<void()>)> post,
                                             std::function<bool()> hasViewController);

    // The start-up request: once per bridge.
    void start();
    void requestCMPConsentInfo(std::function<void(bool consentRequired)> callback);
    void showCMPConsentForm(std::function<void(const CmpAnswer& answer)> callback, bool settings, bool underAge);

private:
    CmpBridge(std::shared_ptr<ICmpClient> client, std::function<void(std::function<void()>)> post,
              std::function<bool()> hasViewController);
    void report(const std::function<void(const CmpAnswer&)>& callback, const std::string& error);

    std::shared_ptr<ICmpClient> mClient;
    std::function<void(std::function<void()>)> mPost;
    std::function<bool()> mHasViewController;
    std::mutex mMutex;
    bool mStarted = false;
    bool mKnown = false;
    bool mRequired = false;
    std::vector<std::function<void(bool)>> mWaiting;
};

} // namespace vokcentralservices
