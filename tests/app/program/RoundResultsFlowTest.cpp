// The results screen after a seeded round played with a rare gem and the three boosts a new
// player's loadout starts with, as the program shows it: under Xvfb against the local game server.
// The result card shows the round's rare gem and boosts, in their own pictures, the boosts at the
// levels it played them, and the statistics page the round's own figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

class RoundResultsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RoundResultsFlowTest() : ProgramFlowTest("roundresultsflow") {}

    // The program log's record of the round as the rules engine booked it ("round booked: ...").
    std::string BookedRound() const
    {
        std::istringstream lines(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"));
        std::string found;
        for (std::string line; std::getline(lines, line);)
            if (const size_t at = line.find("round booked: "); at != std::string::npos)
                found = line.substr(at);
        return found;
    }
    // The number after ", <name> " in a booked round (-1 when it is not there).
    static int64_t Figure(const std::string& booked, const std::string& name)
    {
        const size_t at = booked.find(", " + name + " ");
        return at == std::string::npos ? -1 : std::stoll(booked.substr(at + name.size() + 3));
    }
};

TEST_F(RoundResultsFlowTest, TheResultsShowTheRoundsBoostsRareGemAndOwnStatistics)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The seed's board opens with red and white in turn along its top row, over a row of white
    // between them: swapping the top row's second gem down matches three reds, whose fall makes a
    // special gem. The bottom row's first two gems swapped match nothing, twice: two missed matches.
    const std::string match = "swipe 148 249 148 318\nframes 90\n";
    const std::string miss = "swipe 79 730 148 730\nframes 60\n";
    const std::string script = TavoProgramTest::kClosePromotion + "idle\ntap 320 660\n"
                               "wait BoostLoadOutView\nframes 10\ntap 470 885\n"
                               "wait GameUI\nframes 120\n" + match + miss + miss + "wait GameEnd\nframes 300\ntexts " +
                               At("results.txt") + "\nshot " + At("results.png") + "\n"
                               // SHARE: the score post, which this system has no social network for.
                               "tap 130 750\nwait GenericPopup\nframes 20\ntexts " + At("post.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--seed 7 --rare-gem zirorOvor"), "");
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(At("results.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Text_Level_01"), "LVL 1");
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Text_Level_02"), "LVL 1");
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Text_Level_03"), "LVL 1");
    // Each boost's own picture is drawn in its slot (60 pixels square, centred at y 290 and x 290,
    // 380 and 470 of the window): the light face of the boost's gem on its blue disc.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("results.png"), picture));
    for (const int centre : {290, 380, 470}) {
        int light = 0;
        for (int y = 262; y < 316 && y < picture.height; ++y)
            for (int x = centre - 28; x < centre + 28 && x < picture.width; ++x) {
                const uint32_t c = picture.At(x, y);
                light += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200;
            }
        EXPECT_GT(light, 200) << "the boost picture at x " << centre;
    }
    // The rare gem's own picture beside them (centred at (120, 290)): the gem on the disc of the
    // Ziror Ovor's belt colour.
    const int gold = TavoProgramTest::CountPixels(picture, 92, 262, 148, 318, [](uint32_t c) {
        return TavoProgramTest::NearColour(c, 0xD09020, 12);
    });
    EXPECT_GT(gold, 800) << "the rare gem's picture";
    // The round earned coins: they flew into the currency panel, which the results bring forward
    // over the card, and its coin icon played its collect as they arrived.
    EXPECT_GT(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency")), 0) << "coins earned";
    EXPECT_GT(TavoProgramTest::CountPanelCoinPixels(picture), 300) << "the panel's coin icon";
    EXPECT_NE(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find("currency panel: the icon of currency 0 collects"),
              std::string::npos);
    // The new player's first score is a high score: its header is drawn in yellow in the band
    // below the expanded panel (window rows 182 to 207 where the panel spans x 130 to 510), and
    // none of the panel's own colour reaches that band.
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Text_NewHighScore"), "NEW HIGH SCORE");
    const int header = TavoProgramTest::CountPixels(picture, 130, 182, 510, 208, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) < 80;
    });
    const int panel = TavoProgramTest::CountPixels(picture, 130, 182, 510, 208, [](uint32_t c) {
        return TavoProgramTest::NearColour(c, 0x1E2850, 8);
    });
    EXPECT_GT(header, 300) << "the header's yellow";
    EXPECT_LT(panel, 20) << "the currency panel over the header";
    // The card itself starts along the panel's bottom: between the panel's right edge (x 510) and
    // the star medal (from x 520) the rows the panel spans (120 to 178) show none of its plate.
    const int cardUnderPanel = TavoProgramTest::CountPixels(
        picture, 512, 122, 519, 178, [](uint32_t c) { return TavoProgramTest::NearColour(c, 0x285AAA, 12); });
    EXPECT_LT(cardUnderPanel, 20) << "the result card reaches under the currency panel";
    // The statistics page shows the round's own figures, as the rules engine booked the round.
    const std::string booked = BookedRound();
    ASSERT_NE(booked, "");
    const int64_t moves = Figure(booked, "moves"), good = Figure(booked, "good");
    const int64_t special = Figure(booked, "flame gems") + Figure(booked, "star gems") + Figure(booked, "hypercubes");
    EXPECT_EQ(moves - good, 2) << booked;
    EXPECT_GT(special, 0) << booked;
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number01_1"), std::to_string(moves - good));
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number02_1"), "0.033") << "two in the round's 60 s";
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number03_1"), std::to_string(special)) << booked;
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number04_1"), std::to_string(Figure(booked, "rare gems")))
        << booked;
    EXPECT_EQ(TavoProgramTest::FirstText(results, "Txt_Number05_1"), std::to_string(Figure(booked, "best multiplier")))
        << booked;
    // The post says on screen that it went nowhere, rather than passing as posted.
    const TavoProgramTest::ScreenTexts post = TavoProgramTest::ReadScreenTexts(At("post.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(post, "Text_Notify_Header"), "NO FACEBOOK.");
    EXPECT_EQ(TavoProgramTest::FirstText(post, "Text_Notify_Desc"), "Please log in to Facebook.");
}

// A swap that lines nothing up buzzes as its dudu turn back, once for each miss; the matching
// swap before them does not.
TEST_F(RoundResultsFlowTest, EachMissedSwapBuzzesOnceAsItsDuduTurnBack)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string match = "swipe 148 249 148 318\nframes 90\n";
    const std::string miss = "swipe 79 730 148 730\nframes 60\n";
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\ntap 320 660\n"
                               "wait BoostLoadOutView\nframes 10\ntap 470 885\n"
                               "wait GameUI\nframes 120\n" +
                               match + miss + miss + "wait GameEnd\n";
    ASSERT_EQ(RunProgram(script, "--seed 7 --rare-gem zirorOvor --sound-log '" + At("sound.txt") + "'"), "");
    std::istringstream sounds(TavoProgramTest::FileText(mDir / "sound.txt"));
    int buzzes = 0, rotations = 0;
    for (std::string line; std::getline(sounds, line);) {
        buzzes += line == "play_bad";
        rotations += line == "play_start_rotate";
    }
    EXPECT_EQ(rotations, 3) << "three swaps";
    EXPECT_EQ(buzzes, 2) << "two of them missed";
}

// The score to beat is the player's high score as kept across runs: a first start's round (the
// seed's board with that gem opens with a match of three reds whose fall runs on) is a new high
// score; after a restart a round of strokes across the board without the gem, far lower, is not.
// The results come in steps: the intro, the small panel sliding in, then the panel expanding into
// the big one, each a timeline playing on the screen one after the other; once the expand is over
// the statistics wipe to their second page with its sound.
TEST_F(RoundResultsFlowTest, TheResultsPlayTheirIntroSmallPanelAndExpandInTurnThenWipeTheStatistics)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kSteps = 150;
    std::string steps;
    for (int step = 0; step < kSteps; ++step)
        steps += "texts " + At("end" + std::to_string(step) + ".txt") + "\nframes 1\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                             "idle\ntap 320 660\nwait BoostLoadOutView\nframes 10\n"
                             "tap 470 885\nwait GameUI\nframes 120\nswipe 148 249 148 318\nframes 90\nwait GameEnd\n" +
                             steps + "frames 120\n",
                         "--seed 7 --sound-log '" + At("sound.txt") + "'"),
              "");
    // For each step: the first text it played in and whether its frame moved on in the next text.
    const char* const animations[] = {"animation_PostGame_Intro", "animation_PostGameSmallPanel",
                                      "animation_PostGameExpand"};
    int first[3] = {-1, -1, -1};
    bool moved[3] = {false, false, false};
    int previous[3] = {-1, -1, -1};
    for (int step = 0; step < kSteps; ++step) {
        const auto texts = TavoProgramTest::ReadScreenTexts(At("end" + std::to_string(step) + ".txt"));
        for (int which = 0; which < 3; ++which) {
            const int frame = TavoProgramTest::TimelineFrame(texts, "GameEnd", animations[which]);
            if (frame >= 0 && first[which] < 0)
                first[which] = step;
            moved[which] = moved[which] || (frame >= 0 && previous[which] >= 0 && frame > previous[which]);
            previous[which] = frame;
        }
    }
    for (int which = 0; which < 3; ++which) {
        EXPECT_GE(first[which], 0) << animations[which] << " never played";
        EXPECT_TRUE(moved[which]) << animations[which] << " did not move on";
    }
    EXPECT_LT(first[0], first[1]);
    EXPECT_LT(first[1], first[2]);
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    EXPECT_NE(sounds.find("Play_SFX_New_PostgameScoreboardWipe"), std::string::npos) << sounds.substr(0, 2000);
}

TEST_F(RoundResultsFlowTest, ALowerRoundAfterARestartIsNoNewHighScore)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    const std::string toRound = "wait MainMenu\nidle\ntap 320 660\n";
    const std::string oneMatch = "wait BoostLoadOutView\nframes 10\n"
                                 "tap 470 885\nwait GameUI\nframes 120\nswipe 148 249 148 318\nframes 90\n"
                                 "wait GameEnd\nframes 120\n";
    // The first start closes the promotion over its first main menu; the restart meets none.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + toRound + oneMatch + "texts " + At("high.txt") + "\n",
                         "--seed 7 --rare-gem zirorOvor --sound-log '" + At("high-sound.txt") + "'"),
              "");
    ASSERT_EQ(RunProgram(toRound + TavoProgramTest::RoundByStrokes(1, false) + "texts " + At("lower.txt") + "\n",
                         "--seed 7 --sound-log '" + At("lower-sound.txt") + "'"),
              "");
    // The voice calls out the new high score only for the round that beat the kept one.
    const std::string voice = "play_voice_anewhighscore";
    EXPECT_NE(TavoProgramTest::FileText(mDir / "high-sound.txt").find(voice), std::string::npos);
    const std::string lowerSounds = TavoProgramTest::FileText(mDir / "lower-sound.txt");
    EXPECT_NE(lowerSounds.find("play_voice_timeup"), std::string::npos) << "the second run's sounds were kept";
    EXPECT_EQ(lowerSounds.find(voice), std::string::npos);
    const TavoProgramTest::ScreenTexts high = TavoProgramTest::ReadScreenTexts(At("high.txt"));
    const TavoProgramTest::ScreenTexts lower = TavoProgramTest::ReadScreenTexts(At("lower.txt"));
    const int64_t best = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(high, "Text_Score"));
    const int64_t score = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(lower, "Text_Score"));
    ASSERT_GT(score, 0);
    ASSERT_LT(score, best);
    EXPECT_EQ(TavoProgramTest::FirstText(high, "Text_NewHighScore"), "NEW HIGH SCORE");
    EXPECT_EQ(TavoProgramTest::FirstText(lower, "Text_NewHighScore"), "Your Score");
}

// A player who makes no move in a round is shown one by the board after a few seconds; a player
// who switched Auto Hints off in the settings (kept in the profile) is shown none in the whole
// round.
TEST_F(RoundResultsFlowTest, AnIdleRoundShowsAHintUnlessAutoHintsAreOff)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string toRound = TavoProgramTest::kClosePromotion + "idle\ntap 320 660\nwait BoostLoadOutView\n"
                                                                   "frames 10\ntap 470 885\nwait GameUI\n";
    const std::string shown = "hint shown by itself: ";
    ASSERT_EQ(RunProgram(toRound + "waitlog " + shown + "\n", "--seed 7"), "");
    const std::string withHints = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(withHints.find(shown), std::string::npos);

    // A new player whose profile has Auto Hints off plays the round to its end without a move.
    std::filesystem::create_directories(mDir / "off" / "data");
    TavoProgramTest::WritePlayerProfile(mDir / "off" / "data",
                                        [](Tavo::GameProfileSetting& profile) { profile.mAutoHint = false; });
    ASSERT_EQ(Run({"off", toRound + "wait GameEnd\n", "--seed 7"}), "");
    const std::string withoutHints = TavoProgramTest::FileText(mDir / "off" / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(withoutHints.find("round over: score"), std::string::npos) << "the round ran to its end";
    EXPECT_EQ(withoutHints.find(shown), std::string::npos);
}

// A finished round is booked for the player and reported: a new player's first score passes every
// record's unlock score (the server in reach, no stand-in players), so the player moves up one
// offline level, and no further until the weekly reset; the round's "GamePlay" report names the
// environment, the device and its hardware and system as the session's start report does, and the
// network as reachable; the ad targeting counts it among the games since the content was complete
// and carries its score as the most recent.
class RoundReportFlowTest : public RoundResultsFlowTest {
protected:
    // The player accepted the usage-sharing question in an earlier run: the reports go out.
    RoundReportFlowTest() { mProfileFlags = TavoProgramTest::kUsageSharingAccepted; }
    static constexpr const char* kMenuAds = "/ads/3/vtrkrusp/ios/en/MainMenu";
};

TEST_F(RoundReportFlowTest, AFinishedRoundLevelsThePlayerAndItsReportNamesTheDevice)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The results screen asks for its own ad; the main menu's cycle starts only once that one has
    // ended (an unanswered one carries on over the menu, which then asks for none), so the results
    // are left once their requests are answered.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 320 660\n" +
                         TavoProgramTest::RoundByStrokes(1, false) + "idle\ntap 450 840\nwait MainMenu\nidle\n"),
              "");
    int32_t level = -1;
    bool levelled = false;
    int64_t played = -1;
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
        [&](Tavo::PlayerDataCache& player) {
            level = player.mCounters.mOfflineLevel;
            levelled = player.mCounters.mAlreadyLeveled;
            played = player.mCounters.mGamesPlayed;
        });
    ASSERT_EQ(played, 1);
    EXPECT_EQ(level, 1) << "a round past the unlock scores moves the player up";
    EXPECT_TRUE(levelled) << "until the weekly reset, no further level";

    std::vector<Json::Value> plays, starts;
    std::string log;
    TavoProgramTest::WaitFor([&] {
        log = TavoProgramTest::FileText(mDir / "server" / "metrics.log");
        const auto ofType = [](const char* type) {
            return [type](const Json::Value& report) { return report["MetricsType"].asString() == type; };
        };
        plays = TavoProgramTest::LoggedEntries(log, "payloads", ofType("GamePlay"));
        starts = TavoProgramTest::LoggedEntries(log, "payloads", ofType("SessionStart"));
        return !plays.empty() && !starts.empty();
    });
    ASSERT_EQ(plays.size(), 1u) << log.substr(0, 3000);
    ASSERT_FALSE(starts.empty()) << log.substr(0, 3000);
    const Json::Value& play = plays.back();
    const Json::Value& start = starts.back();
    EXPECT_TRUE(play["WasGameCompleted"].asBool()) << play;
    EXPECT_NE(play["Environment"].asString(), "") << play;
    EXPECT_EQ(play["Environment"], start["Environment"]) << play;
    EXPECT_NE(play["DeviceID"].asString(), "") << play;
    EXPECT_EQ(play["DeviceID"], start["DeviceID"]) << play;
    EXPECT_EQ(play["PlatformInfo"].asString(),
              "HW: " + start["HardwareVersion"].asString() + " : OS: " + start["OSVersion"].asString())
        << play;
    EXPECT_NE(start["HardwareVersion"].asString(), "") << start;
    EXPECT_EQ(play["RareGemVar4"].asString(), "1") << play;

    // The main menu's ad request after the round counts it among the session's games and, the
    // start's content update having finished, among the games since the content was complete.
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kMenuAds));
    const auto adRequests = mLocal.Server().GetRequests(kMenuAds);
    Json::Value body;
    std::istringstream(adRequests.back().body) >> body;
    const Json::Value& variables = body["game_variables"];
    EXPECT_EQ(variables["gamesSinceSessionStart"].asString(), "1") << adRequests.back().body;
    EXPECT_EQ(variables["gamesSinceDlcComplete"].asString(), "1") << adRequests.back().body;
    // Its targeting also carries the score of that round, the player's most recent.
    ASSERT_GT(play["Score"].asInt64(), 0) << play;
    EXPECT_EQ(variables["MostRecentGameScore"].asString(), std::to_string(play["Score"].asInt64()))
        << adRequests.back().body;
}

// With the tracking started (the terms accepted at the first start), the round's end report
// ("4102") names the boosts the round played, as the round listed them, one a slot and joined by
// commas.
TEST_F(RoundReportFlowTest, TheRoundsEndReportNamesTheBoostsItPlayed)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                             "idle\nframes 30\ntap 320 660\n" + TavoProgramTest::RoundByStrokes(1, false) +
                             "tap 450 840\nwait MainMenu\nidle\n",
                         "--ask-consent --no-web-engine"),
              "");

    const std::string programLog = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const size_t listed = programLog.find("round boosts: ");
    ASSERT_NE(listed, std::string::npos);
    std::string boosts = programLog.substr(listed + 14, programLog.find('\n', listed) - listed - 14);
    ASSERT_NE(boosts, "none");
    ASSERT_EQ(std::count(boosts.begin(), boosts.end(), ','), 2) << boosts << ": a new player's three boosts";
    boosts.erase(std::remove(boosts.begin(), boosts.end(), ' '), boosts.end());
    const auto namesBoosts = [&boosts](const Json::Value& event) {
        if (event["eventType"].asString() != "4102")
            return false;
        for (const Json::Value& value : event)
            if (value.isString() && value.asString() == boosts)
                return true;
        return false;
    };
    std::string tracked;
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] {
        tracked = TavoProgramTest::FileText(mDir / "server" / "tracking.log");
        return !TavoProgramTest::TrackedEvents(tracked, namesBoosts).empty();
    })) << boosts
        << "\n"
        << tracked.substr(0, 4000);
}

// The board's announcements over its centre, read back from pictures of the round's first
// seconds: the round of one minute is announced ("1 MINUTE" on an orange banner) before it
// starts, and the banner has gone a few seconds into the round, on a board no move has changed.
TEST_F(RoundResultsFlowTest, TheRoundAnnouncesItsMinuteOverTheBoard)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kShots = 5;
    std::string shots;
    for (int i = 0; i < kShots; ++i)
        shots += "frames 40\nshot " + At("round" + std::to_string(i) + ".png") + "\n";
    const std::string script = TavoProgramTest::kClosePromotion + "idle\ntap 320 660\n"
                               "wait BoostLoadOutView\nframes 10\ntap 470 885\n"
                               "wait GameUI\n" + shots;
    ASSERT_EQ(RunProgram(script, "--seed 7"), "");
    // Orange pixels on the board's middle band (the board lies at (45, 215), 549 wide): the
    // banner's, blended over gems and board, against the few of the board's own orange gems.
    auto orange = [this](int shot) {
        return TavoProgramTest::CountPixels(At("round" + std::to_string(shot) + ".png"), 45, 400, 45 + 549, 580,
                                            [](uint32_t c) {
                                                const int r = static_cast<int>(c >> 16 & 0xFF),
                                                          g = static_cast<int>(c >> 8 & 0xFF),
                                                          b = static_cast<int>(c & 0xFF);
                                                return r > 150 && r > g + 40 && g > b + 40;
                                            });
    };
    int most = 0;
    for (int i = 0; i < 3; ++i) most = std::max(most, orange(i));
    const int after = orange(kShots - 1);
    ASSERT_GE(after, 0);
    EXPECT_GT(most - after, 4000) << "the banner's orange: " << most << " pixels, the board alone " << after;
}

// The pause button waits for the round's start signal ("GO!" after the round's announcement): a
// tap on it in the round's first moments shows nothing, and once play is on it opens the pause
// screen.
TEST_F(RoundResultsFlowTest, ThePauseButtonWaitsForTheRoundsStart)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\ntap 320 660\n"
                               "wait BoostLoadOutView\nframes 10\ntap 470 885\n"
                               "wait GameUI\nframes 5\ntap 590 120\nframes 15\ntexts " +
                               At("early.txt") + "\ntapuntil PauseMenu 590 120\nframes 10\ntexts " + At("paused.txt") +
                               "\n";
    ASSERT_EQ(RunProgram(script, "--seed 7"), "");
    const TavoProgramTest::ScreenTexts early = TavoProgramTest::ReadScreenTexts(At("early.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(early, "Text_Paused"), "<none>");
    EXPECT_NE(TavoProgramTest::FirstText(early, "Text_GameTime"), "<none>") << "the round's display is up";
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("paused.txt")), "Text_Paused"), "PAUSED");
}

}  // namespace

// The top of the round's screen through a round: the multiplier reads "x1" from the start and
// after a match (a round starts at one; nothing here raises it), never "x0", and the speed meter
// shows the board's speed bonus after a "+" ("+0" until quick matches build one).
TEST_F(RoundResultsFlowTest, TheHudsMultiplierAndSpeedMeterShowTheRoundsValues)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The seed's second row's fifth gem (yellow) swapped down lines up three yellows in the third.
    const std::string match = "swipe 352 317 352 385\nframes 90\n";
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\ntap 320 660\n"
                               "wait BoostLoadOutView\nframes 10\ntap 470 885\n"
                               "wait GameUI\nframes 120\ntexts " +
                               At("start.txt") + "\nshot " + At("start.png") + "\n" + match + "texts " +
                               At("matched.txt") + "\nshot " + At("matched.png") + "\n";
    ASSERT_EQ(RunProgram(script, "--seed 7"), "");
    for (const char* shot : {"start.txt", "matched.txt"}) {
        const TavoProgramTest::ScreenTexts texts = TavoProgramTest::ReadScreenTexts(At(shot));
        std::string all;
        for (const auto& [name, text] : texts)
            if (name.rfind("Text_Multiplier", 0) == 0 || name == "Text_SpeedRange")
                all += name + "=" + text + " ";
        SCOPED_TRACE(std::string(shot) + ": " + all);
        EXPECT_EQ(TavoProgramTest::FirstText(texts, "Text_Multiplier"), "x1");
        EXPECT_FALSE(TavoProgramTest::ShowsText(texts, "Text_Multiplier", "x0"));
        EXPECT_FALSE(TavoProgramTest::ShowsText(texts, "Text_Multiplier_Delta", "x0"));
        EXPECT_FALSE(TavoProgramTest::ShowsText(texts, "Text_Multiplier_InflatedValue", "x0"));
        EXPECT_EQ(TavoProgramTest::FirstText(texts, "Text_SpeedRange").rfind("+", 0), 0u);
    }
    EXPECT_GT(TavoProgramTest::AmountIn(
                  TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("matched.txt")), "Text_Score")),
              0)
        << "the swap matched";
}
