/*
 * Keeps textures as byte vectors in a map keyed by generated names. AllocateTextures adds the
 * entries of the group moving into a slot and drops those of the group moving out; a task from
 * CreateDecodeTask then copies its units into a vector through CopyUnits, and GetTexture lends the
 * result out. A task finds its texture by name when it runs, so the name must be allocated before
 * Execute and not yet erased. Tasks hold the driver by reference, so it has to outlive them.
 */
#include "TavoAppFramework/resources/streams/MemoryResStreamsDriver.h"

#include <cstring>

namespace Tavo {

namespace {

class MemoryDecodeTask : public IResStreamsDriver::Task {
public:
    MemoryDecodeTask(MemoryResStreamsDriver& driver, IResStreamsDriver::TaskResource* resource, uint64_t offset,
                     const uint8_t* entry, uint32_t name, uint32_t first, uint32_t count)
        : mDriver(driver), mResource(resource), mOffset(offset), mEntry(entry), mName(name), mFirst(first), mCount(count)
    {
        // This reference is given back by ReleaseResource.
        if (mResource != nullptr)
            mResource->AddRef();
    }
    bool Execute() override
    {
        // Set before the checks, so a task that fails is done as well; HasFailed tells the two
        // outcomes apart.
        mDone = true;
        // An offset equal to the buffer size passes with no bytes available, which is enough only
        // for a task that copies nothing.
        if (mResource == nullptr || mResource->GetBuffer() == nullptr || mOffset > mResource->GetBufferSize()) {
            mFailed = true;
            return false;
        }
        mFailed = !mDriver.CopyUnits(mName, mEntry, mResource->GetBuffer() + mOffset,
                                     mResource->GetBufferSize() - mOffset, mFirst, mCount);
        return !mFailed;
    }
    bool IsDone() const override { return mDone; }
    bool HasFailed() const override { return mFailed; }
    bool ReleaseResource() override
    {
        if (mResource != nullptr)
            mResource->Release();
        // With the pointer cleared, a second call releases nothing and a later Execute fails.
        mResource = nullptr;
        return true;
    }

private:
    MemoryResStreamsDriver& mDriver;
    IResStreamsDriver::TaskResource* mResource;
    uint64_t mOffset;
    const uint8_t* mEntry;
    uint32_t mName, mFirst, mCount;
    bool mDone = false;
    bool mFailed = false;
};

}  // namespace

bool MemoryResStreamsDriver::AllocatePool(RSBPool& pool)
{
    ++mPoolsAllocated;
    return BaseResStreamsDriver::AllocatePool(pool);
}

bool MemoryResStreamsDriver::FreePool(RSBPool& pool)
{
    ++mPoolsFreed;
    return BaseResStreamsDriver::FreePool(pool);
}

bool MemoryResStreamsDriver::AllocateTextures(RSBPool&, int32_t, RSBGroup* previous, RSBGroup* next)
{
    if (previous != nullptr) {
        for (uint32_t name : previous->mTextureNames)
            mTextures.erase(name);
        previous->mTextureNames.clear();
    }
    if (next != nullptr) {
        next->mTextureNames.clear();
        for (uint32_t i = 0; i < next->mTextureCount; ++i) {
            // Names start at 1 and count up, so a name erased above is not given to the next
            // group.
            next->mTextureNames.push_back(++mLastName);
            // This size is the bound that CopyUnits checks against.
            mTextures[mLastName].assign(TextureDataSize(next->GetTextureEntry(i)), 0);
        }
    }
    return true;
}

IResStreamsDriver::Task* MemoryResStreamsDriver::CreateDecodeTask(TaskResource* resource, uint64_t offset,
                                                                  const uint8_t* entry, uint32_t name, uint32_t first,
                                                                  uint32_t count)
{
    return new MemoryDecodeTask(*this, resource, offset, entry, name, first, count);
}

// The pointer stays valid while other textures come and go, but not once this one is erased.
const std::vector<uint8_t>* MemoryResStreamsDriver::GetTexture(uint32_t name) const
{
    auto found = mTextures.find(name);
    return found != mTextures.end() ? &found->second : nullptr;
}

bool MemoryResStreamsDriver::CopyUnits(uint32_t name, const uint8_t* entry, const uint8_t* source, uint64_t available,
                                       uint32_t firstUnit, uint32_t unitCount)
{
    auto found = mTextures.find(name);
    const uint64_t unit = TextureDataUnit(entry);
    // With units of 64 bytes, first 3 and count 2, the copy covers 128 bytes from 192, so the
    // texture must hold at least 320.
    const uint64_t at = firstUnit * unit, n = unitCount * unit;
    if (found == mTextures.end() || n > available || at + n > found->second.size())
        return false;
    if (n > 0)
        std::memcpy(found->second.data() + at, source, n);
    return true;
}

}  // namespace Tavo
