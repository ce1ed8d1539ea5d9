/*
 * Passes a prop's flight on to the host, which does the moving and removing; the prop itself just
 * remembers its gem and value.
 */
#include "game/core/finisher/FinisherProp.h"

#include "game/core/finisher/IFinisherUI.h"
#include "game/core/gems/Gem.h"

namespace KruspCore {

void FinisherProp::Update(float step) {
    if (m_ui == nullptr) return;
    const float x = m_target != nullptr ? m_target->GetX() : 0.0f;
    const float y = m_target != nullptr ? m_target->GetY() : 0.0f;
    // A step of 1 reaches the host as 0.01 seconds.
    m_ui->MoveProp(this, m_target, m_value, step / 100.0f, x, y);
}

void FinisherProp::SetTarget(Gem* gem, float value) {
    m_target = gem;
    m_value = value;
}

void FinisherProp::Remove() {
    if (m_ui != nullptr) m_ui->RemoveProp(this);
}

}  // namespace KruspCore
