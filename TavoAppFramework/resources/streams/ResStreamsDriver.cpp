/*
 * Keeps pool slot memory on the heap and works out texture data sizes. AllocatePool only makes
 * empty slot records; ReserveSlot later gives a slot its bytes, and ReleaseSlot or FreePool drops
 * them, so reserving must follow allocating. The staging buffer is separate: Begin, then Append
 * for the chunks.
 */
#include "TavoAppFramework/resources/streams/ResStreamsDriver.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Tavo {

bool BaseResStreamsDriver::AllocatePool(RSBPool& pool)
{
    // Widened to 64 bits before multiplying, so a huge slot count cannot wrap below the limit; 16
    // slots of 64 MiB reach it exactly and pass.
    if (uint64_t{pool.mSlotCount} * pool.mSlotSize > kMaxPoolBytes)
        return false;
    pool.mSlots.clear();
    pool.mSlots.resize(pool.mSlotCount);
    return true;
}

bool BaseResStreamsDriver::FreePool(RSBPool& pool)
{
    for (RSBPool::SlotRecord& slot : pool.mSlots)
        slot = {};
    return true;
}

bool BaseResStreamsDriver::ReserveSlot(RSBPool& pool, int32_t slot, uint32_t bytes)
{
    if (slot < 0 || static_cast<uint32_t>(slot) >= pool.mSlots.size() || bytes > pool.mSlotSize)
        return false;
    RSBPool::SlotRecord& record = pool.mSlots[slot];
    // A block that is already big enough stays, with its old contents and its larger mReserved.
    if (record.mMemory != nullptr && record.mReserved >= bytes)
        return true;
    // The old block goes first, so that growing a slot never holds both.
    record = {};
    // Zero bytes still get a one-byte block, so a reserved slot has non-null memory. On failure
    // the slot stays empty, its former data gone.
    record.mBlock.reset(new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]);
    if (record.mBlock == nullptr)
        return false;
    record.mMemory = record.mBlock.get();
    record.mReserved = bytes;
    return true;
}

void BaseResStreamsDriver::ReleaseSlot(RSBPool& pool, int32_t slot)
{
    if (slot >= 0 && static_cast<uint32_t>(slot) < pool.mSlots.size())
        pool.mSlots[slot] = {};
}

uint32_t BaseResStreamsDriver::TextureDataSize(const uint8_t* entry)
{
    if (entry == nullptr)
        return 0;
    const uint64_t width = RSB::Word(entry + RSB::kTexWidth), height = RSB::Word(entry + RSB::kTexHeight);
    const uint64_t pitch = RSB::Word(entry + RSB::kTexPitch);
    const uint32_t format = RSB::Word(entry + RSB::kTexFormat);
    uint64_t size;
    // Tiled data fills whole rows of 32 lines: height 33 counts as 64.
    if (IsTiled(format))
        size = pitch * ((height + 31) / 32 * 32);
    else if (format == 30)
        size = width * height / 2;
    else if (format == 31)
        size = width * height / 4;
    else
        size = height * pitch;
    return size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size);
}

uint32_t BaseResStreamsDriver::TextureDataUnit(const uint8_t* entry)
{
    if (entry == nullptr)
        return 4096;
    const uint32_t width = RSB::Word(entry + RSB::kTexWidth), pitch = RSB::Word(entry + RSB::kTexPitch);
    switch (RSB::Word(entry + RSB::kTexFormat)) {
    case 1:
    case 2:
    case 3:
        return 4;
    case 21:
    case 22:
    case 23:
        return 2048;
    case 30:
        return pitch / 4;
    case 31:
        return pitch / 2;
    default:
        return width == 0 ? 0 : pitch / width;
    }
}

uint32_t BaseResStreamsDriver::BytesPerPixel(uint32_t format)
{
    if (format == 0)
        return 4;
    return IsCompressed(format) ? 0 : 2;
}

void TextureStagingBuffer::Begin(uint32_t size)
{
    // Storage grows but never shrinks, so Append is bounded by the largest size so far, not
    // necessarily this one.
    if (mStorage.size() < size)
        mStorage.assign(size, 0);
    mInUse = false;
    mFilled = 0;
}

void TextureStagingBuffer::Append(const uint8_t* bytes, uint32_t count)
{
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(mStorage.size()) - mFilled);
    if (n > 0)
        std::memcpy(mStorage.data() + mFilled, bytes, n);
    mFilled += n;
    mInUse = true;
}

}  // namespace Tavo
