/*
 * Tests two allocators that hand out 16-byte aligned pieces of equal size. The slot pool has a
 * fixed capacity and returns null when full, while the block pool adds another page. Both reuse
 * freed pieces and keep counters, which the tests check along with the addresses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "TavoAppFramework/core/FixedBlockPool.h"
#include "TavoAppFramework/core/FixedSlotPool.h"

using Tavo::FixedBlockPool;
using Tavo::FixedSlotPool;

namespace {

bool Aligned16(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

}  // namespace

TEST(FixedSlotPoolTest, SlotSizeRoundsUpToSixteen) {
    // Sizes go up to the next multiple of 16, and exact multiples stay as they are: 168 becomes 11
    // * 16 = 176.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 16}, {16, 16}, {17, 32}, {168, 176}, {96, 96}};
    for (const auto& [item, slot] : cases)
        EXPECT_EQ(FixedSlotPool(item, 4).GetSlotSize(), slot) << item;
}

TEST(FixedSlotPoolTest, FullPoolAnswersNullAndReusesTheFirstFreedSlot) {
    FixedSlotPool pool(24, 2);
    void* first = pool.Alloc(24);
    void* second = pool.Alloc(24);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Neighbouring slots lie 32 bytes apart, because 24 is rounded up.
    EXPECT_EQ(static_cast<std::uint8_t*>(second) - static_cast<std::uint8_t*>(first), 32);
    EXPECT_TRUE(Aligned16(first));
    std::memset(first, 0xAA, 32);  // a whole slot is usable
    std::memset(second, 0xBB, 32);
    EXPECT_EQ(pool.Alloc(24), nullptr);

    EXPECT_TRUE(pool.Free(first));
    // A request smaller than the item size is served from the same slots.
    EXPECT_EQ(pool.Alloc(8), first);
    EXPECT_EQ(pool.GetLiveCount(), 2u);
    EXPECT_EQ(pool.GetHighWater(), 2u);
    // Two allocations and the reuse make three; the refused request on the full pool is not
    // counted.
    EXPECT_EQ(pool.GetAllocCount(), 3u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

TEST(FixedSlotPoolTest, StrayAndRepeatedFreesAreIgnored) {
    FixedSlotPool pool(16, 3);
    EXPECT_FALSE(pool.Free(nullptr));
    int local = 0;
    // Storage only comes into being with the first allocation, so the range check must also cope
    // with a pool that has none.
    EXPECT_FALSE(pool.Free(&local));  // before any storage exists
    void* slot = pool.Alloc(16);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(pool.Free(&local));
    EXPECT_FALSE(pool.Free(static_cast<std::uint8_t*>(slot) + 8));   // inside a slot
    // Three slots of 16 bytes end at offset 48, so this is the first address beyond the storage.
    EXPECT_FALSE(pool.Free(static_cast<std::uint8_t*>(slot) + 48));  // past the last slot
    EXPECT_TRUE(pool.Free(slot));
    EXPECT_FALSE(pool.Free(slot));
    EXPECT_EQ(pool.GetLiveCount(), 0u);
    // Refused frees leave the counters alone; otherwise the live count could fall below zero.
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

TEST(FixedSlotPoolTest, ZeroCapacityNeverAllocates) {
    FixedSlotPool pool(16, 0);
    EXPECT_EQ(pool.Alloc(16), nullptr);
    EXPECT_EQ(pool.GetAllocCount(), 0u);
}

TEST(FixedBlockPoolTest, StrideAndPageSize) {
    struct Case {
        std::int32_t perPage;
        std::size_t item, stride, page;
    };
    // The expected page is stride times item count plus 24, for example 4 * 16 + 24 = 88. Item
    // counts below one are raised to one, so the row with 0 items gives 48 + 24 = 72.
    const Case cases[] = {{4, 1, 16, 88}, {4, 16, 16, 88}, {2, 17, 32, 88}, {0, 40, 48, 72}, {-3, 8, 16, 40}};
    for (const Case c : cases) {
        FixedBlockPool pool(c.perPage, c.item);
        EXPECT_EQ(pool.GetItemStride(), c.stride) << c.item;
        EXPECT_EQ(pool.GetPageSize(), c.page) << c.item;
        EXPECT_GE(pool.GetItemsPerPage(), 1);
    }
}

TEST(FixedBlockPoolTest, GrowsByPagesAndRecyclesFreedItems) {
    FixedBlockPool pool(4, 1);
    std::vector<void*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(pool.Alloc(1));
    EXPECT_EQ(pool.GetPageCount(), 1);
    // Items of one page come in address order, a stride apart.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(static_cast<std::uint8_t*>(items[i]) - static_cast<std::uint8_t*>(items[i - 1]), 16);
    // The fifth item no longer fits on the first page. Its 12 bytes exceed the item size of 1 but
    // still fit the stride of 16.
    items.push_back(pool.Alloc(12));
    EXPECT_EQ(pool.GetPageCount(), 2);
    for (void* item : items) {
        EXPECT_TRUE(Aligned16(item));
        // Writes the full stride, not just the item size, since the rounding makes that room
        // usable.
        std::memset(item, 0x5A, 16);
    }
    EXPECT_EQ(std::set<void*>(items.begin(), items.end()).size(), items.size());

    pool.Free(items[2]);
    EXPECT_EQ(pool.Alloc(1), items[2]);
    EXPECT_EQ(pool.GetLiveCount(), 5);
    EXPECT_EQ(pool.GetAllocCount(), 6);
    EXPECT_EQ(pool.GetFreeCount(), 1);
    // The live count went from 5 to 4 and back to 5, so the peak stays at 5 although six
    // allocations were made.
    EXPECT_EQ(pool.GetHighWater(), 5);
    EXPECT_EQ(pool.GetLargestRequest(), 12u);
}

TEST(FixedBlockPoolTest, StatsLine) {
    FixedBlockPool fresh(4, 1);
    EXPECT_EQ(fresh.FormatStats(),
              "FixedBlockPool: Allocations 0 Frees 0 High water (# items) 0 (0 bytes) Pages 0 (0 bytes)");

    FixedBlockPool used(4, 1);
    void* a = used.Alloc(1);
    void* b = used.Alloc(1);
    used.Alloc(1);
    // The peak must stay at 3 items, or 3 * 16 = 48 bytes, after these frees.
    used.Free(a);
    used.Free(b);
    testing::internal::CaptureStdout();
    used.PrintStats();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FixedBlockPool: Allocations 3 Frees 2 High water (# items) 3 (48 bytes) Pages 1 (88 bytes)\n");
}
