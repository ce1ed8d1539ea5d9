// The whole game played through, as its players reach it: the program against the local game
// server, driven by input scripts, from the first start's consent questions and tutorial to the
// account's deletion in the settings. Every seam of the program's parts that the assembly leaves
// unset says so once on standard error ("unwired: <Record>::<member>"); the play-through collects
// those lines, and the seams it meets are exactly the ones data/unwired-seams.txt lists, each with
// the feature it belongs to. A seam wired since drops out of the list; one newly met goes into it.
// The records a screen or a round makes only when it opens are not alive at the start that
// UnsetSeamsFlowTest lists: the play-through takes the same listing on those screens (a "seams"
// step of the input script), and they leave nothing unset either.
//
// Two new players play, side by side against the one server, each a run of the program from an
// empty data folder (no profile flag written for either: what they have, they earned by playing):
// - one whose first start asks the consent questions and plays the tutorial, and who meets the
//   quest board's introduction;
// - one who skips the tutorial's first round on its welcome screen and plays six rounds, through the lessons
//   the default tutorial flows give them, until the rounds played have unlocked every feature of
//   the main menu, and then plays the rest.
// One player playing everything would take twice as long: each run draws its frames on one
// processor, so the two take about the time of the longer one on a machine with two.

#include <gtest/gtest.h>

#include <json/json.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ScreenTexts;
using TavoProgramTest::ShowsText;

// An input script and the files its "texts" steps write, in the run's folder. Window points are
// the design's 640 x 960 turned upside down (y down).
class Script {
public:
    explicit Script(fs::path folder) : mFolder(std::move(folder)) {}
    Script& operator()(const std::string& steps)
    {
        mText += steps;
        if (!steps.empty() && steps.back() != '\n') mText += '\n';
        return *this;
    }
    Script& Texts(const std::string& name) { return (*this)("texts " + File(name)); }
    // The seams left unset of every record alive at that moment, among them those a screen or a
    // round makes only when it opens; Seams() names the files written so far.
    Script& Seams(const std::string& name)
    {
        mSeams.push_back(File("seams-" + name));
        return (*this)("seams " + mSeams.back());
    }
    const std::vector<std::string>& Seams() const { return mSeams; }
    // Strokes along the given rows of the board (its 549-pixel square at 45, 215), each cell to its
    // right-hand neighbour: the swaps that match score.
    Script& Strokes(std::initializer_list<int> rows)
    {
        const auto centre = [](int origin, int cell) { return std::to_string(static_cast<int>(origin + 549.0 / 8 * (cell + 0.5))); };
        for (int row : rows)
            for (int column = 0; column < 7; ++column)
                (*this)("swipe " + centre(45, column) + " " + centre(215, row) + " " + centre(45, column + 1) + " " +
                        centre(215, row) + "\nframes 8");
        return *this;
    }
    std::string File(const std::string& name) const { return (mFolder / (name + ".txt")).string(); }
    ScreenTexts Read(const std::string& name) const { return TavoProgramTest::ReadScreenTexts(File(name)); }
    const std::string& Text() const { return mText; }

private:
    fs::path mFolder;
    std::string mText;
    std::vector<std::string> mSeams;
};

// The seams the play-through meets: every "unwired: <name>" in a run's output.
std::set<std::string> UnwiredSeams(const std::string& output)
{
    std::set<std::string> names;
    const std::string mark = "unwired: ";
    for (std::size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at)) {
        at += mark.size();
        std::size_t end = at;
        while (end < output.size() && (std::isalnum(static_cast<unsigned char>(output[end])) || output[end] == '_' ||
                                       output[end] == ':'))
            ++end;
        if (end > at) names.insert(output.substr(at, end - at));
    }
    return names;
}

class PlayThroughFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    PlayThroughFlowTest() : ProgramFlowTest("playthrough") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        if (HasFatalFailure()) return;
        // The harvest offer has one gem, the configured Duzoria, which the item box lists too
        // (the server grants every player two). The tutorial's own gem, which the rare gems'
        // lesson grants, stays described, never offered (weight 0): without it the lesson's card
        // has nothing to show.
        Edit("config.json", [](Json::Value& config) {
            Json::Value kept(Json::arrayValue);
            for (Json::Value gem : config["rare_gem_menu"][0]["rare_dudu"]) {
                if (gem["id"] == "vozevor") gem["weight"] = 0;
                if (gem["id"] == "duzoria" || gem["id"] == "vozevor") kept.append(gem);
            }
            config["rare_gem_menu"][0]["rare_dudu"] = kept;
        });
        // Every player stands second in last week's cup, with its reward to claim.
        Edit("player_defaults.json", [](Json::Value& player) {
            player["uberGemGrants"]["duzoria"] = 2;
            player["tournaments"]["last-week"]["score"] = 150000;
        });
        // The message center's newest message, the one its page lists first, links to the settings.
        Edit("messages.json", [](Json::Value& messages) {
            Json::Value& pokes = messages["messages"]["pokes"];
            pokes[pokes.size() - 1]["deepLinkUrl"] = "opensettings";
        });
        WriteAdsThatPay();
        WriteOneRoundQuest();
        // Under GDPR the consent questions ask about personalised ads too.
        TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
        // The lobby holds the running tournament, whose rounds last 20 s, and last week's cup.
        Edit("tournaments.json", [](Json::Value& data) {
            Json::Value kept(Json::arrayValue);
            for (Json::Value tour : data["tournaments"]) {
                if (tour["tournamentId"] == "weekly-blitz") tour["ruleSet"]["gameDurationSeconds"] = 20;
                if (tour["tournamentId"] == "weekly-blitz" || tour["tournamentId"] == "last-week") kept.append(tour);
            }
            data["tournaments"] = kept;
        });
        // The day's challenge lasts 20 s and pays its first prize from 500 points.
        Edit("dailychallenge.json", [](Json::Value& data) {
            Json::Value& config = data["challenges"][0]["config"];
            config["gameDurationSeconds"] = 20;
            config["starCatGoals"] = Json::arrayValue;
            for (int goal : {500, 2000, 6000}) config["starCatGoals"].append(goal);
        });
    }
    template <class Change>
    void Edit(const std::string& name, Change change)
    {
        const fs::path file = mDir / "server" / "data" / name;
        Json::Value value;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(file), value)) << name;
        change(value);
        std::ofstream(file) << TavoServer::WriteJson(value);
    }
    std::string Log(const std::string& folder) const
    {
        return TavoProgramTest::FileText(mDir / folder / "data" / "Caches" / "L1_VexLog.txt");
    }
};

// The new player: the consent questions with the age, the tutorial's two rounds and the main
// menu's first step; the server's promotion, closed; the free coins of a rewarded ad; a round (its
// boosts still held by the tutorial), paused and resumed, ended with the offered finisher, to its
// results; the quest board's introduction, its board, the chest its first page opens, and a task
// of the next page.
Script NewPlayer(const fs::path& folder)
{
    Script s(folder);
    // The loading screen names no front view: the terms' question is waited for in the log.
    // Accepted with its left button; twenty years back from January of this year, an adult's
    // age, confirmed; the personalised ads accepted.
    s(TavoProgramTest::kTermsAsked).Texts("consent")("tap 210 570\nwait BirthMonthPopup\nframes 10");
    s(TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1));
    s("tap 210 640\nwait GenericPopup\nframes 10").Texts("personalised")("tap 210 570");
    s("wait TutorialView\nframes 30").Texts("welcome")("tap 320 480");  // PLAY TUTORIAL
    // The sandbox round's scripted moves (the board's cells 68.4 points apart, row 0 column 0 at
    // (79, 248); the message box's button at (320, 355)), the hint, a free move, then its clock.
    s("wait GameUI\nframes 150\n"
      "tap 421 248\ntap 353 248\nframes 150\n"
      "tap 79 248\ntap 79 316\nframes 150\n"
      "tap 353 658\ntap 353 590\nframes 150\n"
      "tap 353 590\ntap 353 521\nframes 150\n"
      "tap 320 355\nframes 60\n"
      "tap 421 385\ntap 421 453\nframes 150\n"
      "tap 320 355\nwait GameEnd\nframes 150\ntap 190 840");  // the highlighted play-again
    // The blazing-speed round's meter steps, then home and the leaderboard step's NEXT.
    s("wait GameUI\nframes 150\ntap 320 355\nframes 600\ntap 320 355\nframes 600\ntap 320 355\n"
      "wait GameEnd\nframes 150\ntap 450 840\nwait MainMenu\nframes 60\ntap 320 642");
    // The server's promotion over the menu (the store's free chest has no lesson running yet, so
    // the store takes links): its X.
    s("wait FeaturePromoPopup\nframes 20").Texts("promo")("tap 560 160\nwait MainMenu\nframes 30").Texts("nopromo");
    // The top bar's FREE: WATCH, then BANK IT.
    s("tapuntil OfferWallPopup 50 135\nframes 30\ntap 200 630\n"
      "waitlog free coins popup: the ad paid 250 coins\nframes 120")
        .Texts("watched")("tap 440 630\nwait MainMenu\nframes 60");
    // Play (a new player is offered no rare gem before the rare gems' and the item box's flows),
    // the loadout's Detonator, which opens held until its lesson (the tutorial hands the boosts
    // out one by one), a tap beside it, the loadout's Play.
    s("tap 320 660");
    s("wait BoostLoadOutView\nframes 30\ntap 536 523\nframes 20")
        .Texts("heldboost")("tap 320 60\nframes 20\ntap 470 885");
    // The round: strokes over the board, with the pause screen halfway (its two sliders and two
    // switches, then RESUME); the finisher offer's Use; taps until the results come.
    s("wait GameUI\nframes 300").Seams("round").Strokes({0, 1, 2});
    s("tapuntil PauseMenu 590 120\nframes 10").Texts("pause");
    s("tap 390 280\nframes 5\ntap 450 340\nframes 5\ntap 330 400\nframes 5\ntap 530 400\nframes 5\ntap 320 490\nwait GameUI");
    s.Strokes({3, 4, 5, 6, 7});
    s("wait FinisherPopup\nframes 30").Texts("finisher")("tap 220 640\ntapuntil GameEnd 320 490\nframes 200").Texts("results");
    s("tap 450 840\nwait MainMenu\nframes 60");  // Home
    // QUEST: the introduction's GET STARTED; the board replays the round into its tasks and opens
    // the first page's chest (a tap on the chest, one beside it to close); the next page's first
    // task; the board's X.
    s("tap 575 203\nwait VKQFTUE\nframes 60").Texts("questintro")("tap 320 700\nwait VKQScene");
    s("wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 60").Texts("chest")("tap 320 900\nframes 120").Texts("quest");
    // The board takes taps on its tasks once it has turned to the next page: the first one's link
    // is the spin board's, which this player's rounds have not unlocked yet, so the tap closes the
    // board and the link runs nothing (a task's link opens no feature the player has not earned).
    s("frames 280\ntap 470 305\nwait MainMenu\nframes 30").Texts("questlink");
    return s;
}

// The second new player, who skips the tutorial's first round on its welcome screen and plays its
// second: the promotion, which leads into the store, and a coin pack bought there; six rounds,
// through the lessons the default tutorial flows give them (the boost reward and the rare gem's in
// the third round's load-out, a boost's in each of the next three), and the main menu's flows they
// unlock: the spin board and the day's challenge after the third, the events and the tournaments
// after the fifth, the quest board after the sixth, whose introduction and board follow, then the
// store's free chest and the item box; the spin board with its own tutorial and its reward; the
// day's challenge played to its result; the tournament lobby, last week's reward, the running
// tournament's entry, round and leaderboard, the history; the weekly leaderboard's own row and the
// statistics; the item box; the events button; the message center and its message's link to the
// settings, and there every switch and slider, how to play, the brightness, the help page with the
// player's id and the credits, and the legal page with usage sharing and the account's deletion.
Script SkippingPlayer(const fs::path& folder)
{
    Script s(folder);
    // SKIP and the tutorial round it leads into; the leaderboard's flow over the first main menu,
    // its NEXT.
    s(TavoProgramTest::kSkipToTheSecondTutorialRound + "wait MainMenu\nidle\nframes 60")
        .Texts("skipped")
        .Seams("start")("tap 320 642\nframes 60");
    // The promotion's picture opens the store on its coins; the first coin pack's price, the
    // stand-in store's payment and the success popup's OK; the store's Close.
    s("wait FeaturePromoPopup\nframes 20\ntap 320 460");
    s("wait Store\nframes 30").Texts("store")("tap 515 515\nwait GenericPopup\nframes 40").Texts("bought");
    s("tap 320 570\nwait Store\nframes 10\ntap 320 895\nwait MainMenu\nidle\nframes 60").Texts("locked");
    // Two rounds; the third's load-out with the boost reward and the rare gem's lesson, whose
    // inventory shows the granted gem alone; the spin board's and the day's challenge's flows over
    // the menu, their OKs.
    s(TavoProgramTest::LessonRound())(TavoProgramTest::LessonRound())(TavoProgramTest::LessonRound(TavoProgramTest::kRareGemLessonLoadout));
    s.Texts("spinflow")(TavoProgramTest::kFlowOk).Texts("dailyflow")(TavoProgramTest::kFlowOk);
    // The boosts' lessons; after the fifth round the events' flow (OK) and the tournaments' (PLAY,
    // then their help's GET STARTED); after the sixth the quest board's, which points at QUEST:
    // the introduction's GET STARTED, the board, which replays the rounds into its tasks and
    // opens the first page's chest (a tap on it, one beside it to close), and the board's X,
    // tapped until the menu is back (the board takes it once the chest's coins have flown); then
    // the lessons of the store's free chest and of the item box, which the menu shows next.
    s(TavoProgramTest::BoostLessonRound(4))(TavoProgramTest::BoostLessonRound(5)).Texts("eventsflow")(TavoProgramTest::kFlowOk);
    s("idle\nframes 140").Texts("tourflow")("tap 320 546\nframes 100\ntap 320 810\nframes 100");
    s(TavoProgramTest::BoostLessonRound(6)).Texts("questflow");
    s("tap 575 203\nwait VKQFTUE\nframes 60\ntap 320 700\nwait VKQScene");
    s("wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 60").Texts("questchest")("tap 320 900\nframes 120");
    s("frames 60\ntapuntil MainMenu 600 50")(TavoProgramTest::kFreeChestLesson)(TavoProgramTest::kItemBoxLesson);
    s("idle\nframes 60").Texts("unlocked");
    // SPIN: the board's own tutorial, its gift's OK, then CLAIM three times, each reward popup
    // closed once its reply is in (the premium board's flow, which follows, waits for a premium
    // board the default data does not run); the board's X.
    s("tap 240 830\nwait SpinBoard\nframes 120").Texts("spin")("tap 320 355\nframes 150");
    const std::string claim = "tap 320 760\nwait SpinBoardReward\nidle\nframes 90\n";
    const std::string closeReward = "tap 320 580\nframes 240\n";
    s(claim).Texts("spinreward")(closeReward).Texts("spinagain")(claim + closeReward + claim + closeReward);
    s("idle\nframes 60\ntap 600 40\nwait MainMenu\nframes 30");
    // DAILY, Play, strokes; the page comes back with the result; its back button.
    s("tap 400 830\nwait DailyChallenge\nframes 30")
        .Texts("daily")
        .Seams("daily")("tap 320 850\nwait GameUI\nframes 150");
    s.Strokes({2, 5});
    s("wait DailyChallenge\nframes 100").Texts("reveal")("frames 300\ntap 80 850\nwait MainMenu\nframes 30");
    // CHAMPIONS: last week's card claims its reward, whose chest names the cup (a tap goes on), opens with a tap and closes with
    // one beside it (the cup's information follows; the claimed cup leaves the lobby); the running tournament's card, JOIN, the
    // offer's NO THANKS, the loadout's Play, the round, Home; the card again for its leaderboard,
    // its X; HISTORY and its CLOSE.
    s("tap 355 210\nidle\nframes 60").Texts("lobby")("tap 320 355\nwait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 30\ntap 320 440\nidle\nframes 60")
        .Texts("tourchest");
    s("tap 320 900\nwait TourInfoAndLB\nframes 40\ntap 575 115\nframes 30");  // the cup's own information, its X
    s("tap 320 355\nwait TourInfoAndLB\nframes 40").Texts("tourinfo");
    // The first entry asks for a nickname: its field, the name typed, OK; then JOIN again.
    s("tap 320 825\nwait NameEntry\nframes 30\ntap 320 370\nframes 10\ntype Zorvik7\nframes 10").Texts("nickname");
    s("tap 320 530\nwait TourInfoAndLB\nframes 40");
    // The load-out, at the player's sixth round and later, shows the diamonds' lesson: its two
    // NEXTs. The Detonator's lesson follows: the Detonator's card, its unlock, a tap beside the
    // opened card; Play.
    s("tap 320 825\nwait HarvestView\nframes 20").Texts("offer")("tap 440 690\nwait BoostLoadOutView\nframes 60").Texts("diamonds");
    s("tap 320 450\nframes 40\ntap 320 594\nwaitlog flow Boost_4_Unlock shows step 1\nframes 30").Texts("detonator");
    s("tap 536 540\n")(TavoProgramTest::kDismissBoostUnlock)("tap 320 60\nframes 60\ntap 470 885");
    s("wait GameUI\nframes 150").Strokes({3})("wait GameEnd\nframes 120\ntap 450 840\nwait MainMenu\nframes 60");
    s("tap 355 210\nidle\nframes 60\ntap 320 355\nwait TourInfoAndLB\nframes 60").Texts("tourboard")("tap 575 115\nframes 30");
    s("tap 130 275\nwait CSTourHistory\nframes 30").Texts("history")("tap 320 850\nframes 30");
    // WEEKLY, the arrow of the guest's own row (the first), STATS, back. (Its LOG IN, which lists
    // the social friends around the player, has a flow test of its own.)
    s("tap 145 210\nframes 60\ntap 555 338\nframes 30")
        .Texts("rowinfo")("tap 415 385\nwait Stats\nframes 30")
        .Texts("stats")
        .Seams("stats");
    s("tap 40 40\nwait MainMenu\nframes 30");
    // ITEM BOX and its CLOSE; EVENTS, the server's events page over the game, and its Close (its
    // last button, 80% down the page).
    s("tap 90 830\nwait Inventory\nframes 40").Texts("inventory")("tap 320 895\nwait MainMenu\nframes 30");
    s("tap 550 830\nwait WebPage\nframes 60").Texts("events")("tap 320 811\nwait MainMenu\nframes 60");
    // INBOX and the message, whose link closes the message center and opens the settings.
    s("tap 560 660\nwait Dialog\nframes 30").Texts("inbox").Seams("inbox")("tap 300 240\nwait SettingsMenu\nframes 20");
    // The sliders and switches; HOW TO PLAY and its CLOSE; the brightness (the last row's left
    // half), its slider and SAVE.
    s.Texts("settings")("tap 300 220\nframes 5\ntap 480 280\nframes 5\ntap 460 340\nframes 5\ntap 460 395\nframes 5\n"
                        "tap 460 450\nframes 5\ntap 460 505\nframes 10");
    s("tap 320 580\nwait HowToPlay\nframes 20").Texts("howto")("tap 320 775\nwait SettingsMenu\nframes 20");
    s("tap 210 650\nwait GameBrightness\nframes 20").Texts("brightness")("tap 400 600\nframes 10\ntap 320 675\nwait SettingsMenu\nframes 20");
    // HELP: the player's id, CREDITS and their CLOSE.
    s("tap 320 140\nframes 30\ntap 320 240\nframes 10\ntap 320 630\nwait Credits\nframes 30").Texts("credits");
    s("tap 320 880\nwait SettingsMenu\nframes 20");
    // LEGAL: USAGE SHARING, its ON and X; DELETE MY ACCOUNT, its MORE DETAILS and DELETE: the
    // deletion's outcome.
    s("tap 480 140\nframes 30\ntap 320 430\nwait UsageSharingConsentPopup\nframes 20").Texts("usage");
    s("tap 210 480\nframes 30\ntap 540 310\nwait SettingsMenu\nframes 20");
    // MORE DETAILS cannot reach its page from here: the notice of what failed comes in front of
    // the popup, and its CLOSE (its right button) gives the popup back for the DELETE.
    s("tap 320 500\nwait DeleteMyAccountPopup\nframes 20")
        .Texts("delete")("tap 320 610\nwait GenericPopup\nframes 20\n"
                         "tap 430 570\nwait DeleteMyAccountPopup\n"
                         "frames 10\ntap 210 520");
    s("wait PostDeletionPopup\nframes 30");
    return s;
}

TEST_F(PlayThroughFlowTest, EveryFeatureIsReachedAndTheSeamsLeftUnsetAreTheListedOnes)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const Script newPlayer = NewPlayer(mDir / "new");
    const Script skipper = SkippingPlayer(mDir / "skipper");
    std::future<std::string> first = std::async(std::launch::async, [&] {
        return Run({"new", newPlayer.Text(), "--seed 3 --ask-consent --no-web-engine", true, true});
    });
    const std::string second = Run({"skipper", skipper.Text(), "--seed 3", true, true});
    ASSERT_EQ(first.get(), "");
    ASSERT_EQ(second, "");

    // The new player's features, as the player saw them.
    EXPECT_TRUE(ShowsText(newPlayer.Read("consent"), "Text_Notify_Header", "Terms and privacy"));
    EXPECT_TRUE(ShowsText(newPlayer.Read("personalised"), "Text_Notify_Header", "Personalised ads"));
    EXPECT_TRUE(ShowsText(newPlayer.Read("welcome"), "LABEL", "PLAY TUTORIAL"));
    const std::string newLog = Log("new");
    for (const char* flow : {"Welcome", "SandboxGame", "BlazingSpeedGame", "LeaderboardUnlocked"})
        EXPECT_NE(newLog.find("flow " + std::string(flow) + " completed"), std::string::npos) << flow;
    EXPECT_EQ(FirstText(newPlayer.Read("promo"), "Text_Close"), "X");
    EXPECT_EQ(newPlayer.Read("nopromo").count("Text_Close"), 0u) << "the promotion closed";
    EXPECT_TRUE(ShowsText(newPlayer.Read("nopromo"), "Label", "ITEM BOX"));
    EXPECT_EQ(FirstText(newPlayer.Read("watched"), "Txt_CoinsEarned"), "250");
    EXPECT_EQ(FirstText(newPlayer.Read("pause"), "Text_Paused"), "PAUSED");
    EXPECT_EQ(FirstText(newPlayer.Read("finisher"), "Text_Use"), "Use");
    EXPECT_GT(TavoProgramTest::AmountIn(FirstText(newPlayer.Read("results"), "Text_Score")), 0);
    EXPECT_TRUE(ShowsText(newPlayer.Read("heldboost"), "Text_UnlockConditions", "Play 6 games to unlock this boost"));
    for (const char* line :
         {"round boosts: none", "finisher offered: finisher-default, taken", "round booked: completed"})
        EXPECT_NE(newLog.find(line), std::string::npos) << line;
    EXPECT_TRUE(ShowsText(newPlayer.Read("questintro"), "Text_Title", "KRUSP QUEST"));
    EXPECT_TRUE(ShowsText(newPlayer.Read("chest"), "Amount", "100"));
    EXPECT_TRUE(ShowsText(newPlayer.Read("quest"), "TaskProgressText", "0/3"));
    // The next page's task link, to the spin board still locked, closed the board and opened nothing.
    EXPECT_TRUE(ShowsText(newPlayer.Read("questlink"), "Text_Play", "PLAY"));
    EXPECT_FALSE(ShowsText(newPlayer.Read("questlink"), "Text_InfoTitle", "FREE SPINS FOR YOU!"));
    EXPECT_NE(newLog.find("the task's link is not one the game can run: openspinboard"), std::string::npos);

    // The skipping player's. The menu it first met had the tournaments locked; its rounds
    // unlocked every feature through the default flows, each flow's message as the player saw
    // it, and the lessons on the way ran to their ends.
    const struct {
        const char* file;
        const char* node;
        const char* text;
    } unlocking[] = {
        {"skipped", "Text_FTUEMessage", "Beat your friends! Your best score of the week goes on the leaderboard."},
        {"locked", "Text_TourMode_Locked", "LOCKED"},
        {"spinflow", "Text_FTUEMessage", "The spin board is open: a free spin every day!"},
        {"dailyflow", "Text_FTUEMessage", "A new challenge every day, with prizes for every star."},
        {"eventsflow", "Text_FTUEMessage", "Events are open: tap EVENTS for this week's prizes."},
        {"tourflow", "Text_FTUEMessage", "Play a tournament to win prizes."},
        {"questflow", "Text_FTUEMessage", "The quest board is open: tap QUEST to finish tasks and win chests."},
        {"questchest", "Amount", "100"},
        {"unlocked", "Text_TourMode", "CHAMPIONS"},
        {"diamonds", "Text_FTUEMessage", "Some upgrades cost diamonds."},
        {"detonator", "Text_FTUEMessage", "A new boost: Detonator! Tap it to unlock it."},
    };
    for (const auto& shown : unlocking)
        EXPECT_TRUE(ShowsText(skipper.Read(shown.file), shown.node, shown.text)) << shown.file;
    EXPECT_FALSE(ShowsText(skipper.Read("unlocked"), "Text_TourMode_Locked", "LOCKED"));
    const std::string skipperLog = Log("skipper");
    EXPECT_NE(skipperLog.find("tutorial rounds played: 6"), std::string::npos);
    for (const char* flow :
         {"LeaderboardUnlocked", "Boost_Upgrade_Reward", "RareGemUnlocked", "Daily_Spin_Unlocked",
          "Daily_Challenge_Unlocked", "Boost_1_Equip", "Boost_2_Unlock", "Boost_2_Equip", "Boost_3_Unlock",
          "Boost_3_Equip", "Events_Unlocked", "Tournaments_Unlocked", "VKQ_Unlocked", "Free_Mystery_Chest",
          "RG_Inventory", "Regular_SpinBoard", "Boost_Upgrade_Currency2_Intro", "Boost_4_Unlock"})
        EXPECT_NE(skipperLog.find("flow " + std::string(flow) + " completed"), std::string::npos) << flow;
    EXPECT_TRUE(ShowsText(skipper.Read("store"), "ProductTitle", "Chest of coins"));
    EXPECT_EQ(FirstText(skipper.Read("offer"), "Text_GemName"), "DUZORIA");
    EXPECT_EQ(FirstText(skipper.Read("bought"), "Text_Notify_Header"), "Success!");
    // The spin board's tutorial: its gift of spins, a claim's reward, the next step.
    EXPECT_TRUE(ShowsText(skipper.Read("spin"), "Text_FTUEMessage", "Here are 10 free spins to start with!"));
    EXPECT_EQ(FirstText(skipper.Read("spin"), "Text_FreeSpinAvailable"), "FREE SPIN AVAILABLE!");
    EXPECT_EQ(FirstText(skipper.Read("spinreward"), "Text_YouWon"), "YOU'VE WON!");
    EXPECT_TRUE(ShowsText(skipper.Read("spinagain"), "Text_FTUEMessage", "Spin again!"));
    EXPECT_EQ(FirstText(skipper.Read("daily"), ".DC_Body.Clever_Title"), "FIVE COLOURS");
    EXPECT_EQ(FirstText(skipper.Read("reveal"), ".DC_Interstitial.rank_subheadline").rfind("Star Cat Level: ", 0), 0u);
    const ScreenTexts lobby = skipper.Read("lobby");
    EXPECT_TRUE(ShowsText(lobby, "TitleText", "Last Week's Cup"));
    EXPECT_TRUE(ShowsText(lobby, "Middle_Text", "Claim your Reward"));
    EXPECT_TRUE(ShowsText(lobby, "TitleText", "Weekly Blitz"));
    EXPECT_TRUE(ShowsText(skipper.Read("tourchest"), "Amount", "500")) << "second: the silver tier";
    EXPECT_TRUE(ShowsText(skipper.Read("tourinfo"), "Text_Id_02", "JOIN"));
    EXPECT_TRUE(ShowsText(skipper.Read("tourinfo"), "Text_Cost", "100"));
    EXPECT_TRUE(ShowsText(skipper.Read("nickname"), "Text_NameTitle", "CHOOSE A NICKNAME"));
    EXPECT_NE(skipperLog.find("round rules: the contest weekly-blitz's, 20 s"), std::string::npos);
    EXPECT_TRUE(ShowsText(skipper.Read("tourboard"), "Text_Id_02", "RETRY"));
    EXPECT_TRUE(ShowsText(skipper.Read("tourboard"), "Text_Cost", "25"));
    EXPECT_EQ(FirstText(skipper.Read("history"), "Text_HistoryTitle"), "HISTORY");
    EXPECT_EQ(FirstText(skipper.Read("rowinfo"), "Text_Stats"), "STATS");
    EXPECT_EQ(FirstText(skipper.Read("stats"), ".l_stats_name"), "Your Stats");
    EXPECT_TRUE(ShowsText(skipper.Read("inventory"), "Text_UseCount", "2"));
    // The events are unlocked, and EVENTS opened the week's events page the default data offers
    // (the script waited for it), under the name the data gives them.
    EXPECT_TRUE(ShowsText(skipper.Read("events"), "Label", "Weekly Event"));
    EXPECT_GE(mLocal.Server().CountRequests("/pages/events.html"), 1u);
    EXPECT_TRUE(ShowsText(skipper.Read("inbox"), "MessageRow", "Welcome to the message center! Tap here to visit the store."));
    EXPECT_EQ(FirstText(skipper.Read("settings"), "Text_TabSettings"), "SETTINGS");
    EXPECT_EQ(FirstText(skipper.Read("howto"), "Title"), "HOW TO PLAY");
    EXPECT_TRUE(ShowsText(skipper.Read("credits"), "Text_Credit0", "VANTRELLE KRUSP"));
    EXPECT_EQ(FirstText(skipper.Read("usage"), "Text_Question"), "Share usage data to help us improve the game?");
    EXPECT_TRUE(ShowsText(skipper.Read("brightness"), "Text_Title", "BRIGHTNESS"));
    EXPECT_EQ(FirstText(skipper.Read("delete"), "Text_Question"), "Delete your account? Your progress and purchases will be lost.");

    // Every layout, picture, sheet and screen class the screens name was there: neither player's
    // run missed one.
    for (const char* folder : {"new", "skipper"})
        for (const char* missing : {"not found", "could not be read", "no reader registered", "is not available"})
            EXPECT_EQ(LinesWith(Output(folder), missing), std::vector<std::string>{}) << folder;

    // The seams met, against the list.
    std::set<std::string> met = UnwiredSeams(Output("new"));
    met.merge(UnwiredSeams(Output("skipper")));
    EXPECT_EQ(TavoProgramTest::CompareWithSeamList(met, fs::path(TAVO_TEST_DATA_DIR) / "unwired-seams.txt", "met"), "");

    // The records a round's display, the daily page, the statistics and the message center make
    // when they open leave no seam unset either. The first player starts with the SDKs, as
    // UnsetSeamsFlowTest does: the listing in its round is the committed one. The second plays
    // without them, whose start leaves the ads' hooks unset: its screens add nothing to its start.
    const auto listed = [](const std::string& file) {
        std::set<std::string> seams;
        std::istringstream lines(TavoProgramTest::FileText(file));
        for (std::string line; std::getline(lines, line);)
            seams.insert(line);
        return seams;
    };
    ASSERT_EQ(newPlayer.Seams().size(), 1u);
    ASSERT_TRUE(fs::exists(newPlayer.Seams().front()));
    EXPECT_EQ(TavoProgramTest::CompareWithSeamList(listed(newPlayer.Seams().front()),
                                                   fs::path(TAVO_TEST_DATA_DIR) / "unset-seams.txt", "unset"),
              "");
    ASSERT_EQ(skipper.Seams().size(), 4u);
    const std::set<std::string> atStart = listed(skipper.Seams().front());
    for (const std::string& file : skipper.Seams()) {
        ASSERT_TRUE(fs::exists(file)) << file;
        std::string added;
        for (const std::string& seam : listed(file))
            if (!atStart.count(seam))
                added += " " + seam;
        EXPECT_EQ(added, "") << "left unset in " << fs::path(file).filename().string() << " beyond the start";
    }
}

}  // namespace
