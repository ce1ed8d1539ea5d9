#pragma once

// The hint flashes of the board: one per hinted gem, each pulsing for a fixed number of ticks, and
// the cooldown that rations automatic hints after one ends. A gem is hinted while it has a flash:
// the rules engine's own hint-move mark belongs to its move finder, which rewrites it on every
// search, so the board keeps its hints here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "game/ingame/effects/ResourceEffects.h"

namespace KruspCore {
class Board;
class Gem;
}

namespace Tavo {

class HintView {
public:
    // A flash runs its pulse curves from start to end in this many ticks (input step 1/150).
    static constexpr int32_t kFlashTicks = 150;
    // The pulse of a flash: the brackets' opacity, a swell and their distance from the gem's centre
    // in pixels of a 640-pixel-wide screen.
    static constexpr const char* kAlphaCurve = "b+0,1,0.006667,1,#### ;~###       O~### 9####";
    static constexpr const char* kScaleCurve = "b+1,1.5,0.033333,1,#+Kx  >~###       c####";
    static constexpr const char* kOffsetCurve = "b+80,64,0.006667,1,####  &}### |####  #~### z####  &~###";

    // Makes the particle flash that sits on a hinted gem for as long as its hint shows; it may
    // answer null (no particles).
    using FlashMaker = std::function<std::unique_ptr<HintFlash>(KruspCore::Gem* gem)>;

    HintView(KruspCore::Board* grid, int32_t hintDelay) : mGrid(grid), mHintDelay(hintDelay) {}
    void SetFlashMaker(FlashMaker maker) { mMakeFlash = std::move(maker); }

    // With unique set nothing is added when the gem already has a flash.
    void AddHint(KruspCore::Gem* gem, bool unique);
    bool HasHint(const KruspCore::Gem* gem) const;
    // Starts the cooldown and drops the gem's first flash; nothing when the gem has no flash.
    void RemoveHint(KruspCore::Gem* gem);
    // Every hinted gem of the grid loses its first flash (the clock ran out).
    void ClearBoardHints();
    // Drops every flash; marks and cooldown stay.
    void ClearFlashes() { mFlashes.clear(); }
    // Drops the flashes of every gem but `gem` (the hints of a move no longer the one shown);
    // the cooldown stays.
    void KeepOnlyHintOf(const KruspCore::Gem* gem);
    // Ages the flashes; the first one to end is removed and the rest wait for the next tick.
    void Update();
    void TickCooldown() {
        if (mCooldown > 0) --mCooldown;
    }
    bool CanShowHint() const { return mCooldown == 0 && mAutoHints; }
    void SetAutoHints(bool on) { mAutoHints = on; }

    int32_t GetCooldown() const { return mCooldown; }
    std::size_t GetFlashCount() const { return mFlashes.size(); }

    // The look of the gem's first flash now: opacity 0..1 and the brackets' distance from the
    // centre (640-wide pixels). False when the gem has no flash.
    bool GetPulse(const KruspCore::Gem* gem, float& alpha, float& offset);
    // The particle flash of the gem's first flash (null when it has none).
    const HintFlash* GetParticleFlash(const KruspCore::Gem* gem) const;

private:
    struct Flash {
        KruspCore::Gem* gem;
        CurvedVal alpha;
        CurvedVal scale;
        CurvedVal offset;
        std::unique_ptr<HintFlash> particles;
    };
    void DropFirstFlashOf(const KruspCore::Gem* gem);

    KruspCore::Board* mGrid;
    int32_t mHintDelay;
    int32_t mCooldown = 0;
    bool mAutoHints = true;
    std::vector<Flash> mFlashes;
    FlashMaker mMakeFlash;
};

}  // namespace Tavo
