// The in-house ad-serving component's log and throttles.
#include "game/ads/serviceplatform/MarketingThrottle.h"
#include "game/ads/serviceplatform/MosselLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vexlin::ServicePlatform {

namespace {

TEST(MarketingThrottle, TheDefaultAllowsAndWarnsEachTimeAndTheGameAsksTheSampling)
{
    std::vector<std::string> lines;
    // The sink is process-wide and this lambda refers to a local vector, so the test has to clear
    // it with nullptr before it ends. Left in place, a later log line would write into a destroyed
    // vector.
    SetMosselLogSink([&](const std::string& line) { lines.push_back(line); });
    DefaultMarketingThrottle defaults;
    EXPECT_TRUE(defaults.IsEnabled());
    EXPECT_TRUE(defaults.IsEnabled());
    EXPECT_EQ(lines, (std::vector<std::string>(
                         2, "WARN: Using Default Marketing Throttle implementation. Mossel will always be unthrottled!")));

    bool sampled = false;
    std::string askedKey;
    GameMarketingThrottle game([&](const char* key, double probability) {
        askedKey = key;
        EXPECT_EQ(probability, 1.0);
        return sampled;
    });
    // The key and the probability are checked inside the callback, so the answer has to follow
    // `sampled` each time: false first, then true from the same object with nothing reset between.
    EXPECT_FALSE(game.IsEnabled());
    sampled = true;
    EXPECT_TRUE(game.IsEnabled()) << "asked again on every request";
    EXPECT_EQ(askedKey, "mossel_global");
    SetMosselLogSink(nullptr);
}

TEST(MosselLog, LinesAtOrBelowTheThresholdWithTheirLevelName)
{
    std::vector<std::string> lines;
    SetMosselLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(GetMosselLogLevel(), kMosselWarn);
    MosselLog(kMosselInfo, "hidden %d", 1);
    MosselLog(kMosselError, "shown %d", 2);
    // Level 9 lets both the unnamed level 7 and debug through; under the default warn threshold
    // the info line above was dropped.
    SetMosselLogLevel(9);
    MosselLog(7, "odd");
    MosselLog(kMosselDebug, "%s", std::string(5000, 'x').c_str());
    SetMosselLogLevel(kMosselWarn);
    SetMosselLogSink(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ERROR: shown 2");
    EXPECT_EQ(lines[1], "UNKNOWN: odd");
    // The limit covers the message text and not the prefix: 5000 characters are cut to 3999, and
    // the 7 of "DEBUG: " come on top, 4006 in all.
    EXPECT_EQ(lines[2].size(), std::string("DEBUG: ").size() + 3999) << "cut at the buffer";
}

} // namespace

} // namespace Vexlin::ServicePlatform
