#pragma once

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

// One use of a multiplier gem, noted by the multiplier-gem logic.
class MultiplierUseData : public IPoolObject {
public:
    void Reset() override {
        clockValue = 0;
        color = 0;
        multiplierIndex = 0;
    }

    int clockValue = 0;  // the round clock when the gem went off
    int color = 0;
    int multiplierIndex = 0;
};

class MultiplierUseDataPool : public TypedObjectPool<MultiplierUseData> {
public:
    MultiplierUseDataPool() : TypedObjectPool<MultiplierUseData>(4) {}
};

}  // namespace KruspCore
