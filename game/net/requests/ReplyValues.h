#pragma once

// Reading rules shared by the readers of server replies.
//
// The server sends many numbers either as JSON integers or as decimal text,
// so most readers accept both: a string is converted as a decimal integer, an
// integer node is taken as it is, any other type (double, boolean, null,
// container) counts as absent.

#include <cstdint>
#include <optional>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

using ReplyNode = StructuredData::Node;

// Integer-or-string read of a node; nullopt for a missing node or another type.
// Text is read like atoll: leading blanks, an optional sign and the leading
// digits; text without digits gives 0; values beyond 64 bits saturate.
std::optional<int64_t> ReadIntOrString(const ReplyNode* node);
std::optional<int64_t> ReadIntOrString(const StructuredData& reply, const char* path);

// The same, cut to the low 32 bits for 32-bit targets.
std::optional<int32_t> ReadIntOrString32(const StructuredData& reply, const char* path);
std::optional<int32_t> ReadIntOrString32(const ReplyNode* node);

// A switch is on exactly when its value is the integer 1 (or its whole decimal text) or the boolean
// true.
bool IsSwitchOn(const ReplyNode* node);

// String value of a node, or the default for a missing node or another type.
std::string StringOr(const ReplyNode* node, const char* defaultValue = "");

// A string as it is, an integer in decimal ("%ld"), anything else the default.
std::string TextOrDecimal(const ReplyNode* node, const char* defaultValue = "");

// atoll/atoi of text without undefined behaviour on overflow (saturates).
int64_t LeadingInteger(const char* text);

// Low 32 bits of a 64-bit value, as the wire's 32-bit fields keep them.
inline int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

} // namespace Tavo
