#pragma once
// The ads SDK as a module of the central-services event bus: announces itself on "#sdk.evt",
// turns the routing logic's requests on "#csdk.vokAds" into calls on the advertising object and
// publishes placement events and rewards on "#csdk.vokAds.evt". Requests are taken only from the
// routing logic's subscription ("@eb.logic"): consent, user ids, rewards and frequency rules
// from any other publisher are refused with a bus error.
#include "sdk/vokads/bus/ShowTracker.h"
#include "sdk/vokads/router/Router.h"
#include "sdk/vokcentralservices/eventbus/NativeEventBus.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vokads {

class AdsEventHandler : public AdsEventSink, public std::enable_shared_from_this<AdsEventHandler> {
public:
    // The subscription id whose requests the module accepts.
    static constexpr const char* kTrustedPublisher = "@eb.logic";

    static std::shared_ptr<AdsEventHandler> create();
    ~AdsEventHandler() override;

    void start(vokeventbus_EventBus bus, std::weak_ptr<Advertising> advertising, const std::string& version);
    void enableAutoRulesTagFetchOnShow() { mRulesEnabledOnShow = true; }
    void enableImpressionMapping() { mEnabledImpressionMapping = true; }
    // The loading indicator while an in-app message's rewarded ad is still loading.
    void enableIndicatorView() { mIndicatorViewEnabled = true; }
    // Replaces the show tracker with one for these network names.
    void trackAdShownFor(std::vector<std::string> adNetworkNames);
    void requestRewardConfig(const std::string& rewardJson);
    void requestRulesConfig(const std::optional<std::string>& frequencyJson, const std::string& sessionId);

    void onPlacementEvent(const VokAdsPlacementEvent& event) override;
    void onRewardReceived(const VokAdsReward& reward) override;

    // Bus delivery (the bus worker).
    void handleEvent(const vokcentralservices::VokEvent& event);

private:
    AdsEventHandler() = default;
    void publish(const char* channel, const char* action, const Json& data);
    void preloadForMessage(const std::string& placement);
    void showWhenReadyForMessage(const std::string& placement);
    void handleCrossPromotion(const Json& data);
    // The player closed the indicator: nothing waits to be shown any more.
    void indicatorClosed();

    vokeventbus_EventBus mBus = nullptr;
    std::unique_ptr<vokcentralservices::VokEventBus> mBridge;
    vokeventbus_TokenInternal* mToken = nullptr;
    std::weak_ptr<Advertising> mAdvertising;
    bool mRulesEnabledOnShow = false;
    bool mEnabledImpressionMapping = false;
    bool mIndicatorViewEnabled = false;
    std::unique_ptr<VokAdsShowTracker> mAdShowTracker;
    std::mutex mMutex;
    std::optional<std::string> mDefaultFrequency;
    std::set<std::string> mLoadingPlacementsIAM;
    std::set<std::string> mReadyPlacementsIAM;
    std::set<std::string> mShowOnceLoadedPlacementsIAM;
};

} // namespace vokads
