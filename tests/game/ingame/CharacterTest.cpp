// The gem character: its decision figures and meter, its plays, and one act of it run through the
// rules engine.

#include <gtest/gtest.h>
#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherDecision.h"
#include "game/ingame/finisher/FinisherEvent.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

TEST(FinisherDecisionTest, ScoreDeltaModeAndRoll) {
    // Each row holds a score, the high score and the expected percent. 25000 against 10000 would
    // be 250 but is capped at 100, and a high score of 0 gives 100 instead of a division by zero.
    const std::tuple<int64_t, int64_t, float> deltas[] = {
        {9999, 10000, 99.99f}, {5000, 10000, 50.0f}, {10000, 10000, 100.0f}, {25000, 10000, 100.0f}, {300, 0, 100.0f}};
    for (const auto& [score, high, percent] : deltas) {
        EXPECT_NEAR(Tavo::FinisherDecisionValues::ScoreDeltaPercent(score, high), percent, 1e-3f) << score << "/" << high;
    }
    // The first flag wins over the second: with both set the mode is "dc", and the second flag
    // counts only when the first is off.
    EXPECT_EQ(Tavo::FinisherDecisionValues::GameMode(true, true), "dc");
    EXPECT_EQ(Tavo::FinisherDecisionValues::GameMode(false, true), "KChamp");
    EXPECT_EQ(Tavo::FinisherDecisionValues::GameMode(false, false), "standard");
    // The roll depends on the time passed in alone, so asking twice for the same second must
    // agree. Its range is 0 to 99 with both ends allowed.
    for (int64_t now : {0, 1, 1700000000}) {
        const int32_t roll = Tavo::FinisherDecisionValues::SurfacingRoll(now);
        EXPECT_GE(roll, 0);
        EXPECT_LE(roll, 99);
        EXPECT_EQ(roll, Tavo::FinisherDecisionValues::SurfacingRoll(now)) << "one roll per second";
    }
    // The round is started but not updated, so nothing has been destroyed yet and the count is 0
    // whichever name is asked for.
    auto engine = MakeBoardEngine(600);
    engine->NewGame(3, false, false, 0);
    for (const char* name : {"", "teal", "blue"}) {
        EXPECT_EQ(Tavo::FinisherDecisionValues::ColorDuduDestroyed(*engine, name), 0) << name;
    }
}

TEST(FinisherDecisionTest, TheMeterIsReachedAfterItsTargetGrowth) {
    // The meter reads this variable through the lambda at each query, so changing it later moves
    // the meter. Start takes 120 as the base, which puts the target at 120 + 50 = 170.
    double current = 120;
    Tavo::CharacterDecisionLogic meter([&] { return current; }, 50);
    meter.Start();
    // 169 is 49 of the 50 points of growth, hence 98 percent. The percent measures growth since
    // Start, while Describe shows absolute values.
    current = 169;
    EXPECT_FALSE(meter.IsReached());
    EXPECT_FLOAT_EQ(meter.GetProgressPercent(), 98.0f);
    current = 170;
    EXPECT_TRUE(meter.IsReached());
    EXPECT_FLOAT_EQ(meter.GetProgressPercent(), 100.0f);
    EXPECT_EQ(meter.Describe(), "170 --> 170");
    current = std::nan("");
    EXPECT_FALSE(meter.IsReached()) << "a value that is not a number is never reached";
}

// The character acts on a board (the rig's engine plays its round itself).
struct CharacterRig {
    CharacterRig()
        : engine(MakeBoardEngine(6000)), board(*engine, {0, 0, 640, 640}, services.Services(), Tavo::BoardRoundSetup{}),
          tracker(*engine, nullptr), manager(&tracker)
    {
        // The board is attached before the round starts and stays attached until the destructor.
        // The configuration knows one character, "owl", with a single play state.
        tracker.SetBoard(&board);
        EXPECT_TRUE(tracker.LoadConfig(
            R"({"gemCharacters":{"configs":[{"id":"owl","actor":{"introFrame":"1-5","states":[{"actionFrame":"6-9"}]}}]}})", 1));
        engine->NewGame(3, false, false, 0);
        engine->Resume();
        engine->StartGame();
        for (int i = 0; i < 400; ++i) engine->Update();  // the board fills and settles
        manager.AddFinishedListener([this] { ++finishedEvents; });
    }
    // Fills the owned record, hands it to the manager by pointer and prepares the round. The
    // record and its meter are members of the rig so that the pointers stay good while the manager
    // plays.
    void Prepare(int plays) {
        owned.plays = plays;
        owned.meter = &meter;
        manager.SetActiveRareGem("owl", &owned);
        manager.PrepareForGame();
    }
    // This body runs before any member is destroyed, so the tracker drops its finishers and lets
    // go of the board while both the board and the engine still exist.
    ~CharacterRig()
    {
        tracker.ClearFinishers(false);
        tracker.SetBoard(nullptr);
    }
    // Members are built in this order, whatever the initializer list says: the board needs the
    // engine and the services, the tracker needs the engine, and the manager needs the tracker.
    std::unique_ptr<KruspCore::KruspLogic> engine;
    RecordingServices services;
    Tavo::GameBoard board;
    Tavo::FinisherTracker tracker;
    Tavo::CharacterManager manager;
    double meterValue = 0;
    // The lambda reads meterValue through the rig, so a test drives the meter by setting that
    // field. The meter is full after a growth of 10.
    Tavo::CharacterDecisionLogic meter{[this] { return meterValue; }, 10};
    Tavo::OwnedCharacterRecord owned;
    int finishedEvents = 0;
};

TEST(CharacterTest, PlaysAreUsedUpAndTheMeterRestarts) {
    struct Case {
        int plays;
        int left;
        bool playsLeftFlag;
        bool meterRestarted;
    };
    // With one play the act uses up the last one and the meter is left as it was, so 25 still
    // counts as reached. With three plays two remain and the meter starts again from 25, so its
    // next target is 35.
    for (const Case& c : {Case{1, 0, false, false}, Case{3, 2, true, true}}) {
        CharacterRig rig;
        rig.Prepare(c.plays);
        EXPECT_TRUE(rig.manager.HasCharacterChanged());
        rig.meterValue = 10;
        EXPECT_FALSE(rig.manager.CanPlayCharacter()) << "the full meter has not been shown yet";
        rig.manager.SetMeterShown(true);
        EXPECT_TRUE(rig.manager.CanPlayCharacter());
        ASSERT_TRUE(rig.manager.StartCharacterFinisher());
        EXPECT_FALSE(rig.manager.CanPlayCharacter()) << "while its act runs";
        Tavo::FinisherEvent* run = rig.tracker.GetCharacterRun();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->GetStateNames(), (std::vector<std::string>{"FinisherPlayState", "FinisherEndState"}));
        // The value is moved on while the act runs, so that a restart can be told from a meter
        // that kept its old base of 0.
        rig.meterValue = 25;
        // The limit of 3000 updates turns an act that does not end into a failed check below
        // instead of an endless loop.
        for (int i = 0; i < 3000 && rig.manager.IsCharacterFinisherActive(); ++i) rig.engine->Update();
        EXPECT_FALSE(rig.manager.IsCharacterFinisherActive()) << "the act ends through the engine";
        EXPECT_EQ(rig.manager.GetPlaysLeft(), c.left);
        EXPECT_EQ(rig.manager.HasNoPlaysLeft(), !c.playsLeftFlag);
        EXPECT_EQ(rig.meter.IsReached(), !c.meterRestarted) << "a restart measures from 25 again";
        EXPECT_EQ(rig.finishedEvents, 1);
    }
}

// The character configuration's rules for the round's gem character (the tracker's one entry of
// the character channel): a character may be kept from showing, and its pre-prestige act needs
// pre-prestige sets and art that holds one. Without a character or a board nothing stops the
// character and no pre-prestige act plays.
TEST(CharacterTest, TheCharacterConfigurationDecidesShowingAndThePrePrestigeAct) {
    auto engine = MakeBoardEngine(3000);
    Tavo::FinisherTracker tracker(*engine, nullptr);
    ASSERT_TRUE(tracker.LoadConfig(R"({"gemCharacters":{"configs":[
        {"id":"owl","assetId":"owl_art","shouldShowFinisher":false,"actor":{"states":[{"actionFrame":"6-9"}]}},
        {"id":"fox","assetId":"fox_art","actor":{"states":[{"actionFrame":"6-9"}],
         "PreprestigeAnimStates":[{"states":[{"actionFrame":"1-4"}]}]}}]}})", 1));
    std::vector<std::string> asked;
    // The check records the names it is asked about, so the test can tell a "no" that came from
    // the art from one given before the art was asked.
    tracker.SetPreprestigeArtCheck([&asked](const std::string& asset) {
        asked.push_back(asset);
        return asset == "fox_art";
    });
    // Channel 1 is the character channel. The owl is configured not to show and the fox has
    // pre-prestige sets, so both answers below come from the missing board and not from the
    // configuration.
    tracker.AddFinisher(1, "owl");
    EXPECT_TRUE(tracker.IsGemCharacterShown()) << "no board";
    tracker.AddFinisher(1, "fox");
    EXPECT_FALSE(tracker.HasPrePrestigeAnimations()) << "no board";

    RecordingServices services;
    Tavo::GameBoard board(*engine, {0, 0, 640, 640}, services.Services(), Tavo::BoardRoundSetup{});
    tracker.SetBoard(&board);
    // The character manager hands over the active gem's character; the tracker holds one at a time.
    Tavo::CharacterManager manager(&tracker);
    struct Case {
        const char* character;
        bool shown;
        bool prePrestige;
    };
    // The fox comes first, so the later cases also prove that its pre-prestige answer does not
    // linger once another character, or none, takes its place.
    for (const Case& c :
         {Case{"fox", true, true}, Case{"owl", false, false}, Case{"nobody", true, false}, Case{"", true, false}}) {
        SCOPED_TRACE(c.character);
        manager.SetActiveRareGem(c.character, nullptr);
        EXPECT_EQ(tracker.GetCurrentId(1), c.character == std::string("nobody") ? "" : c.character)
            << "an unknown character leaves none";
        EXPECT_EQ(tracker.IsGemCharacterShown(), c.shown);
        EXPECT_EQ(tracker.HasPrePrestigeAnimations(), c.prePrestige);
    }
    // One entry covers the whole test: the fox query without a board did not reach the art check,
    // and neither did the owl, which has no such sets.
    EXPECT_EQ(asked, std::vector<std::string>{"fox_art"}) << "only a character with pre-prestige sets asks its art";
    // The board was declared after the tracker and is destroyed before it, so the tracker must let
    // go of it here.
    tracker.SetBoard(nullptr);
}

TEST(CharacterTest, QueriesWithoutACharacterOrPlaysAnswerNo) {
    CharacterRig rig;
    rig.manager.OnCharacterFinisherDone();
    EXPECT_EQ(rig.finishedEvents, 1) << "the event fires even when no act ran";
    EXPECT_FALSE(rig.manager.CanPlayCharacter());
    EXPECT_FALSE(rig.manager.StartCharacterFinisher());
    rig.Prepare(0);
    EXPECT_TRUE(rig.manager.HasNoPlaysLeft());
    // Preparing again replaces the 0 plays with 2. The meter is then full and shown, so clearing
    // the plays is the one thing that makes the answer below a no.
    rig.Prepare(2);
    rig.meterValue = 50;
    rig.manager.SetMeterShown(true);
    rig.manager.ClearPlaysLeft();
    EXPECT_FALSE(rig.manager.CanPlayCharacter());
    rig.manager.Reset();
    EXPECT_FALSE(rig.manager.HasCharacterChanged());
    EXPECT_EQ(rig.manager.GetMeterPercent(), 0);
    rig.manager.SetActiveRareGem("unknown", &rig.owned);
    rig.manager.PrepareForGame();
    EXPECT_FALSE(rig.manager.HasCharacterChanged()) << "a character the configuration does not know";
}

TEST(CharacterTest, TheActiveRareGemRefreshesTheCharacterAndTheMeterDescribesItself) {
    CharacterRig rig;
    rig.owned.plays = 2;
    rig.owned.meter = &rig.meter;
    EXPECT_EQ(rig.manager.GetMeterDebugText(), "") << "no owned record yet";
    Tavo::CharacterManager::ActiveRareGem active{"owl", &rig.owned};
    // The source returns the current content of the variable at each call, so assigning to it
    // further down is enough to change what the next refresh sees.
    rig.manager.SetRareGemSource([&active] { return active; });
    rig.manager.RefreshFromActiveRareGem();
    rig.manager.PrepareForGame();
    EXPECT_TRUE(rig.manager.HasCharacterChanged());
    EXPECT_EQ(rig.manager.GetPlaysLeft(), 2);
    // The meter started at 0 with a target of 10, so a value of 4 reads as 40 percent.
    rig.meterValue = 4;
    EXPECT_EQ(rig.manager.GetMeterDebugText(), "4 --> 10");
    EXPECT_EQ(rig.manager.GetMeterPercent(), 40);

    active = {"unknown", nullptr};
    rig.manager.RefreshFromActiveRareGem();
    rig.manager.PrepareForGame();
    EXPECT_FALSE(rig.manager.HasCharacterChanged()) << "a character the configuration does not know";
    EXPECT_EQ(rig.manager.GetMeterDebugText(), "");

    int unloads = 0;
    // The first refresh runs with no unloader set and must simply do nothing. The count of 1 below
    // therefore belongs to the second refresh alone.
    rig.manager.RefreshContentGroups();
    rig.manager.SetContentUnloader([&unloads] { ++unloads; });
    rig.manager.RefreshContentGroups();
    EXPECT_EQ(unloads, 1);
}

}  // namespace
}  // namespace IngameTest
