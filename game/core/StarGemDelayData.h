#pragma once

#include <vector>

#include "game/core/ObjectPool.h"

namespace KruspCore {

class Gem;

// One ring of a star blast: the dudu it destroys and the tick it fires. The last record of a blast
// lies wholly outside the board and stands for the star gem itself.
class StarGemDelayData : public IPoolObject {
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

class StarGemDelayDataPool : public TypedObjectPool<StarGemDelayData> {
public:
    StarGemDelayDataPool() : TypedObjectPool<StarGemDelayData>(0) {}
};

}  // namespace KruspCore
