#pragma once

#include "game/core/events/RingDelayData.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

// One ring of a dazuzuz azuri explosion (and of its end-of-round hurrah blast): the dudu it
// destroys, the event tick at which it fires (its delay), and whether it is the explosion's closing
// record, which hits the dazuzuz azuri itself. The one record type serves both explosions.
class DazuzuzAzuriDelayData : public RingDelayData {};

class DazuzuzAzuriDelayDataPool : public TypedObjectPool<DazuzuzAzuriDelayData> {
public:
    DazuzuzAzuriDelayDataPool() : TypedObjectPool<DazuzuzAzuriDelayData>(0) {}
};

}  // namespace KruspCore
