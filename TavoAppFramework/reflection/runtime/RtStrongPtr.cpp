#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"

#include "TavoAppFramework/reflection/runtime/RtDb.h"

namespace Tavo {

RtStrongPtr::RtStrongPtr(const RtId& id, bool addReference) : mId(id)
{
    mHoldsReference = addReference && !mId.IsNull() && RtDb::GetInstance().AddRefObject(mId);
}

RtStrongPtr::RtStrongPtr(const RtStrongPtr& other)
{
    *this = other;
}

RtStrongPtr& RtStrongPtr::operator=(const RtStrongPtr& other)
{
    RtDb& db = RtDb::GetInstance();
    // The new reference is taken before the old one goes, so assigning a
    // pointer to itself keeps its object alive.
    bool holds = false;
    if (other.mHoldsReference && !other.mId.IsNull())
        holds = db.AddRefObject(other.mId);
    if (mHoldsReference && !mId.IsNull())
        db.ReleaseObject(mId);
    mId.Assign(other.mId);
    mHoldsReference = holds;
    return *this;
}

RtStrongPtr::~RtStrongPtr()
{
    Reset();
}

void RtStrongPtr::Reset()
{
    if (!mId.IsNull() && mHoldsReference) {
        RtDb& db = RtDb::GetInstance();
        db.GetObject(mId);
        db.ReleaseObject(mId);
    }
    mHoldsReference = false;
    mId.Clear();
}

}  // namespace Tavo
