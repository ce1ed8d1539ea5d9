#pragma once

#include <vector>

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;

// One ring of a timed blast: the dudu it destroys, the event tick at which it fires (its delay),
// and whether it is the blast's closing record, which stands for the gem that went off.
class RingDelayData : public IPoolObject {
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

}  // namespace KruspCore
