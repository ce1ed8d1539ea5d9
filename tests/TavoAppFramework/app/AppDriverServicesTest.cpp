/*
 * Checks what the application and its driver get from the shell and graphics driver, then the fire
 * times computed for local notifications. The driver tests build a recording application over a
 * ScriptedShell, call one service and compare the lists the shell has filled. The notification
 * tests need no application: they pass a record and a fixed present time to PlanLocalNotification
 * and compare the times it returns.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "AppTestDoubles.h"
#include "TavoAppFramework/app/NotificationManager.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace {

using TavoTest::MakeRecordingApp;
using TavoTest::MemoryRegistry;
using TavoTest::ScriptedShell;

// The application's folders, in a folder of this process that goes with the test.
class AppDriverServicesTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(mFolder); }
    // Creates the folder on demand; asking again for an existing one does no harm. The
    // applications are locals of the test bodies, so they are gone before TearDown removes the
    // folder.
    std::string ServicesFolder() const
    {
        std::filesystem::create_directories(mFolder);
        return mFolder;
    }

private:
    const std::string mFolder =
        (std::filesystem::temp_directory_path() / ("tavo_app_services_" + std::to_string(::getpid()))).string();
};

TEST_F(AppDriverServicesTest, VersionTextsCompareByTheirNumberedParts)
{
    struct Case {
        const char* system;
        const char* wanted;
        bool atLeast;
    };
    // Parts compare as numbers, so 12.10 is above 12.4 although it sorts lower as text. A missing
    // part counts as zero (13 equals 13.0), a suffix such as "-18-amd64" does not disturb the
    // parts before it, and an empty wanted version is met by the system.
    const Case cases[] = {
        {"12.10", "12.4", true}, {"12.4", "12.10", false}, {"13", "13.0", true},  {"13.0.1", "13", true},
        {"6.1.0-18-amd64", "6.1", true}, {"", "1", false},  {"5.2", "", true},     {"10", "9.9.9", true},
    };
    ScriptedShell shell;
    MemoryRegistry::Shared registry;
    auto app = MakeRecordingApp(shell, registry, ServicesFolder());
    for (const Case& c : cases) {
        // Changed after the application was made: the driver has to ask the shell on each call,
        // since a remembered version would fail the later cases.
        shell.osVersion = c.system;
        EXPECT_EQ(app->GetAppDriver()->IsSystemVersionAtLeast(c.wanted), c.atLeast) << c.system << " vs " << c.wanted;
    }
}

TEST_F(AppDriverServicesTest, RenderOptionAndOptimisedImagesReachTheGraphicsDriverOnlyOnceItExists)
{
    ScriptedShell shell;
    MemoryRegistry::Shared registry;
    auto app = MakeRecordingApp(shell, registry, ServicesFolder());
    // The shell's address merely serves as a recognisable pointer that is not null. The graphics
    // double stores it without looking behind it, so it must not reach code that reads an Image.
    auto* image = reinterpret_cast<Tavo::Image*>(&shell);
    app->SetRenderOption(image);
    EXPECT_EQ(app->GetAppDriver()->GetOptimizedImage("images/a.png"), nullptr);
    EXPECT_TRUE(shell.releasedImages.empty());
    EXPECT_TRUE(shell.optimizedPaths.empty());

    // Calls made before this point are dropped, not kept for later: the lists below hold one entry
    // each, from the calls that follow.
    app->GetAppDriver()->InitGraphics();
    app->SetRenderOption(image);
    app->GetAppDriver()->GetOptimizedImage("images/a.png");
    EXPECT_EQ(shell.releasedImages, (std::vector<const Tavo::Image*>{image}));
    EXPECT_EQ(shell.optimizedPaths, (std::vector<std::string>{"images/a.png"}));
    // The test graphics driver has no conversion of its own.
    EXPECT_FALSE(app->GetAppDriver()->ConvertImage(image, 1, 0, 0));
}

TEST_F(AppDriverServicesTest, InAppPagesGoThroughTheShellAndTheSlotTableIsMadeOnce)
{
    ScriptedShell shell;
    MemoryRegistry::Shared registry;
    auto app = MakeRecordingApp(shell, registry, ServicesFolder());
    EXPECT_TRUE(app->OpenURLInApp("https://example.com/events", nullptr, true, false));
    EXPECT_EQ(shell.inAppUrls, (std::vector<std::string>{"https://example.com/events"}));

    std::vector<Tavo::ImageSlotRecord>* table = app->GetImageSlotTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->empty());
    // The added record has to show up through a second call, which proves that the table is one
    // lasting object and not a copy.
    table->push_back({nullptr, 3});
    EXPECT_EQ(app->GetImageSlotTable(), table);
    EXPECT_EQ(app->GetImageSlotTable()->at(0).slot, 3);
}

// A record of the given members; `fireDate` < 0 leaves it out.
Tavo::StructuredData NotificationRecord(double fireDate, int64_t repeat, int64_t count, bool localTime = false,
                                        int64_t offsetDays = 0)
{
    // Built member by member because the planner reads a structured record; the object has to be
    // closed before it is returned.
    Tavo::StructuredData record;
    record.BeginObject();
    if (fireDate >= 0)
        record.AddDouble("fireDate", fireDate);
    record.AddInt64("repeatInterval", repeat);
    record.AddInt64("scheduleCount", count);
    record.AddBool("useLocalTime", localTime);
    record.AddInt64("offsetDaysOnLocalTime", offsetDays);
    record.EndObject();
    return record;
}

TEST(NotificationPlanTest, FireTimesKeepTheSeriesPhase)
{
    // A fixed present time passed as an argument keeps the expected times independent of the
    // machine's clock.
    constexpr int64_t kNow = 1700000000;
    constexpr int64_t kHour = 3600;
    struct Case {
        const char* what;
        Tavo::StructuredData record;
        std::vector<int64_t> fireTimes;
    };
    // Interval 2 repeats daily and 3 weekly. Times not after the present are skipped without using
    // up the count: a daily series begun 36 hours ago would fire at -36, -12, +12, +36 and +60
    // hours, and a count of 3 gives the last three. A time equal to the present is already past.
    // Without a fire date the series counts from 1970, so it fires at the next multiple of 86400,
    // here 1700006400.
    const Case cases[] = {
        {"daily series 36 hours late", NotificationRecord(kNow - 36 * kHour, 2, 3),
         {kNow + 12 * kHour, kNow + 36 * kHour, kNow + 60 * kHour}},
        {"one in the future", NotificationRecord(kNow + 10, 0, 0), {kNow + 10}},
        {"one in the past", NotificationRecord(kNow - 10, 0, 0), {}},
        {"a series that starts later", NotificationRecord(kNow + 10, 3, 2), {kNow + 10, kNow + 10 + 604800}},
        {"local time today, once", NotificationRecord(-1, 0, 0, true, 0), {}},
        {"local time today, daily", NotificationRecord(-1, 2, 1, true, 0), {kNow + 86400}},
        {"local time in two days", NotificationRecord(-1, 0, 0, true, 2), {kNow + 2 * 86400}},
        {"no fire date, daily from 1970", NotificationRecord(-1, 2, 1), {(kNow / 86400 + 1) * 86400}},
        {"unknown interval, once", NotificationRecord(kNow + 5, 9, 4), {kNow + 5}},
        {"series without a count", NotificationRecord(kNow + 5, 2, 0), {kNow + 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tavo::PlanLocalNotification(c.record, kNow), c.fireTimes) << c.what;
    // A series is capped at a year of days, whatever the count asks for.
    EXPECT_EQ(Tavo::PlanLocalNotification(NotificationRecord(kNow + 5, 2, 1000000), kNow).size(), 366u);
}

} // namespace
