#pragma once
#include "sdk/vokanalytics/core/ConfigUtil.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vokanalytics {

// The SDK's version, reported on the bus and in every record ("kt_v").
inline constexpr const char* kSdkVersion = "7.1.1-83f8610";

// The SDK's log ("[VKA] ..." lines). Identifiers, tokens and record contents are never passed
// here; lines name what happened, not whom it concerns. The sink defaults to standard error.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);
void logLine(const std::string& line);

double currentTimeInterval();
std::int64_t currentTimeSeconds();
std::int64_t currentTimeMillis();

// Sets the member only when the text is not empty.
void setStringIfNotEmpty(Json& dictionary, const std::string& key, const std::string& value);
// x * 100 + 0.5 truncated toward zero (4.99 gives 499, -0.125 gives -12).
std::int64_t percentRounded(double x);
// The number times 100; none for none or a number that is not finite.
std::optional<double> revenueTimes100(std::optional<double> number);

// The configuration text without whitespace and comments outside string literals.
std::string stripJsonComments(const std::string& text);
// The JSON object parsed from a text (comments allowed); null when it is not an object.
Json jsonObjectFromText(const std::string& text);

// Pruning before a record is written: null values, empty strings, empty lists and dictionaries
// whose values are all empty go at every depth of nested dictionaries, and truth values become
// the numbers 0 and 1. A list keeps its elements (nulls and empty strings included).
Json prunedDictionary(const Json& dictionary);
Json prunedArray(const Json& list);
bool isEffectivelyEmptyDictionary(const Json& dictionary);
Json normalizedBoolNumber(const Json& value);

bool isDevelopmentBuild(const Json& config);
// "csdk.vokAnalytics.vokAnalytics.environment", by default "QA" in development builds, else "PROD".
std::string analyticsEnvironmentFromConfig(const Json& config);

// True for an empty text and for one made only of '-' and '0' (a zeroed identifier).
bool isEmptyId(const std::string& id);

// The cloud region's number: 1 to 10 for "us-east-1", "us-west-1", "us-west-2", "eu-west-1",
// "eu-central-1", "ap-northeast-1", "ap-northeast-2", "ap-southeast-1", "ap-southeast-2",
// "sa-east-1" in this order; 0 for any other name.
int regionTypeFromName(const std::string& name);

// The tracking-authorisation status by name: 0 "NotDetermined", 1 "Restricted", 2 "Denied",
// 3 "Authorized"; "undefined" for any other value. This platform has no tracking manager, so the
// status the SDK reads here is always "undefined".
std::string trackingAuthorizationStatusName(std::optional<int> status);
std::string trackingAuthorizationStatusName();

} // namespace vokanalytics
