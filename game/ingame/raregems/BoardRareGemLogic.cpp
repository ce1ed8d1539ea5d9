/*
 * Finds the picture for a gem by passing its colour to the host, or null without either.
 */
#include "game/ingame/raregems/BoardRareGemLogic.h"

#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"

namespace Tavo {

Image* BoardRareGemLogic::GetGemImage(KruspCore::Gem* gem) {
    if (m_host == nullptr || gem == nullptr) return nullptr;
    return m_host->GetGemImage(gem->GetColor());
}

}  // namespace Tavo
