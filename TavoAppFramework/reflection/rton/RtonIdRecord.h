#pragma once

// An RtId as it stands in an RTON payload, kept without looking anything up:
// the object's key and the table and object names as texts. The document
// reader copies ids through this record so that loading a file never touches
// the object database or the process-wide string table.

#include <cstdint>
#include <string>

namespace Tavo {

class RtonStream;

struct RtonIdRecord {
    std::uint32_t k1 = 0;
    std::uint32_t k2 = 0;
    std::uint32_t k3 = 0;
    std::wstring objectName;
    std::wstring tableName;  // empty: the default table

    enum class ReadResult {
        Ok,           // the record now holds the payload
        UnknownKind,  // only the kind byte was consumed; the record is unchanged
        Truncated,    // the payload does not fit the data; nothing consumed, record unchanged
    };

    bool IsEmpty() const { return k1 == 0 && k2 == 0 && k3 == 0 && objectName.empty() && tableName.empty(); }
    bool HasKey() const { return k1 != 0 || k2 != 0 || k3 != 0; }
    // The payload kind WriteTo chooses (one of the RtonCode::kId* values).
    std::uint8_t GetKind() const;

    // Kind 0 when all fields are empty; kind 3 (table name, "." for the
    // default table, then object name) when the object name is set; otherwise
    // kind 2 with the table name, or kind 1 without one, then the key.
    void WriteTo(RtonStream& stream) const;
    // Kind 0 clears the record; kinds 1 and 2 fill the key (and the table
    // name) with no object name; kind 3 fills both names, "." becoming the
    // empty (default) table name.
    ReadResult ReadFrom(RtonStream& stream);

    bool operator==(const RtonIdRecord&) const = default;
};

}  // namespace Tavo
