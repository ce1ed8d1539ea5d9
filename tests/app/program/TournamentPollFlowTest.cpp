// The tournaments' lists as the local game server counts their requests while the program stays on
// a screen for 20 s of real time (its first 100 s of game time drawn back to back, its scripted
// clock then far ahead of real time): the main menu, then the loadout. Each list is asked for at
// most once a period of real time, the period the server serves for the progress (here 5 s) and
// the client's own for the catalogue (30 min), and never while no screen in front shows it: a new
// player's tournaments are locked and show nowhere; a player they are unlocked for sees their news
// on the main menu, and a normal round's loadout shows none.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kProgressCallFrequency = 5;
constexpr int kCatalogueRefetch = 1800;
constexpr auto kStay = std::chrono::seconds(20);
// A stay's first frames, back to back: a wait for the stay's end takes its frames no faster than
// the display's refresh (its game clock at most twice real time), so these are what put the
// scripted clock far ahead of real time (100 s of game time, twenty progress periods, in well
// under a second of it), and a list asked for by the game's clock is seen.
constexpr const char* kAheadOfRealTime = "frames 3000\n";
constexpr const char* kCatalogue = "kruspV2/getAllTournaments.php";
constexpr const char* kProgress = "kruspV2/getTournamentProgress.php";
constexpr const char* kLeaderboard = "kruspV2/getTournamentLeaderboard.php";

// A stay on a screen: from the moment the script said the screen was in front with its opening's
// requests answered (its mark file) to the moment the test let it go on (the end of the stay).
struct Stay {
    Clock::time_point from, to;
    bool marked = false;
};

struct PollCase {
    const char* name;
    std::vector<std::string> flags;
    bool menuShowsThem;  // the main menu shows the tournaments' news
};

class TournamentPollFlowTest : public TavoProgramTest::ProgramFlowTest, public ::testing::WithParamInterface<PollCase> {
protected:
    TournamentPollFlowTest() : ProgramFlowTest("tourpoll") {}

    // The server's tournaments data with the progress call frequency this test serves.
    void ServeCallFrequency()
    {
        Json::Value data;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), data));
        data["tournamentProgressCallFrequency"] = kProgressCallFrequency;
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "tournaments.json") << TavoServer::WriteJson(data);
    }
    // Waits for the script's mark of the screen, then lets `kStay` of real time pass and ends the
    // stay by writing `go`; with `refreshed`, the stay lasts until a progress request has arrived
    // in it too.
    Stay StayOn(const std::string& mark, const std::string& go, bool refreshed)
    {
        Stay stay;
        stay.marked = TavoProgramTest::WaitFor([&] { return fs::exists(mark); }, 240);
        stay.from = Clock::now();
        if (stay.marked) {
            std::this_thread::sleep_until(stay.from + kStay);
            if (refreshed)
                TavoProgramTest::WaitFor([&] { return Arrivals(kProgress, stay.from, Clock::now()) > 0; }, 120);
        }
        stay.to = Clock::now();
        std::ofstream(go) << "go\n";
        return stay;
    }
    // The requests of the path that arrived at the server within the span.
    size_t Arrivals(const std::string& path, Clock::time_point from, Clock::time_point to)
    {
        size_t count = 0;
        for (const TavoServer::ServedSpan& span : mLocal.Server().GetServedSpans())
            if (span.path.find(path) != std::string::npos && span.arrived > from && span.arrived <= to)
                ++count;
        // Those being answered have arrived too.
        for (const TavoServer::ServedSpan& span : mLocal.Server().GetUnansweredSpans())
            if (span.path.find(path) != std::string::npos && span.arrived > from && span.arrived <= to)
                ++count;
        return count;
    }
    // What a period allows in a stay: one request a period, the first at its start.
    static size_t Allowed(const Stay& stay, int periodSeconds)
    {
        const double seconds = std::chrono::duration<double>(stay.to - stay.from).count();
        return static_cast<size_t>(seconds / periodSeconds) + 1;
    }
};

TEST_P(TournamentPollFlowTest, EachListIsAskedForAtMostOnceAPeriodOfRealTimeAndOnlyWhileAScreenShowsIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const PollCase& c = GetParam();
    ServeCallFrequency();
    if (!c.flags.empty())
        TavoProgramTest::WritePlayerProfileFlags(mDir / "data", c.flags);
    // The main menu's PLAY at (320, 660) opens the loadout.
    const std::string menu = At("menu.mark"), menuGo = At("menu.go"), loadout = At("loadout.mark"),
                      loadoutGo = At("loadout.go");
    Stay onMenu, onLoadout;
    std::thread stays([&] {
        onMenu = StayOn(menu, menuGo, c.menuShowsThem);
        onLoadout = StayOn(loadout, loadoutGo, false);
    });
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + "idle\ntexts " + menu + "\n" + kAheadOfRealTime + "waitfile " +
                   menuGo + "\ntexts " + At("menu.txt") + "\ntap 320 660\nwait BoostLoadOutView\nidle\ntexts " +
                   loadout + "\n" + kAheadOfRealTime + "waitfile " + loadoutGo + "\nframes 10\n");
    stays.join();
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(onMenu.marked && onLoadout.marked);
    // The main menu as the player has it: its tournaments' button locked, or open.
    const auto texts = TavoProgramTest::ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(texts, "Text_TourMode"), "CHAMPIONS");
    EXPECT_EQ(TavoProgramTest::FirstText(texts, "Text_TourMode_Locked"), c.menuShowsThem ? "<none>" : "LOCKED");

    const size_t menuProgress = Arrivals(kProgress, onMenu.from, onMenu.to);
    if (c.menuShowsThem) {
        EXPECT_LE(menuProgress, Allowed(onMenu, kProgressCallFrequency));
        EXPECT_GE(menuProgress, 1u) << "the news the menu shows is kept fresh";
        EXPECT_LE(Arrivals(kCatalogue, onMenu.from, onMenu.to), Allowed(onMenu, kCatalogueRefetch));
    } else {
        EXPECT_EQ(menuProgress, 0u);
        EXPECT_EQ(Arrivals(kCatalogue, onMenu.from, onMenu.to), 0u);
    }
    // No list shows on a normal round's loadout, nor a contest's leaderboard on either screen.
    EXPECT_EQ(Arrivals(kProgress, onLoadout.from, onLoadout.to), 0u);
    EXPECT_EQ(Arrivals(kCatalogue, onLoadout.from, onLoadout.to), 0u);
    EXPECT_EQ(Arrivals(kLeaderboard, onMenu.from, onLoadout.to), 0u);
    // A new player's client asks for neither list at all.
    if (c.flags.empty()) {
        EXPECT_EQ(mLocal.Server().CountRequests(kProgress), 0u);
        EXPECT_EQ(mLocal.Server().CountRequests(kCatalogue), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, TournamentPollFlowTest,
                         ::testing::Values(PollCase{"NewPlayer", {}, false},
                                           PollCase{"TournamentsUnlocked", {"tournamentsunlocked"}, true}),
                         [](const ::testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });

}  // namespace
