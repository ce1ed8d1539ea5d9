// A player's coins survive a lost reply, a crash and a restart: under Xvfb against the local game
// server the program ends a round, buys a coin pack or claims a spin board's reward, and is killed
// (SIGKILL) at one moment around it, chosen by a line of its support log or by the server having
// applied the action's request, and a time after that; or the action's reply is withheld and the
// run quits. The next start shows a balance on the device that the server holds too, and it is
// the balance before the action or the one after it: never the action's coins twice, never a
// balance the action's coins went missing from. The round's booking is written to the player's
// file with its payout in one save: kills spread over the moments after the round's end fall
// around it.
//
// A chest bought with coins whose reply is withheld and whose run is then killed is kept on the
// device with its transaction: the next start sends it again, and it is charged once on both sides.
// So is the claim of an ended tournament's reward whose reply is withheld and whose run quits or
// is killed: the next start sends it again under its transaction, the server answers it with what
// it paid, and the device opens the reward's chest once. A quest page's chest claimed from the
// board goes the same way, and so does the quest's secret treasure, found by tapping the board's
// mascot.
//
// A fixed moment per action runs by default; TAVO_CRASH_MOMENTS=all runs every moment of the table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

enum class Action { Round, Save, Purchase, Claim, Chest, TourClaim, QuestChest, Treasure };

// A moment of the first run: killed `delayMs` after the support log holds `logLine` (or, with no
// line, after the server has applied the action's request), or with the action's reply withheld.
struct Moment {
    const char* name;
    Action action;
    bool withheld;
    const char* logLine;
    int delayMs;
    // The action is past its point of no return by then: the next start must show it done.
    bool settled;
    // One of the fixed moments every run of the tests has.
    bool always;
    // The reply is withheld and the run killed once the server applied the request.
    bool killed = false;
};

// The coins the player starts with, and what a purchase of the store's first coin pack ("Chest
// of coins", to 7,000 in all) and a claim on the coins-only spin board add.
constexpr int64_t kStartCoins = 1000;
constexpr int64_t kCoinPack = 6000;
constexpr int64_t kSpinCoins = 250;
// The store's treasure chest costs 500 coins and holds 100 of them.
constexpr int64_t kChestCoins = 100 - 500;
// Last week's cup, in which the player stands in the silver tier, pays 500 coins.
constexpr int64_t kTourCoins = 500;
// The quest's first page, complete on the server, holds a chest of 100 coins.
constexpr int64_t kQuestChestCoins = 100;
// The quest's secret treasure is the store's treasure chest, given free: 100 coins among its rewards.
constexpr int64_t kTreasureCoins = 100;
// The board's mascot, which the treasure's taps go to, and the most taps the treasure asks for
// (each run draws between 15 and 24; once it is found, the taps after land on the board's
// blocker until the claim has gone).
constexpr const char* kTapMascot = "tap 320 143\nframes 8\n";
constexpr int kMostTreasureTaps = 24;

// The support log's lines the moments start from (its network layer names the tasks it starts and a receipt it sends).
constexpr const char* kRoundOver = "round over: ";
constexpr const char* kRoundBooked = "round booked: ";
constexpr const char* kRoundSaved = "round saved with its coins";
constexpr const char* kReceiptSent = "a purchase receipt goes to the server";
constexpr const char* kClaimTask = "Child VXClaimSpinBoardRewardTask";

// gtest names a moment by its name.
void PrintTo(const Moment& moment, std::ostream* out)
{
    *out << moment.name;
}

const std::vector<Moment>& AllMoments()
{
    static const std::vector<Moment> moments = {
        {"RoundOver", Action::Round, false, kRoundOver, 0, false, false},
        // The round is told booked once it is on the device with its payout: a kill right after
        // finds its coins at the next start, on both sides.
        {"RoundBooked", Action::Round, false, kRoundBooked, 0, true, true},
        {"RoundSaved", Action::Round, false, kRoundSaved, 0, true, false},
        {"RoundSavedThen300ms", Action::Round, false, kRoundSaved, 300, true, false},
        {"ReportApplied", Action::Round, false, "", 0, true, false},
        {"ReportAppliedThen500ms", Action::Round, false, "", 500, true, false},
        {"ReportWithheld", Action::Round, true, "", 0, true, false},
        {"RoundBookedThen20ms", Action::Save, false, kRoundBooked, 20, false, false},
        {"RoundBookedThen60ms", Action::Save, false, kRoundBooked, 60, false, false},
        {"RoundBookedThen150ms", Action::Save, false, kRoundBooked, 150, false, false},
        {"RoundOverThen40ms", Action::Save, false, kRoundOver, 40, false, false},
        {"RoundOverThen120ms", Action::Save, false, kRoundOver, 120, false, true},
        {"RoundOverThen250ms", Action::Save, false, kRoundOver, 250, false, false},
        {"ReceiptSent", Action::Purchase, false, kReceiptSent, 0, false, false},
        {"ReceiptApplied", Action::Purchase, false, "", 0, true, false},
        {"ReceiptAppliedThen300ms", Action::Purchase, false, "", 300, true, false},
        {"ReceiptAppliedThen1500ms", Action::Purchase, false, "", 1500, true, false},
        {"ReceiptWithheld", Action::Purchase, true, "", 0, true, true},
        {"ClaimSent", Action::Claim, false, kClaimTask, 0, false, false},
        {"ClaimApplied", Action::Claim, false, "", 0, true, true},
        {"ClaimAppliedThen300ms", Action::Claim, false, "", 300, true, false},
        {"ClaimAppliedThen1500ms", Action::Claim, false, "", 1500, true, false},
        {"ClaimWithheld", Action::Claim, true, "", 0, true, false},
        {"ChestWithheldThenKilled", Action::Chest, true, "", 0, true, false, true},
        {"TourClaimWithheld", Action::TourClaim, true, "", 0, true, false},
        {"TourClaimAppliedThenKilled", Action::TourClaim, true, "", 0, true, false, true},
        {"QuestChestWithheld", Action::QuestChest, true, "", 0, true, false},
        {"QuestChestAppliedThenKilled", Action::QuestChest, true, "", 0, true, false, true},
        {"TreasureWithheld", Action::Treasure, true, "", 0, true, false},
        {"TreasureAppliedThenKilled", Action::Treasure, true, "", 0, true, false, true},
    };
    return moments;
}

std::vector<Moment> ChosenMoments()
{
    const char* chosen = std::getenv("TAVO_CRASH_MOMENTS");
    if (chosen != nullptr && std::string(chosen) == "all")
        return AllMoments();
    std::vector<Moment> fixed;
    for (const Moment& moment : AllMoments())
        if (moment.always)
            fixed.push_back(moment);
    return fixed;
}

constexpr const char* kReport = "iosUniversal/updateUserV2.php";

// The request that carries the action to the server.
std::string ActionRoute(Action action)
{
    switch (action) {
    case Action::Purchase: return "iosUniversal/validateReciptV2.php";
    case Action::Claim: return "kruspV2/claimSpin.php";
    case Action::Chest:
    case Action::TourClaim:
    case Action::Treasure: return "kruspV2/purchaseCurrency.php";
    case Action::QuestChest: return "kruspV2/claimQuestReward.php";
    default: return kReport;
    }
}

bool CarriesCoins(const TavoServer::ServerRequest& request)
{
    return !request.Param("coins").empty() && request.Param("coins") != "0";
}

bool IsTourClaim(const TavoServer::ServerRequest& request)
{
    return request.Param("requestType") == "tournamentClaim";
}

bool IsTreasureClaim(const TavoServer::ServerRequest& request)
{
    return request.Param("requestType") == "easterEggClaim";
}

// Whether a request of the action's route carries the action itself.
bool CarriesAction(Action action, const TavoServer::ServerRequest& request)
{
    if (action == Action::TourClaim)
        return IsTourClaim(request);
    if (action == Action::Treasure)
        return IsTreasureClaim(request);
    return ActionRoute(action) != kReport || CarriesCoins(request);
}

class CrashConsistencyFlowTest : public TavoProgramTest::ProgramFlowTest,
                                 public ::testing::WithParamInterface<Moment> {
protected:
    CrashConsistencyFlowTest() : ProgramFlowTest("crashconsistency")
    {
        // The spin board's claim and the lobby's need their feature's unlock alone (FeatureUnlockFlowTest plays them open).
        if (GetParam().action == Action::Claim)
            mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"dailyspinunlocked"});
        if (GetParam().action == Action::TourClaim)
            mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"tournamentsunlocked"});
        // The quest board opens by itself for a player it is unlocked for.
        if (GetParam().action == Action::QuestChest || GetParam().action == Action::Treasure)
            mProfileFlags = {"vkqUnlocked"};
    }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        WriteServerWithoutFinishers();
        if (GetParam().action == Action::Claim)
            WriteCoinsOnlySpinBoard();
        if (GetParam().action == Action::TourClaim)
            WriteLastWeeksCupToClaim();
        if (GetParam().action == Action::QuestChest)
            WriteQuestChestToClaim();
        if (GetParam().action == Action::Treasure)
            WriteOnePageQuest();
    }

    // A quest of one page, whose tasks no round has begun: the secret treasure hides on the page
    // that runs, and no chest is ready to be claimed beside it.
    void WriteOnePageQuest()
    {
        Json::Value quests;
        ASSERT_TRUE(TavoServer::ParseJson(R"({"quests": [{"questId": "one-page-quest", "description": "The treasure's page.",
  "startOffset": 0, "endOffset": 604800, "pages": [{"reward": {"sku": "quest.chest.1", "title": "Quest Chest",
  "tier": "1", "type": "chest", "rewards": {"guaranteed": [{"type": "coins", "amount": 100}]}}, "tasks": []}]}]})",
                                          quests));
        const char* const links[] = {"KruspChampions", "Spins", "Chest"};
        for (int task = 0; task < 3; ++task) {
            Json::Value entry;
            entry["taskId"] = task;
            entry["target"] = 3;
            entry["deeplink"] = links[task];
            entry["description"] = "Play 3 rounds";
            entry["iconurl"] = "";
            entry["category"]["type"] = "play";
            entry["category"]["value"] = "";
            quests["quests"][0]["pages"][0]["tasks"].append(entry);
        }
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "quests.json") << TavoServer::WriteJson(quests);
    }

    // The one-round quest's first page stands complete on the server for every player, its chest
    // to claim.
    void WriteQuestChestToClaim()
    {
        WriteOneRoundQuest();
        Json::Value player;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
        Json::Value& progress = player["questProgress"];
        progress["id"] = "one-round-quest";
        for (int page = 0; page < 2; ++page) {
            Json::Value entry;
            entry["id"] = page;
            entry["claimed"] = false;
            for (int task = 0; task < 3; ++task) {
                entry["tasks"][task]["id"] = task;
                entry["tasks"][task]["progress"] = page == 0 ? 1 : 0;
            }
            progress["pages"].append(entry);
        }
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "player_defaults.json") << TavoServer::WriteJson(player);
    }

    // Every player stands second in last week's cup, with its reward to claim.
    void WriteLastWeeksCupToClaim()
    {
        Json::Value player;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
        player["tournaments"]["last-week"]["score"] = 150000;
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "player_defaults.json") << TavoServer::WriteJson(player);
    }

    // The first run's script: the main menu's balance, then the action and the way back to the
    // main menu; a killed run then waits for its end, a withheld one quits once the server has
    // applied the action.
    std::string FirstScript(const Moment& moment, const std::string& applied)
    {
        // The server's promotion waits behind the quest board, which opens by itself for a player it
        // is unlocked for and stays up while it claims the page's chest.
        const bool board = moment.action == Action::QuestChest || moment.action == Action::Treasure;
        const std::string menu = board ? "wait MainMenu\n" : TavoProgramTest::kClosePromotion;
        std::string script = menu + WaitForStartContent() + "idle\nframes 30\ntexts " + At("menu1.txt") + "\n";
        const bool round = moment.action == Action::Round || moment.action == Action::Save;
        if (round)
            script += "tap 320 660\n" + TavoProgramTest::RoundByStrokes(2, false);
        else if (moment.action == Action::Purchase)
            script += "tap 297 40\nwait Store\nframes 30\ntap 515 515\n";  // the coin "+", the first pack's price
        else if (moment.action == Action::Chest)  // the coin "+", CHESTS, the chest's price, its BUY
            script += "tap 297 40\nwait Store\nframes 30\ntap 245 230\nframes 40\ntap 515 360\nwait ChestInfo\n"
                      "frames 30\ntap 320 740\n";
        else if (moment.action == Action::TourClaim)  // CHAMPIONS, last week's card
            script += "tap 355 210\nframes 60\nidle\nframes 30\ntap 320 360\n";
        // (The quest board opens by itself, and its replay claims the complete page's chest.)
        else if (moment.action == Action::Treasure) {  // the board, then its mascot until the treasure is found
            script += "wait VKQScene\nframes 90\nshot " + At("board.png") + "\n";
            for (int tap = 0; tap < kMostTreasureTaps; ++tap)
                script += kTapMascot;
        } else if (moment.action == Action::Claim)
            script += "tap 240 830\nwait SpinBoard\nframes 60\ntap 320 760\nwait SpinBoardReward\nframes 90\ntap 320 580\n";
        if (moment.withheld && !moment.killed)
            return script + "waitfile " + applied + "\nframes 120\n";
        if (round)
            script += "tap 450 840\nwait MainMenu\nframes 180\n";
        else if (moment.action == Action::Purchase)
            script += "wait GenericPopup\nframes 40\ntap 320 570\nwait Store\nframes 10\ntap 320 895\nwait MainMenu\nframes 60\n";
        else
            script += "frames 200\n";
        // Killed before this file comes.
        return script + "waitfile " + At("never") + "\n";
    }

    // The transaction of each claim of the route's requests, in the order they came.
    std::vector<std::string> ClaimTransactions(const std::string& route,
                                               bool (*isClaim)(const TavoServer::ServerRequest&))
    {
        std::vector<std::string> transactions;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(route))
            if (isClaim(request))
                transactions.push_back(request.Param("transactionId"));
        return transactions;
    }

    // How many of the route's requests carried the action (a quest chest's claims, a cup's, ...).
    size_t ActionRequests(const std::string& route, Action action)
    {
        size_t count = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(route))
            count += CarriesAction(action, request);
        return count;
    }

    // The user reports the server got: their transaction, coins and whether a launch sent them.
    std::string ReportsSeen()
    {
        std::string seen;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(kReport))
            seen += "\n  " + request.Param("txn") + " coins " + request.Param("coins") + " on launch " +
                    request.Param("SyncingOnLaunch");
        return seen;
    }

    // Starts the program through a shell that kills it (once it holds the moment's condition and
    // the delay has passed) and leaves a mark that it did. An action the program takes by itself
    // at the start (the board's chest) may be applied before the main menu's balance was read: the
    // kill waits for both.
    std::string KillingLauncher(const Moment& moment, const std::string& applied)
    {
        const std::string condition = *moment.logLine
                                          ? "grep -qF \"" + std::string(moment.logLine) + "\" \"" +
                                                At("data/Caches/L1_VexLog.txt") + "\" 2>/dev/null"
                                          : "{ [ -e \"" + applied + "\" ] && [ -e \"" + At("menu1.txt") + "\" ]; }";
        const std::string delay = std::to_string(moment.delayMs / 1000) + "." +
                                  std::string(3 - std::to_string(moment.delayMs % 1000).size(), '0') +
                                  std::to_string(moment.delayMs % 1000);
        return "sh -c '\"$@\" & p=$!; n=0; while ! " + condition +
               " && [ $n -lt 30000 ] && kill -0 $p 2>/dev/null; do sleep 0.02; n=$((n+1)); done; if " + condition +
               " && kill -0 $p 2>/dev/null; then sleep " + delay + "; kill -9 $p 2>/dev/null && touch \"" + At("killed") +
               "\"; fi; wait $p; exit 0' sh";
    }
};

TEST_P(CrashConsistencyFlowTest, TheNextStartShowsTheBalanceBeforeOrAfterTheActionOnBothSides)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const Moment& moment = GetParam();
    const std::string route = ActionRoute(moment.action);
    // The server marks the action's request once it has applied it; a withheld reply drops the
    // connection before its body.
    const std::string applied = At("applied");
    const TavoServer::RouteHandler handler = mLocal.Server().GetRoute(route);
    ASSERT_TRUE(handler);
    mLocal.Server().AddRoute(route, [handler, applied, action = moment.action, withheld = moment.withheld](
                                        const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
        TavoServer::ServerReply reply = handler(request, server);
        if (!CarriesAction(action, request))
            return reply;
        if (!fs::exists(applied)) {
            std::ofstream(applied + ".tmp") << "1";
            fs::rename(applied + ".tmp", applied);
        }
        if (withheld)
            reply.cutAfter = 0;
        return reply;
    });
    // Content installs only while the main menu stands in front, and the quest board opens by
    // itself over the menu once the quests' data is back: the board's data (and the promotion,
    // which would stand over the menu too) waits until the start's content is installed, which
    // the first run's script waits for before the board's action, however the replies fall.
    if (moment.action == Action::QuestChest || moment.action == Action::Treasure) {
        std::vector<fs::path> content = {ContentFolder() / "GLOBAL_UI_2X.rsg"};
        for (const std::string& group : ServedGemGroups())
            content.push_back(ContentFolder() / (group + ".rsg"));
        const auto installed = [content](TavoServer::GameServer&) {
            for (const fs::path& file : content)
                if (!fs::exists(file))
                    return false;
            return true;
        };
        HoldRouteUntil("kruspV2/getQuests.php", installed);
        HoldRouteUntil(TavoServer::kFeaturePromoPictureRoute, installed);
    }
    ProgramRun first{"", FirstScript(moment, applied), "--seed 7"};
    if (!moment.withheld || moment.killed)
        first.launcher = KillingLauncher(moment, applied);
    const std::string ended = Run(first);
    if (moment.withheld && !moment.killed)
        ASSERT_EQ(ended, "");
    else
        ASSERT_TRUE(fs::exists(At("killed"))) << "the run ended before its moment: " << Output();
    ASSERT_EQ(FirstText(ReadScreenTexts(At("menu1.txt")), "Text_Coin"), MenuSupport::Grouped(kStartCoins));
    if (moment.settled && !*moment.logLine)
        ASSERT_TRUE(fs::exists(applied));

    // The first run's support log, kept from the next start's (it tells where the run was).
    const std::string firstLog = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");

    // The next start, with the server answering again.
    mLocal.Server().AddRoute(route, handler);
    // A withheld receipt is sent again at the next start and told as credited in a popup, which
    // may come before the main menu or after it: the script closes it wherever it comes.
    std::string closeCredited =
        moment.action == Action::Purchase && moment.withheld ? "wait GenericPopup\nframes 40\ntap 320 570\n" : "";
    // A chest bought before is opened once its purchase is answered.
    if (moment.action == Action::Chest)
        closeCredited = "wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 90\ntap 320 900\n";
    // A tournament's reward claimed before opens its chest once its claim is answered: the chest's
    // header names the cup (a tap goes on), a tap opens it and one beside it closes it.
    if (moment.action == Action::TourClaim)
        closeCredited = "wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 30\ntap 320 440\nframes 60\ntexts " +
                        At("chest.txt") + "\ntap 320 900\n";
    if (moment.action == Action::QuestChest || moment.action == Action::Treasure) {
        // The promotion the first run's board held back comes once the chest is closed. The resent
        // claim's chest and the promotion otherwise race for the menu (the claim goes once the
        // quest's data is back): the promotion's picture is served once the chest has been read.
        // The first run fetched that picture, and a start that finds it among the device's caches
        // has the promotion ready without asking: the caches lose it between the runs (as a system
        // short of room clears them), and the claim is answered only once the next start has asked
        // for the picture again, so that holding the picture holds the promotion.
        const std::string pictureRoute = TavoServer::kFeaturePromoPictureRoute;
        const std::vector<TavoServer::ServerRequest> pictures = mLocal.Server().GetRequests(pictureRoute);
        ASSERT_FALSE(pictures.empty()) << "the first run did not fetch the promotion's picture";
        const std::string cached = CachedServerPicture(pictureRoute + "?" + pictures.front().rawQuery);
        ASSERT_TRUE(fs::remove(cached)) << "the promotion's picture is not where the device caches it: " << cached;
        HoldRouteUntil(route, [pictureRoute, fetched = pictures.size()](TavoServer::GameServer& server) {
            return server.CountRequests(pictureRoute) > fetched;
        });
        closeCredited = "wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 60\ntexts " + At("chest.txt") +
                        "\ntap 320 900\n" + TavoProgramTest::kClosePromotion;
        HoldPromotionPictureUntil(At("chest.txt"));
    }
    const auto tail = [](const std::string& text) { return text.substr(text.size() > 3000 ? text.size() - 3000 : 0); };
    ASSERT_EQ(Run({"", closeCredited + "wait MainMenu\nidle\nframes 30\ntexts " + At("menu2.txt") + "\n"}), "")
        << "the first run's support log ends:\n"
        << tail(firstLog) << "\nthe next start's:\n"
        << tail(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"))
        << "\nrequests carrying the action: " << ActionRequests(route, moment.action);
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php"));
    const std::string player = mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    ASSERT_FALSE(player.empty());

    // What the action adds: a round's coins are what its reports carry, each of them the same
    // amount (a report sent again is the same change, not a new one).
    int64_t gain = 0;
    if (moment.action == Action::Purchase)
        gain = kCoinPack;
    else if (moment.action == Action::Claim)
        gain = kSpinCoins;
    else if (moment.action == Action::Chest)
        gain = kChestCoins;
    else if (moment.action == Action::TourClaim)
        gain = kTourCoins;
    else if (moment.action == Action::QuestChest)
        gain = kQuestChestCoins;
    else if (moment.action == Action::Treasure)
        gain = kTreasureCoins;
    else
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(kReport))
            if (CarriesCoins(request)) {
                const int64_t carried = std::stoll(request.Param("coins"));
                if (gain == 0)
                    gain = carried;
                EXPECT_EQ(carried, gain) << "a report of another change, under txn " << request.Param("txn");
            }
    if (moment.settled)
        ASSERT_NE(gain, 0) << "the round's coins were reported by neither run\n" << firstLog;

    const int64_t shown = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_Coin"));
    const int64_t held = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [shown](const Json::Value& record) {
                             return record.get("coins", 0).asInt64() == shown;
                         }).get("coins", 0).asInt64();
    EXPECT_EQ(held, shown) << "the server and the device disagree";
    // Which side of the action the moment fell on, for whoever runs the whole table.
    std::cout << "[ moment   ] " << moment.name << ": " << (shown == kStartCoins ? "before" : shown == kStartCoins + gain ? "after" : "neither before nor after")
              << " the action, "
              << shown << " coins on the device, " << held << " on the server\n";
    EXPECT_TRUE(shown == kStartCoins || shown == kStartCoins + gain)
        << "shown " << shown << ", before " << kStartCoins << ", after " << kStartCoins + gain;
    if (moment.settled)
        EXPECT_EQ(shown, kStartCoins + gain) << "the action was done but its coins are gone; reports: " << ReportsSeen();
    // A purchase sent again is the same transaction, which the server charged once.
    if (moment.action == Action::Chest) {
        const auto purchases = mLocal.Server().GetRequests(route);
        ASSERT_GE(purchases.size(), 2u);
        for (const TavoServer::ServerRequest& request : purchases)
            EXPECT_EQ(request.Param("transactionId"), purchases.front().Param("transactionId"));
        EXPECT_EQ(mLocal.Game().GetPlayer(player)["currencyPurchases"].size(), 1u);
    }
    // The claim sent again is the same transaction, answered with what the first paid: the chest
    // showed the reward, and the server holds the cup claimed once.
    if (moment.action == Action::TourClaim) {
        const std::vector<std::string> transactions = ClaimTransactions(route, IsTourClaim);
        ASSERT_EQ(transactions.size(), 2u) << "the claim, then once again at the next start";
        EXPECT_FALSE(transactions[0].empty());
        EXPECT_EQ(transactions[1], transactions[0]);
        EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("chest.txt")), "Amount", "500"));
        const Json::Value cup = mLocal.Game().GetPlayer(player)["tournaments"]["last-week"];
        EXPECT_TRUE(cup.get("claimed", false).asBool());
        EXPECT_EQ(cup.get("claimTransaction", "").asString(), transactions[0]);
    }
    if (moment.action == Action::QuestChest) {
        const auto claims = mLocal.Server().GetRequests(route);
        ASSERT_EQ(claims.size(), 2u) << "the claim, then once again at the next start";
        EXPECT_FALSE(claims[0].Param("transactionId").empty());
        EXPECT_EQ(claims[1].Param("transactionId"), claims[0].Param("transactionId"));
        EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("chest.txt")), "Amount", "100"));
        const Json::Value page = mLocal.Game().GetPlayer(player)["questProgress"]["pages"][0];
        EXPECT_TRUE(page.get("claimed", false).asBool());
        EXPECT_EQ(page.get("claimTransaction", "").asString(), claims[0].Param("transactionId"));
    }
    // The treasure's claim sent again is the same transaction, answered with what the first
    // granted: the server holds the treasure claimed once, under that transaction.
    if (moment.action == Action::Treasure) {
        const std::vector<std::string> transactions = ClaimTransactions(route, IsTreasureClaim);
        ASSERT_EQ(transactions.size(), 2u) << "the claim, then once again at the next start";
        EXPECT_FALSE(transactions[0].empty());
        EXPECT_EQ(transactions[1], transactions[0]);
        const Json::Value record = mLocal.Game().GetPlayer(player);
        EXPECT_TRUE(record.get("easterEggClaimed", false).asBool());
        EXPECT_EQ(record.get("easterEggTransaction", "").asString(), transactions[0]);
        EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("menu2.txt")), "Text_Chips")), 20)
            << "the treasure's gold bars, once";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, CrashConsistencyFlowTest, ::testing::ValuesIn(ChosenMoments()),
                         [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// The moments of a kept transaction (the chest's purchase, the reward claims) run in every
// run of the tests besides the fixed ones (the whole table has them already).
std::vector<Moment> ChestMoment()
{
    std::vector<Moment> chest;
    const char* chosen = std::getenv("TAVO_CRASH_MOMENTS");
    for (const Moment& moment : AllMoments())
        if ((moment.action == Action::Chest || moment.action == Action::TourClaim ||
             moment.action == Action::QuestChest || moment.action == Action::Treasure) &&
            (chosen == nullptr || std::string(chosen) != "all"))
            chest.push_back(moment);
    return chest;
}
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CrashConsistencyFlowTest);
INSTANTIATE_TEST_SUITE_P(KeptPurchase, CrashConsistencyFlowTest, ::testing::ValuesIn(ChestMoment()),
                         [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

}  // namespace
