// Content accessors, the download-speed meter and the forced-update address check.

#include <gtest/gtest.h>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/data/sync/ContentState.h"
#include "game/data/sync/ForcedUpdateUrl.h"
#include "game/data/sync/SyncSeams.h"
#include "game/net/NetworkStatusTracker.h"

namespace SyncTest {

// The name with two extensions shows that the cut is not made at the last dot, which would leave
// "menus.rsg".
TEST(ContentStateTest, StripGroupExtension)
{
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {{"menus.rsg", "menus"}, {"menus.rsg.part2", "menus"}, {"menus", "menus"}, {".rsg", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Tavo::StripGroupExtension(c.name), c.expected) << c.name;
    }
}

TEST(ContentStateTest, SetAnnouncesEveryStateEvenWhenUnchanged)
{
    QZ::Messaging::Dispatcher dispatcher;
    struct Log : QZ::Messaging::IHandler {
        std::vector<int32_t> states;
        bool HandleMessage(int32_t, void* payload) override
        {
            // The payload is a pointer to the state, so the value is copied out while the message
            // is being handled.
            states.push_back(*static_cast<int32_t*>(payload));
            return true;
        }
    } log;
    dispatcher.Subscribe(&log, Tavo::SyncMessage::kContentStateSet);
    Tavo::ContentRuntimeValues values;
    Tavo::ContentStateRef ref(values, &dispatcher);
    ref.Set(3);
    ref.Set(3);
    ref.SetPercent(40);
    // Two equal entries mean that the second Set(3) was announced too, and that SetPercent sent no
    // message of this kind.
    EXPECT_EQ(log.states, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(values.mPercent, 40);
    EXPECT_EQ(ref.GetPercent(), 40);
}

TEST(ContentStateTest, DownloadsWaitForWifiUnlessCellularIsAllowed)
{
    // The cellular permission is static and outlives a test, so it is reset before the first check
    // and again at the end.
    Tavo::ContentState::ResetForTesting();
    NetworkStatusTracker tracker(nullptr);
    tracker.OnStatusValue(NetworkStatusTracker::Cellular);
    EXPECT_FALSE(Tavo::ContentState::CanDownloadNow(tracker));
    tracker.OnStatusValue(NetworkStatusTracker::WiFi);
    EXPECT_TRUE(Tavo::ContentState::CanDownloadNow(tracker));
    tracker.OnStatusValue(NetworkStatusTracker::Cellular);
    Tavo::ContentState::AllowCellularDownloads();
    EXPECT_TRUE(Tavo::ContentState::CanDownloadNow(tracker));
    // The permission only lifts the wait for Wi-Fi; without a connection the answer is still no.
    tracker.OnStatusValue(NetworkStatusTracker::NotReachable);
    EXPECT_FALSE(Tavo::ContentState::CanDownloadNow(tracker));
    Tavo::ContentState::ResetForTesting();
}

TEST(ContentStateTest, SpeedMeterSamplesEveryThreeSeconds)
{
    Tavo::DownloadSpeedMeter meter;
    EXPECT_EQ(meter.GetAverage(), -1);
    meter.Sample(1000, 100000, 10.0);  // starts the clock only
    // Only two seconds after the clock started, so no sample is taken and the average stays at -1.
    meter.Sample(31000, 100000, 12.0);
    EXPECT_EQ(meter.GetAverage(), -1);
    meter.Sample(61000, 100000, 13.5);  // 60000 bytes over 3.5 s
    EXPECT_EQ(meter.GetLastSample(), 17);
    // A new transfer counts the rest of the previous one: 39000 + 5000, then 1000.
    meter.Sample(5000, 8000, 15.0);
    meter.Sample(6000, 8000, 16.5);
    // 45000 bytes give 12 when the window runs from 13.0, three seconds after the first start:
    // 45000 / 3.5 is about 12857 per second. Counted from 13.5 it would be 15.
    EXPECT_EQ(meter.GetLastSample(), 12);
    // Integer division, so the expected average is 14.
    EXPECT_EQ(meter.GetAverage(), (17 + 12) / 2);
    meter.ResetAverage();
    EXPECT_EQ(meter.GetAverage(), -1);
}

// The scheme must be https and the host must be a listed one or a subdomain of it, both compared
// without regard to case. A name that merely begins with a listed host is another host. An "@"
// fails the address on either side of the listed name, because what stands before it is user
// information and not the host.
TEST(ForcedUpdateUrlTest, OnlyPlainSecuredStoreAddressesPass)
{
    struct Case {
        const char* url;
        bool trusted;
    } cases[] = {
        {"https://apps.apple.com/app/id123", true},
        {"https://itunes.apple.com/app/id1?mt=8", true},
        {"http://itunes.apple.com/app/id1?mt=8", false},
        {"HTTP://apps.apple.com/x", false},
        {"HTTPS://Apps.Apple.com/x", true},
        {"https://eu.apps.apple.com/x", true},
        {"https://apps.apple.com.evil.example/x", false},
        {"https://evilapps.apple.com.example/", false},
        {"https://user@apps.apple.com/x", false},
        {"https://apps.apple.com@evil.example/x", false},
        {"ftp://apps.apple.com/x", false},
        {"javascript:alert(1)", false},
        {"https://apps.apple.com/a b", false},
        {"https://apps.apple.com\\@evil.example", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tavo::IsTrustedUpdateUrl(c.url, Tavo::DefaultUpdateHosts()), c.trusted) << c.url;
    }
    // The host list comes from the caller, so a host outside the default list passes once it is
    // named.
    EXPECT_TRUE(Tavo::IsTrustedUpdateUrl("https://store.example/x", {"store.example"}));
}

} // namespace SyncTest
