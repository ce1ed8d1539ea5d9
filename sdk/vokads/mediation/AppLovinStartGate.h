#pragma once
// The MAX client while AppLovin starts: from the moment the set-up makes it until the client's
// start has finished, a user id is held (the last one given replaces an earlier one) and handed
// to the client once it started; everything else goes straight through.
#include "sdk/vokads/mediation/MediationClient.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vokads {

class AppLovinStartGate : public IMediationClient {
public:
    explicit AppLovinStartGate(std::shared_ptr<IMediationClient> client) : mClient(std::move(client)) {}

    void start(const std::string& sdkKey) override;
    bool isStarted() const override { return mClient->isStarted(); }
    void setMetaData(const std::string& key, const std::string& value) override { mClient->setMetaData(key, value); }
    void setPrivacyFlag(const std::string& name, bool value) override { mClient->setPrivacyFlag(name, value); }
    void setExtraParameter(const std::string& key, const std::string& value) override
    {
        mClient->setExtraParameter(key, value);
    }
    void setUserId(const std::string& userId) override;
    bool isReady(const std::string& adUnit) const override { return mClient->isReady(adUnit); }
    void load(const std::string& adUnit, const std::string& format,
              std::weak_ptr<IMediationListener> listener) override
    {
        mClient->load(adUnit, format, std::move(listener));
    }
    void show(const std::string& adUnit, const std::string& placement, const std::string& customData) override
    {
        mClient->show(adUnit, placement, customData);
    }
    void showMediationDebugger() override { mClient->showMediationDebugger(); }
    bool validateIntegration() override { return mClient->validateIntegration(); }
    void setAdaptersDebug(bool enabled) override { mClient->setAdaptersDebug(enabled); }
    std::optional<bool> additionalConsentStatus(int providerId) const override
    {
        return mClient->additionalConsentStatus(providerId);
    }
    void setNetworkSwitches(std::function<NetworkSwitches()> source) override
    {
        mClient->setNetworkSwitches(std::move(source));
    }

private:
    std::shared_ptr<IMediationClient> mClient;
    mutable std::mutex mMutex;
    bool mInitialising = true;
    std::optional<std::string> mPendingUserId;
};

} // namespace vokads
