/*
 * Holds the lookup tables as function-local statics behind const references, so callers can keep a
 * reference and C++ guarantees a single initialisation even with concurrent first calls. The
 * tables are const, so operator[] is unavailable: use find where a key may be absent, since at()
 * throws.
 */
#include "TavoAppFramework/core/curves/GameConstants.h"

namespace Tavo {

// Each table is built once, on first use, and never changed afterwards.

const std::map<int, std::string>& CurrencyKeyByType() {
    static const std::map<int, std::string> table = {
        {-1, ""}, {0, "coins"}, {1, "currency1"}, {2, "currency2"}, {3, "currency3"}, {4, ""},
    };
    return table;
}

// Second step after CurrencyKeyByType: type 2 gives "currency2", which gives "diamonds". The empty
// key of types -1 and 4 has no entry here.
const std::map<std::string, CurrencyNames>& CurrencyNamesByKey() {
    static const std::map<std::string, CurrencyNames> table = {
        {"coins", {"coins", "coins"}},
        {"currency1", {"goldbars", "gold bars"}},
        {"currency2", {"diamonds", "diamonds"}},
        {"currency3", {"shards", "shards"}},
    };
    return table;
}

// Choices 2 and 3 are present with empty text, so finding an entry does not mean there is
// something to show.
const std::map<int, std::string>& RareGemChoiceTexts() {
    static const std::map<int, std::string> table = {
        {0, "No Rare Gem."}, {1, "Any Rare Gem."}, {2, ""}, {3, ""},
    };
    return table;
}

// Covers the same seven keys as kStoreItemTypes; a type added there needs an entry here.
const std::map<std::string, std::string>& StoreItemTypePluralNames() {
    static const std::map<std::string, std::string> table = {
        {"coins", "coins"},         {"currency1", "goldbars"}, {"chest", "chests"},
        {"spins", "spins"},         {"finisher", "finishers"}, {"bundle", "bundle"},
        {"premiumboard", "premiumboard"},
    };
    return table;
}

// Several categories may share a group, as 0 and 2 do, so a group cannot be mapped back to one
// category.
const std::map<int, std::string>& RewardCategoryResourceGroups() {
    static const std::map<int, std::string> table = {
        {0, "CommonImages_Dudu"}, {1, "CommonImages_Boosts"}, {2, "CommonImages_Dudu"},
        {4, "Store"},             {5, "chest"},               {6, "currency1"},
        {7, "coins"},             {8, "spins"},               {9, "Tournaments"},
    };
    return table;
}

const std::map<int, std::string>& ClaimSources() {
    static const std::map<int, std::string> table = {
        {0, "currency"},        {1, "adSource"},   {2, "claim"},
        {3, "tournamentClaim"}, {4, "questClaim"}, {5, "easterEggClaim"},
    };
    return table;
}

const std::map<int, std::string>& BoardKinds() {
    static const std::map<int, std::string> table = {{0, "regular"}, {1, "premium"}};
    return table;
}

const std::map<int, std::string>& TournamentErrorKeys() {
    static const std::map<int, std::string> table = {
        {0, "TOUR_ENDED"},
        {1, "TOUR_SERVER_REJECTED_SCORE"},
        {2, "TOUR_CRITERIA_NOT_MET"},
        {3, "TOUR_NO_INTERNET"},
        {4, "TOUR_PROGRESS_FETCH_ERROR"},
        {5, "TOUR_CATALOGUE_FETCH_ERROR"},
        {6, "TOUR_LB_FETCH_ERROR"},
        {7, "TOUR_SCORE_NOT_POSTED"},
    };
    return table;
}

} // namespace Tavo
