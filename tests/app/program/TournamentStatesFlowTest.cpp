// A contest's states as the player meets them, under Xvfb against the local game server playing
// the contest's side: a contest that ends while its loadout or its leaderboard is shown, a lost
// network, a barred player and a failed list of contests in the lobby, a contest that names its
// rare gem, and a score the server refuses. Each start plays one scenario; the server's data for
// it is written before.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "tools/assets/DefaultRareGemContent.h"

namespace {
namespace contest_states {

namespace fs = std::filesystem;

namespace tp = TavoProgramTest;

// The main menu's CHAMPIONS and the lobby's answers; the lobby's cards (VIP Marathon first, then
// Weekly Blitz, tapped until the information opens: a loaded machine may still be drawing the
// lobby); the information screen's PLAY; the rare-gem offer's NO THANKS; the loadout's Play.
constexpr const char* kLobby = "wait MainMenu\nframes 240\ntap 355 210\nframes 60\nidle\nframes 30\n";
constexpr const char* kVipCard = "tapuntil TourInfoAndLB 320 355\nframes 40\n";
constexpr const char* kBlitzCard = "tapuntil TourInfoAndLB 320 475\nframes 40\n";
constexpr const char* kInfoPlay = "tap 320 825\n";
constexpr const char* kNoThanks = "wait HarvestView\nframes 20\ntap 440 690\n";
constexpr const char* kLoadoutPlay = "wait BoostLoadOutView\nframes 30\ntap 470 885\n";

class TournamentStatesFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    TournamentStatesFlowTest() : TimelineFlowTest("tourstates")
    {
        // Only the lobby and rounds through the rare-gem offer: those unlocks alone (FeatureUnlockFlowTest plays them open).
        mProfileFlags = tp::kTournamentRoundsUnlocked;
        mPlayerName = "Velinor";
    }

    std::vector<TavoServer::ServerRequest> Requests(const std::string& path) { return mLocal.Server().GetRequests(path); }
    std::string PlayerId()
    {
        const auto requests = Requests("kruspV2/getTournamentProgress.php");
        return requests.empty() ? std::string() : TavoServer::LocalGame::PlayerIdOf(requests.front());
    }
    Json::Value ServerPlayer() { return mLocal.Game().GetPlayer(PlayerId()); }
    // A new player's first start (the promotion over its main menu closed), then the server's
    // record of the player's rounds in a contest with that best score (empty when the start
    // failed).
    std::string PlayerWhoJoined(const std::string& tourId, Json::Int64 score)
    {
        if (!RunProgram(tp::kClosePromotion + "frames 60\n").empty()) return std::string();
        const std::string player = PlayerId();
        if (!player.empty())
            mLocal.Game().WithPlayer(player, [&](Json::Value& p) {
                p["tournaments"][tourId]["score"] = score;
                p["tournaments"][tourId]["claimed"] = false;
            });
        return player;
    }

    // The server's contests as its default data has them, changed by `change`.
    void WriteTournaments(const std::function<void(Json::Value& data)>& change)
    {
        Json::Value data;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), data));
        change(data);
        fs::create_directories(mDir / "server" / "data");
        // Written aside and renamed into place: the server never reads half a file.
        const fs::path file = mDir / "server" / "data" / "tournaments.json";
        std::ofstream(file.string() + ".new") << TavoServer::WriteJson(data);
        fs::rename(file.string() + ".new", file);
    }
    static Json::Value& Tour(Json::Value& data, const std::string& id)
    {
        for (Json::Value& tour : data["tournaments"])
            if (tour["tournamentId"].asString() == id) return tour;
        static Json::Value none;
        return none;
    }
    // VIP Marathon's rules ask for the VOZ'E VOR rare gem; its rules are returned for more.
    static Json::Value& AskForVozeVor(Json::Value& data)
    {
        Json::Value& criteria = Tour(data, "vip-marathon")["criteria"];
        criteria["rgRequirement"] = "SpecificRG";
        criteria["rgName"] = "vozevor";
        return criteria;
    }
    // The server answers the contests' list with a failure while the flag returned is set (null
    // when the server has no such route).
    std::shared_ptr<std::atomic<bool>> FailTheContestsList()
    {
        const std::string route = "kruspV2/getAllTournaments.php";
        const TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
        if (!served)
            return nullptr;
        auto failing = std::make_shared<std::atomic<bool>>(true);
        mLocal.Server().AddRoute(
            route, [served, failing](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                return failing->load() ? TavoServer::ServerReply::Status(500) : served(request, server);
            });
        return failing;
    }
    // The server answers the route only once the file is there (a look the script writes).
    void HoldUntil(const std::string& route, const fs::path& released)
    {
        const TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
        ASSERT_TRUE(served) << route;
        mLocal.Server().AddRoute(
            route, [served, released](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                // Bounded, so that a program that never gets there still ends.
                for (int i = 0; i < 1200 && !fs::exists(released); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return served(request, server);
            });
    }
    // The contests' times are offsets into the server's week: the offset of `seconds` from now.
    static Json::Int64 OffsetFromNow(Json::Int64 seconds)
    {
        const Json::Int64 now = TavoServer::ServerClockNow();
        return now - TavoServer::WeekStart(now) + seconds;
    }
};

// The player has joined Weekly Blitz (the server's record of an earlier round). Its leaderboard
// shown, the list is fetched again every progress call frequency (two seconds here); the server
// then ends the contest (its final standings put the player first): the player's next progress
// read says so, the list is fetched once more and shows those standings, and no automatic fetch
// follows. The contest running again, its loadout is shown when the server ends it: the loadout
// says that the contest has ended by its name, as the lobby shows it.
TEST_F(TournamentStatesFlowTest, AContestTheServerEndsMidViewReloadsItsLeaderboardAndItsLoadoutNamesIt)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    const std::string player = PlayerWhoJoined("weekly-blitz", 1500);
    ASSERT_FALSE(player.empty());
    auto running = [](Json::Value& data) { data["tournamentProgressCallFrequency"] = 2; };
    // The server ends the contest ten minutes ago.
    const Json::Int64 endedOffset = OffsetFromNow(-600);
    auto ended = [endedOffset](Json::Value& data) {
        data["tournamentProgressCallFrequency"] = 2;
        Json::Value& blitz = Tour(data, "weekly-blitz");
        blitz["startOffset"] = endedOffset - 3600;
        blitz["endOffset"] = endedOffset;
    };
    WriteTournaments(running);
    mLocal.Server().ClearRequests();

    const std::string lists = "kruspV2/getTournamentLeaderboard.php";
    const std::string progress = "kruspV2/getTournamentProgress.php";
    using Clock = std::chrono::steady_clock;
    // When the server received (or answered) each request of a path.
    auto times = [this](const std::string& path, bool answered) {
        std::vector<Clock::time_point> at;
        for (const TavoServer::ServedSpan& span : mLocal.Server().GetServedSpans())
            if (span.path.find(path) != std::string::npos) at.push_back(answered ? span.answered : span.arrived);
        std::sort(at.begin(), at.end());
        return at;
    };
    auto countAfter = [](const std::vector<Clock::time_point>& at, Clock::time_point from) {
        return static_cast<size_t>(std::count_if(at.begin(), at.end(), [from](Clock::time_point t) { return t > from; }));
    };
    size_t whileRunning = 0, afterFirst = 0, afterSecond = 0;
    bool reloaded = false, settled = false;
    std::thread contest([&] {
        // The first load and two automatic fetches.
        if (!tp::WaitFor([&] { return Requests(lists).size() >= 3; }, 60)) return;
        whileRunning = Requests(lists).size();
        mLocal.Game().WithPlayer(player, [](Json::Value& p) { p["tournaments"]["weekly-blitz"]["score"] = 999999; });
        WriteTournaments(ended);
        const Clock::time_point written = Clock::now();
        // One progress read is on its way at a time: the first answered from now on may still
        // have read the running contest, the second has not. The player learns of the end from
        // one of the two, so the end's fetch arrives after the first.
        std::vector<Clock::time_point> told;
        if (!tp::WaitFor([&] { return countAfter(told = times(progress, true), written) >= 2; }, 60)) return;
        told.erase(told.begin(), std::find_if(told.begin(), told.end(), [&](Clock::time_point t) { return t > written; }));
        // The list that shows the end is one fetched after the end was written: the end's own
        // fetch, or an automatic one that crossed the progress reply and already brought it.
        reloaded = tp::WaitFor([&] { return countAfter(times(lists, false), written) >= 1; }, 60);
        // No automatic fetch follows: the player goes on reading the progress (two reads and two
        // of its call frequencies after the last fetch) and no list comes with it.
        settled = tp::WaitFor(
            [&] {
                const auto fetched = times(lists, false);
                const Clock::time_point last = fetched.empty() ? written : fetched.back();
                return countAfter(times(progress, false), last) >= 2 && Clock::now() - last > std::chrono::seconds(4);
            },
            60);
        afterFirst = countAfter(times(lists, false), written);
        afterSecond = countAfter(times(lists, false), told[1]);
        std::ofstream(At("ended.flag")) << "ended\n";
    });
    std::string failure = RunProgram(std::string(kLobby) + kBlitzCard + "texts " + At("shown.txt") + "\nwaitfile " +
                                     At("ended.flag") + "\nidle\nframes 20\ntexts " + At("final.txt") + "\n");
    contest.join();
    ASSERT_EQ(failure, "");
    const auto shown = tp::ReadScreenTexts(At("shown.txt"));
    EXPECT_TRUE(tp::ShowsText(shown, "Text_TournamentName", "Weekly Blitz")) << tp::FileText(At("shown.txt"));
    EXPECT_GE(whileRunning, 3u) << "the list is fetched again while it is shown";
    EXPECT_TRUE(reloaded) << "the list is fetched once more when the contest ends";
    EXPECT_TRUE(settled) << "no automatic fetch after the end";
    // One fetch once the end was written; an automatic one may have crossed the reply that told.
    EXPECT_GE(afterFirst, 1u);
    EXPECT_LE(afterFirst, 2u) << "no automatic fetch after the end";
    // After the second reply that could tell, the end's own fetch may still be on its way, and on a
    // loaded machine an automatic fetch the program sent before it read that reply may arrive
    // after it too; `settled` shows none follows.
    EXPECT_LE(afterSecond, 2u) << "no automatic fetch after the end";
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("final.txt")), "Text_HighScore", "999,999")) << tp::FileText(At("final.txt"));

    // Running again; PLAY, NO THANKS, and the loadout shown when the server ends the contest.
    WriteTournaments(running);
    std::thread end([&] {
        if (tp::WaitFor([&] { return fs::exists(At("loadout.txt")); }, 120)) WriteTournaments(ended);
    });
    failure = RunProgram(std::string(kLobby) + kBlitzCard + kInfoPlay + kNoThanks + "wait BoostLoadOutView\nframes 30\ntexts " +
                         At("loadout.txt") + "\nwait GenericPopup\nframes 20\ntexts " + At("ended.txt") +
                         "\ntap 320 570\nwait MainMenu\n");
    end.join();
    ASSERT_EQ(failure, "");
    const auto endedTexts = tp::ReadScreenTexts(At("ended.txt"));
    EXPECT_EQ(tp::FirstText(endedTexts, "Text_Notify_Header"), "Weekly Blitz has ended") << tp::FileText(At("ended.txt"));
    EXPECT_TRUE(tp::ShowsText(endedTexts, "Text_Notify_Desc",
                          "The Contest you are trying to play has ended. A new one can be played from the lobby"));
}

// The contest's leaderboard asks for each rival's picture under the address the server gave, an
// opaque key in place of the rival's id, and draws it on the rival's row.
TEST_F(TournamentStatesFlowTest, TheLeaderboardsRowsFetchTheRivalsPicturesUnderOpaqueKeys)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_FALSE(PlayerWhoJoined("weekly-blitz", 1500).empty());
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram(std::string(kLobby) + kBlitzCard + "idle\nframes 10\nshot " + At("rows.png") + "\n"), "");
    std::vector<std::string> pictures;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
        if (request.path.find("kruspV2/profilePicture/") != std::string::npos)
            pictures.push_back(request.path);
    ASSERT_FALSE(pictures.empty()) << "the rivals' rows ask for their pictures";
    for (const std::string& path : pictures) {
        EXPECT_EQ(path.find("bot-"), std::string::npos) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".png") << path;
    }
    // Drawn: down the column of the rows' pictures, the rivals' discs each in a colour of their
    // own; the player's own row is the one its animation tinted green.
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("rows.png"), shot));
    std::set<uint32_t> discs;
    for (int y = 320; y < 700; y += 4) {
        const uint32_t colour = shot.At(150, y);
        bool known = false;
        for (uint32_t seen : discs)
            known = known || TavoProgramTest::NearColour(seen, colour, 12);
        if (!known)
            discs.insert(colour);
    }
    EXPECT_GE(discs.size(), 5u) << "the rivals' pictures, each its own colour, between the rows' plates";
    bool ownRow = false;
    for (int y = 320; y < 780 && !ownRow; y += 4)
        ownRow = TavoProgramTest::NearColour(shot.At(300, y), 0x32965A, 10);
    EXPECT_TRUE(ownRow) << "the player's row is tinted green";
}

// The lobby's header glows while the lobby is shown: its timeline loops on the header and the
// line of light along it brightens between two looks.
TEST_F(TournamentStatesFlowTest, TheLobbysHeaderGlowsWhileTheLobbyIsShown)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + Shots("header")), "");
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("header1.txt")), "TitleText", "Weekly Blitz"))
        << tp::FileText(At("header1.txt"));
    // The header's line of light, along the bottom of its plate, on the window.
    ExpectTimelineMoves("header", "Layer_HeaderDecor", "animation_GlowLoop", {50, 285, 590, 302});
}

// While a contest's leaderboard is on its way its tab shows the loading layer, whose spinner
// turns: the layer's looping animation runs on it and the spinner's pixels move between two
// looks. Once the server answers, the rows replace it.
TEST_F(TournamentStatesFlowTest, TheLeaderboardsLoadingLayerTurnsUntilTheRowsCome)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_FALSE(PlayerWhoJoined("vip-marathon", 12345).empty());
    // The leaderboard is held until the script's last look at the loading layer is written.
    HoldUntil("kruspV2/getTournamentLeaderboard.php", At("loading3.txt"));
    // The player has joined, so the card opens the leaderboard tab.
    ASSERT_EQ(RunProgram(std::string(kLobby) + kVipCard + Shots("loading") + "idle\nframes 30\ntexts " +
                         At("rows.txt") + "\n"),
              "");
    ExpectTimelineMoves("loading", "Layer_TournamentError", "animation_Loading", {250, 400, 390, 540});
    const auto rows = tp::ReadScreenTexts(At("rows.txt"));
    EXPECT_TRUE(tp::ShowsText(rows, "Text_PlayerName", "Rival 5")) << tp::FileText(At("rows.txt"));
    EXPECT_LT(tp::TimelineFrame(rows, "Layer_TournamentError", "animation_Loading"), 0) << "still loading";
}

// While the contests are on their way the lobby covers its list with the loading layer, whose
// spinner turns; once the server lists them, the list replaces it.
TEST_F(TournamentStatesFlowTest, TheLobbysLoadingLayerTurnsUntilTheContestsCome)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    HoldUntil("kruspV2/getAllTournaments.php", At("lobby3.txt"));
    ASSERT_EQ(RunProgram(tp::kClosePromotion + "frames 240\ntap 355 210\nframes 60\n" + Shots("lobby") +
                         "idle\nframes 30\ntexts " + At("listed.txt") + "\n"),
              "");
    ExpectTimelineMoves("lobby", "Layer_TournamentError", "animation_Loading", {290, 330, 350, 395});
    const auto listed = tp::ReadScreenTexts(At("listed.txt"));
    EXPECT_TRUE(tp::ShowsText(listed, "TitleText", "Weekly Blitz")) << tp::FileText(At("listed.txt"));
    EXPECT_LT(tp::TimelineFrame(listed, "Layer_TournamentError", "animation_Loading"), 0) << "still loading";
}

// On a contest's leaderboard the tie button opens the tie-breaker's tool tip with a tap's sound and
// a row opens the player's slider with one; a tap beside either closes it with the closing sound.
TEST_F(TournamentStatesFlowTest, TheLeaderboardsToolTipAndSliderOpenAndCloseWithTheirSounds)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_FALSE(PlayerWhoJoined("vip-marathon", 12345).empty());
    // TIE, beside it, a row, beside it: each look once the tap has had its frames.
    const std::string taps[] = {"560 220", "320 900", "320 500", "320 900"};
    std::string script = std::string(kLobby) + kVipCard + "idle\nframes 20\n";
    for (int i = 0; i < 4; ++i)
        script += "tap " + taps[i] + "\nframes 20\ntexts " + At("look" + std::to_string(i) + ".txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--sound-log '" + At("sound.txt") + "'"), "");
    const std::string tip = "Tied players are ranked by their tie-breaker score.";
    const struct {
        bool tip, slider;
    } shown[] = {{true, false}, {false, false}, {false, true}, {false, false}};
    for (int i = 0; i < 4; ++i) {
        const auto look = tp::ReadScreenTexts(At("look" + std::to_string(i) + ".txt"));
        const std::string text = tp::FileText(At("look" + std::to_string(i) + ".txt"));
        EXPECT_EQ(tp::ShowsText(look, "Text_ToolTip", tip), shown[i].tip) << i << "\n" << text;
        EXPECT_EQ(tp::ShowsText(look, "Text_WatchReplay", "WATCH"), shown[i].slider) << i << "\n" << text;
    }
    // The sounds after the information screen's opening, in the order the taps made them.
    std::vector<std::string> sounds;
    std::istringstream log(tp::FileText(At("sound.txt")));
    for (std::string line; std::getline(log, line);)
        if (line == "Play_generic_open")
            sounds.clear();
        else if (line.rfind("Play_generic_", 0) == 0)
            sounds.push_back(line);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_generic_tap", "Play_generic_close", "Play_generic_tap",
                                                "Play_generic_close"}));
}

// A contest whose rules name a boost waits for that boost's in-round art: VIP Marathon names one
// whose art is not on the device, so its information asks the player to wait and its PLAY starts
// nothing; Weekly Blitz names one whose art is here and shows no notice.
TEST_F(TournamentStatesFlowTest, AContestsInformationWaitsForTheArtOfTheBoostsItsRulesName)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    WriteTournaments([](Json::Value& data) {
        Tour(data, "vip-marathon")["criteria"]["maxBoosts"] = 3;
        Tour(data, "vip-marathon")["criteria"]["boosts"][0]["boost"] = "Gembacker";
        Tour(data, "weekly-blitz")["criteria"]["boosts"][0]["boost"] = "ExtraTime";
    });
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + kVipCard + "texts " + At("vip.txt") + "\n" + kInfoPlay +
                         "frames 60\nidle\ntexts " + At("played.txt") + "\n"),
              "");
    const auto vip = tp::ReadScreenTexts(At("vip.txt"));
    EXPECT_TRUE(tp::ShowsText(vip, "Text_DLC", "Please wait a few seconds while your content loads..."))
        << tp::FileText(At("vip.txt"));
    const std::string played = tp::FileText(At("played.txt"));
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("played.txt")), "Text_DLC",
                              "Please wait a few seconds while your content loads..."))
        << played;
    EXPECT_EQ(played.find("BoostLoadOutView"), std::string::npos) << played;
    EXPECT_EQ(played.find("HarvestView"), std::string::npos) << played;

    ASSERT_EQ(RunProgram(std::string(kLobby) + kBlitzCard + "texts " + At("blitz.txt") + "\n"), "");
    const auto blitz = tp::ReadScreenTexts(At("blitz.txt"));
    EXPECT_TRUE(tp::ShowsText(blitz, "Text_TournamentName", "Weekly Blitz")) << tp::FileText(At("blitz.txt"));
    EXPECT_EQ(blitz.count("Text_DLC"), 0u) << tp::FileText(At("blitz.txt"));
}

// VIP Marathon asks for the rare gem the server's content serves: a new player's first start is
// still downloading it (the server holds the gem's files until the player has seen the contest's
// information), so the information asks the player to wait. Once the gem's content is installed
// the notice says it has loaded, and PLAY offers the contest's gem.
TEST_F(TournamentStatesFlowTest, AContestsInformationTellsWhenTheContentItWaitedForHasLoaded)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    WriteTournaments([](Json::Value& data) {
        Json::Value& criteria = Tour(data, "vip-marathon")["criteria"];
        criteria["rgRequirement"] = "SpecificRG";
        criteria["rgName"] = Tavo::DefaultAssets::kServedRareGem;
    });
    // The route of the gems' files ("dudu/<gem>/<file>"), wrapped: the served gem's wait for the
    // information's texts (a bound only so that a program that never shows them cannot hang the
    // test).
    const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*/*";
    const TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
    ASSERT_TRUE(served);
    const std::string gemFolder = std::string("/") + Tavo::DefaultAssets::kServedRareGem + "/";
    const fs::path shown = At("waiting.txt");
    mLocal.Server().AddRoute(route, [=](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
        if (request.path.find(gemFolder) != std::string::npos)
            tp::WaitFor([&] { return fs::exists(shown); }, 120);
        return served(request, server);
    });
    std::string installed;
    for (const std::string& group : ServedGemGroups())
        installed += "waitfile " + ScriptContentFolder() + group + ".rsg\n";
    // The lobby without waiting for the program's requests to settle: the gem's are held.
    ASSERT_EQ(RunProgram(tp::kClosePromotion + "frames 240\ntap 355 210\nframes 60\n" + kVipCard + "texts " +
                         At("waiting.txt") + "\n" + installed + "idle\nframes 30\ntexts " + At("loaded.txt") + "\n" +
                         kInfoPlay + "wait HarvestView\nframes 20\ntexts " + At("offer.txt") + "\n"),
              "");
    const auto waiting = tp::ReadScreenTexts(At("waiting.txt"));
    EXPECT_TRUE(tp::ShowsText(waiting, "Text_TournamentName", "VIP Marathon")) << tp::FileText(At("waiting.txt"));
    EXPECT_TRUE(tp::ShowsText(waiting, "Text_DLC", "Please wait a few seconds while your content loads..."))
        << tp::FileText(At("waiting.txt"));
    const auto loaded = tp::ReadScreenTexts(At("loaded.txt"));
    EXPECT_TRUE(tp::ShowsText(loaded, "Text_DLC", "Content loaded successfully!")) << tp::FileText(At("loaded.txt"));
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("offer.txt")), "Text_GemName"), ServedGemUpper())
        << tp::FileText(At("offer.txt"));
}

// VIP Marathon asks for the VOZ'E VOR rare gem and gives it free on the first entry: a new player's
// PLAY offers the gem for nothing, and the loadout shows it equipped at no cost. A player
// who has played the contest before (the server's record of an earlier round) is offered the gem
// at its price.
TEST_F(TournamentStatesFlowTest, AContestsRareGemComesFreeOnTheFirstEntryOnly)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    WriteServerWithoutFinishers();
    WriteTournaments([](Json::Value& data) { AskForVozeVor(data)["isFirstRGFree"] = true; });
    // The offer's ACTIVATE (200, 690).
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + kVipCard + kInfoPlay + "wait HarvestView\nframes 20\ntexts " +
                         At("free.txt") + "\ntap 200 690\nwait BoostLoadOutView\nidle\nframes 60\ntexts " +
                         At("taken.txt") + "\n"),
              "");
    const auto free = tp::ReadScreenTexts(At("free.txt"));
    EXPECT_EQ(tp::FirstText(free, "Text_GemName"), "VOZ'E VOR") << tp::FileText(At("free.txt"));
    EXPECT_TRUE(tp::ShowsText(free, "Text_Coin", "Free!")) << tp::FileText(At("free.txt"));
    // The loadout shows the gem equipped, at the price it was paid: nothing.
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("taken.txt")), "Text_RGCoins", "0")) << tp::FileText(At("taken.txt"));

    const std::string player = PlayerId();
    ASSERT_FALSE(player.empty());
    mLocal.Game().WithPlayer(player, [](Json::Value& p) {
        p["tournaments"]["vip-marathon"]["score"] = 1000;
        p["tournaments"]["vip-marathon"]["claimed"] = false;
    });
    ASSERT_EQ(RunProgram(std::string(kLobby) + kVipCard + kInfoPlay + "wait HarvestView\nframes 20\ntexts " +
                         At("priced.txt") + "\n"),
              "");
    const auto priced = tp::ReadScreenTexts(At("priced.txt"));
    EXPECT_EQ(tp::FirstText(priced, "Text_GemName"), "VOZ'E VOR") << tp::FileText(At("priced.txt"));
    EXPECT_FALSE(tp::ShowsText(priced, "Text_Coin", "Free!")) << tp::FileText(At("priced.txt"));
}

// Weekly Blitz names no rare gem and leaves the offer before its rounds to the usual choice. The
// player's data names VOZ'E VOR as the gem to offer next, and the usual choice waits five more
// rounds before it offers one: PLAY goes straight to the loadout (the named gem would have been
// offered first), and the player's data no longer names the gem.
TEST_F(TournamentStatesFlowTest, AContestThatLeavesTheOfferToItsUsualChoiceForgetsTheGemNamedBefore)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    WriteTournaments([](Json::Value& data) {
        Json::Value& criteria = Tour(data, "weekly-blitz")["criteria"];
        criteria["rgRequirement"] = "none";
        criteria["defaultRgUpSell"] = true;
    });
    tp::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, true,
        [](Tavo::PlayerDataCache& player) {
            player.mCounters.mHarvestedGem = "vozevor";
            player.mNextRareGemOffer = 5;
            player.mGamesSinceRareGemOffer = 0;
        });
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + kBlitzCard + kInfoPlay + "wait BoostLoadOutView\nidle\ntexts " +
                         At("loadout.txt") + "\n"),
              "");
    // The loadout, with no gem equipped: nothing was offered or taken on the way.
    const auto loadout = tp::ReadScreenTexts(At("loadout.txt"));
    EXPECT_TRUE(tp::ShowsText(loadout, "Text_RGInvite", "RARE GEM +")) << tp::FileText(At("loadout.txt"));
    EXPECT_EQ(loadout.count("Text_GemName"), 0u) << tp::FileText(At("loadout.txt"));
    std::string named = "unread";
    tp::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
        [&named](Tavo::PlayerDataCache& player) { named = player.mCounters.mHarvestedGem; });
    EXPECT_EQ(named, "");
}

// The lobby's cards draw what their contests name: Weekly Blitz the backdrop and icon the server
// draws for it; VIP Marathon, which names none, its category's backer and the default icon; and
// Next Week's Sprint, made a rare contest naming pictures the server does not have, the rare
// backer and the default icon, as a picture that never comes leaves them. Weekly Blitz's
// information shows its icon too.
TEST_F(TournamentStatesFlowTest, TheLobbysCardsDrawTheirContestsPicturesOrTheirCategorysArt)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    WriteTournaments([](Json::Value& data) {
        Json::Value& next = Tour(data, "next-week");
        next["category"] = "rare";
        next["bgPicture"] = "no-such-backdrop";
        next["iconPicture"] = "no-such-icon";
    });
    // The first two cards as the lobby opens; the list then dragged up to its end for the third.
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + "texts " + At("lobby.txt") + "\nshot " + At("cards.png") +
                         "\nframes 20\nshot " + At("cards-later.png") +
                         "\ndrag 320 520 320 320\nframes 30\nidle\nframes 10\nshot " + At("scrolled.png") +
                         "\ntapuntil TourInfoAndLB 320 480\nframes 40\nidle\nframes 10\ntexts " + At("info.txt") +
                         "\nshot " + At("info.png") + "\n"),
              "");
    const auto lobby = tp::ReadScreenTexts(At("lobby.txt"));
    EXPECT_TRUE(tp::ShowsText(lobby, "TitleText", "Next Week's Sprint")) << tp::FileText(At("lobby.txt"));
    tp::Screenshot shot, later, scrolled;
    ASSERT_TRUE(tp::ReadScreenshot(At("cards.png"), shot));
    ASSERT_TRUE(tp::ReadScreenshot(At("cards-later.png"), later));
    ASSERT_TRUE(tp::ReadScreenshot(At("scrolled.png"), scrolled));
    // vip first, then rare: each card's backdrop over the left of its middle (clear of its texts
    // and its icon), and its icon below the icon's middle (the default icon's blue between its
    // star's points). The cards' sheen sweeps across the whole card on the frames' clock, so on a
    // loaded machine it may lie over two of the points, or over the icon's, in one picture: of two
    // pictures 20 frames apart, the one it covers least counts.
    struct Card {
        const char* name;
        int middle;
        uint32_t backdrop;
    };
    for (const Card& card : {Card{"VIP Marathon", 355, 0x2E5AA8}, Card{"Next Week's Sprint", 475, 0x7A3CC8}}) {
        int backdrop = 0;
        for (const tp::Screenshot* picture : {&shot, &later}) {
            int points = 0;
            for (int x = 160; x <= 240; x += 20)
                points += tp::NearColour(picture->At(x, card.middle + 10), card.backdrop, 28) ? 1 : 0;
            backdrop = std::max(backdrop, points);
        }
        EXPECT_GE(backdrop, 4) << card.name << ": " << std::hex << shot.At(160, card.middle + 10) << " then "
                               << later.At(160, card.middle + 10);
        EXPECT_TRUE(tp::NearColour(shot.At(100, card.middle + 14), 0x1C2C60, 28) ||
                    tp::NearColour(later.At(100, card.middle + 14), 0x1C2C60, 28))
            << card.name << ": " << std::hex << shot.At(100, card.middle + 14) << " then "
            << later.At(100, card.middle + 14);
    }
    // Weekly Blitz, the last card, in the picture of the list's end: the rows of the list where the
    // server's teal backdrop shows left of the title, and where its orange icon does.
    int teal = 0, orange = 0;
    for (int y = 300; y < 545; ++y) {
        teal += tp::NearColour(scrolled.At(200, y), 0x159290, 28) ? 1 : 0;
        orange += tp::NearColour(scrolled.At(100, y), 0xF08C1E, 28) ? 1 : 0;
    }
    EXPECT_GE(teal, 40) << "Weekly Blitz's backdrop";
    EXPECT_GE(orange, 30) << "Weekly Blitz's icon";
    // Its information shows the same icon beside its name.
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("info.txt")), "Text_TournamentName", "Weekly Blitz"))
        << tp::FileText(At("info.txt"));
    tp::Screenshot info;
    ASSERT_TRUE(tp::ReadScreenshot(At("info.png"), info));
    // The icon's square (the information screen's sheen may sweep across part of it).
    int iconPixels = 0;
    for (int y = 120; y <= 200; y += 4)
        for (int x = 60; x <= 140; x += 4)
            iconPixels += tp::NearColour(info.At(x, y), 0xF08C1E, 28) ? 1 : 0;
    EXPECT_GE(iconPixels, 150) << std::hex << info.At(100, 160);
    // Neither shows on the cards of the first picture.
    for (int y = 300; y < 530; ++y) {
        EXPECT_FALSE(tp::NearColour(shot.At(200, y), 0x159290, 28)) << y;
        EXPECT_FALSE(tp::NearColour(shot.At(100, y), 0xF08C1E, 28)) << y;
    }
    // The server was asked for each picture named, and had no picture of the unknown names.
    std::set<std::string> asked;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
        if (request.path.find("tournamentPicture/") != std::string::npos)
            asked.insert(request.path.substr(request.path.find_last_of('/') + 1));
    EXPECT_EQ(asked, (std::set<std::string>{"blitz-backdrop.png", "blitz-icon.png", "no-such-backdrop.png",
                                            "no-such-icon.png"}));
}

// The lobby holds its own sheet (its cards' backers and place tags) while it is loaded with the
// main menu: the cards draw their category's backer from it; the sheet goes when the menu makes
// way for a contest's gem offer and loadout, is back, the backer drawn again, when the player
// comes home to the lobby, and goes at the end.
TEST_F(TournamentStatesFlowTest, TheLobbyHoldsItsCardsSheetWhileItIsLoaded)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    // Weekly Blitz's PLAY, NO THANKS; on the loadout HOME and the question's YES.
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + "shot " + At("first.png") + "\n" + kBlitzCard + kInfoPlay +
                         kNoThanks + "wait BoostLoadOutView\nframes 30\ntap 170 885\nframes 40\ntap 210 570\n" +
                         "wait MainMenu\nframes 60\n" + kLobby + "shot " + At("again.png") + "\n"),
              "");
    std::vector<std::string> sheet;
    std::istringstream log(tp::FileText(mDir / "data/Caches/L1_VexLog.txt"));
    for (std::string line; std::getline(log, line);) {
        if (line.find("tournament lobby: its sheet Scene_Tournament/2x.plist is added") != std::string::npos)
            sheet.push_back("added");
        if (line.find("tournament lobby: its sheet Scene_Tournament/2x.plist is removed") != std::string::npos)
            sheet.push_back("removed");
        if (line.find("the tournament look behind BoostLoadOutView") != std::string::npos)
            sheet.push_back("loadout");
    }
    EXPECT_EQ(sheet, (std::vector<std::string>{"added", "removed", "loadout", "added", "removed"}));
    // VIP Marathon's card, the first: its vip backer left of its middle, both times the lobby showed.
    for (const char* name : {"first.png", "again.png"}) {
        tp::Screenshot shot;
        ASSERT_TRUE(tp::ReadScreenshot(At(name), shot)) << name;
        int points = 0;
        for (int x = 160; x <= 240; x += 20)
            points += tp::NearColour(shot.At(x, 365), 0x2E5AA8, 28) ? 1 : 0;
        EXPECT_GE(points, 4) << name << ": " << std::hex << shot.At(160, 365);
    }
}

// The network goes while the lobby lists the contests (the local server stops): the lobby says so
// at once. The server then bars the player from tournaments: the next start's lobby tells the
// player so, lists no contest and offers no REFRESH.
TEST_F(TournamentStatesFlowTest, TheLobbyTellsALostNetworkAndABarredPlayer)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    const int port = mLocal.Server().GetPort();
    std::thread network([&] {
        if (tp::WaitFor([&] { return fs::exists(At("lobby.txt")); }, 120))
            StopServerKeepingItsPort();
    });
    const std::string failure =
        RunProgram(tp::kClosePromotion + kLobby + "texts " + At("lobby.txt") + "\noffline\nframes 10\ntexts " + At("lost.txt") + "\n");
    network.join();
    std::string restartError;
    ASSERT_TRUE(mLocal.Start(restartError, port)) << restartError;
    ASSERT_EQ(failure, "");
    const auto lobby = tp::ReadScreenTexts(At("lobby.txt"));
    EXPECT_TRUE(tp::ShowsText(lobby, "TitleText", "Weekly Blitz")) << tp::FileText(At("lobby.txt"));
    const auto lost = tp::ReadScreenTexts(At("lost.txt"));
    EXPECT_TRUE(tp::ShowsText(lost, "ErrorText", "Check your device settings and then REFRESH"))
        << tp::FileText(At("lost.txt"));
    EXPECT_TRUE(tp::ShowsText(lost, "Text_Refresh", "REFRESH")) << tp::FileText(At("lost.txt"));

    const std::string player = PlayerId();
    ASSERT_FALSE(player.empty());
    mLocal.Game().WithPlayer(player, [](Json::Value& p) { p["tournamentBan"] = true; });
    ASSERT_EQ(RunProgram(std::string(kLobby) + "texts " + At("banned.txt") + "\n"), "");
    const auto banned = tp::ReadScreenTexts(At("banned.txt"));
    const std::string shownBanned = tp::FileText(At("banned.txt"));
    EXPECT_TRUE(tp::ShowsText(banned, "Text_Ban", "This account cannot play tournaments.")) << shownBanned;
    EXPECT_FALSE(tp::ShowsText(banned, "TitleText", "Weekly Blitz")) << shownBanned;
    EXPECT_FALSE(tp::ShowsText(banned, "Text_Refresh", "REFRESH")) << shownBanned;
}

// The server fails the contests' list while the player opens the lobby: the lobby says it could
// not load the contests and offers REFRESH. The server then lists them again; the lobby asks for
// nothing by itself (once the program is idle it still shows the error), and REFRESH lists them.
TEST_F(TournamentStatesFlowTest, TheLobbysRefreshAsksAgainForTheContestsTheServerFailedToList)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    const std::string route = "kruspV2/getAllTournaments.php";
    const auto failing = FailTheContestsList();
    ASSERT_TRUE(failing);
    size_t failed = 0;
    std::thread server([&] {
        if (!tp::WaitFor([&] { return fs::exists(At("failed.txt")); }, 120))
            return;
        failed = Requests(route).size();
        failing->store(false);
        std::ofstream(At("answering.flag")) << "answering\n";
    });
    // The error layer's REFRESH (320, 470).
    const std::string failure =
        RunProgram(tp::kClosePromotion + kLobby + "texts " + At("failed.txt") + "\nwaitfile " + At("answering.flag") +
                   "\nidle\nframes 60\ntexts " + At("still.txt") + "\ntap 320 470\nframes 30\nidle\nframes 30\ntexts " +
                   At("listed.txt") + "\n");
    server.join();
    ASSERT_EQ(failure, "");
    EXPECT_GE(failed, 1u) << "the lobby asked for the contests";
    for (const char* shown : {"failed.txt", "still.txt"}) {
        const auto texts = tp::ReadScreenTexts(At(shown));
        EXPECT_TRUE(tp::ShowsText(texts, "GenericErrorText", "An error occured while loading Contests"))
            << shown << "\n"
            << tp::FileText(At(shown));
        EXPECT_TRUE(tp::ShowsText(texts, "Text_Refresh", "REFRESH")) << shown << "\n" << tp::FileText(At(shown));
        EXPECT_FALSE(tp::ShowsText(texts, "TitleText", "Weekly Blitz")) << shown << "\n" << tp::FileText(At(shown));
    }
    const auto listed = tp::ReadScreenTexts(At("listed.txt"));
    EXPECT_TRUE(tp::ShowsText(listed, "TitleText", "Weekly Blitz")) << tp::FileText(At("listed.txt"));
    EXPECT_TRUE(tp::ShowsText(listed, "TitleText", "VIP Marathon")) << tp::FileText(At("listed.txt"));
    EXPECT_EQ(Requests(route).size(), failed + 1) << "REFRESH asked once, and nothing else did";
}

// A start whose client configuration the server fails: the lobby waits for the contests. The
// network then goes (the local server stops): the lobby says so and offers REFRESH. Once the
// network is back the lobby asks for nothing by itself; REFRESH asks for the configuration, and
// the contests follow it.
TEST_F(TournamentStatesFlowTest, TheLobbysRefreshBeforeTheConfigurationCameAsksForIt)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    // The first start has the server's switches, tournaments on among them, kept for the next.
    ASSERT_EQ(RunProgram(tp::kClosePromotion + "frames 60\n"), "");
    const std::string config = "iosUniversal/getConfigV2.php";
    const std::string contests = "kruspV2/getAllTournaments.php";
    mLocal.Server().AddRoute(config, [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        return TavoServer::ServerReply::Status(500);
    });
    mLocal.Server().ClearRequests();
    const int port = mLocal.Server().GetPort();
    size_t refused = 0, atRestart = 0, asked = 0, contestsAtRestart = 0, contestsAsked = 0;
    std::string restartError;
    bool restarted = false;
    std::thread network([&] {
        if (!tp::WaitFor([&] { return fs::exists(At("waiting.txt")); }, 120))
            return;
        refused = Requests(config).size();
        StopServerKeepingItsPort();
        if (!tp::WaitFor([&] { return fs::exists(At("lost.txt")); }, 120))
            return;
        // The server comes back with its own answers.
        restarted = mLocal.Start(restartError, port);
        atRestart = Requests(config).size();
        contestsAtRestart = Requests(contests).size();
        std::ofstream(At("back.flag")) << "back\n";
        // What was asked for before REFRESH (the script taps it once this is counted).
        if (!tp::WaitFor([&] { return fs::exists(At("still.txt")); }, 120))
            return;
        asked = Requests(config).size();
        contestsAsked = Requests(contests).size();
        std::ofstream(At("counted.flag")) << "counted\n";
    });
    // The error layer's REFRESH (320, 470).
    const std::string failure = RunProgram(
        std::string(kLobby) + "texts " + At("waiting.txt") + "\noffline\nframes 10\ntexts " + At("lost.txt") +
        "\nwaitfile " + At("back.flag") + "\nonline\nidle\nframes 60\ntexts " + At("still.txt") + "\nwaitfile " +
        At("counted.flag") + "\ntap 320 470\nframes 30\nidle\nframes 30\ntexts " + At("listed.txt") + "\n");
    network.join();
    ASSERT_TRUE(restarted) << restartError;
    ASSERT_EQ(failure, "");
    EXPECT_GE(refused, 1u) << "the start asked for the configuration";
    const auto waiting = tp::ReadScreenTexts(At("waiting.txt"));
    EXPECT_FALSE(tp::ShowsText(waiting, "TitleText", "Weekly Blitz")) << tp::FileText(At("waiting.txt"));
    EXPECT_FALSE(tp::ShowsText(waiting, "Text_Refresh", "REFRESH")) << tp::FileText(At("waiting.txt"));
    for (const char* shown : {"lost.txt", "still.txt"}) {
        const auto texts = tp::ReadScreenTexts(At(shown));
        EXPECT_TRUE(tp::ShowsText(texts, "ErrorText", "Check your device settings and then REFRESH"))
            << shown << "\n"
            << tp::FileText(At(shown));
        EXPECT_TRUE(tp::ShowsText(texts, "Text_Refresh", "REFRESH")) << shown << "\n" << tp::FileText(At(shown));
    }
    EXPECT_EQ(asked, atRestart) << "nothing asked for the configuration before REFRESH";
    EXPECT_EQ(contestsAsked, contestsAtRestart) << "nothing asked for the contests before REFRESH";
    EXPECT_GT(Requests(config).size(), asked) << "REFRESH asked for the configuration";
    const auto listed = tp::ReadScreenTexts(At("listed.txt"));
    EXPECT_TRUE(tp::ShowsText(listed, "TitleText", "Weekly Blitz")) << tp::FileText(At("listed.txt"));
    EXPECT_TRUE(tp::ShowsText(listed, "TitleText", "VIP Marathon")) << tp::FileText(At("listed.txt"));
}

// As above, the configuration failed and the network went and came back, the lobby offers REFRESH;
// the server now holds the configuration's reply. REFRESH asks for the configuration, which the
// program waits for in front of the lobby; a second REFRESH while that request is on its way asks
// for nothing more (the lobby under the wait still shows its error). The server answers, and the
// contests follow the configuration.
TEST_F(TournamentStatesFlowTest, TheLobbysRefreshAsksNothingMoreWhileTheConfigurationItAskedForIsOnItsWay)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_EQ(RunProgram(tp::kClosePromotion + "frames 60\n"), "");
    const std::string config = "iosUniversal/getConfigV2.php";
    const std::string contests = "kruspV2/getAllTournaments.php";
    mLocal.Server().ScriptFailure(config, {TavoServer::ScriptedFailure::Kind::Status, 500, 1000});
    mLocal.Server().ClearRequests();
    const int port = mLocal.Server().GetPort();
    size_t atRestart = 0, heldAsked = 0, contestsHeld = 0, beforeRelease = 0;
    int heldAtRefresh = 0;
    std::string restartError;
    bool restarted = false;
    std::thread server([&] {
        if (!tp::WaitFor([&] { return fs::exists(At("waiting.txt")); }, 120))
            return;
        StopServerKeepingItsPort();
        if (!tp::WaitFor([&] { return fs::exists(At("lost.txt")); }, 120))
            return;
        // The server comes back answering, its configuration held.
        mLocal.Server().ClearScripts();
        mLocal.Server().HoldReplies(config);
        restarted = mLocal.Start(restartError, port);
        atRestart = Requests(config).size();
        std::ofstream(At("back.flag")) << "back\n";
        // The first REFRESH's request waits in the hold.
        if (!tp::WaitFor([&] { return mLocal.Server().CountHeld(config) >= 1; }, 120))
            return;
        heldAsked = Requests(config).size();
        contestsHeld = Requests(contests).size();
        std::ofstream(At("held.flag")) << "held\n";
        // The second REFRESH has been tapped.
        if (!tp::WaitFor([&] { return fs::exists(At("heldback.txt")); }, 120))
            return;
        heldAtRefresh = mLocal.Server().CountHeld(config);
        beforeRelease = Requests(config).size();
        mLocal.Server().ReleaseReplies(config);
        std::ofstream(At("released.flag")) << "released\n";
    });
    // The error layer's REFRESH (320, 470), tapped once the network is back and again while the
    // configuration it asked for is held.
    const std::string failure =
        RunProgram(std::string(kLobby) + "texts " + At("waiting.txt") + "\noffline\nframes 10\ntexts " +
                   At("lost.txt") + "\nwaitfile " + At("back.flag") +
                   "\nonline\nidle\nframes 30\ntap 320 470\nwaitlog lobby refresh asks for "
                   "the client configuration\nwaitfile " +
                   At("held.flag") + "\nframes 10\ntap 320 470\nframes 30\nshot " + At("heldback.png") + "\ntexts " +
                   At("heldback.txt") + "\nwaitfile " + At("released.flag") + "\nidle\nframes 30\nshot " +
                   At("listed.png") + "\ntexts " + At("listed.txt") + "\n");
    mLocal.Server().ReleaseReplies(config);
    server.join();
    ASSERT_TRUE(restarted) << restartError;
    ASSERT_EQ(failure, "");
    EXPECT_EQ(heldAsked, atRestart + 1) << "the first REFRESH asked for the configuration";
    EXPECT_EQ(heldAtRefresh, 1) << "the configuration was still held after the second REFRESH";
    EXPECT_EQ(beforeRelease, heldAsked) << "the second REFRESH asked for nothing";
    EXPECT_EQ(contestsHeld, 0u) << "no contests were asked for before the configuration came";
    const std::string log = tp::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_EQ(tp::ProgramFlowTest::LinesWith(log, "lobby refresh").size(), 1u) << "one REFRESH reached the lobby";
    EXPECT_EQ(tp::ProgramFlowTest::LinesWith(log, "INDEPENDENT_FETCH_CONFIG - Added Busy Dialog").size(), 1u)
        << "the configuration was waited for in front of the lobby";
    const auto held = tp::ReadScreenTexts(At("heldback.txt"));
    EXPECT_TRUE(tp::ShowsText(held, "ErrorText", "Check your device settings and then REFRESH"))
        << tp::FileText(At("heldback.txt"));
    EXPECT_FALSE(tp::ShowsText(held, "TitleText", "Weekly Blitz")) << tp::FileText(At("heldback.txt"));
    // The error layer stands where the list then shows the contests' cards.
    tp::Screenshot heldShot, listedShot;
    ASSERT_TRUE(tp::ReadScreenshot(At("heldback.png"), heldShot));
    ASSERT_TRUE(tp::ReadScreenshot(At("listed.png"), listedShot));
    EXPECT_GT(tp::ChangedPixels(heldShot, listedShot, 50, 330, 590, 600), 2000);
    const auto listed = tp::ReadScreenTexts(At("listed.txt"));
    EXPECT_TRUE(tp::ShowsText(listed, "TitleText", "Weekly Blitz")) << tp::FileText(At("listed.txt"));
    EXPECT_EQ(Requests(config).size(), heldAsked) << "the configuration was asked for once";
    EXPECT_GE(Requests(contests).size(), 1u) << "the contests followed the configuration";
}

// With the player's consent, the lobby's failure to load the contests and its HISTORY reach the
// server's tracking: the contests' list the server fails is tracked as the lobby's catalogue
// error, and HISTORY, once REFRESH has listed the contests, as the lobby's history action.
TEST_F(TournamentStatesFlowTest, TheLobbysFailedListAndItsHistoryAreTracked)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    WriteDirectorPostingEachSecond();
    const auto failing = FailTheContestsList();
    ASSERT_TRUE(failing);
    const fs::path tracking = mDir / "server" / "tracking.log";
    std::string tracked;
    std::thread server([&] {
        if (!tp::WaitFor([&] { return fs::exists(At("failed.txt")); }, 120))
            return;
        failing->store(false);
        std::ofstream(At("answering.flag")) << "answering\n";
        // The run ends once both events have reached the tracking.
        if (!tp::WaitFor([&] { return fs::exists(At("history.txt")); }, 120))
            return;
        tracked = tp::WaitForTexts(tracking, {"TOUR_CATALOGUE_FETCH_ERROR", "BTN_TOURNAMENT_HISTORY"});
        std::ofstream(At("tracked.flag")) << "tracked\n";
    });
    // Accept the terms, give no age, close the promotion; the lobby, its REFRESH (320, 470) and
    // its HISTORY (130, 275).
    const std::string failure =
        RunProgram(tp::kTermsAcceptedNoAge + tp::kClosePromotion + kLobby + "texts " + At("failed.txt") +
                       "\nwaitfile " + At("answering.flag") +
                       "\ntap 320 470\nframes 30\nidle\nframes 30\ntap 130 275\nwait CSTourHistory\nframes 30\ntexts " +
                       At("history.txt") + "\nwaitfile " + At("tracked.flag") + "\n",
                   "--ask-consent --no-web-engine");
    server.join();
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("failed.txt")), "GenericErrorText",
                              "An error occured while loading Contests"))
        << tp::FileText(At("failed.txt"));
    auto named = [&tracked](const char* what) {
        return tp::TrackedEvents(tracked, [what](const Json::Value& event) {
            return event["eventValue01"].asString() == what && event["eventValue02"].asString() == "TOURNAMENT_LOBBY";
        });
    };
    const std::vector<Json::Value> errors = named("TOUR_CATALOGUE_FETCH_ERROR");
    ASSERT_FALSE(errors.empty()) << tracked.substr(0, 3000);
    EXPECT_EQ(errors.front()["eventType"].asString(), "4111") << TavoServer::WriteJson(errors.front());
    const std::vector<Json::Value> history = named("BTN_TOURNAMENT_HISTORY");
    ASSERT_EQ(history.size(), 1u) << tracked.substr(0, 3000);
    EXPECT_EQ(history.front()["eventType"].asString(), "4110") << TavoServer::WriteJson(history.front());
}

// The lobby's "?" opens the help on how the contests work, which the lobby closes with CLOSE (the
// tutorial's GET STARTED is not offered there).
TEST_F(TournamentStatesFlowTest, TheLobbysHelpExplainsTheContestsAndClosesAgain)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + "tap 550 275\nwait TournamentHelp\nframes 30\ntexts " +
                         At("help.txt") + "\ntap 320 810\nwait MainMenu\nframes 30\ntexts " + At("closed.txt") + "\n"),
              "");
    const auto help = tp::ReadScreenTexts(At("help.txt"));
    EXPECT_TRUE(tp::ShowsText(help, "Text_HelpTitle", "HOW CHAMPIONS WORKS")) << tp::FileText(At("help.txt"));
    EXPECT_TRUE(tp::ShowsText(help, "Text_Close", "CLOSE")) << tp::FileText(At("help.txt"));
    EXPECT_EQ(help.count("Text_GetStarted"), 0u) << tp::FileText(At("help.txt"));
    EXPECT_EQ(tp::ReadScreenTexts(At("closed.txt")).count("Text_HelpTitle"), 0u) << tp::FileText(At("closed.txt"));
}

// Weekly Blitz asks for the Extra Time boost at level 2 or above: its information's rules name the
// boost. Its PLAY, for a player without it, leads on to the loadout, where the boost could be
// equipped; the loadout's PLAY refuses the round by a rule that names it too.
TEST_F(TournamentStatesFlowTest, AContestsRulesNameTheBoostTheyAskFor)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    WriteTournaments([](Json::Value& data) {
        Json::Value& boost = Tour(data, "weekly-blitz")["criteria"]["boosts"][0];
        boost["boost"] = "ExtraTime";
        boost["level"] = 2;
    });
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + kBlitzCard + "texts " + At("info.txt") + "\n" + kInfoPlay +
                         kNoThanks + kLoadoutPlay + "wait InvalidTourCriteriaPopup\nframes 30\ntexts " +
                         At("refused.txt") + "\n"),
              "");
    const auto info = tp::ReadScreenTexts(At("info.txt"));
    EXPECT_TRUE(tp::ShowsText(info, "Text_TRule", "Equip Extra Time at Level 2+ ")) << tp::FileText(At("info.txt"));
    const auto refused = tp::ReadScreenTexts(At("refused.txt"));
    EXPECT_TRUE(tp::ShowsText(refused, "Text_Rules", "Extra Time Boost Level 2+")) << tp::FileText(At("refused.txt"));
}

// VIP Marathon asks for the VOZ'E VOR rare gem: PLAY offers that gem, and a loadout without it is
// refused. Weekly Blitz believes no score above 0: a round that scores is refused by the server,
// and its end says the score was not accepted, not that the connection failed.
TEST_F(TournamentStatesFlowTest, AContestsOwnRareGemIsOfferedAndRequiredAndARefusedScoreIsToldAsRefused)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    WriteServerWithoutFinishers();
    WriteTournaments([](Json::Value& data) {
        AskForVozeVor(data);
        Tour(data, "weekly-blitz")["scoreLimit"] = 0;
    });
    // The first start closes the promotion over its first main menu; the next meets none.
    ASSERT_EQ(RunProgram(tp::kClosePromotion + kLobby + kVipCard + "texts " + At("info.txt") + "\n" + kInfoPlay +
                         "wait HarvestView\nframes 20\ntexts " + At("offer.txt") + "\ntap 440 690\n" + kLoadoutPlay +
                         "wait InvalidTourCriteriaPopup\nframes 30\ntexts " + At("refused.txt") + "\n"),
              "");
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("offer.txt")), "Text_GemName"), "VOZ'E VOR") << tp::FileText(At("offer.txt"));
    const auto refused = tp::ReadScreenTexts(At("refused.txt"));
    EXPECT_TRUE(tp::ShowsText(refused, "Text_Rules", "VOZ'E VOR Rare Gem")) << tp::FileText(At("refused.txt"));

    const std::string strokes = tp::BoardRowStrokes(3, 4);
    ASSERT_EQ(RunProgram(std::string(kLobby) + kBlitzCard + kInfoPlay + kNoThanks + kLoadoutPlay + "wait GameUI\nframes 90\n" +
                         strokes + "wait GameEnd\nidle\nframes 60\ntexts " + At("end.txt") + "\n"),
              "");
    const auto end = tp::ReadScreenTexts(At("end.txt"));
    const std::string shownEnd = tp::FileText(At("end.txt"));
    EXPECT_TRUE(tp::ShowsText(end, "GenericErrorText", "Your score was not accepted by the server and does not count in this Contest"))
        << shownEnd;
    EXPECT_FALSE(tp::ShowsText(end, "GenericErrorText",
                           "Your score was not considered due to error establishing connection with the server"))
        << shownEnd;
    EXPECT_EQ(ServerPlayer()["tournaments"]["weekly-blitz"].get("score", 0).asInt64(), 0) << "the server kept no score";
}

} // namespace contest_states
} // namespace
