// The client configuration as the program receives it, under Xvfb against the local game server:
// once it has come, a round's report goes to the server on its own (no configuration fetch and
// its follow-ups before it), and what the reply carries reaches its owners: the wallet the
// currency panel shows, the client id the support log names and the switches the features obey.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class ClientConfigFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // Only the lobby and rounds through the rare-gem offer: those unlocks alone (FeatureUnlockFlowTest plays them open).
    ClientConfigFlowTest() : ProgramFlowTest("clientconfigflow") { mProfileFlags = TavoProgramTest::kTournamentRoundsUnlocked; }

    // The game server's requests (its ".php" routes) from number `from` of the run on, by route
    // (the path after the server's base).
    std::vector<std::string> GameRequestsFrom(size_t from)
    {
        std::vector<std::string> routes;
        const std::vector<TavoServer::ServerRequest> requests = mLocal.Server().GetRequests();
        for (size_t i = from; i < requests.size(); ++i) {
            const std::string& path = requests[i].path;
            if (path.size() > 4 && path.compare(path.size() - 4, 4, ".php") == 0)
                routes.push_back(path.substr(path.find(kBase) == 0 ? std::string(kBase).size() : 0));
        }
        return routes;
    }
    static constexpr const char* kBase = "/vtr/mobile/";
    // The server's configuration as the next reply gives it, changed by `change`.
    void ChangeServerConfig(const std::function<void(Json::Value&)>& change)
    {
        const fs::path file = mDir / "server" / "data" / "config.json";
        Json::Value config;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(file), config));
        change(config);
        std::ofstream(file) << TavoServer::WriteJson(config);
    }
    std::string PlayerId()
    {
        const auto requests = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
        return requests.empty() ? std::string() : TavoServer::LocalGame::PlayerIdOf(requests.front());
    }
};

// From the main menu, once the start's requests are over, one round to its results: its report is
// the one request the round costs. The script waits at the main menu for the test to count the
// requests so far.
TEST_F(ClientConfigFlowTest, ARoundsReportCostsOneRequest)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string counted = At("counted.png"), go = At("go");
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nshot " + counted + "\nwaitfile " + go +
                               "\ntap 320 660\nwait HarvestView\nframes 20\ntap 440 690\n"
                               "wait BoostLoadOutView\nframes 10\ntap 470 885\nwait GameUI\nframes 120\n"
                               "swipe 148 249 148 318\nframes 90\nwait GameEnd\nidle\nframes 60\n";
    std::string result;
    std::thread run([&] { result = RunProgram(script, "--seed 7"); });
    size_t before = 0;
    const bool atMenu = TavoProgramTest::WaitFor([&] { return fs::exists(counted); }, 600);
    before = mLocal.Server().GetRequests().size();
    std::ofstream(go) << "go\n";
    run.join();
    ASSERT_TRUE(atMenu) << result;
    ASSERT_EQ(result, "");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/getConfigV2.php"), 1u) << "the start's configuration only";
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/updateUserV2.php"));
    EXPECT_EQ(GameRequestsFrom(before), std::vector<std::string>{"iosUniversal/updateUserV2.php"});
}

// The server's sync delay sets when the program asks for its configuration again, counted from
// the fetch that brought it: with a delay of 3 seconds, a run that stays at the main menu asks a
// second time by itself (with the configured 1800, a run asks once, as the test above counts).
// The script waits at the main menu until the test has seen the second request.
TEST_F(ClientConfigFlowTest, TheServersSyncDelayBringsTheNextConfigurationRequest)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ChangeServerConfig([](Json::Value& config) { config["syncDelay"] = "3"; });
    const std::string go = At("go");
    std::string result;
    std::thread run([&] { result = RunProgram(TavoProgramTest::kClosePromotion + "idle\nwaitfile " + go + "\n"); });
    const bool first = TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/getConfigV2.php", 1, 600);
    // Far more than the delay, far less than the default period.
    const bool again =
        first && TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/getConfigV2.php", 2, 120);
    std::ofstream(go) << "go\n";
    run.join();
    ASSERT_EQ(result, "");
    EXPECT_TRUE(again) << "the configuration was asked for "
                       << mLocal.Server().CountRequests("iosUniversal/getConfigV2.php") << " time(s)";
}

// A second start after the server changed the player's wallet, the client id it gives and a
// switch, its user reports failing: the currency panel shows the server's coins, the support log names the
// client id, and the tournaments the switch closed say so in their lobby; the server keeps the
// wallet it gave (the program reported no other total back).
TEST_F(ClientConfigFlowTest, TheReplysWalletClientIdAndSwitchReachTheirOwners)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\ntexts " + At("first.txt") + "\n"), "");
    const std::string player = PlayerId();
    ASSERT_FALSE(player.empty());
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("first.txt")), "Text_Coin")), 1000);
    mLocal.Game().WithPlayer(player, [](Json::Value& p) {
        p["coins"] = 4321;
        p["currency1"] = 77;
    });
    ChangeServerConfig([](Json::Value& config) {
        config["clientId"] = "4242";
        config["throttles"]["enableTournaments"] = 0;
    });
    // The user reports, whose replies carry the wallet too, fail in this run: the coins can come
    // with the configuration only.
    mLocal.Server().AddRoute("iosUniversal/updateUserV2.php", [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        return TavoServer::ServerReply::Status(503);
    });

    // The menu's coins once the configuration's wallet has set them.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nwaitlog Server coins Sync : s 4321 :\nframes 60\ntexts " +
                         At("menu.txt") + "\ntap 355 210\nframes 90\ntexts " + At("lobby.txt") + "\n"),
              "");
    const TavoProgramTest::ScreenTexts menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(menu, "Text_Coin")), 4321) << FirstText(menu, "Text_Coin");
    EXPECT_NE(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find("the client id is 4242"),
              std::string::npos);
    bool closed = false;
    const TavoProgramTest::ScreenTexts lobby = ReadScreenTexts(At("lobby.txt"));
    for (const auto& [name, text] : lobby)
        closed = closed || text == "Krusp Champions is currently not available, please check back soon";
    EXPECT_TRUE(closed) << "the lobby of the switched-off tournaments";
    // Nothing a refresh could bring: the lobby offers none.
    EXPECT_FALSE(TavoProgramTest::ShowsText(lobby, "Text_Refresh", "REFRESH"))
        << TavoProgramTest::FileText(At("lobby.txt"));
    const Json::Value kept = mLocal.Game().GetPlayer(player);
    EXPECT_EQ(kept["coins"].asInt64(), 4321);
    EXPECT_EQ(kept["currency1"].asInt64(), 77);
}

// A start whose client configuration fails asks for none of the configurations that follow it:
// once the main menu is shown after the failure, the ones the last start was given are applied
// from their caches (the finishers' and the gem characters'), each once in the run.
TEST_F(ClientConfigFlowTest, AfterAFailedConfigurationTheMainMenuAppliesTheCachedOnes)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\n"), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/getFinishers.php"));
    mLocal.Server().AddRoute(
        "iosUniversal/getConfigV2.php",
        [](const TavoServer::ServerRequest&, TavoServer::GameServer&) { return TavoServer::ServerReply::Status(503); });
    // The menu, then the loadout (Play, the rare gems' Play) and back to it, twice: the showing
    // after the failure applies the caches, the next one nothing more.
    const std::string toTheLoadoutAndBack = "frames 30\ntap 320 660\nwait HarvestView\nframes 20\ntap 440 690\n"
                                            "wait BoostLoadOutView\nframes 10\nkey escape\nwait MainMenu\nidle\n";
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\n" + toTheLoadoutAndBack +
                         "waitlog finisher configuration 0:\nwaitlog finisher configuration 1:\n" +
                         toTheLoadoutAndBack),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/getConfigV2.php"), 2u);
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/getFinishers.php"), 1u) << "only the first start's";
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/getGemCharacters.php"), 1u) << "only the first start's";
    // Applied once in the run, though the main menu was shown again.
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("finisher configuration 0:"), 1u) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(count("finisher configuration 1:"), 1u);
}

// With the server's switch for keeping a guest's data off, a guest's round stays reported on the
// device only: no report reaches the server. Switched on again at the next start, the kept round
// goes with that start's report, and that start's configuration request counts the round the
// device played (the server never heard of it).
TEST_F(ClientConfigFlowTest, AGuestsRoundStaysOnTheDeviceWhileTheServerKeepsNoGuestDataAndGoesOnceItDoes)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ChangeServerConfig([](Json::Value& config) { config["throttles"]["enableSaveNCUserData"] = 0; });
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\ntap 320 660\nwait HarvestView\nframes 20\ntap 440 690\n"
                         "wait BoostLoadOutView\nframes 10\ntap 470 885\nwait GameUI\nframes 120\n"
                         "swipe 148 249 148 318\nframes 90\nwait GameEnd\nidle\nframes 120\n",
                         "--seed 7"),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/updateUserV2.php"), 0u);
    const size_t firstConfigs = mLocal.Server().CountRequests("iosUniversal/getConfigV2.php");
    ASSERT_GE(firstConfigs, 1u);
    EXPECT_EQ(mLocal.Server().GetRequests("iosUniversal/getConfigV2.php").front().Param("gamesPlayed"), "0");

    ChangeServerConfig([](Json::Value& config) { config["throttles"]["enableSaveNCUserData"] = 1; });
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\n"), "");
    const auto configs = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
    ASSERT_GT(configs.size(), firstConfigs);
    EXPECT_EQ(configs[firstConfigs].Param("gamesPlayed"), "1");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/updateUserV2.php"));
    const auto reports = mLocal.Server().GetRequests("iosUniversal/updateUserV2.php");
    Json::Value rounds;
    ASSERT_TRUE(TavoServer::ParseJson(reports.front().Param("GameSessionReports"), rounds));
    EXPECT_EQ(rounds.size(), 1u) << reports.front().Param("GameSessionReports");
}

// A player the server has had no report from connects for the first time and plays a round: the
// report after that configuration also tells the spins and the games played. Once the server has taken it, the
// next start's configuration is no first connect: a start without play then has nothing to tell,
// and whatever report it sends tells neither.
TEST_F(ClientConfigFlowTest, OnlyTheReportAfterAFirstConnectTellsTheSpinsAndGamesPlayed)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A round on the first start: its report is the first one after the first connect.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\ntap 320 660\nwait HarvestView\nframes 20\ntap 440 690\n"
                         "wait BoostLoadOutView\nframes 10\ntap 470 885\nwait GameUI\nframes 120\n"
                         "swipe 148 249 148 318\nframes 90\nwait GameEnd\nidle\nframes 60\n",
                         "--seed 7"),
              "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/updateUserV2.php"));
    const auto first = mLocal.Server().GetRequests("iosUniversal/updateUserV2.php");
    EXPECT_TRUE(first.back().HasParam("gamesPlayed"));
    EXPECT_TRUE(first.back().HasParam("spins"));

    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\n"), "");
    const auto all = mLocal.Server().GetRequests("iosUniversal/updateUserV2.php");
    EXPECT_EQ(all.size(), first.size()) << "the spins and games went with the first connect's report";
    for (size_t i = first.size(); i < all.size(); ++i) {
        EXPECT_FALSE(all[i].HasParam("gamesPlayed")) << i;
        EXPECT_FALSE(all[i].HasParam("spins")) << i;
    }
}

} // namespace
