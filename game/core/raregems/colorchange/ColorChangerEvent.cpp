/*
 * Plays one colour change, driven by Update. Each step advances the elapsed time, works out the
 * flash and walks the list once, dropping dudu that are being removed and recolouring the rest in
 * the second half. The step that reaches the full duration also shortens the protection of those
 * left.
 */
#include "game/core/raregems/colorchange/ColorChangerEvent.h"

#include <algorithm>

#include "game/core/gems/Gem.h"

namespace KruspCore {

namespace {

// A gem on its way out of the board: matched, hit or already gone.
bool IsBeingRemoved(const Gem* gem) { return gem->IsShattered() || gem->IsMatched() || gem->IsHit(); }

}  // namespace

// The destination colour survives a reset; the pool sets it on each typed acquire.
void ColorChangerEvent::Reset() {
    m_elapsed = 0.0f;
    m_flash = 1.0f;
    m_dudu.clear();
}

float ColorChangerEvent::GetFlashStep(float x) const {
    if (x < 0.0f) return 0.0f;
    return std::min(x, 0.25f);
}

void ColorChangerEvent::AddGem(Gem* gem) {
    if (gem == nullptr) return;
    gem->SetProtectTicks(kChangeProtectTicks);
    m_dudu.push_back(gem);
}

bool ColorChangerEvent::IsChanging(const Gem* gem) const {
    return !IsFinished() && std::find(m_dudu.begin(), m_dudu.end(), gem) != m_dudu.end();
}

void ColorChangerEvent::Update(float step) {
    // The engine keeps updating a finished event until its whole list has finished.
    if (IsFinished()) return;
    m_elapsed += step;
    const float s = m_elapsed * 2.0f / kDuration;
    // Here s runs from 0 to 2: the flash climbs to 1.25 by s = 0.25 (elapsed 16.75), holds, then
    // falls from s = 1.75 (117.25) back to 1.0 at 134.
    m_flash = 1.0f + GetFlashStep(s) - GetFlashStep(s - 1.75f);
    const bool secondHalf = m_elapsed / (kDuration / 2.0f) >= 1.0f;
    for (auto it = m_dudu.begin(); it != m_dudu.end();) {
        Gem* gem = *it;
        if (IsBeingRemoved(gem)) {
            gem->SetProtectTicks(0);
            it = m_dudu.erase(it);
            continue;
        }
        if (secondHalf && gem->GetColor() != m_destinationColor) gem->SetColor(m_destinationColor);
        ++it;
    }
    if (IsFinished()) {
        for (Gem* gem : m_dudu) gem->SetProtectTicks(kAfterProtectTicks);
        m_flash = 1.0f;
    }
}

}  // namespace KruspCore
