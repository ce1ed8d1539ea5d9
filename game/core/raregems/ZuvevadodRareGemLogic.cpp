/*
 * Looks up a gem's image by its colour through the host, giving null without a host or gem.
 */
#include "game/core/raregems/ZuvevadodRareGemLogic.h"

#include "game/core/Gem.h"
#include "game/core/raregems/IRareGemLogicHost.h"

namespace Tavo {

Image* ZuvevadodRareGemLogic::GetGemImage(KruspCore::Gem* gem) {
    if (m_host == nullptr || gem == nullptr) return nullptr;
    return m_host->GetGemImage(gem->GetColor());
}

}  // namespace Tavo
