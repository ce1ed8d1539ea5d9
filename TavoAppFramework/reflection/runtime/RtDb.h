#pragma once

// The database of run-time objects: numbered tables of objects addressed by
// RtId. Table index bit 0x2000 selects the system tables (class objects,
// reflection symbols, resources); the other bits give the position in the
// chosen vector. An id carries 14 bits of table index, so usable indices are
// 0 to 0x1FFF (user) and 0x2000 to 0x3FFF (system).
//
// The process-wide database (GetInstance) is created on first use and lives
// until the process ends. Separate databases can be made for tools and tests;
// they delete their tables when destroyed.
//
// Main thread only; nothing is locked. The database reports no errors: it
// answers a bool, a null pointer or the null id.

#include "TavoAppFramework/core/Event.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Tavo {

class RtObject;

class RtDb {
public:
    // Number of table-level events that every table forwards to the database.
    static constexpr int kTableEventCount = 4;
    // Table indices that an id can carry.
    static constexpr uint32_t kMaxTableIndex = RtId::kTableIndexMask;
    // The table of class objects.
    static constexpr uint32_t kClassTableIndex = 0x2002;
    static constexpr uint32_t kReflectionSymbolTableIndex = 0x2001;

    // Stamps the database with the host's monotonic clock, in milliseconds.
    RtDb();
    explicit RtDb(uint64_t creationStamp);
    ~RtDb();
    RtDb(const RtDb&) = delete;
    RtDb& operator=(const RtDb&) = delete;

    static RtDb& GetInstance();

    // The table at an index, or null.
    RtDbTable* GetTable(uint32_t index) const;
    // The table at an index, created from the descriptor (null: all empty)
    // when there is none; an existing table is returned unchanged. Indices
    // that no id can carry (0x4000 and above) give null.
    RtDbTable* GetOrCreateTable(uint32_t index, const RtDbTableDesc* desc = nullptr);
    // Deletes the table at an index, destroying the objects it owns.
    void DestroyTable(uint32_t index);

    // The table whose id name ("$" + base name) has this string-table index.
    RtDbTable* FindTableByName(uint32_t nameIndex) const;
    RtDbTable* FindTableByName(const RtPooledString& name) const { return FindTableByName(name.GetIndex()); }

    // A named id resolved to the numeric id of its object (the null id when
    // the table, the name or the object is missing); other ids unchanged.
    RtId ResolveNamedId(const RtId& id) const;

    // The per-object operations of the id's table, after resolving the id.
    RtObject* GetObject(const RtId& id);
    bool AddRefObject(const RtId& id);
    bool ReleaseObject(const RtId& id);

    uint64_t GetCreationStamp() const { return mCreationStamp; }
    uint32_t GetSystemTableSlots() const { return static_cast<uint32_t>(mSystemTables.size()); }
    uint32_t GetUserTableSlots() const { return static_cast<uint32_t>(mUserTables.size()); }

    // Database-wide copies of the table-level events of every table: 0 before
    // a reset, 1 after a reset, 2 and 3 as the tables' owners raise them.
    Event1<const RtDbTable&>& GetTableEvent(int position) { return mTableEvents[static_cast<size_t>(position)]; }

private:
    friend class RtDbTable;

    void ForwardTableEvent0(const RtDbTable& table) { mTableEvents[0].Fire(table); }
    void ForwardTableEvent1(const RtDbTable& table) { mTableEvents[1].Fire(table); }
    void ForwardTableEvent2(const RtDbTable& table) { mTableEvents[2].Fire(table); }
    void ForwardTableEvent3(const RtDbTable& table) { mTableEvents[3].Fire(table); }

    // Called by a table that is going away.
    void ForgetTable(RtDbTable& table);

    std::vector<RtDbTable*> mSystemTables;
    std::vector<RtDbTable*> mUserTables;
    uint64_t mCreationStamp = 0;
    std::map<uint32_t, uint32_t> mTableNames;  // id-name index -> table index
    std::array<Event1<const RtDbTable&>, kTableEventCount> mTableEvents;
};

}  // namespace Tavo
