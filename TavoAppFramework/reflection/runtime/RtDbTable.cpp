/*
 * Keeps all slots in one array and moves them between four linked lists: free, live, pending and
 * retired. AddObject takes a slot from the free list to the live list, and the last ReleaseObject
 * sends it on to pending, retired or back to free. Reset drops the whole array with its keys and
 * names and starts again from the initial capacity. Calls that take an id go through ValidSlot,
 * which compares the id's generation with the slot's. Names lead to keys and keys to ids, so a
 * lookup by name ends in a lookup by key.
 */
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"

#include <string>
#include <utility>

namespace Tavo {

namespace {

RtOwnership OwnershipOfFlags(uint32_t flags)
{
    // External is tested first and so wins over the deferred bit, the same precedence that
    // ReleaseObject applies.
    if ((flags & RtDbTable::kExternalBit) != 0)
        return RtOwnership::External;
    if ((flags & RtDbTable::kOwnedDeferredBit) != 0)
        return RtOwnership::OwnedDeferred;
    return RtOwnership::Owned;
}

uint32_t FlagsOfOwnership(RtOwnership ownership)
{
    switch (ownership) {
    case RtOwnership::OwnedDeferred:
        return RtDbTable::kOwnedDeferredBit;
    case RtOwnership::External:
        return RtDbTable::kExternalBit;
    // Owned has no bit of its own: it is the absence of the other two.
    default:
        return 0;
    }
}

}  // namespace

RtDbTable::RtDbTable(RtDb& db, uint32_t tableIndex, const RtDbTableDesc& desc)
    : mDb(db), mTableIndex(tableIndex), mInitialCapacity(desc.mInitialCapacity), mDisplayName(desc.mDisplayName),
      mFlags(desc.mFlags)
{
    std::wstring baseName;
    // Without a base name the decimal index serves, so table 0x2002 gets the id name "$8194".
    if (!desc.mName.IsEmpty())
        baseName = desc.mName.GetText();
    else
        baseName = FormatWideString(L"%d", static_cast<int>(tableIndex));
    mName = RtPooledString(L"$" + baseName);
    mDb.mTableNames[mName.GetIndex()] = mTableIndex;
    Reset();
}

RtDbTable::~RtDbTable()
{
    // With a capacity of 0 the reset allocates no new slots. It still destroys owned and pending
    // objects, and the database can still find the table while their destructors run, since
    // ForgetTable comes last.
    mInitialCapacity = 0;
    Reset();
    mDb.ForgetTable(*this);
}

uint32_t RtDbTable::NextCapacity(uint32_t capacity)
{
    // Capacity 0 grows to 256, 512 to 768 and 600 to 900. The sum is made in 64 bits so that it
    // cannot wrap before it is clamped. A full table gets its own capacity back, which Grow then
    // refuses.
    const uint32_t half = capacity / 2;
    const uint64_t grown = static_cast<uint64_t>(capacity) + (half > 256 ? half : 256);
    return grown > kMaxCapacity ? kMaxCapacity : static_cast<uint32_t>(grown);
}

// ---- slot lists ----

void RtDbTable::PushFront(SlotList& list, uint32_t position)
{
    // The slot must be on no list at this point: its old links are overwritten without mending its
    // neighbours. The same holds for PushBack.
    Slot& slot = mSlots[position];
    slot.prev = kNone;
    slot.next = list.head;
    if (list.head != kNone)
        mSlots[list.head].prev = position;
    else
        list.tail = position;
    list.head = position;
    ++list.count;
}

void RtDbTable::PushBack(SlotList& list, uint32_t position)
{
    Slot& slot = mSlots[position];
    slot.next = kNone;
    slot.prev = list.tail;
    if (list.tail != kNone)
        mSlots[list.tail].next = position;
    else
        list.head = position;
    list.tail = position;
    ++list.count;
}

void RtDbTable::Unlink(SlotList& list, uint32_t position)
{
    // The caller must name the list that the slot is really on. Nothing checks this, and a wrong
    // list would end up with a false head, tail or count.
    Slot& slot = mSlots[position];
    if (slot.prev != kNone)
        mSlots[slot.prev].next = slot.next;
    else
        list.head = slot.next;
    if (slot.next != kNone)
        mSlots[slot.next].prev = slot.prev;
    else
        list.tail = slot.prev;
    slot.next = slot.prev = kNone;
    --list.count;
}

bool RtDbTable::Grow(uint32_t newCapacity)
{
    const uint32_t oldCapacity = GetCapacity();
    if (newCapacity > kMaxCapacity)
        newCapacity = kMaxCapacity;
    if (newCapacity <= oldCapacity)
        return false;
    // Links are positions, so they survive the move of the array.
    mSlots.resize(newCapacity);
    // Each new slot goes to the front, so the lowest new position ends at the
    // tail, where AddObject takes from.
    for (uint32_t position = oldCapacity; position < newCapacity; ++position) {
        // Growing an empty table to 4 slots leaves the free list as 3, 2, 1, 0 from head to tail,
        // so slot 0 is given out first. Both callers grow only while the free list is empty;
        // otherwise the older free slots would be used up before the new ones.
        mSlots[position].generation = 1;
        PushFront(mFree, position);
    }
    return true;
}

void RtDbTable::Reset()
{
    // Handlers of this event still see the old contents. The objects dropped below go whatever
    // their reference counts are, and no object-released event is raised for them.
    mBeforeResetEvent.Fire(*this);

    // Take everything out first and destroy afterwards: a destructor that
    // calls back into the table then finds it already empty instead of
    // half-walked lists.
    std::vector<RtObject*> doomed;
    doomed.reserve(mPending.count + mLive.count);
    // Walking from the tail collects the latest additions first, so pending objects and then live
    // ones are destroyed newest first. Pending slots need no ownership test, as ReleaseObject
    // never puts an external object there.
    for (uint32_t position = mPending.tail; position != kNone; position = mSlots[position].prev) {
        if (mSlots[position].object != nullptr)
            doomed.push_back(mSlots[position].object);
    }
    for (uint32_t position = mLive.tail; position != kNone; position = mSlots[position].prev) {
        const Slot& slot = mSlots[position];
        if (slot.object != nullptr && (slot.flags & kExternalBit) == 0)
            doomed.push_back(slot.object);
    }

    // Swapping with an empty vector gives the memory back, which clear() would not promise.
    std::vector<Slot>().swap(mSlots);
    mFree = SlotList();
    mLive = SlotList();
    mPending = SlotList();
    mRetired = SlotList();
    mKeyMap.clear();
    mObjectNames.clear();

    // Slots are made ready before the destructors run, so that one of them may already add objects
    // to the table.
    if (mInitialCapacity != 0)
        Grow(mInitialCapacity);

    for (RtObject* object : doomed)
        RtObject::Destroy(object);

    mAfterResetEvent.Fire(*this);
}

// ---- validation ----

RtDbTable::Slot* RtDbTable::ValidSlot(const RtId& id)
{
    return const_cast<Slot*>(std::as_const(*this).ValidSlot(id));
}

const RtDbTable::Slot* RtDbTable::ValidSlot(const RtId& id) const
{
    if (!id.IsNumeric() || id.GetTableIndex() != mTableIndex)
        return nullptr;
    const uint32_t position = id.GetSlotIndex();
    if (position >= mSlots.size())
        return nullptr;
    const Slot& slot = mSlots[position];
    // A free slot can carry the generation of an id handed out before a
    // reset; only slots given out by AddObject answer.
    if (slot.generation != id.GetGeneration() || (slot.flags & kInUseBit) == 0)
        return nullptr;
    return &slot;
}

bool RtDbTable::IsValid(const RtId& id) const
{
    return ValidSlot(id) != nullptr;
}

RtId RtDbTable::IdOfSlot(uint32_t position) const
{
    return RtId::FromSlot(position, mSlots[position].generation, mTableIndex);
}

// ---- objects ----

RtId RtDbTable::AddObject(RtObject* object, RtOwnership ownership, bool initialReference, const RtObjectKey* key)
{
    // When no slot can be had, nothing has been stored and the object is left untouched.
    if (mFree.count == 0 && !Grow(NextCapacity(GetCapacity())))
        return RtId();

    // The tail is where ReleaseObject puts short-form slots back, so the one freed last is reused
    // first.
    const uint32_t position = mFree.tail;
    Unlink(mFree, position);
    PushBack(mLive, position);

    Slot& slot = mSlots[position];
    slot.object = object;
    // The count sits in the low 26 bits and starts at 1. An owned object with an initial reference
    // gets 0x90000001, an external one without it 0xA0000001.
    slot.flags = kInUseBit | 1u | FlagsOfOwnership(ownership) | (initialReference ? kInitialReferenceBit : 0u);
    RtId id = IdOfSlot(position);

    if (key != nullptr) {
        slot.key = *key;
    } else {
        // Because the generation is part of the default key, a reused slot gets a new one: slot 3
        // has k1 = 3, k2 = 1 at first and k2 = 2 after one release.
        slot.key.k1 = position;
        slot.key.k2 = slot.generation;
        slot.key.k3 = IsSystemTable() ? 0xFFFFFFFFu : static_cast<uint32_t>(mDb.GetCreationStamp());
    }
    // If the key is already mapped, the entry now leads to the new object; the older one keeps the
    // key in its slot but is no longer found by it.
    mKeyMap[slot.key] = id;

    // Raised last, since a handler may add objects and move the array, which would leave the slot
    // reference dangling.
    mObjectAddedEvent.Fire(id);
    return id;
}

RtObject* RtDbTable::GetObject(const RtId& id)
{
    Slot* slot = ValidSlot(id);
    if (slot == nullptr)
        return nullptr;
    if (slot->object != nullptr)
        return slot->object;
    // The mark is not cleared by a request, so the event is raised on each call until a handler
    // stores an object. The returned pointer carries no added reference.
    if ((slot->flags & kLoadOnDemandBit) == 0 || mObjectRequestedEvent.Empty())
        return nullptr;
    mObjectRequestedEvent.Fire(id);
    // Handlers may have grown the table or released the object.
    slot = ValidSlot(id);
    return slot != nullptr ? slot->object : nullptr;
}

bool RtDbTable::SetObject(const RtId& id, RtObject* object)
{
    Slot* slot = ValidSlot(id);
    if (slot == nullptr)
        return false;
    slot->object = object;
    return true;
}

bool RtDbTable::AddRefObject(const RtId& id)
{
    Slot* slot = ValidSlot(id);
    if (slot == nullptr)
        return false;
    const uint32_t count = slot->flags & kRefCountMask;
    // At the top of its field the count would carry into the flag bits; at 0
    // the slot is being released and the reference would be lost.
    if (count == 0 || count == kRefCountMask)
        return false;
    ++slot->flags;
    return true;
}

uint32_t RtDbTable::GetRefCount(const RtId& id) const
{
    const Slot* slot = ValidSlot(id);
    return slot != nullptr ? (slot->flags & kRefCountMask) : 0;
}

bool RtDbTable::ReleaseObject(const RtId& id)
{
    Slot* slot = ValidSlot(id);
    if (slot == nullptr || (slot->flags & kRefCountMask) == 0)
        return false;
    --slot->flags;
    if ((slot->flags & kRefCountMask) != 0)
        return true;

    const uint32_t position = id.GetSlotIndex();
    // The in-use bit is still set here, so handlers can resolve the id, read the object and change
    // its ownership, though the count is already 0 and AddRefObject refuses.
    mObjectReleasedEvent.Fire(id);

    // Handlers may have changed the ownership (or grown the array): re-read.
    Slot& released = mSlots[position];
    const uint32_t flags = released.flags;
    // Clearing the in-use bit makes the id invalid from here on.
    released.flags = 0;

    // Unmap the key only where it still names this object: a later object
    // added under the same key keeps its entry.
    auto mapped = mKeyMap.find(released.key);
    if (mapped != mKeyMap.end() && mapped->second == id)
        mKeyMap.erase(mapped);
    released.key = RtObjectKey();
    // Later holders of the old id are turned away even after reuse: an id with generation 1 no
    // longer matches a slot at generation 2.
    ++released.generation;

    Unlink(mLive, position);
    // A pending slot keeps its object pointer, from which Reset will destroy the object, and
    // cannot be reused before then.
    if ((flags & kOwnedDeferredBit) != 0 && (flags & kExternalBit) == 0) {
        PushBack(mPending, position);
        return true;
    }

    RtObject* object = released.object;
    released.object = nullptr;
    if (position > RtId::kMaxShortSlot) {
        // Long-form slots go to the front: they are reused only after all others.
        if (released.generation > kMaxLongGeneration)
            PushBack(mRetired, position);
        else
            PushFront(mFree, position);
    } else {
        if (released.generation > kMaxShortGeneration)
            PushBack(mRetired, position);
        else
            PushBack(mFree, position);
    }

    // Destroyed last, with the slot already recycled, so that a destructor
    // calling back into the table sees consistent lists.
    if (object != nullptr && (flags & kExternalBit) == 0)
        RtObject::Destroy(object);
    return true;
}

// ---- flags ----

bool RtDbTable::SetOwnership(const RtId& id, RtOwnership ownership)
{
    Slot* slot = ValidSlot(id);
    if (slot == nullptr)
        return false;
    // Both bits are cleared before the new one is set, so 0xA0000001 (external) becomes 0x80000001
    // (owned) with its count intact.
    slot->flags = (slot->flags & ~(kExternalBit | kOwnedDeferredBit)) | FlagsOfOwnership(ownership);
    return true;
}

RtOwnership RtDbTable::GetOwnership(const RtId& id) const
{
    const Slot* slot = ValidSlot(id);
    return slot != nullptr ? OwnershipOfFlags(slot->flags) : RtOwnership::External;
}

bool RtDbTable::SetInitialReference(const RtId& id, bool value)
{
    Slot* slot = ValidSlot(id);
    if (slot == nullptr)
        return false;
    // Only the mark changes; the reference count is not adjusted to match it.
    slot->flags = value ? (slot->flags | kInitialReferenceBit) : (slot->flags & ~kInitialReferenceBit);
    return true;
}

bool RtDbTable::HasInitialReference(const RtId& id) const
{
    const Slot* slot = ValidSlot(id);
    return slot != nullptr && (slot->flags & kInitialReferenceBit) != 0;
}

bool RtDbTable::SetLoadOnDemand(const RtId& id, bool value)
{
    Slot* slot = ValidSlot(id);
    if (slot == nullptr)
        return false;
    slot->flags = value ? (slot->flags | kLoadOnDemandBit) : (slot->flags & ~kLoadOnDemandBit);
    return true;
}

bool RtDbTable::IsLoadOnDemand(const RtId& id) const
{
    const Slot* slot = ValidSlot(id);
    return slot != nullptr && (slot->flags & kLoadOnDemandBit) != 0;
}

// ---- keys and names ----

RtObjectKey RtDbTable::GetObjectKey(const RtId& id) const
{
    const Slot* slot = ValidSlot(id);
    return slot != nullptr ? slot->key : RtObjectKey();
}

RtId RtDbTable::FindObjectByKey(const RtObjectKey& key) const
{
    auto found = mKeyMap.find(key);
    if (found == mKeyMap.end())
        return RtId();
    const Slot* slot = ValidSlot(found->second);
    // The slot's own key has the last word, so a map entry alone is not enough to answer an id.
    if (slot == nullptr || slot->key != key)
        return RtId();
    return IdOfSlot(found->second.GetSlotIndex());
}

bool RtDbTable::SetObjectName(const RtPooledString& name, const RtId& id)
{
    auto bound = mObjectNames.find(name.GetIndex());
    // The old binding has to go first, because emplace leaves an existing entry as it is.
    if (bound != mObjectNames.end())
        mObjectNames.erase(bound);
    if (id.IsNull())
        return true;
    const Slot* slot = ValidSlot(id);
    if (slot == nullptr)
        return false;
    // Storing the key instead of the id lets the name find a later object that is added under the
    // same key.
    mObjectNames.emplace(name, slot->key);
    return true;
}

RtId RtDbTable::FindObjectByName(const RtPooledString& name) const
{
    return FindObjectByName(name.GetIndex());
}

RtId RtDbTable::FindObjectByName(uint32_t nameIndex) const
{
    auto found = mObjectNames.find(nameIndex);
    return found != mObjectNames.end() ? FindObjectByKey(found->second) : RtId();
}

std::vector<RtId> RtDbTable::GetLiveIds() const
{
    std::vector<RtId> ids;
    ids.reserve(mLive.count);
    // AddObject appends at the tail, hence the walk backwards. Reserved slots without an object
    // are included. The ids are copies without references, so the caller may release objects while
    // going through them.
    for (uint32_t position = mLive.tail; position != kNone; position = mSlots[position].prev)
        ids.push_back(IdOfSlot(position));
    return ids;
}

}  // namespace Tavo
