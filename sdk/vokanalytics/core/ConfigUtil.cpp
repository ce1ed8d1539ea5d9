/*
 * Reads typed values out of a configuration tree by dotted path. Each getter calls lookUp, which
 * returns a pointer to the value or null, and then either applies its default or converts what was
 * found. getText builds on getString. No state is kept between calls, and results are returned by
 * value.
 */
#include "sdk/vokanalytics/core/ConfigUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vokanalytics {

namespace {

// Missing: the path does not lead to a value (the typed getters apply their default).
const Json* lookUp(const Json& config, const std::string& path)
{
    if (!config.is_object())
        return nullptr;
    // The pointer walks inside the caller's tree and is returned as such, so it must not outlive
    // the configuration or a change to it.
    const Json* current = &config;
    std::size_t start = 0;
    while (true) {
        if (!current->is_object())
            return nullptr;
        // Each round takes one key: "build.development" gives "build" with the dot at 5, then
        // "development" from 6, where no dot remains and the walk ends. A member whose own name
        // contains a dot cannot be reached.
        const std::size_t dot = path.find('.', start);
        const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        auto it = current->find(key);
        if (it == current->end())
            return nullptr;
        current = &*it;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // An explicit null counts as missing, so the typed getters answer it with their default.
    return current->is_null() ? nullptr : current;
}

} // namespace

Json VokAnalyticsConfigUtil::getObject(const Json& config, const std::string& path, const Json& def)
{
    // The default is returned only when the configuration itself is not an object; a missing path
    // below gives null.
    if (!config.is_object())
        return def;
    const Json* value = lookUp(config, path);
    return value ? *value : Json();
}

bool VokAnalyticsConfigUtil::getBoolean(const Json& config, const std::string& path, bool def)
{
    const Json* value = lookUp(config, path);
    if (!value)
        return def;
    if (value->is_boolean())
        return value->get<bool>();
    // Any number other than zero is true, 0.5 included. Text is not interpreted, so "true" ends at
    // the false below.
    if (value->is_number())
        return value->get<double>() != 0.0;
    return false;
}

std::int64_t VokAnalyticsConfigUtil::getLongLong(const Json& config, const std::string& path, std::int64_t def)
{
    const Json* value = lookUp(config, path);
    if (!value)
        return def;
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // Out of range (and NaN) reads as 0 rather than overflowing.
        if (!(d > -9.2e18 && d < 9.2e18))
            return 0;
        // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(d);
    }
    return 0;
}

double VokAnalyticsConfigUtil::getDouble(const Json& config, const std::string& path, double def)
{
    const Json* value = lookUp(config, path);
    if (!value)
        return def;
    if (value->is_boolean())
        return value->get<bool>() ? 1.0 : 0.0;
    if (value->is_number())
        return value->get<double>();
    return 0.0;
}

std::optional<std::string> VokAnalyticsConfigUtil::getString(const Json& config, const std::string& path,
                                                             const std::optional<std::string>& def)
{
    const Json* value = lookUp(config, path);
    if (!value)
        return def;
    // Numbers are not turned into text, so 5 gives none, while an empty string is returned as it
    // is.
    if (value->is_string())
        return value->get<std::string>();
    return std::nullopt;
}

std::string VokAnalyticsConfigUtil::getText(const Json& config, const std::string& path, const std::string& def)
{
    // The default passed on is always a string, so none can only mean a value of the wrong kind,
    // which becomes "".
    return getString(config, path, def).value_or("");
}

Json VokAnalyticsConfigUtil::getDictionary(const Json& config, const std::string& path, const Json& def)
{
    const Json* value = lookUp(config, path);
    if (!value)
        return def;
    // A wrong kind gives null even when the caller supplied a default.
    return value->is_object() ? *value : Json();
}

Json VokAnalyticsConfigUtil::getArray(const Json& config, const std::string& path, const Json& def)
{
    const Json* value = lookUp(config, path);
    if (!value)
        return def;
    return value->is_array() ? *value : Json();
}

std::optional<double> VokAnalyticsConfigUtil::getDecimalNumber(const Json& config, const std::string& path,
                                                               std::optional<double> def)
{
    const Json* value = lookUp(config, path);
    if (!value)
        return def;
    if (!value->is_number() && !value->is_boolean())
        return std::nullopt;
    // Truth values count as 1 and 0 here, as in getLongLong and getDouble.
    const double d = value->is_boolean() ? (value->get<bool>() ? 1.0 : 0.0) : value->get<double>();
    // Infinity and NaN must leave before the formatting, which would write them as words that
    // strtod reads back.
    if (!std::isfinite(d))
        return std::nullopt;
    // Through text with at most ten fraction digits, as the shared formatter writes it.
    char text[400];
    // The largest double has 309 digits before the point; with sign, point, ten decimals and
    // terminator that is 322 characters, so the buffer holds it. 0.12345678901 comes back as
    // 0.1234567890, and 1e-11 as 0. Both calls use the same locale's decimal point, so the text
    // reads back correctly.
    std::snprintf(text, sizeof text, "%.10f", d);
    return std::strtod(text, nullptr);
}

} // namespace vokanalytics
