#pragma once

// Keys, names and small tables shared by the game's code: currencies, rewards,
// boosts, store tabs and item types, sale tags, claim sources, tournament keys
// and art, resource groups, score milestones, a few display texts and the
// standard ease curves. Lists are constant arrays in their fixed order; the
// lookup tables are ordered maps built on first use and never changed.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "TavoAppFramework/core/curves/EaseCurve.h"

namespace Tavo {

inline constexpr std::string_view kEmptyText = "";

// ---- currencies ---------------------------------------------------------------

// Indexed by currency type (0 coins, 1 gold bars, 2 diamonds, 3 shards).
inline constexpr std::array<std::string_view, 4> kCurrencyKeys = {"coins", "currency1", "currency2", "currency3"};

struct CurrencyNames {
    std::string internalName;
    std::string displayName;
};

// Currency type -> key; -1 and 4 map to the empty key, other types are absent.
const std::map<int, std::string>& CurrencyKeyByType();
// Currency key -> internal and display name ("currency1" -> "goldbars", "gold bars").
const std::map<std::string, CurrencyNames>& CurrencyNamesByKey();

// ---- rare gems, boosts, levels ---------------------------------------------------

// 0 "No Rare Gem.", 1 "Any Rare Gem.", 2 and 3 empty.
const std::map<int, std::string>& RareGemChoiceTexts();

inline constexpr std::array<std::string_view, 8> kBoostNames = {
    "Scramble", "Detonate", "Mystery", "FreeMult", "ExtraTime", "Gemerator", "RGDash", "ZidozOzi"};
inline constexpr std::string_view kLevelLabel = "LVL";
inline constexpr std::string_view kMaxLevelLabel = "Max";

// ---- rewards and store -------------------------------------------------------------

// The last reward type is the empty text.
inline constexpr std::array<std::string_view, 8> kRewardTypes = {
    "coins", "currency1", "currency2", "currency3", "gem", "finisher", "spins", ""};
// The shorter list of reward types, in its own order.
inline constexpr std::array<std::string_view, 4> kRewardTypesShortList = {"currency1", "chest", "coins", "spins"};

inline constexpr std::array<std::string_view, 5> kStoreTabKeys = {"featured", "popular", "special", "best_deal",
                                                                 "free"};
inline constexpr std::array<std::string_view, 7> kStoreItemTypes = {"coins",    "spins",  "chest",       "currency1",
                                                                   "finisher", "bundle", "premiumboard"};
// Store item type -> plural name ("currency1" -> "goldbars", "chest" -> "chests").
const std::map<std::string, std::string>& StoreItemTypePluralNames();

// Reward category -> resource group; category 3 has no entry.
const std::map<int, std::string>& RewardCategoryResourceGroups();

inline constexpr std::string_view kPlatformKey = "IPHONE";
inline constexpr std::string_view kSpinBoardPlatformKey = "IPHONE_SPINS2_0";

inline constexpr std::string_view kSaleTagHappyHour = "HAPPYHOUR";
inline constexpr std::string_view kSaleTagSale = "SALE";
inline constexpr std::string_view kSaleTagLimitedTimeOffer = "LTO";
inline constexpr std::array<std::string_view, 3> kSaleTags = {kSaleTagHappyHour, kSaleTagSale,
                                                              kSaleTagLimitedTimeOffer};

// 0 "currency", 1 "adSource", 2 "claim", 3 "tournamentClaim", 4 "questClaim", 5 "easterEggClaim".
const std::map<int, std::string>& ClaimSources();
// 0 "regular", 1 "premium".
const std::map<int, std::string>& BoardKinds();

inline constexpr std::string_view kPurchaseWithoutNetworkText =
    "To purchase our product, Please make sure you have internet connection and try again in some time..";

// ---- formats and curves ----------------------------------------------------------

inline constexpr std::string_view kFormatVersion = "6.0";

// (start speed, end speed, end of acceleration, start of deceleration)
inline constexpr EaseCurve kEaseConstantSpeed{1.0f, 1.0f, 0.5f, 0.5f};
inline constexpr EaseCurve kEaseSpeedUp{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr EaseCurve kEaseSlowDown{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr EaseCurve kEaseSpeedUpSlowDown{0.0f, 0.0f, 0.5f, 0.5f};

// ---- tournaments and results --------------------------------------------------------

inline constexpr std::array<std::string_view, 5> kWinTexts = {"You won!", "You won!", "You won!", "You won!",
                                                              "You won!"};

// 0 "TOUR_ENDED" ... 7 "TOUR_SCORE_NOT_POSTED"; the shown texts are looked up by key.
const std::map<int, std::string>& TournamentErrorKeys();

inline constexpr std::array<std::string_view, 3> kTournamentBackdropImages = {
    "Scene_Tournament/N_TournamentBacker01.png", "Scene_Tournament/N_TournamentBacker02.png",
    "Scene_Tournament/N_TournamentBacker03.png"};
inline constexpr std::array<std::string_view, 3> kTournamentPositionTags = {
    "Scene_Tournament/PositionTag_01.png", "Scene_Tournament/PositionTag_02.png",
    "Scene_Tournament/PositionTag_03.png"};
// A contest card's icon when its contest names none.
inline constexpr std::string_view kTournamentDefaultIcon = "Tournament_Common/T_TournamentIcon01.png";

// Indexed by tournament state 0-6.
inline constexpr std::array<std::string_view, 7> kTournamentAnimationNames = {
    "animation_Ongoing", "animation_Ongoing", "animation_Ongoing",       "animation_Computing",
    "animation_Ended",   "animation_Ended",   "animation_EndedNotJoined"};

inline constexpr std::array<std::string_view, 19> kScoreMilestoneLabels = {
    "25K",  "50K",  "75K",  "100K", "125K", "150K", "175K", "200K", "225K", "250K",
    "300K", "350K", "400K", "450K", "500K", "1M",   "3M",   "5M",   "10M"};

} // namespace Tavo
