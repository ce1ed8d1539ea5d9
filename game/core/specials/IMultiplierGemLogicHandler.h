#pragma once

namespace KruspCore {

class Gem;

// Observer of the multiplier-gem logic: the in-game screen and the coin-token logic.
class IMultiplierGemLogicHandler {
public:
    virtual ~IMultiplierGemLogicHandler() = default;

    // A gem has just been turned into a multiplier gem (or asked to: a gem that was already of
    // another special kind keeps it, and the handler sees that kind).
    virtual void OnMultiplierGemCreated(Gem* gem) = 0;
    // The round's score multiplier has changed (every change made through SetMultiplier).
    virtual void OnMultiplierChanged() = 0;
};

}  // namespace KruspCore
