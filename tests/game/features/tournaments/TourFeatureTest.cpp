// The tournament feature as the program runs it, against the test game server: the client
// configuration starts the fetches, the queued tasks run in the update step, the current
// tournament's rule set goes into the engine, a poke reaches the server, and the last round's
// replay file reads back and plays, its header kept until the replay is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "game/core/config/Config.h"
#include "game/core/config/ConfigKeys.h"
#include "game/core/config/RuleSetConfig.h"
#include "game/features/tournaments/TourFeature.h"
#include "gameserver/RoutesTournamentPlay.h"
#include "tests/game/core/HeadlessRound.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::TourFeature;
using Tavo::TourReplay;

class TourFeatureTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddTournamentPlayRoutes(server, tours);
        environment.userId = "u1";
        QZ::Messaging::CreateDispatcher();
        engine = KruspTest::MakeRoundEngine(1500);

        Tavo::TourFeatureServices services;
        services.network = manager.get();
        services.urls = urls;
        services.clock = [this] { return now; };
        services.callClock = [this] { return callNow; };
        services.listsShown = [this] { return listsShown; };
        services.isThrottleEnabled = [this](const std::string& name) { return enabled && name == "enableTournaments"; };
        services.isNetworkReachable = [] { return true; };
        services.gameState = [] { return 6; };
        services.setGameState = [this](int state) { states.push_back(state); };
        services.boostConfigChecksum = [this](const std::string& boost) -> std::optional<std::string> {
            const auto found = boostChecksums.find(boost);
            if (found == boostChecksums.end()) return std::nullopt;
            return found->second;
        };
        services.trackerUserId = [] { return std::string("u1"); };
        services.platformId = [] { return std::string(); };
        services.engine = [this] { return engine.get(); };
        services.documentsFolder = documents.string();
        services.pokeLimit = [] { return 1; };
        services.ownRecord = [this] { return &own; };
        services.showPopup = [this](const std::string& title, const std::string& message, const std::string&,
                                    const std::string&, const std::string&, const std::string&) {
            popups.push_back(title + ": " + message);
        };
        services.showLoader = [this] { ++loader; };
        services.hideLoader = [this] { --loader; };
        feature = std::make_unique<TourFeature>(services);
    }
    void TearDown() override
    {
        feature.reset();
        engine.reset();
        RequestTaskTest::TearDown();
    }

    // Update steps until the feature's queued tasks have all ended.
    bool RunTasks()
    {
        return NetTest::RunUntil(*driver, [this] {
            feature->Update(driver.get());
            return feature->GetPendingTaskCount() == 0;
        });
    }
    void LoadTournaments()
    {
        QZ::Messaging::GetDispatcher()->Send(Tavo::TourMessages::kClientConfigReceived, nullptr);
        ASSERT_TRUE(RunTasks());
    }

    TavoTest::GeneratedTours tours;
    double now = static_cast<double>(tours.serverNow);
    double callNow = 5000;
    bool listsShown = true;
    bool enabled = true;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    Tavo::PlayerRecord own{"u1"};
    std::vector<std::string> popups;
    std::vector<int> states;
    std::map<std::string, std::string> boostChecksums{{"Detonator", "d41d8cd98f00b204e9800998ecf8427e"}};
    int loader = 0;
    std::unique_ptr<TourFeature> feature;
};

TEST_F(TourFeatureTest, TheClientConfigurationFetchesTheTournamentsAndTheTickMovesThem)
{
    LoadTournaments();
    Tavo::TourController& controller = feature->GetController();
    ASSERT_EQ(controller.GetTourCatalogue().GetTours().size(), 3u);
    EXPECT_TRUE(controller.GetProgressHandler().HasJoinedTour("u1", "tour-1"));
    ASSERT_EQ(controller.GetSchedule().Size(), 3u);

    // tour-1 ends six days on: the one-second tick validates it once its time has come.
    auto tour = controller.GetTourCatalogue().GetTours().at("tour-1");
    ASSERT_EQ(tour->GetState(), Tavo::TourInfo::kOngoing);
    feature->Update(driver.get());
    now += 6 * 86400 + 1;
    feature->Update(driver.get());
    EXPECT_NE(tour->GetState(), Tavo::TourInfo::kOngoing);

    EXPECT_TRUE(feature->RequestLeaderboard("u1", "tour-1"));
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(feature->GetLeaderboards().GetLeaderboard("u1", "tour-1").GetRankOf("u1"), 6);
}

// Message 29 and the data layer's follow-up of the same configuration both ask for a refresh:
// the second finds the fetch in flight and adds nothing, and the tournaments load once.
TEST_F(TourFeatureTest, ASecondRefreshWhileTheFetchIsInFlightAsksForNothingMore)
{
    QZ::Messaging::GetDispatcher()->Send(Tavo::TourMessages::kClientConfigReceived, nullptr);
    const size_t pending = feature->GetPendingTaskCount();
    ASSERT_GT(pending, 0u);
    feature->RefreshFromClientConfig();
    EXPECT_EQ(feature->GetPendingTaskCount(), pending);
    // Still fetching: the catalogue is not announced as loaded before its reply is in.
    EXPECT_EQ(feature->GetController().GetTourCatalogue().GetState(), Tavo::TourCatalogue::kFetching);
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(feature->GetController().GetTourCatalogue().GetState(), Tavo::TourCatalogue::kLoaded);
    EXPECT_EQ(feature->GetController().GetTourCatalogue().GetTours().size(), 3u);
}

TEST_F(TourFeatureTest, TournamentsSwitchedOffFetchNothing)
{
    enabled = false;
    QZ::Messaging::GetDispatcher()->Send(Tavo::TourMessages::kClientConfigReceived, nullptr);
    EXPECT_EQ(feature->GetPendingTaskCount(), 0u);
    EXPECT_TRUE(feature->GetController().GetTourCatalogue().GetTours().empty());
}

// The client configuration of a player whose screen in front shows no tournaments (they are locked,
// or the start has not reached the main menu) asks for nothing; the first tick once one shows them
// asks for both lists.
TEST_F(TourFeatureTest, AConfigurationNoScreenShowsTheTournamentsForLeavesThemToTheTick)
{
    listsShown = false;
    QZ::Messaging::GetDispatcher()->Send(Tavo::TourMessages::kClientConfigReceived, nullptr);
    EXPECT_EQ(feature->GetPendingTaskCount(), 0u);
    feature->Update(driver.get());
    now += 1;
    feature->Update(driver.get());
    EXPECT_EQ(feature->GetPendingTaskCount(), 0u);
    listsShown = true;
    now += 1;
    feature->Update(driver.get());
    EXPECT_EQ(feature->GetPendingTaskCount(), 2u);
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(feature->GetController().GetTourCatalogue().GetTours().size(), 3u);
    EXPECT_TRUE(feature->GetController().GetProgressHandler().HasJoinedTour("u1", "tour-1"));
}

TEST_F(TourFeatureTest, TheCurrentTournamentsRuleSetRunsTheRoundUntilItIsCleared)
{
    LoadTournaments();
    const KruspCore::Config* normal = engine->GetConfig();
    feature->GetController().SetCurrentTour("tour-1");
    EXPECT_NE(engine->GetConfig(), normal);
    EXPECT_EQ(engine->GetConfig()->gameDuration, 60 * KruspCore::ConfigKeys::kTicksPerSecond);
    feature->GetController().ClearCurrentTour();
    EXPECT_EQ(engine->GetConfig(), normal);
}

TEST_F(TourFeatureTest, AConfirmedPokeReachesTheServerAndCountsOnTheTarget)
{
    own.mHighScore = 500;
    Tavo::PlayerRecord target("p3");
    target.mName = "Player 3";
    target.mHighScore = 300;
    feature->GetPokes().RequestPoke(&target);
    ASSERT_EQ(popups, std::vector<std::string>{"Poke: Are you sure you want to poke Player 3 ?"});
    feature->GetPokes().OnPopupAction("CONFIRM");
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(target.mPokeCount, 1);
    EXPECT_FALSE(feature->GetPokes().IsPokeRunning());
    EXPECT_EQ(loader, 0);

    // The server's limit reached: refused without a request.
    feature->GetPokes().RequestPoke(&target);
    EXPECT_EQ(popups.back(), "Poke: You can poke a person maximum once per day.\n");
    feature->GetPokes().OnPopupAction("OKAY");
    EXPECT_EQ(feature->GetPendingTaskCount(), 0u);
}

TEST_F(TourFeatureTest, AGuestsPokeIsRefusedForWantOfALoginAndNeverSent)
{
    environment.userId = "_DEFAULTUSER_";
    own.mHighScore = 500;
    Tavo::PlayerRecord target("p3");
    feature->GetPokes().RequestPoke(&target);
    ASSERT_EQ(popups, std::vector<std::string>{"Poke: You must log in to poke other players.\n"});
    feature->GetPokes().OnPopupAction("OKAY");
    EXPECT_EQ(feature->GetPendingTaskCount(), 0u);
    EXPECT_FALSE(feature->GetPokes().IsPokeRunning());
    EXPECT_EQ(target.mPokeCount, 0);
}

TEST_F(TourFeatureTest, TheLastRoundsReplayFileReadsBackAndPlaysToTheSameScore)
{
    LoadTournaments();
    feature->GetController().SetCurrentTour("tour-1");
    engine->NewGame(5489, false, false, 0);
    KruspTest::RunHeadlessRound(*engine, true, 20000);
    ASSERT_TRUE(engine->IsGameOver());
    const int64_t score = engine->GetScoreKeeper()->GetTotal();

    Tavo::ReplayHeader header;
    header.boosts = {{"", 0, ""}, {"", 0, ""}, {"", 0, ""}};
    ASSERT_TRUE(feature->SaveRoundReplay(*engine, &header));
    TourReplay read;
    std::string error;
    ASSERT_TRUE(feature->GetReplayFile().ReadReplay(read, error)) << error;
    EXPECT_EQ(read.header.score, score);
    EXPECT_EQ(read.header.boosts.size(), 3u);
    EXPECT_EQ(read.header.tourRulesetChecksum, feature->GetController().GetCurrentTourInfo()->GetRuleset()->GetChecksum());
    Tavo::StructuredData tree;
    ASSERT_TRUE(feature->GetReplayFile().LoadLastGameReplay(tree));  // what the user report sends
    EXPECT_NE(tree.GetRoot()->FindMember("replay_moves"), nullptr);

    // The replay runs under the tournament's rule set, as the live round did.
    auto replayed = KruspTest::MakeRoundEngine(1500);
    Tavo::ApplyRuleSetToConfig(feature->GetController().GetCurrentTourInfo()->GetRuleset().get(), *replayed);
    ASSERT_EQ(feature->PlayLastGameReplay(*replayed, error), TourReplay::kPlayable) << error;
    replayed->NewGame(0, false, true, 0);
    KruspTest::RunHeadlessRound(*replayed, false, 20000);
    EXPECT_EQ(replayed->GetScoreKeeper()->GetTotal(), score);

    // Outside the tournament its rule set is not there to check against.
    feature->GetController().ClearCurrentTour();
    EXPECT_EQ(feature->PlayLastGameReplay(*replayed, error), TourReplay::kRulesetDiffers);
}

TEST_F(TourFeatureTest, APlayedReplayKeepsItsHeaderUntilClosedAndThenPutsTheWatchersOwnBack)
{
    engine->NewGame(11, false, false, 0);
    KruspTest::RunHeadlessRound(*engine, true, 20000);
    ASSERT_TRUE(engine->IsGameOver());
    Tavo::ReplayHeader header;
    header.boosts = {{"Detonator", 2, boostChecksums["Detonator"]}, {"", 0, ""}, {"", 0, ""}};
    ASSERT_TRUE(feature->SaveRoundReplay(*engine, &header));
    std::string error;

    // A boost whose configuration here differs (or is missing) refuses the replay: nothing plays.
    for (const std::string& here : {std::string("0123456789abcdef0123456789abcdef"), std::string()}) {
        if (here.empty()) boostChecksums.clear(); else boostChecksums["Detonator"] = here;
        EXPECT_EQ(feature->PlayLastGameReplay(*engine, error), TourReplay::kBoostDiffers);
        EXPECT_EQ(feature->GetPlayingReplay(), nullptr);
    }
    EXPECT_TRUE(states.empty());

    boostChecksums = {{"Detonator", header.boosts[0].checksum}};
    ASSERT_EQ(feature->PlayLastGameReplay(*engine, error), TourReplay::kPlayable) << error;
    EXPECT_EQ(states, std::vector<int>{TourFeature::kStateReplay});
    const Tavo::ReplayHeader* playing = feature->GetPlayingReplay();
    ASSERT_NE(playing, nullptr);
    ASSERT_EQ(playing->boosts.size(), 3u);
    EXPECT_EQ(playing->boosts[0].name, "Detonator");
    EXPECT_EQ(playing->boosts[0].level, 2);
    EXPECT_EQ(playing->score, engine->GetScoreKeeper()->GetTotal());

    // Closing the replay restores the watcher's own once and goes back where the replay began.
    int restored = 0;
    feature->SetReplayRestore([&] { ++restored; });
    feature->FinishReplay();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(feature->GetPlayingReplay(), nullptr);
    EXPECT_EQ(states.back(), 6);
    feature->FinishReplay();
    EXPECT_EQ(restored, 1);
}

TEST_F(TourFeatureTest, AnUncollectedHeaderOrADamagedFileReplaysNothing)
{
    ASSERT_TRUE(feature->SaveRoundReplay(*engine, nullptr));
    std::string error;
    EXPECT_EQ(feature->PlayLastGameReplay(*engine, error), TourReplay::kNoHeader);

    Tavo::ReplayHeader header;
    engine->NewGame(7, false, false, 0);
    KruspTest::RunHeadlessRound(*engine, true, 20000);
    ASSERT_TRUE(feature->SaveRoundReplay(*engine, &header));
    const std::string path = feature->GetReplayFile().GetPath();
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size / 2);
    Tavo::StructuredData tree;
    EXPECT_FALSE(feature->GetReplayFile().LoadLastGameReplay(tree));
    EXPECT_EQ(feature->PlayLastGameReplay(*engine, error), TourReplay::kNoHeader);
    std::filesystem::remove(path);
    EXPECT_EQ(feature->PlayLastGameReplay(*engine, error), TourReplay::kNoHeader);
}

}  // namespace
