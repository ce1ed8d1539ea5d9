/*
 * Answers an exploding flame gem through the host: the sound needs no event, but the explosion
 * needs an event with a gem.
 */
#include "game/core/raregems/NullRareGemLogic.h"

#include "game/core/FlameGemExplodeEvent.h"
#include "game/core/raregems/IRareGemLogicHost.h"

namespace Tavo {

void NullRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) {
    if (m_host == nullptr) return;
    m_host->PostSoundEvent(kFlameGemExplodeSound);
    if (event != nullptr && event->GetGem() != nullptr) m_host->CreateFlameGemExplosion(event->GetGem());
}

}  // namespace Tavo
