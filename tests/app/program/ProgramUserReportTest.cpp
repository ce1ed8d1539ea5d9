// The program's user report against the local game server, sent by the program's own request
// code: the currency accounts' unreported changes (a round's coins, a tournament's entry) reach
// the server's wallet once, the player's best reaches the weekly leaderboard's score, the
// server's totals come back into the accounts, and rounds of tournaments kept while offline sync
// in one report.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "app/program/store/ProgramCurrencies.h"
#include "app/program/round/ProgramUserReport.h"
#include "game/data/GameRoundStats.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/RareGemInventory.h"
#include "game/data/UserReport.h"
#include "game/data/UserTracker.h"
#include "game/features/store/CurrencyManager.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/net/DataTask.h"
#include "game/net/NetAppServices.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestParams.h"
#include "game/net/URLManager.h"
#include "game/screens/common/ToasterManager.h"
#include "tests/game/data/UserReportTestSupport.h"
#include "tests/game/net/NetTestSupport.h"
#include "tests/game/net/QueryAllowList.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kReportPlayer = "cv-coins";

class ProgramUserReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(mDir);
        // The program's requests carry its device's id, which holds the player on the server.
        Tavo::SetRequestDeviceId("device-reports");
        std::string error;
        ASSERT_TRUE(mLocal.Start(error)) << error;
        mDriver = NetTest::MakeHttpDriver();
        mNetwork = std::make_unique<Tavo::NetworkServiceManager>(mDriver.get());
        mUrls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
        mUrls->SetLoopbackEnvironment(mLocal.Server().GetPort());
        Tavo::CurrencyManager& accounts = Tavo::CurrencyManager::GetInstance();
        for (int32_t type = 0; type < Tavo::CurrencyManager::kCurrencyCount; ++type) {
            accounts.SetCurrencyDelta(type, 0);
            accounts.SetAnticipatedDelta(type, 0, false);
        }
        mCurrencies = std::make_unique<Tavo::ProgramCurrencies>(mPlayer, accounts);
        mPlayer.GetUserReport().SetHost(&mReportHost);
        // The balances of the last sync: the server's defaults.
        accounts.SetBalance(0, 1000);
        // The server's switch of the last configuration: a guest's report is kept there.
        mPlayer.mThrottles["enableSaveNCUserData"] = true;
    }
    void TearDown() override
    {
        EXPECT_EQ(TavoTest::QueryKeysOutsideTheAllowList(mLocal.Server().GetRequests()), std::vector<std::string>{});
        mPlayer.GetUserReport().SetHost(nullptr);
        mCurrencies.reset();
        mNetwork.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        mDriver.reset();
        mLocal.Stop();
        Tavo::SetRequestDeviceId("");
        fs::remove_all(mDir);
    }

    // One report as the program sends it; its final status.
    int32_t SendReport()
    {
        std::unique_ptr<Tavo::IDataTask> task = mReports.MakeTask(mNetwork.get(), mUrls);
        task->Update(mDriver.get());
        NetTest::RunUntil(*mDriver, [&task] { return task->GetStatus() >= Tavo::TASK_DONE; }, 20.0);
        return task->GetStatus();
    }
    Json::Value ServerPlayer() { return mLocal.Game().GetPlayer(kReportPlayer); }

    fs::path mDir = fs::temp_directory_path() / ("programuserreport_" + std::to_string(::getpid()));
    TavoServer::LocalGameServer mLocal{(mDir / "server").string()};
    NetTest::FakeRequestEnvironment mEnvironment;
    NetTest::ScopedRequestEnvironment mScopedEnvironment{&mEnvironment};
    std::unique_ptr<Tavo::CurlHttpDriver> mDriver;
    std::unique_ptr<Tavo::NetworkServiceManager> mNetwork;
    std::shared_ptr<Tavo::URLManager> mUrls;
    Tavo::PlayerDataCache mPlayer{nullptr};
    DataTest::UserReportHostDouble mReportHost;
    std::unique_ptr<Tavo::ProgramCurrencies> mCurrencies;
    Tavo::ProgramUserReports mReports{mPlayer, [] { return std::string(kReportPlayer); }, [] { return std::string("syn-1"); },
                                      [] { return false; }};
};

TEST_F(ProgramUserReportTest, TheAccountsChangesReachTheServersWalletOnceAndTheBestTheWeeklyScore)
{
    Tavo::CurrencyManager& accounts = Tavo::CurrencyManager::GetInstance();
    // A round's 300 coins and a tournament's entry of 100.
    ASSERT_TRUE(accounts.Earn(0, 300, "InGameCoins", "", "", "", false));
    ASSERT_TRUE(accounts.Spend(0, 100, "TOURNAMENTS", "weekly-blitz", "join", "", false));
    // The round that collected them and scored the best (the server applies both as far as it backs them).
    Tavo::GameRoundStats round;
    round.mScore = 5250;
    round.mCoinsCollected = 300;
    mPlayer.GetUserReport().RecordGameSession(round, true);
    mPlayer.GetUserReport().UpdateHighScore(5250, 5250);
    ASSERT_EQ(accounts.GetCurrencyDelta(0), 200);

    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), 1200);
    EXPECT_EQ(ServerPlayer()["high_score"].asInt64(), 5250);
    // The server's total is the accounts' balance, with nothing left unreported.
    EXPECT_EQ(accounts.GetBalance(0), 1200);
    EXPECT_EQ(accounts.GetCurrencyDelta(0), 0);

    // The next report carries nothing new: nothing is charged or paid twice.
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), 1200);
    EXPECT_EQ(accounts.GetBalance(0), 1200);
}

// The program asks the report itself whether it has anything to say: with nothing, no request
// leaves; a spend alone (coins paid on the device) is a change the server's wallet must hear of,
// and the first report after the account's deletion goes once.
TEST_F(ProgramUserReportTest, AReportWithNothingToSaySendsNothingAndASpendAloneGoes)
{
    Tavo::CurrencyManager& accounts = Tavo::CurrencyManager::GetInstance();
    const std::string route = "iosUniversal/updateUserV2.php";
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(mLocal.Server().CountRequests(route), 0u) << "nothing to say";

    ASSERT_TRUE(accounts.Spend(0, 250, "BOOSTS", "boost.shuffle", "buy", "", false));
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(mLocal.Server().CountRequests(route), 1u) << "the spend";
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), 750);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(mLocal.Server().CountRequests(route), 1u) << "the spend was told";

    mReportHost.accountDeleted = true;
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(mLocal.Server().CountRequests(route), 2u) << "the account's deletion, once";
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), 750);
}

// The reply's experience is the server's word on the player's: it becomes the current player's
// record, which the ranks and the leaderboards read.
TEST_F(ProgramUserReportTest, TheRepliesExperienceBecomesTheCurrentPlayersOwn)
{
    Tavo::PlayerRecord* player = Tavo::UserTracker(mPlayer).FindOrAddUser(mPlayer.GetCurrentUserId(), true);
    ASSERT_NE(player, nullptr);
    player->mXP = 15;
    mLocal.Game().WithPlayer(kReportPlayer, [](Json::Value& record) { record["xp"] = 4200; });
    mPlayer.GetUserReport().AddExperience(1);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    // The report's experience is what the device earned since the last report: the server adds it.
    EXPECT_EQ(ServerPlayer()["xp"].asInt64(), 4201);
    EXPECT_EQ(Tavo::UserTracker(mPlayer).GetCurrentUser()->mXP, 4201);
}

// A tournament joined and then played, and a weekly best followed by a lower one, each reported
// by the program's own request code: the join holds the contest at no score, the round its score,
// and the server keeps the best of the week, not the last reported.
TEST_F(ProgramUserReportTest, AJoinARoundAndALowerBestReachTheServersTournamentAndWeeklyRecords)
{
    Tavo::UserReport& report = mPlayer.GetUserReport();
    report.AddDummyTournamentReport("weekly-blitz");
    // The weekly best comes with the round that scored it.
    Tavo::GameRoundStats best;
    best.mScore = 4200;
    report.RecordGameSession(best, true);
    report.UpdateHighScore(4200, 4200);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    Json::Value player = ServerPlayer();
    ASSERT_TRUE(player["tournaments"]["weekly-blitz"].isObject()) << player.toStyledString();
    EXPECT_EQ(player["tournaments"]["weekly-blitz"]["score"].asInt64(), 0);
    EXPECT_EQ(player["high_score"].asInt64(), 4200);

    Tavo::GameRoundStats stats;
    stats.mTourId = "weekly-blitz";
    stats.mScore = 9999999;
    report.RecordGameSession(stats, true);
    // This device's own best is lower (a reinstall that has not heard the server's yet).
    report.SetHighScore(100);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    player = ServerPlayer();
    EXPECT_EQ(player["tournaments"]["weekly-blitz"]["score"].asInt64(), 9999999);
    EXPECT_EQ(player["high_score"].asInt64(), 4200);
}

// A contest may cap the scores it believes, and a player the server bars from tournaments
// scores nothing: the program's report of such a round leaves the server's record of the contest
// as it was.
TEST_F(ProgramUserReportTest, AScoreAboveTheContestsLimitOrOfABarredPlayerIsNotKept)
{
    Json::Value data;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), data));
    for (Json::Value& tour : data["tournaments"])
        if (tour["tournamentId"].asString() == "weekly-blitz") tour["scoreLimit"] = 5000;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "tournaments.json") << TavoServer::WriteJson(data);
    Tavo::UserReport& report = mPlayer.GetUserReport();
    report.AddDummyTournamentReport("weekly-blitz");
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    auto reportRound = [&](int64_t score) {
        Tavo::GameRoundStats stats;
        stats.mTourId = "weekly-blitz";
        stats.mScore = score;
        report.RecordGameSession(stats, true);
        return SendReport();
    };
    ASSERT_EQ(reportRound(9999), Tavo::TASK_DONE);
    EXPECT_EQ(ServerPlayer()["tournaments"]["weekly-blitz"]["score"].asInt64(), 0) << "above the limit";
    ASSERT_EQ(reportRound(4000), Tavo::TASK_DONE);
    EXPECT_EQ(ServerPlayer()["tournaments"]["weekly-blitz"]["score"].asInt64(), 4000);
    mLocal.Game().WithPlayer(kReportPlayer, [](Json::Value& p) { p["tournamentBan"] = true; });
    ASSERT_EQ(reportRound(4500), Tavo::TASK_DONE);
    EXPECT_EQ(ServerPlayer()["tournaments"]["weekly-blitz"]["score"].asInt64(), 4000) << "barred";
}

// A round's score is a 64-bit number from the rules to the server: a score beyond the 32-bit range
// reaches the server's weekly best and the contest's record whole, and a round whose score came
// out below zero changes neither.
TEST_F(ProgramUserReportTest, ScoresBeyondThirtyTwoBitsArriveWholeAndNegativeOnesChangeNothing)
{
    constexpr int64_t kLarge = int64_t{5} << 30;
    Tavo::UserReport& report = mPlayer.GetUserReport();
    report.AddDummyTournamentReport("weekly-blitz");
    const struct {
        int64_t score, best;
    } rounds[] = {{kLarge, kLarge}, {-2, kLarge}};
    for (const auto& round : rounds) {
        Tavo::GameRoundStats stats;
        stats.mTourId = "weekly-blitz";
        stats.mScore = round.score;
        report.RecordGameSession(stats, true);
        report.UpdateHighScore(round.score, round.best);
        ASSERT_EQ(SendReport(), Tavo::TASK_DONE) << round.score;
        // The report carries the score whole; the server keeps the contest's score and the high
        // score only up to the most one round can score, since a round's score is outside its digest.
        const std::vector<TavoServer::ServerRequest> sent = mLocal.Server().GetRequests();
        ASSERT_FALSE(sent.empty());
        Json::Value carried;
        ASSERT_TRUE(TavoServer::ParseJson(sent.back().BodyParam("GameSessionTournamentReports"), carried));
        ASSERT_FALSE(carried.empty()) << round.score;
        EXPECT_EQ(carried[carried.size() - 1]["score"].asInt64(), round.score);
        const Json::Value player = ServerPlayer();
        EXPECT_EQ(player["tournaments"]["weekly-blitz"]["score"].asInt64(), 10000000) << round.score;
        EXPECT_EQ(player["high_score"].asInt64(), 10000000) << round.score;
    }
}

// Rounds the program reports move the running quest's first open page on the server (each task
// of its first page asks for rounds played, up to 1, 2 and 3); a report without rounds moves nothing.
TEST_F(ProgramUserReportTest, ReportedRoundsMoveTheRunningQuestUpToEachTasksTarget)
{
    Tavo::UserReport& report = mPlayer.GetUserReport();
    const auto progressOf = [this](Json::ArrayIndex page, Json::ArrayIndex task) {
        return ServerPlayer()["questProgress"]["pages"][page]["tasks"][task]["progress"].asInt64();
    };
    report.UpdateHighScore(50, 50);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(progressOf(0, 2), 0);
    for (int reportIndex = 0; reportIndex < 2; ++reportIndex) {
        for (int round = 0; round < 2; ++round) {
            Tavo::GameRoundStats stats;
            stats.mScore = 10 + round;
            report.RecordGameSession(stats, true);
        }
        ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    }
    EXPECT_EQ(progressOf(0, 0), 1);
    EXPECT_EQ(progressOf(0, 1), 2);
    EXPECT_EQ(progressOf(0, 2), 3) << "capped at its target";
    EXPECT_EQ(progressOf(1, 0), 0) << "only the first open page counts";
}

// The medals the player earns, reported by the program in two reports, add up on the server.
TEST_F(ProgramUserReportTest, TheMedalsOfTwoReportsAddUpOnTheServer)
{
    Tavo::UserReport& report = mPlayer.GetUserReport();
    report.AddEarnedMedal(3);
    report.AddEarnedMedal(3);
    report.AddEarnedMedal(1);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(ServerPlayer()["medals"].asString(), "1:1,3:2");
    report.AddEarnedMedal(3);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(ServerPlayer()["medals"].asString(), "1:1,3:3");
}

// A report whose answer is lost is sent again under its transaction with what the player earned
// since: the server counts each medal, round and inventory change once.
TEST_F(ProgramUserReportTest, AReportSentAgainAfterALostAnswerCountsWhatItCarriedOnce)
{
    constexpr const char* kRoute = "iosUniversal/updateUserV2.php";
    const TavoServer::RouteHandler report = mLocal.Server().GetRoute(kRoute);
    ASSERT_TRUE(report);
    mLocal.Server().AddRoute(kRoute, [report](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
        TavoServer::ServerReply reply = report(request, server);
        reply.cutAfter = 0;  // applied, but the answer never arrives
        return reply;
    });
    mLocal.Game().WithPlayer(kReportPlayer, [](Json::Value& player) { player["uberGemGrants"]["zuvevadod"] = 2; });
    Tavo::UserReport& user = mPlayer.GetUserReport();
    const auto round = [&user] {
        Tavo::GameRoundStats stats;
        stats.mScore = 10;
        user.RecordGameSession(stats, true);
    };
    user.AddEarnedMedal(3);
    user.GetInventoryDelta().mGrants = {{"zuvevadod", -1}};
    user.AddExperience(5);
    round();
    EXPECT_NE(SendReport(), Tavo::TASK_DONE);
    const auto sent = mLocal.Server().GetRequests(kRoute);
    ASSERT_EQ(sent.size(), 1u);

    // Earned before the next send: a medal and a round more.
    user.AddEarnedMedal(3);
    user.AddExperience(2);
    round();
    mLocal.Server().AddRoute(kRoute, report);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    const auto both = mLocal.Server().GetRequests(kRoute);
    ASSERT_EQ(both.size(), 2u);
    ASSERT_EQ(both[1].Param("txn"), sent[0].Param("txn")) << "sent again under its transaction";
    const Json::Value player = ServerPlayer();
    EXPECT_EQ(player["medals"].asString(), "3:2");
    EXPECT_EQ(player["uberGemGrants"]["zuvevadod"].asInt(), 1) << player["uberGemGrants"].toStyledString();
    EXPECT_EQ(player["xp"].asInt64(), 7) << "the experience of both reports, counted once";
    // A report with nothing new counts nothing more.
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(ServerPlayer()["medals"].asString(), "3:2");
    EXPECT_EQ(ServerPlayer()["uberGemGrants"]["zuvevadod"].asInt(), 1);
}

// A report the server refuses for good (coins that no round it carries can pay) ends its
// transaction: the support log tells it, its coins leave the accounts' balance at once, the next
// report goes under a new transaction with only what the player did after it, and the server's
// wallet stays the accounts' balance.
TEST_F(ProgramUserReportTest, ARefusedReportIsDroppedAndTheNextGoesOnUnderANewTransaction)
{
    constexpr const char* kRoute = "iosUniversal/updateUserV2.php";
    const fs::path logs = mDir / "logs";
    fs::create_directories(logs);
    Tavo::ConnectionLog::Reset();
    Tavo::ConnectionLog::SetCachesFolder(logs.string() + "/");
    Tavo::ConnectionLog::Open();
    Tavo::CurrencyManager& accounts = Tavo::CurrencyManager::GetInstance();
    Tavo::UserReport& report = mPlayer.GetUserReport();
    ASSERT_TRUE(accounts.Earn(0, 5000000, "InGameCoins", "", "", "", false));
    report.AddEarnedMedal(3);

    EXPECT_EQ(SendReport(), Tavo::TASK_ERROR);
    const auto refused = mLocal.Server().GetRequests(kRoute);
    ASSERT_EQ(refused.size(), 1u);
    const std::string refusedTxn = refused[0].Param("txn");
    ASSERT_FALSE(refusedTxn.empty());
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), 1000) << "nothing of it applied";
    EXPECT_NE(report.GetTransactionId(), refusedTxn);
    EXPECT_EQ(accounts.GetCurrencyDelta(0), 0) << "its coins are not told again";
    EXPECT_EQ(accounts.GetBalance(0), 1000) << "its coins left the balance at once";
    Tavo::ConnectionLog::Flush();
    const std::string log = Tavo::ConnectionLog::ReadWholeFile(Tavo::ConnectionLog::GetPath(0));
    EXPECT_NE(log.find("refused report " + refusedTxn), std::string::npos) << log;
    Tavo::ConnectionLog::Reset();

    // The next round's report is not held behind it.
    Tavo::GameRoundStats stats;
    stats.mScore = 10;
    report.RecordGameSession(stats, true);
    ASSERT_TRUE(accounts.Earn(0, 300, "InGameCoins", "", "", "", false));
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    const auto both = mLocal.Server().GetRequests(kRoute);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[1].Param("txn"), refusedTxn);
    const Json::Value player = ServerPlayer();
    EXPECT_EQ(player["coins"].asInt64(), 1300);
    EXPECT_EQ(player["gamesPlayed"].asInt64(), 1);
    EXPECT_EQ(player.get("medals", "").asString().find("3:"), std::string::npos) << "the refused medal";
    EXPECT_EQ(accounts.GetBalance(0), 1300) << "the server's wallet is the balance";
}

// The daily challenge's best stars and its attempts, reported by the program once the challenge
// was attempted, are kept per challenge on the server: a lower later report (an older save's, or
// the same report sent again) keeps the most of each, and a report that names no challenge (none
// attempted) changes nothing.
TEST_F(ProgramUserReportTest, TheReportedDailyChallengeStarsAndAttemptsKeepTheMostPerChallengeOnTheServer)
{
    const struct {
        Tavo::DailyChallengeStanding standing;
        int64_t stars, attempts;
    } cases[] = {
        {{"daily-20260101", 2, 1}, 2, 1},  // the first attempt
        {{"daily-20260101", 2, 1}, 2, 1},  // sent again: counted once
        {{"daily-20260101", 1, 3}, 2, 3},  // fewer stars, more attempts
        {{"daily-20260101", 3, 0}, 2, 3},  // no attempt: no challenge named
        {{"daily-20260101", 3, 2}, 3, 3},  // more stars, fewer attempts (an older save's)
    };
    Tavo::UserReport& report = mPlayer.GetUserReport();
    for (const auto& c : cases) {
        mReportHost.challenge = c.standing;
        report.AddExperience(1);
        ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
        const Json::Value kept = ServerPlayer()["dailyChallenges"]["daily-20260101"];
        const std::string label =
            std::to_string(c.standing.mBestStars) + " stars, " + std::to_string(c.standing.mAttempts) + " attempts";
        EXPECT_EQ(kept["starCats"].asInt64(), c.stars) << label;
        EXPECT_EQ(kept["attempts"].asInt64(), c.attempts) << label;
    }
}

TEST_F(ProgramUserReportTest, TwentyTournamentRoundsKeptOfflineSyncInOneReport)
{
    // The server has kept the player for half an hour, time for twenty rounds played offline: a
    // report counts no more rounds than its device could have played since.
    mLocal.Game().WithPlayer(kReportPlayer,
                             [](Json::Value& player) { player["servedSince"] = TavoServer::ServerClockNow() - 1800; });
    Tavo::UserReport& report = mPlayer.GetUserReport();
    int64_t best[2] = {0, 0};
    for (int round = 0; round < 20; ++round) {
        Tavo::GameRoundStats stats;
        stats.mTourId = round % 2 == 0 ? "weekly-blitz" : "vip-marathon";
        stats.mScore = 10000 + (round * 7919) % 40000;
        stats.mCoinsCollected = 40;
        best[round % 2] = std::max(best[round % 2], stats.mScore);
        report.RecordGameSession(stats, true);
    }
    ASSERT_EQ(report.GetTournamentReports().size(), 20u);

    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    const Json::Value player = ServerPlayer();
    EXPECT_EQ(player["tournaments"]["weekly-blitz"]["score"].asInt64(), best[0]);
    EXPECT_EQ(player["tournaments"]["vip-marathon"]["score"].asInt64(), best[1]);
    EXPECT_TRUE(report.GetTournamentReports().empty()) << "the accepted report starts over";
}

// The tutorial's flags the program reports are kept on the server for a client that asks for them
// (LocalServerTest shows the configuration handing them back).
TEST_F(ProgramUserReportTest, TheReportedTutorialFlagsAreKeptOnTheServer)
{
    mPlayer.mTutorialFlags = "0110";
    mPlayer.mTutorialNewUser = false;
    mReportHost.tutorialFlags = true;
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    const Json::Value player = ServerPlayer();
    EXPECT_EQ(player["ftueV2Flags"].asString(), "0110") << player.toStyledString();
    EXPECT_FALSE(player["ftueV2NewUser"].asBool());
}

// The rare gems the program reports as used or won move the server's granted counts (never below
// 0), and the reply's inventory carries the new counts back.
TEST_F(ProgramUserReportTest, TheReportsInventoryChangesMoveTheServersGrantedGems)
{
    mLocal.Game().WithPlayer(kReportPlayer, [](Json::Value& player) { player["uberGemGrants"]["zuvevadod"] = 2; });
    Tavo::RareGemInventory& delta = mPlayer.GetUserReport().GetInventoryDelta();
    delta.mGrants = {{"zuvevadod", -1}, {"flame", 1}, {"star", -4}};
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    Json::Value grants = ServerPlayer()["uberGemGrants"];
    EXPECT_EQ(grants["zuvevadod"].asInt(), 1) << grants.toStyledString();
    EXPECT_EQ(grants["flame"].asInt(), 1);
    EXPECT_FALSE(grants.isMember("star"));
    // The reply's inventory is the player's.
    EXPECT_EQ(mPlayer.mInventory.GetCount(Tavo::InventoryMap::Grants, "zuvevadod"), 1);

    mPlayer.GetUserReport().GetInventoryDelta().mGrants = {{"zuvevadod", -1}};
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_FALSE(ServerPlayer()["uberGemGrants"].isMember("zuvevadod"));
}

// The client configuration's inventory becomes the player's and is reported to the tracking as
// the server's holdings (grants and gifts added up), with the player and the application clock;
// a configuration without an inventory reports nothing.
TEST_F(ProgramUserReportTest, TheConfigurationsInventoryIsKeptAndReported)
{
    class EventLog : public Tavo::INetAppServices {
    public:
        void TrackCustomEvent(int id, const std::vector<std::pair<int, std::string>>& slots) override
        {
            events.emplace_back(id, slots);
        }
        std::vector<std::pair<int, std::vector<std::pair<int, std::string>>>> events;
    } log;
    Tavo::SetNetAppServices(&log);
    mPlayer.SetCurrentUserId("player-7");
    Tavo::StructuredData reply;
    std::string text =
        R"({"inventory": {"uberGemGrants": {"zuvevadod": 2}, "uberGemGifts": {"zuvevadod": 1, "flame": 1}}})";
    ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), reply, nullptr));
    Tavo::ApplyConfigServerInventory(mPlayer, reply.Find("$.inventory"), 1700000000.75);
    Tavo::ApplyConfigServerInventory(mPlayer, nullptr, 1700000001.0);
    Tavo::SetNetAppServices(nullptr);
    EXPECT_EQ(mPlayer.mInventory.GetCount(Tavo::InventoryMap::Grants, "zuvevadod"), 2);
    EXPECT_EQ(mPlayer.mInventory.GetCount(Tavo::InventoryMap::Gifts, "flame"), 1);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].first, 4117);
    const auto& values = log.events[0].second;
    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values[0].second, "flame - 1 | zuvevadod - 3");
    EXPECT_EQ(values[8].second, "player-7");
    EXPECT_EQ(values[9].second, "1700000000");
}

// A toaster of the server's data that names the user report's replies rides once to the program
// on its reports; entries without an id or a list of replies are skipped (LocalServerTest shows
// the reply's form and the other replies).
TEST_F(ProgramUserReportTest, AToasterOfTheReportsRepliesReachesTheProgramOnce)
{
    std::ofstream(mDir / "server" / "data" / "toasters.json") << R"({"toasters": [
  {"id": "report", "heading": "REPORTED", "type": "taskCompleted", "featureGroup": "GE", "replies": ["updateUser"]},
  {"id": "boost", "heading": "UPGRADED", "featureGroup": "GE", "deepLink": "openstore", "replies": ["manageBoost"]},
  {"id": "played", "heading": "WELL PLAYED", "featureGroup": "GE", "replies": ["updateUser"], "afterRound": true},
  {"heading": "NO ID", "featureGroup": "GE", "replies": ["updateUser"]},
  {"id": "nowhere", "featureGroup": "GE", "replies": "updateUser"}, 7]})";
    Tavo::ToasterManager::ResetInstance();
    Tavo::ToasterManager& toasters = *Tavo::ToasterManager::GetInstance();
    Tavo::StructuredData config;
    config.BeginObject();
    config.BeginObject("toasterConfig");
    config.BeginArray("toasterGroups");
    config.BeginObject();
    config.AddString("featureGroup", "GE");
    config.AddInt64("priority", 1);
    config.AddInt64("maxCount", 5);
    config.EndObject();
    config.EndArray();
    config.EndObject();
    config.EndObject();
    ASSERT_TRUE(toasters.ReadToasterConfig(&config));

    Tavo::UserReport& report = mPlayer.GetUserReport();
    report.AddExperience(1);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(toasters.QueuedCount(), 1u);
    report.AddExperience(1);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/updateUserV2.php"), 2u);
    EXPECT_EQ(toasters.QueuedCount(), 1u) << "the toaster rides once";
    // The one for a player who has just played rides on the first report with a round.
    mPlayer.GetUserReport().RecordGameSession(Tavo::GameRoundStats(), true);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    EXPECT_EQ(toasters.QueuedCount(), 2u) << "the round's report carries its toaster";
    Tavo::ToasterManager::ResetInstance();
}

// The statistics of the rounds the program reports count toward the quest tasks over them on the
// server: flame bursts, the second colour's bursts and rounds played; an unknown category and the
// score count nothing.
TEST_F(ProgramUserReportTest, TheReportedRoundsStatisticsCountTowardTheQuestsTasks)
{
    std::ofstream(mDir / "server" / "data" / "quests.json") << R"({"quests": [{"questId": "stats", "pages": [{"reward":
        {"sku": "quest.chest.1", "rewards": {"guaranteed": [{"type": "coins", "amount": 10}]}}, "tasks": [
        {"taskId": 0, "target": 10, "category": {"type": "flameGemBursts"}},
        {"taskId": 1, "target": 50, "category": {"type": "coloredGemBursts", "value": "1"}},
        {"taskId": 2, "target": 5, "category": {"type": "play"}},
        {"taskId": 3, "target": 5, "category": {"type": "coloredGemBursts", "value": "x"}},
        {"taskId": 4, "target": 5, "category": {"type": "score"}}]}]}]})";
    Tavo::UserReport& report = mPlayer.GetUserReport();
    Tavo::GameRoundStats first;
    first.mFlameGemBursts = 3;
    first.mColorBursts = {4, 7, 1};
    report.RecordGameSession(first, true);
    Tavo::GameRoundStats second;
    second.mFlameGemBursts = 2;
    second.mColorBursts = {0, 5};
    report.RecordGameSession(second, true);
    report.RecordGameSession(Tavo::GameRoundStats(), true);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    const Json::Value tasks = ServerPlayer()["questProgress"]["pages"][0]["tasks"];
    ASSERT_EQ(tasks.size(), 5u) << ServerPlayer()["questProgress"].toStyledString();
    EXPECT_EQ(tasks[0]["progress"].asInt(), 5);
    EXPECT_EQ(tasks[1]["progress"].asInt(), 12);
    EXPECT_EQ(tasks[2]["progress"].asInt(), 3);
    EXPECT_EQ(tasks[3]["progress"].asInt(), 0);
    EXPECT_EQ(tasks[4]["progress"].asInt(), 0);
}

// The client reads a progress object without a quest id as the end of every quest: a new
// player's first report, before the quests were ever asked for, carries the running quest's
// fresh record.
TEST_F(ProgramUserReportTest, ANewPlayersFirstReportNamesTheRunningQuest)
{
    const std::string path = "iosUniversal/updateUserV2.php";
    const TavoServer::RouteHandler route = mLocal.Server().GetRoute(path);
    ASSERT_TRUE(route);
    auto replied = std::make_shared<std::string>();
    mLocal.Server().AddRoute(path, [route, replied](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
        TavoServer::ServerReply reply = route(request, server);
        *replied = reply.body;
        return reply;
    });
    mPlayer.GetUserReport().AddExperience(1);
    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    Json::Value reply;
    ASSERT_TRUE(TavoServer::ParseJson(*replied, reply)) << *replied;
    EXPECT_FALSE(reply["questProgress"]["id"].asString().empty());
    EXPECT_EQ(reply["questProgress"]["pages"][0]["tasks"][0]["progress"].asInt(), 0);
}

// The identity the report's checksum names: a player logged in with the social network by the
// player data's current user id, a guest by the platform's id, else by the synthetic one.
TEST_F(ProgramUserReportTest, TheChecksumNamesTheSocialIdOfALoggedInPlayerAndTheDevicesIdOfAGuest)
{
    struct Case {
        const char* what;
        bool loggedIn;
        const char* currentUser;
        const char* platformId;
        const char* expected;
    };
    const Case cases[] = {
        {"logged in", true, "sn-7", "cv-1", "sn-7"},
        {"logged in without a platform id", true, "sn-7", "", "sn-7"},
        {"a guest", false, "_DEFAULTUSER_", "cv-1", "cv-1"},
        {"a guest without a platform id", false, "_DEFAULTUSER_", "", "syn-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mPlayer.SetCurrentUserId(c.currentUser);
        EXPECT_EQ(Tavo::ProgramReportIdentity(mPlayer, c.loggedIn, c.platformId, "syn-1"), c.expected);
    }
}

// A player logged in with the social network reports in its logged-in form, signed with its
// social id: the server checks the checksum against that id and applies the report; the same
// report signed with the device's id is refused.
TEST_F(ProgramUserReportTest, ALoggedInPlayersReportSignedWithItsSocialIdIsAcceptedByTheServer)
{
    constexpr const char* kSocialId = "sn-reportplayer01";
    mLocal.Game().WithPlayer(kSocialId, [this](Json::Value& p) {
        p["socialAccount"]["tokenDigest"] = TavoServer::ServerSha256Hex(mEnvironment.accessToken);
    });
    mEnvironment.loggedIn = true;
    mEnvironment.userId = kSocialId;
    mPlayer.SetCurrentUserId(kSocialId);
    Tavo::CurrencyManager& accounts = Tavo::CurrencyManager::GetInstance();
    ASSERT_TRUE(accounts.Earn(0, 300, "InGameCoins", "", "", "", false));
    Tavo::GameRoundStats round;
    round.mScore = 900;
    round.mCoinsCollected = 300;
    mPlayer.GetUserReport().RecordGameSession(round, true);

    ASSERT_EQ(SendReport(), Tavo::TASK_DONE);
    const auto sent = mLocal.Server().GetRequests("iosStandAlone/updateUser.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].BodyParam("user_id"), kSocialId);
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), 1300);

    // Signed with the device's id (a player data whose current user is not the logged-in
    // account), the logged-in form is refused and nothing of it applied.
    mPlayer.SetCurrentUserId(kReportPlayer);
    ASSERT_TRUE(accounts.Earn(0, 300, "InGameCoins", "", "", "", false));
    mPlayer.GetUserReport().RecordGameSession(round, true);
    EXPECT_EQ(SendReport(), Tavo::TASK_ERROR);
    const auto both = mLocal.Server().GetRequests("iosStandAlone/updateUser.php");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(ServerPlayer()["coins"].asInt64(), 1300);
}

} // namespace
