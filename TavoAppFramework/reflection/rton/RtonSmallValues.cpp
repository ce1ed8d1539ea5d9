/*
 * Forwards the reflection layer's small-value writes and integer member reads to RtonWriter and
 * RtonDocument, adding no state or checks of its own. A write goes to the writer's method for the
 * same type, so it belongs between that writer's Reset and Finish. A read takes two steps on one
 * reader: locate the value by member name, then decode it or fall back to the default.
 */
#include "TavoAppFramework/reflection/rton/RtonSmallValues.h"

#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"

namespace Reflection {

// The writer already has the compact forms; these keep the names the
// reflection code uses for them.

void WriteRtonInt8(Tavo::RtonWriter& writer, const std::string& memberName, int8_t value)
{
    writer.WriteInt8(memberName, value);
}

void WriteRtonUInt8(Tavo::RtonWriter& writer, const std::string& memberName, uint8_t value)
{
    writer.WriteUInt8(memberName, value);
}

void WriteRtonInt16(Tavo::RtonWriter& writer, const std::string& memberName, int16_t value)
{
    // A value of -2 goes out as tag 0x10 and the bytes FE FF, a value of 0 as the single tag 0x11.
    writer.WriteInt16(memberName, value);
}

void WriteRtonUInt16(Tavo::RtonWriter& writer, const std::string& memberName, uint16_t value)
{
    writer.WriteUInt16(memberName, value);
}

void WriteRtonFloat(Tavo::RtonWriter& writer, const std::string& memberName, float value)
{
    writer.WriteFloat(memberName, value);
}

void WriteRtonDouble(Tavo::RtonWriter& writer, const std::string& memberName, double value)
{
    writer.WriteDouble(memberName, value);
}

// The getter takes what LocateValue returns, not a name, so both calls must use the same reader.
int32_t ReadRtonInt32Member(Tavo::RtonDocument& reader, const std::string& memberName, int32_t defaultValue)
{
    return reader.GetInt32(reader.LocateValue(memberName), defaultValue);
}

uint32_t ReadRtonUInt32Member(Tavo::RtonDocument& reader, const std::string& memberName, uint32_t defaultValue)
{
    return reader.GetUInt32(reader.LocateValue(memberName), defaultValue);
}

int64_t ReadRtonInt64Member(Tavo::RtonDocument& reader, const std::string& memberName, int64_t defaultValue)
{
    return reader.GetInt64(reader.LocateValue(memberName), defaultValue);
}

uint64_t ReadRtonUInt64Member(Tavo::RtonDocument& reader, const std::string& memberName, uint64_t defaultValue)
{
    return reader.GetUInt64(reader.LocateValue(memberName), defaultValue);
}

}  // namespace Reflection
