// The spin board as a player meets it: the program under Xvfb against the local game server,
// driven by an input script. The main menu's SPIN button opens the board the server's catalogue
// describes, with the free spin the server's configuration grants; the spin stops the cursor, the
// reward popup claims the tile from the server and the coins it pays land in the balance the
// currency panel shows, and the server keeps the claimed cell.

#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BankSounds.h"
#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "tools/assets/DefaultAssets.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

// The board's five columns of tiles start at these window columns, 100 wide; a tile's rim is the
// frame of its face, a few points inside its square, and window row 420 crosses a tile of the
// board's middle.
constexpr int kTileColumns[5] = {70, 170, 270, 370, 470};
constexpr int kMiddleRow = 420;
// The board's top row of tiles starts at window row 185; the face of a claimed tile, and the
// frame round an upgraded cell's reward.
constexpr int kTopRow = 185;
constexpr uint32_t kClaimedFace = 0x3CAA5A;
constexpr uint32_t kUpgradeFrame = 0xF0AA28;
// The rims of the exclusive and the normal backer under the tile's tint, and the spin icon's
// purple disc in its own colour.
constexpr uint32_t kExclusiveRim = 0x426671;
constexpr uint32_t kNormalRim = 0x335790;
constexpr uint32_t kSpinDisc = 0x7A3CC8;
// The currency panel's bar, which the board brings forward over the top of the screen, and the
// frame of the cursor, which walks the tiles (8 wide along each side of the tile it is on).
constexpr uint32_t kPanelBar = 0x1E2850;
constexpr uint32_t kCursorFrame = 0xFAD228;
// Looks at a reward's coins in flight, a frame apart.
constexpr int kFlightLooks = 16;

// The places of one colour a picture shows the flying coins in (bright orange), each a box of
// the pixels joined to one another.
struct CoinBlob {
    int width = 0, height = 0;
};
std::vector<CoinBlob> CoinBlobs(const TavoProgramTest::Screenshot& shot)
{
    const auto coin = [&](int x, int y) {
        const uint32_t p = shot.At(x, y);
        const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        return r > 200 && g > 100 && g < 200 && b < 90;
    };
    std::vector<char> seen(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height), 0);
    std::vector<CoinBlob> blobs;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (seen[static_cast<size_t>(y * shot.width + x)] || !coin(x, y))
                continue;
            int x0 = x, x1 = x, y0 = y, y1 = y;
            std::vector<std::pair<int, int>> open{{x, y}};
            seen[static_cast<size_t>(y * shot.width + x)] = 1;
            while (!open.empty()) {
                const auto [cx, cy] = open.back();
                open.pop_back();
                x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy), y1 = std::max(y1, cy);
                for (const auto& [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
                    if (nx < 0 || ny < 0 || nx >= shot.width || ny >= shot.height)
                        continue;
                    char& mark = seen[static_cast<size_t>(ny * shot.width + nx)];
                    if (!mark && coin(nx, ny)) {
                        mark = 1;
                        open.emplace_back(nx, ny);
                    }
                }
            }
            blobs.push_back({x1 - x0 + 1, y1 - y0 + 1});
        }
    return blobs;
}

// The upgrade frame's gold, or that gold under the cursor landing half see-through over it
// (between the frame's colour and the cursor's); over anything else the cursor's blend is darker.
bool FrameGoldUnderAnyCursor(uint32_t pixel)
{
    const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    return r >= 0xE8 && g >= 0xA2 && g <= 0xDA && b <= 0x38;
}

// The runs [top, bottom] of rows down window column x whose colour is that of the tile's rim
// there in the board's middle (each board kind has its own tiles).
std::vector<std::pair<int, int>> RimRuns(const TavoProgramTest::Screenshot& shot, int x)
{
    const uint32_t rimColour = shot.At(x, kMiddleRow);
    std::vector<std::pair<int, int>> runs;
    bool in = false;
    for (int y = 0; y < shot.height; ++y) {
        const bool rim = TavoProgramTest::NearColour(shot.At(x, y), rimColour, 6);
        if (rim && !in)
            runs.emplace_back(y, y);
        if (rim)
            runs.back().second = y;
        in = rim;
    }
    return runs;
}

// The currency panel is forward over the top of the screen and every tile of the board's top row
// shows whole under it: down both sides of each tile (clear of the cursor's frame) the rim runs as
// far as on the tile under it. A pair of tiles the cursor stands on is left out (its frame's
// bars cross the rim); it is on one tile at a time.
void ExpectTheTopRowShowsWhole(const TavoProgramTest::Screenshot& shot)
{
    int panelBottom = -1;
    for (int y = 0; y < shot.height && TavoProgramTest::NearColour(shot.At(270, y), kPanelBar, 6); ++y)
        panelBottom = y;
    EXPECT_GT(panelBottom, 150) << "the currency panel is not forward over the board";
    int compared = 0;
    for (int column = 0; column < 5; ++column)
        for (int x : {kTileColumns[column] + 10, kTileColumns[column] + 89}) {
            SCOPED_TRACE("tile " + std::to_string(column + 1) + " of the top row, window column " + std::to_string(x));
            const std::vector<std::pair<int, int>> runs = RimRuns(shot, x);
            ASSERT_GE(runs.size(), 2u);
            const auto cursorOn = [&](const std::pair<int, int>& run) {
                return TavoProgramTest::NearColour(shot.At(kTileColumns[column] + 3, (run.first + run.second) / 2),
                                                   kCursorFrame, 12);
            };
            if (cursorOn(runs[0]) || cursorOn(runs[1]))
                continue;
            ++compared;
            const int top = runs[0].second - runs[0].first, under = runs[1].second - runs[1].first;
            EXPECT_GT(under, 80) << "the second row's tile";
            EXPECT_LT(under, 100) << "the second row's tile";
            EXPECT_EQ(top, under) << "the top row's tile is cut off";
            EXPECT_GT(runs[0].first, panelBottom) << "the tile starts under the panel's bar";
        }
    EXPECT_GE(compared, 8) << "the top row's tiles were not found";
}

class SpinBoardFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    // The player accepted the usage-sharing question in an earlier run: the main menu asks for the
    // in-house ad with the player's targeting. Only SPIN is opened: its unlock alone, which a new
    // player earns in three rounds (FeatureUnlockFlowTest plays them).
    SpinBoardFlowTest() : TimelineFlowTest("spinboardflow")
    {
        mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"dailyspinunlocked"});
    }
    void SetUp() override
    {
        TimelineFlowTest::SetUp();
        WriteCoinsOnlySpinBoard();
    }
    // Every player starts on the server with the cells `claimBits` of the regular board claimed
    // and `upgradeBits` upgraded (a board running far beyond its week) and `spins` bought spins.
    void ServeRegularBoardClaimed(Json::Int64 claimBits, int spins, Json::Int64 upgradeBits = 0)
    {
        Json::Value player;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
        Json::Value& regular = player["spinBoard"]["progress"]["regular"];
        regular["boardId"] = "regular-weekly";
        regular["boardResetTime"] = Json::Int64(4102444800);
        regular["claimBits"] = claimBits;
        regular["upgradeBits"] = upgradeBits;
        regular["boardIteration"] = 1;
        if (spins > 0)
            player["spins"] = spins;
        std::ofstream(mDir / "server" / "data" / "player_defaults.json") << TavoServer::WriteJson(player);
    }
};

TEST_F(SpinBoardFlowTest, TheMainMenuOpensTheBoardAndTheFreeSpinsRewardLandsInTheBalance)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The promotion over the first main menu closed, SPIN at (240, 830) in the menu; the board's
    // spin button at (320, 760); the reward popup's CLAIM at (320, 580), tapped until the popup
    // has gone (on a loaded machine its button may not take the first tap yet), whose coins fly
    // once the server has granted them, so the script waits for the panel's icon to collect them.
    const std::string failure = RunProgram(
        TavoProgramTest::kClosePromotion + "idle\nframes 30\ntexts " + At("menu.txt") +
        "\ntap 240 830\nwait SpinBoard\nframes 60\ntexts " + At("board.txt") + "\n" + Shots("board", 12) +
        "tap 320 760\nwait SpinBoardReward\nframes 90\ntexts " + At("reward.txt") +
        "\ntapuntil SpinBoard 320 580\nwaitlog currency panel: the icon of currency 0 collects\nframes 200\nshot " +
        At("after.png") + "\ntexts " + At("after.txt") + "\n");
    ASSERT_EQ(failure, "");

    const auto menu = ReadScreenTexts(At("menu.txt"));
    const auto board = ReadScreenTexts(At("board.txt"));
    const auto reward = ReadScreenTexts(At("reward.txt"));
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(FirstText(board, "Text_FreeSpinAvailable"), "FREE SPIN AVAILABLE!");
    // The currency panel is forward over the board, with the balance the reward will go to.
    EXPECT_EQ(FirstText(board, "Text_Coin"), FirstText(menu, "Text_Coin"));
    EXPECT_EQ(FirstText(board, "Text_BoardResetMessage"), "BOARD RESETS IN ");
    EXPECT_EQ(FirstText(reward, "Text_YouWon"), "YOU'VE WON!");
    EXPECT_EQ(FirstText(reward, "Text_Reward_Name"), "COINS");
    // The board's lights: the marquee lights round its frame take turns (each group lit for 20
    // frames, so the shots are 12 apart), the sheen sweeps over the spin button and its halo
    // breathes. Window boxes,
    // y down: the frame's top row, side columns and bottom row; the button's plate.
    const struct {
        const char* node;
        const char* animation;
        Box box;
    } kLights[] = {
        {"Layer_BlinkLightsAnim_Top", "animation_BlinkLights", {56, 170, 585, 188}},
        {"Layer_BlinkLightsAnim_Mid", "animation_BlinkLights", {56, 188, 72, 680}},
        {"Layer_BlinkLightsAnim_Bottom", "animation_BlinkLights", {56, 680, 585, 698}},
        {"Layer_SheenBottom", "animation_Sheen", {212, 727, 428, 793}},
        // The spin button's halo breathes round its plate: the margin left of the plate.
        {"Layer_Btn_ClaimGlow", "animation_GlowIdle", {182, 704, 210, 816}},
    };
    for (const auto& light : kLights)
        ExpectTimelineMoves("board", light.node, light.animation, light.box);

    // The server granted what the popup showed; the currency panel shows the server's total.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
        return record["spinBoard"]["progress"]["regular"].get("claimBits", 0).asInt64() != 0;
    });
    ASSERT_TRUE(player.isObject()) << "no player with a claimed cell";
    const Json::Int64 claimBits = player["spinBoard"]["progress"]["regular"].get("claimBits", 0).asInt64();
    EXPECT_NE(claimBits, 0);
    EXPECT_EQ(claimBits & (claimBits - 1), 0) << "one cell claimed";
    auto number = [](const std::string& text) {
        std::string digits;
        for (char c : text)
            if (c != ',') digits += c;
        return digits;
    };
    const std::string before = number(FirstText(menu, "Text_Coin"));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(number(FirstText(after, "Text_Coin")), std::to_string(std::stoll(before) + 250));
    EXPECT_EQ(number(FirstText(after, "Text_Coin")), std::to_string(player.get("coins", 0).asInt64()));
    EXPECT_TRUE(fs::exists(At("after.png")));
    // The reward's coins flew into the currency panel over the board, whose coin icon played its
    // collect as they arrived.
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("currency panel: the icon of currency 0 collects"), std::string::npos);
    EXPECT_GT(TavoProgramTest::CountPanelCoinPixels(At("after.png")), 300) << "the panel's coin icon over the board";

    // The main menu asked the in-house ad service for its placement's ad, with the targeting
    // parameters of every provider: the spin board's, the player's, the device's among them.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "/ads/3/vtrkrusp/ios/en/MainMenu");
    const auto adRequests = mLocal.Server().GetRequests("/ads/3/vtrkrusp/ios/en/MainMenu");
    ASSERT_FALSE(adRequests.empty());
    Json::Value body;
    std::istringstream(adRequests.front().body) >> body;
    const Json::Value& variables = body["game_variables"];
    for (const char* key : {"canPurchasePremiumBoard", "DaysSinceInstall", "gamesSinceSessionStart", "gamesPlayed",
                            "CoinBalance", "isHappyHour", "Width", "gameMode", "showTargetAds", "MostRecentlyHarvestedRareGem"})
        EXPECT_TRUE(variables[key].isString()) << key << " in " << adRequests.front().body;
    EXPECT_FALSE(variables["uuid"].asString().empty());
    // The server's cross-promoted game: this platform opens only web pages, so it is not there.
    EXPECT_EQ(variables["KruspBlitz_Installed"].asString(), "0");
}

// The reward's coins turn as they fly: looks a frame apart after the flight began show the coins
// spinning, and a coin drawn narrowed to its edge in one look is drawn as wide as it is tall in
// another, which a flight alone never does.
TEST_F(SpinBoardFlowTest, TheRewardsCoinsTurnAsTheyFlyToThePanel)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::string looks;
    for (int look = 1; look <= kFlightLooks; ++look)
        looks += "frames 1\nshot " + At("flight" + std::to_string(look) + ".png") + "\ntexts " +
                 At("flight" + std::to_string(look) + ".txt") + "\n";
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion +
                                           "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\n"
                                           "tap 320 760\nwait SpinBoardReward\nframes 90\nshot " +
                                           At("reward.png") +
                                           "\nwaitlog spin board: the reward can be claimed\nframes 5\ntap 320 580\n"
                                           "waitlog currency trail: 7 pieces of currency 0 fly\n" +
                                           looks);
    ASSERT_EQ(failure, "");
    // The flying coins are drawn 44 pixels tall: the reward's picture behind them and the panel's
    // icon are bigger and smaller. Widths as a share of their height, of each look's coins.
    const auto coinShapes = [](const std::string& picture) {
        TavoProgramTest::Screenshot shot;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(picture, shot)) << picture;
        std::vector<double> shapes;
        for (const CoinBlob& blob : CoinBlobs(shot))
            if (blob.height >= 40 && blob.height <= 48)
                shapes.push_back(static_cast<double>(blob.width) / blob.height);
        return shapes;
    };
    EXPECT_TRUE(coinShapes(At("reward.png")).empty()) << "coins of the flight's size before it";
    double narrowest = 1, widest = 0;
    std::vector<int> frames;
    for (int look = 1; look <= kFlightLooks; ++look) {
        const std::string name = "flight" + std::to_string(look);
        for (double shape : coinShapes(At(name + ".png"))) {
            narrowest = std::min(narrowest, shape);
            widest = std::max(widest, shape);
        }
        frames.push_back(
            TavoProgramTest::TimelineFrame(ReadScreenTexts(At(name + ".txt")), "Layer_CoinAnim", "animation_Spin"));
    }
    EXPECT_GE(frames.front(), 0) << "the flying coins play no spin";
    EXPECT_NE(std::adjacent_find(frames.begin(), frames.end(), std::not_equal_to<>()), frames.end())
        << "the spin stands still";
    EXPECT_LT(narrowest, 0.4) << "no coin was seen on its edge";
    EXPECT_GT(widest, 0.75) << "no coin was seen turned full face";
}

// The reward's coins fly to the currency panel the board keeps: the panel is drawn while they
// fly, and the trail, which did not bring the panel, leaves it with the board once they landed.
TEST_F(SpinBoardFlowTest, TheRewardsCoinsFlyToThePanelTheBoardKeepsWhichStaysAfterTheFlight)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\n"
                         "tap 320 760\nwait SpinBoardReward\nframes 90\n"
                         "waitlog spin board: the reward can be claimed\nframes 5\ntap 320 580\n"
                         "waitlog currency trail: 7 pieces of currency 0 fly\nframes 8\ntexts " +
                         At("flight.txt") + "\nshot " + At("flight.png") + "\nwait SpinBoard\nframes 40\ntexts " +
                         At("after.txt") + "\nshot " + At("after.png") + "\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::CurrencyPanelUp(At("flight.txt"))) << TavoProgramTest::FileText(At("flight.txt"));
    EXPECT_GT(TavoProgramTest::PanelCoinGold(At("flight.png")), 300) << "the panel's coin icon during the flight";
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("currency panel: the icon of currency 0 collects"), std::string::npos);
    EXPECT_TRUE(TavoProgramTest::CurrencyPanelUp(At("after.txt"))) << TavoProgramTest::FileText(At("after.txt"));
    EXPECT_GT(TavoProgramTest::PanelCoinGold(At("after.png")), 300) << "the panel's coin icon over the board";
}

// The board's top row of tiles stands whole below the currency panel the board brings forward:
// no tile's top is drawn under the panel's bar.
TEST_F(SpinBoardFlowTest, TheBoardsTopRowOfTilesShowsWholeBelowTheCurrencyPanel)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 240 830\nwait SpinBoard\n"
                         "waitlog spin board: the regular board's tiles are dealt\nframes 60\nshot " +
                         At("board.png") + "\n"),
              "");
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("board.png"), shot));
    ExpectTheTopRowShowsWhole(shot);
}

} // namespace

namespace {

// A new player whose tutorial has reached the spin board with its gift of spins waiting: the
// first start skips the tutorial's first round and plays its second, then the flows up to those
// that unlock the daily spin and the daily challenge are marked complete, as the tutorial leaves
// them.
class SpinBoardGiftFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SpinBoardGiftFlowTest() : ProgramFlowTest("spinboardgift") {}
};

// The popup queue's lines of a "texts" step: "<view> shown" or "<view> waiting", front first.
std::vector<std::string> PopupLines(const TavoProgramTest::ScreenTexts& texts)
{
    std::vector<std::string> lines;
    const auto [from, to] = texts.equal_range("@popup");
    for (auto it = from; it != to; ++it) lines.push_back(it->second);
    return lines;
}

// The board's first visit shows the gift's popup, "FREE SPINS FOR YOU!", the one popup in front of
// the board, beside the tutorial's message about it; the message's OK closes it, and the board is
// left in front with the tutorial's next message.
TEST_F(SpinBoardGiftFlowTest, TheGiftOfSpinsIsTheOnlyPopupOverTheBoardAndItsOkLeavesTheBoardInFront)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // SKIP on the welcome screen and its tutorial round; the leaderboard's tutorial flow then holds
    // the main menu, so the promotion does not surface in this run.
    ASSERT_EQ(Run({"", TavoProgramTest::kSkipToTheSecondTutorialRound + "wait MainMenu\nframes 60\n", "--seed 3", false,
                   true}),
              "");
    TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
        if (profile.mTutorialFlags.size() < 23) profile.mTutorialFlags.resize(23, '0');
        profile.mTutorialFlags[1] = '1';   // LeaderboardUnlocked
        profile.mTutorialFlags[14] = '1';  // Daily_Spin_Unlocked
        profile.mTutorialFlags[16] = '1';  // Daily_Challenge_Unlocked
        profile.SetFlag("dailyspinunlocked", true);
        profile.SetFlag("dailychallengeunlocked", true);
    });
    // The promotion over this first free main menu closed, SPIN in the menu; the message's OK at
    // (320, 355).
    ASSERT_EQ(Run({"", TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 240 830\nwait SpinBoardFTUEReward\nframes 60\ntexts " + At("gift.txt") +
                           "\ntap 320 355\nwait SpinBoard\nframes 150\ntexts " + At("after.txt") + "\n",
                       "--seed 3", false, true}),
              "");
    EXPECT_NE(TavoProgramTest::FileText(mDir / "data" / "Caches" / "L1_VexLog.txt").find("flow Regular_SpinBoard starts at SpinBoard"),
              std::string::npos);

    const auto gift = TavoProgramTest::ReadScreenTexts(At("gift.txt"));
    // The board is itself a popup over the main menu; the gift's stands in front of it, and no
    // other is shown or waits.
    EXPECT_EQ(PopupLines(gift), (std::vector<std::string>{"SpinBoardFTUEReward shown", "SpinBoard shown"}));
    EXPECT_EQ(gift.count("Text_InfoTitle"), 1u);
    EXPECT_TRUE(TavoProgramTest::ShowsText(gift, "Text_InfoTitle", "FREE SPINS FOR YOU!"));
    EXPECT_EQ(gift.count("Text_Notify_Header"), 0u) << "no generic popup with it";
    EXPECT_EQ(FirstText(gift, "Text_FTUEMessage"), "Here are 10 free spins to start with!");
    EXPECT_EQ(FirstText(gift, "Text_FreeSpinAvailable"), "FREE SPIN AVAILABLE!");

    const auto after = TavoProgramTest::ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(PopupLines(after), std::vector<std::string>{"SpinBoard shown"});
    EXPECT_EQ(after.count("Text_InfoTitle"), 0u);
    EXPECT_EQ(FirstText(after, "Text_FTUEMessage"), "Tap CLAIM to spin.");
    EXPECT_EQ(FirstText(after, "btn_FreeSpinClaim_Text"), "FREE SPIN");
}

} // namespace

namespace {

// The server holds the client configuration until the player has tapped SPIN: the spin board's
// catalogue, which the configuration brings, has not come yet either.
class SpinBoardBeforeConfigurationFlowTest : public SpinBoardFlowTest {
protected:
    void SetUp() override
    {
        SpinBoardFlowTest::SetUp();
        const TavoServer::RouteHandler route = mLocal.Server().GetRoute(kConfig);
        ASSERT_TRUE(route);
        const std::filesystem::path released = At("loader.txt");
        mHeld = std::make_shared<std::atomic<int>>(0);
        mLocal.Server().AddRoute(kConfig, [route, released, held = mHeld](const TavoServer::ServerRequest& request,
                                                                           TavoServer::GameServer& server) {
            if (!std::filesystem::exists(released)) ++*held;
            // Bounded, so that a program that never gets there still ends.
            for (int i = 0; i < 1200 && !std::filesystem::exists(released); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return route(request, server);
        });
    }
    static constexpr const char* kConfig = "iosUniversal/getConfigV2.php";
    std::shared_ptr<std::atomic<int>> mHeld;
};

// SPIN while the configuration is still on its way: the board waits behind the loader, with no
// "Uh Oh!", and opens by itself once the configuration and then the catalogue have come. The
// promotion the configuration brings finds the menu covered by the loader, then the board, and
// does not surface in the run.
TEST_F(SpinBoardBeforeConfigurationFlowTest, ASpinBeforeTheConfigurationWaitsBehindTheLoaderAndThenOpensTheBoard)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = "wait MainMenu\nframes 30\ntap 240 830\nframes 30\ntexts " + At("loader.txt") +
                               "\nwait SpinBoard\nframes 60\ntexts " + At("board.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    EXPECT_GT(mHeld->load(), 0) << "the configuration was on its way at the tap";

    const auto loader = TavoProgramTest::ReadScreenTexts(At("loader.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(loader, "Text_Message", "Please wait while your content downloads.."))
        << "the loader's message";
    for (const auto& [name, text] : loader) EXPECT_NE(text, "Uh Oh!") << name;
    const auto board = TavoProgramTest::ReadScreenTexts(At("board.txt"));
    EXPECT_EQ(FirstText(board, "Text_FreeSpinAvailable"), "FREE SPIN AVAILABLE!");
    EXPECT_EQ(board.count("Text_Message"), 0u) << "the loader went with the catalogue";
}

} // namespace

namespace {

// Every cell of the regular board but the last stands claimed on the server for every player, who
// also holds one bought spin.
class SpinBoardLastCellFlowTest : public SpinBoardFlowTest {
protected:
    static constexpr Json::Int64 kAllButLast = (Json::Int64(1) << 24) - 1;
    void SetUp() override
    {
        SpinBoardFlowTest::SetUp();
        ServeRegularBoardClaimed(kAllButLast, 1);
    }
};

// The free spin claims the last cell: once its reward is claimed the board celebrates being
// cleared. Closed, the celebration leaves the board anew, its cursor walking the cells to win, and
// the bought spin claims a cell of the board's second pass.
TEST_F(SpinBoardLastCellFlowTest, ClaimingTheLastCellCelebratesAndStartsTheBoardAnew)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The board's spin button at (320, 760), the reward popup's CLAIM at (320, 580), tapped until
    // it is there (once the server has granted the cell); a tap anywhere on the celebration
    // closes it.
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion +
                   "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\ntap 320 760\n"
                   "wait SpinBoardReward\nframes 90\ntapuntil SpinBoardCelebration 320 580\nframes 60\ntexts " +
                   At("celebration.txt") + "\nframes 8\ntexts " + At("celebration2.txt") +
                   "\ntap 320 480\nwait SpinBoard\nframes 120\ntexts " + At("after.txt") +
                   "\ntap 320 760\nwait SpinBoardReward\nframes 90\ntapuntil SpinBoard 320 580\nframes 200\ntexts " +
                   At("spent.txt") + "\nframes 40\ntexts " + At("spent2.txt") + "\n");
    ASSERT_EQ(failure, "");

    const auto celebration = ReadScreenTexts(At("celebration.txt"));
    EXPECT_EQ(PopupLines(celebration).front(), "SpinBoardCelebration shown");
    EXPECT_TRUE(TavoProgramTest::ShowsText(celebration, "Text_InfoTitle", "BOARD CLEARED!"));
    // The celebration's rays turn and its "tap to continue" pulses, both looping, on their way
    // between two looks at it.
    const auto celebrationLater = ReadScreenTexts(At("celebration2.txt"));
    for (const auto& [node, animation] : std::vector<std::pair<std::string, std::string>>{
             {"Layer_Rays", "animation_idle"}, {"CSSpinBoardCelebrationPopup", "animation_TaptoContinue"}}) {
        const int first = TavoProgramTest::TimelineFrame(celebration, node, animation);
        const int second = TavoProgramTest::TimelineFrame(celebrationLater, node, animation);
        EXPECT_GE(first, 0) << animation << " does not play on " << node;
        EXPECT_GE(second, 0) << animation << " stopped on " << node;
        EXPECT_NE(first, second) << animation << " stands still on " << node;
    }
    // No cell was left to win while the board stood cleared; anew, the cursor walks its cells.
    const auto cursorPlays = [](const TavoProgramTest::ScreenTexts& texts) {
        const auto [from, to] = texts.equal_range("@timeline");
        for (auto it = from; it != to; ++it)
            if (it->second.rfind("Tile_Highlighter ", 0) == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(cursorPlays(celebration));
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(PopupLines(after), std::vector<std::string>{"SpinBoard shown"});
    EXPECT_TRUE(cursorPlays(after)) << "the cursor over the renewed board";

    // The bought spin's claim opened the server's second pass, with that one cell claimed.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
        return record["spinBoard"]["progress"]["regular"].get("boardIteration", 1).asInt64() == 2;
    });
    ASSERT_TRUE(player.isObject()) << "no second pass on the server";
    const Json::Int64 claimBits = player["spinBoard"]["progress"]["regular"].get("claimBits", 0).asInt64();
    EXPECT_NE(claimBits, 0);
    EXPECT_EQ(claimBits & (claimBits - 1), 0) << "one cell claimed";
    EXPECT_EQ(player.get("spins", -1).asInt64(), 0);

    // With no spin left the spin packs panel slid in under the board, counting down to the next
    // free spin beside the board's own line; while a spin was left it stayed away.
    const auto spent = ReadScreenTexts(At("spent.txt"));
    const auto spentLater = ReadScreenTexts(At("spent2.txt"));
    EXPECT_EQ(after.count("Text_NextFreeSpin_Timer"), 1u) << "the panel over a board with a spin";
    EXPECT_EQ(spent.count("Text_NextFreeSpin_Timer"), 2u) << "no spin packs panel";
    EXPECT_EQ(spentLater.count("Text_NextFreeSpin_Timer"), 2u) << "the panel went";
}

}  // namespace

namespace {

// Four cells of the regular board stand claimed on the server for every player: the free spin's
// claim is the fifth, the board's first frenzy level.
class SpinBoardFrenzyLevelFlowTest : public SpinBoardFlowTest {
protected:
    void SetUp() override
    {
        SpinBoardFlowTest::SetUp();
        ServeRegularBoardClaimed(0xF, 0);
    }
    static constexpr int kLooks = 45;
};

// The claim that reaches a frenzy level fills the meter, and the board's upgrade banner plays
// over it once: its animation on its way in one look and further on in a later one, its
// "UPGRADE!" shown meanwhile and gone at its end. The server upgraded a cell.
TEST_F(SpinBoardFrenzyLevelFlowTest, AClaimReachingAFrenzyLevelPlaysTheUpgradeBanner)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::string looks;
    for (int look = 0; look < kLooks; ++look)
        looks += "frames 4\ntexts " + At("look" + std::to_string(look) + ".txt") + "\n";
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion +
                   "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\ntap 320 760\nwait SpinBoardReward\n"
                   "frames 90\ntapuntil SpinBoard 320 580\n" +
                   looks);
    ASSERT_EQ(failure, "");
    int first = -1, firstFrame = -1, advanced = 0, banners = 0, last = -1;
    for (int look = 0; look < kLooks; ++look) {
        const auto texts = ReadScreenTexts(At("look" + std::to_string(look) + ".txt"));
        const int frame = TavoProgramTest::TimelineFrame(texts, "Layer_FrenzyUpgradePopup", "animation_UpgradePopup");
        if (frame < 0)
            continue;
        last = look;
        banners += TavoProgramTest::ShowsText(texts, "Text_Upgrade", "UPGRADE!") ? 1 : 0;
        if (first < 0) {
            first = look;
            firstFrame = frame;
        } else if (frame > firstFrame) {
            ++advanced;
        }
    }
    ASSERT_GE(first, 0) << "the upgrade banner never played";
    EXPECT_GT(advanced, 0) << "the banner stood still";
    EXPECT_GT(banners, 0) << "no UPGRADE! while it played";
    ASSERT_LT(last + 1, kLooks) << "still playing at the last look";
    const auto after = ReadScreenTexts(At("look" + std::to_string(kLooks - 1) + ".txt"));
    EXPECT_FALSE(TavoProgramTest::ShowsText(after, "Text_Upgrade", "UPGRADE!")) << "the banner stayed";
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
        return record["spinBoard"]["progress"]["regular"].get("upgradeBits", 0).asInt64() != 0;
    });
    EXPECT_TRUE(player.isObject()) << "no cell upgraded on the server";
}

// The inner square of the tile `index` (row by row from the top left) in the window, clear of
// the cursor's frame round it.
struct TileBox {
    int x0, y0, x1, y1;
};
TileBox TileInside(int index)
{
    const int x = kTileColumns[index % 5], y = kTopRow + 100 * (index / 5);
    return {x + 12, y + 12, x + 88, y + 88};
}

// The tile a "spin board: the tile effect <name> plays over tile <n>" line of the run's log names.
int TileOfEffect(const std::string& log, const std::string& effect)
{
    const std::string line = "spin board: the tile effect " + effect + " plays over tile ";
    const std::size_t at = log.find(line);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + line.size());
}

// The same claim, looked at closely: the board deals its four claimed tiles with their claimed
// look and the meter, most of the way to the level, glows. The claim bursts over its tile, which
// plays its claiming; the meter, full, still glows as the banner begins; the upgrade bursts over
// the upgraded tile, whose reward plays its upgrading. Each burst is drawn over its tile, and the
// taps, the popup, the meter's filling and emptying and the upgrade are heard from the bank.
TEST_F(SpinBoardFrenzyLevelFlowTest, TheClaimAndTheUpgradeBurstOverTheirTilesWhileTheMeterGlows)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Two looks two frames apart as soon as the log says a step began.
    const auto looks = [this](const std::string& logLine, const std::string& name) {
        return "waitlog " + logLine + "\ntexts " + At(name + "1.txt") + "\nshot " + At(name + "1.png") +
               "\nframes 2\ntexts " + At(name + "2.txt") + "\nshot " + At(name + "2.png") + "\n";
    };
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 240 830\nwait SpinBoard\n" +
                       looks("spin board: the regular board's tiles are dealt", "dealt") + "frames 30\n" +
                       Shots("glow") + "tap 320 760\nwait SpinBoardReward\nframes 90\ntapuntil SpinBoard 320 580\n" +
                       looks("spin board: the tile effect animation_ClaimVFX plays", "claim") +
                       looks("spin board: the frenzy meter is full", "full") +
                       looks("spin board: the tile effect animation_UpgradeVFX plays", "upgrade") + "frames 60\n" +
                       Shots("after", 30),
                   "--sound-log '" + At("sound.txt") + "'");
    ASSERT_EQ(failure, "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const int claimed = TileOfEffect(log, "animation_ClaimVFX");
    const int upgraded = TileOfEffect(log, "animation_UpgradeVFX");
    ASSERT_GE(claimed, 4) << "the claim burst over a claimed tile";
    ASSERT_LT(claimed, 25);
    ASSERT_GE(upgraded, 0);
    ASSERT_LT(upgraded, 25);

    const struct {
        const char* looks;
        std::string node;
        const char* animation;
    } kPlaying[] = {
        {"dealt", "Tile1", "animation_TileClaimed"},
        {"dealt", "Tile4", "animation_TileClaimed"},
        {"dealt", "Tile25", "animation_TileHighlight"},
        {"dealt", "FileNode_Reward", "animation_Tile_Normal"},
        {"dealt", "FileNode_BarGlow", "animation_ProgressBarGlow"},
        {"dealt", "FileNode_RegularFillMeterL", "animation_Particle_Idle"},
        {"claim", "Layer_FX", "animation_ClaimVFX"},
        {"claim", "Tile" + std::to_string(claimed + 1), "animation_TileClaiming"},
        {"full", "FileNode_BarGlow", "animation_ProgressBarGlow"},
        {"full", "Layer_FrenzyUpgradePopup", "animation_UpgradePopup"},
        {"upgrade", "Layer_FX", "animation_UpgradeVFX"},
        {"upgrade", "FileNode_Reward", "animation_Tile_Upgrading"},
    };
    for (const auto& playing : kPlaying) {
        const std::string name = playing.looks;
        const int first =
            TavoProgramTest::TimelineFrame(ReadScreenTexts(At(name + "1.txt")), playing.node, playing.animation);
        const int second =
            TavoProgramTest::TimelineFrame(ReadScreenTexts(At(name + "2.txt")), playing.node, playing.animation);
        EXPECT_GE(first, 0) << playing.animation << " does not play on " << playing.node << " (" << name << ")";
        EXPECT_GT(second, first) << playing.animation << " stands still on " << playing.node << " (" << name << ")";
    }
    // The meter's halo pulses over and under the left meter; the spark at its fill's end (four
    // fifths along) twinkles.
    ExpectTimelineMoves("glow", "FileNode_BarGlow", "animation_ProgressBarGlow", {60, 910, 300, 960});
    ExpectTimelineMoves("glow", "FileNode_RegularFillMeterL", "animation_Particle_Idle", {236, 929, 274, 951});

    // Drawn: the claimed tiles' green faces beside an unclaimed one; each burst tints the whole
    // inside of its tile (coin and amount too) against the board before the claim.
    TavoProgramTest::Screenshot before, claim, upgrade;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("glow1.png"), before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("claim1.png"), claim));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("upgrade1.png"), upgrade));
    for (int tile = 0; tile < 5; ++tile) {
        const TileBox inside = TileInside(tile);
        const bool green = TavoProgramTest::NearColour(before.At(inside.x0, inside.y0), kClaimedFace, 16);
        EXPECT_EQ(green, tile < 4) << "tile " << tile << std::hex << " " << before.At(inside.x0, inside.y0);
    }
    for (const auto& [tile, shot] :
         {std::pair<int, const TavoProgramTest::Screenshot*>{claimed, &claim}, {upgraded, &upgrade}}) {
        const TileBox inside = TileInside(tile);
        EXPECT_GT(TavoProgramTest::ChangedPixels(before, *shot, inside.x0, inside.y0, inside.x1, inside.y1), 5000)
            << "no burst over tile " << tile;
    }

    // The upgrade throws the meter glow's stars out from both meters (the default art's burst,
    // read with no complaint in the log): their colour under the board in a look just after the
    // meter is full, none before, and none once the burst has flown (a second later).
    const auto stars = [this](const char* look) {
        TavoProgramTest::Screenshot shot;
        if (!TavoProgramTest::ReadScreenshot(At(look), shot))
            return -1;
        int pixels = 0;
        for (int y = 700; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                pixels +=
                    TavoProgramTest::NearColour(shot.At(x, y), Tavo::DefaultAssets::kFrenzyBurstColour, 48) ? 1 : 0;
        return pixels;
    };
    EXPECT_EQ(stars("glow1.png"), 0);
    EXPECT_GT(std::max(stars("full1.png"), stars("full2.png")), 100)
        << "no burst from the frenzy meters at the upgrade";
    EXPECT_EQ(stars("after3.png"), 0);
    EXPECT_EQ(log.find("particle_FrenzyUpgrade.plist' could not be read"), std::string::npos);

    // Heard, in order, each from the default bank.
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    std::size_t at = 0;
    for (const char* event : {"SpinBoard_Board_Tap_Claim", "SpinBoard_Reward_Popup", "SpinBoard_Frenzy_Bar_Fills",
                              "SpinBoard_Reward_Tile_Upgrade", "SpinBoard_Frenzy_Bar_Empties"}) {
        at = sounds.find(std::string(event) + "\n", at);
        EXPECT_NE(at, std::string::npos) << event << " not posted (in order) in\n" << sounds;
        EXPECT_TRUE(TavoProgramTest::DefaultBankPlays(event)) << event;
        if (at == std::string::npos)
            break;
    }
}

// The tile the cursor's frame stands round in a look at the board (-1: none): the tile with the most
// of the frame's gold between its square's edge and its face.
int CursorTile(const TavoProgramTest::Screenshot& look)
{
    const auto gold = [](uint32_t c) { return TavoProgramTest::NearColour(c, kCursorFrame, 12); };
    int best = -1, most = 200;
    for (int tile = 0; tile < 25; ++tile) {
        const int x = kTileColumns[tile % 5], y = kTopRow + 100 * (tile / 5);
        const TileBox inside = TileInside(tile);
        const int frame = TavoProgramTest::CountPixels(look, x, y, x + 100, y + 100, gold) -
                          TavoProgramTest::CountPixels(look, inside.x0, inside.y0, inside.x1, inside.y1, gold);
        if (frame > most) {
            most = frame;
            best = tile;
        }
    }
    return best;
}

// The cursor sounds its steps only while the player has a spin to use: it steps round the board
// with the free spin waiting and is heard; once the free spin is claimed it goes on stepping from
// tile to tile, silently.
TEST_F(SpinBoardFlowTest, TheCursorIsHeardOnlyWhileASpinIsLeft)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kLooks = 8;
    std::string looks;
    for (int look = 1; look <= kLooks; ++look)
        looks += "frames 13\nshot " + At("spent" + std::to_string(look) + ".png") + "\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                             "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\ntap 320 760\n"
                             "wait SpinBoardReward\nframes 90\ntapuntil SpinBoard 320 580\nidle\nframes 30\n" +
                             looks,
                         "--sound-log '" + At("sound.txt") + "'"),
              "");
    // Eight looks, each a step or more after the one before, once the claim's follow-ups with the
    // server are over: the cursor waits while the board's animation after the claim plays, which
    // starts at a frame the server's answers decide, and the looks run on past its end. (Each
    // step moves the cursor to another cell, though within a second of the wall clock, which
    // seeds its choice, it may go back and forth between two.)
    std::set<int> tiles;
    for (int look = 1; look <= kLooks; ++look) {
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("spent" + std::to_string(look) + ".png"), shot));
        tiles.insert(CursorTile(shot));
    }
    tiles.erase(-1);
    EXPECT_GE(tiles.size(), 2u) << "the cursor stood still with no spin left";
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    const std::string step = "SpinBoard_Currsor_Movement\n";
    const std::size_t stopped = sounds.find("SpinBoard_Board_Tap_Claim\n");
    const std::size_t claimed = sounds.find("SpinBoard_Reward_Tap_Claim\n");
    ASSERT_NE(stopped, std::string::npos) << sounds;
    ASSERT_NE(claimed, std::string::npos) << sounds;
    int heard = 0;
    for (std::size_t at = sounds.find(step); at != std::string::npos && at < stopped; at = sounds.find(step, at + 1))
        ++heard;
    EXPECT_GE(heard, 2) << "the cursor's steps with the free spin waiting";
    EXPECT_EQ(sounds.find(step, claimed), std::string::npos) << "a step heard with no spin left";
}

// A player past the board's lesson meets the default regular board, whose cells cycle through
// coins, a spin, gold bars, more coins and an exclusive rare gem.
class SpinBoardDefaultCellsFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    SpinBoardDefaultCellsFlowTest() : TimelineFlowTest("spinboardcells")
    {
        mProfileFlags = {"dailyspinunlocked", "regularBoardFTUECompleted"};
    }
};

// The default board's tiles as dealt: each exclusive gem cell (the last column) on its exclusive
// backer, a rim of its own kind round the face, with its sheen crossing the face; each spin cell
// shows the spin icon and each gem cell the gem's own picture (the disc of the rare gem it
// grants), both in their own colours.
TEST_F(SpinBoardDefaultCellsFlowTest, TheExclusiveCellsSheenOverTheirBackerAndTheSpinCellsShowTheSpinIcon)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion +
                                           "idle\nframes 30\ntap 240 830\nwait SpinBoard\nwaitlog spin board: the "
                                           "regular board's tiles are dealt\nframes 30\n" +
                                           Shots("cells"));
    ASSERT_EQ(failure, "");
    const TileBox exclusive = TileInside(4);
    ExpectTimelineMoves("cells", "FileNode_ExclusiveSheen", "animation_ExclusiveSheen",
                        {exclusive.x0, exclusive.y0, exclusive.x1, exclusive.y1});
    EXPECT_EQ(TavoProgramTest::TimelinesOn(ReadScreenTexts(At("cells1.txt")), "FileNode_ExclusiveSheen").size(), 5u)
        << "one sheen per exclusive cell";
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("cells1.png"), shot));
    // Along the bottom of each face, in its rim and above the cursor's frame should it stand on the
    // tile (the sheen, 14 wide, covers at most two of the nine points).
    const auto rimPoints = [&shot](int tile, uint32_t colour) {
        const TileBox inside = TileInside(tile);
        int near = 0;
        for (int x = inside.x0; x < inside.x1; x += 9)
            near += TavoProgramTest::NearColour(shot.At(x, inside.y1 + 2), colour, 12) ? 1 : 0;
        return near;
    };
    for (int tile : {4, 9, 24}) {
        EXPECT_GE(rimPoints(tile, kExclusiveRim), 6)
            << "exclusive tile " << tile << std::hex << " " << shot.At(TileInside(tile).x0, TileInside(tile).y1 + 2);
        EXPECT_EQ(rimPoints(tile - 1, kExclusiveRim), 0) << "tile " << tile - 1;
        EXPECT_GE(rimPoints(tile - 1, kNormalRim), 6)
            << "tile " << tile - 1 << std::hex << " " << shot.At(TileInside(tile - 1).x0, TileInside(tile - 1).y1 + 2);
    }
    const auto iconPixels = [&shot](int tile, uint32_t colour) {
        const TileBox inside = TileInside(tile);
        int pixels = 0;
        for (int y = inside.y0; y < inside.y1; ++y)
            for (int x = inside.x0; x < inside.x1; ++x)
                pixels += TavoProgramTest::NearColour(shot.At(x, y), colour, 16) ? 1 : 0;
        return pixels;
    };
    // The default board's gem cells grant this built-in rare gem.
    const uint32_t gemDisc = [] {
        for (const auto& [gem, disc] : Tavo::DefaultAssets::RareGemIconColours())
            if (gem == "dazuzuzAzuri")
                return disc;
        return 0u;
    }();
    ASSERT_NE(gemDisc, 0u);
    const struct {
        int tile;
        uint32_t colour;
        bool shown;
    } kIcons[] = {
        {1, kSpinDisc, true}, {21, kSpinDisc, true}, {0, kSpinDisc, false}, {4, gemDisc, true},
        {14, gemDisc, true},  {24, gemDisc, true},   {3, gemDisc, false},   {2, gemDisc, false},
    };
    for (const auto& icon : kIcons) {
        const int pixels = iconPixels(icon.tile, icon.colour);
        if (icon.shown)
            EXPECT_GT(pixels, 300) << "tile " << icon.tile << std::hex << " colour " << icon.colour;
        else
            EXPECT_LT(pixels, 20) << "tile " << icon.tile << std::hex << " colour " << icon.colour;
    }
}

// One cell of the regular board, the middle one, stands upgraded on the server for every player.
class SpinBoardUpgradedCellFlowTest : public SpinBoardFlowTest {
protected:
    static constexpr int kUpgradedCell = 12;
    void SetUp() override
    {
        SpinBoardFlowTest::SetUp();
        ServeRegularBoardClaimed(0, 0, Json::Int64(1) << kUpgradedCell);
    }
};

// The board deals an upgraded cell with its upgraded look: its reward plays the upgrade (the
// upgraded amount in the upgrade frame, which the other tiles do not show).
TEST_F(SpinBoardUpgradedCellFlowTest, AnUpgradedCellIsDealtInItsUpgradeFrame)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion +
                   "idle\nframes 30\ntap 240 830\nwait SpinBoard\nwaitlog spin board: the regular board's tiles are "
                   "dealt\ntexts " +
                   At("dealt1.txt") + "\nframes 2\ntexts " + At("dealt2.txt") + "\nframes 40\n" + Shots("board", 10));
    ASSERT_EQ(failure, "");
    const auto dealt = ReadScreenTexts(At("dealt1.txt"));
    const auto later = ReadScreenTexts(At("dealt2.txt"));
    const auto count = [](const TavoProgramTest::ScreenTexts& texts, const std::string& animation) {
        int playing = 0;
        for (const auto& timeline : TavoProgramTest::TimelinesOn(texts, "FileNode_Reward"))
            playing += timeline.animation == animation ? 1 : 0;
        return playing;
    };
    EXPECT_EQ(count(dealt, "animation_Tile_Upgrade"), 1);
    EXPECT_EQ(count(dealt, "animation_Tile_Normal"), 24);
    const int first = TavoProgramTest::TimelineFrame(dealt, "FileNode_Reward", "animation_Tile_Upgrade");
    EXPECT_GT(TavoProgramTest::TimelineFrame(later, "FileNode_Reward", "animation_Tile_Upgrade"), first);
    // The default board's upgraded cell pays 500 coins, shown once in the upgraded amount.
    const auto board = ReadScreenTexts(At("board1.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(board, "Text_RewardAmount_Upgrade", "500"));
    EXPECT_EQ(board.count("Text_RewardAmount_Upgrade"), 1u);
    // The upgrade frame's gold along the upgraded tile's edge (the outer ten pixels of its
    // square), not along its neighbour's, whose coin inside is gold too. The cursor's frame, which
    // walks the tiles, covers that edge of the tile it stands on: a shot of it there is passed over.
    // The colours are near to a few steps: the cursor landing, half see-through over a tile's
    // blue, passes through golds of its own; landing so over the upgraded tile, the frame's gold
    // shows through it.
    int looked = 0;
    for (int picture = 1; picture <= 3; ++picture) {
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("board" + std::to_string(picture) + ".png"), shot));
        const auto ringWhere = [&](int tile, const auto& counted) {
            const TileBox inside = TileInside(tile);
            int pixels = 0;
            for (int y = inside.y0 - 12; y < inside.y1 + 12; ++y)
                for (int x = inside.x0 - 12; x < inside.x1 + 12; ++x)
                    if (x < inside.x0 - 2 || x >= inside.x1 + 2 || y < inside.y0 - 2 || y >= inside.y1 + 2)
                        pixels += counted(shot.At(x, y)) ? 1 : 0;
            return pixels;
        };
        const auto ring = [&](int tile, uint32_t colour) {
            return ringWhere(tile, [colour](uint32_t p) { return TavoProgramTest::NearColour(p, colour, 8); });
        };
        const int neighbour = kUpgradedCell - 1;
        if (ring(kUpgradedCell, kCursorFrame) > 200 || ring(neighbour, kCursorFrame) > 200)
            continue;
        ++looked;
        EXPECT_GT(ringWhere(kUpgradedCell, FrameGoldUnderAnyCursor), 1000) << "shot " << picture;
        EXPECT_LT(ring(neighbour, kUpgradeFrame), 50) << "shot " << picture;
    }
    EXPECT_GT(looked, 0) << "the cursor stood by the upgraded tile in every shot";
}

}  // namespace

namespace {

// A player past the spin board's own lesson, holding 80 gold bars: on the default boards, the
// board's DELUXE button leads to the premium board's preview, which sells it for 50.
class SpinBoardPremiumFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    explicit SpinBoardPremiumFlowTest(const std::string& folder = "spinboardpremium") : TimelineFlowTest(folder)
    {
        mProfileFlags = {"dailyspinunlocked", "regularBoardFTUECompleted"};
    }
    void SetUp() override
    {
        TimelineFlowTest::SetUp();
        ServePlayer([](Json::Value& player) { player["currency1"] = 80; });
    }
    // The server's new player: the default one, changed by `edit`.
    void ServePlayer(const std::function<void(Json::Value&)>& edit)
    {
        std::filesystem::create_directories(mDir / "server" / "data");
        Json::Value player;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
        edit(player);
        std::ofstream(mDir / "server" / "data" / "player_defaults.json") << TavoServer::WriteJson(player);
    }
    // The foot of the board's screen (window rows, y down): the countdown's light letters left of
    // the board switch, the switch's when it shows, and under them the two meters' dark bars.
    static void ExpectTheFootShows(const TavoProgramTest::Screenshot& shot, bool switchShown)
    {
        auto light = [&shot](int x, int y) {
            const uint32_t p = shot.At(x, y);
            return (p >> 16 & 0xFF) > 160 && (p >> 8 & 0xFF) > 160 && (p & 0xFF) > 160;
        };
        int countdown = 0, board = 0, bars = 0;
        for (int y = 885; y < 918; ++y)
            for (int x = 100; x < 625; ++x)
                (x < 480 ? countdown : board) += light(x, y);
        for (int y = 932; y < 950; ++y)
            for (int x : {180, 460})
                bars += shot.At(x, y) == 0x28283Cu;
        EXPECT_GT(countdown, 200) << "the countdown";
        if (switchShown)
            EXPECT_GT(board, 60) << "the board switch";
        EXPECT_EQ(bars, 2 * 18) << "the frenzy meters";
    }
    // Shots 15 frames apart: together they span the board's 90-frame loop of ambient lights.
    static constexpr int kUnderTheBoardShots = 6;
    std::string UnderTheBoardShot(int i) const { return At("under" + std::to_string(i) + ".png"); }
    std::string UnderTheBoardShots() const
    {
        std::string steps;
        for (int i = 0; i < kUnderTheBoardShots; ++i)
            steps += "frames 15\nshot " + UnderTheBoardShot(i) + "\n";
        return steps;
    }
};

// The preview's price button, where the regular board's spin buttons stand, opens the purchase
// popup, drawn over the board with its buy button's look playing; its buy goes through the store's purchase to the server, which takes the bars and opens
// the premium board, and the board shows it, counting down to its end. A second start opens the
// premium board again.
TEST_F(SpinBoardPremiumFlowTest, ThePreviewsPriceButtonBuysThePremiumBoard)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // DELUXE at (585, 901); the preview's price button at (320, 804); the purchase popup's buy
    // button at (320, 560).
    const std::string failure = RunProgram(
        TavoProgramTest::kClosePromotion +
        "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\ntap 585 901\n"
        "waitlog spin board: the preview offers the premium board\nframes 40\ntexts " +
        At("preview.txt") + "\nshot " + At("preview.png") +
        "\ntap 320 804\nwait PremiumBoardPurchasePopup\nframes 30\ntexts " + At("purchase.txt") + "\n" +
        Shots("purchase") + "tap 320 560\nwaitlog spin board: the premium board's tiles are dealt\nframes 60\nshot " +
        At("board.png") + "\ntexts " + At("board.txt") + "\n" + UnderTheBoardShots());
    ASSERT_EQ(failure, "");

    const auto preview = ReadScreenTexts(At("preview.txt"));
    // The heading is drawn where it can be read: clear of the currency panel the board brings
    // forward over the top of the screen, it heads the offer's lines between the board and the
    // price button. Three lines of light text there, the heading's the first and shorter than the
    // offer's.
    TavoProgramTest::Screenshot previewShot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("preview.png"), previewShot));
    struct Line {
        int top, bottom, left, right;
    };
    std::vector<Line> lines;
    bool inLine = false;
    for (int y = 696; y < 772; ++y) {
        int left = previewShot.width, right = -1;
        for (int x = 100; x < 540; ++x) {
            const uint32_t p = previewShot.At(x, y);
            if ((p >> 16 & 0xFF) > 160 && (p >> 8 & 0xFF) > 160 && (p & 0xFF) > 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({y, y, left, right});
        inLine = true;
        Line& line = lines.back();
        line.bottom = y;
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
    }
    ASSERT_EQ(lines.size(), 3u) << "the heading, the offer and the board's length";
    // The board's countdown, its REGULAR switch and its two frenzy meters show along the
    // screen's foot, clear of the currency panel over the top.
    ExpectTheFootShows(previewShot, true);
    ExpectTheTopRowShowsWhole(previewShot);
    EXPECT_LT(lines[0].right - lines[0].left, lines[1].right - lines[1].left) << "\"Deluxe Spin\" against the offer";
    EXPECT_EQ(FirstText(preview, "Text_PremiumSpinHeaderDescription"), "Deluxe Spin");
    EXPECT_EQ(FirstText(preview, "PriceText"), "50");
    for (const char* spinning :
         {"btn_Claim_Text", "btn_FreeSpinClaim_Text", "Text_FreeSpinAvailable", "Text_FreeSpinMessage"})
        EXPECT_EQ(preview.count(spinning), 0u) << spinning << ": the price button in the spin buttons' place";
    const auto purchase = ReadScreenTexts(At("purchase.txt"));
    EXPECT_EQ(PopupLines(purchase).front(), "PremiumBoardPurchasePopup shown");
    EXPECT_EQ(FirstText(purchase, "Text_Duration"), "24 Hours");
    // The popup is drawn over the board: its panel, and in it the buy button, whose price breathes
    // with the button's look (the popup's button and, under it, the preview's both play it).
    TavoProgramTest::Screenshot purchaseShot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("purchase1.png"), purchaseShot));
    constexpr uint32_t kPremiumPurple = 0x6E288C;  // the layouts' colour of the premium board's panels
    int panel = 0;
    for (int y = 310; y < 630; ++y)
        for (int x = 120; x < 520; ++x)
            panel += TavoProgramTest::NearColour(purchaseShot.At(x, y), kPremiumPurple, 12);
    EXPECT_GT(panel, 80000) << "the popup's panel over the board";
    EXPECT_EQ(TavoProgramTest::TimelinesOn(ReadScreenTexts(At("purchase1.txt")), "FileNode_PurchaseButton").size(), 2u);
    ExpectTimelineMoves("purchase", "FileNode_PurchaseButton", "animation_NotDiscounted", {230, 528, 410, 592});

    const auto board = ReadScreenTexts(At("board.txt"));
    EXPECT_EQ(PopupLines(board), std::vector<std::string>{"SpinBoard shown"});
    EXPECT_EQ(FirstText(board, "Text_BoardResetMessage"), "EXPIRES IN ");
    EXPECT_EQ(board.count("PriceText"), 0u) << "the offer left with the preview";
    TavoProgramTest::Screenshot boardShot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("board.png"), boardShot));
    ExpectTheFootShows(boardShot, false);
    ExpectTheTopRowShowsWhole(boardShot);
    // Under the bought board, where the preview's heading stood (above the spin button's glow), the
    // backdrop shows all through the ambient lights' loop: no light sweeps over the empty space
    // there.
    for (int i = 0; i < kUnderTheBoardShots; ++i) {
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(UnderTheBoardShot(i), shot));
        const uint32_t backdrop = shot.At(10, 690);
        int lit = 0;
        for (int y = 695; y < 710; ++y)
            for (int x = 60; x < 580; ++x)
                lit += shot.At(x, y) != backdrop;
        EXPECT_EQ(lit, 0) << "shot " << i << " under the board";
    }

    // The server took the price and holds the premium board, a day long and unclaimed.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
        return record["spinBoard"]["progress"]["premium"].get("boardId", "").asString() == "premium-deluxe";
    });
    ASSERT_TRUE(player.isObject()) << "no premium board on the server";
    EXPECT_EQ(player.get("currency1", -1).asInt64(), 30);
    const Json::Value& premium = player["spinBoard"]["progress"]["premium"];
    EXPECT_EQ(premium.get("claimBits", -1).asInt64(), 0);
    EXPECT_GT(premium.get("boardResetTime", 0).asInt64(), TavoServer::ServerClockNow() + 23 * 3600);

    // The next start's SPIN opens the bought board.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\ntapuntil SpinBoard 240 830\n"
                         "waitlog spin board: the premium board's tiles are dealt\nframes 30\ntexts " +
                         At("again.txt") + "\n"),
              "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("again.txt")), "Text_BoardResetMessage"), "EXPIRES IN ");
}

// The bought premium board asks for the spin board again (the purchase's message to open it) while
// the board is still up: the board chooses the premium board in place and is not opened a second
// time. The player services' tracking, on once the player has accepted the terms, tells the
// board's openings: the one from the main menu only, of the regular board. The daily challenge's
// page, opened once the board is closed, marks the end of what the run tracked.
TEST_F(SpinBoardPremiumFlowTest, TheBoughtPremiumBoardIsChosenInTheOpenBoardWithoutOpeningItAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mProfileFlags.push_back("dailychallengeunlocked");
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", mProfileFlags);
    const std::string failure =
        RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                       "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\ntap 585 901\n"
                       "waitlog spin board: the preview offers the premium board\nframes 40\n"
                       "tap 320 804\nwait PremiumBoardPurchasePopup\nframes 30\n"
                       "tap 320 560\nwaitlog spin board: the premium board's tiles are dealt\nframes 60\ntexts " +
                       At("board.txt") + "\nkey escape\nframes 60\ntap 400 830\nwait DailyChallenge\nframes 30\n",
                   "--ask-consent --no-web-engine");
    ASSERT_EQ(failure, "");
    const auto board = ReadScreenTexts(At("board.txt"));
    EXPECT_EQ(PopupLines(board), std::vector<std::string>{"SpinBoard shown"});
    EXPECT_EQ(FirstText(board, "Text_BoardResetMessage"), "EXPIRES IN ");
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"DC_OPENED"});
    ASSERT_NE(tracked.find("DC_OPENED"), std::string::npos) << tracked.substr(0, 2000);
    int opened = 0;
    for (std::size_t at = tracked.find("SpinBoard_Open"); at != std::string::npos; at = tracked.find("SpinBoard_Open", at + 1))
        ++opened;
    EXPECT_EQ(opened, 1) << tracked.substr(0, 4000);
}

// A player who holds the default premium board for another day, its middle cell upgraded on the
// server: SPIN opens that board.
class SpinBoardHeldPremiumFlowTest : public SpinBoardPremiumFlowTest {
protected:
    static constexpr int kUpgradedCell = 12;
    SpinBoardHeldPremiumFlowTest() : SpinBoardPremiumFlowTest("spinboardheldpremium") {}
    void SetUp() override
    {
        TimelineFlowTest::SetUp();
        ServePlayer([](Json::Value& player) {
            Json::Value& premium = player["spinBoard"]["progress"]["premium"];
            premium["boardId"] = "premium-deluxe";
            premium["boardResetTime"] = TavoServer::ServerClockNow() + 86400;
            premium["claimBits"] = 0;
            premium["upgradeBits"] = Json::Int64(1) << kUpgradedCell;
            premium["boardIteration"] = 1;
        });
    }
};

// The premium board's tiles stand on the premium backers: each cell on the premium backer, the
// exclusive gem cells (the last column) on the premium exclusive backer, each with a
// rim of its own kind; the upgraded cell shows the premium upgrade frame round its edge and the
// upgrade arrow in its top right corner, which no other tile shows.
TEST_F(SpinBoardHeldPremiumFlowTest, ThePremiumTilesStandOnThePremiumBackersAndTheUpgradedOneInItsFrame)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram(TavoProgramTest::kClosePromotion +
                                           "idle\nframes 30\ntap 240 830\nwait SpinBoard\nwaitlog spin board: the "
                                           "premium board's tiles are dealt\nframes 40\n" +
                                           Shots("premium", 10) + Shots("later", 10) + Shots("last", 10));
    ASSERT_EQ(failure, "");
    // The backers' rims (the premium one's lilac, the exclusive premium one's pink) under the
    // tiles' blue tint.
    constexpr uint32_t kPremiumRim = 0x3D5ABC;
    constexpr uint32_t kExclusivePremiumRim = 0x424BA3;
    int lookedAtBackers = 0, lookedAtFrame = 0;
    for (const std::string picture :
         {"premium1", "premium2", "premium3", "later1", "later2", "later3", "last1", "last2", "last3"}) {
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(picture + ".png"), shot));
        const auto count = [&shot](int x0, int y0, int x1, int y1, uint32_t colour, int tolerance) {
            return TavoProgramTest::CountPixels(shot, x0, y0, x1, y1, [&](uint32_t pixel) {
                return TavoProgramTest::NearColour(pixel, colour, tolerance);
            });
        };
        // The cursor's frame, which walks the tiles, crosses the rims and corners of the tile it
        // stands on: a tile it is seen on is passed over in that shot.
        const auto cursorOn = [&](int tile) {
            const TileBox inside = TileInside(tile);
            return count(inside.x0 - 12, inside.y0 - 12, inside.x1 + 12, inside.y1 + 12, kCursorFrame, 16) > 200;
        };
        const auto rim = [&](int tile, uint32_t colour) {
            const TileBox inside = TileInside(tile);
            return count(inside.x0, inside.y1 + 1, inside.x1, inside.y1 + 4, colour, 12);
        };
        const struct {
            int tile;
            bool exclusive;
        } kBackers[] = {{0, false}, {1, false}, {3, false}, {4, true}, {9, true}, {14, true}, {13, false}};
        for (const auto& backer : kBackers) {
            if (cursorOn(backer.tile))
                continue;
            ++lookedAtBackers;
            EXPECT_GT(rim(backer.tile, backer.exclusive ? kExclusivePremiumRim : kPremiumRim), 100)
                << picture << " tile " << backer.tile << std::hex << " "
                << shot.At(TileInside(backer.tile).x0 + 5, TileInside(backer.tile).y1 + 2);
            EXPECT_EQ(rim(backer.tile, backer.exclusive ? kPremiumRim : kExclusivePremiumRim), 0)
                << picture << " tile " << backer.tile;
        }
        // The frame's gold along the upgraded tile's top edge, and the arrow's in its top right
        // corner inside the face; the neighbour shows neither. The cursor, landing half
        // see-through, may stand over the frame: the frame's gold under it, between its own and
        // the cursor's, counts too (over anything but the frame the cursor's blend is darker).
        const auto frame = [&](int tile) {
            const TileBox inside = TileInside(tile);
            return TavoProgramTest::CountPixels(shot, inside.x0 - 12, inside.y0 - 12, inside.x1 + 12, inside.y0 - 2,
                                                FrameGoldUnderAnyCursor);
        };
        const auto arrow = [&](int tile) {
            const TileBox inside = TileInside(tile);
            return count(inside.x1 - 14, inside.y0, inside.x1, inside.y0 + 12, kUpgradeFrame, 8);
        };
        // The board deals its tiles again as the spins' state comes in, and the upgraded reward's
        // frame fades in anew (over its upgrade look's frames 20 to 39): a shot of that is passed over.
        const int upgradeLook = TavoProgramTest::TimelineFrame(ReadScreenTexts(At(picture + ".txt")), "FileNode_Reward",
                                                               "animation_Tile_Upgrade");
        if ((upgradeLook >= 0 && upgradeLook < 39) || cursorOn(kUpgradedCell) || cursorOn(kUpgradedCell - 1))
            continue;
        ++lookedAtFrame;
        EXPECT_GT(frame(kUpgradedCell), 500) << picture;
        EXPECT_GT(arrow(kUpgradedCell), 40) << picture;
        EXPECT_LT(frame(kUpgradedCell - 1), 20) << picture;
        EXPECT_EQ(arrow(kUpgradedCell - 1), 0) << picture;
    }
    EXPECT_GT(lookedAtBackers, 0) << "the cursor stood on every backer looked at in every shot";
    EXPECT_GT(lookedAtFrame, 0) << "the cursor stood by the upgraded tile in every shot";
    // The upgraded cell pays the default board's premium coins twice over.
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("premium1.txt")), "Text_RewardAmount_Upgrade", "1K"));
}

}  // namespace

namespace {

// The server holds the answer to the player's first claim of a cell until the program has given
// up waiting for it and says so; then it grants the claim, its answer going nowhere. Every later
// claim is answered after that one.
class SpinBoardHeldClaimFlowTest : public SpinBoardFlowTest {
protected:
    void SetUp() override
    {
        SpinBoardFlowTest::SetUp();
        const TavoServer::RouteHandler route = mLocal.Server().GetRoute(kClaim);
        ASSERT_TRUE(route);
        const std::filesystem::path givenUp = At("failed.txt");
        auto first = std::make_shared<std::atomic<bool>>(true);
        mFirstAnswered = std::make_shared<std::atomic<bool>>(false);
        mLocal.Server().AddRoute(kClaim, [route, givenUp, first, answered = mFirstAnswered](
                                             const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
            // Bounded, so that a program that never gets there still ends.
            if (first->exchange(false)) {
                for (int i = 0; i < 1800 && !std::filesystem::exists(givenUp); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                TavoServer::ServerReply reply = route(request, server);
                *answered = true;
                return reply;
            }
            for (int i = 0; i < 1800 && !*answered; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return route(request, server);
        });
    }
    static constexpr const char* kClaim = "kruspV2/claimSpin.php";
    std::shared_ptr<std::atomic<bool>> mFirstAnswered;
};

// While the claim waits the reward popup covers the reward with its loader, whose loop turns
// between two looks. The program gives up on the answer and offers to try again; the server had
// granted the cell meanwhile, and RETRY, the same claim again, gets that grant: the reward is
// collected, the cell and its coins granted once, and the next start shows the same balance.
TEST_F(SpinBoardHeldClaimFlowTest, AClaimWhoseAnswerWasLostIsGrantedOnceByItsRetry)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The board's spin button at (320, 760); the failure popup's RETRY at (210, 570); the reward
    // popup's CLAIM at (320, 580), tapped until the board is in front again.
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntexts " + At("menu.txt") +
                   "\ntap 240 830\nwait SpinBoard\nframes 60\ntap 320 760\nwait SpinBoardReward\nframes 30\ntexts " +
                   At("held1.txt") + "\nframes 6\nshot " + At("held1.png") + "\ntexts " + At("held2.txt") + "\nshot " +
                   At("held2.png") + "\nwait GenericPopup\nframes 20\ntexts " + At("failed.txt") +
                   "\ntap 210 570\ntapuntil SpinBoard 320 580\nframes 30\ntexts " + At("after.txt") + "\n");
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(mFirstAnswered->load()) << "the held claim was granted";

    // The wait: the loader's text over the reward and its loop running, the picture changing.
    const auto held1 = ReadScreenTexts(At("held1.txt"));
    const auto held2 = ReadScreenTexts(At("held2.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(held1, "GenericErrorText", "Unpacking your rewards. Please wait."));
    const int first = TavoProgramTest::TimelineFrame(held1, "Layer_NetworkLoader", "animation_Loading");
    const int second = TavoProgramTest::TimelineFrame(held2, "Layer_NetworkLoader", "animation_Loading");
    EXPECT_GE(first, 0) << "the loader's loop does not play";
    EXPECT_GE(second, 0) << "the loader's loop stopped";
    EXPECT_NE(first, second) << "the loader's loop stands still";
    TavoProgramTest::Screenshot shot1, shot2;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("held1.png"), shot1));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("held2.png"), shot2));
    EXPECT_GT(TavoProgramTest::ChangedPixels(shot1, shot2, 0, 0, shot1.width, shot1.height), 0) << "a still screen";

    // The answer that never came: the claim's failure, with a retry.
    const auto failed = ReadScreenTexts(At("failed.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(failed, "Text_Notify_Header", "Oops!"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(failed, "Text_YES_Button", "RETRY"));

    // The retry collected the reward; no "already claimed".
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(PopupLines(after), std::vector<std::string>{"SpinBoard shown"});
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_EQ(log.find("You have already claimed this reward."), std::string::npos);
    EXPECT_NE(log.find("currency panel: the icon of currency 0 collects"), std::string::npos) << "no coins flew";
    auto number = [](const std::string& text) {
        std::string digits;
        for (char c : text)
            if (c != ',')
                digits += c;
        return digits.empty() ? Json::Int64(-1) : Json::Int64(std::stoll(digits));
    };
    const Json::Int64 before = number(FirstText(ReadScreenTexts(At("menu.txt")), "Text_Coin"));
    ASSERT_GT(before, 0);
    EXPECT_EQ(number(FirstText(after, "Text_Coin")), before + 250);

    // The server granted the one cell and its coins once.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
        return record["spinBoard"]["progress"]["regular"].get("claimBits", 0).asInt64() != 0;
    });
    ASSERT_TRUE(player.isObject()) << "no player with a claimed cell";
    const Json::Int64 claimBits = player["spinBoard"]["progress"]["regular"].get("claimBits", 0).asInt64();
    EXPECT_EQ(claimBits & (claimBits - 1), 0) << "one cell claimed";
    EXPECT_EQ(player.get("coins", 0).asInt64(), before + 250);

    // The next start shows the server's balance, the coins counted once.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\ntexts " + At("again.txt") + "\n"), "");
    EXPECT_EQ(number(FirstText(ReadScreenTexts(At("again.txt")), "Text_Coin")), before + 250);
}

}  // namespace

namespace {

// A player whose free spin is spent meets the spin packs under the board (while a spin is left
// they stay away). The server sells two, of 266 and of 265 spins, for gold bars the player holds;
// a player may hold at most 265 spins.
class SpinBoardPackCapFlowTest : public SpinBoardFlowTest {
protected:
    static constexpr int kPriceOfMost = 20, kPriceOfTooMany = 10, kBars = 100;
    void SetUp() override
    {
        SpinBoardFlowTest::SetUp();
        Json::Value boards;
        std::ifstream in(mDir / "server" / "data" / "spinboards.json");
        ASSERT_TRUE(TavoServer::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), boards));
        for (const auto& [amount, price] :
             std::vector<std::pair<int, int>>{{265, kPriceOfMost}, {266, kPriceOfTooMany}}) {
            Json::Value pack;
            pack["sku"] = "spins.pack" + std::to_string(amount);
            pack["type"] = "spins";
            pack["amount"] = amount;
            pack["currency"] = "currency1";
            pack["price"] = price;
            boards["products"].append(pack);
        }
        std::ofstream(mDir / "server" / "data" / "spinboards.json") << TavoServer::WriteJson(boards);
        Json::Value player;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
        player["currency1"] = kBars;
        std::ofstream(mDir / "server" / "data" / "player_defaults.json") << TavoServer::WriteJson(player);
    }
};

// The pack of 266 would pass the cap: the board refuses it with its "SPINS MAXED OUT" popup
// before anything is asked of the store, and the server's balance stays as it was. The pack of
// 265 reaches the cap exactly and is bought: the server holds 265 spins and took its bars alone.
TEST_F(SpinBoardPackCapFlowTest, APackThatWouldPassTheCapIsRefusedAndOneThatReachesItIsBought)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The free spin at (320, 760) and its CLAIM at (320, 580); the two packs under the board,
    // their buy buttons at (210, 885) and (410, 885); the product popup's BUY at (320, 600); a
    // generic popup's one button at (320, 570).
    const std::string failure = RunProgram(
        TavoProgramTest::kClosePromotion +
        "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\ntap 320 760\n"
        "wait SpinBoardReward\nframes 90\ntapuntil SpinBoard 320 580\n"
        "tapuntil GenericPopup 410 885\nframes 30\ntexts " +
        At("maxed.txt") + "\ntapuntil SpinBoard 320 570\nidle\nframes 30\ntexts " + At("refused.txt") +
        "\ntap 210 885\nwait StandaloneProductInfo\nframes 30\ntap 320 600\nwait GenericPopup\nframes 30\ntexts " +
        At("bought.txt") + "\ntapuntil SpinBoard 320 570\nidle\nframes 30\n");
    ASSERT_EQ(failure, "");
    const auto maxed = ReadScreenTexts(At("maxed.txt"));
    EXPECT_EQ(FirstText(maxed, "Text_Notify_Header"), "SPINS MAXED OUT");
    EXPECT_EQ(FirstText(maxed, "Text_Notify_Desc"), "Number of spins in your possession cannot exceed 265.");
    const auto refused = ReadScreenTexts(At("refused.txt"));
    EXPECT_EQ(FirstText(refused, "Text_SpinsLeftMessage"), "YOU HAVE 0 SPINS LEFT");
    EXPECT_TRUE(TavoProgramTest::ShowsText(refused, "Text_SpinsAmount", "265 SPINS"))
        << "the packs went with the refusal";
    EXPECT_TRUE(TavoProgramTest::ShowsText(refused, "Text_SpinsAmount", "266 SPINS"));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("bought.txt")), "Text_Notify_Header"), "Success!");
    // The store was asked for one pack, the one of 265.
    const auto purchases = mLocal.Server().GetRequests("kruspV2/purchaseCurrency.php");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases.front().Param("sku"), "spins.pack265");
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& record) { return record.get("spins", 0).asInt64() > 0; });
    ASSERT_TRUE(player.isObject()) << "no player with spins";
    EXPECT_EQ(player.get("spins", -1).asInt64(), 265);
    EXPECT_EQ(player.get("currency1", -1).asInt64(), kBars - kPriceOfMost);
}

}  // namespace
