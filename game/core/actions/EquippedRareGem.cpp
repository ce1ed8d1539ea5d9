#include "game/core/actions/EquippedRareGem.h"

#include "TavoAppFramework/core/Seam.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"

namespace KruspCore {

namespace {

// Set by the program from its rare-gem catalogue; made with the process, so that the start's
// listing of unset seams holds it.
Tavo::Seam<bool(const std::string&, int&, int&)> sCatalogueLookup{"RareGemCatalogue::lookUp"};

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

void SetRareGemCatalogueLookup(RareGemCatalogueLookup lookup) { sCatalogueLookup = std::move(lookup); }

bool LookUpRareGemCatalogue(const std::string& rareGemId, int& specialGemColor, int& bonusPoints) {
    return sCatalogueLookup(rareGemId, specialGemColor, bonusPoints);
}

} // namespace KruspCore
