/*
 * Turns the player data and a set of outside values into text attributes for the SDK, and builds
 * the id the SDK knows the player by. ReportPlayerAttributes sends the id first and then the list,
 * which BuildPlayerAttributes makes afresh on each call. The targeting values in that list are
 * whatever the player data holds at that moment, so ApplyTargetingParameters has to run before the
 * report for new ones to be sent.
 */
#include "game/data/PlayerAttributes.h"

#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"

namespace Tavo {

// A player without a record is still described in full: the spend goes out as "0.000000" and the
// rank is the one for 0 XP.
std::vector<PlayerAttribute> BuildPlayerAttributes(const PlayerDataCache& data, const PlayerAttributeSources& sources)
{
    const PlayerRecord* record = nullptr;
    for (const PlayerRecord& candidate : data.mRecords) {
        if (candidate.mId == data.GetCurrentUserId()) {
            record = &candidate;
            break;
        }
    }
    int32_t maxedOut = 0;
    int32_t unlocked = 0;
    for (const auto& [id, level] : data.mBoostLevels) {
        // Level 11 counts in both totals, level 10 only as unlocked and level 0 in neither.
        maxedOut += level > 10 ? 1 : 0;
        unlocked += level > 0 ? 1 : 0;
    }
    const auto integer = [](int64_t value) { return std::to_string(value); };
    // std::to_string writes a double with six decimals, so 4.99 is sent as "4.990000". The
    // balances are picked by currency type, not in list order: index 3 is shards, 1 gold bars, 0
    // coins and 2 diamonds.
    return {
        {"lifetimeSpent", std::to_string(record != nullptr ? record->mLifeTimeSpent : 0.0), "float"},
        {"numPurchases", integer(data.mCounters.mNumPurchases), "int"},
        {"facebookConnected", data.mSocialConnectedText, "string"},
        {"lastSku", data.mLastSku, "string"},
        {"daysSinceLastPurchase", integer(data.mDaysSinceLastPurchase), "int"},
        {"arps", std::to_string(data.mAverageRevenuePerUser), "float"},
        {"daysSinceLastOpen", integer(data.mDaysSinceLastOpen), "int"},
        {"daysSinceInstall", integer(sources.mDaysSinceInstall), "int"},
        {"countryCode", sources.mCountryCode, "string"},
        {"appVersion", sources.mAppVersion, "string"},
        {"osVersion", sources.mOsVersion, "string"},
        {"platform", "ios", "string"},
        {"shardBalance", integer(sources.mBalances[3]), "int"},
        {"goldbarBalance", integer(sources.mBalances[1]), "int"},
        {"coinBalance", integer(sources.mBalances[0]), "int"},
        {"diamondBalance", integer(sources.mBalances[2]), "int"},
        {"boostsMaxedOut", integer(maxedOut), "int"},
        {"boostsUnlocked", integer(unlocked), "int"},
        {"playerRank", integer(GetPlayerRankFromXP(record != nullptr ? static_cast<uint64_t>(record->mXP) : 0)), "int"},
    };
}

// The default user is tested first, since all such players share one id and need the identity id
// to tell them apart. A social login wins over an Apple one when the tracker reports both.
std::string MakeSdkUserId(PlayerDataCache& data, const std::string& playerIdentityId, const std::string& secondaryId)
{
    UserTracker tracker(data);
    if (tracker.GetUserId() == PlayerDataCache::kDefaultUserId)
        return "S_" + playerIdentityId;
    const std::string id = tracker.GetUserIdOrEmpty(secondaryId);
    if (tracker.PlayerIsLoggedIn())
        return "FB_" + id;
    if (tracker.PlayerIsAppleSignIn())
        return "A_" + id;
    return id;
}

PlayerAttributeReporter::PlayerAttributeReporter(PlayerDataCache& data, IConsentSdkAttributes& sdk, Sources sources)
    : mData(data), mSdk(sdk), mSources(std::move(sources))
{
}

// Only stores the values; nothing is sent from here.
void PlayerAttributeReporter::ApplyTargetingParameters(PlayerDataCache& data, const std::string& facebookConnected,
                                                       const std::string& lastSku, int32_t daysSinceLastPurchase,
                                                       double arps, int32_t daysSinceLastOpen)
{
    data.mSocialConnectedText = facebookConnected;
    data.mLastSku = lastSku;
    data.mDaysSinceLastPurchase = daysSinceLastPurchase;
    data.mAverageRevenuePerUser = arps;
    data.mDaysSinceLastOpen = daysSinceLastOpen;
}

void PlayerAttributeReporter::UpdateSdkUserId()
{
    // The identity id alone: MakeSdkUserId names the default user by it and any other player by
    // the player data's own id, so the secondary id it takes is never what it returns. Reading it
    // would read the synthetic id a second time (the identity id is that id for a new player).
    mSdk.SetUserId(MakeSdkUserId(mData, mSources.playerIdentityId(), std::string()));
}

void PlayerAttributeReporter::SendPlayerAttribute(const std::string& name, const std::string& value,
                                                  const std::string& type)
{
    mSdk.SetPlayerAttribute(name, value, type, "upsert");
}

void PlayerAttributeReporter::ReportPlayerAttributes()
{
    UpdateSdkUserId();
    // Read once before the loop, so the whole list is built from one set of values.
    const PlayerAttributeSources sources = mSources.attributeSources();
    for (const PlayerAttribute& attribute : BuildPlayerAttributes(mData, sources))
        SendPlayerAttribute(attribute.mName, attribute.mValue, attribute.mType);
}

}  // namespace Tavo
