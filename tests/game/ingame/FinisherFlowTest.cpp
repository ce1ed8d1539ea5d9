// Finisher runs: the state lists by (intro, start index), and whole headless rounds in which the
// finisher document's finisher triggers, is offered and is accepted or declined; the debug monkey
// plays round after round.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/finisher/FinisherIndicatorLogic.h"
#include "game/core/finisher/IFinisherAnimHandler.h"
#include "game/core/gems/Gem.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/finisher/FinisherDefaultArt.h"
#include "game/ingame/finisher/FinisherEvent.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/finisher/FinisherUIInterface.h"
#include "tests/game/ingame/IngameTestDoubles.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "game/ingame/board/debug/RandomMonkeyTester.h"
#endif

namespace IngameTest {
namespace {

const char* const kFinishersDocument = R"({"finishers":{"globalProperties":{"triggerTime":300},"configs":[
    {"id":"blaze","assetId":"blaze_art","label":"Blaze","extraTime":500,"weight":1,"decision":{"always":true},
     "cost":{"type":"coins","value":0},"popup":{"lifetime":600},
     "actor":{"animStates":[{"introFrame":"1-10","exitFrame":"20-30","states":[{"actionFrame":"11-19"}]}]}}]}})";
const char* const kCharactersDocument =
    R"({"gemCharacters":{"configs":[{"id":"owl","actor":{"introFrame":"3-9","states":[{"introFrame":"1-2"}]}}]}})";

TEST(FinisherFlowTest, StateListsByIntroAndStartIndex) {
    auto engine = MakeBoardEngine(600);
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(kFinishersDocument, 0));
    const std::shared_ptr<Tavo::FinisherDescriptor> shared = config.GetDescriptors().front();
    Tavo::FinisherDescriptor* descriptor = shared.get();
    Tavo::FinisherUIInterface ui(shared, nullptr, nullptr);
    const std::vector<std::string> all = {"FinisherIntroState", "FinisherConfirmationState", "FinisherWaitState",
                                          "FinisherShowState",  "FinisherPlayState",         "FinisherEndState"};
    struct Case {
        int withIntro, startIndex;
        size_t firstOfAll, count;
    };
    const Case cases[] = {{1, 0, 0, 6}, {0, 0, 1, 5}, {0, 1, 1, 5}, {1, 2, 2, 4}, {0, 4, 4, 2}, {1, 5, 5, 1}, {0, 6, 6, 0}};
    for (const Case& c : cases) {
        Tavo::FinisherEvent run(&ui, engine.get(), descriptor, "blaze_art", 500, c.withIntro, c.startIndex);
        const std::vector<std::string> expected(all.begin() + static_cast<long>(c.firstOfAll),
                                                all.begin() + static_cast<long>(c.firstOfAll + c.count));
        EXPECT_EQ(run.GetStateNames(), expected) << c.withIntro << "/" << c.startIndex;
        if (c.count == 0) {
            run.Restart();
            EXPECT_TRUE(run.IsFinished()) << "a run without states finishes as it starts";
            EXPECT_EQ(ui.GetLog().back(), "Finished");
        }
        run.Stop();
    }
}

class RecordingPopupAnswers : public Tavo::IFinisherPopupHandler {
public:
    void OnPopupAccepted() override { answers.emplace_back("accepted"); }
    void OnPopupDeclined() override { answers.emplace_back("declined"); }
    void OnPopupClosed() override { answers.emplace_back("closed"); }
    std::vector<std::string> answers;
};

TEST(FinisherFlowTest, EachOfferCountsItsOwnLifetimeAndAnAnswerAfterItIsIgnored) {
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","popup":{"lifetime":5}}]}})", 0));
    const std::shared_ptr<Tavo::FinisherDescriptor> descriptor = config.GetDescriptors().front();
    Tavo::FinisherUIInterface first(descriptor, nullptr, nullptr);
    Tavo::FinisherUIInterface second(descriptor, nullptr, nullptr);
    RecordingPopupAnswers firstAnswers, secondAnswers;
    first.AddPopupHandler(&firstAnswers);
    second.AddPopupHandler(&secondAnswers);
    first.ShowPopup();
    for (int i = 0; i < 3; ++i) first.UpdatePopup(1.0f);
    second.ShowPopup();
    for (int i = 0; i < 2; ++i) {
        first.UpdatePopup(1.0f);
        second.UpdatePopup(1.0f);
    }
    EXPECT_EQ(firstAnswers.answers, (std::vector<std::string>{"declined", "closed"})) << "unanswered for its lifetime";
    EXPECT_TRUE(secondAnswers.answers.empty()) << "the later offer has its own countdown";
    first.AnswerPopup(true);
    EXPECT_EQ(firstAnswers.answers.size(), 2u) << "an answer after the offer has closed is ignored";
    second.AnswerPopup(true);
    EXPECT_EQ(secondAnswers.answers, (std::vector<std::string>{"accepted", "closed"}));
}

// An offer someone presents (the program's popup) waits for that answer however long it takes: the
// player may be in the out-of-currency popup. The configuration read again meanwhile leaves the
// offer's descriptor alive for its answer.
TEST(FinisherFlowTest, APresentedOfferWaitsForItsAnswerAndKeepsItsDescriptorPastARead) {
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","assetId":"a_art","popup":{"lifetime":5}}]}})", 0));
    Tavo::FinisherUIInterface ui(config.GetDescriptors().front(), nullptr, nullptr);
    RecordingPopupAnswers answers;
    ui.AddPopupHandler(&answers);
    int presented = 0;
    ui.SetPopupPresenter([&presented](Tavo::FinisherUIInterface&) { ++presented; });
    ui.ShowPopup();
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"b","assetId":"b_art"}]}})", 0));
    ASSERT_EQ(config.FindDescriptor("a"), nullptr);
    for (int i = 0; i < 50; ++i) ui.UpdatePopup(1.0f);
    EXPECT_EQ(presented, 1);
    EXPECT_TRUE(ui.IsPopupUp()) << "no countdown of its own decides a presented offer";
    EXPECT_TRUE(answers.answers.empty());
    ASSERT_NE(ui.ShareDescriptor(), nullptr);
    EXPECT_EQ(ui.ShareDescriptor()->assetId, "a_art");
    ui.AnswerPopup(false);
    EXPECT_EQ(answers.answers, (std::vector<std::string>{"declined", "closed"}));
}

// A second call to show the offer finds it made and does nothing: one "about to be shown" message
// (103), one presentation, also after the offer was hidden (104).
TEST(FinisherFlowTest, AnOfferIsShownOncePerFinisherAndSaysSoOnce)
{
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","assetId":"a_art"}]}})", 0));
    QZ::Messaging::Dispatcher dispatcher;
    struct Heard : QZ::Messaging::IHandler {
        bool HandleMessage(int32_t id, void*) override
        {
            ids.push_back(id);
            return true;
        }
        std::vector<int32_t> ids;
    } heard;
    dispatcher.Subscribe(&heard, Tavo::FinisherUIInterface::kMsgPopupShown);
    dispatcher.Subscribe(&heard, Tavo::FinisherUIInterface::kMsgPopupHidden);
    Tavo::FinisherUIInterface ui(config.GetDescriptors().front(), &dispatcher, nullptr);
    int presented = 0;
    ui.SetPopupPresenter([&presented](Tavo::FinisherUIInterface&) { ++presented; });
    ui.ShowPopup();
    ui.ShowPopup();
    ui.HidePopup(false);
    ui.ShowPopup();
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(heard.ids, (std::vector<int32_t>{Tavo::FinisherUIInterface::kMsgPopupShown,
                                               Tavo::FinisherUIInterface::kMsgPopupHidden}));
    EXPECT_FALSE(ui.IsPopupUp());
}

// The indicator plays the board frame its art names from the first frame, again from there when
// shown twice, and lets it go when hidden; art without one leaves the indicator drawing nothing.
TEST(FinisherFlowTest, TheIndicatorPlaysTheBoardFrameFromItsFirstFrame)
{
    struct Clip : Tavo::IFinisherAnimClip {
        void Play(int32_t frame) override
        {
            this->frame = frame;
            ++plays;
        }
        void Advance() override { ++frame; }
        bool IsPlaying() const override { return plays > 0; }
        float GetCurrentFrame() const override { return static_cast<float>(frame); }
        void SetCurrentFrame(int32_t f) override { frame = f; }
        int32_t GetFrameCount() const override { return 100; }
        float GetFrameRate() const override { return 30.0f; }
        float GetWidth() const override { return 640.0f; }
        void Draw(Tavo::Graphics*, float, int32_t, int32_t) override {}
        int32_t frame = 7;
        int plays = 0;
    };
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","assetId":"a_art"}]}})", 0));
    Tavo::FinisherUIInterface ui(config.GetDescriptors().front(), nullptr, nullptr);
    auto clip = std::make_shared<Clip>();
    int lookups = 0;
    auto art = std::make_shared<Tavo::FinisherAnimArt>();
    art->boardFrameWidth = 640.0f;
    art->findBoardFrame = [&] {
        ++lookups;
        return clip;
    };
    ui.ShowIndicator();
    EXPECT_EQ(ui.GetIndicatorAnimation(), nullptr) << "no art yet";
    EXPECT_TRUE(ui.IsIndicatorShown());
    ui.SetArt(art, Tavo::FinisherAnimStage());
    ui.ShowIndicator();
    ASSERT_EQ(ui.GetIndicatorAnimation(), clip.get());
    EXPECT_EQ(clip->frame, 0);
    ui.UpdateIndicator();
    ui.UpdateIndicator();
    EXPECT_EQ(clip->frame, 2);
    ui.ShowIndicator();
    EXPECT_EQ(clip->frame, 0) << "shown again: from the first frame";
    EXPECT_EQ(clip->plays, 2);
    EXPECT_EQ(lookups, 2);
    ui.HideIndicator();
    EXPECT_EQ(ui.GetIndicatorAnimation(), nullptr);
    EXPECT_FALSE(ui.IsIndicatorShown());
    ui.UpdateIndicator();
    EXPECT_EQ(clip->frame, 0) << "a hidden indicator does not move the shared animation";
}

// The act's closing frames are the character's exit: its closing animation plays with its sound,
// and the actor hears that the act is over once those frames have run in ticks, not before; the
// opening frames are no closing.
TEST(FinisherFlowTest, TheClosingFramesPlayTheCharactersExitAndThenEndTheAct)
{
    struct Actor : KruspCore::IFinisherAnimHandler {
        void SetAnimState(int state) override { states.push_back(state); }
        std::vector<int> states;
    };
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","assetId":"a_art"}]}})", 0));
    Tavo::FinisherUIInterface ui(config.GetDescriptors().front(), nullptr, nullptr);
    std::vector<std::string> sounds;
    Tavo::FinisherAnimStage stage;
    stage.postSound = [&sounds](const std::string& event) { sounds.push_back(event); };
    auto art = Tavo::MakeFinisherDefaultArt(1);
    art->eventName = [](const std::string& base) { return base + "_a"; };
    ui.SetArt(art, stage);
    Actor actor;
    ui.AddAnimHandler(&actor);
    ui.OnFinisherBegin();
    ASSERT_NE(ui.GetActorWidget(), nullptr);
    EXPECT_EQ(sounds, std::vector<std::string>{"Play_Rozazi_enter_a"});

    ui.ShowFrame(1, 10, false);
    EXPECT_FALSE(ui.IsActClosing());
    EXPECT_EQ(ui.GetActorWidget()->GetPhase(), Tavo::FinisherActorWidget::kPhaseGlobalIntro);

    ui.ShowFrame(20, 30, true);
    EXPECT_TRUE(ui.IsActClosing());
    EXPECT_EQ(ui.GetActorWidget()->GetPhase(), Tavo::FinisherActorWidget::kPhaseGlobalExit);
    EXPECT_FALSE(ui.GetActorWidget()->IsDone()) << "the closing animation plays";
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_Rozazi_enter_a", "Play_Rozazi_exit_a"}));
    const int32_t ticks = Tavo::FinisherUIInterface::AnimationTicks(20, 30);
    for (int32_t tick = 1; tick < ticks; ++tick)
        ui.Tick();
    EXPECT_TRUE(actor.states.empty()) << "still closing after " << ticks - 1 << " ticks";
    ui.Tick();
    EXPECT_EQ(actor.states, std::vector<int>{KruspCore::IFinisherAnimHandler::kAnimStop});
    EXPECT_FALSE(ui.IsActClosing());
}

// A prop flies on the board as designed (80 pixels a cell), in whole pixels: each tick it covers
// its speed's share of the way left and heads for its gem; it arrives once that share is the whole
// way, at once when it already stands on its gem, and a prop of speed 0 only by the flight's time
// limit. Hidden or not, it flies alike.
TEST(FinisherFlowTest, APropCoversItsSpeedsShareOfTheWayEachTickAndArrivesWhenThatIsAll)
{
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","assetId":"a_art"}]}})", 0));
    Tavo::FinisherUIInterface ui(config.GetDescriptors().front(), nullptr, nullptr);
    KruspCore::Gem below;  // straight below the character: its centre is (320, 240)
    below.SetId(7);
    below.SetX(3.5f);
    below.SetY(2.5f);
    const auto fly = [&ui](KruspCore::Gem& gem, bool visible, float speed) {
        auto* prop = static_cast<Tavo::FinisherFlyingProp*>(ui.MakeProp(nullptr, &gem, visible, speed));
        prop->Update(1.0f);  // one tick: a hundredth of a second
        return prop;
    };
    for (const bool visible : {true, false}) {
        Tavo::FinisherFlyingProp* prop = fly(below, visible, 1600.0f);
        EXPECT_EQ(prop->x, 320.0f);
        EXPECT_EQ(prop->y, -64.0f) << "16 of the 320 pixels left";
        EXPECT_EQ(prop->angle, 0.0f);
        EXPECT_FALSE(prop->landed);
        int ticks = 1;
        while (!prop->landed && ticks < 400) {
            prop->Update(1.0f);
            ++ticks;
        }
        EXPECT_LT(ticks, 200) << "it gets there";
        EXPECT_NEAR(prop->y, 240.0f, 16.0f);
    }
    // Turned towards a gem down and to its right, as it is launched.
    KruspCore::Gem right;
    right.SetId(8);
    right.SetX(7.5f);
    right.SetY(-1.5f);
    auto* sideways = static_cast<Tavo::FinisherFlyingProp*>(ui.MakeProp(nullptr, &right, true, 1600.0f));
    EXPECT_FLOAT_EQ(sideways->angle, std::atan2(320.0f, 0.0f));
    // Its whole way in one tick.
    EXPECT_TRUE(fly(below, true, 32000.0f)->landed);
    // Already on its gem: arrives without moving, whatever its speed.
    KruspCore::Gem under;
    under.SetId(9);
    under.SetX(3.5f);
    under.SetY(-1.5f);
    Tavo::FinisherFlyingProp* standing = fly(under, true, 0.0f);
    EXPECT_TRUE(standing->landed);
    EXPECT_EQ(standing->y, -80.0f);
    // Speed 0 and not on its gem: it stays where it is until the flight's time limit lands it.
    Tavo::FinisherFlyingProp* still = fly(below, true, 0.0f);
    for (int tick = 1; tick < Tavo::FinisherFlyingProp::kSpareFlightTicks - 1; ++tick)
        still->Update(1.0f);
    EXPECT_FALSE(still->landed);
    EXPECT_EQ(still->y, -80.0f);
    still->Update(1.0f);
    EXPECT_TRUE(still->landed);
    EXPECT_EQ(ui.GetLandedGemIds(), (std::vector<int>{7, 7, 7, 9, 7}));
    ui.RemoveProp(sideways);
    ui.RemoveProp(still);
    EXPECT_EQ(ui.GetProps().size(), 4u);
}

TEST(FinisherFlowTest, ASlowPropFliesAllOfItsWayAndOnlyAStalledOneLandsShort)
{
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","assetId":"a_art"}]}})", 0));
    Tavo::FinisherUIInterface ui(config.GetDescriptors().front(), nullptr, nullptr);
    KruspCore::Gem far;  // straight below the character, 640 pixels away: its centre is (320, 560)
    far.SetId(5);
    far.SetX(3.5f);
    far.SetY(6.5f);
    const auto flyUntilLanded = [&](float speed, int& ticks, float& lastY) {
        auto* prop = static_cast<Tavo::FinisherFlyingProp*>(ui.MakeProp(nullptr, &far, true, speed));
        ticks = 0;
        lastY = prop->y;
        while (!prop->landed && ticks < 5000) {
            lastY = prop->y;
            prop->Update(1.0f);
            ++ticks;
        }
        return prop;
    };
    // A step and a half a tick, truncated to a pixel below the character: far longer than a
    // fixed limit, and it lands only on the tick that covers the rest of its way.
    int ticks = 0;
    float lastY = 0.0f;
    Tavo::FinisherFlyingProp* slow = flyUntilLanded(150.0f, ticks, lastY);
    EXPECT_TRUE(slow->landed);
    EXPECT_GT(ticks, 500);
    EXPECT_LE(560.0f - lastY, 1.5f) << "its share of the way reached the whole of it";
    EXPECT_GE(slow->y, 560.0f);
    // Half a pixel a tick stalls on the truncation once it is over the board: it never gets
    // there and lands short, after the time a whole pixel a tick would have needed.
    Tavo::FinisherFlyingProp* stalled = flyUntilLanded(50.0f, ticks, lastY);
    EXPECT_TRUE(stalled->landed);
    EXPECT_GT(ticks, 640);
    EXPECT_EQ(stalled->y, 0.0f);
    EXPECT_EQ(ui.GetLandedGemIds(), (std::vector<int>{5, 5}));
}

struct FinisherRound {
    std::vector<std::string> states;  // each state the run passed through, once
    std::vector<std::string> ui;
    std::vector<int> uiTicks;  // the board tick at which each entry of `ui` appeared
    // The answered offer's log and ticks likewise, and whether blazing speed stood still at each tick.
    std::vector<std::string> answeredUi;
    std::vector<int> answeredUiTicks;
    std::vector<bool> blazingSuspended;
    std::vector<int32_t> results;
    int32_t extraTime = 0;
    int64_t score = 0;
    std::string replay;
    bool handedOver = false;
    // The board (each cell's gem id, colour and kind) as the act began and as it ended, and the
    // dudu its props reached.
    std::string boardAtAct;
    std::string boardAfterAct;
    std::vector<int> landedGemIds;
};

std::string BoardCells(KruspCore::KruspLogic& engine) {
    std::string out;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const KruspCore::Gem* gem = engine.GetBoard()->GetGem(row, column);
            out += gem == nullptr ? std::string("-")
                                  : std::to_string(gem->GetId()) + ":" + std::to_string(gem->GetColor()) + ":" +
                                        std::to_string(gem->GetKind());
            out += ' ';
        }
    }
    return out;
}

// A round of `roundTicks` with the fixture documents; the presenter answers the offer after 30
// ticks (accept or decline).
FinisherRound PlayFinisherRound(KruspCore::KruspLogic& engine, bool accept, bool replay = false,
                                const std::string& replayLog = "", const char* finishersDocument = kFinishersDocument,
                                const std::function<void(Tavo::FinisherTracker&)>& afterRound = nullptr,
                                size_t answeredEntry = 0)
{
    FinisherRound out;
    if (replay) {
        KruspCore::ReplayDocument document;
        std::string error;
        EXPECT_TRUE(KruspCore::ReplayDocument::Parse(replayLog, document, error)) << error;
        EXPECT_TRUE(document.LoadInto(engine, error)) << error;
    }
    RecordingServices services;
    Tavo::FinisherTracker tracker(engine, &services.dispatcher);
    EXPECT_TRUE(tracker.LoadConfig(finishersDocument, 0));
    tracker.SetClock([] { return int64_t{1700000000}; });
    tracker.SetThrottle([] { return true; });
    EXPECT_TRUE(tracker.LoadConfig(kCharactersDocument, 1));
    tracker.SetContentCheck([](const std::string& asset) { return asset == "blaze_art" || asset == "ember_art"; });
    tracker.SetDecisionEvaluator([](const std::string&) { return true; });
    int pendingAnswerIn = -1;
    tracker.SetPopupPresenter([&](Tavo::FinisherUIInterface&) { pendingAnswerIn = 30; });
    Tavo::BoardRoundSetup setup;
    setup.seed = 321;
    setup.replay = replay;
    Tavo::GameBoard board(engine, {0, 0, 640, 640}, services.Services(), setup, &tracker);
    tracker.SetBoard(&board);
    for (int tick = 0; tick < 20000 && !board.HasHandedOver(); ++tick) {
        if (!replay && tick % 5 == 0) TouchFirstMove(board);
        if (board.IsTimeUp()) services.sound.EndEvents();
        if (pendingAnswerIn > 0 && --pendingAnswerIn == 0 && tracker.GetUI() != nullptr) {
            // In a replay the recorded answer is given again. With several offers the answered one
            // goes first and the others close declined after it, as their popups do.
            const size_t answered = replay ? 0 : answeredEntry;
            tracker.GetEntryUI(answered)->AnswerPopup(replay ? board.GetReplayInfoSet() : accept);
            for (size_t entry = 0; entry < tracker.GetEntryCount(); ++entry)
                if (entry != answered)
                    tracker.GetEntryUI(entry)->AnswerPopup(false);
        }
        board.UpdateStep();
        out.blazingSuspended.push_back(engine.GetBlazingSpeedLogic()->IsSuspended());
        if (const Tavo::FinisherUIInterface* answered = tracker.GetEntryUI(answeredEntry)) {
            out.answeredUi = answered->GetLog();
            out.answeredUiTicks.resize(out.answeredUi.size(), tick);
        }
        if (tracker.GetUI() != nullptr) {
            out.ui = tracker.GetUI()->GetLog();
            out.landedGemIds = tracker.GetUI()->GetLandedGemIds();
            out.uiTicks.resize(out.ui.size(), tick);
        }
        if (Tavo::FinisherEvent* run = tracker.GetRun()) {
            if (Tavo::IFinisherState* state = run->GetCurrentState()) {
                if (out.states.empty() || out.states.back() != state->GetName()) {
                    out.states.push_back(state->GetName());
                    if (state->GetName() == "FinisherPlayState") out.boardAtAct = BoardCells(engine);
                    if (state->GetName() == "FinisherEndState") out.boardAfterAct = BoardCells(engine);
                }
            }
        }
    }
    out.handedOver = board.HasHandedOver();
    out.results = services.states.states;
    // The clock's total beyond the round's length and its start delay.
    out.extraTime = engine.GetTimerLogic()->GetTotalTime() - engine.GetConfig()->gameDuration - Tavo::GameBoard::kGoTicks;
    out.score = engine.GetScoreKeeper()->GetTotal();
    if (!replay) out.replay = KruspCore::ReplayDocument::FromEngine(engine).ToJson();
    if (afterRound) afterRound(tracker);
    return out;
}

TEST(FinisherFlowTest, AnAcceptedFinisherRunsEveryStateAddsItsTimeAndIsRecorded) {
    auto engine = MakeBoardEngine(1000);
    const FinisherRound round = PlayFinisherRound(*engine, true);
    ASSERT_TRUE(round.handedOver) << ::testing::PrintToString(round.states) << ::testing::PrintToString(round.ui)
                                  << " left " << engine->GetTimerLogic()->GetRemaining() << " over " << engine->IsGameOver();
    EXPECT_EQ(round.states, (std::vector<std::string>{"FinisherIntroState", "FinisherConfirmationState",
                                                      "FinisherWaitState", "FinisherShowState", "FinisherPlayState",
                                                      "FinisherEndState"}));
    EXPECT_EQ(round.extraTime, 500);
    EXPECT_EQ(round.results, std::vector<int32_t>{Tavo::IGameStateSwitch::kGameOverState});
    EXPECT_NE(round.replay.find("blaze_art"), std::string::npos) << "the answer is in the replay";
    const auto at = [&](const std::string& entry) {
        return std::find(round.ui.begin(), round.ui.end(), entry) - round.ui.begin();
    };
    EXPECT_LT(at("ShowIntro"), at("ShowPopup"));
    EXPECT_LT(at("HidePopup:accepted"), at("ExtraTime:0:5"));
    EXPECT_LT(at("ExtraTime:0:5"), at("Go"));
    // The wait announces the extra time on its first tick and shows the go text on its 250th.
    ASSERT_LT(static_cast<size_t>(at("Go")), round.uiTicks.size());
    EXPECT_EQ(round.uiTicks[static_cast<size_t>(at("Go"))] - round.uiTicks[static_cast<size_t>(at("ExtraTime:0:5"))], 249);
    EXPECT_LT(at("Go"), at("ShowEntryIntro"));
    EXPECT_LT(at("ShowEntryIntro"), at("ActBegin"));
    EXPECT_EQ(round.ui.back(), "Finished");
    EXPECT_TRUE(Tavo::FinisherSessionRecord::Get().taken);

    // The round replays to the same score, the recorded answer given again.
    auto replayEngine = MakeBoardEngine(1000);
    const FinisherRound replayed = PlayFinisherRound(*replayEngine, false, true, round.replay);
    ASSERT_TRUE(replayed.handedOver);
    EXPECT_EQ(replayed.score, round.score);
    EXPECT_EQ(replayed.extraTime, 500);
}

// In a round the act closes after its last step's exit, and the act ends (the run leaves its play)
// only once the closing frames have run.
TEST(FinisherFlowTest, TheActEndsOnlyAfterTheCharactersClosingFrames)
{
    auto engine = MakeBoardEngine(1000);
    const FinisherRound round = PlayFinisherRound(*engine, true);
    ASSERT_TRUE(round.handedOver) << ::testing::PrintToString(round.ui);
    const auto at = [&](const std::string& entry) {
        return static_cast<size_t>(std::find(round.ui.begin(), round.ui.end(), entry) - round.ui.begin());
    };
    const size_t lastStepExit =
        static_cast<size_t>(round.ui.rend() - std::find(round.ui.rbegin(), round.ui.rend(), "ActorAnimation:4")) - 1;
    ASSERT_LT(lastStepExit, round.ui.size()) << ::testing::PrintToString(round.ui);
    ASSERT_LT(at("ActClosing"), round.ui.size()) << ::testing::PrintToString(round.ui);
    ASSERT_LT(at("ActEnd"), round.ui.size());
    EXPECT_LT(lastStepExit, at("ActClosing"));
    EXPECT_LT(at("ActClosing"), at("ActEnd"));
    EXPECT_GE(round.uiTicks[at("ActEnd")] - round.uiTicks[at("ActClosing")],
              Tavo::FinisherUIInterface::AnimationTicks(20, 30));
    EXPECT_EQ(round.ui.back(), "Finished");
}

// Taking the finisher starts its indicator for three times the round's rule-set base: the built-in
// one and a changed one.
TEST(FinisherFlowTest, TheIndicatorOfATakenFinisherLastsThreeTimesTheRuleSetsBase)
{
    for (const int base : {1100, 700}) {
        SCOPED_TRACE(base);
        auto engine = MakeBoardEngine(1000);
        engine->GetDefaultConfig()->rodudezIziruValue1 = base;
        float duration = -1.0f;
        KruspCore::FinisherIndicatorLogic* indicator = engine->GetFinisherIndicatorLogic();
        const FinisherRound round =
            PlayFinisherRound(*engine, true, false, "", kFinishersDocument,
                              [&](Tavo::FinisherTracker&) { duration = indicator->GetDuration(); });
        ASSERT_TRUE(round.handedOver);
        EXPECT_EQ(duration, 3.0f * static_cast<float>(base));
    }
}

// A finisher whose one step throws a prop every 10 ticks at a random gem through two action
// loops: with the explode modifier every gem a prop reached has left the board when the act ends,
// and the replay ends on the same board; a step without a modifier throws the same props and
// leaves the board as it was.
TEST(FinisherFlowTest, TheActChangesTheBoardAsItsStepsSayAndReplaysIdentically) {
    const auto document = [](const char* modifier) {
        return std::string(R"({"finishers":{"globalProperties":{"triggerTime":300},"configs":[
    {"id":"blaze","assetId":"blaze_art","extraTime":500,"weight":1,"decision":{"always":true},"cost":{"type":"coins","value":0},
     "popup":{"lifetime":600},"actor":{"animStates":[{"introFrame":"1-10","exitFrame":"20-30","states":[
      {"introFrame":"1-3","actionFrame":"11-40","exitFrame":"41-45","action":{"iteration":2,"numProps":1,
       "propCreationRate":10,"propSpeed":2400,"gemPicker":{"type":"RandomGemPicker","config":{"pattern":["11111111","11111111","11111111","11111111","11111111","11111111","11111111","11111111"]}},
       "gemModifier":{"type":")") +
               modifier + R"("}}}]}]}}]}})";
    };
    struct Case {
        const char* modifier;
        bool changes;
    };
    for (const Case c : {Case{"ExplodeGemModifier", true}, Case{"None", false}}) {
        SCOPED_TRACE(c.modifier);
        const std::string finishers = document(c.modifier);
        auto engine = MakeBoardEngine(1000);
        const FinisherRound round = PlayFinisherRound(*engine, true, false, "", finishers.c_str());
        ASSERT_TRUE(round.handedOver) << ::testing::PrintToString(round.states) << ::testing::PrintToString(round.ui) << ::testing::PrintToString(round.landedGemIds);
        ASSERT_FALSE(round.boardAtAct.empty()) << ::testing::PrintToString(round.states);
        // Two action loops of 100 ticks each: a burst on the first action tick and every 10 ticks.
        EXPECT_GE(round.landedGemIds.size(), 10u) << ::testing::PrintToString(round.ui);
        for (int id : round.landedGemIds) {
            const std::string cell = " " + std::to_string(id) + ":";
            EXPECT_NE(("" + std::string(" ") + round.boardAtAct).find(cell), std::string::npos) << id << " was on the board";
            EXPECT_EQ((" " + round.boardAfterAct).find(cell) == std::string::npos, c.changes) << id;
        }
        EXPECT_EQ(round.boardAfterAct == round.boardAtAct, !c.changes);

        auto replayEngine = MakeBoardEngine(1000);
        const FinisherRound replayed = PlayFinisherRound(*replayEngine, false, true, round.replay, finishers.c_str());
        ASSERT_TRUE(replayed.handedOver);
        EXPECT_EQ(replayed.boardAtAct, round.boardAtAct);
        EXPECT_EQ(replayed.boardAfterAct, round.boardAfterAct);
        EXPECT_EQ(replayed.landedGemIds, round.landedGemIds);
        EXPECT_EQ(replayed.score, round.score);
    }
}

// A round that offers two finishers, one taken and the other declined with it, replays
// identically: the replay plays the taken one's offer and act again and passes over the other's
// recorded decline. The declined offer gives back only its own hold on blazing speed.
TEST(FinisherFlowTest, ARoundOfTwoOffersReplaysTheTakenOneIdentically)
{
    const std::string finishers = R"({"finishers":{"globalProperties":{"triggerTime":300},"configs":[
    {"id":"blaze","assetId":"blaze_art","extraTime":500,"weight":1,"decision":{"always":true},"cost":{"type":"coins","value":0},
     "popup":{"lifetime":600},"actor":{"animStates":[{"introFrame":"1-10","exitFrame":"20-30","states":[{"actionFrame":"11-19"}]}]}},
    {"id":"ember","assetId":"ember_art","extraTime":800,"weight":1,"decision":{"always":true},"cost":{"type":"coins","value":0},
     "popup":{"lifetime":600},"actor":{"animStates":[{"introFrame":"1-10","exitFrame":"20-30","states":[
      {"introFrame":"1-3","actionFrame":"11-40","exitFrame":"41-45","action":{"iteration":2,"numProps":1,
       "propCreationRate":10,"propSpeed":2400,"gemPicker":{"type":"RandomGemPicker","config":{"pattern":["11111111","11111111","11111111","11111111","11111111","11111111","11111111","11111111"]}},
       "gemModifier":{"type":"ExplodeGemModifier"}}}]}]}}]}})";
    struct Case {
        size_t taken;
        int32_t extraTime;
    };
    for (const Case c : {Case{0, 500}, Case{1, 800}}) {
        SCOPED_TRACE(c.taken);
        auto engine = MakeBoardEngine(1000);
        const FinisherRound round = PlayFinisherRound(*engine, true, false, "", finishers.c_str(), nullptr, c.taken);
        ASSERT_TRUE(round.handedOver);
        EXPECT_EQ(round.extraTime, c.extraTime) << "the taken finisher's time";
        // The other offer's decline leaves blazing speed standing still while the taken one's
        // extra time is announced, up to its go; after that nothing holds it.
        const auto tickOf = [&round](const std::string& entry) {
            const auto at = std::find(round.answeredUi.begin(), round.answeredUi.end(), entry);
            return at == round.answeredUi.end()
                       ? -1
                       : round.answeredUiTicks[static_cast<size_t>(at - round.answeredUi.begin())];
        };
        const int answeredAt = tickOf("HidePopup:accepted");
        const int goAt = tickOf("Go");
        ASSERT_GE(answeredAt, 0) << ::testing::PrintToString(round.answeredUi);
        ASSERT_GT(goAt, answeredAt) << ::testing::PrintToString(round.answeredUi);
        for (int tick = answeredAt; tick <= goAt; ++tick)
            ASSERT_TRUE(round.blazingSuspended[static_cast<size_t>(tick)]) << "tick " << tick << ", go at " << goAt;
        EXPECT_FALSE(round.blazingSuspended.back());

        auto replayEngine = MakeBoardEngine(1000);
        const FinisherRound replayed = PlayFinisherRound(*replayEngine, false, true, round.replay, finishers.c_str());
        ASSERT_TRUE(replayed.handedOver) << "the replay waited for the declined offer's answer";
        EXPECT_EQ(replayed.extraTime, c.extraTime);
        EXPECT_EQ(replayed.score, round.score);
    }
}

// A granted finisher with one use: taking it uses the grant up, passing on it keeps it.
TEST(FinisherFlowTest, TakingAGrantedFinisherUsesTheGrant) {
    const std::string granted = std::string(kFinishersDocument).insert(
        std::string(R"({"finishers":{)").size(),
        R"("inventory":[{"id":"g1","end_time":1800000000,"items":[{"finisherName":"blaze","quantity":1}]}],)");
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        auto engine = MakeBoardEngine(1000);
        std::string left = "?";
        const FinisherRound round = PlayFinisherRound(*engine, accept, false, "", granted.c_str(),
                                                      [&left](Tavo::FinisherTracker& tracker) {
                                                          left = tracker.GetConfig(0).GetInventoryFinisher(1700000000, false);
                                                      });
        ASSERT_TRUE(round.handedOver);
        EXPECT_EQ(left, accept ? "" : "blaze");
    }
}

TEST(FinisherFlowTest, ADeclinedFinisherGoesFromTheOfferToTheEnd) {
    auto engine = MakeBoardEngine(1000);
    const FinisherRound round = PlayFinisherRound(*engine, false);
    ASSERT_TRUE(round.handedOver);
    EXPECT_EQ(round.states,
              (std::vector<std::string>{"FinisherIntroState", "FinisherConfirmationState", "FinisherEndState"}));
    EXPECT_EQ(round.extraTime, 0);
    EXPECT_NE(std::find(round.ui.begin(), round.ui.end(), "ReleasePopup"), round.ui.end());
    EXPECT_FALSE(Tavo::FinisherSessionRecord::Get().taken);
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
// The monkey exists only in debug-tool builds.
TEST(FinisherFlowTest, TheMonkeyPlaysTwentyRoundsWithoutAHang) {
    auto engine = MakeBoardEngine(200);
    RecordingServices services;
    Tavo::BoardRoundSetup setup;
    setup.seed = 5;
    Tavo::GameBoard board(*engine, {0, 0, 640, 640}, services.Services(), setup);
    board.GetMonkey()->SeedRandom(17);
    board.GetMonkey()->Toggle(false);
    int updates = 0;
    while (board.GetMonkey()->GetRoundsPlayed() < 20 && updates < 20000) {
        board.UpdateStep();
        ++updates;
    }
    EXPECT_EQ(board.GetMonkey()->GetRoundsPlayed(), 20);
    EXPECT_GE(board.GetRoundsStarted(), 20);
    EXPECT_TRUE(services.states.states.empty()) << "the monkey never leaves the board";
    EXPECT_GT(std::count(services.sound.log.begin(), services.sound.log.end(), "play_start_rotate"), 20)
        << "the monkey made moves";
}
#endif  // TAVO_DEBUG_TOOLS

}  // namespace
}  // namespace IngameTest
