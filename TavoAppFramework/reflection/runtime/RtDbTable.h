#pragma once

// One table of the run-time object database.
//
// A table hands out slots to objects and answers an RtId for each one. Every
// slot carries a generation (ids of freed slots stop resolving), a reference
// count, ownership flags that decide whether the table destroys the object,
// and a 96-bit key that identifies the object across runs and in files.
// Objects can be bound to names (names follow keys, not slots), and a slot
// can be reserved empty and marked for loading on demand: asking for its
// object then raises an event whose handlers supply it.
//
// Tables are made by RtDb::GetOrCreateTable and belong to whoever rebuilds
// them (deleting a table unregisters it from its database); the database
// deletes the tables it still holds when it is destroyed itself.
//
// Event handlers run synchronously inside the operation that raises the
// event. Main thread only; nothing is locked.

#include "TavoAppFramework/core/Event.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtIdStack.h"
#include "TavoAppFramework/reflection/runtime/RtObjectKey.h"
#include "TavoAppFramework/reflection/runtime/RtPooledString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tavo {

class RtDb;
class RtObject;

// Who destroys an object when its last reference goes.
enum class RtOwnership : int32_t {
    Owned = 0,          // the table destroys it at the last release
    OwnedDeferred = 1,  // it stays in its slot until the table's next reset
    External = 2,       // the table never destroys it
};

// Describes a table when it is created.
struct RtDbTableDesc {
    uint32_t mInitialCapacity = 0;  // slots allocated at each reset; 0 = on first use
    RtPooledString mName;           // base name; empty = the decimal table index
    std::string mDisplayName;       // kept for display only
    uint16_t mFlags = 0;            // kept for the table's owner; not interpreted
};

class RtDbTable {
public:
    // Flags word of a slot.
    static constexpr uint32_t kRefCountMask = 0x03FFFFFF;
    static constexpr uint32_t kLoadOnDemandBit = 0x08000000;
    static constexpr uint32_t kInitialReferenceBit = 0x10000000;
    static constexpr uint32_t kExternalBit = 0x20000000;
    static constexpr uint32_t kOwnedDeferredBit = 0x40000000;
    static constexpr uint32_t kInUseBit = 0x80000000;

    // Slots a table can hold: the long id form has 24 bits of slot index.
    static constexpr uint32_t kMaxCapacity = RtId::kMaxLongSlot + 1;
    // A long-form slot retires once its generation passes this, a short-form
    // slot once it passes kMaxShortGeneration: later generations would not fit
    // their id form (or would come round to ones already handed out).
    static constexpr uint32_t kMaxLongGeneration = 0xFFFFFE;
    static constexpr uint32_t kMaxShortGeneration = 0xFFFFFFFD;

    ~RtDbTable();
    RtDbTable(const RtDbTable&) = delete;
    RtDbTable& operator=(const RtDbTable&) = delete;

    // Gives the object (which may be null: a reserved slot) a slot with one
    // reference and answers its id. Without a key the default key is used:
    // k1 = slot, k2 = generation, k3 = 0xFFFFFFFF in a system table, else the
    // low 32 bits of the database's creation stamp. Answers the null id when
    // the table is full.
    RtId AddObject(RtObject* object, RtOwnership ownership, bool initialReference,
                   const RtObjectKey* key = nullptr);

    // Every operation below that takes an id refuses (false, null, zeros, the
    // null id) an id that is not valid in this table: another table, a slot
    // out of range, a generation that does not match, a slot not in use, or a
    // named id (resolve those through RtDb first).
    bool IsValid(const RtId& id) const;

    // The slot's object. A slot without one that is marked for loading on
    // demand first raises the object-requested event, whose handlers are
    // expected to supply it through SetObject.
    RtObject* GetObject(const RtId& id);
    // Stores the pointer; a previous object is neither destroyed nor checked.
    bool SetObject(const RtId& id, RtObject* object);

    // Reference counts. Adding beyond the count's bit field is refused, as is
    // adding to or releasing a slot whose count is already 0 (one being
    // released). The last release raises the object-released event, unmaps
    // the key, advances the generation and then, by the ownership the slot has
    // after the handlers ran, destroys the object, keeps it pending until the
    // next reset, or leaves it alone.
    bool AddRefObject(const RtId& id);
    bool ReleaseObject(const RtId& id);
    uint32_t GetRefCount(const RtId& id) const;

    bool SetOwnership(const RtId& id, RtOwnership ownership);
    // An invalid id answers External: nothing will destroy it through us.
    RtOwnership GetOwnership(const RtId& id) const;
    bool SetInitialReference(const RtId& id, bool value);
    bool HasInitialReference(const RtId& id) const;
    bool SetLoadOnDemand(const RtId& id, bool value);
    bool IsLoadOnDemand(const RtId& id) const;

    RtObjectKey GetObjectKey(const RtId& id) const;
    // The live object holding the key, or the null id.
    RtId FindObjectByKey(const RtObjectKey& key) const;

    // Binds a name to the object's current key, replacing any binding of the
    // name. A null id only removes the binding; an invalid id removes it and
    // answers false. The binding outlives the object: it answers the null id
    // until an object with that key lives again.
    bool SetObjectName(const RtPooledString& name, const RtId& id);
    RtId FindObjectByName(const RtPooledString& name) const;
    RtId FindObjectByName(uint32_t nameIndex) const;

    uint32_t GetTableIndex() const { return mTableIndex; }
    bool IsSystemTable() const { return (mTableIndex & RtId::kSystemTableBit) != 0; }
    // The table's id name: "$" followed by its base name.
    uint32_t GetIdName() const { return mName.GetIndex(); }
    const RtPooledString& GetName() const { return mName; }
    // No table keeps a file name of its own, so the id name is always used.
    bool HasFileName() const { return false; }
    const std::string& GetDisplayName() const { return mDisplayName; }
    uint16_t GetFlags() const { return mFlags; }
    uint32_t GetInitialCapacity() const { return mInitialCapacity; }

    uint32_t GetCapacity() const { return static_cast<uint32_t>(mSlots.size()); }
    uint32_t GetLiveCount() const { return mLive.count; }
    uint32_t GetFreeCount() const { return mFree.count; }
    uint32_t GetPendingCount() const { return mPending.count; }
    uint32_t GetRetiredCount() const { return mRetired.count; }

    // Ids of the live objects, most recently added first.
    std::vector<RtId> GetLiveIds() const;
    // The stack that iterators over this table share by default.
    RtIdStack& GetIdStack() { return mIdStack; }

    // Capacity after growing from `capacity`: half as much again when that is
    // more than 256 slots, else 256 more; never beyond kMaxCapacity.
    static uint32_t NextCapacity(uint32_t capacity);

    // Events about objects, raised with the object's id.
    Event1<const RtId&> mObjectAddedEvent;
    Event1<const RtId&> mObjectReleasedEvent;
    Event1<const RtId&> mObjectRequestedEvent;
    // Table-level events, each forwarded to the database's event of the same
    // position. The table raises the first two around every reset; the other
    // two are for its owner to raise.
    Event1<const RtDbTable&> mBeforeResetEvent;
    Event1<const RtDbTable&> mAfterResetEvent;
    Event1<const RtDbTable&> mTableEvent2;
    Event1<const RtDbTable&> mTableEvent3;

private:
    friend class RtDb;
    friend struct RtDbTableTestAccess;

    static constexpr uint32_t kNone = 0xFFFFFFFF;

    struct Slot {
        uint32_t next = kNone;
        uint32_t prev = kNone;
        RtObject* object = nullptr;
        uint32_t generation = 0;
        uint32_t flags = 0;
        RtObjectKey key;
    };

    struct SlotList {
        uint32_t head = kNone;
        uint32_t tail = kNone;
        uint32_t count = 0;
    };

    // Orders names by string-table index; also looks them up by bare index.
    struct NameLess {
        using is_transparent = void;
        bool operator()(const RtPooledString& a, const RtPooledString& b) const { return a.GetIndex() < b.GetIndex(); }
        bool operator()(const RtPooledString& a, uint32_t b) const { return a.GetIndex() < b; }
        bool operator()(uint32_t a, const RtPooledString& b) const { return a < b.GetIndex(); }
    };

    RtDbTable(RtDb& db, uint32_t tableIndex, const RtDbTableDesc& desc);

    // Slot of a valid id, else null. Pointers are good only until the slot
    // array grows (any AddObject, including one made by an event handler).
    Slot* ValidSlot(const RtId& id);
    const Slot* ValidSlot(const RtId& id) const;
    RtId IdOfSlot(uint32_t position) const;

    void Reset();
    bool Grow(uint32_t newCapacity);
    void PushFront(SlotList& list, uint32_t position);
    void PushBack(SlotList& list, uint32_t position);
    void Unlink(SlotList& list, uint32_t position);

    RtDb& mDb;
    std::map<RtPooledString, RtObjectKey, NameLess> mObjectNames;
    uint32_t mTableIndex = 0;
    std::vector<Slot> mSlots;
    SlotList mFree;
    SlotList mLive;
    SlotList mPending;
    SlotList mRetired;
    RtIdStack mIdStack;
    uint32_t mInitialCapacity = 0;
    RtPooledString mName;
    std::string mDisplayName;
    uint16_t mFlags = 0;
    std::map<RtObjectKey, RtId> mKeyMap;
};

}  // namespace Tavo
