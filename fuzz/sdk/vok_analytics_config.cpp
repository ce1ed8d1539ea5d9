// fuzz-deps: vok_analytics tavo_platform_linux
// The analytics configuration text (and any event data read the same way) of any bytes: comments
// stripped, parsed, read by the SDK's dotted paths of every kind, and every record built from it
// pruned and written, all without fault.
#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokanalytics/core/ConfigUtil.h"
#include "sdk/vokanalytics/logic/AnalyticsLogic.h"
#include "fuzz/support/FuzzSdkDrivers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using vokanalytics::Json;
using vokanalytics::VokAnalyticsConfigUtil;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    if (vokanalytics::stripJsonComments(text).size() > text.size())
        std::abort();
    const Json config = vokanalytics::jsonObjectFromText(text);
    static const char* const kPaths[] = {"csdk.vokAnalytics.vokAnalytics.applicationName",
                                         "csdk.vokAnalytics.vokAnalytics.criticalEvents",
                                         "csdk.vokAnalytics.upload.batchSize",
                                         "csdk.vokAnalytics.amazonAws.kinesis.maxStorageSizeInMB",
                                         "csdk.vokAnalytics.performance.sampleInterval",
                                         "build.development",
                                         "pub_rev",
                                         "",
                                         "a..b."};
    for (const char* path : kPaths) {
        (void)VokAnalyticsConfigUtil::getObject(config, path);
        (void)VokAnalyticsConfigUtil::getBoolean(config, path, true);
        (void)VokAnalyticsConfigUtil::getLongLong(config, path, 3);
        (void)VokAnalyticsConfigUtil::getDouble(config, path, 1.0);
        (void)VokAnalyticsConfigUtil::getText(config, path, "d");
        (void)VokAnalyticsConfigUtil::getDictionary(config, path);
        (void)VokAnalyticsConfigUtil::getArray(config, path);
        (void)VokAnalyticsConfigUtil::getDecimalNumber(config, path, 0.5);
    }
    (void)vokanalytics::analyticsEnvironmentFromConfig(config);
    // The text as a record's data: pruned and written as every record is.
    if (config.is_object()) {
        Json record = config;
        vokanalytics::VokAnalyticsLogic::addStandardValuesTo(record, "evt", 1, config, "r", "u", "s", "SDK_CUSTOM");
        const std::string written = vokanalytics::VokAnalyticsLogic::toJson(record);
        if (written.empty())
            std::abort();
    }
    return 0;
}
