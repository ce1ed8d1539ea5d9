#pragma once
// Typed reads of the ads configuration by dot path ("csdk.vokAds.disabled.max"). A path that runs
// through a missing, null or non-object value gives the default; a present value of the wrong
// kind gives false or none, not the default.
#include "sdk/vokcentralservices/core/JsonText.h"

#include <optional>
#include <string>

namespace vokads {

using Json = vokcentralservices::Json;

namespace ConfigUtil {

// The value at the path, or null when the path gives none (then the caller's default applies).
const Json* getObject(const Json& config, const std::string& path);
// Numbers and JSON booleans read as their truth value; any other present value reads false.
bool getBoolean(const Json& config, const std::string& path, bool fallback);
std::optional<double> getNumber(const Json& config, const std::string& path, std::optional<double> fallback);
std::optional<std::string> getString(const Json& config, const std::string& path,
                                     std::optional<std::string> fallback);
std::optional<Json> getDictionary(const Json& config, const std::string& path, std::optional<Json> fallback);
std::optional<Json> getArray(const Json& config, const std::string& path, std::optional<Json> fallback);
bool getBooleanLowerCase(const Json& config, const std::string& path, bool fallback);
std::optional<double> getNumberLowerCase(const Json& config, const std::string& path,
                                         std::optional<double> fallback);
// A copy whose top-level keys are lower-cased; of keys that fold together the last one wins.
Json changeAllKeysToLowerCase(const Json& map);

// Shorthands for the common form "string with a default text".
std::string stringOr(const Json& config, const std::string& path, const std::string& fallback);

} // namespace ConfigUtil

} // namespace vokads
