#pragma once

namespace KruspCore {

class Gem;
class SwapData;

// Swap life cycle and special-gem triggers.
class IKruspLogicEventHandler {
public:
    virtual ~IKruspLogicEventHandler() = default;

    virtual void OnSwapStarted(SwapData* swap) { (void)swap; }
    // A swap that lined nothing up: told once, as its two dudu start back to their cells.
    virtual void OnBadMove(SwapData* swap) { (void)swap; }
    virtual void OnSwapCompleted(SwapData* swap) { (void)swap; }
    // The last successful swap once every pending swap has finished.
    virtual void OnSwapsResolved(SwapData* swap) { (void)swap; }
    virtual void OnSwapCancelled(SwapData* swap) { (void)swap; }
    virtual void OnSpecialGemTriggered(Gem* gem) { (void)gem; }
};

} // namespace KruspCore
