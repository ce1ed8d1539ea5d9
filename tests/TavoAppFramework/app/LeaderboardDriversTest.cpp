// The null leaderboard and achievement drivers the application base owns:
// start-up goes on (their Init succeeds) and every score request fails at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "AppTestDoubles.h"
#include "TavoAppFramework/app/LeaderboardDrivers.h"

namespace {

// A null request is how these drivers report failure; the error code stays 0 and nothing is left
// pending. Callers therefore have to check the returned pointer rather than the last error.
TEST(LeaderboardDriversTest, TheNullDriversAcceptEverythingAndEveryScoreRequestFails)
{
    auto leaderboard = Tavo::CreateNullLeaderboardDriver();
    auto achievements = Tavo::CreateNullAchievementDriver();
    ASSERT_TRUE(leaderboard && achievements);
    EXPECT_TRUE(leaderboard->Init());
    EXPECT_TRUE(achievements->Init());
    leaderboard->Update();
    leaderboard->ResetState();
    achievements->Update();
    EXPECT_EQ(leaderboard->GetPendingRequestCount(), 0);
    EXPECT_EQ(leaderboard->GetMaxScoresPerRequest(), 100);
    EXPECT_EQ(leaderboard->GetLastError(), 0);
    EXPECT_EQ(leaderboard->CreateScoreRequest(25, "weekly", "friends=1"), nullptr);
    EXPECT_EQ(achievements->GetUnlockedCount(), 0);
    EXPECT_EQ(achievements->GetLastError(), 0);
}

TEST(LeaderboardDriversTest, TheApplicationBaseOwnsBothAndStartsWithThem)
{
    const auto root = std::filesystem::temp_directory_path() / ("leaderboarddrivers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    TavoTest::ScriptedShell shell;
    TavoTest::MemoryRegistry::Shared registry;
    {
        auto app = TavoTest::MakeRecordingApp(shell, registry, root.string());
        ASSERT_NE(app->GetLeaderboardDriver(), nullptr);
        ASSERT_NE(app->GetAchievementDriver(), nullptr);
        app->Init();
        app->Update();
        // Asked again after Init and one Update, to show that running the application doesn't
        // replace the null driver with one that creates requests.
        EXPECT_EQ(app->GetLeaderboardDriver()->CreateScoreRequest(1, "all", ""), nullptr);
    }
    std::filesystem::remove_all(root);
}

} // namespace
