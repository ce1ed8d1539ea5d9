/*
 * Runs one interstitial cycle at a time as a state machine: idle, loading, loaded, showing, done,
 * with failed on the way to done. Repeated calls of Update move it on by loading and showing,
 * while the marketing component's callbacks report results and set the states in between. Progress
 * goes out as tracking events and funnel steps, using the ad ids kept in the shared in-house
 * session. After done, ResetToIdle has to be called before another ad can load.
 */
#include "game/features/liveops/inhouseads/VexlinInterstitial.h"

#include "game/features/liveops/inhouseads/InHouseAdTracking.h"
#include "game/net/UsageConsent.h"

namespace Tavo {

namespace {
// Funnel steps of the interstitial.
constexpr int kStepResponse = 1;
constexpr int kStepLoaded = 2;
constexpr int kStepStarted = 3;
constexpr int kStepClosed = 5;
// Step numbers are not the sending order: an ad the player acted on sends 8 just before 5.
constexpr int kStepCtaClicked = 8;
}  // namespace

// mFunnel is built from mHost because host has been moved from by then; members initialise in
// declaration order, so mHost must be declared before mFunnel.
VexlinInterstitial::VexlinInterstitial(Vexlin::ServicePlatform::Mossel& marketing,
                                       AdvertTargetingProviderList providers, VexlinInterstitialHost host)
    : mMarketing(marketing), mProviders(std::move(providers)), mHost(std::move(host)), mFunnel(mHost.funnel)
{
    // The throttle gets its own copy of sampledIn and needs nothing from this object. With
    // sampledIn unset, probability 1.0 passes and 0.25 does not.
    mMarketing.SetThrottle(std::make_shared<Vexlin::ServicePlatform::GameMarketingThrottle>(
        [sampledIn = mHost.sampledIn](const char* key, double probability) {
            return sampledIn.CallOr(probability >= 1.0, key, probability);
        }));
}

void VexlinInterstitial::Trace(const std::string& line) const
{
    if (mHost.debugTrace)
        mHost.debugTrace(line);
}

void VexlinInterstitial::ResetToIdle()
{
    // A failed cycle is refused here until Update has turned it into done.
    if (mState == kIdle || mState == kDone)
        mState = kIdle;
    else
        Trace("ResetToIdle: can't reset to idle, previous cycle not done.\n");
}

bool VexlinInterstitial::LoadAd()
{
    if (mState != kIdle) {
        Trace("LoadAd: An ad is already pending.\n");
        return false;
    }
    if (mPlacement.empty()) {
        Trace("LoadAd: Must set up a placement first.\n");
        return false;
    }
    // The request carries the player's targeting (ids, balances, spending): none before the
    // player's usage-sharing consent, and none after a refusal.
    if (!UsageConsent::IsGiven()) {
        Trace("LoadAd: no usage-sharing consent; nothing is requested.\n");
        return false;
    }
    AdvertTargetingParams params;
    mProviders.CollectParams(params);
    InHouseAdSession& session = GetInHouseAdSession();
    // Copied before params["uuid"] is read below, which adds an empty entry when no provider gave
    // one.
    session.lastTargetingParams = params;
    // Set before the request, since a callback that runs inside LoadAd would otherwise have its
    // loaded or failed state overwritten.
    mState = kLoading;
    session.adId.clear();
    session.secondAdId.clear();
    TrackInHouseAdEvent("AdRequested");
    mFunnel.Start(mPlacement, 0, "Interstitial", "SUCCESS", std::string(), "A/B Test ID - not implemented");
    const std::string uuid = params["uuid"];
    mMarketing.LoadAd(
        mPlacement, uuid, params, [this](bool success, const std::string& text) { OnLoaded(success, text); },
        [this](Vexlin::ServicePlatform::MOSSEL_ERROR /*kind*/, int code) { OnRequestFailed(code); });
    return true;
}

void VexlinInterstitial::OnLoaded(bool success, const std::string& text)
{
    Trace(std::string("LoadAd callback called. didLoadSucceed: ") + (success ? "true" : "false") + "\n");
    if (!success) {
        // The failure text doubles as the event name: "NoImage" is tracked as such and reaches the
        // funnel as "FAILED - NoImage".
        TrackInHouseAdEvent(text);
        mFunnel.Send(kStepResponse, "FAILED - " + text);
        mState = kFailed;
        return;
    }
    mState = kLoaded;
    const std::shared_ptr<Vexlin::ServicePlatform::IAd> current = mMarketing.GetCurrentAd();
    Vexlin::ServicePlatform::IAd* ad = current.get();
    // For a wrapper, the ids come from the ad inside it, one level down.
    if (ad && ad->GetWrappedAd())
        ad = ad->GetWrappedAd();
    InHouseAdSession& session = GetInHouseAdSession();
    session.adId = ad ? ad->mId : std::string();
    session.secondAdId = ad ? ad->mProvider : std::string();
    TrackInHouseAdEvent("AdReceived");
    // The answer and the load are the loaded ad's steps: they go out under its id.
    mFunnel.SetAdId(session.adId);
    mFunnel.Send(kStepResponse, "SUCCESS");
    mFunnel.Send(kStepLoaded, "SUCCESS");
}

void VexlinInterstitial::OnRequestFailed(int code)
{
    // A 404 reply gives "FailedRequest:404".
    const std::string name = "FailedRequest:" + std::to_string(code);
    TrackInHouseAdEvent(name);
    mFunnel.Send(kStepResponse, "FAILED - " + name);
    mState = kFailed;
}

bool VexlinInterstitial::ShowAd()
{
    switch (mState) {
    case kIdle: Trace("ShowAd: called before LoadAd; nothing to show!\n"); return false;
    case kLoading: Trace("ShowAd: ad is not ready yet.\n"); return false;
    case kShowing: Trace("ShowAd: ad is already being shown.\n"); return false;
    case kDone: Trace("ShowAd: already done.\n"); return false;
    case kLoaded: break;
    default: Trace("ShowAd: unknown state\n"); return false;
    }
    Trace("Showin' all the ads.");
    // Set first because the callbacks may run within ShowAd; setting it afterwards would undo a
    // done or failed state.
    mState = kShowing;
    mHost.pauseMusic();
    mMarketing.ShowAd([this](bool actionTaken) { OnAdClosed(actionTaken); }, [this] { OnAdOpened(); },
                      [this](bool success, const std::string& text) { OnAdShown(success, text); });
    return true;
}

void VexlinInterstitial::OnAdClosed(bool actionTaken)
{
    mHost.resumeMusic();
    Trace("CloseAd callback called.\n");
    // Has to come after the show result: a result arriving later would set kShowing again, and
    // Update would go on answering true.
    mState = kDone;
    if (actionTaken)
        mFunnel.Send(kStepCtaClicked, "SUCCESS");
    mFunnel.Send(kStepClosed, "SUCCESS");
}

void VexlinInterstitial::OnAdOpened()
{
    mState = kShowing;
    Trace("OpenAd callback called.\n");
    TrackInHouseAdEvent("AdOpened");
}

void VexlinInterstitial::OnAdShown(bool success, const std::string& text)
{
    Trace("ShowAd callback called.\n");
    if (success) {
        mState = kShowing;
        TrackInHouseAdEvent("AdDisplayed");
        mFunnel.Send(kStepStarted, "SUCCESS");
    } else {
        mState = kFailed;
        mFunnel.Send(kStepStarted, "FAILED - " + text);
    }
}

// True means the cycle is still busy. A refused load leaves the state idle, so the next call tries
// again.
bool VexlinInterstitial::Update()
{
    switch (mState) {
    case kIdle:
        if (mPlacement.empty())
            return false;
        return LoadAd();
    case kLoading:
    case kShowing: return true;
    case kLoaded:
        // In kGameState the loaded ad is given up unseen. This call still answers true; the next
        // one reports the end.
        if (mHost.gameState() == kGameState)
            mState = kDone;
        else
            ShowAd();
        return true;
    case kFailed: mState = kDone; return false;
    default: return false;
    }
}

void VexlinInterstitial::SetPlayerInfo(bool flag)
{
    mMarketing.SetUserId(mHost.playerServicesId.CallOr(std::string()));
    mMarketing.SetConsentFlagA(flag);
}

}  // namespace Tavo
