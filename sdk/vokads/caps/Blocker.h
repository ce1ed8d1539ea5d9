#pragma once
// The frequency caps of one ad type: per placement a cap on counted ads, a spacing between
// shows and resets by session count or by server time stamp; over all placements of the type a
// global cap with a server-driven reset. Every count map is stored after each change, so the
// counts survive restarts; the spacing's show counts start fresh with each launch.
#include "sdk/vokads/core/AdRecords.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace vokads {

struct BlockerKeys {
    std::string capKey;
    std::string countKey;
    std::string sessionKey;
    std::string globalCapKey;
    std::string globalCountKey;
};

// The stored keys of the rewarded and the interstitial caps, own ads or cross-promotion.
BlockerKeys rewardedBlockerKeys(bool crossPromo);
BlockerKeys interstitialBlockerKeys(bool crossPromo);

class Blocker {
public:
    // `defaultCap` (an object or null) fills an empty cap map with defaultCap[adType] and an
    // empty global cap map with defaultCap["type"], without storing them.
    Blocker(BlockerKeys keys, const Json& defaultCap, std::string advertisementType);

    void enableGlobalFrequencyCapping();
    bool shouldBlockPlacement(const std::string& placement);
    void incrementCountForPlacement(const std::string& placement);
    void incrementShowForPlacement(const std::string& placement);
    void updateCap(const Json& rules);
    bool updateCount(const Json& placementRule, const std::string& placement, bool force);
    void onNewSession();
    bool isFreqCountRefreshRequired();
    // Whole seconds since 1970; tests may replace the clock.
    std::int64_t getCurrentServerTime() const;
    void setClockForTesting(std::int64_t (*clock)()) { mClock = clock; }

private:
    bool globalLimitReached() const;
    void incrementShowLocked(const std::string& placement);

    BlockerKeys mKeys;
    std::string mAdvertisementType;
    Json mGlobalCount;
    Json mGlobalCap;
    Json mCount;
    Json mCap;
    Json mShow = Json::object();
    Json mSessionCount;
    bool mShouldIgnoreGlobalFreqCapping = true;
    std::int64_t mLastRulesRefreshRequestTS = 0;
    std::int64_t (*mClock)() = nullptr;
    mutable std::recursive_mutex mMutex;
};

// The frequency rules of one ad type for its own and its cross-promotion caps: each placement's
// rule updates its count (and its "crossPromo" rule the cross-promotion count, cleared with the
// own one), then both caps take the rules.
void updateCapsWithCrossPromo(Blocker& own, Blocker& crossPromo, const std::string& adType, const Json& rules);

} // namespace vokads
