// The finisher tracker's choice of what to offer: the "finisher" switch, the replay's recorded
// finisher, every finisher with its art when the tournament shows them all, and the player's
// answer through SetFinisherSelected.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherDefaultArt.h"
#include "game/ingame/finisher/FinisherEvent.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/finisher/FinisherUIInterface.h"
#include "game/ingame/finisher/FinisherWidget.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

// "a" passes its decision, "b" has no decision (never chosen unless all are shown), "c" has no art.
const char* const kThreeFinishers = R"({"finishers":{"inventory":[{"end_time":1800000000,
    "items":[{"finisherName":"a","quantity":2}]}],"configs":[
    {"id":"a","assetId":"art_a","extraTime":300,"weight":1,"decision":{}},
    {"id":"b","assetId":"art_b","extraTime":400,"weight":1},
    {"id":"c","assetId":"art_c","weight":1,"decision":{}}]}})";

struct TrackerRig {
    explicit TrackerRig(bool switchOn) : engine(MakeBoardEngine(600)), tracker(*engine, nullptr) {
        EXPECT_TRUE(tracker.LoadConfig(kThreeFinishers, 0));
        tracker.SetClock([] { return int64_t{1700000000}; });
        tracker.SetContentCheck([](const std::string& asset) { return asset != "art_c"; });
        tracker.SetDecisionEvaluator([](const std::string&) { return true; });
        tracker.SetThrottle([switchOn] { return switchOn; });
    }
    ~TrackerRig()
    {
        tracker.ClearFinishers(false);
        tracker.SetBoard(nullptr);
    }
    // A board for the tracker to act on (the gem character acts only on one).
    void AddBoard()
    {
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, 640, 640}, services.Services(),
                                                  Tavo::BoardRoundSetup{});
        tracker.SetBoard(board.get());
    }
    std::unique_ptr<KruspCore::KruspLogic> engine;
    RecordingServices services;
    std::unique_ptr<Tavo::GameBoard> board;
    Tavo::FinisherTracker tracker;
};

TEST(FinisherTrackerTest, TheSwitchTheReplayAndShowAllDecideWhatIsOffered) {
    struct Case {
        const char* what;
        bool switchOn, showAll, replay;
        const char* replayInfo;
        size_t entries;
        const char* first;
    };
    const Case cases[] = {
        {"switch off: nothing, done", false, false, false, "", 0, ""},
        {"a replay offers the recorded finisher even with the switch off", false, false, true, "art_b", 1, "b"},
        {"the first finisher that passes", true, false, false, "", 1, "a"},
        {"show-all: every finisher with its art", true, true, false, "", 2, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackerRig rig(c.switchOn);
        rig.tracker.StartFinishers(0, c.showAll, c.replay, c.replayInfo);
        ASSERT_EQ(rig.tracker.GetEntryCount(), c.entries);
        EXPECT_EQ(rig.tracker.HasFinisherForRound(), c.entries > 0);
        EXPECT_EQ(rig.tracker.GetCurrentId(0), c.first);
        EXPECT_EQ(rig.tracker.GetSelectedId(0), "");
        EXPECT_EQ(rig.tracker.IsDone(), c.entries == 0) << "done only once every run has finished and it is marked";
        if (c.entries == 2) EXPECT_NE(rig.tracker.GetEntryUI(1), nullptr);
    }
}

// Every finisher that passes is offered, each with its own run and interface; the first one's
// offer is the primary one, and each knows how many offers the round has.
TEST(FinisherTrackerTest, EveryPassingFinisherIsOfferedAndTheFirstOfferIsThePrimaryOne)
{
    TrackerRig rig(true);
    ASSERT_TRUE(rig.tracker.LoadConfig(R"({"finishers":{"configs":[
        {"id":"a","assetId":"art_a","weight":1,"decision":{}},
        {"id":"c","assetId":"art_c","weight":1,"decision":{}},
        {"id":"d","assetId":"art_d","weight":1,"decision":{}}]}})",
                                       0));
    rig.tracker.StartFinishers(0, false, false, "");
    ASSERT_EQ(rig.tracker.GetEntryCount(), 2u) << "c has no art";
    const Tavo::FinisherTracker::OfferPlace first = rig.tracker.GetOfferPlace(*rig.tracker.GetEntryUI(0));
    const Tavo::FinisherTracker::OfferPlace second = rig.tracker.GetOfferPlace(*rig.tracker.GetEntryUI(1));
    EXPECT_TRUE(first.primary);
    EXPECT_FALSE(second.primary);
    EXPECT_EQ(first.count, 2u);
    EXPECT_EQ(second.count, 2u);
    const Tavo::FinisherUIInterface stranger(std::make_shared<Tavo::FinisherDescriptor>(), nullptr, nullptr);
    EXPECT_EQ(rig.tracker.GetOfferPlace(stranger).count, 0u);
    EXPECT_EQ(rig.tracker.GetEntryUI(1)->GetDescriptor()->id, "d");
    EXPECT_EQ(rig.tracker.GetRunsStarted(), 2);
    // Taking one and passing on the other: the taken one stays the round's choice.
    rig.tracker.SetFinisherSelected(0, true, "d");
    rig.tracker.SetFinisherSelected(0, false, "a");
    EXPECT_EQ(rig.tracker.GetSelectedId(0), "d");
    EXPECT_TRUE(rig.tracker.IsFinisherRunning());
}

// The round's end lets go of the finishers' downloaded content; a round's setup keeps it.
TEST(FinisherTrackerTest, OnlyTheRoundsEndUnloadsTheFinishersContent)
{
    TrackerRig rig(true);
    int unloads = 0;
    rig.tracker.SetContentUnloader([&unloads] { ++unloads; });
    rig.tracker.StartFinishers(0, false, false, "");
    ASSERT_EQ(rig.tracker.GetEntryCount(), 1u);
    rig.tracker.ClearFinishers(false);
    EXPECT_EQ(unloads, 0);
    rig.tracker.StartFinishers(0, false, false, "");
    rig.tracker.ClearFinishers(true);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(rig.tracker.GetEntryCount(), 0u);
}

TEST(FinisherTrackerTest, SelectingTakesAGrantAndPassingMarksTheRoundDone) {
    TrackerRig rig(true);
    rig.tracker.StartFinishers(0, false, false, "");
    ASSERT_EQ(rig.tracker.GetEntryCount(), 1u);
    rig.tracker.SetFinisherSelected(0, false, "zzz");
    EXPECT_FALSE(rig.tracker.IsDone()) << "an id without an entry changes nothing";
    rig.tracker.SetFinisherSelected(0, true, "a");
    EXPECT_EQ(rig.tracker.GetSelectedId(0), "a");
    EXPECT_EQ(rig.tracker.GetSelectedExtraTime(), 300);
    EXPECT_EQ(rig.tracker.GetConfig(0).GetInventory().back().items.front().quantity, 1) << "one use of the grant";
    rig.tracker.SetFinisherSelected(0, false, "a");
    EXPECT_EQ(rig.tracker.GetSelectedId(0), "");
    EXPECT_EQ(rig.tracker.GetCurrentId(0), "a");
    // The run has not finished yet: done is marked, but the round's finishers are not done.
    EXPECT_FALSE(rig.tracker.IsDone());
    rig.tracker.GetRun()->Stop();
    EXPECT_TRUE(rig.tracker.IsDone());

    TrackerRig replay(false);
    replay.tracker.StartFinishers(0, false, true, "art_a");
    replay.tracker.SetFinisherSelected(0, true, "a");
    EXPECT_EQ(replay.tracker.GetSelectedId(0), "") << "a replay takes nothing";
    EXPECT_EQ(replay.tracker.GetConfig(0).GetInventory().back().items.front().quantity, 2);
}

// While the gem character acts, an offered finisher's wait is told so (it does not end then, and
// the two never act on the board at once); the finisher's own show ends the character's plays for
// the round, which also hides its meter.
TEST(FinisherTrackerTest, AFinishersWaitHearsTheCharactersActAndItsShowEndsTheCharactersPlays)
{
    TrackerRig rig(true);
    rig.AddBoard();
    ASSERT_TRUE(rig.tracker.LoadConfig(
        R"({"gemCharacters":{"configs":[{"id":"owl","actor":{"introFrame":"3-9","states":[{"introFrame":"1-2"}]}}]}})",
        1));
    Tavo::CharacterManager characters(&rig.tracker);
    rig.tracker.SetCharacterManager(&characters);
    Tavo::OwnedCharacterRecord owned;
    owned.plays = 3;
    characters.SetActiveRareGem("owl", &owned);
    characters.PrepareForGame();
    ASSERT_FALSE(characters.HasNoPlaysLeft());
    rig.tracker.StartFinishers(0, false, false, "");
    Tavo::FinisherUIInterface* ui = rig.tracker.GetUI();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->IsCharacterActive());
    ASSERT_TRUE(rig.tracker.StartCharacterRun(false, [] {}));
    EXPECT_TRUE(ui->IsCharacterActive());
    rig.tracker.GetCharacterRun()->Stop();
    EXPECT_FALSE(ui->IsCharacterActive());
    ui->ShowEntryIntro();
    EXPECT_TRUE(characters.HasNoPlaysLeft());
    EXPECT_TRUE(characters.IsMeterSuppressed());
    EXPECT_FALSE(characters.CanPlayCharacter());
}

// The character's act plays the set its sequence names when its downloaded content has that set's
// animations; otherwise the first set, which the content has; the content records the set played.
TEST(FinisherTrackerTest, ACharactersActPlaysASetItsContentHasAndTheContentRecordsIt)
{
    struct Case {
        const char* what;
        bool downloaded;
        std::vector<int32_t> contentSets;
        int32_t played;
    };
    const Case cases[] = {{"the content has the named set", true, {0, 1}, 1},
                          {"the content has only the first set", true, {0}, 0},
                          {"the content has neither", true, {2}, 1},
                          {"no content", false, {0}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackerRig rig(true);
        rig.AddBoard();
        ASSERT_TRUE(rig.tracker.LoadConfig(R"({"gemCharacters":{"configs":[{"id":"owl","assetId":"owl_art",
            "actor":{"sequence":"1","animStates":[{"states":[{"introFrame":"1-2"}]},{"states":[{"introFrame":"1-2"}]}]}}]}})",
                                           1));
        rig.tracker.SetContentCheck([&c](const std::string& asset) { return c.downloaded && asset == "owl_art"; });
        std::vector<std::string> recorded;
        Tavo::FinisherTracker::ContentAnimations animations;
        animations.has = [&c](const std::string&, int32_t index) {
            return std::find(c.contentSets.begin(), c.contentSets.end(), index) != c.contentSets.end();
        };
        animations.select = [&recorded](const std::string& asset, int32_t index, bool prePrestige) {
            recorded.push_back(asset + ":" + std::to_string(index) + (prePrestige ? ":pre" : ""));
        };
        rig.tracker.SetContentAnimations(animations);
        rig.tracker.AddFinisher(1, "owl");
        ASSERT_TRUE(rig.tracker.StartCharacterRun(false, [] {}));
        EXPECT_EQ(rig.tracker.GetConfig(1).FindDescriptor("owl")->selectedAnimation, c.played);
        EXPECT_EQ(recorded, c.downloaded ? std::vector<std::string>{"owl_art:" + std::to_string(c.played)}
                                         : std::vector<std::string>{});
        rig.tracker.GetCharacterRun()->Stop();
    }
}

// The gem character is an entry of the character channel, as an offered finisher is one of the
// finishers': one at a time (a second replaces the first), its act the run of that entry (its
// play and end only, on a board), made anew for each act, and gone with the round's clearing. The
// offers and the round's offer record know nothing of it.
TEST(FinisherTrackerTest, TheGemCharacterIsTheOneEntryOfItsChannelAndItsActThatEntrysRun)
{
    TrackerRig rig(true);
    ASSERT_TRUE(rig.tracker.LoadConfig(R"({"gemCharacters":{"configs":[
        {"id":"owl","assetId":"owl_art","actor":{"states":[{"introFrame":"1-2"}]}},
        {"id":"fox","assetId":"fox_art","actor":{"states":[{"introFrame":"1-2"}]}}]}})",
                                       1));
    Tavo::FinisherSessionRecord::Reset();
    EXPECT_EQ(rig.tracker.GetCurrentId(1), "");
    rig.tracker.AddFinisher(1, "owl");
    rig.tracker.AddFinisher(1, "fox");
    EXPECT_EQ(rig.tracker.GetCurrentId(1), "fox") << "the second character replaces the first";
    EXPECT_EQ(rig.tracker.GetSelectedId(1), "");
    EXPECT_FALSE(rig.tracker.StartCharacterRun(false, [] {})) << "no board";
    rig.AddBoard();
    EXPECT_FALSE(rig.tracker.HasFinisherForRound());
    EXPECT_EQ(rig.tracker.GetEntryCount(), 0u) << "no finisher offered";
    int ended = 0;
    ASSERT_TRUE(rig.tracker.StartCharacterRun(false, [&ended] { ++ended; }));
    Tavo::FinisherEvent* first = rig.tracker.GetCharacterRun();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetStateNames(), (std::vector<std::string>{"FinisherPlayState", "FinisherEndState"}));
    EXPECT_FALSE(rig.tracker.StartCharacterRun(false, [] {})) << "while its act runs";
    EXPECT_EQ(Tavo::FinisherSessionRecord::Get().assetId, "") << "the character is no offer";
    first->Stop();
    ASSERT_TRUE(rig.tracker.StartCharacterRun(false, [&ended] { ++ended; }));
    EXPECT_NE(rig.tracker.GetCharacterRun(), first) << "each act its own run";
    rig.tracker.ClearFinishers(false);
    EXPECT_EQ(rig.tracker.GetCurrentId(1), "");
    EXPECT_EQ(rig.tracker.GetCharacterRun(), nullptr);
    EXPECT_FALSE(rig.tracker.StartCharacterRun(false, [] {})) << "no character after the round's clearing";
}

// The finisher UI's host widget makes each of the finisher's widgets anew from the UI's art, stage
// and the finisher's placements; before the UI has art it makes none.
TEST(FinisherTrackerTest, TheHostWidgetMakesTheFinisherWidgetsFromTheUIsArt) {
    auto descriptor = std::make_shared<Tavo::FinisherDescriptor>();
    descriptor->previewPlacement = {1, 2.0f, 3.0f};   // cells of the board
    descriptor->actorPlacement = {0, 0.5f, 0.25f};    // fractions of the screen
    Tavo::FinisherUIInterface ui(descriptor, nullptr, nullptr);
    const Tavo::FinisherWidget& host = ui.GetHost();
    EXPECT_EQ(&host.GetUI(), &ui);
    EXPECT_EQ(host.GetOwner(), nullptr);
    EXPECT_EQ(host.CreateIntroWidget(), nullptr);
    EXPECT_EQ(host.CreateActorWidget(), nullptr);
    EXPECT_EQ(host.CreatePropWidget(), nullptr);
    EXPECT_EQ(host.CreateEntryIntroWidget(), nullptr);

    Tavo::FinisherAnimStage stage;
    stage.boardX = 10;
    stage.boardY = 20;
    ui.SetArt(Tavo::MakeFinisherDefaultArt(2), stage);
    const auto intro = host.CreateIntroWidget();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetPlacement(), (std::array<float, 2>{2.0f * stage.cellWidth, 3.0f * stage.cellHeight}));
    const auto actor = host.CreateActorWidget();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetPlacement(),
              (std::array<float, 2>{0.5f * stage.screenWidth - stage.boardX, 0.25f * stage.screenHeight - stage.boardY}));
    EXPECT_NE(host.CreateEntryIntroWidget(), nullptr);
    const auto first = host.CreatePropWidget();
    const auto second = host.CreatePropWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
}

}  // namespace
}  // namespace IngameTest
