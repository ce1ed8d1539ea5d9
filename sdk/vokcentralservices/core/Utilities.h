#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vokcentralservices {

// The SDK's version, reported with the module's events and logged at start.
const char* getSdkVersion();

// The text without whitespace (space, tab, LF, CR) and without line and block comments outside
// string literals; configuration texts may carry comments and are parsed after this.
std::string minifyJson(const std::string& text);

// Deep merge of the update's object members over the base's: objects merge member by member,
// every other value (arrays and null included) replaces. True when the update had a member.
bool mergeJsonText(const Json& base, const std::string& updateText, Json& out);
// The same over two texts, writing the merged object as text.
bool tryMergeTags(const std::string& baseText, const std::string& updateText, std::string& out);

std::string urlEncode(const std::string& text);
// A percent sign not followed by a hexadecimal digit is kept as it stands.
std::string urlDecode(const std::string& text);

// Splits a URI into its five parts; an output is written only when its part is present.
void parseURI(const std::string& uri, std::string* scheme, std::string* authority, std::string* path,
              std::string* query, std::string* fragment);
using QueryParams = std::vector<std::pair<std::string, std::string>>;
void parseQueryString(const std::string& query, QueryParams& out);

std::string toLowerCopy(const std::string& text);
bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);

// Whether two texts are equal, in a time that depends on their lengths only, never on where they
// first differ: for comparing a code a peer sent with the one expected.
bool equalInConstantTime(const std::string& a, const std::string& b);

// HMAC-SHA256 as 64 lowercase hexadecimal digits; empty for a key longer than 64 bytes.
std::string hmacSha256Hex(const std::uint8_t* key, std::size_t keyLength, const std::uint8_t* message,
                          std::size_t messageLength);

// Dotted-path reads of configuration and replies. A missing member gives the default; a value of
// another type gives the zero value and, when an error text is passed, its description. Once the
// error text is non-empty every later getter given it returns its zero value.
Json getByPath(const Json& root, const std::string& path, std::string* error = nullptr);
bool getBool(const Json& root, const std::string& path, bool def, std::string* error = nullptr);
std::int64_t getInt(const Json& root, const std::string& path, std::int64_t def, std::string* error = nullptr);
double getDouble(const Json& root, const std::string& path, double def, std::string* error = nullptr);
std::string getString(const Json& root, const std::string& path, const std::string& def,
                      std::string* error = nullptr);
std::vector<std::string> getStringArray(const Json& root, const std::string& path,
                                        const std::vector<std::string>& def, std::string* error = nullptr);
std::vector<Json> getObjectArray(const Json& root, const std::string& path, const std::vector<Json>& def,
                                 std::string* error = nullptr);

} // namespace vokcentralservices
