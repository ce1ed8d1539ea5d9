// A spin's claim that is refused, as a player meets it: the program under Xvfb against the local
// game server. Between the board's opening and the claim something changes (another device claimed
// the cell or spent the spins, the board's time ran out, the board moved on to its next pass, the
// server failed, the network went), and the claim is refused: by the server's own rules, or for
// want of an answer. The program explains the refusal in a popup in front of the reward it covers;
// the popup's buttons close the reward, close the board or claim again, and a refused claim grants
// and spends nothing.

#include <gtest/gtest.h>

#include <json/json.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GenericPopupShots.h"
#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

constexpr const char* kClaim = "kruspV2/claimSpin.php";
constexpr Json::Int64 kFarFuture = 4102444800;

// What the popup's tapped button leads to.
enum class Button { Ok, Close, Retry };
enum class Fault { None, ServerFails, NetworkLost };

struct ClaimCase {
    const char* name;
    // The player's spins as the board opens: a free spin there, or only bought ones.
    bool freeSpin;
    int boughtSpins;
    // What changes on the server after the board opened, just before the claim arrives: the
    // player's record (with the claimed cell), or the server's data folder.
    std::function<void(Json::Value& player, int cell)> changePlayer;
    std::function<void(const fs::path& data)> changeData;
    // The first answer fails on the server's side, whatever its rules say; or the network goes
    // (the local server stops) once the board is open, before the spin.
    Fault fault;
    const char* title;
    const char* message;
    Button button;
};

// Named by the row in the test's name and its messages.
void PrintTo(const ClaimCase& row, std::ostream* out) { *out << row.name; }

void WriteBoard(const fs::path& data, Json::Int64 endOffset)
{
    std::ofstream(data / "spinboards.json")
        << R"({"tileHighlightMSec": 300, "freeSpinIntervalSeconds": 86400, "boards": [
  {"spinBoardId": "regular-weekly", "type": "regular", "ftue": "false", "priority": 10, "startOffset": 0,
   "endOffset": )"
        << endOffset
        << R"(, "frenzyThresholds": [5, 12, 20], "cells": [{"type": "coins", "value": 250, "weight": 10}]}]})";
}

Json::Value& Regular(Json::Value& player) { return player["spinBoard"]["progress"]["regular"]; }

const std::vector<ClaimCase>& ClaimCases()
{
    static const std::vector<ClaimCase> cases = {
        {"CellClaimedMeanwhile", true, 0,
         [](Json::Value& p, int cell) { Regular(p)["claimBits"] = Json::Int64(1) << cell; }, nullptr, Fault::None,
         "Oops!", "You have already claimed this reward.", Button::Ok},
        {"BoardEndedMeanwhile", true, 0, nullptr, [](const fs::path& data) { WriteBoard(data, 1); }, Fault::None,
         "The Spin board time has ended", "Current Spin has ended. Please close and reopen to get a new Duzav Uduz.",
         Button::Ok},
        {"BoughtSpinSpentMeanwhile", false, 1, [](Json::Value& p, int) { p["spins"] = 0; }, nullptr, Fault::None,
         "No Spins available", "You can always purchase more spins from the store.", Button::Ok},
        {"FreeSpinUsedMeanwhile", true, 0, [](Json::Value& p, int) { p["spinBoard"]["nextFree"] = kFarFuture; },
         nullptr, Fault::None, "Oops!", "You are out of FREE SPINS.", Button::Ok},
        {"BoardPassedOnMeanwhile", true, 0, [](Json::Value& p, int) { Regular(p)["boardIteration"] = 2; }, nullptr,
         Fault::None, "Oops!",
         "Something was wrong with your device's date and time settings.  Please verify your device's time and "
         "date information is correct and try again.",
         Button::Close},
        {"NetworkLost", true, 0, nullptr, nullptr, Fault::NetworkLost, "Uh Oh!",
         "We couldn't retrieve your reward. Please check your network connection and try again. Your Spin balance "
         "was not deducted.",
         Button::Close},
        {"ServerFailed", true, 0, nullptr, nullptr, Fault::ServerFails, "Oops!",
         "Something went wrong while trying to retrieve your reward. Please check your network connection and try "
         "again. Your Spin balance was not deducted.",
         Button::Retry},
    };
    return cases;
}

// What a claim can change on the server.
struct SpinRecord {
    Json::Int64 coins, spins, nextFree, freeAdSpins, claimBits, iteration;
    static SpinRecord Of(Json::Value player)
    {
        const Json::Value& regular = Regular(player);
        return {player.get("coins", 0).asInt64(),
                player.get("spins", 0).asInt64(),
                player["spinBoard"].get("nextFree", 0).asInt64(),
                player["spinBoard"].get("freeAdSpin", 0).asInt64(),
                regular.get("claimBits", 0).asInt64(),
                regular.get("boardIteration", 1).asInt64()};
    }
    bool operator==(const SpinRecord&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SpinRecord& r)
{
    return out << "coins " << r.coins << ", spins " << r.spins << ", next free " << r.nextFree << ", ad spins "
               << r.freeAdSpins << ", claimed " << r.claimBits << ", pass " << r.iteration;
}

class SpinBoardClaimStatesFlowTest : public TavoProgramTest::ProgramFlowTest,
                                     public ::testing::WithParamInterface<ClaimCase> {
protected:
    SpinBoardClaimStatesFlowTest() : ProgramFlowTest("spinclaimstates")
    {
        mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"dailyspinunlocked"});
    }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        const ClaimCase& row = GetParam();
        const fs::path data = mDir / "server" / "data";
        fs::create_directories(data);
        WriteBoard(data, 604800);
        // Every new player starts on the regular board's first pass, none of its cells claimed.
        Json::Value player;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
        Json::Value& regular = Regular(player);
        regular["boardId"] = "regular-weekly";
        regular["boardResetTime"] = kFarFuture;
        regular["claimBits"] = 0;
        regular["upgradeBits"] = 0;
        regular["boardIteration"] = 1;
        if (!row.freeSpin)
            player["spinBoard"]["nextFree"] = kFarFuture;
        player["spins"] = row.boughtSpins;
        std::ofstream(data / "player_defaults.json") << TavoServer::WriteJson(player);

        const TavoServer::RouteHandler route = mLocal.Server().GetRoute(kClaim);
        ASSERT_TRUE(route);
        TavoServer::LocalGame& game = mLocal.Game();
        mLocal.Server().AddRoute(
            kClaim, [this, route, &game, row, data, first = std::make_shared<std::atomic<bool>>(true)](
                        const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                if (first->exchange(false)) {
                    const std::string cellId = request.Param("cellId");
                    const int cell = std::stoi(cellId.substr(0, cellId.find(',')));
                    const Json::Value record =
                        game.WithPlayer(TavoServer::LocalGame::PlayerIdOf(request), [&](Json::Value& p) {
                            if (row.changePlayer)
                                row.changePlayer(p, cell);
                        });
                    if (row.changeData)
                        row.changeData(data);
                    std::lock_guard<std::mutex> lock(mMutex);
                    mAtClaim = std::make_unique<SpinRecord>(SpinRecord::Of(record));
                    mPlayer = TavoServer::LocalGame::PlayerIdOf(request);
                    if (row.fault == Fault::ServerFails)
                        return TavoServer::ServerReply::Status(500);
                }
                return route(request, server);
            });
    }
    std::mutex mMutex;
    std::unique_ptr<SpinRecord> mAtClaim;
    std::string mPlayer;
};

TEST_P(SpinBoardClaimStatesFlowTest, ARefusedClaimIsExplainedInFrontOfTheRewardAndGrantsNothing)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const ClaimCase& row = GetParam();
    // SPIN at (240, 830), the board's spin button at (320, 760); the popup's lone OK at (320, 570),
    // its RETRY at (210, 570) and CLOSE at (430, 570); the reward popup's CLAIM at (320, 580),
    // tapped until the board is in front again.
    std::string then;
    switch (row.button) {
    case Button::Ok:
        then = "tap 320 570\nwait SpinBoard\n";
        break;
    case Button::Close:
        then = "tap 430 570\nwait MainMenu\n";
        break;
    case Button::Retry:
        then = "tap 210 570\ntapuntil SpinBoard 320 580\nwaitlog currency panel: the icon of currency 0 collects\n";
        break;
    }
    // The network goes once the board is open: the server's record then is the one at the claim.
    const bool lost = row.fault == Fault::NetworkLost;
    std::thread network;
    if (lost)
        network = std::thread([this] {
            if (!TavoProgramTest::WaitFor([&] { return fs::exists(At("board.txt")); }, 120))
                return;
            for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
                if (request.Param("secondary_id").empty())
                    continue;
                std::lock_guard<std::mutex> lock(mMutex);
                mPlayer = request.Param("secondary_id");
                mAtClaim = std::make_unique<SpinRecord>(SpinRecord::Of(mLocal.Game().GetPlayer(mPlayer)));
                break;
            }
            StopServerKeepingItsPort();
        });
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntexts " + At("menu.txt") +
                   "\ntap 240 830\nwait SpinBoard\nframes 60\n" +
                   (lost ? "texts " + At("board.txt") + "\noffline\nframes 10\n" : std::string()) +
                   "tap 320 760\nwait GenericPopup\nframes 20\ntexts " + At("popup.txt") + "\nshot " + At("popup.png") +
                   "\n" + then + "frames 30\ntexts " + At("after.txt") + "\n");
    if (network.joinable())
        network.join();
    ASSERT_EQ(failure, "");

    // The refusal, in front of the reward popup and the board.
    const auto popup = ReadScreenTexts(At("popup.txt"));
    EXPECT_EQ(TavoProgramTest::PopupQueue(popup),
              (std::vector<std::string>{"GenericPopup shown", "SpinBoardReward shown", "SpinBoard shown"}));
    if (row.button == Button::Ok)
        TavoProgramTest::ExpectGenericPopup(popup, row.title, row.message, "OK");
    else
        TavoProgramTest::ExpectGenericPopup(popup, row.title, row.message, "RETRY", "CLOSE");
    EXPECT_FALSE(ShowsText(popup, "Text_YouWon", "YOU'VE WON!")) << "a success shown for a refusal";
    TavoProgramTest::ExpectGenericPopupPanelInFront(At("popup.png"));

    std::unique_ptr<SpinRecord> atClaim;
    std::string player;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        atClaim = std::move(mAtClaim);
        player = mPlayer;
    }
    ASSERT_TRUE(atClaim) << "no claim reached the server";
    const SpinRecord after = SpinRecord::Of(mLocal.Game().GetPlayer(player));
    const auto afterTexts = ReadScreenTexts(At("after.txt"));
    const auto coinsShown = TavoProgramTest::AmountIn(FirstText(afterTexts, "Text_Coin"));
    switch (row.button) {
    case Button::Ok:
        // OK closed the reward: the board is in front, and nothing was granted or spent.
        EXPECT_EQ(afterTexts.count("Text_Notify_Header"), 0u);
        EXPECT_EQ(after, *atClaim);
        EXPECT_EQ(coinsShown, atClaim->coins);
        break;
    case Button::Close:
        // CLOSE closed the reward and the board: the main menu is in front.
        EXPECT_EQ(afterTexts.count("@popup"), 0u) << "a popup over the main menu";
        EXPECT_EQ(after, *atClaim);
        EXPECT_EQ(coinsShown, atClaim->coins);
        break;
    case Button::Retry: {
        // The claim again, answered by the server's rules: the cell and its coins granted once,
        // the free spin spent.
        EXPECT_EQ(after.coins, atClaim->coins + 250);
        EXPECT_EQ(coinsShown, atClaim->coins + 250);
        EXPECT_NE(after.claimBits, 0);
        EXPECT_EQ(after.claimBits & (after.claimBits - 1), 0) << "one cell claimed";
        EXPECT_GT(after.nextFree, atClaim->nextFree);
        const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
        EXPECT_EQ(log.find("You have already claimed this reward."), std::string::npos);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, SpinBoardClaimStatesFlowTest, ::testing::ValuesIn(ClaimCases()),
                         [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

}  // namespace
