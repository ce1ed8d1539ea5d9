#include "game/core/actions/EquippedRareGem.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"

namespace KruspCore {

namespace {

RareGemCatalogueLookup& CatalogueLookup() {
    static RareGemCatalogueLookup lookup;
    return lookup;
}

} // namespace

EquippedRareGem GetEquippedRareGem(KruspLogic* logic) {
    EquippedRareGem gem;
    if (logic == nullptr) return gem;
    const RareDuduLogic* rareDudu = logic->GetRareDuduLogic();
    const RGLogic* active = rareDudu != nullptr ? rareDudu->GetActive() : nullptr;
    if (active == nullptr) return gem;
    gem.active = true;
    gem.id = active->GetId();
    gem.usesTokens = active->HasTokenType();
    gem.powerColor = static_cast<int>(active->GetColor());
    return gem;
}

void SetRareGemCatalogueLookup(RareGemCatalogueLookup lookup) { CatalogueLookup() = std::move(lookup); }

bool LookUpRareGemCatalogue(const std::string& rareGemId, int& specialGemColor, int& bonusPoints) {
    const RareGemCatalogueLookup& lookup = CatalogueLookup();
    return lookup ? lookup(rareGemId, specialGemColor, bonusPoints) : false;
}

} // namespace KruspCore
