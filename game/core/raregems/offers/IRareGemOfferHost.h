#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

class RareGemMenuGroup;

// What the offer and streak rules ask of the rest of the game: the rare-gem tracker's answers and
// changes, the player's profile flags, the application's harvest launch flags and the daily
// challenge.
class IRareGemOfferHost {
public:
    virtual ~IRareGemOfferHost() = default;

    // The gem the next round uses: empty during the first-time tutorial, the daily challenge's gem
    // during a daily-challenge round, else the equipped gem.
    virtual std::string GetActiveRareGem() = 0;
    // Whether the gem may be offered and played now (listed, not vaulted unless ignoreVaulted,
    // its downloaded content and finisher present).
    virtual bool IsRareGemAvailable(const std::string& id, bool ignoreVaulted) = 0;
    // Unequips the gem: equipping the empty id at price 0 with no grant, which also takes back
    // the coin display's deduction and resets the offer timing (next offer -1, no rounds counted).
    virtual void UnequipRareGem() = 0;
    // Clears both of the application's harvest launch flags.
    virtual void ClearHarvestLaunchFlags() = 0;
    // The profile has both "rgunlocked" and "harvestAndInventoryUnlocked" set.
    virtual bool IsRareGemOfferUnlocked() = 0;
    // The catalogue group active now, or null.
    virtual const RareGemMenuGroup* GetActiveMenuGroup() = 0;
    // A daily-challenge round is being played.
    virtual bool IsDailyChallengeActive() = 0;
};

// The draws of the offer rules. They are presentation draws of the menus, not part of any replayed
// round.
class IRareGemOfferRandom {
public:
    virtual ~IRareGemOfferRandom() = default;
    // Rounds to wait before the next offer: a whole number from low to high, both included.
    virtual int64_t DrawOfferDelay(int64_t low, int64_t high) = 0;
    // A whole number from 0 to total - 1 (total is at least 1).
    virtual int64_t DrawWeight(int64_t total) = 0;
};

}  // namespace Tavo
