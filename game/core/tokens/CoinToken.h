#pragma once

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;

// A coin token: on a gem of the board (under the gem's "Coin" tag), or a bonus coin of the end of
// the round, or a coin handed out off the board. value is the amount of currency it is worth.
class CoinToken : public IPoolObject {
public:
    CoinToken() { Reset(); }

    void Reset() override {
        index = -1;
        gem = nullptr;
        collected = false;
        timer = -1;
        points = 0;
        value = 0;
        offBoard = false;
    }
    virtual void SetValue(int v) { value = v; }

    int index = -1;          // tokens that existed when it was made
    Gem* gem = nullptr;      // null for bonus and off-board coins
    bool collected = false;  // final for the round
    int timer = -1;          // board updates until it is collected; -1 waits for its gem
    int points = 0;          // score points waiting for the score keeper
    int value = 0;
    bool offBoard = false;
    void* source = nullptr;  // kept for the screens; not cleared by Reset
};

class CoinTokenPool : public TypedObjectPool<CoinToken> {
public:
    CoinTokenPool() : TypedObjectPool<CoinToken>(6) {}
};

}  // namespace KruspCore
