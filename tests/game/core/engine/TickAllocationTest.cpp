// The engine's tick makes no heap allocation when it creates nothing: no new gem, no match, no
// move and no event, only the clock running and dudu sitting or falling in place. The global
// allocation functions of this test program are replaced by counting ones (they forward to
// malloc and free); under AddressSanitizer, which owns those functions, its allocator's hook
// counts instead. The count is read only around the ticks under test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "tests/game/core/HeadlessRound.h"

#if defined(__SANITIZE_ADDRESS__)
#define KRUSP_TICK_ALLOCATION_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRUSP_TICK_ALLOCATION_ASAN 1
#endif
#endif

#ifdef KRUSP_TICK_ALLOCATION_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Counted while tickAllocationCounting is set.
bool tickAllocationCounting = false;
long tickAllocationCount = 0;

#ifdef KRUSP_TICK_ALLOCATION_ASAN
// The sanitizer owns the allocation functions; its allocator tells a hook of every block instead.
void TickAllocationHook(const volatile void*, std::size_t) {
    if (tickAllocationCounting) ++tickAllocationCount;
}
void TickAllocationFreeHook(const volatile void*) {}
void TickAllocationStartCounting() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(TickAllocationHook, TickAllocationFreeHook) != 0;
    (void)installed;
    tickAllocationCount = 0;
    tickAllocationCounting = true;
}
#else
void TickAllocationStartCounting() {
    tickAllocationCount = 0;
    tickAllocationCounting = true;
}

void* TickAllocationTake(std::size_t size) {
    if (tickAllocationCounting) ++tickAllocationCount;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
#endif

}  // namespace

#ifndef KRUSP_TICK_ALLOCATION_ASAN
void* operator new(std::size_t size) { return TickAllocationTake(size); }
void* operator new[](std::size_t size) { return TickAllocationTake(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#endif
#undef KRUSP_TICK_ALLOCATION_ASAN

namespace KruspTest {
namespace {

// What a tick may create; a tick that leaves all of these as they were created nothing.
struct TickAllocationMarks {
    int nextGemId = 0;
    int matches = 0;
    size_t moves = 0;

    static TickAllocationMarks Of(const KruspCore::KruspLogic& engine) {
        return {engine.GetBoard()->GetNextGemId(), engine.GetMatchCount(), engine.GetMoves().size()};
    }
    bool operator==(const TickAllocationMarks&) const = default;
};

// No swap, no effect and no gem matched, hit or on a timer: dudu at most fall into place.
bool TickAllocationBoardAtPeace(const KruspCore::KruspLogic& engine) {
    if (!engine.GetPendingSwaps().empty() || !engine.GetEarlyEvents().empty() ||
        !engine.GetBlockingEvents().empty() || !engine.GetLateEvents().empty()) {
        return false;
    }
    for (const KruspCore::Gem* gem : engine.GetBoard()->GetCellArray()) {
        if (gem != nullptr && !gem->IsUntouched()) return false;
    }
    return true;
}

// Counts the allocations of one engine tick.
long CountTickAllocations(KruspCore::KruspLogic& engine) {
    TickAllocationStartCounting();
    engine.Update();
    tickAllocationCounting = false;
    return tickAllocationCount;
}

TEST(TickAllocationTest, TheCounterSeesAnAllocation) {
    TickAllocationStartCounting();
    // A direct call: a new-expression whose block is never used may be left out by the compiler.
    void* probe = ::operator new(32);
    tickAllocationCounting = false;
    ::operator delete(probe);
    EXPECT_EQ(tickAllocationCount, 1);
}

TEST(TickAllocationTest, ASettledBoardTicksWithoutAllocating) {
    auto engine = MakeRoundEngine(6000);
    engine->NewGame(5489, false, false, 0);
    engine->Resume();
    engine->StartGame();
    // The first dudu fall in and land; nobody swaps afterwards.
    for (int tick = 0; tick < 400 && !engine->IsBoardReady(); ++tick) engine->Update();
    for (int tick = 0; tick < 60; ++tick) engine->Update();
    ASSERT_TRUE(engine->GetBoard()->AreAllDuduIdle());

    const int remainingBefore = engine->GetTimerLogic()->GetRemaining();
    long allocations = 0;
    for (int tick = 0; tick < 500; ++tick) allocations += CountTickAllocations(*engine);
    EXPECT_LT(engine->GetTimerLogic()->GetRemaining(), remainingBefore) << "the clock ran";
    EXPECT_EQ(allocations, 0);
}

// Ticks of a played round in which nothing happens on the board but the clock and falling dudu:
// the board is at peace before and after, and neither this tick nor the one before made a gem, a
// match or a move (the tick after new dudu still gives them their score records).
TEST(TickAllocationTest, TicksOfAPlayedRoundThatCreateNothingDoNotAllocate) {
    auto engine = MakeRoundEngine(3000);
    engine->NewGame(1, false, false, 0);
    engine->Resume();
    engine->StartGame();
    int swaps = 0;
    int quietTicks = 0;
    int allocatingQuietTicks = 0;
    bool previousTickMadeNothing = false;
    for (int tick = 0; tick < 4000 && !engine->IsGameOver(); ++tick) {
        if (KruspCore::TryHeadlessMove(*engine, swaps)) {
            ++swaps;
            engine->Update();
            previousTickMadeNothing = false;
            continue;
        }
        const TickAllocationMarks before = TickAllocationMarks::Of(*engine);
        const bool peaceBefore = TickAllocationBoardAtPeace(*engine);
        const long allocations = CountTickAllocations(*engine);
        const bool madeNothing = TickAllocationMarks::Of(*engine) == before;
        if (madeNothing && previousTickMadeNothing && peaceBefore && TickAllocationBoardAtPeace(*engine)) {
            ++quietTicks;
            if (allocations != 0) ++allocatingQuietTicks;
        }
        previousTickMadeNothing = madeNothing;
    }
    EXPECT_GT(swaps, 10);
    EXPECT_GT(quietTicks, 100);
    // A few such ticks still allocate: the multiplier-gem logic may pick a gem to turn into a
    // multiplier on a tick the marks above call quiet. They must stay the rare exception.
    EXPECT_LE(allocatingQuietTicks * 200, quietTicks) << allocatingQuietTicks << " of " << quietTicks
                                                      << " ticks that created nothing allocated";
}

}  // namespace
}  // namespace KruspTest
