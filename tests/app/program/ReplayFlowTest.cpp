// Replays as the player meets them, under Xvfb against the local game server: a rival's replay
// in a tournament's ranks is the round that rival played, and the player's own best round plays
// again from the weekly leaderboard. So that a rival's round is one the program itself recorded
// (its boosts, rare gem and finisher), the server's data is given the player's own round of the
// contest as the one round its rivals played. Each replay plays the recorded round's boosts and
// rare gem whatever the watcher has equipped, ends on the recorded score and board, and gives the
// watcher's own loadout back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ShowsText;

// Window points: the menu's CHAMPIONS, the lobby's Weekly Blitz card; in its information
// (which opens on its ranks once the player has joined) PLAY; the rare-gem offer's NO THANKS.
constexpr const char* kWeeklyBlitz = "wait MainMenu\nframes 240\ntap 355 210\nframes 60\nidle\nframes 30\ntap 320 475\n"
                                     "wait TourInfoAndLB\nframes 40\n";
// The end popup's CLOSE, at a replay's end or over it (the back key's).
constexpr const char* kCloseReplay = "tap 210 570\n";

class ReplayFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ReplayFlowTest() : ProgramFlowTest("replayflow")
    {
        // Only the lobby and rounds through the rare-gem offer: those unlocks alone (FeatureUnlockFlowTest plays them open).
        mProfileFlags = TavoProgramTest::kTournamentRoundsUnlocked;
        mPlayerName = "Velinor";
    }

    // Every line of the program's log that holds `marker`, from the marker on, in order.
    std::vector<std::string> LogLines(const std::string& marker) const
    {
        std::istringstream lines(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"));
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);)
            if (const size_t at = line.find(marker); at != std::string::npos)
                found.push_back(line.substr(at));
        return found;
    }
    // "score N ... board B" of a log line: the part a replay must end on as its round did.
    static std::string ScoreAndBoard(const std::string& line)
    {
        const size_t score = line.find("score ");
        const size_t comma = line.find(',', score);
        const size_t board = line.find("board ");
        if (score == std::string::npos || board == std::string::npos) return std::string();
        return line.substr(score, comma - score) + " " + line.substr(board);
    }
    std::string PlayerId()
    {
        const auto requests = mLocal.Server().GetRequests("kruspV2/getTournamentProgress.php");
        return requests.empty() ? std::string() : TavoServer::LocalGame::PlayerIdOf(requests.front());
    }
    Json::Value ServerPlayer() { return mLocal.Game().GetPlayer(PlayerId()); }
    // The player whose round the last replay request of Weekly Blitz asked for.
    std::string ReplayAskedFor()
    {
        const auto requests = mLocal.Server().GetRequests("kruspV2/getReplayData.php");
        if (requests.empty() || requests.back().Param("tour_id") != "weekly-blitz")
            return std::string();
        return requests.back().BodyParam("replay_user_id");
    }
    // The server's data file of that name (written aside and renamed into place: the server never
    // reads half a file).
    void WriteServerData(const std::string& name, const Json::Value& data)
    {
        fs::create_directories(mDir / "server" / "data");
        const fs::path file = mDir / "server" / "data" / name;
        std::ofstream(file.string() + ".new") << TavoServer::WriteJson(data);
        fs::rename(file.string() + ".new", file);
    }
    // From now on the server's rivals of Weekly Blitz have played one round, the player's own
    // last round of it as the server kept it: the data's only round recorded under the contest's
    // rules, so the first rival scores it (and ranks second, after the player of the same score)
    // and the others none.
    void WriteRivalsPlayingThePlayersRound()
    {
        const Json::Value round = ServerPlayer()["tournaments"]["weekly-blitz"]["replay"];
        ASSERT_TRUE(round.isObject());
        Json::Value tournaments;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), tournaments));
        Json::Value entry(Json::objectValue);
        for (const Json::Value& tour : tournaments["tournaments"])
            if (tour["tournamentId"].asString() == "weekly-blitz")
                entry["ruleSet"] = tour["ruleSet"];
        ASSERT_TRUE(entry["ruleSet"].isObject());
        entry["rounds"].append(round);
        Json::Value data(Json::objectValue);
        data["ruleSetRounds"].append(entry);
        WriteServerData("rivalrounds.json", data);
    }
    // The share (in hundredths) of the WATCH button's place in a shot of the ranks with the slider
    // of `row` open (150 x 30 within the button at 420 across, 475 down for the second row, 80
    // lower a row) drawn in `colour`: the button's own green while WATCH is offered, that green
    // at half its brightness while it is withheld.
    static constexpr uint32_t kOfferedGreen = 0x289650, kWithheldGreen = 0x144B28;
    static int WatchIn(const std::string& shot, int row, uint32_t colour)
    {
        const int top = 460 + 80 * (row - 2);
        const auto near = [colour](uint32_t c) { return TavoProgramTest::NearColour(c, colour, 12); };
        return TavoProgramTest::CountPixels(shot, 345, top, 495, top + 30, near) * 100 / (150 * 30);
    }
    // Taps at a row of the ranks, shot of its open slider, and at its WATCH, which offers nothing:
    // the shot as `name`.png, the texts after the tap as `name`.txt.
    std::string TapWithheldWatch(int row, const std::string& name)
    {
        const int y = 350 + 80 * (row - 1);
        return "tap 300 " + std::to_string(y) + "\nframes 40\nshot " + At(name + ".png") + "\ntap 420 " +
               std::to_string(y + 45) + "\nframes 60\ntexts " + At(name + ".txt") + "\n";
    }
    // A row's WATCH was withheld: drawn dimmed, and its tap played no replay round and
    // asked the server for none (`asked`: the replay requests before the run); the ranks stayed.
    void ExpectWatchWithheld(int row, const std::string& name, size_t asked)
    {
        EXPECT_LT(WatchIn(At(name + ".png"), row, kOfferedGreen), 5) << name;
        EXPECT_GT(WatchIn(At(name + ".png"), row, kWithheldGreen), 40) << name;
        EXPECT_EQ(mLocal.Server().CountRequests("kruspV2/getReplayData.php"), asked) << name;
        const std::string shown = TavoProgramTest::FileText(At(name + ".txt"));
        EXPECT_EQ(shown.find("Text_ReplayClose"), std::string::npos) << name << "\n" << shown;
        EXPECT_TRUE(
            ShowsText(TavoProgramTest::ReadScreenTexts(At(name + ".txt")), "Text_TournamentName", "Weekly Blitz"))
            << name << "\n"
            << shown;
    }
    // A start that opens Weekly Blitz's ranks and the slider of the rival that played the
    // player's round: the round's header differs from what this device holds now, so its WATCH
    // is withheld.
    void ExpectTheRivalsReplayRefused(const std::string& arguments = std::string())
    {
        const size_t asked = mLocal.Server().CountRequests("kruspV2/getReplayData.php");
        ASSERT_EQ(
            RunProgram(std::string(kWeeklyBlitz) + "idle\nframes 60\n" + TapWithheldWatch(2, "refused"), arguments),
            "");
        ExpectWatchWithheld(2, "refused", asked);
    }
    // A start that opens Weekly Blitz's ranks and watches the rival that played the player's round
    // (`watch`: the taps to its WATCH) to the end: the end popup says so, and the replay ended on
    // the recorded score and on `played`, the round's score and board.
    void ExpectTheRivalsReplayEndsAsPlayed(const std::string& watch, const std::string& played,
                                           const std::string& arguments = std::string())
    {
        ASSERT_EQ(RunProgram(std::string(kWeeklyBlitz) + "idle\nframes 60\n" + watch +
                                 "wait GenericPopup\nframes 30\ntexts " + At("complete.txt") + "\n" + kCloseReplay +
                                 "wait TourInfoAndLB\nframes 40\n",
                             arguments),
                  "");
        EXPECT_TRUE(
            ShowsText(TavoProgramTest::ReadScreenTexts(At("complete.txt")), "Text_Notify_Header", "REPLAY COMPLETE"))
            << TavoProgramTest::FileText(At("complete.txt"));
        const std::string replayed = LastLogLine("replay over ");
        EXPECT_NE(replayed.find("(the recorded score)"), std::string::npos) << replayed;
        EXPECT_EQ(ScoreAndBoard(replayed), played);
    }
};

constexpr const char* kPlay = "tap 320 825\n";
constexpr const char* kNoGemOffer = "wait HarvestView\nframes 20\ntap 440 690\nwait BoostLoadOutView\nframes 30\n";
// On the loadout: the Detonator card of the grid and its USE; HOME and the question's YES.
constexpr const char* kEquipDetonator = "tap 536 523\nframes 20\ntap 210 540\nframes 30\n";
// The first slot's card (the Detonator the contest's loadout kept) and its REMOVE.
constexpr const char* kRemoveFirstSlot = "tap 150 260\nframes 30\ntap 430 540\nframes 30\n";
constexpr const char* kGoHome = "tap 170 885\nframes 40\ntap 210 570\nwait MainMenu\nframes 60\n";
// In the ranks: the second row (the rival that played the player's round, after the player's own
// row) opens its slider, whose WATCH plays the rival's replay; the replay's end asks whether to
// watch again, and its CLOSE leaves.
constexpr const char* kWatchTheRival = "tap 300 430\nframes 40\ntap 420 475\nwait GameUI\n";
// The first row's WATCH, the first row shown of the server's own rivals.
constexpr const char* kWatchFirstRow = "tap 300 350\nframes 40\ntap 420 395\nwait GameUI\n";
// The same with a shot of the open slider first.
std::string WatchTheRivalShot(const std::string& shot)
{
    return "tap 300 430\nframes 40\nshot " + shot + "\ntap 420 475\nwait GameUI\n";
}

// The slot cards of a loadout's texts that show a level: the five grid cards, and the slots that
// hold a boost.
int LevelCards(const TavoProgramTest::ScreenTexts& texts)
{
    int found = 0;
    for (const auto& [key, text] : texts)
        found += key == "Text_Level_Number" && text.rfind("LVL ", 0) == 0;
    return found;
}

TEST_F(ReplayFlowTest, ARivalsReplayIsTheRecordedRoundAndTheWatchersLoadoutComesBack)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The round the server records: the Detonator equipped and a rare gem. The stroked round
    // starts at the offer; the Detonator goes in once the loadout shows.
    const std::string round = TavoProgramTest::RoundByStrokes(1);
    ASSERT_EQ(round.rfind(kNoGemOffer, 0), 0u);
    // The first start closes the promotion over its first main menu.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitz + kPlay + kNoGemOffer + kEquipDetonator +
                             round.substr(std::string(kNoGemOffer).size()),
                         "--rare-gem vozevor"),
              "");
    const std::string played = ScoreAndBoard(LastLogLine("round over: "));
    ASSERT_FALSE(played.empty());
    EXPECT_NE(LastLogLine("round rare gem: vozevor"), "");
    EXPECT_EQ(LastLogLine("round boosts: "), "round boosts: Detonator");
    ASSERT_TRUE(TavoProgramTest::WaitFor(
        [this] { return ServerPlayer()["tournaments"]["weekly-blitz"]["replay"].isObject(); }));
    WriteRivalsPlayingThePlayersRound();

    // The watcher plays another rare gem now; the next start's contest loadout still holds the
    // Detonator, which the watcher takes out, leaving a loadout of no boost. The watcher goes home
    // and watches the rival that played the player's round, then starts a round of their own from
    // the loadout.
    const std::string failure = RunProgram(
        std::string(kWeeklyBlitz) + kPlay + kNoGemOffer + "texts " + At("before.txt") + "\n" + kRemoveFirstSlot +
            kGoHome +
            "tap 355 210\nframes 60\nidle\nframes 30\ntap 320 475\nwait TourInfoAndLB\nidle\nframes 60\n"
            "shot " +
            At("ranks.png") + "\n" + kWatchTheRival + "wait GenericPopup\nframes 30\ntexts " + At("complete.txt") +
            "\nshot " + At("complete.png") + "\n" + kCloseReplay + "wait TourInfoAndLB\nframes 40\n" + kPlay +
            kNoGemOffer + "texts " + At("after.txt") + "\ntap 470 885\nwait GameUI\nframes 30\n",
        "--rare-gem rodudezIziru");
    ASSERT_EQ(failure, "");
    EXPECT_EQ(ReplayAskedFor(), "bot-1");
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("complete.txt")), "Text_Notify_Header", "REPLAY COMPLETE"));
    // The replay played the recorded boosts and rare gem and ended on the recorded score and board.
    const std::string replayed = LastLogLine("replay over ");
    EXPECT_NE(replayed.find("(the recorded score)"), std::string::npos) << replayed;
    EXPECT_EQ(ScoreAndBoard(replayed), played);
    EXPECT_EQ(LastLogLine("replay rare gem: "), "replay rare gem: vozevor");
    // The restart kept the contest's loadout: the grid's five cards and the Detonator's slot. The
    // watcher's own loadout and gem are back after the replay: its slots show no boost, only the
    // grid's five cards, and the round after the replay plays no boost and the watcher's gem.
    EXPECT_EQ(LevelCards(TavoProgramTest::ReadScreenTexts(At("before.txt"))), 6);
    EXPECT_EQ(LevelCards(TavoProgramTest::ReadScreenTexts(At("after.txt"))), 5);
    const std::vector<std::string> boosts = LogLines("round boosts: ");
    ASSERT_GE(boosts.size(), 2u);
    EXPECT_EQ(boosts[boosts.size() - 2], "round boosts: Detonator") << "the replay's";
    EXPECT_EQ(boosts.back(), "round boosts: none") << "the watcher's round after it";
    EXPECT_EQ(LastLogLine("round rare gem: "), "round rare gem: rodudezIziru");
}

// The recorded round names the finisher it was played with, the default one of the server: its
// configuration and its content, each with its checksum. The rival that played it offers its
// WATCH, while a rival that played no round offers none. Once the server's configuration of that
// finisher differs, the rival's row, whose header names the finisher, offers no WATCH either: the
// replay is refused as a finisher that differs before anything is fetched.
TEST_F(ReplayFlowTest, ARivalsReplayNamesItsFinisherAndIsRefusedOnceTheFinisherDiffers)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitz + kPlay + TavoProgramTest::RoundByStrokes(1)), "");
    ASSERT_TRUE(TavoProgramTest::WaitFor(
        [this] { return ServerPlayer()["tournaments"]["weekly-blitz"]["replay"].isObject(); }));
    WriteRivalsPlayingThePlayersRound();
    const Json::Value rozazi =
        ServerPlayer()["tournaments"]["weekly-blitz"]["replay"]["replay_asset_dependency"]["rozazi_data"];
    EXPECT_EQ(rozazi["config_name"].asString(), "finisher-default") << rozazi.toStyledString();
    EXPECT_EQ(rozazi["asset_name"].asString(), "finisher_default") << rozazi.toStyledString();
    for (const char* checksum : {"config_checksum", "asset_checksum"}) {
        const std::string text = rozazi[checksum].asString();
        EXPECT_EQ(text.size(), 32u) << checksum << " " << text;
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << checksum << " " << text;
    }
    // The ranks: the rival of the player's round second, offering WATCH; then, its slider closed
    // by a tap beside it, the third row (a rival without a round), whose WATCH offers nothing.
    const size_t asked = mLocal.Server().CountRequests("kruspV2/getReplayData.php");
    ASSERT_EQ(RunProgram(std::string(kWeeklyBlitz) + "idle\nframes 60\ntap 300 430\nframes 40\nshot " +
                         At("offered.png") + "\ntap 100 900\nframes 40\n" + TapWithheldWatch(3, "none")),
              "");
    EXPECT_GT(WatchIn(At("offered.png"), 2, kOfferedGreen), 40);
    ExpectWatchWithheld(3, "none", asked);

    // The server renames its finisher: the configuration the device gets next differs from the
    // one the round was played with.
    Json::Value finishers;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("finishers.json"), finishers));
    finishers["configs"][0]["label"] = "Gem Blaster II";
    WriteServerData("finishers.json", finishers);
    ExpectTheRivalsReplayRefused();
    EXPECT_EQ(LastLogLine("replay over "), "");
}

// A round that offered two finishers at once, the first taken at its Use and the other closed
// declined with it: the round names the taken one, and the rival's replay of it plays that offer
// again, passes over the other's decline and ends on the recorded score and board.
TEST_F(ReplayFlowTest, ARoundOfTwoFinisherOffersReplaysTheTakenOneToTheRecordedScore)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value finishers;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("finishers.json"), finishers));
    Json::Value second = finishers["configs"][0];
    second["id"] = "finisher-ember";
    second["assetId"] = "finisher_ember";
    second["label"] = "Ember Burst";
    finishers["configs"].append(second);
    WriteServerData("finishers.json", finishers);
    // The stroked round, whose offers the upper panel's Use answers.
    std::string round = TavoProgramTest::RoundByStrokes(1);
    const std::string end = "wait GameEnd\nframes 120\n";
    ASSERT_EQ(round.substr(round.size() - end.size()), end);
    round = round.substr(0, round.size() - end.size()) + "wait FinisherPopup\nframes 30\ntap 220 400\n" + end;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitz + kPlay + round), "");
    EXPECT_NE(LastLogLine("finisher offer shown: finisher-ember "), "");
    EXPECT_NE(LastLogLine("finisher offered: finisher-default, taken"), "");
    const std::string played = ScoreAndBoard(LastLogLine("round over: "));
    ASSERT_FALSE(played.empty());
    ASSERT_TRUE(TavoProgramTest::WaitFor(
        [this] { return ServerPlayer()["tournaments"]["weekly-blitz"]["replay"].isObject(); }));
    const Json::Value rozazi =
        ServerPlayer()["tournaments"]["weekly-blitz"]["replay"]["replay_asset_dependency"]["rozazi_data"];
    EXPECT_EQ(rozazi["config_name"].asString(), "finisher-default") << rozazi.toStyledString();
    WriteRivalsPlayingThePlayersRound();
    ExpectTheRivalsReplayEndsAsPlayed(kWatchTheRival, played);
}

// The recorded round names the Detonator it was played with. A device whose bundle lacks the
// Detonator's in-round art cannot play it: the rival that played the round offers no WATCH there,
// and nothing is fetched, while with the art the same rival offers it.
TEST_F(ReplayFlowTest, ARivalsReplayIsRefusedWhereTheArtOfItsBoostIsMissing)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string round = TavoProgramTest::RoundByStrokes(1);
    ASSERT_EQ(round.rfind(kNoGemOffer, 0), 0u);
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitz + kPlay + kNoGemOffer + kEquipDetonator +
                         round.substr(std::string(kNoGemOffer).size())),
              "");
    EXPECT_EQ(LastLogLine("round boosts: "), "round boosts: Detonator");
    ASSERT_TRUE(TavoProgramTest::WaitFor(
        [this] { return ServerPlayer()["tournaments"]["weekly-blitz"]["replay"].isObject(); }));
    const Json::Value boosts =
        ServerPlayer()["tournaments"]["weekly-blitz"]["replay"]["replay_asset_dependency"]["boosts_data"];
    ASSERT_TRUE(boosts.isArray());
    EXPECT_EQ(boosts[0]["name"].asString(), "Detonator") << boosts.toStyledString();
    WriteRivalsPlayingThePlayersRound();

    // With the build's bundle the rival's WATCH is offered.
    ASSERT_EQ(RunProgram(std::string(kWeeklyBlitz) + "idle\nframes 60\ntap 300 430\nframes 40\nshot " +
                         At("offered.png") + "\n"),
              "");
    EXPECT_GT(WatchIn(At("offered.png"), 2, kOfferedGreen), 40);

    // The same bundle without the Detonator's in-round art, at either resolution.
    const fs::path bundle = fs::path(TavoProgramTest::kGameProgram).parent_path() / "../../resources/bundle";
    ASSERT_TRUE(fs::exists(bundle / "main.rsb")) << bundle;
    const fs::path without = mDir / "bundle";
    fs::copy(bundle, without, fs::copy_options::recursive);
    for (const char* group : {"COCOS_DETONATOR_GAME_1X.rsg", "COCOS_DETONATOR_GAME_2X.rsg"})
        ASSERT_TRUE(fs::remove(without / group)) << group;
    ExpectTheRivalsReplayRefused("--bundle '" + without.string() + "'");
    EXPECT_EQ(LastLogLine("replay over "), "");
}

// A rival's slider shows what its round was played with: the Detonator's picture and level in
// the first boost slot, the other two slots empty, and the round's rare gem; a rival without a
// round shows the empty slots. At the Detonator's highest level the level reads "Max".
TEST_F(ReplayFlowTest, ARivalsSliderShowsTheBoostsAndTheGemItsRoundWasPlayedWith)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string round = TavoProgramTest::RoundByStrokes(1);
    ASSERT_EQ(round.rfind(kNoGemOffer, 0), 0u);
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitz + kPlay + kNoGemOffer + kEquipDetonator +
                             round.substr(std::string(kNoGemOffer).size()),
                         "--rare-gem vozevor"),
              "");
    ASSERT_TRUE(TavoProgramTest::WaitFor(
        [this] { return ServerPlayer()["tournaments"]["weekly-blitz"]["replay"].isObject(); }));
    const Json::Value played = ServerPlayer()["tournaments"]["weekly-blitz"]["replay"];
    const Json::Value& detonator = played["replay_asset_dependency"]["boosts_data"][0];
    ASSERT_EQ(detonator["name"].asString(), "Detonator") << played["replay_asset_dependency"].toStyledString();
    const int level = detonator["level"].asInt();
    WriteRivalsPlayingThePlayersRound();
    // The slider of the second row (the rival that played the round), then of the third (a rival
    // without a round), 80 pixels lower.
    const std::string sliders = "tap 300 430\nframes 40\nidle\nshot " + At("played.png") + "\ntexts " +
                                At("played.txt") + "\ntap 100 900\nframes 40\ntap 300 510\nframes 40\nshot " +
                                At("none.png") + "\ntexts " + At("none.txt") + "\n";
    ASSERT_EQ(RunProgram(std::string(kWeeklyBlitz) + "idle\nframes 60\n" + sliders), "");

    // The Detonator's level under its slot, the empty slots without one.
    const auto playedTexts = TavoProgramTest::ReadScreenTexts(At("played.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(playedTexts, "Level_Boost0"), "LVL " + std::to_string(level))
        << TavoProgramTest::FileText(At("played.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(playedTexts, "Level_Boost1"), "");
    EXPECT_EQ(TavoProgramTest::FirstText(playedTexts, "Level_Boost2"), "");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("none.txt")), "Level_Boost0"), "");
    // The slots' pictures: the first boost slot (30 pixels square at 295, 385 for the second row)
    // shows the Detonator's cyan icon, the gem's slot (at 510) the gem's violet picture; the
    // rival without a round shows the empty slots' dark plates there.
    const auto cyan = [](uint32_t c) { return (c >> 16 & 0xFF) < 100 && (c >> 8 & 0xFF) > 150 && (c & 0xFF) > 180; };
    const auto violet = [](uint32_t c) { return (c >> 16 & 0xFF) > 80 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) > 150; };
    constexpr int kSquare = 30 * 30;
    EXPECT_GT(TavoProgramTest::CountPixels(At("played.png"), 295, 385, 325, 415, cyan), kSquare * 6 / 10);
    EXPECT_GT(TavoProgramTest::CountPixels(At("played.png"), 510, 385, 540, 415, violet), kSquare / 4);
    EXPECT_LT(TavoProgramTest::CountPixels(At("none.png"), 295, 465, 325, 495, cyan), kSquare / 50);
    EXPECT_LT(TavoProgramTest::CountPixels(At("none.png"), 510, 465, 540, 495, violet), kSquare / 50);

    // At the Detonator's highest level (one more than its upgrade steps) the level reads "Max".
    Json::Value boosts;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("boosts.json"), boosts));
    int highest = 0;
    for (const Json::Value& config : boosts["configs"])
        if (config["Root"]["Id"]["String"]["value"].asString() == "Detonator")
            highest = static_cast<int>(config["Root"]["Upgrade"]["Array"]["value"].size()) + 1;
    ASSERT_GT(highest, level);
    Json::Value rivals;
    ASSERT_TRUE(
        TavoServer::ParseJson(TavoProgramTest::FileText(mDir / "server" / "data" / "rivalrounds.json"), rivals));
    rivals["ruleSetRounds"][0]["rounds"][0]["replay_asset_dependency"]["boosts_data"][0]["level"] = highest;
    WriteServerData("rivalrounds.json", rivals);
    ASSERT_EQ(RunProgram(std::string(kWeeklyBlitz) + "idle\nframes 60\ntap 300 430\nframes 40\ntexts " + At("max.txt") +
                         "\n"),
              "");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("max.txt")), "Level_Boost0"), "Max")
        << TavoProgramTest::FileText(At("max.txt"));
}

// A round played with the ZIROR OVOR gem does not play again move for move: its score reaches the
// server, while its replay names nothing and the server keeps none of it.
TEST_F(ReplayFlowTest, ARoundWithTheZirorOvorGemKeepsNoReplay)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitz + kPlay + TavoProgramTest::RoundByStrokes(1) +
                             "idle\nframes 30\n",
                         "--rare-gem zirorOvor"),
              "");
    EXPECT_NE(LastLogLine("round rare gem: zirorOvor"), "");
    ASSERT_TRUE(TavoProgramTest::WaitFor([this] {
        return ServerPlayer()["tournaments"]["weekly-blitz"].get("score", 0).asInt64() > 0;
    })) << ServerPlayer()["tournaments"].toStyledString();
    EXPECT_FALSE(ServerPlayer()["tournaments"]["weekly-blitz"]["replay"].isObject())
        << ServerPlayer()["tournaments"]["weekly-blitz"].toStyledString();
}

// A round with the program's configured gem names the player's own copy of it and its gem
// character: the gem by the checksum of its configuration, the character by its configuration's
// and its content's. The loadout meanwhile offers no replay of the last round (its button is
// hidden). The rival's replay starts with that gem where both are the same, and watched to its
// end ends on the recorded score and board; once the server's configuration of the character
// differs, it is refused as a gem that differs: the rival's row offers no WATCH.
TEST_F(ReplayFlowTest, ARoundsReplayNamesItsConfiguredGemAndItsCharacterAndIsRefusedOnceTheCharacterDiffers)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The stroked round without its end: the configured gem's scratch-off prize stands before the
    // results, picked by taps at its middle tile.
    std::string round = TavoProgramTest::RoundByStrokes(1);
    const std::string end = "wait GameEnd\nframes 120\n";
    ASSERT_EQ(round.substr(round.size() - end.size()), end);
    round = round.substr(0, round.size() - end.size()) + "tapuntil GameEnd 320 490\nframes 120\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitz + kPlay + round, "--rare-gem duzoria"), "");
    EXPECT_NE(LastLogLine("round rare gem: duzoria"), "");
    const std::string played = ScoreAndBoard(LastLogLine("round over: "));
    ASSERT_FALSE(played.empty());
    ASSERT_TRUE(TavoProgramTest::WaitFor(
        [this] { return ServerPlayer()["tournaments"]["weekly-blitz"]["replay"].isObject(); }));
    WriteRivalsPlayingThePlayersRound();
    const Json::Value gem =
        ServerPlayer()["tournaments"]["weekly-blitz"]["replay"]["replay_asset_dependency"]["raregem_data"];
    EXPECT_EQ(gem["name"].asString(), "duzoria") << gem.toStyledString();
    EXPECT_EQ(gem["character_config_name"].asString(), "character-duzoria") << gem.toStyledString();
    EXPECT_EQ(gem["character_asset_name"].asString(), "character_duzoria") << gem.toStyledString();
    for (const char* checksum : {"checksum", "character_config_checksum", "character_asset_checksum"}) {
        const std::string text = gem[checksum].asString();
        EXPECT_EQ(text.size(), 32u) << checksum << " " << text;
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << checksum << " " << text;
    }

    // The watcher plays another gem now. The loadout after that round shows no REPLAY, and a tap
    // where its button sits (575, 140 of the window) asks nothing; then HOME, and the first
    // rival's WATCH: the replay round starts with the recorded gem, and the back key's CLOSE
    // leaves it.
    const std::string failure =
        RunProgram(std::string(kWeeklyBlitz) + kPlay + kNoGemOffer + "texts " + At("loadout.txt") +
                       "\ntap 575 140\nframes 40\ntexts " + At("tapped.txt") + "\n" + kGoHome +
                       "tap 355 210\nframes 60\nidle\nframes 30\ntap 320 475\nwait TourInfoAndLB\nidle\nframes 60\n" +
                       kWatchTheRival + "frames 60\ntexts " + At("playing.txt") +
                       "\nkey escape\nwait GenericPopup\nframes 30\ntexts " + At("closing.txt") + "\n" + kCloseReplay +
                       "wait TourInfoAndLB\nframes 40\n",
                   "--rare-gem rodudezIziru");
    ASSERT_EQ(failure, "");
    // The contest's loadout, with no REPLAY and no popup over it.
    for (const char* shown : {"loadout.txt", "tapped.txt"}) {
        const std::string texts = TavoProgramTest::FileText(At(shown));
        EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At(shown)), "Text_LBResets_Time", "Weekly Blitz"))
            << shown << "\n"
            << texts;
        EXPECT_EQ(texts.find("Text_Replay"), std::string::npos) << shown << "\n" << texts;
        EXPECT_EQ(texts.find("@popup"), std::string::npos) << shown << "\n" << texts;
    }
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("playing.txt")), "Text_ReplayClose", "X"))
        << TavoProgramTest::FileText(At("playing.txt"));
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("closing.txt")), "Text_Notify_Header", "CLOSE REPLAY"))
        << TavoProgramTest::FileText(At("closing.txt"));
    EXPECT_EQ(LastLogLine("replay rare gem: "), "replay rare gem: duzoria");

    // Watched to its end, the replay plays the gem's end of the round (its character's act and the
    // finisher offer it passed on) as the round did, and ends on the recorded score and board.
    ExpectTheRivalsReplayEndsAsPlayed(WatchTheRivalShot(At("offered.png")), played, "--rare-gem rodudezIziru");

    // The server's configuration of the gem character changes: the replay is refused.
    Json::Value characters;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("characters.json"), characters));
    bool changed = false;
    for (Json::Value& config : characters["configs"])
        if (config["id"].asString() == "character-duzoria") {
            config["label"] = "Duzoria II";
            changed = true;
        }
    ASSERT_TRUE(changed);
    WriteServerData("characters.json", characters);
    EXPECT_GT(WatchIn(At("offered.png"), 2, kOfferedGreen), 40);
    ExpectTheRivalsReplayRefused();
}

// A new player joins Weekly Blitz with a round of their own. After a restart the contest opens on
// its ranks, where each rival has played a round of its own under the contest's rules. WATCH on
// the first rival shown plays that rival's round, not the player's: at its end the round's screen
// shows the score the rival's row showed, the rules end on the score its round recorded, and the
// popup that says the replay is over lies over the board.
TEST_F(ReplayFlowTest, ANewPlayerWatchesATournamentRivalsOwnRoundToTheRivalsScoreUnderTheEndPopup)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kWeeklyBlitz + kPlay + TavoProgramTest::RoundByStrokes(1) +
                         "tap 450 840\nwait MainMenu\nframes 30\n"),
              "");
    ASSERT_TRUE(TavoProgramTest::WaitFor(
        [this] { return ServerPlayer()["tournaments"]["weekly-blitz"]["replay"].isObject(); }));
    const int64_t own = ServerPlayer()["tournaments"]["weekly-blitz"]["score"].asInt64();

    // The ranks; the first row's WATCH; at the replay's end the popup's texts and picture, then
    // its CLOSE.
    ASSERT_EQ(RunProgram(std::string(kWeeklyBlitz) + "idle\nframes 60\ntexts " + At("ranks.txt") + "\n" +
                         kWatchFirstRow + "wait GenericPopup\nframes 30\ntexts " + At("complete.txt") + "\nshot " +
                         At("complete.png") + "\n" + kCloseReplay + "wait TourInfoAndLB\nframes 40\n"),
              "");
    // The first row shown (the ranks show the rows about the player's own) is a rival's, with the
    // score of one of the rounds the data recorded under the contest's rules, far above the
    // player's.
    Json::Value data, tournaments;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), data));
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), tournaments));
    std::set<int64_t> recorded;
    for (const Json::Value& entry : data["ruleSetRounds"])
        if (entry["ruleSet"] == tournaments["tournaments"][0]["ruleSet"])
            for (const Json::Value& round : entry["rounds"])
                recorded.insert(round["score"].asInt64());
    ASSERT_EQ(tournaments["tournaments"][0]["tournamentId"].asString(), "weekly-blitz");
    ASSERT_FALSE(recorded.empty());
    const auto ranks = TavoProgramTest::ReadScreenTexts(At("ranks.txt"));
    const std::string shownRanks = TavoProgramTest::FileText(At("ranks.txt"));
    // The rows come after the main menu's weekly leaderboard beneath the contest.
    const size_t rows = shownRanks.find("Text_TournamentName Weekly Blitz");
    ASSERT_NE(rows, std::string::npos) << shownRanks;
    const auto after = [&shownRanks, rows](const std::string& key) {
        const size_t at = shownRanks.find("\n" + key + " ", rows);
        return at == std::string::npos
                   ? std::string()
                   : shownRanks.substr(at + key.size() + 2, shownRanks.find('\n', at + 1) - at - key.size() - 2);
    };
    const std::string name = after("Text_PlayerName");
    ASSERT_EQ(name.rfind("Rival ", 0), 0u) << shownRanks;
    EXPECT_EQ(ReplayAskedFor(), "bot-" + name.substr(6)) << "the round asked for is that rival's";
    const int64_t rival = TavoProgramTest::AmountIn(after("Text_HighScore"));
    EXPECT_EQ(recorded.count(rival), 1u) << shownRanks;
    EXPECT_GT(rival, own);
    // The replay ended on that score: on the round's screen and in the rules.
    const auto complete = TavoProgramTest::ReadScreenTexts(At("complete.txt"));
    EXPECT_TRUE(ShowsText(complete, "Text_Notify_Header", "REPLAY COMPLETE"));
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(complete, "Text_Score")), rival)
        << TavoProgramTest::FileText(At("complete.txt"));
    const std::string over = LastLogLine("replay over ");
    EXPECT_NE(over.find("(the recorded score): score " + std::to_string(rival) + ","), std::string::npos) << over;
    // The popup that says the replay is over lies over the board.
    TavoProgramTest::ExpectReplayEndPopupOverTheBoard(At("complete.png"));
}

// The weekly leaderboard's own row: its "<" opens the slider, whose WATCH plays the player's best
// round, kept with the player's record when it was played, with its own gem and boosts whatever the
// watcher has equipped since.
constexpr const char* kWatchOwnBest = "tap 555 338\nframes 40\ntap 500 385\nwait GameUI\n";
// The main menu's PLAY, to the loadout.
constexpr const char* kMenuPlay = "wait MainMenu\nidle\nframes 60\ntap 320 660\n";

TEST_F(ReplayFlowTest, ThePlayersBestRoundPlaysAgainFromTheWeeklyLeaderboardWithItsOwnGemAndBoosts)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The first round, the player's best: the seeded loadout and a rare gem.
    // The first start closes the promotion over its first main menu.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kMenuPlay + TavoProgramTest::RoundByStrokes(1) +
                             "tap 450 840\nwait MainMenu\nframes 30\n",
                         "--rare-gem vozevor"),
              "");
    const std::string played = ScoreAndBoard(LastLogLine("round over: "));
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(LastLogLine("round boosts: "), "round boosts: Scrambler, Detonator, ExtraTime");

    // Another rare gem now and the loadout emptied; then the own row's WATCH, and a round of the
    // watcher's own from the loadout after it.
    std::string script = std::string(kMenuPlay) + kNoGemOffer + "texts " + At("before.txt") + "\n";
    for (const char* slot : {"150 260", "320 260", "490 260"})
        script += std::string("tap ") + slot + "\nframes 30\ntap 430 540\nframes 30\n";
    script += "tap 170 885\nframes 40\ntap 210 570\nwait MainMenu\nframes 120\n" + std::string(kWatchOwnBest) +
              "wait GenericPopup\nframes 30\ntexts " + At("complete.txt") + "\n" + kCloseReplay + kMenuPlay +
              kNoGemOffer + "texts " + At("after.txt") + "\ntap 470 885\nwait GameUI\nframes 30\n";
    const std::string failure = RunProgram(script, "--rare-gem rodudezIziru");
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("complete.txt")), "Text_Notify_Header", "REPLAY COMPLETE"));
    const std::string replayed = LastLogLine("replay over ");
    EXPECT_NE(replayed.find("(the recorded score)"), std::string::npos) << replayed;
    EXPECT_EQ(ScoreAndBoard(replayed), played);
    EXPECT_EQ(LastLogLine("replay rare gem: "), "replay rare gem: vozevor");
    // The emptied loadout is the watcher's again: three slots held a boost, none does now, and
    // the round after the replay plays no boost and the watcher's gem.
    EXPECT_EQ(LevelCards(TavoProgramTest::ReadScreenTexts(At("before.txt"))), 8);
    EXPECT_EQ(LevelCards(TavoProgramTest::ReadScreenTexts(At("after.txt"))), 5);
    const std::vector<std::string> boosts = LogLines("round boosts: ");
    ASSERT_GE(boosts.size(), 2u);
    EXPECT_EQ(boosts[boosts.size() - 2], "round boosts: Scrambler, Detonator, ExtraTime") << "the replay's";
    EXPECT_EQ(boosts.back(), "round boosts: none") << "the watcher's round after it";
    EXPECT_EQ(LastLogLine("round rare gem: "), "round rare gem: rodudezIziru");
}

} // namespace
