#pragma once
// A mediation client for the ads fuzz targets: keeps nothing and loads nothing (every load fails
// at once with no fill); it counts as started once started, or from the first call on when made so.
#include "sdk/vokads/mediation/MediationClient.h"

#include <memory>
#include <string>

class NullMediationClient : public vokads::IMediationClient {
public:
    explicit NullMediationClient(bool started = false) : mStarted(started) {}
    void start(const std::string&) override { mStarted = true; }
    bool isStarted() const override { return mStarted; }
    void setMetaData(const std::string&, const std::string&) override {}
    void setPrivacyFlag(const std::string&, bool) override {}
    void setExtraParameter(const std::string&, const std::string&) override {}
    void setUserId(const std::string&) override {}
    bool isReady(const std::string&) const override { return false; }
    void load(const std::string& adUnit, const std::string&, std::weak_ptr<vokads::IMediationListener> listener) override
    {
        if (auto target = listener.lock())
            target->onAdLoadFailed(adUnit, {204, "No Fill", ""});
    }
    void show(const std::string&, const std::string&, const std::string&) override {}
    void showMediationDebugger() override {}
    bool validateIntegration() override { return false; }
    void setAdaptersDebug(bool) override {}
    std::optional<bool> additionalConsentStatus(int) const override { return std::nullopt; }

private:
    bool mStarted = false;
};
