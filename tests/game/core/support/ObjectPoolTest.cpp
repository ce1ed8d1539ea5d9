/*
 * Exercises pools that own their records and hand them out again instead of deleting them. A
 * request is served from the free list, last returned first, then by an index walking the records
 * in creation order, and creates a record only when both run out. Records are reset when handed
 * out and when returned. ReleaseAll clears the free list and rewinds the index, or with destroy
 * passes the records to the globally installed deletion helper. Since resetting a record may
 * return others to a second pool, the order in which a manager resets its pools matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/IDeletable.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/core/support/ObjectPool.h"
#include "game/core/support/Point2D.h"
#include "game/core/support/PoolManager.h"

namespace object_pool_test {

using namespace KruspCore;

// A record that counts its resets and its instances.
struct Counted : public IPoolObject {
    // Shared by every test in the process, so tests compare it with a value read beforehand, not
    // with zero.
    static inline int alive = 0;
    int resets = 0;
    // Set by CountedPool::Create, which makes the creation order visible to the tests.
    int serial = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    void Reset() override { ++resets; }
};

struct CountedPool : public TypedObjectPool<Counted> {
    int made = 0;
    // Preallocation runs in this constructor's body because Create is virtual: called from the
    // base constructor, it would not reach the override below. By now made has been initialised
    // too, so serials start at 0.
    explicit CountedPool(int preallocate = 0) { Preallocate(preallocate); }
    IPoolObject* Create() override {
        auto* record = new Counted();
        record->serial = made++;
        return record;
    }
};

// A deletable record; deletion goes through the installed helper.
struct DeletableRecord : public IDeletable, public IPoolObject {
    static inline int alive = 0;
    // Raised by PrepareForDeletion, so a test can tell a record that was prepared for deletion
    // from one that was merely deleted.
    static inline int prepared = 0;
    DeletableRecord() { ++alive; }
    ~DeletableRecord() override { --alive; }
    void Reset() override {}
    void PrepareForDeletion() override { ++prepared; }
};

// The pointers in deleted are dangling once Delete returns, so they serve for counting and for
// comparison with null, not for access.
struct RecordingHelper : public IDeletionHelper {
    std::vector<IDeletable*> deleted;
    void Delete(IDeletable* object) override {
        deleted.push_back(object);
        delete object;
    }
};

// Swaps the global helper for one scope and puts the previous one back in the destructor, which
// also runs when a failed ASSERT leaves the test early. The scope must be declared after a local
// helper, so that the global pointer is restored before that helper is destroyed.
class HelperScope {
public:
    explicit HelperScope(IDeletionHelper* helper)
        : previous_(DeletionHelperManager::Global().GetHelper()) {
        DeletionHelperManager::Global().SetHelper(helper);
    }
    ~HelperScope() { DeletionHelperManager::Global().SetHelper(previous_); }

private:
    IDeletionHelper* previous_;
};

TEST(ObjectPoolTest, FirstAcquireCreatesAndReleasedRecordComesBackResetTwice) {
    CountedPool pool;
    Counted* first = pool.AcquireTyped();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.GetCreatedCount(), 1u);
    EXPECT_EQ(first->resets, 1);  // reset when handed out

    pool.Release(first);
    EXPECT_EQ(first->resets, 2);  // reset when it came back
    Counted* again = pool.AcquireTyped();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->resets, 3);
    EXPECT_EQ(pool.GetCreatedCount(), 1u);
}

TEST(ObjectPoolTest, ReleasedRecordsComeBackLastInFirstOut) {
    CountedPool pool;
    Counted* a = pool.AcquireTyped();
    Counted* b = pool.AcquireTyped();
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.GetFreeCount(), 2);
    EXPECT_EQ(pool.AcquireTyped(), b);
    EXPECT_EQ(pool.AcquireTyped(), a);
    EXPECT_EQ(pool.GetFreeCount(), 0);
}

TEST(ObjectPoolTest, PreallocatedRecordsAreHandedOutInCreationOrderThenThePoolGrows) {
    CountedPool pool(3);
    EXPECT_EQ(pool.GetCreatedCount(), 3u);
    EXPECT_EQ(pool.AcquireTyped()->serial, 0);
    EXPECT_EQ(pool.AcquireTyped()->serial, 1);
    EXPECT_EQ(pool.AcquireTyped()->serial, 2);
    EXPECT_EQ(pool.AcquireTyped()->serial, 3);
    EXPECT_EQ(pool.GetCreatedCount(), 4u);
}

TEST(ObjectPoolTest, ReleaseAllKeepsRecordsAndHandsThemOutAgainInCreationOrder) {
    CountedPool pool;
    std::vector<Counted*> out{pool.AcquireTyped(), pool.AcquireTyped(), pool.AcquireTyped()};
    pool.Release(out[2]);  // on the free list before the reset

    pool.ReleaseAll(false);
    // The free list holds just the records returned one by one. After ReleaseAll all three are
    // available through the index instead, so a count of 0 does not mean the pool is exhausted.
    EXPECT_EQ(pool.GetFreeCount(), 0);
    EXPECT_EQ(pool.GetNextFreshIndex(), 0);
    EXPECT_EQ(pool.GetCreatedCount(), 3u);

    // The released record is no longer first: creation order wins.
    EXPECT_EQ(pool.AcquireTyped(), out[0]);
    EXPECT_EQ(pool.AcquireTyped(), out[1]);
    EXPECT_EQ(pool.AcquireTyped(), out[2]);
    Counted* fourth = pool.AcquireTyped();
    EXPECT_EQ(fourth->serial, 3);
}

TEST(ObjectPoolTest, ReleaseAllResetsEveryRecordOnce) {
    CountedPool pool(2);
    Counted* out = pool.AcquireTyped();  // 1 reset
    pool.ReleaseAll(false);
    // One reset comes from the hand-out and one from ReleaseAll.
    EXPECT_EQ(out->resets, 2);
}

TEST(ObjectPoolTest, ReleaseAllLeavesRecordsNotHandedOutSinceAndHandsThemOutReset) {
    CountedPool pool(4);
    Counted* first = pool.AcquireTyped();
    Counted* second = pool.AcquireTyped();
    pool.Release(second);
    pool.ReleaseAll(false);
    // The two handed out are reset by the release; the two never handed out are left as made.
    EXPECT_EQ(first->resets, 2);
    EXPECT_EQ(second->resets, 3);  // hand-out, hand-back, release
    pool.ReleaseAll(false);  // nothing handed out since: nothing to reset
    EXPECT_EQ(first->resets, 2);

    std::vector<Counted*> out;
    for (int i = 0; i < 4; ++i) out.push_back(pool.AcquireTyped());
    EXPECT_EQ(out[0], first);
    EXPECT_EQ(out[1], second);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[static_cast<size_t>(i)]->serial, i);
    // Every record comes out reset, whether or not a release reset it before.
    EXPECT_EQ(out[2]->resets, 1);
    EXPECT_EQ(out[3]->resets, 1);
    // Hand-out, first ReleaseAll and this hand-out make three; the second ReleaseAll added none
    // because the index had not moved since the first.
    EXPECT_EQ(first->resets, 3);
}

TEST(ObjectPoolTest, PreallocateWithZeroOrNegativeMakesNothing) {
    for (int count : {0, -5}) {
        CountedPool pool;
        pool.Preallocate(count);
        EXPECT_EQ(pool.GetCreatedCount(), 0u) << count;
    }
}

TEST(ObjectPoolTest, ReleaseListSkipsNullsAndEmptiesTheList) {
    CountedPool pool;
    Counted* a = pool.AcquireTyped();
    Counted* b = pool.AcquireTyped();
    std::vector<Counted*> list{a, nullptr, b, nullptr};
    // Just the two real records reach the free list. Emptying the caller's list keeps it from
    // returning them a second time.
    pool.ReleaseList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(pool.GetFreeCount(), 2);
}

TEST(ObjectPoolTest, DestroyingThePoolDeletesEveryRecordItMade) {
    const int before = Counted::alive;
    {
        CountedPool pool(5);
        pool.AcquireTyped();
        pool.AcquireTyped();
        // The two requests were met from the five preallocated records. Neither is returned, yet
        // the pool deletes them as well, so no record may be used after its pool is gone.
        EXPECT_EQ(Counted::alive, before + 5);
    }
    EXPECT_EQ(Counted::alive, before);
}

TEST(ObjectPoolTest, ReleaseAllWithDestroyHandsDeletableRecordsToTheHelper) {
    RecordingHelper helper;
    HelperScope scope(&helper);
    TypedObjectPool<DeletableRecord> pool(3);
    // Both baselines are read after the pool has made its three records, so the differences below
    // cover what ReleaseAll does and nothing else.
    const int prepared = DeletableRecord::prepared;
    const int alive = DeletableRecord::alive;

    pool.ReleaseAll(true);
    EXPECT_EQ(helper.deleted.size(), 3u);
    // RecordingHelper::Delete does not prepare anything, so these three calls come from the step
    // around it.
    EXPECT_EQ(DeletableRecord::prepared, prepared + 3);
    EXPECT_EQ(DeletableRecord::alive, alive - 3);
    EXPECT_EQ(pool.GetCreatedCount(), 0u);

    // The pool grows again on demand.
    EXPECT_NE(pool.AcquireTyped(), nullptr);
    EXPECT_EQ(pool.GetCreatedCount(), 1u);
}

TEST(ObjectPoolTest, ReleaseAllWithDestroyAndNoHelperForgetsTheRecordsWithoutDeletingThem) {
    HelperScope scope(nullptr);
    // Without a helper the pool drops its records undeleted, and ownership passes to whoever still
    // has the pointers. The vector sits outside the block so that it outlives the pool and can
    // free them.
    std::vector<DeletableRecord*> kept;
    {
        TypedObjectPool<DeletableRecord> pool;
        kept.push_back(pool.AcquireTyped());
        kept.push_back(pool.AcquireTyped());
        const int alive = DeletableRecord::alive;
        pool.ReleaseAll(true);
        EXPECT_EQ(pool.GetCreatedCount(), 0u);
        EXPECT_EQ(DeletableRecord::alive, alive);
    }
    // Still alive after the pool is gone: nobody deleted them.
    for (DeletableRecord* record : kept) delete record;
}

TEST(ObjectPoolTest, GemPoolResetWithDestroyDeletesTheDuduAndTheirMovePolicies) {
    // Declared before the pool, so the helper is still installed while the pool is being
    // destroyed.
    HelperScope scope(&Tavo::LogicDeletionHelper::GetInstance());
    GemPool pool;
    for (int i = 0; i < 4; ++i) pool.AcquireTyped();
    pool.ReleaseAll(true);  // leak checking of the sanitizer build catches a lost gem or policy
    EXPECT_EQ(pool.GetCreatedCount(), 0u);
}

TEST(ObjectPoolTest, DeletionHelperDestroyWithNullCallsDeleteWithNull) {
    RecordingHelper helper;
    // Destroy passes null on to Delete rather than stopping it, so a helper's Delete has to cope
    // with null. Here delete on a null pointer does nothing.
    helper.Destroy(nullptr);
    ASSERT_EQ(helper.deleted.size(), 1u);
    EXPECT_EQ(helper.deleted[0], nullptr);
    // The host's helper ignores null.
    Tavo::LogicDeletionHelper::GetInstance().Destroy(nullptr);
}

TEST(ObjectPoolTest, ManagerWithoutHelperIgnoresDestroyRequests) {
    DeletionHelperManager manager;
    auto* record = new DeletableRecord();
    const int prepared = DeletableRecord::prepared;
    // With no helper set the request neither prepares nor deletes the record, so the test still
    // owns it and must free it.
    manager.Destroy(record);
    EXPECT_EQ(DeletableRecord::prepared, prepared);
    delete record;
}

TEST(PoolManagerTest, ResetAllResetsEveryPoolInTheOrderAdded) {
    CountedPool first;
    CountedPool second;
    Counted* a = first.AcquireTyped();
    Counted* b = second.AcquireTyped();
    // One pool now has a returned record and the other a record still out, so ResetAll is tried on
    // both states.
    first.Release(a);

    PoolManager manager;
    manager.AddPool(&first);
    manager.AddPool(&second);
    ASSERT_EQ(manager.GetPools().size(), 2u);
    EXPECT_EQ(manager.GetPools()[0], &first);

    manager.ResetAll();
    EXPECT_EQ(first.GetFreeCount(), 0);
    EXPECT_EQ(first.GetNextFreshIndex(), 0);
    EXPECT_EQ(second.GetNextFreshIndex(), 0);
    EXPECT_EQ(second.AcquireTyped(), b);
}

// A record that hands a record of a second pool back when it is reset, like an explode event
// with its ring records.
struct Holder : public IPoolObject {
    // Null until the test attaches a pool. Handing the holder out already calls Reset, before that
    // can happen, so Reset must check for null.
    CountedPool* rings = nullptr;
    std::vector<Counted*> held;
    void Reset() override {
        if (rings != nullptr) rings->ReleaseList(held);
        held.clear();
    }
};

TEST(PoolManagerTest, APoolWhoseRecordsReturnOthersMustBeAddedFirst) {
    CountedPool rings;
    TypedObjectPool<Holder> holders;
    Holder* holder = holders.AcquireTyped();
    holder->rings = &rings;
    holder->held = {rings.AcquireTyped(), rings.AcquireTyped()};

    PoolManager manager;
    // Resetting holders first puts two rings on the ring pool's free list, and the ring pool's own
    // reset then clears that list and rewinds its index. In the reverse order the two would stay
    // on the free list with the index back at 0, and the same ring could be handed out twice.
    manager.AddPool(&holders);
    manager.AddPool(&rings);
    manager.ResetAll();
    // The rings handed back by the holder's reset were cleared by the ring pool's own reset, so
    // nothing is both on the free list and available by index.
    EXPECT_EQ(rings.GetFreeCount(), 0);
    Counted* r0 = rings.AcquireTyped();
    Counted* r1 = rings.AcquireTyped();
    Counted* r2 = rings.AcquireTyped();
    EXPECT_NE(r0, r1);
    EXPECT_NE(r2, r0);
    EXPECT_NE(r2, r1);
    // The first two requests reuse the existing rings, and the third has to create one.
    EXPECT_EQ(rings.GetCreatedCount(), 3u);
}

TEST(MatchSetPoolTest, ReleaseTypedWithMatchesReturnsTheMatchesToo) {
    MatchPool matches;
    MatchSetPool sets(&matches);
    matches.ReleaseAll(false);

    MatchSet* set = sets.AcquireTyped();
    Match* m1 = matches.AcquireTyped();
    Match* m2 = matches.AcquireTyped();
    set->AddMatch(m1);
    set->AddMatch(m2);
    sets.ReleaseTyped(set, true);
    // The set pool returns the matches through the match pool it was built with, which therefore
    // has to outlive it.
    EXPECT_EQ(matches.GetFreeCount(), 2);
    EXPECT_EQ(sets.GetFreeCount(), 1);
    EXPECT_TRUE(set->GetMatches().empty());

    MatchSet* other = sets.AcquireTyped();
    other->AddMatch(matches.AcquireTyped());
    sets.ReleaseTyped(other, false);
    // The new match came off the free list, taking it from 2 to 1, although unused preallocated
    // records remained. With false the set does not give it back.
    EXPECT_EQ(matches.GetFreeCount(), 1);  // the match stays out
}

TEST(MatchSetPoolTest, ReleaseListWithMatchesSkipsNullsAndEmptiesTheArray) {
    MatchPool matches;
    MatchSetPool sets(&matches);
    MatchSet* a = sets.AcquireTyped();
    a->AddMatch(matches.AcquireTyped());
    std::vector<MatchSet*> list{a, nullptr};
    sets.ReleaseList(list, true);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(sets.GetFreeCount(), 1);
    EXPECT_EQ(matches.GetFreeCount(), 1);
}

TEST(Point2DPoolTest, AcquireWithCoordinatesSetsThemAndReleaseZeroes) {
    Point2DPool pool;
    EXPECT_EQ(pool.GetCreatedCount(), 256u);
    Point2D* point = pool.AcquireTyped(2.5f, -1.0f);
    EXPECT_FLOAT_EQ(point->GetX(), 2.5f);
    EXPECT_FLOAT_EQ(point->GetY(), -1.0f);
    pool.Release(point);
    // Reading the point after its release is valid because the pool keeps the record alive; the
    // values show that the reset ran on return.
    EXPECT_FLOAT_EQ(point->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(point->GetY(), 0.0f);
}

TEST(PreallocationTest, EnginePoolsMakeTheirRecordsInAdvance) {
    EXPECT_EQ(MatchPool().GetCreatedCount(), 100u);
    // The set pool is given an address, so it needs a named match pool and not a temporary like
    // the one above.
    MatchPool matches;
    EXPECT_EQ(MatchSetPool(&matches).GetCreatedCount(), 15u);
    EXPECT_EQ(GemPool().GetCreatedCount(), static_cast<size_t>(GemPool::kPreallocated));
}

}  // namespace object_pool_test
