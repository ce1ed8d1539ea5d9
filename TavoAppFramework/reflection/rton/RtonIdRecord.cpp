/*
 * Converts an id record to and from its payload bytes without looking up any object. The filled
 * fields decide the kind byte, and the kind byte decides which names and key parts follow it.
 * WriteTo and ReadFrom mirror each other, so a change to the order or encoding in one needs the
 * same change in the other.
 */
#include "TavoAppFramework/reflection/rton/RtonIdRecord.h"

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonTypeCodes.h"

namespace Tavo {

namespace {

const std::wstring kDefaultTableName = L".";

void WriteKey(RtonStream& stream, std::uint32_t k1, std::uint32_t k2, std::uint32_t k3) {
    stream.WriteVarUInt32(k1);
    stream.WriteVarUInt32(k2);
    // The third key part has a fixed width, low byte first: 0x01020304 is written as 04 03 02 01.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(k3), static_cast<std::uint8_t>(k3 >> 8),
                                   static_cast<std::uint8_t>(k3 >> 16), static_cast<std::uint8_t>(k3 >> 24)};
    stream.Write(bytes, 4);
}

bool ReadKey(RtonStream& stream, std::uint32_t& k1, std::uint32_t& k2, std::uint32_t& k3) {
    std::uint8_t bytes[4];
    if (!stream.TryReadVarUInt32(k1) || !stream.TryReadVarUInt32(k2) || !stream.Read(bytes, 4))
        return false;
    k3 = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

}  // namespace

std::uint8_t RtonIdRecord::GetKind() const {
    if (IsEmpty())
        return RtonCode::kIdNull;
    // An object name takes precedence over a key, so a record holding both is written with its
    // names only.
    if (!objectName.empty())
        return RtonCode::kIdNamed;
    return tableName.empty() ? RtonCode::kIdKey : RtonCode::kIdTableKey;
}

void RtonIdRecord::WriteTo(RtonStream& stream) const {
    const std::uint8_t kind = GetKind();
    stream.Write(&kind, 1);
    switch (kind) {
    case RtonCode::kIdNamed:
        stream.WriteUtf8WString(tableName.empty() ? kDefaultTableName : tableName);
        stream.WriteUtf8WString(objectName);
        break;
    case RtonCode::kIdTableKey:
        stream.WriteUtf8WString(tableName);
        WriteKey(stream, k1, k2, k3);
        break;
    case RtonCode::kIdKey:
        WriteKey(stream, k1, k2, k3);
        break;
    default:
        break;
    }
}

RtonIdRecord::ReadResult RtonIdRecord::ReadFrom(RtonStream& stream) {
    const std::uint32_t start = stream.mPosition;
    std::uint8_t kind = 0;
    if (!stream.Read(&kind, 1))
        return ReadResult::Truncated;

    // Fields are read into a fresh record, so a failure halfway leaves this one untouched and
    // success leaves no old fields behind.
    RtonIdRecord read;
    bool ok = true;
    switch (kind) {
    case RtonCode::kIdNull:
        break;
    case RtonCode::kIdKey:
        ok = ReadKey(stream, read.k1, read.k2, read.k3);
        break;
    case RtonCode::kIdTableKey:
        ok = stream.ReadUtf8WString(read.tableName) && ReadKey(stream, read.k1, read.k2, read.k3);
        break;
    case RtonCode::kIdNamed:
        ok = stream.ReadUtf8WString(read.tableName) && stream.ReadUtf8WString(read.objectName);
        // Undoes the "." that WriteTo puts in for an empty table name.
        if (read.tableName == kDefaultTableName)
            read.tableName.clear();
        break;
    default:
        return ReadResult::UnknownKind;
    }
    if (!ok) {
        // Rewinds to before the kind byte, so the caller can retry from there.
        stream.mPosition = start;
        return ReadResult::Truncated;
    }
    *this = std::move(read);
    return ReadResult::Ok;
}

}  // namespace Tavo
