/*
 * Folds a configuration's trigger time, offered ids, texts, states and frames into one 64-bit sum.
 * The walk is not read-only: it advances the animation selection of each descriptor and ends by
 * consuming an inventory finisher, so a second run on the same configuration may give another
 * number.
 */
#include "game/ingame/finisher/FinisherConfigProbe.h"

namespace Tavo {

int64_t ProbeFinisherConfig(FinisherConfig& config) {
    int64_t sum = config.GetTriggerTime();
    const auto always = [](const std::string&) { return true; };
    sum += static_cast<int64_t>(config.GetAvailableFinisherIds(0, false, always, always).size());
    for (const auto& d : config.GetDescriptors()) {
        sum += static_cast<int64_t>(d->cost.GetDisplayText([](int32_t sku) { return sku * 0.01; }).size());
        sum += d->GetPopupText("rozazi_text").size();
        // Walk a few selections: the sequence, wrapping, and the fallback without an engine.
        for (int pass = 0; pass < 4; ++pass) {
            d->SelectNextAnimation(nullptr);
            const int count = d->GetStateCount();
            for (int i = 0; i < count; ++i) {
                KruspCore::IFinisherConfigState* state = d->GetState(i);
                if (state == nullptr) continue;
                sum += static_cast<int64_t>(state->GetGemPickerType()) + state->GetCustomPickerDirection() +
                       state->GetGemModifierKind();
                for (const auto& row : state->GetPatternRows()) sum += static_cast<int64_t>(row.size());
                for (const KruspCore::GemData* g : state->GetGemModifierList()) sum += g->GetKind();
                // The downcast is unchecked, so it holds only while the states handed out by a
                // descriptor are FinisherStateInfo objects. Another implementation of the
                // interface would make the frame reads below undefined.
                const auto* info = static_cast<FinisherStateInfo*>(state);
                // Frame numbers come from the document: add them in 64 bits.
                sum += static_cast<int64_t>(info->introFrame.GetStartFrame()) + info->actionFrame.GetEndFrame() +
                       info->exitFrame.GetEndFrame();
            }
            if (const KruspCore::IFinisherFrame* f = d->GetIntroFrame())
                sum += static_cast<int64_t>(f->GetStartFrame()) + f->GetEndFrame();
            if (const KruspCore::IFinisherFrame* f = d->GetExitFrame())
                sum += static_cast<int64_t>(f->GetStartFrame()) + f->GetEndFrame();
            sum += d->GetPropVisibility() ? 1 : 0;
            // Passes 0 and 2 see the flag as it came, passes 1 and 3 see it inverted. Four flips
            // cancel out, so an odd number of passes would leave the descriptor changed.
            d->prePrestige = !d->prePrestige;
        }
    }
    const std::string inventory = config.GetInventoryFinisher(0, false);
    config.ConsumeInventoryFinisher(inventory);
    return sum + static_cast<int64_t>(inventory.size());
}

}  // namespace Tavo
