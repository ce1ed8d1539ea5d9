/*
 * Logs numbered events into a telemetry queue and reads them back to pin down its limits. A
 * notification observer, in place from SetUp to TearDown, counts the queue's warnings. Since
 * getEvents hands the events over and leaves the queue empty, each read also resets it for the
 * next step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "sdk/torvin/telemetry/TorvinOperationalTelemetryDispatch.h"

namespace QZ::Torvin {
namespace {

using Dispatch = TorvinOperationalTelemetryDispatchImpl;

class TorvinTelemetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TorvinNotificationCenter::defaultCenter().addObserver(this, Dispatch::kThresholdWarningNotification, nullptr,
                                                              [this](const TorvinNotification&) { ++mWarnings; });
    }
    void TearDown() override { TorvinNotificationCenter::defaultCenter().removeObserver(this); }
    void Log(int count, const char* type = Dispatch::kNetworkType)
    {
        for (int i = 0; i < count; ++i)
            mDispatch.logEvent(type, {{"n", std::to_string(mNext++)}});
    }

    Dispatch mDispatch;
    // Numbers each logged event across calls, so the "n" values read back show which events were
    // dropped.
    int mNext = 0;
    int mWarnings = 0;
};

TEST_F(TorvinTelemetryTest, AFullQueueDropsItsOldestHalfAndWarnsFromThreeQuarters)
{
    // With the limit of 100, 74 events stay below three quarters and the 75th brings the first
    // warning.
    Log(74);
    EXPECT_EQ(mWarnings, 0);
    Log(1);
    EXPECT_EQ(mWarnings, 1);
    Log(25);
    std::vector<TorvinOperationalTelemetryEvent> events = mDispatch.getEvents(Dispatch::kNetworkType).value();
    ASSERT_EQ(events.size(), 100u);
    // The read emptied the queue, so the same 100 events go back in with their numbers 0 to 99.
    for (const auto& event : events)
        mDispatch.logEvent(Dispatch::kNetworkType, event.eventDictionary);
    Log(1);  // the 101st: the 50 oldest go
    events = mDispatch.getEvents(Dispatch::kNetworkType).value();
    ASSERT_EQ(events.size(), 51u);
    EXPECT_EQ(events.front().eventDictionary.at("n"), "50");
    EXPECT_EQ(events.back().eventDictionary.at("n"), "100");
    // Handed over: the queue starts again empty.
    EXPECT_TRUE(mDispatch.getEvents(Dispatch::kNetworkType).value().empty());
}

TEST_F(TorvinTelemetryTest, LimitsOfZeroOneAndNone)
{
    const struct {
        int maximum;
        int logged;
        // In the last case the 11th event drops the 5 oldest of 10, and 5 + 1 = 6 stay; -1 means
        // no limit.
        std::size_t kept;
    } cases[] = {{0, 5, 0}, {1, 5, 1}, {-1, 300, 300}, {10, 11, 6}};
    for (const auto& c : cases) {
        mDispatch.getEvents(Dispatch::kPayloadType);
        mDispatch.setMaxEventCount(Dispatch::kPayloadType, c.maximum);
        mWarnings = 0;
        Log(c.logged, Dispatch::kPayloadType);
        EXPECT_EQ(mDispatch.getEvents(Dispatch::kPayloadType).value().size(), c.kept) << c.maximum;
        if (c.maximum <= 0)
            EXPECT_EQ(mWarnings, 0) << c.maximum;
    }
    // Unsupported or empty types are refused.
    mDispatch.logEvent("com.example.other", {{"a", "b"}});
    EXPECT_FALSE(mDispatch.getEvents("com.example.other"));
    EXPECT_FALSE(mDispatch.getEvents(""));
    // An event without any entries is not queued, even under a supported type.
    mDispatch.logEvent(Dispatch::kNetworkType, {});
    EXPECT_TRUE(mDispatch.getEvents(Dispatch::kNetworkType).value().empty());
    EXPECT_EQ(mDispatch.getMaxEventCount("com.example.unset"), 100);
}

} // namespace
} // namespace QZ::Torvin
