#pragma once

#include "game/core/events/RingDelayData.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

// One ring of a star blast: the dudu it destroys and the tick it fires. The last record of a blast
// lies wholly outside the board and stands for the star gem itself.
class StarGemDelayData : public RingDelayData {};

class StarGemDelayDataPool : public TypedObjectPool<StarGemDelayData> {
public:
    StarGemDelayDataPool() : TypedObjectPool<StarGemDelayData>(0) {}
};

}  // namespace KruspCore
