#include "TavoAppFramework/reflection/rton/RtonIdCodec.h"

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonTypeCodes.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtStringTable.h"

namespace Tavo {

namespace {

std::wstring PooledText(std::uint32_t index) {
    return index == 0 ? std::wstring() : std::wstring(RtStringTable::GetInstance().GetString(static_cast<int32_t>(index)));
}

}  // namespace

void WriteRtIdPayload(RtonStream& stream, const RtId& id) {
    RtonIdRecord record;
    if (id.IsNamed()) {
        // Written as it stands, with an empty text for either index 0 (the
        // record would write "." for an empty table name, so go direct).
        const std::uint8_t kind = RtonCode::kIdNamed;
        stream.Write(&kind, 1);
        stream.WriteUtf8WString(PooledText(id.GetTableNameIndex()));
        stream.WriteUtf8WString(PooledText(id.GetObjectNameIndex()));
        return;
    }
    if (id.IsNumeric()) {
        RtDb& db = RtDb::GetInstance();
        const RtId resolved = db.ResolveNamedId(id);
        RtDbTable* table = resolved.IsNull() ? nullptr : db.GetTable(resolved.GetTableIndex());
        // GetObject may load the object on demand.
        if (table != nullptr && table->GetObject(resolved) != nullptr) {
            const RtObjectKey key = table->GetObjectKey(resolved);
            record.k1 = key.k1;
            record.k2 = key.k2;
            record.k3 = key.k3;
            const bool defaultTable = resolved.GetTableIndex() == RtId::GetDefaultTableIndex() && !table->HasFileName();
            if (!defaultTable)
                record.tableName = PooledText(table->GetIdName());
        }
    }
    record.WriteTo(stream);
}

RtonIdRecord::ReadResult ReadRtIdPayload(RtonStream& stream, RtId& id) {
    const std::uint32_t start = stream.mPosition;
    std::uint8_t kind = 0;
    if (!stream.Read(&kind, 1))
        return RtonIdRecord::ReadResult::Truncated;

    if (kind == RtonCode::kIdNamed) {
        std::wstring tableName;
        std::wstring objectName;
        if (!stream.ReadUtf8WString(tableName) || !stream.ReadUtf8WString(objectName)) {
            stream.mPosition = start;
            return RtonIdRecord::ReadResult::Truncated;
        }
        // "." is the default table, which never exists.
        if (tableName == L".")
            id.Clear();
        else
            id = RtId::FromNames(objectName.c_str(), tableName.c_str());
        return RtonIdRecord::ReadResult::Ok;
    }

    stream.mPosition = start;
    RtonIdRecord record;
    const RtonIdRecord::ReadResult result = record.ReadFrom(stream);
    if (result != RtonIdRecord::ReadResult::Ok)
        return result;
    if (kind == RtonCode::kIdTableKey) {
        // Only a name that is already pooled can belong to a table; looking
        // it up must not add every name a file mentions to the pool.
        const int32_t nameIndex = RtStringTable::GetInstance().Find(record.tableName.c_str());
        RtDbTable* table =
            nameIndex == 0 ? nullptr : RtDb::GetInstance().FindTableByName(static_cast<std::uint32_t>(nameIndex));
        if (table != nullptr && record.HasKey())
            id = table->FindObjectByKey(RtObjectKey{record.k1, record.k2, record.k3});
        else
            id.Clear();
    } else {
        // Kind 0, and kind 1 whose default table does not exist.
        id.Clear();
    }
    return RtonIdRecord::ReadResult::Ok;
}

}  // namespace Tavo
