/*
 * Marks the gem shattered on the first tick, then ignores later ticks.
 */
#include "game/core/events/ShatterEvent.h"

#include "game/core/gems/Gem.h"

namespace KruspCore {

void ShatterEvent::Update(float) {
    if (m_finished) return;
    if (m_gem != nullptr) m_gem->SetShattered(true);
    m_finished = true;
}

}  // namespace KruspCore
