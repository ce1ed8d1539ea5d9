#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

class IRareGemOfferHost;
class IRareGemOfferRandom;
struct RareGemPlayerState;

// Which rare gem, if any, is offered before the next round, and the streak: how many counted
// rounds in a row the player has played the offered gem, which sets the price of the next round
// and, for gems marked continuous, is remembered per gem.
//
// The offered gem is, in this order of preference: a harvested gem that is available; the gem of
// a running streak that has grown since it was last offered; or, once enough rounds have passed
// since the last offer, a gem drawn by weight from the active catalogue group.
class RareGemOffers {
public:
    // Harvested-gem value that stands for none and is left in place.
    static constexpr const char* kHarvestError = "error";
    // Streak length of a gem the active group does not list.
    static constexpr int32_t kDefaultStreakLimit = 3;

    // None is owned; all must outlive this object.
    RareGemOffers(RareGemPlayerState& state, IRareGemOfferHost& host, IRareGemOfferRandom& random)
        : m_state(state), m_host(host), m_random(random) {}

    // The gem to offer before the next round, or empty for no offer.
    std::string ChooseRareGemOffer();
    // Once after every round, with the round's gem and whether the round counted.
    void UpdateStreakAfterRound(const std::string& id, bool counted);
    // With continuous set and a remembered streak for the gem: streak and offered streak take it.
    void RestoreContinuousStreak(const std::string& id, bool continuous);
    // The gem's price at the current streak; -1 when the active group does not list the gem.
    int32_t GetStreakPrice(const std::string& id);

    // Rounds to wait before the next drawn offer (low to high - 1, or low when high is not above
    // it); exposed so the rule can be checked on its own.
    int32_t DrawOfferDelay(int32_t delayMin, int32_t delayMax);

private:
    bool TakeHarvestedGem(std::string& offer);
    void ResetStreak();

    RareGemPlayerState& m_state;
    IRareGemOfferHost& m_host;
    IRareGemOfferRandom& m_random;
};

}  // namespace Tavo
