#pragma once

// The texts of the local server's default data that the screens show as they are served (the
// store's product lines, the quest's description): the server's data and the layouts' text fit
// check take them from here, so the labels are measured with what is served.

namespace TavoDefaults {

// The store's coins: the free pile of the day, and the sale's vault.
inline constexpr const char* kFreeCoinsDescription = "250 coins, once a day or for an ad";
inline constexpr const char* kLimitedCoinsDescription = "9,000 coins, for a limited time";

// The store's chests: a new player's free mystery chest.
inline constexpr const char* kFreeMysteryChestDescription = "Coins and a rare gem, free for a new player";

// The quest board's header: the weekly quest's description.
inline constexpr const char* kWeeklyQuestDescription = "Play rounds this week to open the chests.";

}  // namespace TavoDefaults
