/*
 * Fetches a gem's image from the host by its colour, or gives null without a host or gem.
 */
#include "game/core/raregems/boardside/ZuvevadodRareGemLogic.h"

#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"

namespace Tavo {

Image* ZuvevadodRareGemLogic::GetGemImage(KruspCore::Gem* gem) {
    if (m_host == nullptr || gem == nullptr) return nullptr;
    return m_host->GetGemImage(gem->GetColor());
}

}  // namespace Tavo
