#pragma once

// What a locked feature's button says when tapped, and the features the main menu and the mode
// chooser lock until the tutorial opens them. The build's text fit check measures the same
// sentences in the tooltip that shows them.

#include <cstdint>
#include <string>

namespace FeatureCalls {

struct LockedFeature {
    const char* unlockFlag;  // the profile flag the tutorial sets to open it
    const char* name;        // its name in the sentence
};

inline constexpr LockedFeature kItemBoxFeature{"harvestAndInventoryUnlocked", "Item Box"};
inline constexpr LockedFeature kDailySpinFeature{"dailyspinunlocked", "Duzav Uduz"};
inline constexpr LockedFeature kDailyChallengeFeature{"dailychallengeunlocked", "Daily Challenge"};
inline constexpr LockedFeature kEventsFeature{"eventsunlocked", "Events"};
inline constexpr LockedFeature kTournamentsFeature{"tournamentsunlocked", "Krusp Champions"};
inline constexpr LockedFeature kLockedFeatures[] = {kItemBoxFeature, kDailySpinFeature, kDailyChallengeFeature,
                                                    kEventsFeature, kTournamentsFeature};

// "Play <rounds> more rounds to unlock <name>. Tutorial rounds do not count." (one round: "round"),
// or, with no count (0 or less), "Continue playing to unlock <name>".
inline std::string LockedFeatureSentence(int32_t rounds, const std::string& name)
{
    if (rounds <= 0)
        return "Continue playing to unlock " + name;
    // The count leaves out the tutorial's rounds, which a player who has just played them would
    // otherwise take to be counted.
    return "Play " + std::to_string(rounds) + (rounds == 1 ? " more round" : " more rounds") + " to unlock " + name +
           ". Tutorial rounds do not count.";
}

}  // namespace FeatureCalls
