// The daily challenge as a player meets it: the program under Xvfb against the local game server,
// driven by an input script. The main menu's DAILY button opens today's challenge from the
// server's configuration; Play starts its round under the challenge's rules, and when the round
// is over the page comes back with the round's result interstitial; a popup shows over the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <json/json.h>

#include "BankSounds.h"
#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "tools/assets/scenes/DailyChallengeScene.h"
#include "tools/assets/RareGemArt.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class DailyChallengeFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // The reveal's steps are counted in the page's own updates; its coins fly some 140 to 200
    // frames after the page is back: pictures and texts every 4 frames over that stretch.
    static constexpr int kFlightShots = 16;
    std::string FlightShots()
    {
        std::string steps = "\nframes 36";
        for (int shot = 0; shot < kFlightShots; ++shot)
            steps += "\nframes 4\nshot " + At("flight" + std::to_string(shot) + ".png") + "\ntexts " +
                     At("flight" + std::to_string(shot) + ".txt");
        return steps;
    }
    // The default challenge, served with bronze's goal `bronzeGoal` (when above 0) and the rare gem
    // `gem` (when named) as the prize of the tier `gemTier` (0 bronze to 2 gold).
    void ServeChallenge(int bronzeGoal, int gemTier = 0, const std::string& gem = std::string())
    {
        ServeChangedChallenge([&](Json::Value& config) {
            if (bronzeGoal > 0)
                config["starCatGoals"][0] = bronzeGoal;
            if (!gem.empty()) {
                Json::Value prize;
                prize["type"] = "rareGemGrant";
                prize["value"] = gem;
                config["starCatRewards"][gemTier] = prize;
            }
        });
    }
    // The default challenge with its configuration as `change` leaves it.
    void ServeChangedChallenge(const std::function<void(Json::Value&)>& change)
    {
        Json::Value data;
        std::istringstream text(TavoServer::LocalGame::DefaultDataFile("dailychallenge.json"));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &data, nullptr));
        change(data["challenges"][0]["config"]);
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(At("server/data/dailychallenge.json")) << Json::writeString(Json::StreamWriterBuilder(), data);
    }
    void ServeGoldPrizeGem(const std::string& gem) { ServeChallenge(0, 2, gem); }
    // The sound events of the run, one a line of its sound log.
    std::vector<std::string> SoundLog() const
    {
        std::vector<std::string> sounds;
        std::istringstream log(TavoProgramTest::FileText(mDir / "sound.txt"));
        for (std::string line; std::getline(log, line);)
            sounds.push_back(line);
        return sounds;
    }
    // The coins in flight in a shot's texts, where the page says each is.
    std::vector<std::pair<int, int>> FlightCoins(int shot)
    {
        std::vector<std::pair<int, int>> found;
        const auto texts = ReadScreenTexts(At("flight" + std::to_string(shot) + ".txt"));
        const auto [from, to] = texts.equal_range("@coinflight");
        for (auto it = from; it != to; ++it) {
            int x = 0, y = 0;
            if (std::sscanf(it->second.c_str(), "%d %d", &x, &y) == 2) found.emplace_back(x, y);
        }
        return found;
    }
    // Today's challenge's id, as the server names it by its clock's day.
    static std::string TodaysChallengeId()
    {
        const std::time_t now = static_cast<std::time_t>(TavoServer::ServerClockNow());
        std::tm day{};
        gmtime_r(&now, &day);
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        return std::string("daily-") + date;
    }
    // The server's id of the player the program plays, from its configuration requests ("" before one).
    std::string ServedPlayerId()
    {
        const auto configs = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
        return configs.empty() ? std::string() : TavoServer::LocalGame::PlayerIdOf(configs.front());
    }
    // The player accepted the usage-sharing question in an earlier run: the result goes to the metrics.
    // Only DAILY is opened: its unlock alone, which a new player earns in three rounds (FeatureUnlockFlowTest plays them).
    DailyChallengeFlowTest() : ProgramFlowTest("dailychallengeflow") { mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"dailychallengeunlocked"}); }
};

TEST_F(DailyChallengeFlowTest, TodaysChallengeIsPlayedFromTheMainMenuAndItsResultIsShown)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Any score reaches bronze, whose coins the reveal pays out.
    ServeChallenge(1);
    // DAILY at (400, 830) in the menu; the page's Play at (320, 850). The challenge's round lasts
    // 30 s (900 frames) before its end phase; two rows of strokes score it.
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion +
                       "idle\nframes 30\ntap 400 830\nwait DailyChallenge\n"
                       "frames 30\ntexts " +
                       At("page.txt") + "\ntap 320 850\nwait GameUI\nframes 90\n" +
                       TavoProgramTest::BoardRowStrokes(3, 4) + "wait DailyChallenge\nframes 100\nshot " +
                       At("reveal.png") + "\ntexts " + At("reveal.txt") + FlightShots() +
                       "\nframes 300\n"  // the report on its way
                       "key escape\nwait MainMenu\nframes 10\n",
                   "--sound-log '" + At("sound.txt") + "'");
    ASSERT_EQ(failure, "");
    // The page opens to its sound and the menus' music from the menu and again after the round,
    // whose own music is the game's.
    const std::vector<std::string> sounds = SoundLog();
    const auto roundMusic = std::find(sounds.rbegin(), sounds.rend(), "set_switch_music_game");
    ASSERT_NE(roundMusic, sounds.rend()) << "no round's music";
    const auto afterRound = roundMusic.base();
    EXPECT_NE(std::find(sounds.begin(), afterRound, "Play_DC_PlayButton"), afterRound) << "none from the menu";
    const auto backSound = std::find(afterRound, sounds.end(), "Play_DC_PlayButton");
    EXPECT_NE(backSound, sounds.end()) << "none when the page was back from the round";
    EXPECT_NE(std::find(afterRound, sounds.end(), "set_switch_music_menu"), sounds.end())
        << "the round's music went on";
    // Play accepts the challenge with its sound as the round is entered; the back key slides the
    // page away with its own, once the page is back after the round.
    const auto accepted = std::find(sounds.begin(), afterRound, "Play_DC_Challengeaccept");
    EXPECT_NE(accepted, afterRound) << "Play made no sound";
    EXPECT_EQ(std::find(afterRound, sounds.end(), "Play_DC_Challengeaccept"), sounds.end());
    EXPECT_NE(std::find(backSound, sounds.end(), "Play_DC_Buttonslide"), sounds.end()) << "the back key made no sound";
    EXPECT_EQ(std::find(sounds.begin(), afterRound, "Play_DC_Buttonslide"), afterRound);
    for (const char* event : {"Play_DC_Challengeaccept", "Play_DC_Buttonslide"})
        EXPECT_TRUE(TavoProgramTest::DefaultBankPlays(event)) << event;
    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_EQ(FirstText(page, ".DC_Body.Clever_Title"), "FIVE COLOURS");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.your_score.no_score"), "NO SCORE YET");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.SC_Banner_Gold.threshold_3"), "60,000");
    const auto reveal = ReadScreenTexts(At("reveal.txt"));
    // The interstitial with the round's score and star level, and the retry now priced. The round
    // ends with the server's free finisher, so its score is whatever the act made.
    EXPECT_EQ(FirstText(reveal, ".DC_Interstitial.rank_subheadline").rfind("Star Cat Level: ", 0), 0u);
    EXPECT_FALSE(FirstText(reveal, ".DC_Interstitial.score.go_score").empty());
    EXPECT_EQ(FirstText(reveal, ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500");
    EXPECT_TRUE(fs::exists(At("reveal.png")));
    // Bronze's coins fly from its prize to the coin counter at the top: between two of the
    // pictures the page's lead coin moves up, and the picture changes along its way. The coins
    // behind the lead keep its starting place covered for a while, and the drawn lead can be a
    // step of its flight behind the page's figure, so the whole stretch between the two places
    // is compared.
    int moved = 0, changed = 0;
    for (int shot = 0; shot + 1 < kFlightShots; ++shot) {
        const auto one = FlightCoins(shot), two = FlightCoins(shot + 1);
        if (one.empty() || two.empty() || two.front().second >= one.front().second - 10)
            continue;
        ++moved;
        TavoProgramTest::Screenshot before, after;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("flight" + std::to_string(shot) + ".png"), before));
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("flight" + std::to_string(shot + 1) + ".png"), after));
        const auto [x0, x1] = std::minmax(one.front().first, two.front().first);
        const auto [y0, y1] = std::minmax(one.front().second, two.front().second);
        changed = std::max(changed, TavoProgramTest::ChangedPixels(before, after, x0 - 24, y0 - 24, x1 + 24, y1 + 24));
    }
    EXPECT_GT(moved, 0) << "no coin seen flying";
    EXPECT_GT(changed, 20);
    // The end of the reveal reported the result to the server's metrics: the challenge, the
    // attempt, the first tier's prize.
    const std::string metrics = TavoProgramTest::WaitForTexts(
        mDir / "server/metrics.log", {"DailyChallenges", "DailyChallengeID", "AttemptNumber", "PayoutType"});
    const std::size_t report = metrics.find("DailyChallenges");
    ASSERT_NE(report, std::string::npos) << metrics.substr(0, 2000);
    EXPECT_NE(metrics.find("DailyChallengeID", report), std::string::npos);
    EXPECT_NE(metrics.find("AttemptNumber", report), std::string::npos);
    EXPECT_NE(metrics.find("PayoutType", report), std::string::npos);
}

// A daily challenge's round played to its end marks the player as one who has played the
// challenge (in the profile settings) and sets the count of challenge rounds begun since the last
// finished one back to 0, from the two rounds this player left earlier; both outlast a restart.
TEST_F(DailyChallengeFlowTest, AFinishedRoundMarksTheChallengePlayedAndStartsTheAttemptCountAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, true,
        [](Tavo::PlayerDataCache& player) { player.mDailyChallengeAttemptCounter = 2; });
    const auto read = [this](bool& played, int32_t& attempts) {
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data", [&played](Tavo::GameProfileSetting& profile) { played = profile.mPlayedDailyChallengeMode; },
            false, [&attempts](Tavo::PlayerDataCache& player) { attempts = player.mDailyChallengeAttemptCounter; });
    };
    bool played = true;
    int32_t attempts = -1;
    read(played, attempts);
    ASSERT_FALSE(played);
    ASSERT_EQ(attempts, 2);
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 400 830\nwait DailyChallenge\n"
                         "frames 30\ntap 320 850\nwait GameUI\nframes 90\n" +
                         TavoProgramTest::BoardRowStrokes(3, 4) + "wait DailyChallenge\nframes 100\ntexts " +
                         At("reveal.txt") + "\n"),
              "");
    EXPECT_FALSE(FirstText(ReadScreenTexts(At("reveal.txt")), ".DC_Interstitial.score.go_score").empty());
    read(played, attempts);
    EXPECT_TRUE(played);
    EXPECT_EQ(attempts, 0);
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\n"), "");
    read(played, attempts);
    EXPECT_TRUE(played) << "kept across the restart";
    EXPECT_EQ(attempts, 0);
}

// A tier whose prize is a rare gem shows that gem's icon on its banner, with the gem's name, where
// a coin prize shows its coins. The default challenge pays coins on every tier, so this test serves
// one whose gold prize is the Voz'e Vor gem.
TEST_F(DailyChallengeFlowTest, ARareGemPrizeShowsItsGemsIconOnItsBanner)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeGoldPrizeGem("vozevor");
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntexts " +
                         At("page.txt") + "\nshot " + At("page.png") + "\n"),
              "");
    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_EQ(FirstText(page, ".DC_Prizes.SC_Banner_Gold.Reward.Text_RG"), "VOZ'E VOR");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.SC_Banner_Gold.Reward.Text_Coin"), "<none>");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.SC_Banner_Silver.Reward.Text_Coin"), "500");
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), shot));
    // The gem's icon, a disc of its own colour, fills gold's prize square (170..230 across, 670..730
    // down) and nothing else on the page; silver's square shows its coins and no gem.
    const auto countIn = [&shot](uint32_t colour, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += TavoProgramTest::NearColour(shot.At(x, y), colour, 12) ? 1 : 0;
        return count;
    };
    const int inGold = countIn(Tavo::DefaultAssets::kVozeVorHeadColour, 170, 670, 230, 730);
    EXPECT_GT(inGold, 1000) << "no gem icon on gold's banner";
    EXPECT_EQ(countIn(Tavo::DefaultAssets::kVozeVorHeadColour, 0, 0, shot.width, shot.height), inGold);
    EXPECT_EQ(countIn(Tavo::DefaultAssets::kZirorOvorBeltColour, 170, 670, 230, 730), 0) << "another gem's icon shown";
    using Colours = Tavo::DefaultAssets::DailyChallengeSceneColours;
    const uint32_t coins = static_cast<uint32_t>(Colours::kPrizeCoins[0]) << 16 |
                           static_cast<uint32_t>(Colours::kPrizeCoins[1]) << 8 | static_cast<uint32_t>(Colours::kPrizeCoins[2]);
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(200, 600), coins)) << std::hex << shot.At(200, 600);
    EXPECT_FALSE(TavoProgramTest::NearColour(shot.At(178, 700), coins, 24)) << std::hex << shot.At(178, 700);
}

// A rare gem that a reached tier pays is offered in a popup once the reveal is over, and the gem
// announces itself with its own call as the popup comes up.
TEST_F(DailyChallengeFlowTest, ARareGemPrizeTheRoundReachedIsOfferedWithTheGemsCall)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeChallenge(1, 0, "zuvevadod");
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                             "idle\nframes 30\ntap 400 830\nwait DailyChallenge\n"
                             "frames 30\ntap 320 850\nwait GameUI\nframes 90\n" +
                             TavoProgramTest::BoardRowStrokes(3, 4) +
                             "wait DailyChallenge\nwait GenericPopup\nframes 10\n",
                         "--sound-log '" + At("sound.txt") + "'"),
              "");
    const std::vector<std::string> sounds = SoundLog();
    // Bronze's star in the reveal, then the offer's popup opening, then the gem's call.
    const auto star = std::find(sounds.begin(), sounds.end(), "Play_DC_StarCat1");
    ASSERT_NE(star, sounds.end()) << "bronze was not revealed";
    const auto popup = std::find(star, sounds.end(), "Play_generic_open");
    ASSERT_NE(popup, sounds.end()) << "no popup came up after the reveal";
    EXPECT_NE(std::find(popup, sounds.end(), "play_zuvevadod_appears"), sounds.end())
        << "the gem made no call when it was offered";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "play_zuvevadod_appears"), 1);
}

// A rare gem the round won and the player chooses to play at once leaves the challenge for a normal
// round with the gem: the offer's PLAY! sounds the gem's harvest call and opens the loadout, and
// the loadout's Play starts a round that opens with the gem's intro over the board, picture and
// sound.
TEST_F(DailyChallengeFlowTest, ARareGemPrizePlayedAtOnceStartsANormalRoundWithTheGem)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeChallenge(1, 0, "zirorOvor");
    // The offer's PLAY! is the generic popup's left button; the loadout's Play at (470, 885).
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                             "idle\nframes 30\ntap 400 830\nwait DailyChallenge\n"
                             "frames 30\ntap 320 850\nwait GameUI\nframes 90\n" +
                             TavoProgramTest::BoardRowStrokes(3, 4) +
                             "wait DailyChallenge\nwait GenericPopup\nframes 10\n" + TavoProgramTest::kTapAccept +
                             "wait BoostLoadOutView\nframes 30\ntap 470 885\nwait GameUI\nframes 20\nshot " +
                             At("intro.png") + "\nframes 30\n",
                         "--sound-log '" + At("sound.txt") + "'"),
              "");
    const std::vector<std::string> sounds = SoundLog();
    const auto offered = std::find(sounds.begin(), sounds.end(), "play_zirorovor_offer_shown");
    ASSERT_NE(offered, sounds.end()) << "the gem was not offered";
    const auto harvested = std::find(offered, sounds.end(), "play_zirorovor_offer_harvested");
    ASSERT_NE(harvested, sounds.end()) << "PLAY! made no harvest call";
    EXPECT_TRUE(TavoProgramTest::DefaultBankPlays(*harvested));
    EXPECT_NE(std::find(harvested, sounds.end(), "play_zirorovor_intro"), sounds.end()) << "no gem in the round";
    // The kangaroo over the board (at (45, 215), 549 wide).
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("intro.png"), picture));
    int kangaroo = 0;
    for (int y = 215; y < 215 + 549 && y < picture.height; ++y)
        for (int x = 45; x < 45 + 549 && x < picture.width; ++x)
            kangaroo +=
                TavoProgramTest::NearColour(picture.At(x, y), Tavo::DefaultAssets::kZirorOvorKangarooColour, 16);
    EXPECT_GT(kangaroo, 400) << kangaroo << " pixels of the kangaroo's colour on the board";
}

// A category the round reached lights in the result reveal with its god rays turning over its
// medal. Bronze, which any score reaches here, pays a rare gem, so no coin burst falls over its
// medal: what moves there is the rays.
TEST_F(DailyChallengeFlowTest, AReachedCategoryOfTheRevealTurnsItsGodRays)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeChallenge(1, 0, "vozevor");
    // The reveal holds its lit categories from some 15 to 125 frames after the page is back.
    std::string shots;
    for (int shot = 0; shot < 3; ++shot)
        shots += "frames 4\nshot " + At("lit" + std::to_string(shot) + ".png") + "\ntexts " +
                 At("lit" + std::to_string(shot) + ".txt") + "\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 400 830\nwait DailyChallenge\n"
                         "frames 30\ntap 320 850\nwait GameUI\nframes 90\n" +
                         TavoProgramTest::BoardRowStrokes(3, 4) + "wait DailyChallenge\nframes 56\n" + shots),
              "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("lit0.txt")), ".DC_Interstitial.rank_subheadline"),
              "Star Cat Level: Bronze");
    // Bronze's medal (220..420 across, 400..480 down): its rays are lighter and paler than the
    // medal's own colour, and between two of the pictures they turned.
    std::vector<TavoProgramTest::Screenshot> lit(3);
    for (int shot = 0; shot < 3; ++shot)
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("lit" + std::to_string(shot) + ".png"), lit[shot]));
    int light = 0;
    for (int y = 402; y < 478; ++y)
        for (int x = 222; x < 418; ++x) {
            const uint32_t c = lit[0].At(x, y);
            light += (c >> 8 & 0xFF) > 170 && (c & 0xFF) > 100 ? 1 : 0;
        }
    EXPECT_GT(light, 300) << "no rays over bronze's medal";
    int changed = 0;
    for (int shot = 0; shot + 1 < 3; ++shot)
        changed = std::max(changed, TavoProgramTest::ChangedPixels(lit[shot], lit[shot + 1], 222, 402, 418, 478));
    EXPECT_GT(changed, 20) << "the rays stood still";
}

// A category the round reached twinkles with white stars in the result reveal while its coins
// burst over it; once the reveal is skipped, the page shows the tier the score reached with rays
// turning behind its prize and stars twinkling over its banner, and no other banner moves.
TEST_F(DailyChallengeFlowTest, TheReachedTierSparklesInTheRevealAndOnItsBanner)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Any score reaches bronze, whose coin prize this round wins.
    ServeChallenge(1);
    const auto shots = [this](const std::string& name) {
        std::string steps;
        for (int shot = 0; shot < 3; ++shot)
            steps += "frames 4\nshot " + At(name + std::to_string(shot) + ".png") + "\n";
        return steps;
    };
    // The reveal lights bronze some 15 frames after the page is back, and its coins fall out of
    // sight within some 25 more; a tap then skips the reveal.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 400 830\nwait DailyChallenge\n"
                         "frames 30\ntap 320 850\nwait GameUI\nframes 90\n" +
                         TavoProgramTest::BoardRowStrokes(3, 4) + "wait DailyChallenge\nframes 16\ntexts " +
                         At("lit.txt") + "\n" + shots("lit") + "tap 320 850\nframes 5\ntexts " + At("page.txt") + "\n" +
                         shots("page")),
              "");
    ASSERT_EQ(FirstText(ReadScreenTexts(At("lit.txt")), ".DC_Interstitial.rank_subheadline"), "Star Cat Level: Bronze");
    ASSERT_EQ(FirstText(ReadScreenTexts(At("page.txt")), ".DC_Interstitial.rank_subheadline"), "<none>");
    const auto read = [this](const std::string& name) {
        std::vector<TavoProgramTest::Screenshot> pictures(3);
        for (int shot = 0; shot < 3; ++shot)
            EXPECT_TRUE(TavoProgramTest::ReadScreenshot(At(name + std::to_string(shot) + ".png"), pictures[shot]));
        return pictures;
    };
    const std::vector<TavoProgramTest::Screenshot> lit = read("lit"), page = read("page");
    const auto white = [](uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200; };
    // White spots that came or went between two pictures in a box, the most of any two in a row.
    const auto twinkles = [&white](const std::vector<TavoProgramTest::Screenshot>& pictures, int x0, int y0, int x1,
                                   int y1) {
        int most = 0;
        for (std::size_t shot = 0; shot + 1 < pictures.size(); ++shot) {
            int count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint32_t a = pictures[shot].At(x, y), b = pictures[shot + 1].At(x, y);
                    count += a != b && (white(a) || white(b)) ? 1 : 0;
                }
            most = std::max(most, count);
        }
        return most;
    };
    // The reveal: stars over bronze's medal (220..420 across, 400..480 down), which the pale gold
    // rays and the gold coins are not; the coins of its burst are drawn.
    EXPECT_GT(twinkles(lit, 220, 400, 420, 480), 20) << "no stars over bronze's medal";
    int coins = 0;
    for (int y = 0; y < lit[0].height; ++y)
        for (int x = 0; x < lit[0].width; ++x)
            coins += TavoProgramTest::NearColour(lit[0].At(x, y), 0xF0C020, 24) ? 1 : 0;
    EXPECT_GT(coins, 200) << "no coins burst over bronze";
    // The page: stars over bronze's banner (160..620 across, 460..540 down) right of its prize,
    // none over silver's a hundred points lower.
    EXPECT_GT(twinkles(page, 260, 460, 620, 540), 20) << "no stars over bronze's banner";
    EXPECT_LT(twinkles(page, 260, 560, 620, 640), 5) << "stars over silver's banner";
    // Warm light around bronze's prize square (170..230 across, 470..530 down), which the page's
    // own blocks and the white stars are not, that turns between two of the pictures.
    const auto warm = [](uint32_t c) {
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        return r > 100 && r > b + 20 && g > b + 10;
    };
    int lightAround = 0, turned = 0;
    for (int y = 450; y < 550; ++y)
        for (int x = 150; x < 250; ++x) {
            if (x >= 168 && x < 232 && y >= 468 && y < 532)
                continue;
            lightAround += warm(page[0].At(x, y)) ? 1 : 0;
            turned += warm(page[0].At(x, y)) != warm(page[2].At(x, y)) ? 1 : 0;
        }
    EXPECT_GT(lightAround, 300) << "no rays behind bronze's prize";
    EXPECT_GT(turned, 20) << "the banner's rays stood still";
}

// A prize of a gem the server defines shows that gem's inventory picture, which the page downloads
// from the assets address (the local server draws one for each such gem of its rare-gem menu) and
// draws on the banner once it has come.
TEST_F(DailyChallengeFlowTest, AServerGemsPrizeShowsItsDownloadedPicture)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeGoldPrizeGem("duzoria");
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nidle\nframes 10\nshot " + At("page.png") +
                         "\n"),
              "");
    // The picture was asked for at the gem's inventory address.
    const auto requests = mLocal.Server().GetRequests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const TavoServer::ServerRequest& request) {
        return request.path.find("/inventory/duzoria_2x.png") != std::string::npos;
    }));
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), shot));
    // The served disc fills most of gold's prize square (170..230 across, 670..730 down), and is
    // drawn nowhere else.
    const auto countIn = [&shot](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += TavoProgramTest::NearColour(shot.At(x, y), TavoServer::kServedGemPictureColour, 16) ? 1 : 0;
        return count;
    };
    const int inGold = countIn(170, 670, 230, 730);
    EXPECT_GT(inGold, 1000) << "no downloaded picture on gold's banner";
    EXPECT_EQ(countIn(0, 0, shot.width, shot.height), inGold);
}

// A popup over the page leaves the page in view under it (the page used to step aside, leaving
// the engine's scene behind the popup). With a second challenge running, the page is back from a
// round knowing of it, and Play asks about the new challenge.
TEST_F(DailyChallengeFlowTest, APopupOverThePageLeavesThePageInView)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value data;
    std::istringstream text(TavoServer::LocalGame::DefaultDataFile("dailychallenge.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &data, nullptr));
    Json::Value second = data["challenges"][0];
    second["idPrefix"] = "second";
    data["challenges"].append(second);
    std::ofstream(At("server/data/dailychallenge.json")) << Json::writeString(Json::StreamWriterBuilder(), data);
    // Back from the round a tap ends the result's reveal; the next is Play.
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\n"
                                           "shot " + At("page.png") + "\ntap 320 850\nwait GameUI\nframes 60\n"
                                           "wait DailyChallenge\nframes 100\ntap 320 850\nframes 20\ntap 320 850\n"
                                           "wait GenericPopup\nframes 40\nshot " + At("popup.png") + "\n");
    ASSERT_EQ(failure, "");
    TavoProgramTest::Screenshot page, popup;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), page));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("popup.png"), popup));
    ASSERT_EQ(page.width, popup.width);
    ASSERT_EQ(page.height, popup.height);
    // Around the popup's box each spot keeps the page's colour, at most dimmed; the box itself
    // differs from the page.
    int kept = 0, compared = 0;
    for (int y = 5; y < page.height; y += 40) {
        for (int x = 5; x < page.width; x += 40) {
            const uint32_t before = page.At(x, y), after = popup.At(x, y);
            const int r0 = before >> 16 & 0xFF, g0 = before >> 8 & 0xFF, b0 = before & 0xFF;
            const int r1 = after >> 16 & 0xFF, g1 = after >> 8 & 0xFF, b1 = after & 0xFF;
            ++compared;
            if (after != 0 && (r0 <= g0) == (r1 <= g1) && (g0 <= b0) == (g1 <= b1) && r1 <= r0 + 8 && g1 <= g0 + 8 &&
                b1 <= b0 + 8)
                ++kept;
        }
    }
    EXPECT_GT(kept, compared / 2) << kept << " of " << compared;
    EXPECT_NE(page.At(page.width / 2, page.height / 2), popup.At(popup.width / 2, popup.height / 2));
}

// The open page is modal over the menus: it holds the application's scrim, with the dialogs' open
// sound after its own and their close sound when the back key has slid it away, and names itself
// in a crash's report until it goes. The menu it returns to is drawn as bright as before, with no
// scrim left over it.
TEST_F(DailyChallengeFlowTest, TheOpenPageHoldsTheScrimAndNamesItselfForACrashUntilItGoes)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\nshot " + At("before.png") +
                       "\ntap 400 830\nwait DailyChallenge\nframes 30\nkey escape\nwait MainMenu\nframes 30\nshot " +
                       At("after.png") + "\n",
                   "--sound-log '" + At("sound.txt") + "'");
    ASSERT_EQ(failure, "");
    const std::vector<std::string> sounds = SoundLog();
    const auto opened = std::find(sounds.begin(), sounds.end(), "Play_DC_PlayButton");
    ASSERT_NE(opened, sounds.end()) << "the page never opened";
    const auto slid = std::find(opened, sounds.end(), "Play_DC_Buttonslide");
    ASSERT_NE(slid, sounds.end()) << "the back key made no sound";
    EXPECT_NE(std::find(opened, slid, "Play_generic_open"), slid) << "the page held no scrim";
    EXPECT_NE(std::find(slid, sounds.end(), "Play_generic_close"), sounds.end()) << "the page kept its scrim";
    // The crash report named the page while it was open, and nothing once it had gone.
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const size_t named = log.find("screen for crash reports: DailyChallenge");
    ASSERT_NE(named, std::string::npos);
    EXPECT_NE(log.find("screen for crash reports: none", named), std::string::npos);
    // The menu after the page is as bright as the menu before it.
    TavoProgramTest::Screenshot before, after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("before.png"), before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), after));
    const auto brightness = [](const TavoProgramTest::Screenshot& picture) {
        int64_t sum = 0;
        for (int y = 0; y < picture.height; y += 4)
            for (int x = 0; x < picture.width; x += 4) {
                const uint32_t c = picture.At(x, y);
                sum += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
            }
        return sum;
    };
    EXPECT_GT(brightness(after) * 10, brightness(before) * 9) << "the menu is dimmed after the page";
}

// The game's clock is the server's: with the server's clock three days ahead of the device's, the
// server's challenge of its own day (which on the device's clock has not begun) is today's.
TEST_F(DailyChallengeFlowTest, TheServersClockDecidesTodaysChallenge)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const TavoProgramTest::ServerClockOffset ahead(3 * 86400);
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntexts " +
                         At("page.txt") + "\n"),
              "");
    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_EQ(FirstText(page, ".DC_Body.Clever_Title"), "FIVE COLOURS");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.your_score.no_score"), "NO SCORE YET");
}

// The page as the player reads it, and the reveal skipped by a tap, across a restart. The
// challenge ends 25 hours and 90 seconds from now: the header shows hours past a day and minutes;
// any score reaches bronze, whose medal then marks the best score.
// Back from the round, a tap on the Retry button while the reveal plays only ends the reveal (the
// overlay takes every tap), which reports the result at once; the page then shows the round's
// score as both scores and the priced retry alone in its footer. A second start shows the same.
TEST_F(DailyChallengeFlowTest, ThePageShowsItsTimerScoresAndFooterAndATapSkipsTheReveal)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int64_t kLeft = 25 * 3600 + 90;
    const int64_t now = TavoServer::ServerClockNow();
    Json::Value data;
    std::istringstream text(TavoServer::LocalGame::DefaultDataFile("dailychallenge.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &data, nullptr));
    data["challenges"][0]["endOffset"] = Json::Int64(now % 86400 + kLeft);
    // Any score reaches bronze.
    data["challenges"][0]["config"]["starCatGoals"][0] = 1;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(At("server/data/dailychallenge.json")) << Json::writeString(Json::StreamWriterBuilder(), data);
    // The header's time left, in seconds, from its "HH:MM" (-1 when it reads otherwise), expected
    // between two bounds.
    const auto timeLeft = [](const TavoProgramTest::ScreenTexts& texts, int64_t lowest, int64_t highest) -> int64_t {
        const std::string shown = FirstText(texts, ".DC_Header.timer.nextin_time");
        std::smatch parts;
        const int64_t left = std::regex_match(shown, parts, std::regex("([0-9]{2}):([0-9]{2})"))
                                 ? std::stoll(parts[1]) * 3600 + std::stoll(parts[2]) * 60
                                 : -1;
        EXPECT_GE(left, lowest) << shown;
        EXPECT_LE(left, highest) << shown;
        return left;
    };
    // Two rows of strokes across the board score the round; the round lasts 30 s (900 frames).
    const std::string strokes = TavoProgramTest::BoardRowStrokes(3, 4);
    // The reveal takes 600 updates before it reports; the run ends well within them.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntexts " + At("page.txt") +
                         "\ntap 320 850\nwait GameUI\nframes 90\n" + strokes + "wait DailyChallenge\nframes 70\ntexts " +
                         At("reveal.txt") + "\ntap 320 850\nframes 5\ntexts " + At("skipped.txt") + "\nshot " +
                         At("skipped.png") + "\nwait DailyChallenge\nframes 60\n",
                         "--sound-log '" + At("sound.txt") + "'"),
              "");
    const auto page = ReadScreenTexts(At("page.txt"));
    timeLeft(page, kLeft - 600, kLeft);
    EXPECT_EQ(FirstText(page, ".DC_Prizes.your_score.no_score"), "NO SCORE YET");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.your_score.go_score"), "<none>");
    const auto reveal = ReadScreenTexts(At("reveal.txt"));
    const std::string score = FirstText(reveal, ".DC_Interstitial.score.go_score");
    ASSERT_NE(score, "<none>") << "the reveal was not on when the tap came";
    ASSERT_NE(score, "0") << "the strokes scored nothing";
    // The page after the round: no interstitial, the round's score as the last and the best one,
    // and the coins' retry alone in the footer.
    const auto expectPlayedPage = [&score](const TavoProgramTest::ScreenTexts& texts, const char* which) {
        EXPECT_EQ(FirstText(texts, ".DC_Interstitial.score.go_score"), "<none>") << which;
        EXPECT_EQ(FirstText(texts, ".DC_Prizes.your_score.go_score"), score) << which;
        EXPECT_EQ(FirstText(texts, ".DC_Prizes.your_score.high_score"), score) << which;
        EXPECT_EQ(FirstText(texts, ".DC_Prizes.your_score.no_score"), "<none>") << which;
        EXPECT_EQ(FirstText(texts, ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500") << which;
        EXPECT_EQ(FirstText(texts, ".DC_Footer.DC_WatchAD.DC_Retry_BTN.COIN_Text"), "<none>") << which;
    };
    expectPlayedPage(ReadScreenTexts(At("skipped.txt")), "after the skip");
    // The reveal lit bronze with its sound before the tap dismissed it; silver was never reached.
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    const std::size_t bronze = sounds.find("Play_DC_StarCat1");
    EXPECT_NE(bronze, std::string::npos) << sounds.substr(0, 2000);
    EXPECT_NE(sounds.find("Play_DC_Catdismiss", bronze == std::string::npos ? 0 : bronze), std::string::npos);
    EXPECT_EQ(sounds.find("Play_DC_StarCat2"), std::string::npos);
    // Bronze's coin prize was won in this round: its coins burst over the lit category.
    EXPECT_NE(sounds.find("Play_DC_StarCat_CoinSplosion", bronze == std::string::npos ? 0 : bronze), std::string::npos);
    // The skip reported the result before the reveal's own end could.
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server/metrics.log", {"DailyChallenges", "PayoutType"});
    EXPECT_NE(metrics.find("DailyChallenges"), std::string::npos) << metrics.substr(0, 2000);
    // On screen: the page, not the interstitial's backdrop, and the Retry button's face where
    // Play was.
    using Colours = Tavo::DefaultAssets::DailyChallengeSceneColours;
    const auto colour = [](const int (&c)[3]) {
        return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
    };
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("skipped.png"), shot));
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(180, 810), colour(Colours::kRetry))) << std::hex << shot.At(180, 810);
    EXPECT_FALSE(TavoProgramTest::NearColour(shot.At(10, 950), colour(Colours::kInterstitial))) << std::hex << shot.At(10, 950);
    // The best score's medal: bronze's.
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(595, 387), colour(Colours::kTierOn[0]))) << std::hex << shot.At(595, 387);
    // Bronze's row shows its medal in bronze, hanging from its red and blue ribbon, silver's still grey.
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(80, 500), colour(Colours::kTierOn[0]))) << std::hex << shot.At(80, 500);
    EXPECT_FALSE(TavoProgramTest::NearColour(shot.At(22, 462), colour(Colours::kTierOn[0]), 24)) << std::hex << shot.At(22, 462);
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(59, 466), 0xC83232, 24)) << std::hex << shot.At(59, 466);
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(101, 466), 0x3250C8, 24)) << std::hex << shot.At(101, 466);
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(80, 600), colour(Colours::kTierOff))) << std::hex << shot.At(80, 600);
    // Bronze's prize is paid out: its coins drawn at half their alpha; silver's still to be won.
    const auto expectClaimedBronze = [&colour](const TavoProgramTest::Screenshot& picture) {
        EXPECT_FALSE(TavoProgramTest::NearColour(picture.At(200, 500), colour(Colours::kPrizeCoins), 24))
            << std::hex << picture.At(200, 500);
        EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(200, 600), colour(Colours::kPrizeCoins))) << std::hex << picture.At(200, 600);
    };
    expectClaimedBronze(shot);

    // A second start: the same scores and footer, the clock a little on, no reveal. (The game's
    // clock advances by its updates, which a scripted run makes faster than real time, and each
    // start sets it from the wall clock: the second start's timer is held to the same bounds, not
    // to the first start's reading.)
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntexts " + At("again.txt") +
                         "\nshot " + At("again.png") + "\n"),
              "");
    const auto again = ReadScreenTexts(At("again.txt"));
    timeLeft(again, kLeft - 1200, kLeft);
    expectPlayedPage(again, "after a restart");
    TavoProgramTest::Screenshot kept;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("again.png"), kept));
    EXPECT_TRUE(TavoProgramTest::NearColour(kept.At(180, 810), colour(Colours::kRetry))) << std::hex << kept.At(180, 810);
    EXPECT_TRUE(TavoProgramTest::NearColour(kept.At(595, 387), colour(Colours::kTierOn[0]))) << std::hex << kept.At(595, 387);
    expectClaimedBronze(kept);
}

// The pixels of a box of a shot near a colour (every channel within 40).
int PixelsNear(const TavoProgramTest::Screenshot& shot, int left, int top, int right, int bottom, uint32_t colour)
{
    return TavoProgramTest::CountPixels(shot, left, top, right, bottom,
                                        [colour](uint32_t p) { return TavoProgramTest::NearColour(p, colour, 40); });
}

// The light pixels of a box (every channel well above a plate's): a label's letters.
int LightPixels(const TavoProgramTest::Screenshot& shot, int left, int top, int right, int bottom)
{
    return TavoProgramTest::CountPixels(shot, left, top, right, bottom, [](uint32_t p) {
        return (p >> 16 & 0xFF) > 170 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) > 170;
    });
}

// The page as a new player first sees it: PLAY and BACK are labelled plates, as the other screens'
// buttons are; each tier is a medal (grey, none reached yet) with its ribbon and its rim, not a
// box filling its place; the coin prizes are the store's coin, round on the banner.
TEST_F(DailyChallengeFlowTest, ThePagesButtonsAreLabelledAndItsTiersAndPrizesAreMedalsAndCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntexts " +
                         At("page.txt") + "\nshot " + At("page.png") + "\n"),
              "");
    namespace Art = Tavo::DefaultAssets;
    using Colours = Art::DailyChallengeSceneColours;
    const auto colour = [](const int (&c)[3]) {
        return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
    };
    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_EQ(FirstText(page, ".DC_Footer.DC_Play_BTN.label"), Art::kDailyChallengePlayLabel)
        << TavoProgramTest::FileText(At("page.txt"));
    EXPECT_EQ(FirstText(page, ".DC_Footer.DC_Back_BTN.label"), Art::kDailyChallengeBackLabel)
        << TavoProgramTest::FileText(At("page.txt"));
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), shot));
    // The labels are drawn: light letters on each plate, around its middle.
    EXPECT_GT(LightPixels(shot, 250, 830, 390, 870), 150) << "PLAY has no label";
    EXPECT_GT(LightPixels(shot, 30, 830, 130, 870), 150) << "BACK has no label";
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(180, 810), colour(Colours::kPlay))) << std::hex << shot.At(180, 810);
    for (int tier = 0; tier < 3; ++tier) {
        const int top = 460 + 100 * tier;
        // The medal: its grey face in the middle of the tier's box, its darker rim below the face,
        // and the page, not the face, at the box's corners and beside the medal.
        EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(80, top + 40), colour(Colours::kTierOff))) << tier << std::hex << shot.At(80, top + 40);
        for (const auto& [x, y] : {std::pair{22, top + 2}, std::pair{137, top + 77}, std::pair{30, top + 40}})
            EXPECT_FALSE(TavoProgramTest::NearColour(shot.At(x, y), colour(Colours::kTierOff), 12))
                << tier << " at " << x << "," << y << ": " << std::hex << shot.At(x, y);
        const uint32_t rim = shot.At(80, top + 76);
        EXPECT_FALSE(TavoProgramTest::NearColour(rim, colour(Colours::kTierOff), 6)) << tier << std::hex << rim;
        EXPECT_LT(rim & 0xFF, static_cast<uint32_t>(Colours::kTierOff[2])) << tier << std::hex << rim;
        // The coin prize: the coin's gold in its middle, the banner at its box's corners.
        EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(200, top + 40), colour(Colours::kPrizeCoins))) << tier << std::hex << shot.At(200, top + 40);
        EXPECT_FALSE(TavoProgramTest::NearColour(shot.At(172, top + 12), colour(Colours::kPrizeCoins), 40)) << tier << std::hex << shot.At(172, top + 12);
        EXPECT_FALSE(TavoProgramTest::NearColour(shot.At(228, top + 68), colour(Colours::kPrizeCoins), 40)) << tier << std::hex << shot.At(228, top + 68);
    }
}

// The reveal bursts coins at every coin category not reached before: bronze, won in the round,
// over its lit face; silver and gold, out of reach, under their unlit faces, heard all the same.
// A played challenge's page in its last minutes: the header's coins beside their coin, a red alarm
// clock beside the countdown, the reached tier's tick drawn as a white tick on a green disc, and
// the retry labelled RETRY with the coin beside its price: pictures and labels, not squares and
// a bare number.
TEST_F(DailyChallengeFlowTest, APlayedChallengesLastMinutesShowTheClockTheTickAndALabelledRetryWithItsCoin)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const int64_t now = TavoServer::ServerClockNow();
    Json::Value data;
    std::istringstream text(TavoServer::LocalGame::DefaultDataFile("dailychallenge.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &data, nullptr));
    // Four minutes left, under the five the clock shows for; any score reaches bronze.
    data["challenges"][0]["endOffset"] = Json::Int64(now % 86400 + 240);
    data["challenges"][0]["config"]["starCatGoals"][0] = 1;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(At("server/data/dailychallenge.json")) << Json::writeString(Json::StreamWriterBuilder(), data);
    const std::string strokes = TavoProgramTest::BoardRowStrokes(3, 4);
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\n" +
                         "tap 320 850\nwait GameUI\nframes 90\n" + strokes + "wait DailyChallenge\nframes 70\n" +
                         "tap 320 850\nframes 5\nwait DailyChallenge\nframes 60\ntexts " + At("page.txt") + "\nshot " +
                         At("page.png") + "\n"),
              "");
    const auto page = ReadScreenTexts(At("page.txt"));
    ASSERT_EQ(FirstText(page, ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500") << TavoProgramTest::FileText(At("page.txt"));
    namespace Art = Tavo::DefaultAssets;
    using Colours = Art::DailyChallengeSceneColours;
    const auto colour = [](const int(&c)[3]) {
        return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
    };
    EXPECT_EQ(FirstText(page, ".DC_Footer.DC_Retry_BTN.label"), Art::kDailyChallengeRetryLabel);
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), shot));
    // The header's coin, left of the balance.
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(44, 50), colour(Colours::kPrizeCoins)))
        << std::hex << shot.At(44, 50);
    // The clock: its red case and its white face (a red square has no white).
    EXPECT_GT(PixelsNear(shot, 596, 18, 620, 42, 0xD23C3C), 60);
    EXPECT_GT(PixelsNear(shot, 596, 18, 620, 42, 0xFFFFFF), 40);
    // Bronze's tick: its green disc and the white tick on it.
    EXPECT_GT(PixelsNear(shot, 580, 485, 610, 515, 0x3CC85A), 150);
    EXPECT_GT(PixelsNear(shot, 580, 485, 610, 515, 0xFFFFFF), 60);
    // RETRY's letters over the plate's upper half, and the coin beside the price below them.
    EXPECT_GT(LightPixels(shot, 250, 812, 390, 846), 150) << "RETRY has no label";
    EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(280, 870), colour(Colours::kPrizeCoins)))
        << std::hex << shot.At(280, 870);
}

TEST_F(DailyChallengeFlowTest, EveryCoinCategoryOfTheRevealBurstsItsCoinsReachedOrNot)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeChangedChallenge([](Json::Value& config) {
        config["starCatGoals"][0] = 1;
        config["starCatGoals"][1] = 1000000000;
        config["starCatGoals"][2] = 2000000000;
    });
    // The reveal runs to its end (some 600 updates after the page is back).
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                             "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntap 320 850\nwait GameUI\n"
                             "frames 90\n" +
                             TavoProgramTest::BoardRowStrokes(3, 4) + "wait DailyChallenge\nframes 700\n",
                         "--sound-log '" + At("sound.txt") + "'"),
              "");
    const std::vector<std::string> sounds = SoundLog();
    const auto count = [&sounds](const char* event) { return std::count(sounds.begin(), sounds.end(), event); };
    EXPECT_EQ(count("Play_DC_StarCat1"), 1);
    EXPECT_EQ(count("Play_DC_StarCat2"), 0);
    EXPECT_EQ(count("Play_DC_StarCat3"), 0);
    EXPECT_EQ(count("Play_DC_StarCat_CoinSplosion"), 3);
}

// A toaster that comes while the result reveal plays waits for it: the server's toaster for a
// player who has just played rides on the round's report, which reaches the program during the
// reveal; it stays in the queue, off the page, until the reveal is over, and then slides in over
// the page.
TEST_F(DailyChallengeFlowTest, AToasterThatComesDuringTheRevealWaitsForItsEnd)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Toasters show to a player who has met the quest board, and saw it a moment ago (so that the
    // main menu does not open it by itself).
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"vkqUnlocked"});
    TavoProgramTest::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());
    std::ofstream(At("server/data/toasters.json")) << R"({"toasters": [{"id": "played", "heading": "WELL PLAYED",
  "type": "miscellaneous", "featureGroup": "VKQ", "replies": ["updateUser"], "afterRound": true}]})";
    // The page's texts every 40 frames from its return, through the reveal and after it.
    std::string dumps;
    constexpr int kDumps = 12;
    for (int i = 0; i < kDumps; ++i)
        dumps += "frames 40\ntexts " + At("page" + std::to_string(i) + ".txt") + "\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntap 320 850\n"
                         "wait GameUI\nframes 90\n" + TavoProgramTest::BoardRowStrokes(3, 4) + "wait DailyChallenge\n" +
                         dumps),
              "");
    // While the reveal is on the toaster is never on the page, and at some point it waits; once
    // the reveal is over it is shown.
    int revealing = 0, held = 0, shownAfter = 0;
    bool revealOver = false;
    std::string seen;
    for (int i = 0; i < kDumps; ++i) {
        const auto texts = ReadScreenTexts(At("page" + std::to_string(i) + ".txt"));
        ASSERT_NE(FirstText(texts, "@toasters"), "<none>") << "the page is in front: " << seen;
        const bool on = FirstText(texts, ".DC_Interstitial.score.go_score") != "<none>";
        const bool shown = TavoProgramTest::ShowsText(texts, "Text_Header_CenterAligned", "WELL PLAYED");
        const bool waiting = FirstText(texts, "@toasters") == "1 waiting";
        seen += std::to_string(i) + (on ? " reveal" : " page") + (shown ? " shown" : "") + (waiting ? " waiting" : "") + "; ";
        EXPECT_FALSE(on && shown) << seen;
        EXPECT_FALSE(on && revealOver) << "the reveal came back: " << seen;
        revealOver = revealOver || !on;
        revealing += on ? 1 : 0;
        held += on && waiting ? 1 : 0;
        shownAfter += !on && shown ? 1 : 0;
    }
    EXPECT_GT(revealing, 0) << seen;
    EXPECT_GT(held, 0) << "the toaster came during the reveal and waited: " << seen;
    EXPECT_GT(shownAfter, 0) << "the toaster slid in after the reveal: " << seen;
}

// The stars another device earned on today's challenge come back with the report of a round
// played here: the server keeps the player's best stars per challenge, the round's report names
// the challenge, and its reply's stars light the page's gold row, which this round alone (no
// score to speak of) never reaches.
TEST_F(DailyChallengeFlowTest, TheStarsTheServerHoldsComeBackWithTheRoundsReportAndShowOnThePage)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string opened = At("opened.png"), earned = At("earned"), replied = At("replied");
    // The page's Back at (80, 850).
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\nshot " +
                               opened + "\nwaitfile " + earned + "\ntap 320 850\nwait GameUI\nframes 60\n"
                               "wait DailyChallenge\nwaitfile " + replied + "\nframes 700\ntapuntil MainMenu 80 850\n"
                               "idle\ntap 400 830\nwait DailyChallenge\nframes 30\nshot " + At("page.png") + "\n";
    std::string result;
    std::thread run([&] { result = RunProgram(script); });
    // Once the page is up (its configuration read), the other device's gold reaches the server.
    const bool onPage = TavoProgramTest::WaitFor([&] { return fs::exists(opened); }, 600);
    std::string player, challenge;
    if (onPage) {
        player = ServedPlayerId();
        challenge = TodaysChallengeId();
        mLocal.Game().WithPlayer(player, [&challenge](Json::Value& p) { p["dailyChallenges"][challenge]["starCats"] = 3; });
    }
    std::ofstream(earned) << "go\n";
    // The round's report, naming the challenge, answered.
    const bool reported = TavoProgramTest::WaitFor([&] {
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("iosUniversal/updateUserV2.php"))
            if (!challenge.empty() && request.Param("challengeID") == challenge)
                return true;
        return false;
    }, 600);
    std::ofstream(replied) << "go\n";
    run.join();
    ASSERT_TRUE(onPage) << result;
    ASSERT_TRUE(reported) << result;
    ASSERT_EQ(result, "");
    EXPECT_EQ(mLocal.Game().GetPlayer(player)["dailyChallenges"][challenge]["starCats"].asInt64(), 3);
    using Colours = Tavo::DefaultAssets::DailyChallengeSceneColours;
    const uint32_t gold = static_cast<uint32_t>(Colours::kTierOn[2][0]) << 16 |
                          static_cast<uint32_t>(Colours::kTierOn[2][1]) << 8 | static_cast<uint32_t>(Colours::kTierOn[2][2]);
    TavoProgramTest::Screenshot before, after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(opened, before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), after));
    // Gold's row: unlit before the round, lit after its report.
    EXPECT_FALSE(TavoProgramTest::NearColour(before.At(80, 700), gold)) << std::hex << before.At(80, 700);
    EXPECT_TRUE(TavoProgramTest::NearColour(after.At(80, 700), gold)) << std::hex << after.At(80, 700);
}

// A challenge whose round the server made too short to play (4 s, where 5 to 120 are allowed) is
// told to the player once the configuration is read: an "ERROR" popup names the value, and its OK
// closes it. The next start reads the same configuration and says it again, whatever that start
// brings up first.
TEST_F(DailyChallengeFlowTest, ARoundLengthOutsideTheAllowedOnesIsToldInAnErrorPopup)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeChangedChallenge([](Json::Value& config) { config["gameDurationSeconds"] = 4; });
    // The promotion over the first main menu waits until the error has been answered, so that
    // the two come in a known order. The generic popup's one button (OK) at (320, 570), tapped
    // until the menu is in front: a tap the menu's own arrival takes is tapped again.
    HoldPromotionPictureUntil(At("menu.txt"));
    const auto errorAnswered = [this](const std::string& shown, const std::string& after) {
        return "waitlog ERROR: Bad Game Duration: 4\nwait GenericPopup\nframes 10\ntexts " + At(shown) +
               "\ntapuntil MainMenu 320 570\nframes 10\ntexts " + At(after) + "\n";
    };
    ASSERT_EQ(
        RunProgram(errorAnswered("error.txt", "menu.txt") + TavoProgramTest::kClosePromotion + "idle\nframes 30\n"),
        "");
    ASSERT_EQ(RunProgram(errorAnswered("again.txt", "menu2.txt") + "idle\nframes 30\n"), "");
    for (const char* shown : {"error.txt", "again.txt"}) {
        const auto error = ReadScreenTexts(At(shown));
        EXPECT_EQ(FirstText(error, "@popup"), "GenericPopup shown") << shown;
        EXPECT_EQ(FirstText(error, "Text_Notify_Header"), "ERROR") << shown;
        EXPECT_EQ(FirstText(error, "Text_Notify_Desc"), "Bad Game Duration: 4") << shown;
    }
    for (const char* after : {"menu.txt", "menu2.txt"})
        EXPECT_EQ(FirstText(ReadScreenTexts(At(after)), "Text_Notify_Desc"), "<none>") << "OK left it up: " << after;
}

// Today's challenge's round started and quit from the pause menu has used the free try: back on
// the page (MAIN MENU, YES, then DAILY again), the footer's button is the retry with its price in
// the retry's blue where the free Play was green, and the server, told by the quit round's report,
// holds the attempt. A restart shows the same and counts none more. A retry's round whose program is
// killed as it plays has used its attempt too: the next start reports it, and the server holds two.
TEST_F(DailyChallengeFlowTest, ARoundQuitFromThePauseMenuLeavesTheRetryPricedOnTheDeviceAndTheServer)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // DAILY at (400, 830) in the menu; the page's Play (then Retry) at (320, 850); the round's pause
    // at (590, 120), its MAIN MENU at (320, 680); the question's YES at (210, 570).
    const auto page = [this](const std::string& name) {
        return "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\nshot " + At(name + ".png") + "\ntexts " +
               At(name + ".txt") + "\n";
    };
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + page("free") +
                         "tap 320 850\nwait GameUI\nframes 30\ntapuntil PauseMenu 590 120\nframes 10\n"
                         "tap 320 680\nwait GenericPopup\nframes 20\ntap 210 570\nwait MainMenu\n" +
                         page("quit")),
              "");
    const std::string player = ServedPlayerId(), challenge = TodaysChallengeId();
    ASSERT_FALSE(player.empty());
    const auto attemptsOnTheServer = [&] {
        return mLocal.Game().GetPlayer(player)["dailyChallenges"][challenge].get("attempts", 0).asInt64();
    };
    using Colours = Tavo::DefaultAssets::DailyChallengeSceneColours;
    const auto colour = [](const int(&rgb)[3]) {
        return static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[2]);
    };
    // The footer's button as the page shows it: its price text and its colour beside the text.
    const auto expectFooter = [&](const std::string& name, const std::string& price, const int(&rgb)[3]) {
        EXPECT_EQ(FirstText(ReadScreenTexts(At(name + ".txt")), ".DC_Footer.DC_Retry_BTN.COIN_Text"), price) << name;
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(name + ".png"), shot)) << name;
        EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(200, 850), colour(rgb)))
            << name << " " << std::hex << shot.At(200, 850);
    };
    expectFooter("free", "<none>", Colours::kPlay);
    expectFooter("quit", "500", Colours::kRetry);
    EXPECT_EQ(attemptsOnTheServer(), 1);

    ASSERT_EQ(RunProgram("wait MainMenu\n" + page("restart")), "");
    expectFooter("restart", "500", Colours::kRetry);
    EXPECT_EQ(attemptsOnTheServer(), 1) << "the restart counts none more";

    // The retry's round, the program killed as it plays (once the script has written the round's
    // texts).
    const std::string killed = At("killed"), round = At("round.txt");
    const std::string launcher = "sh -c '\"$@\" & p=$!; n=0; while [ ! -e \"" + round +
                                 "\" ] && [ $n -lt 12000 ] && kill -0 $p 2>/dev/null; do sleep 0.02; n=$((n+1)); done; "
                                 "[ -e \"" +
                                 round + "\" ] && kill -9 $p 2>/dev/null && touch \"" + killed +
                                 "\"; wait $p; exit 0' sh";
    ASSERT_EQ(Run({std::string(),
                   "wait MainMenu\n" + page("retry") + "tap 320 850\nwait GameUI\nframes 60\ntexts " + round +
                       "\nwaitfile " + At("never") + "\n",
                   std::string(), false, false, launcher}),
              "");
    ASSERT_TRUE(fs::exists(killed)) << Output();
    ASSERT_EQ(RunProgram("wait MainMenu\n" + page("after-kill")), "");
    expectFooter("after-kill", "500", Colours::kRetry);
    EXPECT_EQ(attemptsOnTheServer(), 2) << "the killed round's attempt, reported by the next start";
}

// A retry dearer than the wallet: the page's Retry opens the out-of-currency view over the page,
// naming the coins, and its STORE opens the store on its coins; no coin is spent and no round
// starts.
TEST_F(DailyChallengeFlowTest, ARetryShortOfCoinsOpensTheOutOfCurrencyViewAndItsStoreOnTheCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A new player holds 1,000 coins.
    ServeChangedChallenge([](Json::Value& config) { config["retryCost"] = 5000; });
    // The free try started and quit from the pause menu (as above), then DAILY again and Retry at
    // (320, 850); the view's STORE at (210, 550).
    const std::string script =
        TavoProgramTest::kClosePromotion +
        "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntap 320 850\nwait GameUI\nframes 30\n"
        "tapuntil PauseMenu 590 120\nframes 10\ntap 320 680\nwait GenericPopup\nframes 20\ntap 210 570\n"
        "wait MainMenu\nidle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntexts " +
        At("page.txt") + "\ntap 320 850\nwait OutofCurrency\nframes 30\nshot " + At("ooc.png") + "\ntexts " +
        At("ooc.txt") + "\ntap 210 550\nwait Store\nframes 30\nshot " + At("store.png") + "\ntexts " +
        At("store.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    ASSERT_EQ(FirstText(ReadScreenTexts(At("page.txt")), ".DC_Footer.DC_Retry_BTN.COIN_Text"), "5,000");
    const auto ooc = ReadScreenTexts(At("ooc.txt"));
    EXPECT_EQ(FirstText(ooc, "Text_Title"), "NOT ENOUGH coins!") << TavoProgramTest::FileText(At("ooc.txt"));
    EXPECT_EQ(FirstText(ooc, "Text_Store"), "STORE");
    // The view's green STORE where it was tapped.
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("ooc.png"), shot));
    EXPECT_FALSE(TavoProgramTest::NearColour(shot.At(150, 550), shot.At(150, 700))) << std::hex << shot.At(150, 550);
    const std::string store = TavoProgramTest::FileText(At("store.txt"));
    EXPECT_NE(store.find("Pile of coins"), std::string::npos) << store.substr(0, 3000);
    EXPECT_NE(LastLogLine("retry refused: not enough coins"), "");
    EXPECT_EQ(LastLogLine("attempt 2 of"), "") << "a round started";
}

// A retry won by an ad: with the server's daily allowance of the challenge's ads and a rewarded ad
// ready, the page's footer offers the retry for the ad (its Watch button at (555, 850)); the ad
// plays, the round starts unpaid, and the metrics server hears the retry as a coin inflow of one
// daily challenge. The ad's watch metric counts the offer's showings: the two pages opened.
TEST_F(DailyChallengeFlowTest, ARetryWonByAnAdStartsTheRoundAndReportsItsCoinInflow)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteAdsThatPay();
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
    config["adFrequency"]["dailyChallenge"]["spender"] = 3;
    config["adFrequency"]["dailyChallenge"]["nonSpender"] = 3;
    std::ofstream(At("server/data/config.json")) << TavoServer::WriteJson(config);
    // The consent questions answered (the ads run only then): the terms accepted, no age given.
    const std::string script =
        TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
        "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 30\ntap 320 850\nwait GameUI\nframes 30\n"
        "tapuntil PauseMenu 590 120\nframes 10\ntap 320 680\nwait GenericPopup\nframes 20\ntap 210 570\n"
        "wait MainMenu\nidle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 60\ntexts " +
        At("page.txt") + "\nshot " + At("page.png") + "\ntap 555 850\nwait GameUI\nframes 30\ntexts " +
        At("round.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "");
    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_EQ(FirstText(page, ".DC_Footer.DC_WatchAD.DC_Retry_BTN.COIN_Text"), "500");
    EXPECT_EQ(FirstText(page, ".DC_Footer.DC_Retry_BTN.COIN_Text"), "<none>") << "one retry at a time";
    // The ad's retry says so: WATCH AD over its price.
    EXPECT_EQ(FirstText(page, ".DC_Footer.DC_WatchAD.DC_Retry_BTN.label"),
              Tavo::DefaultAssets::kDailyChallengeWatchAdLabel);
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), shot));
    EXPECT_GT(LightPixels(shot, 495, 812, 615, 846), 100) << "WATCH AD has no label";
    EXPECT_NE(LastLogLine("attempt 2 of"), "") << "the ad's round started";
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server/metrics.log", {"Daily Challenge"});
    const std::size_t report = metrics.find("Daily Challenge");
    ASSERT_NE(report, std::string::npos) << metrics.substr(0, 3000);
    const std::size_t start = metrics.rfind("GameCurrencyCoins", report);
    ASSERT_NE(start, std::string::npos) << metrics.substr(0, 3000);
    EXPECT_NE(metrics.substr(start, report - start).find("QZ2"), std::string::npos) << metrics.substr(start, 1000);
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"DAILY_CHALLENGE"});
    const std::vector<Json::Value> watched = TavoProgramTest::TrackedEvents(tracked, [](const Json::Value& event) {
        return event["eventType"].asString() == "4127" && event["eventValue01"].asString() == "DAILY_CHALLENGE";
    });
    ASSERT_FALSE(watched.empty()) << tracked.substr(0, 3000);
    EXPECT_EQ(watched.back()["eventValue06"].asString(), "2") << TavoServer::WriteJson(watched.back());
}

} // namespace
