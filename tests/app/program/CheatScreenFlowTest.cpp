// The developers' build: F9 opens the cheat screen over the main menu, where the main menu's
// provider lists its entries. A coin balance typed into its field and applied is the balance the
// menu shows, goes to the server as the player's own changes do (in the user report, which the
// server applies by its rules) and is the balance of the next start. Cancelled, a change of a
// field does nothing. The program under Xvfb against the local game server, driven by an input
// script.

#include <gtest/gtest.h>

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;
namespace flow = TavoProgramTest;

class CheatScreenFlowTest : public flow::ProgramFlowTest {
protected:
    CheatScreenFlowTest() : ProgramFlowTest("cheatscreenflow") {}

    // The value field that follows the caption `name` in a texts file ("" when none does).
    static std::string FieldOf(const fs::path& file, const std::string& name)
    {
        std::ifstream in(file);
        bool after = false;
        for (std::string line; std::getline(in, line);) {
            if (after)
                return line.rfind("WidgetEdit ", 0) == 0 ? line.substr(11) : std::string();
            after = line == "WidgetLabel " + name;
        }
        return std::string();
    }
};

// The coin field is the sixth row (under the session and games counters), its right end at the
// screen's right margin; Apply and Cancel are the bar at the bottom.
constexpr const char* kCoinField = "tap 610 306\nframes 5\n";
constexpr const char* kApply = "tap 530 900\n";
constexpr const char* kCancel = "tap 110 900\n";
std::string ClearField(int characters)
{
    std::string steps;
    for (int i = 0; i < characters; ++i)
        steps += "key backspace\n";
    return steps;
}

TEST_F(CheatScreenFlowTest, ATypedCoinBalanceIsTheMenusTheServersAndTheNextStarts)
{
    ASSERT_TRUE(fs::exists(flow::kGameProgram)) << flow::kGameProgram;
    const std::string open = flow::kClosePromotion + "waitlog Server coins Sync : s 1000 :\nframes 10\n" +
                             "key f9\nwait CheatScreen\nframes 5\n";
    // Opened, changed and cancelled: the menu keeps its 1,000. Opened again, 3500 typed over the
    // 1000 and applied.
    ASSERT_EQ(
        Run({"player", open + "texts " + At("open.txt") + "\nshot " + At("open.png") + "\n" + kCoinField +
                           ClearField(4) + "type 777\nframes 5\ntexts " + At("t777.txt") + "\n" + kCancel +
                           "wait MainMenu\nframes 30\ntexts " + At("cancelled.txt") +
                           "\nkey f9\nwait CheatScreen\nframes 5\n" + kCoinField + ClearField(4) +
                           "type 3500\nframes 5\ntexts " + At("typed.txt") + "\n" + kApply +
                           "wait MainMenu\nwaitlog cheat screen closed\nframes 60\ntexts " + At("applied.txt") + "\n"}),
        "");
    const fs::path opened = At("open.txt");
    // Five pages: the last lists the feature switches the local server's configuration sends.
    EXPECT_TRUE(flow::ShowsText(flow::ReadScreenTexts(opened), "WidgetLabel", "Cheats  1/5")) << flow::FileText(opened);
    EXPECT_EQ(FieldOf(opened, "CoinBalance"), "1000");
    for (const char* button : {"Reset Boost Data", "Unlock All Features"})
        EXPECT_EQ(flow::ShowsText(flow::ReadScreenTexts(opened), "WidgetButton", button),
                  std::string(button) == "Reset Boost Data")
            << button << " (the second page holds it)";
    // Drawn over the menu: its light page across the title bar, the coin field's white box.
    const auto near = [](uint32_t c, int r, int g, int b) {
        return std::abs(static_cast<int>(c >> 16 & 0xFF) - r) < 6 &&
               std::abs(static_cast<int>(c >> 8 & 0xFF) - g) < 6 && std::abs(static_cast<int>(c & 0xFF) - b) < 6;
    };
    EXPECT_EQ(flow::CountPixels(At("open.png"), 400, 2, 620, 12, [&](uint32_t c) { return near(c, 214, 218, 228); }),
              220 * 10);
    EXPECT_GT(flow::CountPixels(At("open.png"), 330, 286, 610, 318, [&](uint32_t c) { return near(c, 255, 255, 255); }),
              280 * 32 / 2);
    // The field held 777 when the screen was cancelled; the menu keeps its 1,000.
    EXPECT_EQ(FieldOf(At("t777.txt"), "CoinBalance"), "777");
    EXPECT_EQ(flow::FirstText(flow::ReadScreenTexts(At("cancelled.txt")), "Text_Coin"), "1,000");
    EXPECT_EQ(FieldOf(At("typed.txt"), "CoinBalance"), "3500");
    EXPECT_EQ(flow::FirstText(flow::ReadScreenTexts(At("applied.txt")), "Text_Coin"), "3,500");

    // The server holds it: the change came in a user report, as the player's own do.
    ASSERT_TRUE(flow::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php"));
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    ASSERT_FALSE(player.empty());
    const Json::Value held = flow::WaitForPlayer(
        mLocal.Game(), player, [](const Json::Value& record) { return record.get("coins", 0).asInt64() == 3500; });
    EXPECT_EQ(held.get("coins", 0).asInt64(), 3500);
    // Only the applied change was reported (every report that carries one carries +2500).
    for (const TavoServer::ServerRequest& report : mLocal.Server().GetRequests("iosUniversal/updateUserV2.php"))
        if (!report.Param("coins").empty() && report.Param("coins") != "0")
            EXPECT_EQ(report.Param("coins"), "2500");

    // The next start shows it from the server.
    ASSERT_EQ(Run({"player",
                   "wait MainMenu\nwaitlog Server coins Sync : s 3500 :\nframes 30\ntexts " + At("again.txt") + "\n"}),
              "");
    EXPECT_EQ(flow::FirstText(flow::ReadScreenTexts(At("again.txt")), "Text_Coin"), "3,500");
}

// Cheats beyond the balances, each applied once and read back from where the program keeps it
// when the screen opens again: the games-played counter of the player's data (its field), the
// tie-breaker test-users switch (its button names the way back), and a hook this program has
// nothing behind, whose row says so instead of showing a made-up value.
TEST_F(CheatScreenFlowTest, AppliedCheatsAreWhatTheScreenReadsBackAndMissingOnesSaySo)
{
    ASSERT_TRUE(fs::exists(flow::kGameProgram)) << flow::kGameProgram;
    // What the first and the second opening show for each cheat.
    using Shows = std::function<bool(const fs::path& texts)>;
    const auto fieldIs = [](const char* name, const char* value) -> Shows {
        return [name, value](const fs::path& texts) { return FieldOf(texts, name) == value; };
    };
    const auto buttonIs = [](const char* label) -> Shows {
        return [label](const fs::path& texts) {
            return flow::ShowsText(flow::ReadScreenTexts(texts), "WidgetButton", label);
        };
    };
    struct Case {
        const char* what;
        std::string steps;  // on the first opening, before Apply
        Shows before, after;
    };
    // The games-played field is the fourth row; the tie-breaker button the sixteenth.
    const std::vector<Case> cases = {
        {"games played", "tap 610 214\nframes 5\n" + ClearField(3) + "type 7\nframes 5\n", fieldIs("Games Played", "0"),
         fieldIs("Games Played", "7")},
        {"tie-breaker test users", "tap 480 742\nframes 5\n", buttonIs("Enable TieBreaker Test Users"),
         buttonIs("Disable TieBreaker Test Users")},
        {"the session's counter, which this client does not keep", "", buttonIs("NumGamesInSession : unavailable"),
         buttonIs("NumGamesInSession : unavailable")},
    };
    std::string script = flow::kClosePromotion + "waitlog Server coins Sync : s 1000 :\nframes 10\n" +
                         "key f9\nwait CheatScreen\nframes 5\ntexts " + At("first.txt") + "\n";
    for (const Case& c : cases)
        script += c.steps;
    script += std::string(kApply) + "wait MainMenu\nwaitlog cheat screen closed\nwaitlog games played: 7\nframes 10\n" +
              "key f9\nwait CheatScreen\nframes 5\ntexts " + At("second.txt") + "\n" + kCancel + "wait MainMenu\n";
    ASSERT_EQ(Run({"player", script}), "");

    for (const Case& c : cases) {
        EXPECT_TRUE(c.before(At("first.txt"))) << c.what << "\n" << flow::FileText(At("first.txt"));
        EXPECT_TRUE(c.after(At("second.txt"))) << c.what << "\n" << flow::FileText(At("second.txt"));
    }

    // The games played are the server's: a set count goes in a user report, a lower one too, and
    // the next start reads it back from the server's configuration.
    ASSERT_TRUE(flow::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php"));
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    const auto held = [&](int64_t games) {
        return flow::WaitForPlayer(
                   mLocal.Game(), player,
                   [games](const Json::Value& record) { return record.get("gamesPlayed", 0).asInt64() == games; })
            .get("gamesPlayed", 0)
            .asInt64();
    };
    EXPECT_EQ(held(7), 7);
    const std::string open =
        "wait MainMenu\nwaitlog Server coins Sync : s 1000 :\nframes 10\nkey f9\nwait CheatScreen\n"
        "frames 5\n";
    ASSERT_EQ(
        Run({"player", open + "texts " + At("again.txt") + "\ntap 610 214\nframes 5\n" + ClearField(3) +
                           "type 2\nframes 5\n" + kApply + "waitlog games played: 2\nwait MainMenu\nframes 10\n"}),
        "");
    EXPECT_EQ(FieldOf(At("again.txt"), "Games Played"), "7") << flow::FileText(At("again.txt"));
    EXPECT_EQ(held(2), 2);
    ASSERT_EQ(Run({"player", open + "texts " + At("last.txt") + "\n" + kCancel + "wait MainMenu\n"}), "");
    EXPECT_EQ(FieldOf(At("last.txt"), "Games Played"), "2") << flow::FileText(At("last.txt"));
}

// The two dump buttons on the second page each put a plain-text report into a mail, which this
// platform writes into the outbox: the content files the session downloaded (the shared group the
// first start takes from the server, by name only) and the rare-gem schedule of the server's menu
// groups (the default data's one group has no window, so it is the fallback, active, with every
// gem of non-zero weight listed).
TEST_F(CheatScreenFlowTest, TheDumpButtonsMailTheSessionsDownloadsAndTheRareGemSchedule)
{
    ASSERT_TRUE(fs::exists(flow::kGameProgram)) << flow::kGameProgram;
    // The second page (">" in the bar) lists "DRUGs Download Dump" and "RG Schedule Dump" as its
    // eighth and ninth rows; an applied screen runs one of its actions, so each is pressed on an
    // opening of its own.
    const std::string secondPage = "key f9\nwait CheatScreen\nframes 5\ntap 384 915\nframes 5\n";
    const std::string script = flow::kClosePromotion + "waitfile " + ScriptContentFolder() + "GLOBAL_UI_2X.rsg\n" +
                               "waitlog Server coins Sync : s 1000 :\nframes 10\n" + secondPage + "texts " +
                               At("page.txt") + "\ntap 320 390\nframes 5\n" + kApply +
                               "wait MainMenu\nwaitlog downloaded content mail composed\nframes 10\n" + secondPage +
                               "tap 320 434\nframes 5\n" + kApply +
                               "wait MainMenu\nwaitlog rare gem schedule mail composed\nframes 10\n";
    ASSERT_EQ(RunProgram(script), "");
    const auto page = flow::ReadScreenTexts(At("page.txt"));
    EXPECT_TRUE(flow::ShowsText(page, "WidgetLabel", "Cheats  2/5")) << flow::FileText(At("page.txt"));
    for (const char* button : {"DRUGs Download Dump", "RG Schedule Dump"})
        EXPECT_TRUE(flow::ShowsText(page, "WidgetButton", button)) << button;

    const fs::path outbox = mDir / "data" / "Application Support" / "Outbox";
    const std::string downloads = flow::FileText(outbox / "mail-1.txt");
    const std::string schedule = flow::FileText(outbox / "mail-2.txt");
    EXPECT_FALSE(fs::exists(outbox / "mail-3.txt"));
    EXPECT_EQ(downloads.rfind("To: \nSubject: Downloaded DRUGs content:Vantrelle Krusp ", 0), 0u) << downloads;
    EXPECT_NE(
        downloads.find("\nContent-Type: text/plain\n\n===== DRUGS Files that have been downloaded this session\n\n"),
        std::string::npos)
        << downloads;
    EXPECT_NE(downloads.find("\nGLOBAL_UI_2X.rsg"), std::string::npos) << downloads;
    EXPECT_EQ(downloads.find(mDir.string()), std::string::npos) << "names only, no folder of the device";

    EXPECT_EQ(schedule.rfind("To: \nSubject: Rare gem schedule:Vantrelle Krusp ", 0), 0u) << schedule;
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
    const Json::Value& group = config["rare_gem_menu"][0];
    const std::string name = group["name"].asString();
    EXPECT_NE(schedule.find("===== Active group is '" + name + "'\n\n  Active interval is Forever (fallback group)\n"),
              std::string::npos)
        << schedule;
    EXPECT_NE(schedule.find("==GROUP " + name + ": Forever (fallback group)"), std::string::npos) << schedule;
    for (const Json::Value& gem : group["rare_dudu"]) {
        const std::string id = gem["id"].asString();
        EXPECT_NE(schedule.find("    " + id + " (weight " + std::to_string(gem["weight"].asInt()) + ")\n"),
                  std::string::npos)
            << id;
        EXPECT_NE(schedule.find("\n  " + id + "\n    cost " + std::to_string(gem["cost"].asInt()) + ";"),
                  std::string::npos)
            << id;
    }
}

// In a round, F9 lists the board's cheats in front of the board (the main menu's are gone with
// the menu); its "Monkey Random" switches on the automatic player: the round starts again and
// plays itself to its end without a touch, the board starts the next in place with no results
// between, and the game's number shows over the HUD's timer, under the coins' row at the board's
// left edge.
TEST_F(CheatScreenFlowTest, TheBoardsMonkeyPlaysTheRoundToItsEndAndStartsTheNextInPlace)
{
    ASSERT_TRUE(fs::exists(flow::kGameProgram)) << flow::kGameProgram;
    // "Monkey Random" is the tenth row of the board's page.
    const std::string script =
        flow::kClosePromotion + "idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\ntap 470 885\n" +
        "wait GameUI\nframes 120\nshot " + At("before.png") + "\nkey f9\nwait CheatScreen\nframes 5\ntexts " +
        At("cheats.txt") + "\nshot " + At("cheats.png") + "\ntap 320 478\nframes 5\n" + kApply +
        "waitlog cheat screen closed\n" + "waitlog Starting Random Monkey Testing\nframes 20\nshot " + At("first.png") +
        "\n" + "waitlog Monkey rounds played: 1\nframes 150\nshot " + At("second.png") + "\ntexts " + At("second.txt") +
        "\nwaitlog Monkey rounds played: 2\n";
    ASSERT_EQ(Run({"player", script}), "");

    const flow::ScreenTexts cheats = flow::ReadScreenTexts(At("cheats.txt"));
    EXPECT_TRUE(flow::ShowsText(cheats, "WidgetLabel", "Cheats  1/1")) << flow::FileText(At("cheats.txt"));
    EXPECT_TRUE(flow::ShowsText(cheats, "WidgetButton", "Monkey Random"));
    EXPECT_FALSE(flow::ShowsText(cheats, "WidgetLabel", "CoinBalance")) << "the main menu's cheats";
    // The cheat screen is in front of the board: where its captions column lies over the board's
    // upper rows, the round showed the gems' strong colours and the open screen shows none.
    const auto gemColour = [](uint32_t c) {
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        return std::max({r, g, b}) - std::min({r, g, b}) > 100;
    };
    EXPECT_GT(flow::CountPixels(At("before.png"), 20, 180, 310, 320, gemColour), 2000);
    EXPECT_EQ(flow::CountPixels(At("cheats.png"), 20, 180, 310, 320, gemColour), 0);
    // Each round the monkey plays is booked as the player's are (the server was sent its report),
    // but no results came between the rounds: the second runs on the round's display, its clock
    // going.
    int booked = 0;
    for (const TavoServer::ServerRequest& report : mLocal.Server().GetRequests("iosUniversal/updateUserV2.php"))
        booked += report.Param("GameSessionReports").find("\"score\"") != std::string::npos ? 1 : 0;
    EXPECT_GE(booked, 1);
    const std::string clock = flow::FirstText(flow::ReadScreenTexts(At("second.txt")), "Text_GameTime");
    EXPECT_FALSE(clock.empty() || clock == "0:00") << flow::FileText(At("second.txt"));
    // The overlay: white text over the dark top bar, left of the timer, only while the monkey plays,
    // and its game number changes between the rounds.
    const auto white = [](uint32_t c) { return (c >> 16 & 0xFF) > 230 && (c >> 8 & 0xFF) > 230 && (c & 0xFF) > 230; };
    const auto overlay = [&](const std::string& shot) { return flow::CountPixels(At(shot), 40, 60, 200, 120, white); };
    EXPECT_EQ(overlay("before.png"), 0);
    EXPECT_GT(overlay("first.png"), 40);
    EXPECT_GT(overlay("second.png"), 40);
    flow::Screenshot first;
    flow::Screenshot second;
    ASSERT_TRUE(flow::ReadScreenshot(At("first.png"), first));
    ASSERT_TRUE(flow::ReadScreenshot(At("second.png"), second));
    int differing = 0;
    for (int y = 60; y < 120; ++y)
        for (int x = 40; x < 200; ++x)
            differing += white(first.At(x, y)) != white(second.At(x, y)) ? 1 : 0;
    EXPECT_GE(differing, 6) << "the game's number";
}

// "Toggle Software Back Key" on the first page shows the on-screen back key in the window's
// lower left corner, over every screen from then on, the pause screen's dimming too; its tap is
// the back key: over the round's pause screen it resumes the round, where a tap beside it does
// nothing.
TEST_F(CheatScreenFlowTest, TheToggledSoftwareBackKeyShowsOverEveryScreenAndItsTapIsTheBackKey)
{
    ASSERT_TRUE(fs::exists(flow::kGameProgram)) << flow::kGameProgram;
    // The cheat is the twelfth row. The key's grey plate is 80 points square, 24 points from the
    // window's left and lower edges.
    const std::string script =
        flow::kClosePromotion +
        "waitlog Server coins Sync : s 1000 :\nframes 10\nkey f9\nwait CheatScreen\nframes 5\n" + "texts " +
        At("cheats.txt") + "\ntap 320 558\nframes 5\n" + kApply +
        "wait MainMenu\nwaitlog ran Toggle Software Back Key\nframes 20\ntexts " + At("menu.txt") + "\nshot " +
        At("menu.png") + "\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\ntap 470 885\n" +
        "wait GameUI\nframes 200\ntapuntil PauseMenu 590 120\nframes 10\ntap 64 800\nframes 30\ntexts " +
        At("beside.txt") + "\nshot " + At("pause.png") + "\ntap 64 896\nframes 30\ntexts " + At("resumed.txt") + "\n";
    ASSERT_EQ(Run({"player", script}), "");
    EXPECT_TRUE(flow::ShowsText(flow::ReadScreenTexts(At("cheats.txt")), "WidgetButton", "Toggle Software Back Key"))
        << flow::FileText(At("cheats.txt"));
    const std::string plate = "@cover Button_Back_Plate box 24 24 104 104\nText_Back <\n";
    const auto grey = [](uint32_t c) { return flow::NearColour(c, 0x5A5A5A, 12); };
    for (const char* shown : {"menu", "beside"}) {
        const std::string texts = flow::FileText(At(std::string(shown) + ".txt"));
        EXPECT_NE(texts.find(plate), std::string::npos) << shown << "\n" << texts;
    }
    for (const char* shot : {"menu.png", "pause.png"})
        EXPECT_GT(flow::CountPixels(At(shot), 24, 856, 104, 936, grey), 5000) << shot;
    EXPECT_EQ(flow::FirstText(flow::ReadScreenTexts(At("beside.txt")), "Text_Paused"), "PAUSED");
    // Resumed: the pause screen is gone, the key stays.
    const std::string resumed = flow::FileText(At("resumed.txt"));
    EXPECT_EQ(flow::FirstText(flow::ReadScreenTexts(At("resumed.txt")), "Text_Paused"), "<none>") << resumed;
    EXPECT_NE(resumed.find(plate), std::string::npos) << resumed;
}

}  // namespace

#endif
