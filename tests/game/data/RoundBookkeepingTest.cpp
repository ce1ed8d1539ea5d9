/*
 * Runs whole rounds through the bookkeeping and checks what they leave in the player record, the
 * user report, the counters, the session and the metrics report. The fixture joins one cache, one
 * session and the common data to a host double that writes the calls it gets into a list as text,
 * so their order can be compared as well as their content. A test sets the mode on the double,
 * ends the round and reads the results back. Tournament rounds need three steps in order:
 * tournament round started, tournament round ended, round ended.
 */
#include <gtest/gtest.h>

#include <limits>

#include "UserReportTestSupport.h"
#include "game/data/CommonDataCache.h"
#include "game/data/GameRoundStats.h"
#include "game/data/RoundBookkeeping.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"

namespace {

// Queries answer with fixed values or with the fields below, while the void calls append to one
// shared list, which shows the order between different kinds of call. Metrics reports go to a list
// of their own and so do not appear in that order.
struct RoundHostDouble : Tavo::IRoundBookkeepingHost {
    bool IsDailyChallengeActive() const override { return dailyChallenge; }
    bool IsInTournamentMode() const override { return tournament; }
    std::string GetCurrentTournamentId() const override { return "tour-5"; }
    std::string GetTournamentEntryCurrencyKey() const override { return "currency2"; }
    void SetCurrencyTemporary(int32_t type, bool temporary) override { calls.push_back("temporary " + std::to_string(type) + (temporary ? " on" : " off")); }
    void ClearCurrentTourLeaderboard() override { calls.push_back("clear leaderboard"); }
    void FinishRareGemRound(const std::string& gem, bool completed) override { calls.push_back("finish " + gem + (completed ? " done" : " quit")); }
    void UpdateOfflineLevel() override { calls.push_back("offline level"); }
    void ReportPlatformScore(const std::string& board, int64_t score) override { calls.push_back(board + " " + std::to_string(score)); }
    void SavePlayerData() override { calls.push_back("save player"); }
    void SaveCommonData() override { calls.push_back("save common"); }
    Tavo::ILastGameReplay* GetLastGameReplay() override { return &replay; }
    std::string GetEnvironmentLabel() const override { return "PROD"; }
    std::string GetDeviceId() const override { return "dev-1"; }
    bool IsNetworkAvailable() const override { return true; }
    // The 90000 is the score before the finisher: with a score of 123456 the metrics report has to
    // show a boost of 33456.
    Tavo::FinisherRecord GetFinisherRecord() const override { return {"Comet", 12, 90000}; }
    int64_t GetRulesScore() const override { return 123456; }
    std::string GetHardwareModel() const override { return "pc"; }
    std::string GetOsVersion() const override { return "6.1"; }
    std::vector<Tavo::GameSessionBoost> GetEquippedBoosts() const override { return boosts; }
    // Keeps the heading of every report but the members of the latest one only, so lastReport
    // speaks for the most recent submission.
    void SubmitMetricsReport(const std::string& type, const std::string& version, const std::string& user,
                             const Tavo::StructuredData& members) override
    {
        reports.push_back(type + " " + version + " " + user);
        lastReport = members;
    }

    bool dailyChallenge = false;
    bool tournament = false;
    // Only the middle slot is filled. The metrics report numbers slots from one and leaves empty
    // ones out, so this gives Boost2 and Level2 and no Boost1 or Boost3.
    std::vector<Tavo::GameSessionBoost> boosts{{"", 0}, {"shuffle", 2}, {"", 0}};
    DataTest::ReplaySourceDouble replay;
    std::vector<std::string> calls;
    std::vector<std::string> reports;
    Tavo::StructuredData lastReport;
};

class RoundBookkeepingTest : public ::testing::Test {
protected:
    RoundBookkeepingTest() : mCommon(nullptr, {}), mCache(nullptr), mRounds(mCache, &mCommon, mSession, mHost)
    {
        // The rows meet at 1000: 999 still earns medal 1 and 1000 earns medal 2. The -1 leaves the
        // last row open at the top, so the fixture's score of 123456 earns medal 2.
        mCommon.mMedalTable = {{1, "25K", 0, 999}, {2, "50K", 1000, -1}};
        mReportHost.common = &mCommon;
        mCache.GetUserReport().SetHost(&mReportHost);
        mCache.SetCurrentUserId(Tavo::PlayerDataCache::kDefaultUserId);
        // Starting above zero shows both outcomes: a round that counts for experience ends at 5000
        // + 123456 = 128456, one that does not stays at 5000.
        Tavo::UserTracker(mCache).FindOrAddUser(Tavo::PlayerDataCache::kDefaultUserId, true)->mXP = 5000;
        mSession.SetSalt("TwelveCharSa");
        mSession.StartSession("u", 1700000000);
        // This becomes the second half of the payout text. With the 500 in the round's stats it
        // reads "500-4".
        mCache.mRareGemShardPayout = 4;
        // The stats name no tournament, so the round is filed with the plain game reports; the
        // tournament test fills in mTourId itself.
        mStats.mGameTimePlayed = 60;
        mStats.mScore = 123456;
        mStats.mDuduCleared = 300;
        mStats.mFlameDuduCreated = 5;
        mStats.mStarDuduCreated = 2;
        mStats.mHypercubesCreated = 1;
        mStats.mBlazingExplosions = 3;
        mStats.mMoves = 40;
        mStats.mGoodMoves = 30;
        mStats.mMatches = 55;
        mStats.mMultiplier = 4;
        mStats.mSpeedPoints = 700;
        mStats.mHighestSpeedLevel = 6;
        mStats.mLastHurrahPoints = 9000;
        mStats.mCoinsEarned = 210;
        mStats.mRareGemPayout = 500;
        mStats.mRareGemVar1 = 1;
        mStats.mRareGemVar2 = 2;
        mStats.mRareGemVar3 = 3;
        mStats.mRareGem = "moonstone";
        mStats.mRareDuduDestroyed = 7;
    }
    // Looks the current user up anew on each call and dereferences the result unchecked, so a
    // current user has to exist. The constructor adds one.
    Tavo::PlayerRecord& Me() { return *Tavo::UserTracker(mCache).GetCurrentUser(); }

    Tavo::CommonDataCache mCommon;
    Tavo::PlayerDataCache mCache;
    Tavo::SessionData mSession;
    RoundHostDouble mHost;
    DataTest::UserReportHostDouble mReportHost;
    // Members are built in the order they are declared, so this one has to follow the cache, the
    // common data, the session and the host it is given.
    Tavo::RoundBookkeeping mRounds;
    Tavo::GameRoundStats mStats;
};

TEST_F(RoundBookkeepingTest, CompletedRoundReportsGamePlayAndUpdatesTheRecords)
{
    mRounds.OnRoundEnded(mStats, true);

    ASSERT_EQ(mHost.reports, std::vector<std::string>{"GamePlay 1.0 _DEFAULTUSER_"});
    // The names are compared in the order they were written, so adding, dropping or moving a
    // member of the metrics report fails here.
    const std::vector<std::string> order{
        "TestGroup1", "Environment", "DeviceID", "WasGameCompleted", "GameTimePlayed", "Score", "NumDuduCleared",
        "FlameDuduCreated", "StarDuduCreated", "HypercubesCreated", "RareDuduDestroyed", "BlazingExplosions",
        "NumMoves", "NumGoodMoves", "NumMatches", "Multiplier", "SpeedPoints", "HighestSpeedLevel",
        "LastHurrahPoints", "finisherSurfaced", "finisherHarvestedCurrency", "RareGemVar4", "scoreBeforeFinisher",
        "scoreBoostFromFinisher", "finisherName", "GameType", "TournamentName", "PlatformInfo", "SessionID",
        "CoinsEarned", "Boost2", "Level2", "BoostsUsed", "RareGem", "TotalXP", "Segment", "RareGemVar1",
        "RareGemVar2", "RareGemVar3", "RareGemPayout"};
    const Tavo::StructuredData& r = mHost.lastReport;
    EXPECT_EQ(DataTest::MemberNames(r.GetRoot()), order);
    EXPECT_STREQ(r.GetString("$.Environment"), "PROD");
    EXPECT_TRUE(r.GetBool("$.WasGameCompleted"));
    EXPECT_EQ(r.GetInt64("$.Score"), 123456);
    EXPECT_EQ(r.GetInt64("$.NumGoodMoves"), 30);
    EXPECT_EQ(r.GetInt64("$.LastHurrahPoints"), 9000);
    EXPECT_TRUE(r.GetBool("$.finisherSurfaced"));
    EXPECT_STREQ(r.GetString("$.RareGemVar4"), "1");
    EXPECT_EQ(r.GetInt64("$.scoreBoostFromFinisher"), 123456 - 90000);
    EXPECT_STREQ(r.GetString("$.GameType"), "NormalMode");
    // The host double still offers "tour-5" as its tournament; outside tournament mode the name
    // has to be blank all the same.
    EXPECT_STREQ(r.GetString("$.TournamentName"), "");
    EXPECT_STREQ(r.GetString("$.PlatformInfo"), "HW: pc : OS: 6.1");
    EXPECT_EQ(r.GetString("$.SessionID"), mSession.GetSessionId());
    EXPECT_STREQ(r.GetString("$.Boost2"), "shuffle");
    EXPECT_EQ(r.GetInt64("$.Level2"), 2);
    EXPECT_STREQ(r.GetString("$.BoostsUsed"), "shuffle");
    // The total already holds this round's experience, so the member cannot be filled from the
    // value the record had before the round.
    EXPECT_EQ(r.GetInt64("$.TotalXP"), 5000 + 123456);
    EXPECT_STREQ(r.GetString("$.Segment"), "NonMonetizer");
    EXPECT_EQ(r.GetInt64("$.RareGemPayout"), 500);

    // The record, the report and the counters.
    EXPECT_EQ(Me().mHighScore, 123456);
    EXPECT_EQ(Me().mXP, 5000 + 123456);
    // An entry is a medal and its count: medal 2, earned once. The report writes the same pair as
    // "2:1".
    EXPECT_EQ(Me().mMedals, (std::vector<Tavo::PlayerRecord::MedalEntry>{{2, 1}}));
    const Tavo::UserReport& report = mCache.GetUserReport();
    EXPECT_EQ(report.MedalText(), "2:1");
    EXPECT_EQ(report.GetXPEarned(), 123456);
    EXPECT_EQ(report.GetHighScore(), 123456);
    EXPECT_EQ(report.GetReplayData().GetInt64("$.seed"), 31);
    EXPECT_EQ(report.PayoutText(), "500-4");
    ASSERT_EQ(report.GetGameReports().size(), 1u);
    EXPECT_EQ(report.GetGameReports()[0]->score, 123456);
    EXPECT_EQ(mCache.mCounters.mGamesPlayed, 1);
    EXPECT_EQ(mCache.mGamesSinceRareGemOffer, 1);
    EXPECT_EQ(mSession.GetGamesSinceSessionStart(), 1);
    EXPECT_EQ(mSession.GetSinglePlayerGames(), 1);
    // The rare gem round is finished first and both saves come last, after the score went to the
    // platform. A save moved ahead of the updates would store the state from before the round.
    const std::vector<std::string> calls{"finish moonstone done", "offline level", "vtrkrusp.highscore 123456",
                                         "save player", "save common"};
    EXPECT_EQ(mHost.calls, calls);
}

TEST_F(RoundBookkeepingTest, QuitRoundOnlyFinishesTheRoundAndReportsIt)
{
    mRounds.OnRoundEnded(mStats, false);
    // The list ends after the offline level: a quit round sends no platform score and saves
    // nothing.
    EXPECT_EQ(mHost.calls, (std::vector<std::string>{"finish moonstone quit", "offline level"}));
    // The fallback is true, so a member that is missing altogether fails the check instead of
    // passing as false.
    EXPECT_FALSE(mHost.lastReport.GetBool("$.WasGameCompleted", true));
    EXPECT_EQ(Me().mHighScore, 0);
    EXPECT_EQ(Me().mXP, 5000);
    EXPECT_FALSE(mCache.GetUserReport().NeedsFlush());
    EXPECT_EQ(mCache.mCounters.mGamesPlayed, 0);
}

TEST_F(RoundBookkeepingTest, DailyChallengeRoundKeepsPersonalRecordsAndSendsNoGamePlay)
{
    mHost.dailyChallenge = true;
    mRounds.OnRoundEnded(mStats, true);
    EXPECT_TRUE(mHost.reports.empty());
    EXPECT_EQ(Me().mHighScore, 0);
    EXPECT_EQ(Me().mXP, 5000);
    EXPECT_EQ(mCache.GetUserReport().MedalText(), "");
    // The payout and the session record still go into the report and the round is saved; high
    // score, experience, medals and the games-played counter are what a daily challenge leaves
    // alone.
    EXPECT_EQ(mCache.GetUserReport().PayoutText(), "500-4");
    EXPECT_EQ(mCache.GetUserReport().GetGameReports().size(), 1u);
    EXPECT_EQ(mCache.mCounters.mGamesPlayed, 0);
    EXPECT_EQ(mHost.calls.back(), "save common");
}

TEST_F(RoundBookkeepingTest, TournamentRoundSettlesItsEntryAndAddsOnlyExperience)
{
    mHost.tournament = true;
    // The mode comes from the host, but the report files the record under the tournament named in
    // the stats, so the test sets both.
    mStats.mTourId = "tour-5";
    mRounds.OnTournamentRoundStarted();
    // The entry currency's key "currency2" has become type 2. Starting the round takes the
    // temporary mark off that currency and saves both data files, along with filing a dummy report
    // for the tournament.
    EXPECT_EQ(mHost.calls, (std::vector<std::string>{"temporary 2 off", "save player", "save common"}));
    ASSERT_EQ(mCache.GetUserReport().GetTournamentReports().size(), 1u);
    EXPECT_TRUE(mCache.GetUserReport().GetTournamentReports()[0]->isDummy);

    // Ending the tournament round takes the dummy out first; the round end below then files the
    // real record, which leaves one report and not two.
    mRounds.OnTournamentRoundEnded();
    EXPECT_TRUE(mCache.GetUserReport().GetTournamentReports().empty()) << "the placeholder gave way";
    EXPECT_EQ(mHost.calls.back(), "clear leaderboard");
    mRounds.OnRoundEnded(mStats, true);
    EXPECT_EQ(Me().mHighScore, 0);
    EXPECT_EQ(Me().mXP, 5000 + 123456);
    EXPECT_EQ(mCache.GetUserReport().MedalText(), "");
    ASSERT_EQ(mCache.GetUserReport().GetTournamentReports().size(), 1u);
    EXPECT_FALSE(mCache.GetUserReport().GetTournamentReports()[0]->isDummy) << "the dummy gave way to the game";
    EXPECT_EQ(mSession.GetTournamentGames(), 1);
    EXPECT_STREQ(mHost.lastReport.GetString("$.GameType"), "Tournament");
    EXPECT_STREQ(mHost.lastReport.GetString("$.TournamentName"), "tour-5");
}

TEST_F(RoundBookkeepingTest, MedalsFollowTheTableAndExperienceSaturates)
{
    // The first two scores lie on either side of the boundary, the third is far up the open row,
    // and -5 is below the first row and earns no medal.
    const std::pair<int64_t, std::string> cases[] = {{999, "1:1"}, {1000, "2:1"}, {1000000000, "2:1"}, {-5, ""}};
    for (const auto& [score, medals] : cases) {
        // Medals add up in the report, so without the reset the second case would read "1:1,2:1"
        // instead of "2:1".
        mCache.GetUserReport().Reset();
        mRounds.AwardMedalForScore(score);
        EXPECT_EQ(mCache.GetUserReport().MedalText(), medals) << score;
    }
    // Ten below the largest value, a round worth 100 would overflow a plain sum. The experience
    // has to stop at the maximum instead.
    Me().mXP = std::numeric_limits<int64_t>::max() - 10;
    mStats.mScore = 100;
    mRounds.OnRoundEnded(mStats, true);
    EXPECT_EQ(Me().mXP, std::numeric_limits<int64_t>::max());
}

TEST_F(RoundBookkeepingTest, LoggedInPlayerIsNotSavedByTheRoundEnd)
{
    mCache.SetCurrentUserId("fb-9");
    Tavo::UserTracker(mCache).FindOrAddUser("fb-9", true);
    mRounds.OnRoundEnded(mStats, true);
    // For a user other than the default one the list ends with the platform score, without the two
    // saves that close a default user's round.
    EXPECT_EQ(mHost.calls.back(), "vtrkrusp.highscore 123456");
}

}  // namespace
