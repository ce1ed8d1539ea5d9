#pragma once
// The one place through which the game shows ads of the ad-mediation component: rewarded videos
// for six reward types, the mediation interstitial (for the in-house interstitial) and the
// offerwall. Every step of a rewarded ad goes to the ad funnel. Main thread only.
#include "game/ads/controller/AdFlow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"

namespace vokads {
class IAdvertising;
}

namespace Tavo {

struct AdWatchResult;

enum RewardType : int {
    kRewardFreeCoin = 0,
    kRewardDailyChallenge = 1,
    kRewardDailySpin = 2,
    kRewardFreeStoreSku = 3,
    kRewardDoubleCoins = 4,
    kRewardMosselQz2 = 5,
    kRewardCount = 6,
};

const char* RewardFunnelName(int rewardType);
const char* RewardPlacement(int rewardType);

constexpr const char* kAdTypeRewarded = "rewardedInterstitial";
constexpr const char* kAdTypeInterstitial = "interstitial";
constexpr const char* kAdTypeOfferwall = "offerWall";
constexpr const char* kAdTypeNativeAd = "nativeAd";
constexpr const char* kInterstitialPlacement = "DefaultInterstitial";
constexpr const char* kOfferwallPlacement = "Offerwall_Shards";

class IHardwareModelsProvider {
public:
    virtual ~IHardwareModelsProvider() = default;
    virtual std::vector<std::string> GetHardwareModels() const = 0;
    virtual bool ContainsHardwareModel(const std::string& model) const = 0;
};

class IncentivisedAdsProhibitedHardwareModels : public IHardwareModelsProvider {
public:
    std::vector<std::string> GetHardwareModels() const override { return mModels; }
    bool ContainsHardwareModel(const std::string& model) const override;

private:
    std::vector<std::string> mModels{"iPhone2,1"};
};

// A generic popup the controller asks the scene manager to queue.
struct AdPopup {
    std::string title, message, positiveLabel, positiveName, negativeLabel, negativeName;
    // The German consent style: its own buttons and this font (the popup shows it only on a
    // device in Germany).
    bool customFont = false;
    std::string fontName;
    std::function<void(const std::string& buttonName)> onButton;
};

// What the controller asks of the game; an empty entry does nothing (or answers false / empty).
struct AdControllerHost {
    Tavo::Seam<bool()> networkReachable{"AdControllerHost::networkReachable"};
    Tavo::Seam<bool(const std::string& name)> throttle{"AdControllerHost::throttle"};
    Tavo::Seam<std::string()> countryCode{"AdControllerHost::countryCode"};
    // The device's hardware model; empty function: no diagnostics driver.
    Tavo::Seam<std::string()> hardwareModel{"AdControllerHost::hardwareModel"};
    Tavo::Seam<void()> showFullScreenLoader{"AdControllerHost::showFullScreenLoader"};
    Tavo::Seam<void()> hideFullScreenLoader{"AdControllerHost::hideFullScreenLoader"};
    Tavo::Seam<int()> networkLoaderShowCount{"AdControllerHost::networkLoaderShowCount"};
    Tavo::Seam<void()> showNetworkLoader{"AdControllerHost::showNetworkLoader"};
    Tavo::Seam<void()> hideNetworkLoader{"AdControllerHost::hideNetworkLoader"};
    Tavo::Seam<void()> pauseMusic{"AdControllerHost::pauseMusic"};
    Tavo::Seam<void()> resumeMusic{"AdControllerHost::resumeMusic"};
    Tavo::Seam<void(const AdPopup& popup)> showPopup{"AdControllerHost::showPopup"};
    Tavo::Seam<void(const std::string& view)> showView{"AdControllerHost::showView"};
    // The pending ad reward and the common data's flags.
    Tavo::Seam<void(bool save)> dropPendingAdReward{"AdControllerHost::dropPendingAdReward"};
    Tavo::Seam<void(bool finished)> setAdFinishedToAwardPendingRewards{
        "AdControllerHost::setAdFinishedToAwardPendingRewards"};
    // The ad paid its reward (the ad's own amount): the pending reward is due with it.
    Tavo::Seam<void(int amount)> rewardEarned{"AdControllerHost::rewardEarned"};
    // Runs the task on the main thread after a delay; empty: an ad closed without its reward
    // waits for the reward for good.
    Tavo::Seam<void(int milliseconds, std::function<void()> task)> runAfter{"AdControllerHost::runAfter"};
    Tavo::Seam<void(std::int64_t seconds)> setLastVideoAdTime{"AdControllerHost::setLastVideoAdTime"};
    Tavo::Seam<std::int64_t()> now{"AdControllerHost::now"};
    // The ad funnel: start (name) sends step 0; then steps with their result.
    Tavo::Seam<void(const std::string& funnelName)> funnelStart{"AdControllerHost::funnelStart"};
    Tavo::Seam<void(int step, const std::string& result)> funnelStep{"AdControllerHost::funnelStep"};
    Tavo::Seam<void(const std::string& placement, const std::string& source, const std::string& action)> adActionMetric{
        "AdControllerHost::adActionMetric"};
    // Event 4201: which ad app key the ads started with.
    Tavo::Seam<void(bool nonCoppa)> adAppKeyEvent{"AdControllerHost::adAppKeyEvent"};
    Tavo::Seam<void(int rewardType)> countWatchedAd{"AdControllerHost::countWatchedAd"};
    // A rewarded ad's result, handed to the screens that offer ads (message 15) while it lives.
    Tavo::Seam<void(const AdWatchResult& result)> sendAdResult{"AdControllerHost::sendAdResult"};
    Tavo::Seam<void(const std::string& line)> console{"AdControllerHost::console"};
    // Whether the SDK wrapper started the SDKs and gave them a user id, and its ads component.
    Tavo::Seam<bool()> sdkReady{"AdControllerHost::sdkReady"};
    Tavo::Seam<std::shared_ptr<vokads::IAdvertising>()> ads{"AdControllerHost::ads"};
};

class AdController {
public:
    using RewardCallback = std::function<void(bool granted, int amount)>;
    using InterstitialLoadCallback = std::function<void(bool loaded, const std::string& message)>;

    static AdController& GetInstance();

    void SetHost(AdControllerHost host) { mHost = std::move(host); }
    // The host as set: the game adds the parts it owns (metrics, music, loaders) to the
    // platform's.
    AdControllerHost& Host() { return mHost; }
    // Back to a fresh controller (tests and the application's shutdown); the host stays.
    void Reset();

    void SetAdFlowCallback(RewardCallback callback) { mRewardCallback = std::move(callback); }
    void ShowRewardedAd(int rewardType, const std::string& source);
    // A rewarded ad for one asker: its callback hears this ad's outcome exactly once, at once
    // with (false, 0) when the ad cannot open (another asker's ad is under way, no network, none
    // ready), and never another asker's outcome. The screens ask through this.
    void RequestRewardedAd(int rewardType, const std::string& source, RewardCallback callback);
    // An ad is open, or waits for the player's confirmation: a second one is refused.
    bool IsAdUnderWay() const { return !mCanOpenAd || mAwaitingConfirmation; }
    bool IsRewardedAdAvailable(int rewardType);
    void PreloadRewardedAd(int rewardType);
    bool IsAdFrequencyEnabled() const;
    bool IsDoubleCoinsByAdAllowed() const;
    void ShowOfferwall();
    void OpenOfferwallPopup();
    void LoadInterstitial(InterstitialLoadCallback callback);
    bool ShowInterstitial();
    bool IsInterstitialReady();
    void ReportAdAppKey(bool nonCoppa);

    void FinishRewardedAd(bool granted, int amount);
    void OnVideoStarted();
    void OnShowFailed(const std::string& message);
    void OnRewardedAdClosed();
    void OnAdClicked();
    void OnRewardReceived(int amount, int count);
    void OnWatchConfirmationButton(const std::string& buttonName);
    // An offerwall that failed to show, reported only while the network is reachable.
    void OnShowFailedIfReachable(const std::string& message);
    // How long an ad closed without its reward waits for the reward before it ends unpaid.
    static constexpr int kRewardWaitMilliseconds = 3000;
    // The offerwall's thank-you popup (when the network is reachable).
    void ShowOfferwallThankYou();

    // The interstitial load callback the listener answers once.
    bool HasInterstitialLoadCallback() const { return static_cast<bool>(mInterstitialLoadCallback); }
    void AnswerInterstitialLoad(bool loaded, const std::string& message);

    bool CanOpenAd() const { return mCanOpenAd; }
    bool IsLoaderUp() const { return mLoaderUp; }
    bool IsAdsReady() const { return mAdsReady; }
    int GetRewardType() const { return mRewardType; }
    int GetRewardsReceived() const { return mRewardsReceived; }
    bool IsOfferwallAvailable() const { return mOfferwallAvailable; }
    void SetOfferwallAvailable(bool available) { mOfferwallAvailable = available; }
    const AdFlow& Flow() const { return mFlow; }
    void FunnelStep(int step, const std::string& result);
    void ShowNoMoreAdsPopup();

private:
    bool sdkReady() const;
    std::shared_ptr<vokads::IAdvertising> ads() const;
    bool reachable() const;
    bool IsDeviceAllowedForIncentivisedAds() const;
    void ShowNoConnectionPopup();
    void ShowWatchConfirmation();
    void OpenAd(int funnelStep);
    void PresentRewardedAd(int rewardType);
    // The wait of the ad opened as `serial` for its reward is over.
    void OnRewardWaitOver(int serial);
    void hideLoader();

    AdControllerHost mHost;
    RewardCallback mRewardCallback;
    InterstitialLoadCallback mInterstitialLoadCallback;
    bool mLoaderWasHidden = false;
    bool mAdsReady = false;
    bool mCanOpenAd = true;
    int mRewardsReceived = 0;
    int mLastRewardAmount = 0;
    IncentivisedAdsProhibitedHardwareModels mProhibitedModels;
    AdFlow mFlow;
    bool mLoaderUp = false;
    bool mAwaitingConfirmation = false;
    std::string mSource;
    int mRewardType = -1;
    int mAdSerial = 0;  // counts the ads opened: a late timer of an earlier ad finds another number
    bool mOfferwallAvailable = true;
};

} // namespace Tavo
