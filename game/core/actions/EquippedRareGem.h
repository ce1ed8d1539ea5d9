#pragma once

#include <functional>
#include <string>

namespace KruspCore {

class KruspLogic;

// What boosts and their scripts ask about the rare gem equipped for the round.
struct EquippedRareGem {
    // A rare gem is equipped and its power is active.
    bool active = false;
    std::string id;
    // Its power works with tokens (such a rare gem is not reported as the equipped one to scripts).
    bool usesTokens = false;
    // The colour its power works on; -1 when none.
    int powerColor = -1;
};

// The equipped rare gem as the engine's rare-gem powers report it (none while the engine carries
// no rare-gem powers).
EquippedRareGem GetEquippedRareGem(KruspLogic* logic);

// The host's catalogue of rare gems: for a rare-gem id, the colour of its special gem and its bonus
// points; false when the id is not in the catalogue.
using RareGemCatalogueLookup =
    std::function<bool(const std::string& rareGemId, int& specialGemColor, int& bonusPoints)>;
void SetRareGemCatalogueLookup(RareGemCatalogueLookup lookup);
bool LookUpRareGemCatalogue(const std::string& rareGemId, int& specialGemColor, int& bonusPoints);

} // namespace KruspCore
