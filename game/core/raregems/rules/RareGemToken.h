#pragma once

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;

// A collectable token of a token rare gem, carried by one gem (under the gem's "RareGemToken" mark)
// from its placement until it is released, and then in flight until the board has shown its
// collection.
class RareGemToken : public IPoolObject {
public:
    RareGemToken() { Reset(); }

    // Every field but the anchor back to its unplaced state.
    void Reset() override {
        index = -1;
        gem = nullptr;
        released = false;
        countdown = -1;
        value = 0;
        standalone = false;
        inFlight = false;
        finished = false;
        flightTicks = 0;
    }
    virtual void SetValue(int newValue) { value = newValue; }

    // Number of tokens placed before this one in the round.
    int index = -1;
    // The gem carrying the token (not owned); null for a standalone token.
    Gem* gem = nullptr;
    // The token has left its gem.
    bool released = false;
    // Updates left before a forced release; -1 for none.
    int countdown = -1;
    // Coins (or seconds of clock) the token is worth: the rare gem's token value at placement.
    int value = 0;
    // Made by AddStandaloneToken: in no list and on no gem.
    bool standalone = false;
    // Whatever the standalone token's creator attached to it; not reset.
    void* anchor = nullptr;

    // Released and counted among the tokens in flight.
    bool inFlight = false;
    // Its collection has finished (a second report is ignored).
    bool finished = false;
    // Updates spent in flight.
    int flightTicks = 0;
};

class RareGemTokenPool : public TypedObjectPool<RareGemToken> {
public:
    RareGemTokenPool() : TypedObjectPool<RareGemToken>(6) {}

    using TypedObjectPool<RareGemToken>::Acquire;

    // A token from the pool (reset), worth value.
    RareGemToken* Acquire(int value) {
        RareGemToken* token = AcquireTyped();
        token->SetValue(value);
        return token;
    }
};

}  // namespace KruspCore
