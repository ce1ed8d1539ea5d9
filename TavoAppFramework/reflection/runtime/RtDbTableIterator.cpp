/*
 * Copies the ids of a table's live objects into one frame of an id stack on construction and drops
 * that frame on destruction; lookups in between read the frame by position.
 */
#include "TavoAppFramework/reflection/runtime/RtDbTableIterator.h"

#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/reflection/runtime/RtIdStack.h"

#include <vector>

namespace Tavo {

RtDbTableIterator::RtDbTableIterator(RtDbTable& table) : RtDbTableIterator(table, &table.GetIdStack()) {}

RtDbTableIterator::RtDbTableIterator(RtDbTable& table, RtIdStack* stack) : mTable(table)
{
    const std::vector<RtId> ids = table.GetLiveIds();
    // With no live objects no frame is pushed and mStack stays null, which is how the destructor
    // knows there is nothing to pop.
    if (ids.empty())
        return;
    if (stack == nullptr) {
        mPrivateStack = std::make_unique<RtIdStack>();
        stack = mPrivateStack.get();
    }
    mStack = stack;
    mCount = static_cast<uint32_t>(ids.size());
    mFrame = mStack->PushFrame(mCount);
    for (uint32_t i = 0; i < mCount; ++i)
        mStack->At(mFrame, i) = ids[i];
}

RtDbTableIterator::~RtDbTableIterator()
{
    if (mStack != nullptr)
        mStack->PopFrame(mFrame);
}

const RtId& RtDbTableIterator::operator[](uint32_t i) const
{
    return mStack->At(mFrame, i);
}

}  // namespace Tavo
