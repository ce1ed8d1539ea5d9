/*
 * Hands out equal items from malloc'd pages, with two linked lists threaded through the memory
 * itself. Alloc pops the head of the free list and calls AddPage only when that list is empty;
 * Free pushes the item back, so the item freed last is reused first. The page list exists for the
 * destructor, which walks it to release the memory. Nothing here locks, so callers sharing a pool
 * between threads must serialise their calls.
 */
#include "TavoAppFramework/core/FixedBlockPool.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Tavo {

namespace {

void* LoadLink(const void* at) {
    void* link = nullptr;
    std::memcpy(&link, at, sizeof link);
    return link;
}

void StoreLink(void* at, void* link) {
    std::memcpy(at, &link, sizeof link);
}

}  // namespace

FixedBlockPool::FixedBlockPool(std::int32_t itemsPerPage, std::size_t itemSize) {
    mItemsPerPage = itemsPerPage < 1 ? 1 : itemsPerPage;
    // A free item keeps its link in its own bytes, so it cannot be smaller than 8. An item size of
    // 20 gives a stride of (20 + 15) & ~15 = 32, and 10 such items give a page of 344 bytes.
    const std::size_t atLeastLink = itemSize < 8 ? 8 : itemSize;
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    if (atLeastLink > kMax - 15) {
        mItemStride = 0;  // unusable: Alloc answers null
    } else {
        mItemStride = (atLeastLink + 15) & ~std::size_t{15};
    }
    const auto perPage = static_cast<std::size_t>(mItemsPerPage);
    if (mItemStride != 0 && mItemStride <= (kMax - 24) / perPage)
        mPageSize = mItemStride * perPage + 24;
    else
        mPageSize = 0;
}

FixedBlockPool::~FixedBlockPool() {
    void* page = mNewestPage;
    while (page != nullptr) {
        // The link lies inside the page, so it must be read before the page is freed.
        void* previous = LoadLink(page);
        std::free(page);
        page = previous;
    }
}

bool FixedBlockPool::AddPage() {
    if (mPageSize == 0)
        return false;
    auto* page = static_cast<std::uint8_t*>(std::malloc(mPageSize));
    if (page == nullptr)
        return false;
    StoreLink(page, mNewestPage);
    // First item: the first 16-byte boundary at least 8 bytes into the page.
    const auto start = reinterpret_cast<std::uintptr_t>(page) + 8;
    // The page link takes 8 bytes and rounding up skips at most 15 more, so the 24 extra bytes
    // always cover what precedes the first item.
    const std::uintptr_t aligned = (start + 15) & ~std::uintptr_t{15};
    auto* first = page + (aligned - reinterpret_cast<std::uintptr_t>(page));
    for (std::int32_t i = 0; i < mItemsPerPage; ++i) {
        std::uint8_t* item = first + static_cast<std::size_t>(i) * mItemStride;
        void* next = i + 1 < mItemsPerPage ? item + mItemStride : mFreeList;
        StoreLink(item, next);
    }
    mFreeList = first;
    mNewestPage = page;
    ++mPageCount;
    return true;
}

// The size is only recorded for the statistics; a request larger than the stride still gets an
// ordinary item.
void* FixedBlockPool::Alloc(std::size_t size) {
    if (size > mLargestRequest)
        mLargestRequest = size;
    if (mFreeList == nullptr && !AddPage())
        return nullptr;
    void* item = mFreeList;
    mFreeList = LoadLink(item);
    ++mLiveCount;
    ++mAllocCount;
    if (mLiveCount > mHighWater)
        mHighWater = mLiveCount;
    return item;
}

void FixedBlockPool::Free(void* item) {
    if (item == nullptr)
        return;
    --mLiveCount;
    ++mFreeCount;
    // Overwrites the first bytes of the item, so its contents are gone once it is freed.
    StoreLink(item, mFreeList);
    mFreeList = item;
}

std::string FixedBlockPool::FormatStats() const {
    const auto highWaterBytes = static_cast<std::uint64_t>(static_cast<std::int64_t>(mHighWater)) *
                                static_cast<std::uint64_t>(mItemStride);
    const auto pageBytes = static_cast<std::uint64_t>(static_cast<std::int64_t>(mPageCount)) *
                           static_cast<std::uint64_t>(mPageSize);
    char line[256];
    std::snprintf(line, sizeof line,
                  "FixedBlockPool: Allocations %d Frees %d High water (# items) %d (%" PRIu64
                  " bytes) Pages %d (%" PRIu64 " bytes)",
                  mAllocCount, mFreeCount, mHighWater, highWaterBytes, mPageCount, pageBytes);
    return line;
}

void FixedBlockPool::PrintStats() const {
    std::printf("%s\n", FormatStats().c_str());
    std::fflush(stdout);
}

}  // namespace Tavo
