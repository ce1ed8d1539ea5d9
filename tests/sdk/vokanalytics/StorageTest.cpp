#include "sdk/vokanalytics/core/Storage.h"
#include "TavoAppFramework/app/PrivateFileDriver.h"

#include "AnalyticsTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace vokanalytics {
namespace {

// Gives no private file driver while it lives, as a program that gave none.
struct NoPrivateFileDriver {
    Tavo::IPrivateFileDriver* given = Tavo::GetPrivateFileDriver();
    NoPrivateFileDriver() { Tavo::SetPrivateFileDriver(nullptr); }
    ~NoPrivateFileDriver() { Tavo::SetPrivateFileDriver(given); }
};

// The defaults and the keychain texts live in the program's private files: kept for the next
// start with the driver, and nothing kept (nor written) without one.
TEST(AnalyticsStorageTest, KeepsItsValuesThroughTheProgramsPrivateFileDriverOnly)
{
    for (const bool withDriver : {true, false}) {
        SCOPED_TRACE(withDriver ? "with the driver" : "without one");
        test::Scratch scratch;
        const std::string folder = scratch.sub("sdk");
        {
            std::optional<NoPrivateFileDriver> none;
            if (!withDriver)
                none.emplace();
            VokAnalyticsDefaults defaults(folder);
            defaults.setString("revid", "r-1");
            defaults.setNumber("sessions", 3);
            VokAnalyticsKeychainStorage keychain(folder + "/keychain", "com.vok.vokanalytics");
            keychain.putString("device-7", "deviceId");
            EXPECT_EQ(defaults.getString("revid").has_value(), withDriver);
            EXPECT_EQ(keychain.stringForKey("deviceId").has_value(), withDriver);
        }
        // The next start, with the driver given.
        VokAnalyticsDefaults defaults(folder);
        VokAnalyticsKeychainStorage keychain(folder + "/keychain", "com.vok.vokanalytics");
        EXPECT_EQ(defaults.getString("revid").value_or(""), withDriver ? "r-1" : "");
        EXPECT_EQ(defaults.getNumber("sessions").value_or(0), withDriver ? 3 : 0);
        EXPECT_EQ(keychain.stringForKey("deviceId").value_or(""), withDriver ? "device-7" : "");
        keychain.resetEntries();
        EXPECT_FALSE(keychain.stringForKey("deviceId").has_value());
    }
}

}  // namespace
}  // namespace vokanalytics
