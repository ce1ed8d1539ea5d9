#pragma once

// How the rare-gem records read loosely typed JSON values. The server and the downloaded gem
// files are not consistent about types (a number may come as text, a flag as 0/1 or as text), so
// every member is read through one of these. Each reader leaves its target unchanged when the node
// is missing or of a type it cannot use, and reports whether it wrote.

#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo::RareGemJson {

using Node = StructuredData::Node;

// Text: a string as it is, an integer as its decimal text.
bool ReadText(const Node* node, std::string& out);
// 32-bit whole number: an integer cut to 32 bits, or text through string-to-integer conversion
// (leading digits; "50.5" gives 50, "abc" gives 0).
bool ReadInt32(const Node* node, int32_t& out);
// 64-bit whole number: an integer, or text through string-to-integer conversion.
bool ReadInt64(const Node* node, int64_t& out);
// Double: a real or an integer converted, or text through string-to-number conversion. Infinite
// values are held at the largest double of that sign; NaN is refused.
bool ReadDouble(const Node* node, double& out);
// Float: as ReadDouble, values beyond the float range held at the largest float of that sign.
bool ReadFloat(const Node* node, float& out);
// Flag: a boolean; an integer (not 0 is true); text "true" / "false", other text true when its
// leading whole number is not 0.
bool ReadBool(const Node* node, bool& out);

// The same, looked up by a path relative to a node (".name", ".a.b"); a null base reads nothing.
bool ReadText(const Node* base, const char* path, std::string& out);
bool ReadInt32(const Node* base, const char* path, int32_t& out);
bool ReadInt64(const Node* base, const char* path, int64_t& out);
bool ReadDouble(const Node* base, const char* path, double& out);
bool ReadFloat(const Node* base, const char* path, float& out);
bool ReadBool(const Node* base, const char* path, bool& out);

// Convenience forms that answer the default when nothing could be read.
std::string TextOr(const Node* base, const char* path, const std::string& fallback);
int32_t Int32Or(const Node* base, const char* path, int32_t fallback);
int64_t Int64Or(const Node* base, const char* path, int64_t fallback);

// The object or array at a relative path, or null when it is missing or of another type.
const Node* ObjectAt(const Node* base, const char* path);
const Node* ArrayAt(const Node* base, const char* path);

// ASCII case changes; other bytes stay as they are.
std::string ToLowerAscii(std::string text);
std::string ToUpperAscii(std::string text);

}  // namespace Tavo::RareGemJson
