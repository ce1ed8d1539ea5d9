/*
 * Copies the active rules object's id into the round's statistics; without an engine, rare-dudu
 * logic or active object the record stays as it was.
 */
#include "game/core/raregems/rules/DefaultRareGemGameStatsFiller.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"

namespace Tavo {

void DefaultRareGemGameStatsFiller::Fill(RareGemGameStats& stats) {
    if (m_logic == nullptr || m_logic->GetRareDuduLogic() == nullptr) return;
    const KruspCore::RGLogic* active = m_logic->GetRareDuduLogic()->GetActive();
    if (active == nullptr) return;
    stats.rareGem = active->GetId();
}

}  // namespace Tavo
