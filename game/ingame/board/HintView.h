#pragma once

// The hint flashes of the board: one per hinted gem, each pulsing for a fixed number of ticks, and
// the cooldown that rations automatic hints after one ends. A gem is hinted while it has a flash:
// the rules engine's own hint-move mark belongs to its move finder, which rewrites it on every
// search, so the board keeps its hints here.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KruspCore {
class Board;
class Gem;
}

namespace Tavo {

class HintView {
public:
    // A flash runs its pulse curves from start to end in this many ticks (input step 1/150).
    static constexpr int32_t kFlashTicks = 150;

    HintView(KruspCore::Board* grid, int32_t hintDelay) : mGrid(grid), mHintDelay(hintDelay) {}

    // With unique set nothing is added when the gem already has a flash.
    void AddHint(KruspCore::Gem* gem, bool unique);
    bool HasHint(const KruspCore::Gem* gem) const;
    // Starts the cooldown and drops the gem's first flash; nothing when the gem has no flash.
    void RemoveHint(KruspCore::Gem* gem);
    // Every hinted gem of the grid loses its first flash (the clock ran out).
    void ClearBoardHints();
    // Drops every flash; marks and cooldown stay.
    void ClearFlashes() { mFlashes.clear(); }
    // Ages the flashes; the first one to end is removed and the rest wait for the next tick.
    void Update();
    void TickCooldown() {
        if (mCooldown > 0) --mCooldown;
    }
    bool CanShowHint() const { return mCooldown == 0 && mAutoHints; }
    void SetAutoHints(bool on) { mAutoHints = on; }

    int32_t GetCooldown() const { return mCooldown; }
    std::size_t GetFlashCount() const { return mFlashes.size(); }

private:
    struct Flash {
        KruspCore::Gem* gem;
        int32_t age;
    };
    void DropFirstFlashOf(const KruspCore::Gem* gem);

    KruspCore::Board* mGrid;
    int32_t mHintDelay;
    int32_t mCooldown = 0;
    bool mAutoHints = true;
    std::vector<Flash> mFlashes;
};

}  // namespace Tavo
