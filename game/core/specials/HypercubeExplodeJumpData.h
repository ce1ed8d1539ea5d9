#pragma once

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;

// One jump of a hypercube's lightning: the ticks it waits before it starts, the ticks from its
// start to the destruction of its target, and where it jumps from and to.
class HypercubeExplodeJumpData : public IPoolObject {
public:
    void Reset() override {
        hops = 1;
        destroyDelay = 1;
        from = nullptr;
        to = nullptr;
    }

    int hops = 1;
    int destroyDelay = 1;
    Gem* from = nullptr;
    Gem* to = nullptr;
};

class HypercubeExplodeJumpDataPool : public TypedObjectPool<HypercubeExplodeJumpData> {
public:
    HypercubeExplodeJumpDataPool() : TypedObjectPool<HypercubeExplodeJumpData>(30) {}
};

}  // namespace KruspCore
