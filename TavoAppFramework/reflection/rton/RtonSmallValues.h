#pragma once

// Small RTON helpers of the reflection layer: the compact writes of 8- and
// 16-bit integers and floating-point values (one tag byte for zero), and
// member reads with a default.

#include <cstdint>
#include <string>

namespace Tavo {
class RtonDocument;
class RtonWriter;
}

namespace Reflection {

// Each writes the member name as key (nothing for an empty name), then the
// zero tag alone for a zero value (for float and double: == 0.0, so -0.0 as
// well), else the value tag and the little-endian payload.
void WriteRtonInt8(Tavo::RtonWriter& writer, const std::string& memberName, int8_t value);
void WriteRtonUInt8(Tavo::RtonWriter& writer, const std::string& memberName, uint8_t value);
void WriteRtonInt16(Tavo::RtonWriter& writer, const std::string& memberName, int16_t value);
void WriteRtonUInt16(Tavo::RtonWriter& writer, const std::string& memberName, uint16_t value);
void WriteRtonFloat(Tavo::RtonWriter& writer, const std::string& memberName, float value);
void WriteRtonDouble(Tavo::RtonWriter& writer, const std::string& memberName, double value);

// Locate the member (or, inside an array, the next element) at the reader's
// cursor and read it; the default when it is absent.
int32_t ReadRtonInt32Member(Tavo::RtonDocument& reader, const std::string& memberName, int32_t defaultValue);
uint32_t ReadRtonUInt32Member(Tavo::RtonDocument& reader, const std::string& memberName, uint32_t defaultValue);
int64_t ReadRtonInt64Member(Tavo::RtonDocument& reader, const std::string& memberName, int64_t defaultValue);
uint64_t ReadRtonUInt64Member(Tavo::RtonDocument& reader, const std::string& memberName, uint64_t defaultValue);

}  // namespace Reflection
