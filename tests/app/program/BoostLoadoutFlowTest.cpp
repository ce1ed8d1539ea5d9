// The boost loadout before a round, as the program shows it: under Xvfb against the local game
// server. A new player's loadout starts with the configured boosts; one the player empties stays
// empty, and the round then plays no boost. Every configured boost, equipped from the loadout,
// fires from its slot in the round, drawn from the boost's own game package. A user report still in flight as the player opens the
// loadout holds it behind the loader only until the report ends. A locked boost's card counts
// the unlock progress the store's replies bring. A card whose upgrade the player can pay for wears
// the pulsing "UPGRADE!" plate.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

class BoostLoadoutFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    BoostLoadoutFlowTest() : ProgramFlowTest("boostloadoutflow") {}

    // The server holds every user report from the start until the player has tapped Play on the
    // way to the loadout, then answers it with `answer`. The loader stands in front of the
    // loadout while the report is in flight, and once the report has ended the loadout's Play
    // starts the round. Returns how many reports were held.
    int PlayAfterAHeldReport(const TavoServer::RouteHandler& answer)
    {
        const std::filesystem::path released = At("loader.txt");
        auto held = std::make_shared<std::atomic<int>>(0);
        mLocal.Server().AddRoute(kUserReport, [answer, released, held](const TavoServer::ServerRequest& request,
                                                                      TavoServer::GameServer& server) {
            if (!std::filesystem::exists(released)) ++*held;
            // Bounded, so that a program that never gets there still ends.
            for (int i = 0; i < 1200 && !std::filesystem::exists(released); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return answer(request, server);
        });
        // Play the server has not heard of: the start has a report to send.
        TavoProgramTest::WriteUnreportedExperience(mDir / "data", 40);
        // Play once the start's content is installed (the reports are held, so the start's
        // replies cannot all be waited for); a new player is offered no rare gem. The loader is
        // drawn while the report is held (the picture is taken before the texts let it go), and
        // gone in front of the loadout.
        const std::string script = TavoProgramTest::kClosePromotion + WaitForStartContent() +
                                   "frames 20\ntap 320 660\n"
                                   "frames 30\nshot " + At("loader.png") + "\ntexts " + released.string() + "\n"
                                   "wait BoostLoadOutView\nframes 30\nshot " + At("loadout.png") +
                                   "\ntapuntil GameUI 470 885\nframes 30\n";
        EXPECT_EQ(RunProgram(script), "");
        ExpectLoaderOnlyIn(At("loader.png"), At("loadout.png"));
        EXPECT_NE(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find("round boosts: "), std::string::npos)
            << "the round started";
        return held->load();
    }
    static constexpr const char* kUserReport = "iosUniversal/updateUserV2.php";

    // The network loader's dimmed scrim over the screen with its white spinner in the middle, in
    // the first picture; in the second, neither.
    static void ExpectLoaderOnlyIn(const std::string& withLoader, const std::string& without)
    {
        TavoProgramTest::Screenshot up, gone;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(withLoader, up));
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(without, gone));
        EXPECT_TRUE(TavoProgramTest::NearColour(up.At(320, 480), 0xFFFFFF)) << std::hex << up.At(320, 480);
        EXPECT_FALSE(TavoProgramTest::NearColour(gone.At(320, 480), 0xFFFFFF)) << std::hex << gone.At(320, 480);
        const auto dimmed = [](uint32_t pixel) { return (pixel >> 16 & 0xFF) <= 100 && (pixel >> 8 & 0xFF) <= 100 && (pixel & 0xFF) <= 100; };
        for (const auto& [x, y] : {std::pair{40, 40}, std::pair{600, 40}, std::pair{40, 920}, std::pair{600, 920}, std::pair{320, 700}})
            EXPECT_TRUE(dimmed(up.At(x, y))) << x << "," << y << " " << std::hex << up.At(x, y);
    }
};

TEST_F(BoostLoadoutFlowTest, ALoadoutThePlayerEmptiedPlaysNoBoost)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Each of the three slot cards opens its boost, whose REMOVE takes it out of the loadout.
    std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 20\ntap 320 660\n"
                         "wait BoostLoadOutView\nframes 30\ntexts " + At("seeded.txt") + "\n";
    for (const char* slot : {"150 260", "320 260", "490 260"})
        script += std::string("tap ") + slot + "\nframes 30\ntap 430 540\nframes 30\n";
    script += "tap 470 885\nwait GameUI\nframes 120\ntexts " + At("round.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");

    const auto count = [](const TavoProgramTest::ScreenTexts& texts, const std::string& name, const std::string& value) {
        int found = 0;
        for (const auto& [key, text] : texts)
            found += key == name && text == value;
        return found;
    };
    // Three slots and the five grid cards at level 1 for the new player.
    EXPECT_EQ(count(TavoProgramTest::ReadScreenTexts(At("seeded.txt")), "Text_Level_Number", "LVL 1"), 8);
    // The round's boost console: no slot shows uses.
    const TavoProgramTest::ScreenTexts round = TavoProgramTest::ReadScreenTexts(At("round.txt"));
    for (const auto& [key, text] : round)
        if (key == "Text_LimitedUse") EXPECT_EQ(text, "") << "a boost in the round";
    // A plain round's multiplier reads x1 until a multiplier gem raises it.
    EXPECT_TRUE(TavoProgramTest::ShowsText(round, "Text_Multiplier", "x1")) << TavoProgramTest::FirstText(round, "Text_Multiplier");
    EXPECT_FALSE(TavoProgramTest::ShowsText(round, "Text_Multiplier", "x0"));
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("round boosts: none"), std::string::npos);
    EXPECT_EQ(log.find("Boosts:: no boost_config.json"), std::string::npos) << "read before the resources opened";
}

// Window points of the round's three boost slots, and a tap on each in turn.
constexpr const char* kTapEverySlot = "tap 240 855\nframes 30\ntap 390 855\nframes 30\ntap 540 855\nframes 30\n";
// From the main menu to the loadout: Play (a new player is offered no rare gem).
constexpr const char* kToLoadout = "wait MainMenu\nidle\nframes 20\ntap 320 660\n"
                                   "wait BoostLoadOutView\nframes 30\n";

TEST_F(BoostLoadoutFlowTest, EveryConfiguredBoostEquippedFromTheLoadoutFiresInARound)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The first round plays the new player's loadout (the first three configured boosts); the
    // second the two others, put in by the grid's cards (Mystery third of the first row,
    // Multiplier first of the second) and their Use after the slots were emptied. In each round,
    // once play has begun (in the second once the Multiplier has charged), every slot is tapped.
    std::string script = TavoProgramTest::kClosePromotion + kToLoadout + "tap 470 885\nwait GameUI\nframes 200\n" + kTapEverySlot +
                         "wait GameEnd\nframes 120\ntap 450 840\n" + kToLoadout;
    for (const char* slot : {"150 260", "320 260", "490 260"})
        script += std::string("tap ") + slot + "\nframes 30\ntap 430 540\nframes 30\n";
    script += "tap 392 523\nframes 20\ntap 210 540\nframes 20\ntap 104 707\nframes 20\ntap 210 540\nframes 20\n"
              "tap 470 885\nwait GameUI\nwaitlog boost ready: Multiplier\nframes 30\n" +
              std::string(kTapEverySlot) + "wait GameEnd\nframes 30\n";
    ASSERT_EQ(RunProgram(script), "");

    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const size_t second = log.find("round boosts: Mystery, Multiplier");
    ASSERT_NE(second, std::string::npos) << "the second round's loadout";
    const size_t first = log.find("round boosts: Scrambler, Detonator, ExtraTime");
    ASSERT_LT(first, second) << "the first round's loadout";
    for (const char* boost : {"Scrambler", "Detonator", "ExtraTime"}) {
        const size_t fired = log.find(std::string("boost fired: ") + boost, first);
        EXPECT_LT(fired, second) << boost << " fires in the first round";
    }
    for (const char* boost : {"Mystery", "Multiplier"})
        EXPECT_NE(log.find(std::string("boost fired: ") + boost, second), std::string::npos)
            << boost << " fires in the second round";
}

// Once the round's end has taken in the board's coins, a touch on the board skips the count of the
// bonus coins the multiplier's levels are worth: they come at once, and they come even for a
// score below the threshold that the count itself asks of them. The Multiplier alone is taken
// into the round and fired once it has charged (x2); no gem is swapped (score 0, so the count would give nothing), and
// from the clock's last seconds on the board is touched every 3 frames for 30 s of the game's
// clock, at a place (590, 450) where the results screen has nothing to tap. The results earn the
// one bonus coin's 100, and they are in front before the touches stop.
TEST_F(BoostLoadoutFlowTest, ATouchAtTheRoundsEndTakesTheMultipliersBonusCoinsAtOnce)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::string script = TavoProgramTest::kClosePromotion + kToLoadout;
    for (const char* slot : {"150 260", "320 260", "490 260"})
        script += std::string("tap ") + slot + "\nframes 30\ntap 430 540\nframes 30\n";
    script += "tap 104 707\nframes 20\ntap 210 540\nframes 20\ntap 470 885\nwait GameUI\nwaitlog boost ready: "
              "Multiplier\nframes 30\ntap 240 855\nframes 30\nwaitlog round clock: the last seconds\n";
    for (int touch = 0; touch < 300; ++touch)
        script += "tap 590 450\nframes 3\n";
    script += "texts " + At("touched.txt") + "\nwait GameEnd\nframes 60\ntexts " + At("end.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");

    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("round boosts: Multiplier\n"), std::string::npos) << "the round's loadout";
    EXPECT_NE(log.find("boost fired: Multiplier"), std::string::npos);
    EXPECT_NE(log.find("score 0, moves 0,"), std::string::npos) << "no gem was swapped";
    EXPECT_NE(log.find("best multiplier 2,"), std::string::npos);
    const auto end = TavoProgramTest::ReadScreenTexts(At("end.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(end, "Text_Score"), "0");
    EXPECT_EQ(TavoProgramTest::FirstText(end, "Text_Currency"), "100") << TavoProgramTest::FileText(At("end.txt"));
    // The touches after the skip skip nothing more: the results were in front before they stopped.
    EXPECT_TRUE(
        TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("touched.txt")), "Text_PlayAgain", "PLAY AGAIN"))
        << "the round's end held open by the touches";
}

// A player who taps on at the round's end does not hold it open: with no multiplier level above 1
// there are no bonus coins to skip to, so the touches skip nothing and the count runs out as
// it would untouched. The loadout is emptied (no Multiplier), no gem is swapped, and from the
// clock's last seconds on the board is touched every 3 frames for 60 s of the game's clock, far
// longer than a round's end lasts; the results are in front as the touches stop.
TEST_F(BoostLoadoutFlowTest, TouchesGoingOnAtTheRoundsEndWithoutBonusCoinsDoNotHoldItOpen)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::string script = TavoProgramTest::kClosePromotion + kToLoadout;
    for (const char* slot : {"150 260", "320 260", "490 260"})
        script += std::string("tap ") + slot + "\nframes 30\ntap 430 540\nframes 30\n";
    script += "tap 470 885\nwait GameUI\nwaitlog round clock: the last seconds\n";
    for (int touch = 0; touch < 600; ++touch)
        script += "tap 590 450\nframes 3\n";
    script += "texts " + At("touched.txt") + "\nwait GameEnd\n";
    ASSERT_EQ(RunProgram(script), "");

    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("round boosts: none"), std::string::npos) << "the round's loadout";
    EXPECT_NE(log.find("score 0, moves 0,"), std::string::npos) << "no gem was swapped";
    EXPECT_NE(log.find("best multiplier 1,"), std::string::npos);
    const auto touched = TavoProgramTest::ReadScreenTexts(At("touched.txt"));
    EXPECT_FALSE(TavoProgramTest::ShowsText(touched, "Text_GameTime", "Game Over")) << "the round's end held open";
    EXPECT_TRUE(TavoProgramTest::ShowsText(touched, "Text_PlayAgain", "PLAY AGAIN"))
        << TavoProgramTest::FileText(At("touched.txt"));
}

// The round's slots draw each equipped boost from its own game package: the package's active look
// is the boost's piece on a dark blue disc inside a blue ring, where the plain slot sheet's look is
// the piece on a blue disc, with no dark disc.
TEST_F(BoostLoadoutFlowTest, TheRoundsSlotsDrawTheBoostsFromTheirGamePackages)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion + kToLoadout +
                               "tap 470 885\nwait GameUI\nwaitlog round boosts: Scrambler, Detonator, ExtraTime\n"
                               "frames 200\nshot " +
                               At("round.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    TavoProgramTest::Screenshot round;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("round.png"), round));
    // (The slot tints its icon by its state's look, so the disc is told by its shade, not its
    // exact colour.)
    const auto darkBlue = [](uint32_t p) {
        const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        return r < 0x28 && g < 0x28 && b >= 0x20 && b < 0x40 && b > r + 8;
    };
    for (const int x : {240, 390, 540}) {
        SCOPED_TRACE(x);
        EXPECT_GT(TavoProgramTest::CountPixels(round, x - 50, 805, x + 50, 905, darkBlue), 1000);
    }
}

// The five boosts take the first row and the first card of the second; empty cells complete it,
// each darker than the grid's plate between them.
TEST_F(BoostLoadoutFlowTest, TheGridsLastRowEndsInEmptyCells)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kToLoadout + "shot " + At("grid.png") + "\n"), "");
    TavoProgramTest::Screenshot grid;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("grid.png"), grid));
    const auto brightness = [](uint32_t pixel) { return (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF); };
    // The plate between the second and third cells of the second row.
    const uint32_t plate = grid.At(320, 707);
    for (const int x : {248, 392, 536}) {
        EXPECT_LT(brightness(grid.At(x, 707)) + 20, brightness(plate))
            << x << " " << std::hex << grid.At(x, 707) << " plate " << plate;
        EXPECT_EQ(grid.At(x, 707), grid.At(248, 707)) << x;
    }
}

// A player with the coins for it upgrades the Scrambler from its opened card: the celebration
// names both levels, its tap opens the card again at level 2, the server keeps level 2 and the
// next start shows it.
TEST_F(BoostLoadoutFlowTest, AnUpgradeFromTheOpenedCardIsTheServersAndOutlivesARestart)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    {
        const std::filesystem::path file = mDir / "server" / "data" / "player_defaults.json";
        Json::Value defaults;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(file), defaults)) << file;
        defaults["coins"] = 10000;
        std::ofstream(file) << TavoServer::WriteJson(defaults);
    }
    // The Scrambler's slot card (its grid card, equipped, opens nothing), then its UPGRADE.
    const std::string script = TavoProgramTest::kClosePromotion + kToLoadout +
                               "tap 150 260\nframes 30\ntap 210 630\n"
                               "frames 120\nidle\nframes 60\ntexts " +
                               At("panel.txt") + "\ntap 320 100\nframes 60\ntexts " + At("card.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    const TavoProgramTest::ScreenTexts panel = TavoProgramTest::ReadScreenTexts(At("panel.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(panel, "Text_LevelCurrent", "LVL 1"))
        << TavoProgramTest::FileText(At("panel.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(panel, "Text_LevelNext", "LVL 2"));
    const TavoProgramTest::ScreenTexts card = TavoProgramTest::ReadScreenTexts(At("card.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(card, "Text_Boost_Level", "LVL 2"))
        << TavoProgramTest::FileText(At("card.txt"));
    // The server charged the step's 2,500 coins once and keeps the level.
    const auto upgrades = mLocal.Server().GetRequests("kruspV2/manageBoost.php");
    ASSERT_EQ(upgrades.size(), 1u);
    const Json::Value player = mLocal.Game().GetPlayer(TavoServer::LocalGame::PlayerIdOf(upgrades.front()));
    EXPECT_EQ(player["boosts"]["Scrambler"].asInt(), 2) << TavoServer::WriteJson(player);
    EXPECT_EQ(player["coins"].asInt64(), 7500);
    ASSERT_EQ(RunProgram(std::string(kToLoadout) + "texts " + At("again.txt") + "\n"), "");
    int level2 = 0;
    for (const auto& [key, text] : TavoProgramTest::ReadScreenTexts(At("again.txt")))
        level2 += key == "Text_Level_Number" && text == "LVL 2";
    EXPECT_GE(level2, 1) << TavoProgramTest::FileText(At("again.txt"));
}

// The green "UPGRADE!" plate over a boost card (above its icon) marks an upgrade the player can
// pay for, pulsing: a new player's 1,000 coins pay for none; with 10,000 every card has it, and
// the Detonator, upgraded to its top level, has it no more while the others keep theirs.
TEST_F(BoostLoadoutFlowTest, AnUpgradeThePlayerCanPayForMarksTheCardsUntilTheBoostIsAtItsTop)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Above each card's icon, where the plate stands: the three slots, then the grid's first row
    // (Scrambler, ExtraTime, Mystery, Detonator).
    struct Card {
        const char* boost;
        int x, y;
    };
    constexpr Card kSlots[] = {{"Scrambler", 150, 178}, {"Detonator", 320, 178}, {"ExtraTime", 490, 178}};
    constexpr Card kGrid[] = {
        {"Scrambler", 104, 457}, {"ExtraTime", 248, 457}, {"Mystery", 392, 457}, {"Detonator", 536, 457}};
    const auto plate = [](const TavoProgramTest::Screenshot& picture, const Card& card) {
        return TavoProgramTest::CountPixels(picture, card.x - 60, card.y - 25, card.x + 60, card.y + 25,
                                            [](uint32_t p) { return TavoProgramTest::NearColour(p, 0x28A046, 10); });
    };
    const auto shot = [this](const std::string& name) {
        TavoProgramTest::Screenshot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(At(name), picture)) << name;
        return picture;
    };

    ASSERT_EQ(
        RunProgram(TavoProgramTest::kClosePromotion + kToLoadout + "idle\nframes 30\nshot " + At("poor.png") + "\n"),
        "");
    const TavoProgramTest::Screenshot poor = shot("poor.png");
    for (const Card& card : kSlots)
        EXPECT_LT(plate(poor, card), 100) << card.boost << "'s slot with 1,000 coins";
    for (const Card& card : kGrid)
        EXPECT_LT(plate(poor, card), 100) << card.boost << "'s grid card with 1,000 coins";

    const auto configs = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
    ASSERT_FALSE(configs.empty());
    mLocal.Game().WithPlayer(TavoServer::LocalGame::PlayerIdOf(configs.front()),
                             [](Json::Value& p) { p["coins"] = 10000; });
    // The Detonator's slot card, its UPGRADE to its top level, the celebration, then CLOSE.
    // Through a whole pulse of the plates (20 frames), where each plate stands against its card.
    std::string pulse;
    for (int i = 0; i < 11; ++i)
        pulse += "frames 2\ntexts " + At("pulse" + std::to_string(i) + ".txt") + "\n";
    ASSERT_EQ(RunProgram(std::string(kToLoadout) + "idle\nframes 30\nshot " + At("rich1.png") + "\nframes 2\nshot " +
                         At("rich2.png") + "\nframes 5\nshot " + At("rich3.png") + "\n" + pulse +
                         "\ntap 320 260\nframes 40\ntap 210 630\nframes 120\nidle\nframes 60\ntap 320 100\nframes 60\n"
                         "tap 320 705\nframes 40\nshot " +
                         At("topped.png") + "\n"),
              "");
    const TavoProgramTest::Screenshot rich1 = shot("rich1.png"), rich2 = shot("rich2.png"), rich3 = shot("rich3.png");
    const TavoProgramTest::Screenshot topped = shot("topped.png");
    for (const Card& card : kSlots) {
        EXPECT_GT(plate(rich1, card), 1500) << card.boost << "'s slot with 10,000 coins";
        // It pulses: the plate's size changes between the pictures (two pairs, so that no phase of
        // the pulse shows one size twice in both).
        const auto changed = [&](const TavoProgramTest::Screenshot& a, const TavoProgramTest::Screenshot& b) {
            return TavoProgramTest::ChangedPixels(a, b, card.x - 75, card.y - 30, card.x + 75, card.y + 30);
        };
        EXPECT_GT(std::max(changed(rich1, rich2), changed(rich2, rich3)), 50) << card.boost << "'s plate stands still";
    }
    for (const Card& card : kGrid)
        EXPECT_GT(plate(rich1, card), 1000) << card.boost << "'s grid card with 10,000 coins";
    // At every step of the pulse each plate stays inside the card it marks (the card's plate, the
    // last one drawn before it).
    int plates = 0;
    for (int i = 0; i < 11; ++i) {
        std::ifstream in(At("pulse" + std::to_string(i) + ".txt"));
        std::string cardBox;
        double card[4] = {0, 0, 0, 0};
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string tag, name, box;
            double at[4] = {0, 0, 0, 0};
            if (!(words >> tag >> name >> box >> at[0] >> at[1] >> at[2] >> at[3]) || tag != "@cover")
                continue;
            if (name == "Panel_CardRoot") {
                std::copy(at, at + 4, card);
                cardBox = line;
            } else if (name == "Panel_ReadyToUpgrade") {
                ++plates;
                EXPECT_TRUE(at[0] >= card[0] && at[1] >= card[1] && at[2] <= card[2] && at[3] <= card[3])
                    << line << " out of " << cardBox << " in pulse" << i;
            }
        }
    }
    EXPECT_GE(plates, 11 * 7) << "the plates of the three slots and four grid cards";
    for (const Card& card : kSlots)
        EXPECT_EQ(plate(topped, card) > 1000, std::string(card.boost) != "Detonator")
            << card.boost << "'s slot at the end";
    for (const Card& card : kGrid)
        EXPECT_EQ(plate(topped, card) > 800, std::string(card.boost) != "Detonator")
            << card.boost << "'s grid card at the end";
    const auto upgrades = mLocal.Server().GetRequests("kruspV2/manageBoost.php");
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(
        mLocal.Game().GetPlayer(TavoServer::LocalGame::PlayerIdOf(upgrades.front()))["boosts"]["Detonator"].asInt(), 2);
}

// The opened card shows what its state offers: an owned boost outside the slots (the Mystery, from
// the grid) USE and its upgrade's price, no REMOVE; the Detonator, equipped and upgraded to its top
// level, "Max LVL" and REMOVE with no upgrade and no price (neither its own last one nor the
// Mystery's shown before); removed from its slot and opened from the grid, USE and still no price.
TEST_F(BoostLoadoutFlowTest, TheOpenedCardOffersOnlyWhatItsStateAllowsAndAMaxedBoostNoPrice)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    {
        const std::filesystem::path file = mDir / "server" / "data" / "player_defaults.json";
        Json::Value defaults;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(file), defaults)) << file;
        defaults["coins"] = 10000;
        std::ofstream(file) << TavoServer::WriteJson(defaults);
    }
    const std::string script = TavoProgramTest::kClosePromotion + kToLoadout +
                               "tap 392 523\nframes 40\ntexts " + At("owned.txt") +  // the Mystery's grid card
                               "\ntap 320 705\nframes 30\n"                        // CLOSE
                               "tap 320 260\nframes 40\ntap 210 630\n"              // the Detonator's slot, UPGRADE
                               "frames 120\nidle\nframes 60\ntap 320 100\nframes 60\ntexts " +
                               At("maxed.txt") +
                               "\ntap 430 540\nframes 30\n"                  // REMOVE
                               "tap 536 523\nframes 40\ntexts " + At("unequipped.txt") + "\n";  // its grid card
    ASSERT_EQ(RunProgram(script), "");
    using TavoProgramTest::ShowsText;
    const TavoProgramTest::ScreenTexts owned = TavoProgramTest::ReadScreenTexts(At("owned.txt"));
    EXPECT_TRUE(ShowsText(owned, "Text_Boost_Name", "MYSTERY")) << TavoProgramTest::FileText(At("owned.txt"));
    EXPECT_TRUE(ShowsText(owned, "Text_Use", "USE"));
    EXPECT_EQ(owned.count("Text_Remove"), 0u) << "REMOVE on a boost in no slot";
    EXPECT_TRUE(ShowsText(owned, "Text_Currency_Upgrade", "3,000"));
    const struct {
        const char* file;
        const char* shown;   // the one of USE and REMOVE the state offers
        const char* hidden;  // the other
    } kMaxed[] = {{"maxed.txt", "Text_Remove", "Text_Use"}, {"unequipped.txt", "Text_Use", "Text_Remove"}};
    for (const auto& card : kMaxed) {
        const TavoProgramTest::ScreenTexts texts = TavoProgramTest::ReadScreenTexts(At(card.file));
        SCOPED_TRACE(TavoProgramTest::FileText(At(card.file)));
        EXPECT_TRUE(ShowsText(texts, "Text_Boost_Name", "DETONATOR"));
        EXPECT_TRUE(ShowsText(texts, "Text_Boost_Level", "Max LVL"));
        EXPECT_TRUE(ShowsText(texts, "Text_LevelProgress", "2/2"));
        EXPECT_EQ(texts.count(card.shown), 1u);
        EXPECT_EQ(texts.count(card.hidden), 0u);
        EXPECT_EQ(texts.count("Text_Upgrade"), 0u) << "an upgrade offered past the top level";
        EXPECT_EQ(texts.count("Text_Currency_Upgrade"), 0u) << "a price on a maxed boost";
    }
    // The server keeps the top level.
    const auto upgrades = mLocal.Server().GetRequests("kruspV2/manageBoost.php");
    ASSERT_EQ(upgrades.size(), 1u);
    const Json::Value player = mLocal.Game().GetPlayer(TavoServer::LocalGame::PlayerIdOf(upgrades.front()));
    EXPECT_EQ(player["boosts"]["Detonator"].asInt(), 2) << TavoServer::WriteJson(player);
}

// A boost the server configures whose art the program does not ship: its grid card (the second
// of the second row) shows the boost's downloadable picture, fetched from the assets address
// (the local server draws one for every configured boost), and a tap on it tells the player the
// boost is still being downloaded.
TEST_F(BoostLoadoutFlowTest, ABoostWithoutItsArtShowsItsDownloadedPicture)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    {
        Json::Value boosts;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("boosts.json"), boosts));
        Json::Value extra = boosts["configs"][0];
        extra["Root"]["Id"]["String"]["value"] = "Zapper";
        extra["Root"]["Name"]["String"]["value"] = "Zapper";
        extra["Root"]["Order"]["Number"]["value"] = 6;
        boosts["configs"].append(extra);
        std::ofstream(mDir / "server" / "data" / "boosts.json") << TavoServer::WriteJson(boosts);
    }
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kToLoadout + "idle\nframes 30\nshot " + At("grid.png") +
                         "\ntap 248 707\nframes 30\ntexts " + At("tapped.txt") + "\n"),
              "");
    const auto requests = mLocal.Server().GetRequests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const TavoServer::ServerRequest& request) {
        return request.path.find("/boost_inventory/Zapper_2x.png") != std::string::npos;
    })) << "the boost's picture was asked for";
    TavoProgramTest::Screenshot grid;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("grid.png"), grid));
    // The card (a grey plate: the boost cannot be offered yet) shows the served disc, dimmed as
    // the card draws such a boost: its blue stands well above red and green in the icon's square,
    // where the plate alone is grey.
    const auto blue = [](uint32_t pixel) {
        const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
        return b > r + 40 && b > g + 40;
    };
    int inIcon = 0;
    for (int y = 650; y < 740; ++y)
        for (int x = 200; x < 296; ++x)
            inIcon += blue(grid.At(x, y)) ? 1 : 0;
    EXPECT_GT(inIcon, 2000) << "no downloaded picture on the boost's card";
    bool told = false;
    for (const auto& [key, text] : TavoProgramTest::ReadScreenTexts(At("tapped.txt")))
        told = told || text == "DOWNLOAD IN PROGRESS";
    EXPECT_TRUE(told) << TavoProgramTest::FileText(At("tapped.txt"));
}

// The boost configuration the local server serves: its default, its list of boosts changed by
// `change`.
void WriteServedBoosts(const std::filesystem::path& serverDir, const std::function<void(Json::Value& configs)>& change)
{
    Json::Value boosts;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("boosts.json"), boosts));
    change(boosts["configs"]);
    std::ofstream(serverDir / "data" / "boosts.json") << TavoServer::WriteJson(boosts);
}

// The answers of the server's `path` carry the boosts' unlock counters `progress` besides what
// they hold, as a server that counts a purchase towards an unlock sends them.
void AnswerWithBoostProgress(TavoServer::GameServer& server, const std::string& path, const Json::Value& progress)
{
    const TavoServer::RouteHandler route = server.GetRoute(path);
    ASSERT_TRUE(route) << path;
    server.AddRoute(path, [route, progress](const TavoServer::ServerRequest& request, TavoServer::GameServer& served) {
        TavoServer::ServerReply reply = route(request, served);
        Json::Value body;
        if (TavoServer::ParseJson(reply.body, body) && body.isObject()) {
            body["user_boostsV2_progress"] = progress;
            reply.body = TavoServer::WriteJson(body);
        }
        return reply;
    });
}

// The Mystery and the Multiplier unlock by a counter the server keeps (ten and five); the
// receipt of a coin pack brings the Mystery's at 4, a chest bought with coins the Multiplier's at
// 2. After both purchases in the store, the load-out's locked cards count from them: each opened
// card, and each grid card once it has been opened (before, its look is the new boost's).
TEST_F(BoostLoadoutFlowTest, ALockedCardCountsTheUnlockProgressThePurchasesRepliesBrought)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServedBoosts(mDir / "server", [](Json::Value& configs) {
        for (Json::Value& config : configs) {
            Json::Value& root = config["Root"];
            const std::string id = root["Id"]["String"]["value"].asString();
            if (id != "Mystery" && id != "Multiplier")
                continue;
            // Not one the tutorial hands out, so the counter alone holds it.
            root.removeMember("Classic");
            Json::Value& check = root["Unlock"]["skill"]["CounterCheck"];
            check["tag"]["String"]["value"] = "gamesPlayed";
            check["value"]["Integer"]["value"] = id == "Mystery" ? 10 : 5;
            check["description"]["String"]["value"] = "Play rounds to unlock this boost";
        }
    });
    Json::Value mystery, multiplier;
    mystery["Mystery"] = 4;
    multiplier["Multiplier"] = 2;
    AnswerWithBoostProgress(mLocal.Server(), "iosUniversal/validateReciptV2.php", mystery);
    AnswerWithBoostProgress(mLocal.Server(), "kruspV2/purchaseCurrency.php", multiplier);
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 297 40\nwait Store\nframes 30\n"      // the coin "+"
                               "tap 515 515\nwait GenericPopup\nframes 40\ntap 320 570\n"  // a coin pack, OK
                               "wait Store\nframes 10\ntap 245 230\nframes 40\n"           // CHESTS
                               "tap 515 360\nwait ChestInfo\nframes 30\ntap 320 740\n"     // the chest's BUY
                               "wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 90\ntap 320 900\n"
                               "wait Store\nframes 10\ntap 320 895\n" +  // the store's Close
                               kToLoadout +
                               "tap 392 523\nframes 40\ntexts " + At("mystery.txt") +  // the Mystery
                               "\ntap 320 60\nframes 60\ntap 104 707\nframes 40\ntexts " + At("multiplier.txt") +
                               "\ntap 320 60\nframes 60\ntexts " + At("grid.txt") + "\n";  // the Multiplier
    ASSERT_EQ(RunProgram(script), "");
    ASSERT_EQ(mLocal.Server().CountRequests("iosUniversal/validateReciptV2.php"), 1u);
    ASSERT_EQ(mLocal.Server().CountRequests("kruspV2/purchaseCurrency.php"), 1u);
    const TavoProgramTest::ScreenTexts grid = TavoProgramTest::ReadScreenTexts(At("grid.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(grid, "Text_UnlockProgress", "4 / 10"))
        << TavoProgramTest::FileText(At("grid.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(grid, "Text_UnlockProgress", "2 / 5"));
    const struct {
        const char* file;
        const char* name;
        const char* progress;
    } kOpened[] = {{"mystery.txt", "MYSTERY", "4 / 10"}, {"multiplier.txt", "MULTIPLIER", "2 / 5"}};
    for (const auto& card : kOpened) {
        const TavoProgramTest::ScreenTexts opened = TavoProgramTest::ReadScreenTexts(At(card.file));
        SCOPED_TRACE(TavoProgramTest::FileText(At(card.file)));
        EXPECT_TRUE(TavoProgramTest::ShowsText(opened, "Text_Boost_Name", card.name));
        EXPECT_TRUE(TavoProgramTest::ShowsText(opened, "Text_LoadingBar_Value", card.progress));
    }
}

// The server configures the two boosts that act through a rare gem, the Gemerator and the Gem
// Dash (after the five others in the grid: the second and third cards of its second row). With
// both equipped and no rare gem, Play warns that they will not work; NO stays on the load-out,
// and YES on the warning that comes again starts the round with them.
TEST_F(BoostLoadoutFlowTest, PlayWithTheRareGemBoostsAndNoRareGemWarnsAndYesStillPlays)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServedBoosts(mDir / "server", [](Json::Value& configs) {
        const Json::Value mystery = configs[4];
        ASSERT_EQ(mystery["Root"]["Id"]["String"]["value"].asString(), "Mystery");
        const struct {
            const char* id;
            const char* name;
            int order;
        } kGemBoosts[] = {{"RGDash", "Gem Dash", 6}, {"Gemerator", "Gemerator", 7}};
        for (const auto& boost : kGemBoosts) {
            Json::Value config = mystery;
            config["Root"]["Id"]["String"]["value"] = boost.id;
            config["Root"]["Name"]["String"]["value"] = boost.name;
            config["Root"]["Order"]["Number"]["value"] = boost.order;
            config["Root"].removeMember("Classic");
            configs.append(config);
        }
    });
    // The first two slots emptied (each slot card's REMOVE), then each gem boost's grid card and
    // its USE; Play.
    const std::string play = "tap 470 885\nwait GenericPopup\nframes 30\n";
    const std::string script = TavoProgramTest::kClosePromotion + kToLoadout +
                               "tap 150 260\nframes 30\ntap 430 540\nframes 30\n"
                               "tap 320 260\nframes 30\ntap 430 540\nframes 30\n"
                               "tap 248 707\nframes 30\ntexts " +
                               At("dash.txt") +
                               "\ntap 210 540\nframes 30\n"
                               "tap 392 707\nframes 30\ntexts " +
                               At("gemerator.txt") + "\ntap 210 540\nframes 30\n" + play + "texts " +
                               At("warning.txt") + "\nshot " + At("warning.png") + "\ntap 430 570\nframes 40\ntexts " +
                               At("stayed.txt") + "\n" +                        // NO
                               play + "tap 210 570\nwait GameUI\nframes 60\n";  // YES
    ASSERT_EQ(RunProgram(script), "");
    EXPECT_TRUE(
        TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("dash.txt")), "Text_Boost_Name", "GEM DASH"))
        << TavoProgramTest::FileText(At("dash.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("gemerator.txt")), "Text_Boost_Name",
                                           "GEMERATOR"))
        << TavoProgramTest::FileText(At("gemerator.txt"));
    const TavoProgramTest::ScreenTexts warning = TavoProgramTest::ReadScreenTexts(At("warning.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(warning, "Text_Notify_Header"), "WARNING!!")
        << TavoProgramTest::FileText(At("warning.txt"));
    // (The texts' writing puts a blank for the message's line break.)
    EXPECT_EQ(TavoProgramTest::FirstText(warning, "Text_Notify_Desc"),
              "A Gemerator,Gem Dash Boost will not function when a rare gem is not equipped. "
              "Do you still want to proceed?");
    // Its two buttons: the green YES on the left, the red NO on the right.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("warning.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(190, 560), 0x28A046)) << std::hex << picture.At(190, 560);
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(450, 560), 0xB43232)) << std::hex << picture.At(450, 560);
    // NO left the player on the load-out, the popup gone.
    const TavoProgramTest::ScreenTexts stayed = TavoProgramTest::ReadScreenTexts(At("stayed.txt"));
    EXPECT_EQ(stayed.count("Text_Notify_Header"), 0u) << TavoProgramTest::FileText(At("stayed.txt"));
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const size_t round = log.find("round boosts: ");
    ASSERT_NE(round, std::string::npos) << "YES started the round";
    EXPECT_EQ(log.find("round boosts: ", round + 1), std::string::npos) << "NO started a round";
    const std::string boosts = log.substr(round, log.find('\n', round) - round);
    EXPECT_NE(boosts.find("RGDash"), std::string::npos) << boosts;
    EXPECT_NE(boosts.find("Gemerator"), std::string::npos) << boosts;
}

// A user report in flight on the way to the loadout: a slow reply, and a successful one.
TEST_F(BoostLoadoutFlowTest, TheLoadoutsPlayStartsTheRoundAfterASlowUserReport)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const TavoServer::RouteHandler route = mLocal.Server().GetRoute(kUserReport);
    ASSERT_TRUE(route);
    EXPECT_GT(PlayAfterAHeldReport(route), 0)
        << "a report was in flight on the way to the loadout";
}

// A slow reply that sends the report back to itself every time: the program follows it up to
// its limit and the report fails, which ends its loader as a reply would.
TEST_F(BoostLoadoutFlowTest, TheLoadoutsPlayStartsTheRoundAfterASlowUserReportThatRedirectsInALoop)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    auto redirects = std::make_shared<std::atomic<int>>(0);
    const TavoServer::RouteHandler loop = [redirects](const TavoServer::ServerRequest& request, TavoServer::GameServer&) {
        ++*redirects;
        TavoServer::ServerReply reply = TavoServer::ServerReply::Status(307);
        reply.headers.emplace_back("Location", request.path + (request.rawQuery.empty() ? "" : "?" + request.rawQuery));
        return reply;
    };
    EXPECT_GT(PlayAfterAHeldReport(loop), 0)
        << "a report was in flight on the way to the loadout";
    EXPECT_GT(redirects->load(), 1) << "the report's redirects were followed";
}

}  // namespace
