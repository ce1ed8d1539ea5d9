/*
 * Gives an exploding flame gem its plain effects: the host posts the sound first, then shows the
 * explosion if the event carries a gem.
 */
#include "game/core/raregems/boardside/NullRareGemLogic.h"

#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/specials/FlameGemExplodeEvent.h"

namespace Tavo {

void NullRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) {
    if (m_host == nullptr) return;
    m_host->PostSoundEvent(kFlameGemExplodeSound);
    if (event != nullptr && event->GetGem() != nullptr) m_host->CreateFlameGemExplosion(event->GetGem());
}

}  // namespace Tavo
