#include "game/ingame/board/HintView.h"

#include <algorithm>

#include "game/core/board/Board.h"

namespace Tavo {

void HintView::AddHint(KruspCore::Gem* gem, bool unique) {
    if (gem == nullptr) return;
    if (unique && std::any_of(mFlashes.begin(), mFlashes.end(), [gem](const Flash& f) { return f.gem == gem; })) return;
    mFlashes.push_back({gem, 0});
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
        if (++flash.age >= kFlashTicks) {
            RemoveHint(flash.gem);
            return;
        }
    }
}

}  // namespace Tavo
