#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavo {

// A growing pool of equal, 16-byte aligned items carved from pages and
// recycled through a free list. Pages are only released by the destructor.
// Free does not check where an address came from: pass only items of this
// pool, each once.
class FixedBlockPool {
public:
    // Items per page below 1 become 1; the stride is the item size (at least
    // 8) rounded up to a multiple of 16; a page holds the items plus 24 bytes.
    FixedBlockPool(std::int32_t itemsPerPage, std::size_t itemSize);
    ~FixedBlockPool();

    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // An item; null only when the system cannot supply a page.
    void* Alloc(std::size_t size);
    // Puts an item back on the free list; null is ignored.
    void Free(void* item);

    // "FixedBlockPool: Allocations ... Pages n (bytes)" without the line end.
    std::string FormatStats() const;
    // Writes FormatStats and a line end to standard output and flushes it.
    void PrintStats() const;

    std::size_t GetItemStride() const { return mItemStride; }
    std::int32_t GetItemsPerPage() const { return mItemsPerPage; }
    std::size_t GetPageSize() const { return mPageSize; }
    std::int32_t GetPageCount() const { return mPageCount; }
    std::size_t GetLargestRequest() const { return mLargestRequest; }
    std::int32_t GetLiveCount() const { return mLiveCount; }
    std::int32_t GetAllocCount() const { return mAllocCount; }
    std::int32_t GetFreeCount() const { return mFreeCount; }
    std::int32_t GetHighWater() const { return mHighWater; }

private:
    bool AddPage();

    void* mNewestPage = nullptr;  // each page's first 8 bytes link to the page before it
    std::int32_t mPageCount = 0;
    void* mFreeList = nullptr;    // each free item's first 8 bytes link to the next
    std::size_t mItemStride = 0;
    std::int32_t mItemsPerPage = 1;
    std::size_t mPageSize = 0;
    std::size_t mLargestRequest = 0;
    std::int32_t mLiveCount = 0;
    std::int32_t mAllocCount = 0;
    std::int32_t mFreeCount = 0;
    std::int32_t mHighWater = 0;
};

}  // namespace Tavo
