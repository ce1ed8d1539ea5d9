/*
 * Adapts the SDK wrapper to the revenue interface the application uses. Nearly every call is a
 * plain forward and no state is kept here, so the wrapper, held by reference, must outlive this
 * object.
 */
#include "app/application/parts/ZubRevenueSdk.h"

#include "game/ads/sdk/ZubSDKWrapper.h"

namespace Tavo {

void ZubRevenueSdk::Init()
{
    mWrapper.Init();
}

void ZubRevenueSdk::ShowAgeGate(std::function<void()> onDone)
{
    mWrapper.ShowAgeGate(std::move(onDone));
}

bool ZubRevenueSdk::IsAgeRestricted() const
{
    return mWrapper.IsAgeRestricted();
}

bool ZubRevenueSdk::IsDobHandedOver() const
{
    // The handed-over mark is the wrapper's age gate flag: SetDobHandedOver sets it, and nothing
    // here clears it.
    return mWrapper.IsAgeGateDone();
}

void ZubRevenueSdk::SetDobHandedOver()
{
    mWrapper.SetAgeGateDone(true);
}

int64_t ZubRevenueSdk::GetDob() const
{
    return mWrapper.GetUserDobInSeconds();
}

void ZubRevenueSdk::SetDob(int64_t secondsSince1970)
{
    mWrapper.SetUserDobInSeconds(secondsSince1970);
}

ConsentInfo ZubRevenueSdk::GetConsentInfo() const
{
    // One status is fetched and all the fields are copied from it, so they describe the same
    // moment. The two interstitial values say whether GDPR (A) and CCPA (B) apply, not whether the
    // player agreed.
    const ConsentStatus status = mWrapper.GetConsentStatus();
    ConsentInfo info;
    info.ageKnown = status.status.ageGroupKnown;
    info.underAge = status.status.underAge;
    info.teen = status.status.teen;
    info.thirdPartyTargetedAds = status.status.adsAccepted;
    info.trackingConsentApplies = status.status.attApplies;
    info.trackingOptedIn = status.status.attAccepted;
    info.interstitialConsentA = status.gdprApplies;
    info.interstitialConsentB = status.ccpaApplies;
    return info;
}

void ZubRevenueSdk::SetConsent(int32_t kind, bool value)
{
    mWrapper.SetConsent(kind, value, true, false);
}

bool ZubRevenueSdk::GetPrivacyFlag(int32_t kind) const
{
    const ConsentStatus status = mWrapper.GetConsentStatus();
    // A kind other than 0 or 1 reads as not granted.
    switch (kind) {
    // The game's own targeted ads: the player's kept choice, else the ads answer.
    case 0: return mWrapper.QzTargetedAdsChoice();
    case 1: return status.status.noticeAccepted;
    default: return false;
    }
}

std::function<void()> ZubRevenueSdk::TakePendingCompletion()
{
    return mWrapper.TakeAgeGateCompletion();
}

} // namespace Tavo
