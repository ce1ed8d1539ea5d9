#pragma once

// An id that can own one reference on its object's table slot, so the object
// stays alive for as long as the pointer holds it.

#include "TavoAppFramework/reflection/runtime/RtId.h"

namespace Tavo {

class RtStrongPtr {
public:
    RtStrongPtr() = default;
    // With addReference set, takes a reference on the object; the pointer
    // holds one only when the database granted it.
    RtStrongPtr(const RtId& id, bool addReference);
    RtStrongPtr(const RtStrongPtr& other);
    RtStrongPtr& operator=(const RtStrongPtr& other);
    // Drops the held reference (an object loaded on demand is asked for first,
    // so that its table sees the reference go from a loaded object).
    ~RtStrongPtr();

    const RtId& GetId() const { return mId; }
    bool HoldsReference() const { return mHoldsReference; }
    void Reset();

private:
    RtId mId;
    bool mHoldsReference = false;
};

}  // namespace Tavo
