/*
 * Starts a colour change when one of the three per-gem passes reports a fitting flame gem. The
 * active rare gem supplies the pattern of dudu, the target colours and the destination colour.
 * Dudu that pass the filter go into a pooled event, which is queued as blocking and does the
 * recolouring itself over time.
 */
#include "game/core/raregems/colorchange/ColorChangeRGLogic.h"

#include <algorithm>

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/colorchange/ColorChangerEvent.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/support/PoolManager.h"

namespace KruspCore {

ColorChangeRGLogic::ColorChangeRGLogic(KruspLogic* logic)
    : m_logic(logic), m_pool(std::make_unique<ColorChangerEventPool>()) {
    if (m_logic != nullptr) m_logic->GetPoolManager()->AddPool(m_pool.get());
}

// Defined here, where the pool type is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
ColorChangeRGLogic::~ColorChangeRGLogic() = default;

void ColorChangeRGLogic::ClearDudu() { m_dudu.clear(); }

bool ColorChangeRGLogic::IsColorChangeTrigger(const Gem* gem) const {
    if (gem == nullptr || m_logic == nullptr || gem->GetKind() != kGemFlame) return false;
    const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
    const RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
    if (active == nullptr || !active->IsColorChanger()) return false;
    return static_cast<int>(active->GetColor()) == gem->GetColor();
}

// Relies on IsColorChangeTrigger having passed, since the logic and its rare-gem logic are used
// without a null check.
void ColorChangeRGLogic::TriggerColorChange(Gem* gem) {
    RGLogic* active = m_logic->GetRareDuduLogic()->GetActive();
    if (active == nullptr) return;
    // The list is a member reused by every trigger, so the gems of the previous one must go first.
    ClearDudu();
    active->OnColorChangeBlast(gem, m_dudu);
    const int destination = active->GetDestinationColor();
    const std::vector<int> targets = active->GetTargetColors();
    ColorChangerEvent* event = m_pool->AcquireTyped(destination);
    for (Gem* g : m_dudu) {
        // Dudu already on their way out, held by another power or being remade stay as they are.
        if (g == nullptr || g->IsLocked() || g->IsMarked() || !g->IsUntouched()) continue;
        if (std::find(targets.begin(), targets.end(), g->GetColor()) != targets.end()) event->AddGem(g);
    }
    // Also without dudu: the change still holds the board for its whole length.
    m_logic->AddBlockingEvent(event);
}

void ColorChangeRGLogic::OnGemMatched(Gem* gem) {
    if (IsColorChangeTrigger(gem)) TriggerColorChange(gem);
}

void ColorChangeRGLogic::OnGemShattered(Gem* gem) {
    if (IsColorChangeTrigger(gem)) TriggerColorChange(gem);
}

void ColorChangeRGLogic::OnGemDestroyed(Gem* gem) {
    if (IsColorChangeTrigger(gem)) TriggerColorChange(gem);
}

}  // namespace KruspCore
