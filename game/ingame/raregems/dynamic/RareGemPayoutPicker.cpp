/*
 * Draws one row of a gem's payout table by weight and returns it as an index beside all the rows.
 * The caller passes in the number generator, and DefaultPrizeRandom supplies one built on Rand().
 */
#include "game/ingame/raregems/dynamic/RareGemPayoutPicker.h"

#include <algorithm>

#include "TavoAppFramework/core/MTRand.h"

namespace Tavo {

RareGemPrizeRandom DefaultPrizeRandom()
{
    return [](int32_t low, int32_t high) {
        if (high <= low)
            return low;
        const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(high) - low + 1);
        return static_cast<int32_t>(low + static_cast<int64_t>(Rand() % span));
    };
}

RareGemPayout PickRareGemPayout(const RareGemDescriptor* descriptor, const RareGemPrizeRandom& random)
{
    RareGemPayout payout;
    if (!descriptor)
        return payout;
    int64_t total = 0;
    for (const RareGemPayoutEntry& entry : descriptor->mPayoutTable) {
        payout.rows.push_back({entry.mPayout, entry.mCurrency3});
        // A negative weight counts as none.
        total += std::max(entry.mWeight, 0);
    }
    if (total == 0 || total > INT32_MAX)
        return payout;
    // The clamp keeps r inside the weights whatever the generator returns. Weights 2, 0, 3 give r
    // from 0 to 4: r = 2 passes rows 0 and 1 at running 2 and picks row 2, so a zero weight is
    // never drawn.
    const int64_t r = std::clamp<int64_t>(random(0, static_cast<int32_t>(total - 1)), 0, total - 1);
    int64_t running = 0;
    for (size_t i = 0; i < descriptor->mPayoutTable.size(); ++i) {
        running += std::max(descriptor->mPayoutTable[i].mWeight, 0);
        if (running > r) {
            payout.picked = static_cast<int32_t>(i);
            break;
        }
    }
    return payout;
}

}  // namespace Tavo
