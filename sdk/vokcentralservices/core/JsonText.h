#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vokcentralservices {

using Json = nlohmann::json;

// Deepest nesting a payload may have: every text the SDK parses comes from another module or
// from a service, and a deeper one is refused before it can exhaust the stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses JSON text in standard mode. On failure `out` is null, `error` holds the parser's
// message and false is returned; an empty text does not parse.
bool parseJson(std::string_view text, Json& out, std::string& error);

// Compact JSON text with object members in ascending key order, ", " between members and ": "
// after each key: the form every module on the bus writes and expects.
std::string dumpJson(const Json& value);

// Lenient member reads: a missing member, or one of another type, reads as an empty string,
// false, 0 or null.
std::string jsonString(const Json& object, const char* key);
bool jsonBool(const Json& object, const char* key);
long long jsonInt(const Json& object, const char* key);
const Json& jsonMember(const Json& object, const char* key);

} // namespace vokcentralservices
