#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vokanalytics {

using Json = vokcentralservices::Json;

// Typed reads of the analytics configuration (and of event data) by dotted path. A path that is
// missing, or that runs through a value that is not an object, reads as the default; a present
// value of the wrong kind reads as false, 0, 0.0 or none, never as the default.
class VokAnalyticsConfigUtil {
public:
    // The value at the path, or null when absent (the default is not applied here).
    static Json getObject(const Json& config, const std::string& path, const Json& def = Json());
    static bool getBoolean(const Json& config, const std::string& path, bool def);
    static std::int64_t getLongLong(const Json& config, const std::string& path, std::int64_t def);
    static double getDouble(const Json& config, const std::string& path, double def);
    static std::optional<std::string> getString(const Json& config, const std::string& path,
                                                const std::optional<std::string>& def);
    // The string, or "" for none.
    static std::string getText(const Json& config, const std::string& path, const std::string& def = "");
    // Null for none (and for a wrong kind).
    static Json getDictionary(const Json& config, const std::string& path, const Json& def = Json());
    static Json getArray(const Json& config, const std::string& path, const Json& def = Json());
    // A number as a decimal with at most 10 fraction digits; none for a wrong kind.
    static std::optional<double> getDecimalNumber(const Json& config, const std::string& path,
                                                  std::optional<double> def);
};

} // namespace vokanalytics
