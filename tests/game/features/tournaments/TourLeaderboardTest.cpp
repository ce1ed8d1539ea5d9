// Tournament leaderboards on a fake clock (ties, own standing, staleness, score verdicts) and
// the poke rules.
#include <gtest/gtest.h>

#include "game/features/tournaments/PokeController.h"
#include "game/features/tournaments/TourLeaderboard.h"
#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using Tavo::TourLeaderboard;
using TourTest::CatalogueJson;
using TourTest::FakeTourWorld;
using TourTest::Json;
using TourTest::TourJson;

// Holds one running tournament, "t", as the current one, with "u1" as the player. No request
// leaves the fixture: the requester notes it as "user/tour", and a test plays the server by
// calling Reply, with or without a request before it. Two clocks are in play: world.now places the
// tournament's start and end, while world.callNow ages the lists.
class TourLeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tournament began 10 seconds ago and has 10000 to go, so it is ongoing until a test
        // sets its state by hand.
        const int64_t now = static_cast<int64_t>(world.now);
        world.LoadCatalogue(CatalogueJson({TourJson("t", now - 10, now + 10000)}));
        world.controller->SetCurrentTour("t");
        // The size of requests is the number of fetches asked for, which is how the tests below
        // tell a fetch from a held-back one.
        boards.SetRequester([this](const std::string& user, const std::string& tour) {
            requests.push_back(user + "/" + tour);
            return true;
        });
    }
    // Takes the bare JSON array of entries and wraps it in an object, since the array is looked up
    // by its path from the root. The list goes straight to the controller as the answer for "u1"
    // in "t".
    void Reply(const std::string& entries)
    {
        auto reply = Json(R"({"leaderboard":)" + entries + "}");
        boards.OnLeaderboardReply("u1", "t", reply.GetArray("$.leaderboard"));
    }
    // The controller below keeps to world's tournament controller, so world has to be declared
    // first: it is then built before boards and destroyed after it.
    FakeTourWorld world;
    Tavo::TourLeaderboardController boards{*world.controller};
    std::vector<std::string> requests;
};

// The order matters as much as the scores: the player's 70 stands between c and d, which parts d
// from the other three 50s in the reply.
const char* kFive = R"([{"user_id":"a","player_score":50},{"user_id":"b","player_score":50},{"user_id":"c","player_score":50},
                       {"user_id":"u1","player_score":70},{"user_id":"d","player_score":50}])";

TEST_F(TourLeaderboardTest, ALoadSortsFindsTiesAndGivesTheStandingToProgress)
{
    // Nothing is loaded yet, so asking with true sends the request and reports kLoading until the
    // reply comes.
    EXPECT_EQ(boards.EnsureCurrentLoaded(true), TourLeaderboard::kLoading);
    EXPECT_EQ(requests, std::vector<std::string>{"u1/t"});
    Reply(kFive);
    TourLeaderboard& board = *boards.GetCurrentTourLeaderboard();
    EXPECT_EQ(board.GetLoadState(), TourLeaderboard::kLoaded);
    // The 70 came fourth in the reply and ranks first after the sort. Ranks count from 1, and -1
    // stands for a user who is not in the list.
    EXPECT_EQ(board.GetRankOf("u1"), 1);
    EXPECT_EQ(board.GetRankOf("zz"), -1);
    // a, b and c were adjacent in the reply; d followed the player's 70.
    EXPECT_TRUE(board.IsTied(board.FindEntry("a")));
    EXPECT_TRUE(board.IsTied(board.FindEntry("c")));
    // After the sort d sits among the other 50s, yet it is not tied: ties are marked from the
    // order of the reply, before sorting.
    EXPECT_FALSE(board.IsTied(board.FindEntry("d")));
    EXPECT_EQ(board.GetTiedNeighbour(board.GetEntries().back().get(), true), nullptr);
    auto progress = world.controller->GetProgressHandler().GetUserProgress("u1");
    // Loading the list also hands the player's rank and score to the progress handler, so the two
    // agree without a further call.
    EXPECT_EQ(progress->GetStanding("t"), 1);
    EXPECT_EQ(progress->GetProgressInfo("t")->score, 70);
    EXPECT_EQ(world.Count(Tavo::TourMessages::kLeaderboardChanged), 2);
}

// The standing a new list gives the player keeps the one before it as the previous standing (the
// post-round swap slides the player from there).
TEST_F(TourLeaderboardTest, ANewStandingKeepsTheOneBeforeAsThePreviousStanding)
{
    auto progress = world.controller->GetProgressHandler().GetUserProgress("u1");
    EXPECT_EQ(progress->GetPreviousStanding("t"), -1);
    Reply(kFive);
    EXPECT_EQ(progress->GetStanding("t"), 1);
    EXPECT_EQ(progress->GetPreviousStanding("t"), -1) << "no standing before the first";
    // With 90 and 80 ahead, the player's unchanged 70 drops from first to third, and the 1 moves
    // to the previous standing.
    Reply(R"([{"user_id":"a","player_score":90},{"user_id":"b","player_score":80},{"user_id":"u1","player_score":70}])");
    EXPECT_EQ(progress->GetStanding("t"), 3);
    EXPECT_EQ(progress->GetPreviousStanding("t"), 1);
    EXPECT_EQ(progress->GetPreviousStanding("other"), -1);
}

TEST_F(TourLeaderboardTest, AListIsStaleAfter300Seconds)
{
    Reply(kFive);
    TourLeaderboard& board = *boards.GetCurrentTourLeaderboard();
    // Age runs from the reply on the call clock. The two steps land at 299 and 301 seconds, on
    // either side of the limit.
    world.callNow += 299;
    EXPECT_EQ(boards.EnsureCurrentLoaded(false), TourLeaderboard::kLoaded);
    EXPECT_EQ(board.GetEntryCount(), 5u);
    world.callNow += 2;
    // Passing false gives kNothingToShow for a stale list, not the kLoading that true gave on an
    // empty board. The old entries are dropped at the same time.
    EXPECT_EQ(boards.EnsureCurrentLoaded(false), TourLeaderboard::kNothingToShow);
    EXPECT_EQ(board.GetEntryCount(), 0u);
}

TEST_F(TourLeaderboardTest, AListWithoutThePlayerShowsNothingUnlessAPostIsPending)
{
    Reply(R"([{"user_id":"a","player_score":5}])");
    EXPECT_EQ(boards.GetCurrentTourLeaderboard()->GetLoadState(), TourLeaderboard::kNothingToShow);
    // The same reply is given twice and just this state differs. While the player's score is still
    // being posted, a list without them is to be expected and is shown.
    boards.GetCurrentTourLeaderboard()->SetScorePostState(TourLeaderboard::kPostRequested, "");
    Reply(R"([{"user_id":"a","player_score":5}])");
    EXPECT_EQ(boards.GetCurrentTourLeaderboard()->GetLoadState(), TourLeaderboard::kLoaded);
}

TEST_F(TourLeaderboardTest, ScoreVerdictsOfTheUserReport)
{
    // The verdict names a tournament but no user; it lands on the board of "u1". The second
    // element has an empty tournament id and leaves the rejection of the first in place.
    auto reply = Json(R"({"tour_leaderboards":[{"tourId":"t","status":"REJECTED","reason":"too fast","leaderboard":[{"user_id":"u1","player_score":9}]},
                                               {"tourId":"","status":"OK"}]})");
    boards.OnScoreVerdicts(reply);
    TourLeaderboard& board = boards.GetLeaderboard("u1", "t");
    EXPECT_EQ(board.GetScorePostState(), TourLeaderboard::kRejected);
    EXPECT_EQ(board.GetRejectionReason(), "too fast");
    // A rejection is also written to the crash log, with the server's reason as its text.
    EXPECT_EQ(world.crash.back(), std::make_pair(std::string("TourScoreRejected"), std::string("too fast")));
    EXPECT_EQ(board.GetEntryCount(), 1u);
    // A verdict that brings no list leaves the list shown.
    boards.ApplyScoreVerdict("t", false, "", nullptr);
    // An accepted verdict clears the rejection even when it brings no list.
    EXPECT_EQ(board.GetScorePostState(), TourLeaderboard::kNoPostPending);
    EXPECT_EQ(board.GetEntryCount(), 1u);
    // The rejection is set again by hand because the accepted verdict has just cleared it; without
    // this the checks after Refresh would pass whatever Refresh did.
    board.SetScorePostState(TourLeaderboard::kRejected, "too fast");
    boards.Refresh(board);  // a new fetch forgets the rejection
    EXPECT_EQ(board.GetScorePostState(), TourLeaderboard::kNoPostPending);
    EXPECT_EQ(board.GetRejectionReason(), "");
    // A failed fetch changes the state but not the entries, unlike a list gone stale, which is
    // emptied.
    boards.OnLeaderboardFailed("u1", "t");
    EXPECT_EQ(board.GetLoadState(), TourLeaderboard::kNothingToShow);
    EXPECT_EQ(board.GetEntryCount(), 1u);  // kept from the earlier load
}

TEST(PokeControllerTest, RulesAndMessages)
{
    // One row per rule: the two high scores, the pokes the target has already had, the daily
    // limit, and the popup text expected. loggedIn defaults to true so that a row needs to name it
    // just when the login is what it tests.
    struct Case {
        int64_t own;
        int64_t target;
        int count;
        int limit;
        std::string message;
        bool loggedIn = true;
    };
    // Equal scores may be poked: 10 against 11 is refused, 10 against 10 is asked about. The limit
    // is reached when the count equals it, as with 1 of 1 and 3 of 3, and a limit of 1 has its own
    // wording. A count of 0 against a limit of 0 would also match that rule, so the turned-off
    // message has to take precedence over it.
    const Case cases[] = {
        {0, 0, 0, 3, "You must play the game at least once to be able to poke other players.\n"},
        {10, 11, 0, 3, "You cannot poke people who are ranked higher than you on the leaderboard.\n"},
        {10, 10, 0, 3, "Are you sure you want to poke Bo ?"},
        {10, 1, 1, 1, "You can poke a person maximum once per day.\n"},
        {10, 1, 3, 3, "You can only poke a person 3 times per day\n"},
        // The server allowing no poke is told as such, never as an error.
        {10, 1, 0, 0, "Poking is turned off for now.\n"},
        // Without a social login there is nothing to poke from, whatever the scores.
        {10, 1, 0, 3, "You must log in to poke other players.\n", false},
    };
    for (const Case& c : cases) {
        Tavo::PlayerRecord own;
        own.mHighScore = c.own;
        Tavo::PlayerRecord target("t");
        target.mName = "Bo";
        target.mHighScore = c.target;
        target.mPokeCount = c.count;
        std::vector<std::string> shown;
        int sent = 0;
        Tavo::PokeController::Services services;
        services.networkAvailable = [] { return true; };
        services.loggedIn = [&] { return c.loggedIn; };
        services.pokeLimit = [&] { return c.limit; };
        services.ownRecord = [&] { return &own; };
        services.showPopup = [&](const std::string&, const std::string& message, const std::string&, const std::string&,
                                 const std::string&, const std::string&) { shown.push_back(message); };
        services.sendPoke = [&](const Tavo::PlayerRecord&) { ++sent; };
        Tavo::PokeController poke(services);
        poke.RequestPoke(&target);
        poke.RequestPoke(&target);  // a second tap while the popup is open does nothing
        // ASSERT, not EXPECT, because the next line reads shown[0].
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.message);
        // rfind with position 0 tests whether the text starts with "Are you", which marks the one
        // question in the table. That popup is answered with CONFIRM and sends one poke; the
        // refusals are closed with OKAY and send none.
        poke.OnPopupAction(c.message.rfind("Are you", 0) == 0 ? "CONFIRM" : "OKAY");
        EXPECT_EQ(sent, c.message.rfind("Are you", 0) == 0 ? 1 : 0);
    }
}

// The network is looked at again on confirmation, not just when the poke is requested, since it
// can go while the popup is open. sendPoke is left unset because the poke has to end before it
// would be needed.
TEST(PokeControllerTest, ConfirmingOfflineEndsThePokeWithTheNoNetworkPopup)
{
    bool network = true;
    Tavo::PlayerRecord own;
    own.mHighScore = 10;
    Tavo::PlayerRecord target("t");
    std::vector<std::string> titles;
    Tavo::PokeController::Services services;
    services.networkAvailable = [&] { return network; };
    services.loggedIn = [] { return true; };
    services.pokeLimit = [] { return 1; };
    services.ownRecord = [&] { return &own; };
    services.showPopup = [&](const std::string& title, const std::string&, const std::string&, const std::string&,
                             const std::string&, const std::string&) { titles.push_back(title); };
    Tavo::PokeController poke(services);
    poke.RequestPoke(&target);
    network = false;
    poke.OnPopupAction("CONFIRM");
    EXPECT_FALSE(poke.IsPokeRunning());
    // The first title is the question asked while online, the second the notice that replaces
    // sending.
    EXPECT_EQ(titles, (std::vector<std::string>{"Poke", "NO NETWORK CONNECTION"}));
}

}  // namespace

namespace {

TEST_F(TourLeaderboardTest, TheEndOfTheCurrentTournamentFetchesOnceMoreAndStopsAutoRefresh)
{
    Reply(kFive);
    TourLeaderboard& board = *boards.GetCurrentTourLeaderboard();
    // The list came without a request, so requests is still empty here. Auto update is on and the
    // list is 301 seconds old, one past the limit, which makes the tick below fetch.
    board.SetAutoUpdate(true);
    world.callNow += 301;
    boards.AutoRefreshTick();
    EXPECT_EQ(world.Count(Tavo::TourMessages::kAutoRefreshStarting), 1);
    EXPECT_EQ(requests.size(), 1u);
    boards.AutoRefreshTick();  // not due again yet
    EXPECT_EQ(requests.size(), 1u);

    // The state is set directly and then announced, as no tournament tick runs here to do either.
    world.Tour("t").SetState(Tavo::TourInfo::kEnded);
    boards.OnTourStateChanged("t", true);  // a queued user report brings the list itself
    EXPECT_EQ(requests.size(), 1u);
    // With no report queued the end fetches at once, although the tick has already asked, and the
    // board stops refreshing itself. This also settles the fetch held back by the call before, so
    // the report's follow-up adds no third request.
    boards.OnTourStateChanged("t", false);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_FALSE(board.IsAutoUpdate());
    boards.RefreshAfterUserReport(false);
    EXPECT_EQ(requests.size(), 2u) << "fetched already";
}

// A report that held back the end's fetch without bringing the list (it scored no round of the
// tournament): once it has gone, the list is fetched; one whose reply brought it is not.
TEST_F(TourLeaderboardTest, AnEndsFetchHeldBackByAUserReportFollowsTheReport)
{
    Reply(kFive);
    // Ten seconds is well within the 300 a list stays fresh, so the fetch below comes from the
    // tournament's end and not from age.
    world.callNow += 10;
    world.Tour("t").SetState(Tavo::TourInfo::kEnded);
    boards.OnTourStateChanged("t", true);
    // Passing true leaves the held-back fetch waiting; it is neither sent nor forgotten. The first
    // call with false sends it and uses it up, so the next one finds nothing to do.
    boards.RefreshAfterUserReport(true);
    EXPECT_EQ(requests.size(), 0u);
    boards.RefreshAfterUserReport(false);
    EXPECT_EQ(requests.size(), 1u);
    boards.RefreshAfterUserReport(false);
    EXPECT_EQ(requests.size(), 1u) << "once";
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
// The tester's switch adds two made-up players tied with the player at 160 points, one above and
// one below on the secondary score; a list without the player gets none, and off adds nothing.
TEST_F(TourLeaderboardTest, TieBreakerTestUsersJoinAListThatHoldsThePlayer)
{
    // The switch is static and outlives the test. A destructor turns it off even when an ASSERT
    // leaves early; otherwise later tests would find two extra players in their lists.
    struct Restore {
        ~Restore() { TourLeaderboard::SetTieBreakerTestUsers(false); }
    } restore;
    EXPECT_FALSE(TourLeaderboard::TieBreakerTestUsers());
    TourLeaderboard::SetTieBreakerTestUsers(true);
    EXPECT_TRUE(TourLeaderboard::TieBreakerTestUsers());
    Reply(kFive);
    TourLeaderboard& board = *boards.GetCurrentTourLeaderboard();
    // Five entries from the reply plus the two made-up ones.
    ASSERT_EQ(board.GetEntryCount(), 7u);
    const Tavo::PlayerRecord* high = board.FindEntry("1");
    const Tavo::PlayerRecord* low = board.FindEntry("2");
    ASSERT_TRUE(high && low);
    EXPECT_EQ(high->mName, "dummy_high");
    EXPECT_EQ(high->mSecondaryScore, 100000);
    EXPECT_EQ(low->mName, "dummy_low");
    EXPECT_EQ(low->mSecondaryScore, 100);
    // The player's own entry is raised from 70 to 160 as well, which is what makes the three tie.
    for (const Tavo::PlayerRecord* entry : {high, board.GetOwnEntry(), low}) {
        EXPECT_EQ(entry->mHighScore, 160);
        EXPECT_TRUE(board.IsTied(entry));
    }
    // The three 160s outrank the 50s and fill the first three places, so the player's rank is at
    // most 3.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(board.GetEntries()[i]->mHighScore, 160);
    EXPECT_FALSE(board.IsTied(board.FindEntry("d")));
    auto progress = world.controller->GetProgressHandler().GetUserProgress("u1");
    EXPECT_EQ(progress->GetStanding("t"), board.GetRankOf("u1"));
    EXPECT_LE(board.GetRankOf("u1"), 3);
    // Progress gets the raised score, not the 70 of the reply.
    EXPECT_EQ(progress->GetProgressInfo("t")->score, 160);

    Reply(R"([{"user_id":"a","player_score":50}])");
    EXPECT_EQ(board.GetEntryCount(), 1u);
    EXPECT_EQ(board.FindEntry("1"), nullptr);

    // The switch acts when a list is loaded, so the same reply has to be given again to show five
    // entries and the player's own 70.
    TourLeaderboard::SetTieBreakerTestUsers(false);
    Reply(kFive);
    EXPECT_EQ(board.GetEntryCount(), 5u);
    EXPECT_EQ(board.GetOwnEntry()->mHighScore, 70);
}
#endif

}  // namespace
