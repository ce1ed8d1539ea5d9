/*
 * Tests RtDb, its tables and their iterators. An id holds a slot, a generation and a table index,
 * and a table acts on it only while that slot is in use with that generation. Tests mostly run on
 * their own RtDb, add Tracked objects and read from a counter when the table destroyed them;
 * recorders subscribed to events show when handlers run and what they may do. The string table is
 * shared by the process, so names are checked there by reference count. States near the numeric
 * limits are set directly in the slots.
 */
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/reflection/runtime/RtDbTableIterator.h"
#include "TavoAppFramework/reflection/runtime/RtIdStack.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"
#include "TavoAppFramework/reflection/runtime/RtStringTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Tavo {

// Reaches into a table's slots to stage states that would otherwise take
// millions of operations (counts and generations near their limits).
struct RtDbTableTestAccess {
    static void SetGeneration(RtDbTable& table, uint32_t position, uint32_t generation)
    {
        // Ids handed out for this slot before no longer match, so the caller has to build a new
        // one with FromSlot.
        table.mSlots[position].generation = generation;
    }
    static void SetRefCount(RtDbTable& table, uint32_t position, uint32_t count)
    {
        uint32_t& flags = table.mSlots[position].flags;
        // Keeps the ownership and state bits above the count. The new count is not masked, so it
        // must fit in kRefCountMask.
        flags = (flags & ~RtDbTable::kRefCountMask) | count;
    }
    static uint32_t GetFlags(const RtDbTable& table, uint32_t position) { return table.mSlots[position].flags; }
};

}  // namespace Tavo

namespace rt_db_test {

using namespace Tavo;
using Access = RtDbTableTestAccess;

// An object that reports its destruction and can run a callback from its destructor.
class Tracked : public RtObject {
public:
    // Only the pointer is kept, so the counter has to outlive the object.
    explicit Tracked(int* destroyed, std::function<void()> onDestroy = {})
        : mDestroyed(destroyed), mOnDestroy(std::move(onDestroy))
    {
    }
    ~Tracked() override
    {
        // Counted before the callback runs, so a callback that releases further objects adds to an
        // up-to-date total.
        ++*mDestroyed;
        if (mOnDestroy)
            mOnDestroy();
    }

private:
    int* mDestroyed;
    std::function<void()> mOnDestroy;
};

// Records every id an event is raised with.
struct IdRecorder {
    // Stored by value and in the order raised, so entries stay usable after the event and after
    // the object is gone.
    std::vector<RtId> ids;
    std::function<void(const RtId&)> then;
    void OnId(const RtId& id)
    {
        // Recorded before the follow-up runs, so an id is kept even if the handler releases its
        // object.
        ids.push_back(id);
        if (then)
            then(id);
    }
    // Binds to this very recorder, which must stay in place and alive for as long as the event can
    // fire.
    Delegate1<const RtId&> AsDelegate() { return Delegate1<const RtId&>(this, &IdRecorder::OnId); }
};

struct TableRecorder {
    std::vector<const RtDbTable*> tables;
    // Keeps the address alone. After DestroyTable it may be compared but not followed.
    void OnTable(const RtDbTable& table) { tables.push_back(&table); }
    Delegate1<const RtDbTable&> AsDelegate() { return Delegate1<const RtDbTable&>(this, &TableRecorder::OnTable); }
};

RtDbTableDesc NamedDesc(const wchar_t* name, uint32_t initialCapacity = 0)
{
    RtDbTableDesc desc;
    // With the default of 0 the table allocates no slots until the first object is added.
    desc.mInitialCapacity = initialCapacity;
    desc.mName = RtPooledString(name);
    desc.mDisplayName = "display";
    return desc;
}

class RtDbTableTest : public ::testing::Test {
protected:
    // Wider than 32 bits on purpose, so that a test can see that only the low half ends up in
    // default keys.
    static constexpr uint64_t kStamp = 0x123456789ull;
    // A database of its own for each test, apart from the instance the process shares, so slots,
    // generations and events start fresh.
    RtDb db{kStamp};
    RtDbTable* table = db.GetOrCreateTable(3);
    int destroyed = 0;

    RtId AddTracked(RtOwnership ownership = RtOwnership::Owned, const RtObjectKey* key = nullptr)
    {
        // With the owned kinds the table deletes the new object. The third argument, the
        // initial-reference flag, is left off.
        return table->AddObject(new Tracked(&destroyed), ownership, false, key);
    }
};

// ---- slots and generations ----

TEST_F(RtDbTableTest, FirstAdditionsTakeSlotsInOrderFromAFirstGrowthOf256)
{
    EXPECT_EQ(table->GetCapacity(), 0u);
    for (uint32_t expected = 0; expected < 4; ++expected) {
        const RtId id = table->AddObject(nullptr, RtOwnership::External, false);
        EXPECT_EQ(id.GetSlotIndex(), expected);
        // Generations start at 1, not 0.
        EXPECT_EQ(id.GetGeneration(), 1u);
        EXPECT_EQ(id.GetTableIndex(), 3u);
        EXPECT_TRUE(table->IsValid(id));
    }
    EXPECT_EQ(table->GetCapacity(), 256u);
    EXPECT_EQ(table->GetLiveCount(), 4u);
    // The whole growth goes to the free list at once: 256 slots less the 4 in use.
    EXPECT_EQ(table->GetFreeCount(), 252u);
}

TEST(RtDbTableGrowth, CapacityGrowsByAtLeast256AndStopsAtTheLongIdLimit)
{
    // The step is half the present size but at least 256: 512 gives 768 either way, 768 gives 1152
    // (+384). Near the limit the result is cut to kMaxCapacity, and at the limit it no longer
    // grows, which a caller has to recognise as being full.
    const struct {
        uint32_t from, to;
    } cases[] = {
        {0, 256}, {256, 512}, {512, 768}, {768, 1152}, {1152, 1728}, {1728, 2592},
        {0xFFFF00, RtDbTable::kMaxCapacity}, {RtDbTable::kMaxCapacity, RtDbTable::kMaxCapacity},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtDbTable::NextCapacity(c.from), c.to) << c.from;
}

TEST_F(RtDbTableTest, ReusedSlotGetsNextGenerationAndStaleIdIsRefusedEverywhere)
{
    std::vector<RtId> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(AddTracked());
    const RtId stale = ids[5];
    ASSERT_TRUE(table->ReleaseObject(stale));
    EXPECT_EQ(destroyed, 1);

    const RtId reused = AddTracked();
    // The freed slot comes before the never-used slot 8, so short-form slots are reused soon. The
    // generation is then all that separates the new id from the stale one.
    EXPECT_EQ(reused.GetSlotIndex(), 5u);
    EXPECT_EQ(reused.GetGeneration(), 2u);
    EXPECT_NE(reused, stale);

    EXPECT_FALSE(table->IsValid(stale));
    EXPECT_EQ(table->GetObject(stale), nullptr);
    EXPECT_FALSE(table->AddRefObject(stale));
    EXPECT_FALSE(table->ReleaseObject(stale));
    EXPECT_FALSE(table->SetObject(stale, nullptr));
    EXPECT_FALSE(table->SetOwnership(stale, RtOwnership::Owned));
    // A stale id gets plain default answers, here External, which is also a real ownership.
    // Callers that need to know must ask IsValid.
    EXPECT_EQ(table->GetOwnership(stale), RtOwnership::External);
    EXPECT_FALSE(table->SetInitialReference(stale, true));
    EXPECT_FALSE(table->HasInitialReference(stale));
    EXPECT_FALSE(table->SetLoadOnDemand(stale, true));
    EXPECT_TRUE(table->GetObjectKey(stale).IsZero());
    // The new object is untouched by all that.
    EXPECT_NE(table->GetObject(reused), nullptr);
    // The refused AddRefObject and ReleaseObject calls left no trace in the count of the new
    // holder.
    EXPECT_EQ(table->GetRefCount(reused), 1u);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RtDbTableTest, IdsOfOtherTablesAndNamedIdsAreNotValidHere)
{
    const RtId id = AddTracked();
    RtDbTable* other = db.GetOrCreateTable(4);
    // Slot 0 and generation 1 as in the first id; only the table index tells them apart.
    const RtId foreign = other->AddObject(nullptr, RtOwnership::External, false);
    ASSERT_EQ(foreign.GetSlotIndex(), id.GetSlotIndex());
    EXPECT_FALSE(table->IsValid(foreign));
    EXPECT_FALSE(table->IsValid(RtId()));
    // The position must be checked against the capacity of 256 before the slot is read, or this
    // would reach outside the array.
    EXPECT_FALSE(table->IsValid(RtId::FromSlot(300, 1, 3)));  // beyond the capacity
    // A named id whose bits happen to look like this table's slot 0.
    const RtId named = RtId::FromNames(L"object", L"table");
    EXPECT_FALSE(table->IsValid(named));
    EXPECT_TRUE(table->IsValid(id));
}

TEST_F(RtDbTableTest, IdsHandedOutBeforeATableWasRebuiltDoNotReachItsFreeSlots)
{
    // Eight slots from the start, so slot 0 exists and is free as soon as the table is rebuilt.
    const RtDbTableDesc desc = NamedDesc(L"Rebuilt", 8);
    RtDbTable* first = db.GetOrCreateTable(9, &desc);
    const RtId old = first->AddObject(new Tracked(&destroyed), RtOwnership::Owned, false);
    db.DestroyTable(9);
    EXPECT_EQ(destroyed, 1);

    RtDbTable* rebuilt = db.GetOrCreateTable(9, &desc);
    EXPECT_EQ(rebuilt->GetCapacity(), 8u);
    // Slot 0 has generation 1 again but is free: the old id must not touch it.
    EXPECT_FALSE(rebuilt->AddRefObject(old));
    // Index and generation both match here, so the in-use bit is what makes the table refuse.
    EXPECT_FALSE(rebuilt->ReleaseObject(old));
    const RtId fresh = rebuilt->AddObject(nullptr, RtOwnership::External, false);
    // Generations begin again with a rebuilt table. An id kept across DestroyTable can thus come
    // to name another object, and the table cannot tell.
    EXPECT_EQ(fresh, old);  // the same bits name the new object now
    EXPECT_EQ(rebuilt->GetRefCount(fresh), 1u);
}

TEST_F(RtDbTableTest, LongFormSlotsAreReusedLastAndRetireBeforeTheirGenerationOverflows)
{
    // Reach slot 65536, the first one with a long-form id.
    RtId longId;
    // Adds 65537 objects, because positions 0 to 65535 still fit the short form.
    for (uint32_t i = 0; i <= 65536; ++i)
        longId = table->AddObject(nullptr, RtOwnership::External, false);
    ASSERT_EQ(longId.GetSlotIndex(), 65536u);
    ASSERT_TRUE(longId.IsLongForm());
    // Needed for the next step: without other free slots the released one would be handed out at
    // once.
    ASSERT_GT(table->GetFreeCount(), 0u);

    // A released long-form slot goes behind every other free slot.
    ASSERT_TRUE(table->ReleaseObject(longId));
    const RtId next = table->AddObject(nullptr, RtOwnership::External, false);
    // Position 65536 was just released, yet the untouched 65537 comes first. This is the opposite
    // of short-form slots and spreads the use of the smaller generation range.
    EXPECT_EQ(next.GetSlotIndex(), 65537u);

    // A long-form slot whose generation would reach 0xFFFFFF is retired.
    const RtId last = table->AddObject(nullptr, RtOwnership::External, false);
    const uint32_t position = last.GetSlotIndex();
    ASSERT_GT(position, 65536u);
    // One below the limit, so that the next release would move it to 0xFFFFFF.
    Access::SetGeneration(*table, position, 0xFFFFFE);
    // Built by hand because the generation inside the earlier id no longer matches the slot.
    const RtId nearEnd = RtId::FromSlot(position, 0xFFFFFE, 3);
    ASSERT_TRUE(table->IsValid(nearEnd));
    const uint32_t freeBefore = table->GetFreeCount();
    ASSERT_TRUE(table->ReleaseObject(nearEnd));
    EXPECT_EQ(table->GetRetiredCount(), 1u);
    // The slot was in use before and is retired now, so it is never counted as free in between.
    EXPECT_EQ(table->GetFreeCount(), freeBefore);
    // Using up every free slot shows that the retired one is not among them. The loop stops at
    // zero and so does not make the table grow.
    while (table->GetFreeCount() > 0)
        EXPECT_NE(table->AddObject(nullptr, RtOwnership::External, false).GetSlotIndex(), position);
}

TEST_F(RtDbTableTest, ShortFormSlotRetiresBeforeItsGenerationWraps)
{
    for (int i = 0; i < 4; ++i)
        table->AddObject(nullptr, RtOwnership::External, false);
    // Short-form slots have the full 32 bits, and the last usable generation is this one:
    // releasing it retires the slot instead of moving on.
    Access::SetGeneration(*table, 3, 0xFFFFFFFD);
    const RtId id = RtId::FromSlot(3, 0xFFFFFFFD, 3);
    ASSERT_TRUE(table->ReleaseObject(id));
    EXPECT_EQ(table->GetRetiredCount(), 1u);
    // Had slot 3 gone back to the free list it would have come first, so getting slot 4 shows that
    // it was taken out for good.
    EXPECT_EQ(table->AddObject(nullptr, RtOwnership::External, false).GetSlotIndex(), 4u);
}

// ---- reference counts and ownership ----

TEST_F(RtDbTableTest, LastReleaseDestroysAnOwnedObjectAndRaisesReleasedOnce)
{
    IdRecorder released;
    table->mObjectReleasedEvent.Add(released.AsDelegate());
    const RtId id = AddTracked();
    ASSERT_TRUE(table->AddRefObject(id));
    ASSERT_TRUE(table->AddRefObject(id));
    // One reference from the addition and two added by hand, so the object lasts until the third
    // release.
    EXPECT_EQ(table->GetRefCount(id), 3u);
    EXPECT_TRUE(table->ReleaseObject(id));
    EXPECT_TRUE(table->ReleaseObject(id));
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(released.ids.empty());
    EXPECT_TRUE(table->ReleaseObject(id));
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(released.ids.size(), 1u);
    // The handler is given the id the callers knew, not one with the generation the slot moves on
    // to.
    EXPECT_EQ(released.ids[0], id);
    EXPECT_EQ(table->GetLiveCount(), 0u);
}

TEST_F(RtDbTableTest, ExternalObjectsSurviveAndDeferredOnesWaitForTheReset)
{
    // Lives on the stack, so the table deleting it would be an error. Its own destructor counts
    // only after the checks below.
    Tracked externalObject(&destroyed);
    const RtId external = table->AddObject(&externalObject, RtOwnership::External, false);
    const RtId deferred = AddTracked(RtOwnership::OwnedDeferred);
    EXPECT_EQ(table->GetOwnership(external), RtOwnership::External);
    EXPECT_EQ(table->GetOwnership(deferred), RtOwnership::OwnedDeferred);
    ASSERT_TRUE(table->ReleaseObject(deferred));
    ASSERT_TRUE(table->ReleaseObject(external));
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(table->GetPendingCount(), 1u);
    // The object still exists, but its id stopped being valid with the last release.
    EXPECT_FALSE(table->IsValid(deferred));
    // The pending slot is not handed out again.
    EXPECT_NE(table->AddObject(nullptr, RtOwnership::External, false).GetSlotIndex(), deferred.GetSlotIndex());

    db.DestroyTable(3);  // the reset destroys the pending object only
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RtDbTableTest, ResetDestroysLiveOwnedObjectsButNotExternalOnes)
{
    AddTracked(RtOwnership::Owned);
    AddTracked(RtOwnership::OwnedDeferred);
    Tracked external(&destroyed);
    table->AddObject(&external, RtOwnership::External, false);
    db.DestroyTable(3);
    // Both owned kinds are deleted, though each still had a reference; the external one is left
    // alone.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(db.GetTable(3), nullptr);
}

TEST_F(RtDbTableTest, ReleasedHandlerCanTakeOverTheObject)
{
    Tracked* object = new Tracked(&destroyed);
    const RtId id = table->AddObject(object, RtOwnership::Owned, false);
    IdRecorder released;
    // The event comes before the table decides about deletion and while the id is still accepted,
    // so the handler can switch the object to External and keep it.
    released.then = [&](const RtId& r) { EXPECT_TRUE(table->SetOwnership(r, RtOwnership::External)); };
    table->mObjectReleasedEvent.Add(released.AsDelegate());
    ASSERT_TRUE(table->ReleaseObject(id));
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(released.ids.size(), 1u);
    // After the takeover the table no longer deletes it, so the test has to.
    delete object;
}

TEST_F(RtDbTableTest, ReleasedHandlerCannotReleaseOrResurrectTheObjectAgain)
{
    const RtId id = AddTracked();
    // Both flags start as true, so the test would also fail if the handler never ran.
    bool nestedRelease = true;
    bool nestedAddRef = true;
    IdRecorder released;
    released.then = [&](const RtId& r) {
        // The count has already reached zero here. Accepting another release would raise the event
        // and delete the object a second time, and accepting a reference would leave a caller
        // holding a deleted object.
        nestedRelease = table->ReleaseObject(r);
        nestedAddRef = table->AddRefObject(r);
    };
    table->mObjectReleasedEvent.Add(released.AsDelegate());
    ASSERT_TRUE(table->ReleaseObject(id));
    EXPECT_FALSE(nestedRelease);
    EXPECT_FALSE(nestedAddRef);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(released.ids.size(), 1u);
    EXPECT_EQ(table->GetLiveCount(), 0u);
    // The slot went back exactly once; a second return would show in the free count.
    EXPECT_EQ(table->GetFreeCount(), table->GetCapacity());
}

TEST_F(RtDbTableTest, HandlersThatGrowTheTableDuringAReleaseLeaveItConsistent)
{
    const RtId id = AddTracked();
    IdRecorder released;
    released.then = [&](const RtId&) {
        // With the object being released still in its slot, 601 slots are needed, so the capacity
        // goes from 256 to 512 to 768. Any slot address that the release took before the event is
        // stale afterwards and has to be looked up again.
        for (int i = 0; i < 600; ++i)  // forces the slot array to move twice
            table->AddObject(nullptr, RtOwnership::External, false);
    };
    table->mObjectReleasedEvent.Add(released.AsDelegate());
    ASSERT_TRUE(table->ReleaseObject(id));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(table->GetLiveCount(), 600u);
    // Each slot is either live or free: the one being released was neither lost nor counted twice.
    EXPECT_EQ(table->GetLiveCount() + table->GetFreeCount(), table->GetCapacity());
}

TEST_F(RtDbTableTest, DestructorReleasingAnotherObjectOfTheTableIsSafe)
{
    // Added first so that the other object's callback already has an id to release.
    const RtId second = AddTracked();
    const RtId first =
        table->AddObject(new Tracked(&destroyed, [&] { table->ReleaseObject(second); }), RtOwnership::Owned, false);
    // The second release runs inside the destructor of the first object, so the table must be in
    // order before it deletes anything.
    ASSERT_TRUE(table->ReleaseObject(first));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(table->GetLiveCount(), 0u);
    EXPECT_EQ(table->GetFreeCount(), table->GetCapacity());
}

TEST_F(RtDbTableTest, ReferenceCountStopsAtItsFieldInsteadOfCarryingIntoTheFlags)
{
    const RtId id = table->AddObject(nullptr, RtOwnership::OwnedDeferred, false);
    // One below the largest count the field can hold, set directly instead of by that many calls.
    Access::SetRefCount(*table, id.GetSlotIndex(), RtDbTable::kRefCountMask - 1);
    EXPECT_TRUE(table->AddRefObject(id));
    EXPECT_EQ(table->GetRefCount(id), RtDbTable::kRefCountMask);
    // One more would carry out of the field into the flag bits above it, so the call is refused.
    // The caller holds no reference then and must not release one.
    EXPECT_FALSE(table->AddRefObject(id));
    EXPECT_EQ(table->GetRefCount(id), RtDbTable::kRefCountMask);
    // Flag bits above the count are as they were.
    const uint32_t flags = Access::GetFlags(*table, id.GetSlotIndex());
    EXPECT_EQ(flags & ~RtDbTable::kRefCountMask, RtDbTable::kInUseBit | RtDbTable::kOwnedDeferredBit);
    EXPECT_EQ(table->GetOwnership(id), RtOwnership::OwnedDeferred);
    EXPECT_FALSE(table->IsLoadOnDemand(id));
    EXPECT_TRUE(table->ReleaseObject(id));
    // Releasing still counts down from the largest value; a full count is not frozen.
    EXPECT_EQ(table->GetRefCount(id), RtDbTable::kRefCountMask - 1);
}

TEST_F(RtDbTableTest, FlagSettersChangeOnlyTheirOwnBit)
{
    // The last argument sets the initial-reference flag. The slot thus starts with several bits
    // set, and a setter that touched a neighbour would show.
    const RtId id = table->AddObject(nullptr, RtOwnership::OwnedDeferred, true);
    EXPECT_TRUE(table->HasInitialReference(id));
    EXPECT_TRUE(table->SetLoadOnDemand(id, true));
    EXPECT_TRUE(table->SetInitialReference(id, false));
    EXPECT_FALSE(table->HasInitialReference(id));
    EXPECT_TRUE(table->IsLoadOnDemand(id));
    EXPECT_EQ(table->GetOwnership(id), RtOwnership::OwnedDeferred);
    EXPECT_TRUE(table->SetOwnership(id, RtOwnership::External));
    EXPECT_EQ(table->GetOwnership(id), RtOwnership::External);
    // Switching from External to an unknown value must give Owned, while the load-on-demand bit
    // and the count stay as they were.
    EXPECT_TRUE(table->SetOwnership(id, static_cast<RtOwnership>(7)));  // unknown values mean Owned
    EXPECT_EQ(table->GetOwnership(id), RtOwnership::Owned);
    EXPECT_TRUE(table->IsLoadOnDemand(id));
    EXPECT_EQ(table->GetRefCount(id), 1u);
}

// ---- load on demand ----

TEST_F(RtDbTableTest, ReservedSlotIsLoadedByTheRequestHandlerOnlyWhenMarked)
{
    // A null object reserves the slot: the id is valid and can be handed out before the object
    // exists.
    const RtId id = table->AddObject(nullptr, RtOwnership::Owned, false);
    Tracked* loaded = new Tracked(&destroyed);
    IdRecorder requested;
    // The handler hands over the object through SetObject on the same id; the event itself returns
    // nothing.
    requested.then = [&](const RtId& r) { table->SetObject(r, loaded); };
    table->mObjectRequestedEvent.Add(requested.AsDelegate());

    EXPECT_EQ(table->GetObject(id), nullptr);  // not marked
    EXPECT_TRUE(requested.ids.empty());
    ASSERT_TRUE(table->SetLoadOnDemand(id, true));
    // GetObject raises the event on finding an empty marked slot, then reads the slot again to
    // return what the handler stored.
    EXPECT_EQ(table->GetObject(id), loaded);
    ASSERT_EQ(requested.ids.size(), 1u);
    EXPECT_EQ(requested.ids[0], id);
    EXPECT_EQ(table->GetObject(id), loaded);  // loaded once
    EXPECT_EQ(requested.ids.size(), 1u);
    ASSERT_TRUE(table->ReleaseObject(id));
    // Ownership was fixed when the empty slot was added, so the object stored later is deleted by
    // the table as well.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RtDbTableTest, MarkedSlotWithoutHandlersStaysEmpty)
{
    const RtId id = table->AddObject(nullptr, RtOwnership::Owned, false);
    ASSERT_TRUE(table->SetLoadOnDemand(id, true));
    // Being marked but unanswered is not an error: the id stays usable and the caller just gets
    // null.
    EXPECT_EQ(table->GetObject(id), nullptr);
}

TEST_F(RtDbTableTest, RequestHandlerThatReleasesTheSlotYieldsNull)
{
    const RtId id = table->AddObject(nullptr, RtOwnership::Owned, false);
    ASSERT_TRUE(table->SetLoadOnDemand(id, true));
    IdRecorder requested;
    // Drops the only reference while GetObject is still running, so the id has to be checked again
    // after the event and before the slot is read.
    requested.then = [&](const RtId& r) { table->ReleaseObject(r); };
    table->mObjectRequestedEvent.Add(requested.AsDelegate());
    EXPECT_EQ(table->GetObject(id), nullptr);
    EXPECT_FALSE(table->IsValid(id));
}

// ---- keys ----

TEST_F(RtDbTableTest, DefaultKeysUseSlotGenerationAndTheTableKind)
{
    const RtId user = table->AddObject(nullptr, RtOwnership::External, false);
    const RtObjectKey userKey = table->GetObjectKey(user);
    EXPECT_EQ(userKey.k1, 0u);
    EXPECT_EQ(userKey.k2, 1u);
    // The stamp 0x123456789 loses its leading 1, as the key part has 32 bits.
    EXPECT_EQ(userKey.k3, 0x23456789u);  // low 32 bits of the creation stamp
    // Default keys are entered in the key map too, so an object added without a key can be found
    // by the one it was given.
    EXPECT_EQ(table->FindObjectByKey(userKey), user);

    // The 0x2000 bit puts this table in the system range, where the last key part is all ones
    // rather than the stamp.
    RtDbTable* system = db.GetOrCreateTable(0x2002);
    // Takes up slot 0, so that the object looked at has a slot number that differs from 0 and
    // shows up in k1.
    system->AddObject(nullptr, RtOwnership::External, false);
    const RtId sys = system->AddObject(nullptr, RtOwnership::External, false);
    const RtObjectKey sysKey = system->GetObjectKey(sys);
    EXPECT_EQ(sysKey.k1, 1u);
    EXPECT_EQ(sysKey.k2, 1u);
    EXPECT_EQ(sysKey.k3, 0xFFFFFFFFu);
}

TEST_F(RtDbTableTest, SharedKeyAnswersTheLatestObjectAndOnlyItsReleaseUnmapsIt)
{
    const RtObjectKey key{7, 8, 9};
    const RtId first = AddTracked(RtOwnership::Owned, &key);
    const RtId second = AddTracked(RtOwnership::Owned, &key);
    // The map holds one id per key, and a later addition replaces the earlier one without
    // complaint.
    EXPECT_EQ(table->FindObjectByKey(key), second);

    // Releasing the older holder leaves the newer one findable.
    ASSERT_TRUE(table->ReleaseObject(first));
    // A release unmaps the key only if the map still points at the released object. Without that
    // test, dropping the old holder would hide the new one.
    EXPECT_EQ(table->FindObjectByKey(key), second);

    const RtId third = AddTracked(RtOwnership::Owned, &key);
    ASSERT_TRUE(table->ReleaseObject(third));
    // The key is unmapped although `second` still lives.
    EXPECT_TRUE(table->FindObjectByKey(key).IsNull());
    EXPECT_TRUE(table->IsValid(second));
    EXPECT_TRUE(table->FindObjectByKey(RtObjectKey{1, 2, 3}).IsNull());
}

// ---- names ----

TEST_F(RtDbTableTest, NamesFollowKeysAcrossReleaseAndRebinding)
{
    const RtPooledString hero(L"hero");
    const RtObjectKey key{1, 1, 1};
    const RtId first = AddTracked(RtOwnership::Owned, &key);
    // The name is bound to the object's key and not to its id, so finding it takes two steps: name
    // to key, then key to the present holder.
    ASSERT_TRUE(table->SetObjectName(hero, first));
    EXPECT_EQ(table->FindObjectByName(hero), first);
    EXPECT_EQ(table->FindObjectByName(hero.GetIndex()), first);

    ASSERT_TRUE(table->ReleaseObject(first));
    // The second step fails: the binding is still there, but no object holds the key.
    EXPECT_TRUE(table->FindObjectByName(hero).IsNull());
    // The binding stayed: a new object under the same key answers to the name.
    const RtId again = AddTracked(RtOwnership::Owned, &key);
    EXPECT_EQ(table->FindObjectByName(hero), again);

    const RtId other = AddTracked();
    // A name has one binding, so this replaces the old one; the object under the former key keeps
    // its key but not the name.
    ASSERT_TRUE(table->SetObjectName(hero, other));
    EXPECT_EQ(table->FindObjectByName(hero), other);

    // An invalid id removes the binding and says so; a null id just removes it.
    EXPECT_FALSE(table->SetObjectName(hero, first));
    EXPECT_TRUE(table->FindObjectByName(hero).IsNull());
    ASSERT_TRUE(table->SetObjectName(hero, other));
    EXPECT_TRUE(table->SetObjectName(hero, RtId()));
    EXPECT_TRUE(table->FindObjectByName(hero).IsNull());
}

TEST_F(RtDbTableTest, BindingsHoldTheirNameInTheStringTable)
{
    RtStringTable& strings = RtStringTable::GetInstance();
    const RtId id = AddTracked();
    int32_t index = 0;
    {
        const RtPooledString name(L"bound only by the table");
        // Kept as a number, so that it can be asked about after the pooled string has given up its
        // reference.
        index = static_cast<int32_t>(name.GetIndex());
        ASSERT_TRUE(table->SetObjectName(name, id));
    }
    // The local string is gone, so the one reference left is the table's. Without it the text
    // would be dropped while the binding still used its index.
    EXPECT_EQ(strings.GetRefCount(index), 1);
    EXPECT_STREQ(strings.GetString(index), L"bound only by the table");
    db.DestroyTable(3);
    EXPECT_EQ(strings.GetRefCount(index), 0);
    // Here 0 is the answer for a text that is not in the table.
    EXPECT_EQ(strings.Find(L"bound only by the table"), 0);
}

// ---- tables ----

TEST(RtDbTables, CreatingASystemTableSizesItsVectorAndIgnoresLaterDescriptors)
{
    RtDb db(1);
    EXPECT_EQ(db.GetSystemTableSlots(), 0u);
    const RtDbTableDesc desc = NamedDesc(L"System.RtClasses");
    RtDbTable* table = db.GetOrCreateTable(0x2002, &desc);
    ASSERT_NE(table, nullptr);
    // Position 2 within the system range would need three slots; the vector is made with room to
    // spare. The user vector is separate and stays empty.
    EXPECT_EQ(db.GetSystemTableSlots(), 18u);
    EXPECT_EQ(db.GetUserTableSlots(), 0u);
    EXPECT_EQ(db.GetTable(0x2002), table);
    // Index 2 without the 0x2000 bit is a user table, which does not exist.
    EXPECT_EQ(db.GetTable(2), nullptr);
    EXPECT_STREQ(table->GetName().GetText(), L"$System.RtClasses");
    EXPECT_EQ(table->GetDisplayName(), "display");

    const RtDbTableDesc other = NamedDesc(L"Other", 64);
    // The table is already there and is returned as it is. Neither the new name nor the capacity
    // of 64 is applied, so the first caller's descriptor counts.
    EXPECT_EQ(db.GetOrCreateTable(0x2002, &other), table);
    EXPECT_STREQ(table->GetName().GetText(), L"$System.RtClasses");
    EXPECT_EQ(table->GetCapacity(), 0u);
}

TEST(RtDbTables, UnnamedTableIsNamedAfterItsIndexAndFoundByName)
{
    RtDb db(1);
    RtDbTable* seven = db.GetOrCreateTable(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_STREQ(seven->GetName().GetText(), L"$7");
    EXPECT_EQ(db.FindTableByName(RtPooledString(L"$7")), seven);
    // The leading "$" is part of the stored name, so a lookup has to include it.
    EXPECT_EQ(db.FindTableByName(RtPooledString(L"7")), nullptr);
    EXPECT_FALSE(seven->HasFileName());
    EXPECT_EQ(seven->GetIdName(), seven->GetName().GetIndex());

    db.DestroyTable(7);
    EXPECT_EQ(db.GetTable(7), nullptr);
    // The name entry goes together with the table; a leftover would lead to a deleted one.
    EXPECT_EQ(db.FindTableByName(RtPooledString(L"$7")), nullptr);
}

TEST(RtDbTables, IndicesNoIdCanCarryAreRefused)
{
    RtDb db(1);
    // An id has 14 bits for the table index, so 0x4000 is the first value that does not fit.
    // Refusing has to come before any vector is sized, as the zero slot counts below confirm.
    for (uint32_t index : {0x4000u, 0x7FFFu, 0xFFFFFFFFu})
        EXPECT_EQ(db.GetOrCreateTable(index), nullptr) << index;
    EXPECT_EQ(db.GetTable(0xFFFFFFFF), nullptr);
    EXPECT_EQ(db.GetUserTableSlots(), 0u);
    EXPECT_EQ(db.GetSystemTableSlots(), 0u);
    // The highest index of the system range, followed by the highest of the user range.
    EXPECT_NE(db.GetOrCreateTable(0x3FFF), nullptr);
    EXPECT_NE(db.GetOrCreateTable(0x1FFF), nullptr);
}

TEST(RtDbTables, TableEventsAreForwardedToTheDatabase)
{
    RtDb db(1);
    TableRecorder before, after, two, three;
    // Subscribed on the database before the table exists, so forwarding has to be set up when a
    // table is created.
    db.GetTableEvent(0).Add(before.AsDelegate());
    db.GetTableEvent(1).Add(after.AsDelegate());
    db.GetTableEvent(2).Add(two.AsDelegate());
    db.GetTableEvent(3).Add(three.AsDelegate());

    RtDbTable* table = db.GetOrCreateTable(5);
    EXPECT_TRUE(before.tables.empty());  // the construction reset ran before subscription
    // Fired on the table itself; the recorders hear of it only because the database passes it on.
    table->mTableEvent2.Fire(*table);
    table->mTableEvent3.Fire(*table);
    EXPECT_EQ(two.tables, std::vector<const RtDbTable*>{table});
    EXPECT_EQ(three.tables, std::vector<const RtDbTable*>{table});

    // Destroying a table resets it, which raises the first two events once each while the table
    // still exists.
    db.DestroyTable(5);
    EXPECT_EQ(before.tables, std::vector<const RtDbTable*>{table});
    EXPECT_EQ(after.tables, std::vector<const RtDbTable*>{table});
}

TEST(RtDbTables, DatabaseOperationsResolveNamedIds)
{
    RtDb db(1);
    // The descriptor's name gets the "$" prefix, which is why the named ids below ask for
    // "$Widgets".
    const RtDbTableDesc desc = NamedDesc(L"Widgets");
    RtDbTable* table = db.GetOrCreateTable(12, &desc);
    int destroyed = 0;
    const RtId id = table->AddObject(new Tracked(&destroyed), RtOwnership::Owned, false);
    ASSERT_TRUE(table->SetObjectName(RtPooledString(L"knob"), id));

    const RtId named = RtId::FromNames(L"knob", L"$Widgets");
    EXPECT_EQ(db.ResolveNamedId(named), id);
    // An id that is already in slot form comes back unchanged, so callers need not tell the two
    // kinds apart first.
    EXPECT_EQ(db.ResolveNamedId(id), id);
    EXPECT_NE(db.GetObject(named), nullptr);
    EXPECT_TRUE(db.AddRefObject(named));
    EXPECT_EQ(table->GetRefCount(id), 2u);
    // Named and direct ids act on the same count, so one release through each uses up the two
    // references.
    EXPECT_TRUE(db.ReleaseObject(named));
    EXPECT_TRUE(db.ReleaseObject(id));
    EXPECT_EQ(destroyed, 1);

    const RtId unknownName = RtId::FromNames(L"dial", L"$Widgets");
    const RtId unknownTable = RtId::FromNames(L"knob", L"$Gadgets");
    // The first id resolved a moment ago; its object is gone now, so it joins those that lead
    // nowhere. Named ids are looked up anew on every call.
    for (const RtId& missing : {named, unknownName, unknownTable, RtId()}) {
        EXPECT_TRUE(db.ResolveNamedId(missing).IsNull());
        EXPECT_EQ(db.GetObject(missing), nullptr);
        EXPECT_FALSE(db.AddRefObject(missing));
        EXPECT_FALSE(db.ReleaseObject(missing));
    }
    // In slot form, with table index 13, while the only table is 12, so the database has to cope
    // with an index it holds no table for.
    EXPECT_FALSE(db.ReleaseObject(RtId::FromSlot(0, 1, 13)));  // no such table
}

TEST(RtDbTables, AddedEventCarriesTheNewIdAfterTheKeyIsMapped)
{
    RtDb db(1);
    RtDbTable* table = db.GetOrCreateTable(1);
    RtId foundInHandler;
    IdRecorder added;
    // Asks for the object by its key while the event runs, which works only if the key was entered
    // before.
    added.then = [&](const RtId& id) { foundInHandler = table->FindObjectByKey(table->GetObjectKey(id)); };
    table->mObjectAddedEvent.Add(added.AsDelegate());
    const RtId id = table->AddObject(nullptr, RtOwnership::External, true);
    ASSERT_EQ(added.ids.size(), 1u);
    EXPECT_EQ(added.ids[0], id);
    EXPECT_EQ(foundInHandler, id);
}

// ---- iterators ----

class RtDbIteratorTest : public RtDbTableTest {
protected:
    std::vector<RtId> Collect(const RtDbTableIterator& it)
    {
        std::vector<RtId> ids;
        // Walking does not use up the iterator, so the same snapshot can be collected again later.
        for (const RtId& id : it)
            ids.push_back(id);
        return ids;
    }
};

TEST_F(RtDbIteratorTest, SnapshotRunsFromNewestToOldestAndSurvivesReleases)
{
    const RtId a = AddTracked();
    const RtId b = AddTracked();
    const RtId c = AddTracked();
    // Copies the ids at this point. Later changes to the table alter what the ids resolve to, but
    // not the list.
    RtDbTableIterator it(*table);
    ASSERT_EQ(it.GetCount(), 3u);
    std::vector<bool> resolved;
    for (const RtId& id : it) {
        // The newest comes first, so this releases the next id in line before the walk gets there.
        // The id is still delivered and resolves to null, which is why loops have to test what
        // GetObject returns.
        if (id == c)
            table->ReleaseObject(b);
        resolved.push_back(table->GetObject(id) != nullptr);
    }
    // The released id is still listed on a second walk.
    EXPECT_EQ(Collect(it), (std::vector<RtId>{c, b, a}));
    EXPECT_EQ(resolved, (std::vector<bool>{true, false, true}));
}

TEST_F(RtDbIteratorTest, NestedIteratorsShareTheTableStackAndGiveItBack)
{
    std::vector<RtId> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(AddTracked());
    // Iterators put their ids in frames on this one stack, so nesting them reuses its storage.
    RtIdStack& stack = table->GetIdStack();
    {
        RtDbTableIterator outer(*table);
        for (const RtId& id : outer) {
            // Inner snapshots make the shared storage grow under the outer walk.
            RtDbTableIterator inner(*table);
            EXPECT_EQ(inner.GetCount(), 5u);
            // The inner frame lies on top of the outer one and is gone at the end of each round.
            // Because the storage may move when it grows, the outer walk cannot hold on to
            // addresses inside it.
            EXPECT_EQ(stack.GetFrameCount(), 2u);
            EXPECT_TRUE(table->IsValid(id));
        }
        // The outer frame kept its content through five rounds of pushing and popping above it.
        EXPECT_EQ(Collect(outer), (std::vector<RtId>{ids[4], ids[3], ids[2], ids[1], ids[0]}));
    }
    EXPECT_EQ(stack.GetFrameCount(), 0u);
    // Both counts are back at zero, so the destructors gave back the ids as well as the frames.
    EXPECT_EQ(stack.GetIdCount(), 0u);
}

TEST_F(RtDbIteratorTest, EmptyTableAndPrivateStacks)
{
    {
        RtDbTableIterator empty(*table);
        EXPECT_EQ(empty.GetCount(), 0u);
        EXPECT_TRUE(Collect(empty).empty());
    }
    const RtId a = AddTracked();
    // A null stack makes the iterator keep its ids itself, so it need not end in any order with
    // others and leaves no frame on the table's stack.
    RtDbTableIterator priv(*table, nullptr);
    EXPECT_EQ(Collect(priv), std::vector<RtId>{a});
    EXPECT_EQ(table->GetIdStack().GetFrameCount(), 0u);
}

TEST(RtIdStackFrames, FrameEndedOutOfOrderIsKeptUntilTheFramesAboveEnd)
{
    RtIdStack stack;
    const uint32_t first = stack.PushFrame(2);
    const uint32_t second = stack.PushFrame(3);
    // The last of the three places in the upper frame, so cutting the stack too far would lose it.
    stack.At(second, 2) = RtId::FromSlot(1, 1, 1);
    // The lower frame ends first, but removing it would shift or cut the one above it. It is only
    // marked, and the count stays at 2.
    stack.PopFrame(first);
    EXPECT_EQ(stack.GetFrameCount(), 2u);
    EXPECT_EQ(stack.At(second, 2), RtId::FromSlot(1, 1, 1));
    stack.PopFrame(second);
    // Ending the top frame also removes the marked one below, so both go in one call.
    EXPECT_EQ(stack.GetFrameCount(), 0u);
    EXPECT_EQ(stack.GetIdCount(), 0u);
    stack.PopFrame(7);  // unknown frames are ignored
}

}  // namespace rt_db_test
