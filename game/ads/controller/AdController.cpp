/*
 * Takes a rewarded ad from the request through checks, an optional confirmation and the SDK's show
 * call to one common ending that resumes the music, answers the asker and preloads again. The
 * SDK's events come back through the On... methods; reward and close may arrive in either order,
 * and the flow state remembers which came first. The pending flags mCanOpenAd and
 * mAwaitingConfirmation keep a second rewarded ad out meanwhile. The game is reached through the
 * host's entries, so those must be set first, and the app key must be reported before a rewarded
 * ad counts as available. Interstitials and the offerwall take shorter paths outside that state.
 */
#include "game/ads/controller/AdController.h"

#include "game/ads/metrics/AdMetrics.h"
#include "sdk/vokads/api/Advertising.h"

namespace Tavo {

namespace {

// Both tables are indexed by RewardType and must keep its order. This one has an extra entry, so
// that kRewardCount itself has a name.
const char* const kFunnelNames[kRewardCount + 1] = {"FREE_COIN",    "DAILY_CHALLENGE", "DAILY_SPIN", "FREE_STORE_SKU",
                                                    "DOUBLE_COINS", "MOSSEL_QZ2",      "COUNT"};
const char* const kPlacements[kRewardCount] = {"free_coins",   "retry_dc",   "free_spin",
                                               "free_chest",   "Double_Coins", "mossel_qz2"};

// A popup with one button that only closes it.
AdPopup closingPopup(const char* title, const char* message, const char* label)
{
    AdPopup popup;
    popup.title = title;
    popup.message = message;
    popup.positiveLabel = label;
    return popup;
}

template <typename F, typename... Args>
void call(const F& f, Args&&... args)
{
    f(std::forward<Args>(args)...);
}

} // namespace

const char* RewardFunnelName(int rewardType)
{
    // The upper bound is inclusive here: 6 gives "COUNT", while 7 or -1 gives an empty string.
    return rewardType >= 0 && rewardType <= kRewardCount ? kFunnelNames[rewardType] : "";
}

const char* RewardPlacement(int rewardType)
{
    // The upper bound is exclusive here, as the table has no entry for 6: both 6 and -1, the value
    // for no reward type, give the default placement.
    return rewardType >= 0 && rewardType < kRewardCount ? kPlacements[rewardType] : "DefaultRewardedVideo";
}

bool IncentivisedAdsProhibitedHardwareModels::ContainsHardwareModel(const std::string& model) const
{
    // Whole-string, case-sensitive comparison: "iPhone2,1" does not match "iPhone2,10".
    for (const std::string& entry : mModels)
        if (entry == model)
            return true;
    return false;
}

AdController& AdController::GetInstance()
{
    static AdController controller;
    return controller;
}

void AdController::Reset()
{
    // The host is moved out before the assignment overwrites all members and put back afterwards.
    // The object itself stays in place, so a captured this remains valid, but the app key has to
    // be reported again.
    AdControllerHost host = std::move(mHost);
    *this = AdController();
    mHost = std::move(host);
}

bool AdController::sdkReady() const { return mHost.sdkReady.CallOr(false); }

std::shared_ptr<vokads::IAdvertising> AdController::ads() const { return mHost.ads.CallOr(nullptr); }

bool AdController::reachable() const { return mHost.networkReachable.CallOr(false); }

bool AdController::IsAdFrequencyEnabled() const { return mHost.throttle.CallOr(false, "enableAdFrequency"); }

bool AdController::IsDoubleCoinsByAdAllowed() const { return mHost.throttle.CallOr(false, "allow2XCoinsByAd"); }

bool AdController::IsDeviceAllowedForIncentivisedAds() const
{
    // An unknown model counts as prohibited: without this entry no rewarded ad is ever available.
    if (!mHost.hardwareModel)
        return false;
    return !mProhibitedModels.ContainsHardwareModel(mHost.hardwareModel());
}

bool AdController::IsRewardedAdAvailable(int rewardType)
{
    if (!mAdsReady || !IsDeviceAllowedForIncentivisedAds() || !reachable() || !sdkReady())
        return false;
    auto component = ads();
    return component && component->isLoaded(kAdTypeRewarded, RewardPlacement(rewardType), {});
}

void AdController::PreloadRewardedAd(int rewardType)
{
    // The frequency throttle gates preloading only; an ad that is already loaded can still be
    // shown with it off.
    if (!sdkReady() || !mAdsReady || !reachable() || !IsAdFrequencyEnabled())
        return;
    auto component = ads();
    if (!component)
        return;
    if (!component->isLoaded(kAdTypeRewarded, RewardPlacement(rewardType), {}))
        component->load(kAdTypeRewarded, RewardPlacement(rewardType), {});
}

void AdController::FunnelStep(int step, const std::string& result)
{
    call(mHost.funnelStep, step, result);
}

void AdController::ShowRewardedAd(int rewardType, const std::string& source)
{
    if (IsAdUnderWay()) {
        // Refused; the ad under way keeps its reward type and its pending reward's flag, which
        // its own end still needs.
        call(mHost.funnelStart, std::string(RewardFunnelName(rewardType)));
        FunnelStep(1, "FAILED - ad already opened");
        return;
    }
    // Clears what an earlier ad may have left; OnRewardReceived sets it again once this ad has
    // paid.
    call(mHost.setAdFinishedToAwardPendingRewards, false);
    mRewardType = rewardType;
    call(mHost.funnelStart, std::string(RewardFunnelName(rewardType)));
    if (!reachable()) {
        ShowNoConnectionPopup();
        mRewardType = -1;
        return;
    }
    if (!IsRewardedAdAvailable(rewardType)) {
        // Runs before the type is reset, because the popup also preloads the placement of
        // mRewardType.
        ShowNoMoreAdsPopup();
        mRewardType = -1;
        return;
    }
    FunnelStep(1, "SUCCESS");
    mSource = source;
    // While the question is open mCanOpenAd is still true; it is mAwaitingConfirmation that makes
    // IsAdUnderWay refuse another ad.
    if (mHost.countryCode() == "DE") {
        ShowWatchConfirmation();
        return;
    }
    // A negative step means that OpenAd reports no funnel step of its own.
    OpenAd(-1);
}

void AdController::RequestRewardedAd(int rewardType, const std::string& source, RewardCallback callback)
{
    // Shared, because std::function copies its target: the copy kept as the flow callback and the
    // local one must empty the same asker.
    auto asker = std::make_shared<RewardCallback>(std::move(callback));
    const RewardCallback answerOnce = [asker](bool granted, int amount) {
        // Emptied before it is called, so a second answer, even one made from inside the callback,
        // finds nothing to call.
        RewardCallback answer = std::move(*asker);
        *asker = nullptr;
        if (answer)
            answer(granted, amount);
    };
    if (IsAdUnderWay()) {
        ShowRewardedAd(rewardType, source);  // reports the refusal; the ad under way keeps its asker
        answerOnce(false, 0);
        return;
    }
    // Set before the ad is shown, since opening can fail at once and answer within the call. The
    // final check then answers again, which does nothing.
    SetAdFlowCallback(answerOnce);
    ShowRewardedAd(rewardType, source);
    // Refused before anything opened: the asker hears it now.
    if (!IsAdUnderWay())
        answerOnce(false, 0);
}

void AdController::OpenAd(int funnelStep)
{
    call(mHost.showFullScreenLoader);
    mLoaderUp = true;
    mCanOpenAd = false;
    // Tells this ad's reward wait apart from a timer still running for an earlier ad.
    ++mAdSerial;
    call(mHost.pauseMusic);
    // A reward that came after its wait had ended is still noted in the flow; left there, it would
    // make this ad's early close look paid.
    mFlow.Clear();
    // Comes after the loader, music and mCanOpenAd changes, because its failure path undoes them.
    PresentRewardedAd(mRewardType);
    if (funnelStep >= 0)
        FunnelStep(funnelStep, "SUCCESS");
    call(mHost.adActionMetric, std::string(RewardPlacement(mRewardType)), mSource, std::string("Button Clicked"));
}

// Leaves mLoaderUp alone; the callers update it.
void AdController::hideLoader()
{
    call(mHost.hideFullScreenLoader);
}

void AdController::PresentRewardedAd(int rewardType)
{
    mLastRewardAmount = 0;
    // Checked again although ShowRewardedAd did so: the player may have taken a while to confirm,
    // and the network or the loaded ad may be gone.
    if (!IsRewardedAdAvailable(rewardType)) {
        hideLoader();
        hideLoader();
        mLoaderUp = false;
        // Nothing opened: the controller takes the next ad, the music plays again and the asker
        // hears that there was no ad (else it would wait for good).
        mCanOpenAd = true;
        call(mHost.resumeMusic);
        call(mRewardCallback, false, 0);
        ShowNoMoreAdsPopup();
        return;
    }
    if (auto component = ads())
        component->show(kAdTypeRewarded, RewardPlacement(rewardType), {});
}

void AdController::ShowWatchConfirmation()
{
    AdPopup popup;
    popup.title = "Info";
    popup.message = "Video ansehen, um eine Belohnung zu verdienen?";
    popup.positiveLabel = "Ja";
    popup.positiveName = "YES";
    popup.negativeLabel = "Nein";
    popup.negativeName = "NO";
    popup.customFont = true;
    popup.fontName = "San Francisco";
    popup.onButton = [this](const std::string& name) { OnWatchConfirmationButton(name); };
    // Set before the popup is shown, so that an answer given during that call is not ignored.
    mAwaitingConfirmation = true;
    call(mHost.showPopup, popup);
    if (mHost.networkLoaderShowCount() >= 1) {
        call(mHost.hideNetworkLoader);
        mLoaderWasHidden = true;
    }
}

void AdController::OnWatchConfirmationButton(const std::string& buttonName)
{
    if (!mAwaitingConfirmation)
        return;  // an answer to a confirmation already answered
    mAwaitingConfirmation = false;
    // Any name other than "YES" counts as a refusal. OpenAd has not run then, so there is no music
    // or full-screen loader to restore.
    if (buttonName == "YES") {
        if (mLoaderWasHidden) {
            call(mHost.showNetworkLoader);
            mLoaderWasHidden = false;
        }
        OpenAd(3);
        return;
    }
    call(mHost.dropPendingAdReward, false);
    call(mRewardCallback, false, 0);
    FunnelStep(3, "FAILED - AD CLOSED UNINTENTIONALLY");
}

void AdController::ShowNoConnectionPopup()
{
    FunnelStep(1, "FAILED - NO INTERNET CONNECTION");
    call(mHost.showPopup, closingPopup("NO NETWORK CONNECTION",
                                       "Ads are only available when connected to the Internet.  Please check your "
                                       "network connection and try again.",
                                       "OK"));
    call(mHost.dropPendingAdReward, true);
    mCanOpenAd = true;
}

void AdController::ShowNoMoreAdsPopup()
{
    FunnelStep(1, "FAILED - NO MORE ADS AVAILABLE");
    call(mHost.showPopup, closingPopup("Oops! Out of Ads", "Check back later!", "OK"));
    call(mHost.dropPendingAdReward, true);
    PreloadRewardedAd(mRewardType);
}

void AdController::FinishRewardedAd(bool granted, int amount)
{
    call(mHost.resumeMusic);
    call(mHost.setLastVideoAdTime, mHost.now.CallOr(std::int64_t(0)));
    // Saved at once: a reward not granted must not be paid at the next start.
    if (!granted)
        call(mHost.dropPendingAdReward, true);
    // Runs while mCanOpenAd is still false, so a callback that asks for another ad at once is
    // refused. Without a callback no step 6 is sent.
    if (mRewardCallback) {
        mRewardCallback(granted, amount);
        FunnelStep(6, granted ? "SUCCESS" : "FAILED - REWARDS NOT GRANTED");
    }
    call(mHost.resumeMusic);
    hideLoader();
    mLoaderUp = false;
    mCanOpenAd = true;
    // Guards the per-type count and the placement: type 4 is counted and reported as
    // "Double_Coins", -1 is skipped.
    if (mRewardType >= 0 && mRewardType < kRewardCount) {
        call(mHost.countWatchedAd, mRewardType);
        // The screens that offer ads learn how the ad of their placement went.
        AdWatchResult result;
        result.failed = !granted;
        result.placement = RewardPlacement(mRewardType);
        call(mHost.sendAdResult, result);
    }
    PreloadRewardedAd(mRewardType);
}

void AdController::OnVideoStarted()
{
    hideLoader();
    call(mHost.pauseMusic);
    hideLoader();
    mLoaderUp = false;
    FunnelStep(3, "SUCCESS");
    call(mHost.adActionMetric, std::string(RewardPlacement(mRewardType)), mSource, std::string("Video Started"));
}

void AdController::OnShowFailed(const std::string& message)
{
    hideLoader();
    hideLoader();
    mLoaderUp = false;
    // Ends the ad with (false, 0) first; the popup call after it also reports step 1 as failed and
    // preloads again. mRewardType survives both, so the metric below still names the right
    // placement.
    FinishRewardedAd(false, 0);
    ShowNoMoreAdsPopup();
    FunnelStep(3, "FAILED TO SHOW" + message);
    call(mHost.adActionMetric, std::string(RewardPlacement(mRewardType)), mSource, std::string("Failed To Show"));
}

void AdController::OnShowFailedIfReachable(const std::string& message)
{
    if (reachable())
        OnShowFailed(message);
}

void AdController::ShowOfferwallThankYou()
{
    if (!reachable())
        return;
    call(mHost.showPopup,
         closingPopup("Thank You!",
                      "Completed any tasks?\nExpect your rewards to roll in\nautomatically within the next 24-48 hours!"
                      "\n\nTo track the reward status,\nplease check the Offerwall page.",
                      "AWESOME"));
}

void AdController::OnAdClicked()
{
    FunnelStep(8, "SUCCESS");
}

void AdController::OnRewardReceived(int amount, int count)
{
    FunnelStep(4, "SUCCESS");
    mRewardsReceived += count;
    mLastRewardAmount = amount;
    // Due from here on, with the ad's own amount, even if the app dies before the grant.
    call(mHost.rewardEarned, amount);
    call(mHost.setAdFinishedToAwardPendingRewards, true);
    // With the close already seen, the ad ends here. Otherwise the reward is noted and the close
    // ends it: amount 50 is stored now and paid as (true, 50) by OnRewardedAdClosed.
    if (mFlow.CurrentState() == FlowData::kAdClosed) {
        mFlow.RemoveCurrent();
        FinishRewardedAd(true, mLastRewardAmount);
        return;
    }
    mFlow.Push(FlowData::kRewardReceived);
}

void AdController::OnRewardedAdClosed()
{
    if (mFlow.CurrentState() == FlowData::kRewardReceived) {
        mFlow.RemoveCurrent();
        FinishRewardedAd(true, mLastRewardAmount);
        FunnelStep(5, "SUCCESS");
        return;
    }
    mFlow.RemoveCurrent();
    mFlow.Push(FlowData::kAdClosed);
    // The loader covers the wait; FinishRewardedAd takes it down, whether the reward comes or the
    // time runs out.
    mLoaderUp = true;
    call(mHost.showFullScreenLoader);
    FunnelStep(5, "AD CLOSED INTENTIONALLY");
    // A reward may still come a moment after the close; an ad closed before its end never
    // sends one, and the game must not wait for it behind the loader for good.
    const int serial = mAdSerial;
    mHost.runAfter(kRewardWaitMilliseconds, [this, serial] { OnRewardWaitOver(serial); });
}

void AdController::OnRewardWaitOver(int serial)
{
    // Ignores a wait that no longer matters. If the reward came after 1200 ms, the ad has ended
    // and mCanOpenAd is true at 3000 ms. If ad 2 was opened and closed by then, ad 1's timer holds
    // 1 against mAdSerial 2 and cannot cut short ad 2's own wait.
    if (serial != mAdSerial || mCanOpenAd || mFlow.CurrentState() != FlowData::kAdClosed)
        return;
    // Without this, a reward arriving later would find the closed state and finish the same ad a
    // second time.
    mFlow.RemoveCurrent();
    FinishRewardedAd(false, 0);
    call(mHost.showPopup, closingPopup("No Reward", "The ad ended before it paid its reward.", "OK"));
}

void AdController::ShowOfferwall()
{
    if (!sdkReady())
        return;
    // Stays false until SetOfferwallAvailable turns it on again.
    mOfferwallAvailable = false;
    if (auto component = ads())
        component->show(kAdTypeOfferwall, kOfferwallPlacement, {});
}

void AdController::OpenOfferwallPopup()
{
    PreloadRewardedAd(kRewardFreeCoin);
    call(mHost.showView, std::string("OfferWallPopup"));
}

void AdController::LoadInterstitial(InterstitialLoadCallback callback)
{
    auto component = sdkReady() ? ads() : nullptr;
    if (!component) {
        // Nothing will load it: the in-house interstitial's cycle ends now instead of waiting for
        // an answer that never comes.
        if (callback)
            callback(false, "Vok Ads SDK not ready");
        return;
    }
    if (component->isLoaded(kAdTypeInterstitial, kInterstitialPlacement, {})) {
        if (callback)
            callback(true, "Vok Interstitial Ad is Loaded");
        return;
    }
    // Stored before load, so an answer that arrives during that call finds its callback.
    mInterstitialLoadCallback = std::move(callback);
    component->load(kAdTypeInterstitial, kInterstitialPlacement, {});
    call(mHost.console, std::string("VOK ADS INTERSTITIAL LOAD METHOD CALLED"));
}

void AdController::AnswerInterstitialLoad(bool loaded, const std::string& message)
{
    if (!mInterstitialLoadCallback)
        return;
    // Taken out and cleared before the call, so a callback that starts another load keeps the new
    // callback it stores.
    auto callback = std::move(mInterstitialLoadCallback);
    mInterstitialLoadCallback = nullptr;
    callback(loaded, message);
}

bool AdController::ShowInterstitial()
{
    // Also establishes that the ads component exists, which the next call dereferences.
    if (!IsInterstitialReady())
        return false;
    ads()->show(kAdTypeInterstitial, kInterstitialPlacement, {});
    return true;
}

bool AdController::IsInterstitialReady()
{
    auto component = sdkReady() ? ads() : nullptr;
    return component && component->isLoaded(kAdTypeInterstitial, kInterstitialPlacement, {});
}

void AdController::ReportAdAppKey(bool nonCoppa)
{
    // Only the first report sends the event and opens the gate for rewarded ads; until then a
    // request made with a network ends in the out-of-ads popup.
    if (mAdsReady)
        return;
    call(mHost.adAppKeyEvent, nonCoppa);
    mAdsReady = true;
}

} // namespace Tavo
