/*
 * Keeps a list of flashes, each tying a gem to three pulse curves and an optional particle flash,
 * and looks them up by gem pointer. AddHint appends, Update ages the entries, and one that ends
 * leaves through RemoveHint, which also starts the cooldown. Lookups take the first match, so if a
 * gem was added twice with unique off, its older flash is the one seen and dropped first.
 */
#include "game/ingame/board/HintView.h"

#include <algorithm>

#include "game/core/board/Board.h"

namespace Tavo {

void HintView::AddHint(KruspCore::Gem* gem, bool unique) {
    if (gem == nullptr) return;
    if (unique && std::any_of(mFlashes.begin(), mFlashes.end(), [gem](const Flash& f) { return f.gem == gem; })) return;
    Flash flash;
    flash.gem = gem;
    flash.alpha.SetCurveLinked(kAlphaCurve, nullptr);
    flash.scale.SetCurveLinked(kScaleCurve, nullptr);
    flash.offset.SetCurveLinked(kOffsetCurve, nullptr);
    // Clamping lets a finished curve wait for the others: the swell steps 0.033333 and is through
    // in about 30 ticks, opacity and offset step 0.006667 and need about 150. The refresh gives
    // GetPulse an output before the first tick.
    for (CurvedVal* curve : {&flash.alpha, &flash.scale, &flash.offset}) {
        curve->SetMode(CurvedVal::kClamp);
        curve->Refresh();
    }
    if (mMakeFlash)
        flash.particles = mMakeFlash(gem);
    mFlashes.push_back(std::move(flash));
}

bool HintView::GetPulse(const KruspCore::Gem* gem, float& alpha, float& offset)
{
    auto it = std::find_if(mFlashes.begin(), mFlashes.end(), [gem](const Flash& f) { return f.gem == gem; });
    if (it == mFlashes.end())
        return false;
    alpha = static_cast<float>(it->alpha.GetLastOutput());
    offset = static_cast<float>(it->offset.GetLastOutput());
    return true;
}

const HintFlash* HintView::GetParticleFlash(const KruspCore::Gem* gem) const
{
    auto it = std::find_if(mFlashes.begin(), mFlashes.end(), [gem](const Flash& f) { return f.gem == gem; });
    return it != mFlashes.end() ? it->particles.get() : nullptr;
}

void HintView::DropFirstFlashOf(const KruspCore::Gem* gem) {
    auto it = std::find_if(mFlashes.begin(), mFlashes.end(), [gem](const Flash& f) { return f.gem == gem; });
    if (it != mFlashes.end()) mFlashes.erase(it);
}

bool HintView::HasHint(const KruspCore::Gem* gem) const {
    return std::any_of(mFlashes.begin(), mFlashes.end(), [gem](const Flash& f) { return f.gem == gem; });
}

void HintView::RemoveHint(KruspCore::Gem* gem) {
    if (!HasHint(gem)) return;
    mCooldown = mHintDelay;
    DropFirstFlashOf(gem);
}

void HintView::KeepOnlyHintOf(const KruspCore::Gem* gem)
{
    // AddHint refuses null, so a null gem matches no flash here and the list ends up empty.
    mFlashes.erase(std::remove_if(mFlashes.begin(), mFlashes.end(), [gem](const Flash& f) { return f.gem != gem; }),
                   mFlashes.end());
}

void HintView::ClearBoardHints() {
    if (mGrid == nullptr) return;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            KruspCore::Gem* gem = mGrid->GetGem(row, column);
            if (gem == nullptr || !HasHint(gem)) continue;
            mCooldown = mHintDelay;
            DropFirstFlashOf(gem);
        }
    }
}

void HintView::Update() {
    for (Flash& flash : mFlashes) {
        bool ended = true;
        for (CurvedVal* curve : {&flash.alpha, &flash.scale, &flash.offset}) {
            curve->Tick();
            curve->Refresh();
            ended = ended && curve->IsDone();
        }
        if (ended) {
            // Erasing shifts the vector under this loop, so the pass must stop here.
            RemoveHint(flash.gem);
            return;
        }
    }
}

}  // namespace Tavo
