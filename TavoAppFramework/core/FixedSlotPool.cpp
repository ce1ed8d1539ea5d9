/*
 * Serves slots from one block that holds the slots first and then one used flag per slot. The
 * first Alloc that needs the block creates it; later calls scan the flags for the lowest free
 * index, so the cost grows with the number of slots in use. Free turns an address back into an
 * index and clears its flag.
 */
#include "TavoAppFramework/core/FixedSlotPool.h"

#include <cstring>
#include <new>

namespace Tavo {

namespace {

constexpr std::align_val_t kSlotAlignment{16};

}  // namespace

// Memory from the aligned operator new[] must go back through the delete that takes the same
// alignment.
void FixedSlotPool::AlignedDelete::operator()(std::byte* p) const {
    ::operator delete[](p, kSlotAlignment);
}

FixedSlotPool::FixedSlotPool(std::uint32_t itemSize, std::uint32_t capacity) : mCapacity(capacity) {
    // Round up in 64 bits; a size that would not fit leaves the pool unusable.
    const std::uint64_t rounded = (static_cast<std::uint64_t>(itemSize) + 15) & ~std::uint64_t{15};
    // Zero marks an unusable pool, which an item size of 0 also yields.
    mSlotSize = rounded > 0xFFFFFFF0u ? 0 : static_cast<std::uint32_t>(rounded);
}

FixedSlotPool::~FixedSlotPool() = default;

void* FixedSlotPool::Alloc(std::size_t /*size*/) {
    if (mCapacity == 0 || mSlotSize == 0)
        return nullptr;
    if (!mStorage) {
        // With 4 slots of 32 bytes the flags start at byte 128 and the block takes 132.
        const std::size_t slotBytes = static_cast<std::size_t>(mCapacity) * mSlotSize;
        auto* raw = static_cast<std::byte*>(
            ::operator new[](slotBytes + mCapacity, kSlotAlignment, std::nothrow));
        if (raw == nullptr)
            return nullptr;
        mStorage.reset(raw);
        mUsedFlags = reinterpret_cast<std::uint8_t*>(raw + slotBytes);
        std::memset(mUsedFlags, 0, mCapacity);
    }
    for (std::uint32_t i = 0; i < mCapacity; ++i) {
        if (mUsedFlags[i] != 0)
            continue;
        mUsedFlags[i] = 1;
        ++mLiveCount;
        if (mLiveCount > mHighWater)
            mHighWater = mLiveCount;
        ++mAllocCount;
        return mStorage.get() + static_cast<std::size_t>(i) * mSlotSize;
    }
    return nullptr;
}

bool FixedSlotPool::Free(void* slot) {
    if (slot == nullptr || !mStorage)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(slot);
    const auto base = reinterpret_cast<std::uintptr_t>(mStorage.get());
    if (address < base)
        return false;
    const std::uintptr_t offset = address - base;
    // With those sizes, offset 40 is refused as lying inside a slot and offset 128 as index 4,
    // past the last slot.
    if (offset % mSlotSize != 0 || offset / mSlotSize >= mCapacity)
        return false;
    const std::size_t index = offset / mSlotSize;
    // A stray or repeated free would otherwise write outside the flags or
    // drive the live count below zero.
    if (mUsedFlags[index] == 0)
        return false;
    ++mFreeCount;
    mUsedFlags[index] = 0;
    --mLiveCount;
    return true;
}

}  // namespace Tavo
