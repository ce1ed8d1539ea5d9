#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tavo {

// A fixed number of equal, 16-byte aligned slots, allocated once on first use
// and never grown. Small, frequent objects (graphics contexts, decode tasks,
// sound voices) come from process-wide pools of this kind.
class FixedSlotPool {
public:
    // The item size is rounded up to a multiple of 16.
    FixedSlotPool(std::uint32_t itemSize, std::uint32_t capacity);
    ~FixedSlotPool();

    FixedSlotPool(const FixedSlotPool&) = delete;
    FixedSlotPool& operator=(const FixedSlotPool&) = delete;

    // First free slot, or null when every slot is in use (or the storage could
    // not be allocated). The size is not checked: callers compare it with
    // GetSlotSize themselves.
    void* Alloc(std::size_t size);
    // Releases a slot. Null, an address that is not a slot of this pool and a
    // slot that is already free are ignored (false).
    bool Free(void* slot);

    std::uint32_t GetSlotSize() const { return mSlotSize; }
    std::uint32_t GetCapacity() const { return mCapacity; }
    std::uint32_t GetLiveCount() const { return mLiveCount; }
    std::uint32_t GetHighWater() const { return mHighWater; }
    std::uint32_t GetAllocCount() const { return mAllocCount; }
    std::uint32_t GetFreeCount() const { return mFreeCount; }

private:
    struct AlignedDelete {
        void operator()(std::byte* p) const;
    };

    std::unique_ptr<std::byte[], AlignedDelete> mStorage;
    std::uint32_t mSlotSize = 0;
    std::uint32_t mCapacity = 0;
    std::uint32_t mLiveCount = 0;
    std::uint8_t* mUsedFlags = nullptr;  // one byte per slot, after the slots
    std::uint32_t mHighWater = 0;
    std::uint32_t mAllocCount = 0;
    std::uint32_t mFreeCount = 0;
};

}  // namespace Tavo
