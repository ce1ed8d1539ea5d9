#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// One row of a prize table: coins, an amount of the currency named "currency3", and the row's
// weight in the draw. The id names the row in the Dazuzuz Azuri table and is empty in a gem's.
struct RareGemPayoutEntry {
    std::string mId;
    int64_t mPayout = 0;
    int64_t mCurrency3 = 0;
    int32_t mWeight = 0;

    bool operator==(const RareGemPayoutEntry&) const = default;
};

// A Ziror Ovor level of the catalogue.
struct ZirorOvorLevel {
    std::string mName;
    int32_t mCoinsPerRedGem = 0;
    int32_t mFixedShardsValue = 0;

    bool operator==(const ZirorOvorLevel&) const = default;
};

// The level used when the catalogue names none.
ZirorOvorLevel DefaultZirorOvorLevel();

// One offerable rare gem of a catalogue group: its id and title, its prices along a streak, its
// offer weight, whether it is a downloaded gem, its prize table and its limits.
class RareGemDescriptor {
public:
    RareGemDescriptor() = default;
    RareGemDescriptor(const RareGemDescriptor&) = default;
    RareGemDescriptor& operator=(const RareGemDescriptor&) = default;
    virtual ~RareGemDescriptor() = default;

    virtual bool HasCosts() const { return !mCosts.empty(); }
    // The first streak price, or mCost without streak prices.
    virtual int32_t GetBaseCost() const;
    // The streak price at that index; mCost for an index outside the list (not the last price).
    virtual int32_t GetCost(int32_t index) const;

    bool operator==(const RareGemDescriptor&) const = default;

    int32_t mIndex = -1;
    std::string mId;
    std::string mTitle;
    int32_t mCost = -1;
    // mCost first, then the first and second streak prices when the server sent them.
    std::vector<int32_t> mCosts;
    int32_t mWeight = -1;
    bool mIsDynamic = false;
    bool mIsVaulted = false;
    bool mIsFeatured = false;
    std::vector<RareGemPayoutEntry> mPayoutTable;
    int32_t mShareMax = -1;
    int32_t mGrantMax = -1;
    // Not 0: the gem's streak carries over from one offer to the next.
    int32_t mContinuousStreak = 0;
    bool mIsSharable = false;
};

// The first descriptor with that id, or null.
const RareGemDescriptor* FindRareGemDescriptor(const std::vector<RareGemDescriptor>& descriptors,
                                               const std::string& id);

// True for the five built-in gems ("zuvevadod", "vozevor", "dazuzuzAzuri", "rodudezIziru",
// "zirorOvor") whether listed or not; otherwise whether the first descriptor with that id is a
// downloaded gem. An id that is neither built in nor listed as downloaded is not supported.
bool IsSupportedRareGem(const std::vector<RareGemDescriptor>& descriptors, const std::string& id);

// Whether the id is one of those five.
bool IsBuiltInRareGem(const std::string& id);

}  // namespace Tavo
