/*
 * Marks its gem shattered in one update, then finishes; later updates do nothing.
 */
#include "game/core/ShatterEvent.h"

#include "game/core/Gem.h"

namespace KruspCore {

void ShatterEvent::Update(float) {
    if (m_finished) return;
    if (m_gem != nullptr) m_gem->SetShattered(true);
    m_finished = true;
}

}  // namespace KruspCore
