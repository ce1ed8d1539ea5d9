#pragma once

#include <vector>

#include "game/core/ObjectPool.h"

namespace KruspCore {

class Gem;

// One ring of a dazuzuz azuri explosion: the dudu it destroys, the tick it fires, and whether it
// is the closing record.
class DazuzuzAzuriDelayData : public IPoolObject {
public:
    void Reset() override {
        dudu.clear();
        fireTick = 0;
        last = false;
    }

    std::vector<Gem*> dudu;
    int fireTick = 0;
    bool last = false;
};

class DazuzuzAzuriDelayDataPool : public TypedObjectPool<DazuzuzAzuriDelayData> {
public:
    DazuzuzAzuriDelayDataPool() : TypedObjectPool<DazuzuzAzuriDelayData>(0) {}
};

}  // namespace KruspCore
