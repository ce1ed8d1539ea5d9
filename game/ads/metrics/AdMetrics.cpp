/*
 * Turns ad activity into telemetry events and keeps the record of a reward that is still owed.
 * Each event is an array of ten values whose position is its meaning; send() turns it into pairs
 * and hands them to the sources' track hook or to TrackCustomEvent. A funnel needs Start before
 * its steps, because Send reuses the context Start stored. The watch tracker combines its session
 * counters with the player's counts and limits. A pending reward is recorded by Set, marked due by
 * the ad's end and paid or discarded by Settle.
 */
#include "game/ads/metrics/AdMetrics.h"

#include "game/ads/metrics/MetricsWrapper.h"
#include "game/data/CommonDataCache.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>

namespace Tavo {

namespace {

// The index is the funnel step, 0 to 8, so the order of the names must not change.
const char* const kStepNames[] = {"Ad Request Sent", "Ad Request Response Received", "Ad Loaded", "Ad Started",
                                  "Ad Completed",    "Ad Closed",                    "Reward Granted", "CTA Shown",
                                  "CTA Clicked"};
// Both tables are indexed by reward type and must stay in step: type 2 is reported as "DAILY_SPIN"
// and matched against the placement "free_spin".
const char* const kWatchNames[] = {"FREE_COIN", "DAILY_CHALLENGE", "DAILY_SPIN", "FREE_STORE", "DOUBLE_COINS", "MOSSEL_QZ2"};
const char* const kWatchPlacements[] = {"free_coins", "retry_dc", "free_spin", "free_chest", "Double_Coins", "mossel_qz2"};

std::string newFunnelId()
{
    // One generator, seeded once, serves all funnels; the lock keeps concurrent callers from
    // corrupting its state.
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    char buffer[40];
    // Two 64-bit draws of 16 hex digits each give a 32-character id, which fits the buffer with
    // its terminator.
    std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return buffer;
}

void send(const AdMetricsSources& sources, int eventId, const std::array<std::optional<std::string>, 10>& values)
{
    const TrackingPairs pairs = TextPairs(values);
    if (sources.track)
        sources.track(eventId, pairs);
    else
        TrackCustomEvent(eventId, pairs);
}

std::string decimal(double value, const char* format)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Only a type whose offer some screen counts reports its showings; the others keep the slot empty.
std::optional<int> displaysOf(std::uint16_t displays)
{
    return displays ? std::optional<int>(displays) : std::nullopt;
}

bool validType(int rewardType)
{
    // The bound 6 is also the length of the two watch tables and of the tracker's three arrays; a
    // new reward type has to extend them all.
    return rewardType >= 0 && rewardType < 6;
}

} // namespace

const char* AdFunnelStepName(int step)
{
    // A step outside the table takes the name of step 0: 7 gives "CTA Shown", while 9 or -1 gives
    // "Ad Request Sent".
    return step >= 1 && step <= 8 ? kStepNames[step] : kStepNames[0];
}

void AdFunnel::Start(const std::string& placement, int step, const std::string& provider, const std::string& result,
                     const std::string& extra, const std::string& abTestId)
{
    // Until SetAdId names the loaded ad, the placement stands in as the ad's name.
    mPlacement = mAdName = placement;
    mProvider = provider;
    mExtra = extra;
    mAbTestId = abTestId;
    // The new id must exist before Send, which puts it in the first slot; restarting the same
    // funnel object thus separates the steps of two ads.
    mFunnelId = newFunnelId();
    Send(step, result);
}

void AdFunnel::Send(int step, const std::string& result)
{
    send(mSources, 4200,
         {mFunnelId, mPlacement, std::string(AdFunnelStepName(step)), mProvider, mAdName, mExtra, result, mAbTestId,
          ReadContext(mSources.userId), decimal(ReadContext(mSources.appClock), "%.6f")});
    // The context is emptied after the event went out, so the failing step still carries its id
    // and placement. The match is case-sensitive: "LOAD_FAILED" ends the funnel, "Failed" does
    // not. Steps sent afterwards have an empty id until the next Start.
    if (result.find("FAILED") != std::string::npos)
        mFunnelId.clear(), mPlacement.clear(), mProvider.clear(), mAdName.clear(), mExtra.clear(), mAbTestId.clear();
}

void SendAdMetric(const AdMetricsSources& sources, const std::string& category, const std::string& action,
                  const std::string& label, int value)
{
    // The two empty strings hold slots six and seven, which keeps the device, user and session ids
    // in the last three.
    send(sources, 3651,
         {ReadContext(sources.advertisingId), category, action, label, std::to_string(value), std::string(),
          std::string(), ReadContext(sources.deviceId), ReadContext(sources.userId), ReadContext(sources.sessionId)});
}

void SendAdActionMetric(const AdMetricsSources& sources, const std::string& placement, const std::string& source,
                        const std::string& action)
{
    // Any source with a lowercase "chest" in it is reported under one name: "free_chest" becomes
    // "MysteryChest", while "daily_spin" goes out unchanged.
    const std::string reported = source.find("chest") != std::string::npos ? "MysteryChest" : source;
    send(sources, 3730,
         {reported, std::string(), std::string(), std::string(), action,
          decimal(ReadContext(sources.lifetimeSpend), "%lf"), placement, ReadContext(sources.deviceId),
          ReadContext(sources.userId), ReadContext(sources.sessionId)});
}

void SendAdAppKeyEvent(const AdMetricsSources& sources, bool nonCoppa)
{
    send(sources, 4201,
         {std::string(nonCoppa ? "NON-COPPA Appkey" : "COPPA Appkey"), std::string(), std::string(), std::string(),
          std::string("Ironsource"), std::string(nonCoppa ? "No" : "Yes"), std::string(),
          ReadContext(sources.deviceId), ReadContext(sources.userId), ReadContext(sources.sessionId)});
}

// Types 0, 1, 2 and 4 take count and limit from the count source. Type 3 takes its limit from
// there but its count from the tracker's own store count. Type 5 has neither and reads 0 of 0. An
// unknown type gives an empty name with zeros.
AdPlacementInfo RewardedAdWatchTracker::GetPlacementInfo(int rewardType) const
{
    if (!validType(rewardType))
        return {};
    AdPlacementInfo info;
    if (rewardType != 5 && rewardType != 3 && mCounts)
        info = mCounts(rewardType);
    if (rewardType == 3) {
        info.count = mFreeStoreCount;
        if (mCounts)
            info.limit = mCounts(3).limit;
    }
    // Set last, so the table's name replaces whatever name the count source returned.
    info.name = kWatchNames[rewardType];
    return info;
}

void RewardedAdWatchTracker::SendWatchMetric(const std::string& name, std::int64_t count, std::int64_t limit,
                                             int sessionCount, std::optional<int> offerDisplays)
{
    std::optional<std::string> displays;
    if (offerDisplays)
        displays = std::to_string(*offerDisplays);
    // A negative number means not known: the free-store count starts at -1 and is reported as
    // "NA", whereas 0 is reported as "0".
    const auto orNA = [](std::int64_t v) { return v < 0 ? std::string("NA") : std::to_string(v); };
    send(mSources, 4127,
         {name, orNA(count), orNA(limit), std::to_string(sessionCount), std::nullopt, displays,
          std::to_string(static_cast<long long>(ReadContext(mSources.appClock))), ReadContext(mSources.deviceId),
          ReadContext(mSources.userId), ReadContext(mSources.sessionId)});
}

void RewardedAdWatchTracker::OnAdWatched(int rewardType, bool failed, const std::string& placement)
{
    // The placement must be the one that belongs to the type, so a result meant for another screen
    // sends nothing: type 3 passes with "free_chest" but not with "free_spin".
    if (failed || !validType(rewardType) || placement != kWatchPlacements[rewardType])
        return;
    const AdPlacementInfo info = GetPlacementInfo(rewardType);
    const auto index = static_cast<std::size_t>(rewardType);
    SendWatchMetric(info.name, info.count, info.limit, mSessionCounts[index], displaysOf(mOfferDisplays[index]));
}

void RewardedAdWatchTracker::OnAdWatched(int rewardType, const AdWatchResult* result)
{
    if (result)
        OnAdWatched(rewardType, result->failed, result->placement);
}

// Offering arms the type; withdrawing the offer sends the watch metric once the allowance is used
// up and then disarms it, so repeated calls do not send it again. All types start armed, so the
// first withdrawal can already report.
void RewardedAdWatchTracker::SetPending(int rewardType, bool offered)
{
    if (!validType(rewardType))
        return;
    std::uint16_t& pending = mPending[static_cast<std::size_t>(rewardType)];
    if (offered) {
        pending = 1;
        return;
    }
    if (pending != 1)
        return;
    const AdPlacementInfo info = GetPlacementInfo(rewardType);
    // With 4 of 5 ads watched the type stays armed; with 5 of 5 it reports. Type 0 is never
    // reported from here and stays armed.
    if (rewardType != 0 && info.count >= info.limit) {
        const auto index = static_cast<std::size_t>(rewardType);
        SendWatchMetric(info.name, info.count, info.limit, mSessionCounts[index], displaysOf(mOfferDisplays[index]));
        pending = 0;
    }
}

void RewardedAdWatchTracker::CountWatched(int rewardType)
{
    if (validType(rewardType))
        ++mSessionCounts[static_cast<std::size_t>(rewardType)];
}

void RewardedAdWatchTracker::CountOfferDisplayed(int rewardType)
{
    if (validType(rewardType))
        ++mOfferDisplays[static_cast<std::size_t>(rewardType)];
}

void RewardedAdWatchTracker::CountStoreVisit()
{
    // Lifting the starting -1 to 0 first makes the first visit count as 1; at 65535 the count
    // stays put.
    mFreeStoreCount = std::min<std::int32_t>(std::max<std::int32_t>(mFreeStoreCount, 0) + 1, 0xFFFF);
}

bool RewardedAdWatchTracker::IsPending(int rewardType) const
{
    return validType(rewardType) && mPending[static_cast<std::size_t>(rewardType)] == 1;
}

void PendingAdRewards::save()
{
    if (mSave)
        mSave();
}

void PendingAdRewards::Set(int rewardType, int amount, const std::string& userId)
{
    // Replaces any earlier record. The finished flag is left alone; OnAdRequested is what clears
    // it.
    mData.mPendingAdReward = std::make_unique<PendingAdReward>(PendingAdReward{rewardType, amount, userId});
    save();
}

void PendingAdRewards::OnAdRequested()
{
    mData.mAdFinishedPendingAdRewards = false;
    save();
}

void PendingAdRewards::OnRewardEarned(int amount)
{
    // Without a record there is nothing to make due, so the flag is not touched and nothing is
    // saved.
    if (!mData.mPendingAdReward)
        return;
    // Types 0 and 5 pay coins (GrantPendingReward): the ad decides how many.
    if (mData.mPendingAdReward->mType == 0 || mData.mPendingAdReward->mType == 5)
        mData.mPendingAdReward->mReward = amount;
    mData.mAdFinishedPendingAdRewards = true;
    save();
}

void PendingAdRewards::OnAdFinished()
{
    mData.mAdFinishedPendingAdRewards = true;
    save();
}

void PendingAdRewards::Drop(bool saveNow)
{
    // The finished flag survives the drop. Without saveNow the change stays in memory until
    // something else saves the data.
    mData.mPendingAdReward.reset();
    if (saveNow)
        save();
}

bool PendingAdRewards::IsForUser(const std::string& userId) const
{
    // No record means false for any user, even an empty id.
    return mData.mPendingAdReward && mData.mPendingAdReward->mUserId == userId;
}

bool PendingAdRewards::Settle(const std::string& currentUserId, const PendingRewardGrantHost& host)
{
    if (!IsForUser(currentUserId))
        return false;
    // Copied, so the grant works on fixed values even if a host callback changes the record
    // meanwhile.
    const PendingAdReward reward = *mData.mPendingAdReward;
    // A coin reward the ad never paid has no amount: nothing is due.
    const bool coins = reward.mType == 0 || reward.mType == 5;
    // A finished ad of type 0 with amount 0 pays nothing, whereas type 1 with amount 0 is due,
    // since its grant does not use the amount.
    const bool due = mData.mAdFinishedPendingAdRewards && (!coins || reward.mReward > 0);
    if (due)
        GrantPendingReward(reward.mType, reward.mReward, host);
    // A record that was not due is dropped too, so an unfinished ad of this user cannot be paid at
    // a later sync.
    Drop(true);
    return due;
}

void GrantPendingReward(int rewardType, int amount, const PendingRewardGrantHost& host)
{
    switch (rewardType) {
    case 0:
    case 5:
        host.earnCoins(amount, "QZ2");
        host.showPopup("", "You have earned coins by watching an Ad.");
        break;
    case 1:
        host.setFreeDailyChallenge();
        host.showPopup("RETRY DAILY CHALLENGE", "Your next Daily Challenge retry is complimentary.");
        break;
    case 2:
        host.grantFreeAdSpins(amount);
        break;
    case 3:
        // Type 3 only writes a console line; no coins, spins or popup come from here.
        host.console("Reward for Free Store SKU");
        break;
    default:
        // Reached by type 4 and by every value outside 0 to 5.
        host.showPopup("ADS", "Something went wrong");
        host.console("AdFlowManager WHAAAAAA??");
        break;
    }
}

} // namespace Tavo
