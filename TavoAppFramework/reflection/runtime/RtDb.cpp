/*
 * Routes calls made with an id to the table that holds the object. The id is first resolved to a
 * numeric one, its table index then picks an entry in the system or the user vector, and the table
 * found there checks slot and generation itself. GetOrCreateTable puts a table into its vector,
 * while the table's own constructor enters its name in the name map. A table's destructor calls
 * ForgetTable, which undoes both, so deleting a table is all it takes to unregister it.
 */
#include "TavoAppFramework/reflection/runtime/RtDb.h"

#include <chrono>

namespace Tavo {

namespace {

uint64_t MonotonicMilliseconds()
{
    // The low 32 bits of this stamp become k3 of the default object keys in user tables.
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

}  // namespace

RtDb::RtDb() : RtDb(MonotonicMilliseconds()) {}

RtDb::RtDb(uint64_t creationStamp) : mCreationStamp(creationStamp) {}

RtDb::~RtDb()
{
    // Each table unregisters itself as it goes.
    for (std::vector<RtDbTable*>* tables : {&mSystemTables, &mUserTables}) {
        // Counts by position and rereads the size, because destroying objects can run code that
        // creates tables and moves the vector. ForgetTable only nulls entries, so positions stay
        // put.
        for (size_t position = 0; position < tables->size(); ++position)
            delete (*tables)[position];
    }
}

RtDb& RtDb::GetInstance()
{
    // Never destroyed: class objects and ids live in it until the process ends.
    static RtDb* db = new RtDb();
    return *db;
}

RtDbTable* RtDb::GetTable(uint32_t index) const
{
    // Index 0x2002 means position 2 of the system vector; index 2 means position 2 of the user
    // vector.
    const std::vector<RtDbTable*>& tables = (index & RtId::kSystemTableBit) != 0 ? mSystemTables : mUserTables;
    const uint32_t position = index & ~RtId::kSystemTableBit;
    return position < tables.size() ? tables[position] : nullptr;
}

RtDbTable* RtDb::GetOrCreateTable(uint32_t index, const RtDbTableDesc* desc)
{
    // An index no id can carry would give ids that name another table (and
    // a huge index would size the vector to match).
    if (index > kMaxTableIndex)
        return nullptr;
    if (RtDbTable* existing = GetTable(index))
        return existing;

    std::vector<RtDbTable*>& tables = (index & RtId::kSystemTableBit) != 0 ? mSystemTables : mUserTables;
    const uint32_t position = index & ~RtId::kSystemTableBit;
    // The 16 spare entries save a resize for each neighbouring index: position 2 in an empty
    // vector gives 18 entries, the unused ones null.
    if (position >= tables.size())
        tables.resize(static_cast<size_t>(position) + 16, nullptr);

    const RtDbTableDesc empty;
    RtDbTable* table = new RtDbTable(*this, index, desc != nullptr ? *desc : empty);
    tables[position] = table;

    // Connected after construction, so the reset made by the table's constructor is not forwarded,
    // whereas the one made by its destructor is.
    table->mBeforeResetEvent.Add(Delegate1<const RtDbTable&>(this, &RtDb::ForwardTableEvent0));
    table->mAfterResetEvent.Add(Delegate1<const RtDbTable&>(this, &RtDb::ForwardTableEvent1));
    table->mTableEvent2.Add(Delegate1<const RtDbTable&>(this, &RtDb::ForwardTableEvent2));
    table->mTableEvent3.Add(Delegate1<const RtDbTable&>(this, &RtDb::ForwardTableEvent3));
    return table;
}

void RtDb::DestroyTable(uint32_t index)
{
    delete GetTable(index);
}

void RtDb::ForgetTable(RtDbTable& table)
{
    mTableNames.erase(table.GetIdName());
    std::vector<RtDbTable*>& tables =
        (table.GetTableIndex() & RtId::kSystemTableBit) != 0 ? mSystemTables : mUserTables;
    const uint32_t position = table.GetTableIndex() & ~RtId::kSystemTableBit;
    if (position < tables.size() && tables[position] == &table)
        tables[position] = nullptr;
}

RtDbTable* RtDb::FindTableByName(uint32_t nameIndex) const
{
    auto found = mTableNames.find(nameIndex);
    return found != mTableNames.end() ? GetTable(found->second) : nullptr;
}

RtId RtDb::ResolveNamedId(const RtId& id) const
{
    // Numeric ids pass through unchecked, even stale ones; the table rejects those later.
    if (!id.IsNamed())
        return id;
    const RtDbTable* table = FindTableByName(id.GetTableNameIndex());
    if (table == nullptr)
        return RtId();
    return table->FindObjectByName(id.GetObjectNameIndex());
}

RtObject* RtDb::GetObject(const RtId& id)
{
    const RtId resolved = ResolveNamedId(id);
    if (resolved.IsNull())
        return nullptr;
    RtDbTable* table = GetTable(resolved.GetTableIndex());
    return table != nullptr ? table->GetObject(resolved) : nullptr;
}

bool RtDb::AddRefObject(const RtId& id)
{
    const RtId resolved = ResolveNamedId(id);
    if (resolved.IsNull())
        return false;
    RtDbTable* table = GetTable(resolved.GetTableIndex());
    return table != nullptr && table->AddRefObject(resolved);
}

bool RtDb::ReleaseObject(const RtId& id)
{
    const RtId resolved = ResolveNamedId(id);
    if (resolved.IsNull())
        return false;
    RtDbTable* table = GetTable(resolved.GetTableIndex());
    return table != nullptr && table->ReleaseObject(resolved);
}

}  // namespace Tavo
