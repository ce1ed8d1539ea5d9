#include "game/core/raregems/boardside/NullRareGemLogic.h"

#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/specials/FlameGemExplodeEvent.h"

namespace Tavo {

void NullRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) {
    if (m_host == nullptr) return;
    m_host->PostSoundEvent(kFlameGemExplodeSound);
    if (event != nullptr && event->GetGem() != nullptr) m_host->CreateFlameGemExplosion(event->GetGem());
}

Image* NullRareGemLogic::BoardGemImage(KruspCore::Gem* gem) const {
    if (m_host == nullptr || gem == nullptr) return nullptr;
    return m_host->GetGemImage(gem->GetColor());
}

}  // namespace Tavo
