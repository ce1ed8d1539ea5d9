// When the push registration starts, and with what: only for a known player with a known birth
// month, whose month (taken in UTC) the push client sends whatever the device's time zone, and
// in the push service's sandbox for every environment but the live one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "app/program/analytics/ProgramPush.h"
#include "sdk/torvin/push/TorvinPushKVL.h"

namespace {

// 1990-01-31 00:00 UTC: the last day of a January, as the age picker keeps it.
constexpr int64_t kLastOfJanuary1990 = 633744000;
// 1990-02-01 05:00 UTC: still 31 January ten hours west of UTC.
constexpr int64_t kEarlyFirstOfFebruary1990 = 633744000 + 86400 + 5 * 3600;
// 0001-01-01 00:00 UTC, and the second before it.
constexpr int64_t kFirstOfYear1 = -62135596800;

class ProgramPushTest : public ::testing::Test {
protected:
    // Ten hours west of UTC, where a UTC month's first hours are the month before.
    void SetUp() override
    {
        if (const char* zone = std::getenv("TZ"))
            mZone = zone;
        setenv("TZ", "<-10>10", 1);
        tzset();
    }
    void TearDown() override
    {
        if (mZone)
            setenv("TZ", mZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> mZone;
};

TEST_F(ProgramPushTest, TheRegistrationStartsOnlyWithAPlayerAndABirthMonth)
{
    struct Case {
        const char* alias;
        std::optional<int64_t> stored;
        const char* environment;
        bool starts;
        int year;   // of the month handed over
        int month;  // 1..12
        bool sandbox;
    };
    const Case cases[] = {
        {"cv-1", std::nullopt, "live", false, 0, 0, false},
        {"cv-1", 0, "live", false, 0, 0, false},
        {"cv-1", kFirstOfYear1 - 1, "live", false, 0, 0, false},
        {"", kLastOfJanuary1990, "live", false, 0, 0, false},
        {"cv-1", kLastOfJanuary1990, "live", true, 1990, 1, false},
        {"cv-1", kEarlyFirstOfFebruary1990, "live", true, 1990, 2, false},
        {"cv-1", kFirstOfYear1, "live", true, 1, 1, false},
        {"cv-1", kLastOfJanuary1990, "stage", true, 1990, 1, true},
        {"cv-1", kLastOfJanuary1990, "int", true, 1990, 1, true},
        {"cv-1", kLastOfJanuary1990, "manual", true, 1990, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.alias) + " " + (c.stored ? std::to_string(*c.stored) : "none") + " " +
                     c.environment);
        const std::optional<Tavo::PushStart> start = Tavo::PushStartFor(c.alias, c.stored, c.environment);
        ASSERT_EQ(start.has_value(), c.starts);
        if (!start)
            continue;
        EXPECT_EQ(start->sandbox, c.sandbox);
        // The first of the month at local midnight.
        const std::time_t handed = static_cast<std::time_t>(start->birthDate);
        std::tm local{};
        ASSERT_NE(localtime_r(&handed, &local), nullptr);
        EXPECT_EQ(local.tm_year + 1900, c.year);
        EXPECT_EQ(local.tm_mon + 1, c.month);
        EXPECT_EQ(local.tm_mday, 1);
        EXPECT_EQ(local.tm_hour, 0);
        if (c.year >= 1000) {
            char month[16];
            std::snprintf(month, sizeof month, "%04d-%02d", c.year, c.month);
            EXPECT_EQ(QZ::Torvin::TorvinPushKVLImpl::birthMonth(start->birthDate), month) << "the month sent";
        }
    }
}

}  // namespace
