/*
 * Gives the analytics code its log, clock readings, number conversions, JSON clean-up and a few
 * name lookups. Log lines go through one process-wide sink guarded by one mutex. Configuration
 * text is stripped of comments, parsed and accepted only as an object. Record clean-up is a mutual
 * recursion: prunedDictionary asks isEffectivelyEmptyDictionary which nested dictionaries to drop
 * and passes lists to prunedArray, which hands dictionaries back.
 */
#include "sdk/vokanalytics/core/AnalyticsUtils.h"

#include "sdk/vokcentralservices/core/Utilities.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <iterator>
#include <mutex>

namespace vokanalytics {

namespace {

// A function-local static is built on first use, so logging also works from the initialisers of
// other static objects.
std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& logSink()
{
    static LogSink sink;
    return sink;
}

} // namespace

void setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(logMutex());
    // An empty sink is allowed and brings back the standard error output.
    logSink() = std::move(sink);
}

void logLine(const std::string& line)
{
    // The lock is held while the sink runs, which keeps lines from different threads apart. The
    // mutex is not recursive, so a sink must not call logLine or setLogSink.
    std::lock_guard<std::mutex> lock(logMutex());
    if (logSink())
        logSink()(line);
    else
        std::cerr << line << '\n';
}

double currentTimeInterval()
{
    using namespace std::chrono;
    // This is wall-clock time and can jump when the system clock is set, so differences between
    // readings are not dependable durations.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t currentTimeSeconds()
{
    return static_cast<std::int64_t>(currentTimeInterval());
}

std::int64_t currentTimeMillis()
{
    return static_cast<std::int64_t>(currentTimeInterval() * 1000.0);
}

void setStringIfNotEmpty(Json& dictionary, const std::string& key, const std::string& value)
{
    if (!value.empty())
        dictionary[key] = value;
}

std::int64_t percentRounded(double x)
{
    // fma rounds once, after the addition, so the product is not rounded separately before the
    // cast truncates.
    const double scaled = std::fma(x, 100.0, 0.5);
    // The negated test also catches NaN, which fails both comparisons. The bounds lie just inside
    // the 64-bit range, beyond which the cast would be undefined.
    if (!(scaled > -9.2e18 && scaled < 9.2e18))
        return 0;
    return static_cast<std::int64_t>(scaled);
}

std::optional<double> revenueTimes100(std::optional<double> number)
{
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return *number * 100.0;
}

std::string stripJsonComments(const std::string& text)
{
    return vokcentralservices::minifyJson(text);
}

Json jsonObjectFromText(const std::string& text)
{
    Json out;
    std::string error;
    // A parse failure and a valid text of another kind, such as a list, both give null; the error
    // text is dropped.
    if (!vokcentralservices::parseJson(stripJsonComments(text), out, error) || !out.is_object())
        return Json();
    return out;
}

Json normalizedBoolNumber(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return value;
}

bool isEffectivelyEmptyDictionary(const Json& dictionary)
{
    if (!dictionary.is_object())
        return false;
    for (const auto& [key, value] : dictionary.items()) {
        (void)key;
        // Zero, false and a list holding only null count as content: {"a":{"b":""},"c":[]} is
        // empty, {"a":[null]} is not.
        if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty()) ||
            (value.is_array() && value.empty()) || (value.is_object() && isEffectivelyEmptyDictionary(value)))
            continue;
        return false;
    }
    return true;
}

Json prunedArray(const Json& list)
{
    if (!list.is_array())
        return Json();
    Json out = Json::array();
    for (const Json& element : list) {
        // Elements are cleaned but not dropped, so positions hold: [{"a":""}, true, null] becomes
        // [{}, 1, null].
        if (element.is_object())
            out.push_back(prunedDictionary(element));
        else if (element.is_array())
            out.push_back(prunedArray(element));
        else
            out.push_back(normalizedBoolNumber(element));
    }
    return out;
}

Json prunedDictionary(const Json& dictionary)
{
    if (!dictionary.is_object())
        return Json();
    Json out = Json::object();
    for (const auto& [key, value] : dictionary.items()) {
        if (value.is_null())
            continue;
        if (value.is_string()) {
            if (!value.get_ref<const std::string&>().empty())
                out[key] = value;
        } else if (value.is_object()) {
            // Testing before the recursion removes the key itself instead of leaving {} behind:
            // {"b":{"c":""},"d":true} becomes {"d":1}. Only the outermost dictionary can come back
            // as {}.
            if (!isEffectivelyEmptyDictionary(value))
                out[key] = prunedDictionary(value);
        } else if (value.is_array()) {
            if (!value.empty())
                out[key] = prunedArray(value);
        } else {
            out[key] = normalizedBoolNumber(value);
        }
    }
    return out;
}

bool isDevelopmentBuild(const Json& config)
{
    return VokAnalyticsConfigUtil::getBoolean(config, "build.development", false);
}

std::string analyticsEnvironmentFromConfig(const Json& config)
{
    // The default covers a missing or null setting only; a present value that is not a string
    // gives "".
    return VokAnalyticsConfigUtil::getText(config, "csdk.vokAnalytics.vokAnalytics.environment",
                                           isDevelopmentBuild(config) ? "QA" : "PROD");
}

bool isEmptyId(const std::string& id)
{
    for (char c : id)
        if (c != '-' && c != '0')
            return false;
    return true;
}

int regionTypeFromName(const std::string& name)
{
    // The position in this table plus one is the result, so "eu-west-1" at index 3 gives 4.
    // Inserting or reordering names would renumber the regions.
    static const char* const kRegions[] = {"us-east-1",      "us-west-1",      "us-west-2",      "eu-west-1",
                                           "eu-central-1",   "ap-northeast-1", "ap-northeast-2", "ap-southeast-1",
                                           "ap-southeast-2", "sa-east-1"};
    for (std::size_t i = 0; i < std::size(kRegions); ++i)
        if (name == kRegions[i])
            return static_cast<int>(i) + 1;
    return 0;
}

std::string trackingAuthorizationStatusName(std::optional<int> status)
{
    static const char* const kNames[] = {"NotDetermined", "Restricted", "Denied", "Authorized"};
    // The tests run in this order so that an absent status is not dereferenced and a negative one
    // does not index the table.
    if (!status || *status < 0 || *status >= static_cast<int>(std::size(kNames)))
        return "undefined";
    return kNames[*status];
}

std::string trackingAuthorizationStatusName()
{
    return trackingAuthorizationStatusName(std::nullopt);
}

} // namespace vokanalytics
