// The round's register of boosts and the boosts' own triggers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/board/SwapData.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/matching/MoveData.h"
#include "game/core/replay/ReplayData.h"

namespace KruspTest {
namespace boost_v2_logic_test {

using namespace KruspCore;

// A script node that writes its runs into a shared journal and yields a fixed result.
class JournalNode : public ActionNode {
public:
    enum Result { kNone, kTrue, kFalse, kNumber };
    JournalNode(std::vector<std::string>* journal, const std::string& name, Result result = kNone)
        : m_journal(journal), m_resultKind(result) {
        Init(name, nullptr);
    }
    ProcessableNode* Execute() override {
        m_journal->push_back(GetName() + "@" + GetOwnerName());
        switch (m_resultKind) {
        case kTrue: return KeepResult(std::make_unique<BooleanDataTypeNode>(true));
        case kFalse: return KeepResult(std::make_unique<BooleanDataTypeNode>(false));
        case kNumber: return KeepResult(std::make_unique<NumberDataTypeNode>(1.0f));
        default: return nullptr;
        }
    }
    void Reset() override { m_journal->push_back("reset:" + GetName() + "@" + GetOwnerName()); }

private:
    std::vector<std::string>* m_journal;
    Result m_resultKind;
};

class BoostTest : public ::testing::Test {
protected:
    BoostTest() { DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance()); }

    std::unique_ptr<BoostV2> MakeBoost(const std::string& name, const std::vector<std::string>& triggers) {
        auto boost = std::make_unique<BoostV2>(&engine);
        boost->SetId(name);
        BoostV2::NodeMap compute;
        for (const auto& trigger : triggers) compute[trigger] = {};
        boost->SetComputeNodes(compute);
        return boost;
    }
    JournalNode* Node(const std::string& name, JournalNode::Result result = JournalNode::kNone) {
        nodes.push_back(std::make_unique<JournalNode>(&journal, name, result));
        return nodes.back().get();
    }
    BoostV2Logic& logic() { return *engine.GetBoostLogic(); }

    KruspLogic engine{nullptr};
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<JournalNode>> nodes;
};

TEST_F(BoostTest, BoostsAreSubscribedInTheOrderOfTheirUpperCasedNames) {
    auto scramble = MakeBoost("Scramble", {kTriggerGameBegin});
    auto detonate = MakeBoost("Detonate", {kTriggerGameBegin});
    auto extra = MakeBoost("ExtraTime", {kTriggerGameBegin});
    for (BoostV2* boost : {scramble.get(), detonate.get(), extra.get()}) {
        BoostV2::NodeMap compute{{kTriggerGameBegin, {Node(boost->GetName())}}};
        boost->SetComputeNodes(compute);
    }
    logic().SetBoosts({scramble.get(), nullptr, detonate.get(), extra.get()});
    engine.StartGame();  // "GameBegin" goes to the logic handlers in subscription order
    EXPECT_EQ(journal, (std::vector<std::string>{"Detonate@Detonate", "ExtraTime@ExtraTime", "Scramble@Scramble"}));
    EXPECT_EQ(logic().GetBoosts().size(), 3u);
}

TEST_F(BoostTest, NamesDifferingInCaseSortTogetherButAreFiledApart) {
    auto lower = MakeBoost("mystery", {});
    auto upper = MakeBoost("Mystery", {});
    auto first = MakeBoost("Alpha", {});
    logic().SetBoosts({lower.get(), upper.get(), first.get()});
    EXPECT_EQ(logic().GetBoosts().size(), 3u);
    EXPECT_EQ(logic().FindBoost("mystery"), lower.get());
    EXPECT_EQ(logic().FindBoost("Mystery"), upper.get());
    EXPECT_EQ(logic().FindBoost("MYSTERY"), nullptr);
}

TEST_F(BoostTest, SubscriptionsFollowTheTriggers) {
    auto both = MakeBoost("Both", {kTriggerMatch, kTriggerSpecialGemBlast});
    auto clock = MakeBoost("Clock", {kTriggerTimeTick, kTriggerGemSpawn});
    auto none = MakeBoost("None", {});
    BoostV2::NodeMap compute{{kTriggerMatch, {Node("m")}}, {kTriggerSpecialGemBlast, {}}};
    both->SetComputeNodes(compute);
    both->SetAvailable(true);
    logic().SetBoosts({both.get(), clock.get(), none.get()});

    // Registered twice as event handler, "Match" runs twice per resolved swap.
    MoveData move;
    move.madeMatch = true;
    SwapData swap(&engine);
    swap.Init(&move, 1.0f);
    engine.NotifySwapsResolved(&swap);
    EXPECT_EQ(journal, (std::vector<std::string>{"m@Both", "m@Both"}));
    EXPECT_EQ(both->GetLastSwap(), &swap);

    // A swap without a match fires nothing.
    journal.clear();
    move.madeMatch = false;
    engine.NotifySwapsResolved(&swap);
    EXPECT_TRUE(journal.empty());

    // ClearBoosts removes both registrations, and "None" was still a logic handler.
    logic().ClearBoosts();
    EXPECT_EQ(journal, std::vector<std::string>{"reset:m@Both"});
    journal.clear();
    move.madeMatch = true;
    engine.NotifySwapsResolved(&swap);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(logic().GetBoosts().empty());
}

TEST_F(BoostTest, SettingBoostsAgainReplacesTheEarlierOnes) {
    auto first = MakeBoost("First", {kTriggerGameBegin});
    auto second = MakeBoost("Second", {kTriggerGameBegin});
    BoostV2::NodeMap compute1{{kTriggerGameBegin, {Node("one")}}};
    BoostV2::NodeMap compute2{{kTriggerGameBegin, {Node("two")}}};
    first->SetComputeNodes(compute1);
    second->SetComputeNodes(compute2);
    logic().SetBoosts({first.get()});
    logic().SetBoosts({first.get(), second.get()});
    engine.StartGame();
    // Each boost hears "GameBegin" once: the first set was let go before the second.
    EXPECT_EQ(journal, (std::vector<std::string>{"reset:one@First", "one@First", "two@Second"}));
}

TEST_F(BoostTest, LookingUpAnUnknownNameAddsNothingAndClearingIsSafe) {
    auto boost = MakeBoost("Known", {});
    logic().SetBoosts({boost.get()});
    EXPECT_EQ(logic().FindBoost("Unknown"), nullptr);
    RecordingBoostListener console;
    logic().AddHandler(&console);
    logic().NotifyBoostListeners("Unknown", {});
    EXPECT_EQ(logic().GetBoosts().size(), 1u);
    logic().ClearBoosts();  // would reset a null boost had the lookup added an entry
    EXPECT_TRUE(logic().GetBoosts().empty());
    logic().NotifyBoostListeners("Known", {});
    EXPECT_TRUE(console.calls.empty());
    // The handler list outlives the boosts.
    logic().NotifyMultiplierChanged(2.9f);
    EXPECT_EQ(console.calls, std::vector<std::string>{"multiplier:2"});
    logic().RemoveHandler(&console);
}

TEST_F(BoostTest, HandlerNotifications) {
    RecordingBoostListener a;
    RecordingBoostListener b;
    logic().AddHandler(&a);
    logic().AddHandler(&b);
    logic().AddHandler(&a);
    logic().NotifyBoostEvent("Cells", 2, 6, 100, 3, 1);
    logic().NotifyCellProperties("Cells", 1);
    logic().NotifyUIStateChange("Ui", true, "STATE", "INFO", "PROGRESS", 0, 0.0f);
    logic().RemoveHandler(&a);
    logic().RemoveHandler(&b);
    logic().RemoveHandler(&b);  // absent: nothing
    logic().NotifyMultiplierChanged(-0.5f);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"cell:Cells:2,6,100,3,1", "cell:Cells:2,6,100,3,1",
                                                 "cellend:Cells:1", "cellend:Cells:1", "ui:Ui:1:STATE:INFO:PROGRESS",
                                                 "ui:Ui:1:STATE:INFO:PROGRESS", "multiplier:0"}));
    EXPECT_EQ(b.Count("cell:"), 1);
    EXPECT_EQ(b.Count("multiplier"), 0);
    logic().RemoveHandler(&a);
}

TEST_F(BoostTest, TheDuduOfABoardOperationReachTheBoostsListeners) {
    auto boost = MakeBoost("Detonate", {});
    RecordingBoostListener view;
    boost->AddFeedbackListener(&view);
    logic().SetBoosts({boost.get()});
    Gem gem;
    logic().NotifyBoostListeners("Detonate", {&gem, &gem});
    EXPECT_EQ(view.calls, std::vector<std::string>{"dudu:Detonate:2"});
}

TEST_F(BoostTest, ADestroyedBoostLeavesTheRegister) {
    auto boost = MakeBoost("Gone", {kTriggerTimeTick});
    logic().SetBoosts({boost.get()});
    boost.reset();
    EXPECT_EQ(logic().FindBoost("Gone"), nullptr);
    engine.NewGame(1, false, false, 0);
    engine.Resume();
    engine.Update();  // the clock no longer calls the destroyed boost
}

// ---- The boost's own triggers --------------------------------------------------------------------

// A refusal is told for a press and for a trigger whose conditions were checked and failed: the
// clock's ticks of a boost that fires at the round's start (and charges on ticks) are not refused.
TEST_F(BoostTest, ARefusalIsToldOnlyForATriggerWithConditions)
{
    engine.NewGame(5, false, false, 0);
    auto boost = MakeBoost("Passive", {});
    boost->SetAvailable(true);
    BoostV2::NodeMap compute{{kTriggerTimeTick, {Node("charge")}}};
    BoostV2::NodeMap activation{{kTriggerGameBegin, {Node("begin", JournalNode::kTrue)}},
                                {kTriggerMatch, {Node("match", JournalNode::kFalse)}},
                                {kTriggerClick, {Node("press", JournalNode::kFalse)}}};
    boost->SetComputeNodes(compute);
    boost->SetActivationNodes(activation);
    RecordingBoostListener view;
    boost->AddFeedbackListener(&view);
    const struct {
        const char* trigger;
        std::vector<std::string> told;
    } kCases[] = {
        {kTriggerGameBegin, {"activated:Passive"}},
        {kTriggerTimeTick, {}},
        {kTriggerSpecialGemBlast, {}},
        {kTriggerMatch, {"refused:Passive"}},
        {kTriggerClick, {"refused:Passive"}},
    };
    for (const auto& test : kCases) {
        SCOPED_TRACE(test.trigger);
        view.calls.clear();
        boost->Trigger(test.trigger);
        EXPECT_EQ(view.calls, test.told);
    }
}

TEST_F(BoostTest, ComputeScriptsStopAfterAFalseResult) {
    auto boost = MakeBoost("B", {});
    boost->SetAvailable(true);
    BoostV2::NodeMap compute{{kTriggerClick, {Node("a"), Node("b", JournalNode::kFalse), Node("c")}}};
    boost->SetComputeNodes(compute);
    boost->RunComputeNodes(kTriggerClick);
    EXPECT_EQ(journal, (std::vector<std::string>{"a@B", "b@B"}));
    journal.clear();
    boost->RunComputeNodes("Nothing");
    EXPECT_TRUE(journal.empty());
}

TEST_F(BoostTest, ActivationNeedsEveryConditionTrue) {
    struct Row {
        const char* what;
        std::vector<JournalNode::Result> conditions;
        bool present;
        bool expected;
    };
    const Row rows[] = {
        {"all true", {JournalNode::kTrue, JournalNode::kTrue}, true, true},
        {"empty list", {}, true, true},
        {"one false", {JournalNode::kTrue, JournalNode::kFalse}, true, false},
        {"a number", {JournalNode::kNumber}, true, false},
        {"nothing", {JournalNode::kNone}, true, false},
        {"no entry", {}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto boost = MakeBoost("B", {});
        BoostV2::NodeMap activation;
        if (row.present) {
            BoostV2::NodeList& list = activation[kTriggerClick];
            for (auto result : row.conditions) list.push_back(Node("cond", result));
        }
        boost->SetActivationNodes(activation);
        EXPECT_EQ(boost->CheckActivation(kTriggerClick), row.expected);
    }
}

TEST_F(BoostTest, ALiveFiringIsRecordedAndRunsTheActions) {
    engine.NewGame(5, false, false, 0);
    auto boost = MakeBoost("Zap", {});
    boost->SetAvailable(true);
    BoostV2::NodeMap compute{{kTriggerClick, {Node("compute")}}};
    BoostV2::NodeMap activation{{kTriggerClick, {Node("ready", JournalNode::kTrue)}}};
    boost->SetComputeNodes(compute);
    boost->SetActivationNodes(activation);
    boost->SetActions({Node("act1"), Node("act2")});
    RecordingBoostListener view;
    boost->AddFeedbackListener(&view);
    logic().SetBoosts({boost.get()});

    boost->OnClicked("Other");  // another boost's button
    EXPECT_TRUE(journal.empty());
    boost->OnClicked("Zap");
    EXPECT_EQ(journal, (std::vector<std::string>{"compute@Zap", "ready@", "act1@Zap", "act2@Zap"}));
    EXPECT_EQ(boost->GetClickCount(), 1u);
    EXPECT_EQ(boost->GetActivationCount(), 1u);
    EXPECT_EQ(view.calls, std::vector<std::string>{"activated:Zap"});
    const ReplayData* last = engine.GetReplayLog().back();
    EXPECT_EQ(last->GetCode(), KruspLogic::kCodeBoostCommand);
    EXPECT_EQ(last->GetField(2), "Zap");
    EXPECT_EQ(last->GetField(3), kTriggerClick);
}

TEST_F(BoostTest, AnUnavailableBoostRunsOnlyGameBegin) {
    auto boost = MakeBoost("B", {});
    BoostV2::NodeMap compute;
    for (const char* trigger : {kTriggerClick, kTriggerTimeTick, kTriggerMatch, kTriggerSpecialGemBlast,
                                kTriggerGameBegin}) {
        compute[trigger] = {Node(trigger)};
    }
    boost->SetComputeNodes(compute);
    RecordingBoostListener view;
    boost->AddFeedbackListener(&view);
    for (const char* trigger : {kTriggerClick, kTriggerTimeTick, kTriggerMatch, kTriggerSpecialGemBlast}) {
        boost->Trigger(trigger);
    }
    boost->Trigger(kTriggerGameBegin);
    // GameBegin runs; with no conditions for it the boost does not fire, and nothing was refused.
    EXPECT_EQ(journal, std::vector<std::string>{"GameBegin@B"});
    EXPECT_TRUE(view.calls.empty());
    journal.clear();
    boost->SetImmuneToBlockingEvents(true);
    boost->Trigger(kTriggerTimeTick);
    EXPECT_EQ(journal, std::vector<std::string>{"TimeTick@B"});
}

TEST_F(BoostTest, LevelsRunOnlyTheirOwnUpgradeEntry) {
    auto boost = MakeBoost("B", {});
    boost->SetLevelTable({{{Node("first")}}, {{Node("second1"), Node("second2")}}, {}});
    boost->SetLevel(0);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(boost->GetLevel(), 1);
    boost->SetLevel(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"second1@", "second2@"}));
    EXPECT_EQ(boost->GetLevel(), 3);
    journal.clear();
    boost->SetLevel(4);
    boost->SetLevel(-1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(BoostTest, AReplayedClickCountsLikeTheLiveOne) {
    engine.NewGame(5, false, true, 0);
    auto boost = MakeBoost("Zap", {});
    boost->SetAvailable(true);
    BoostV2::NodeMap activation{{kTriggerClick, {Node("ready", JournalNode::kTrue)}}};
    boost->SetActivationNodes(activation);
    boost->SetActions({Node("act")});
    logic().SetBoosts({boost.get()});
    const size_t logged = engine.GetReplayLog().size();
    // In a replay a press only checks; the recorded firing fires.
    boost->OnClicked("Zap");
    EXPECT_EQ(journal, std::vector<std::string>{"ready@"});
    journal.clear();
    boost->Activate(kTriggerClick);
    EXPECT_EQ(journal, (std::vector<std::string>{"ready@", "act@Zap"}));
    EXPECT_EQ(boost->GetClickCount(), 2u);
    EXPECT_EQ(boost->GetActivationCount(), 1u);
    EXPECT_EQ(engine.GetReplayLog().size(), logged);
}

TEST_F(BoostTest, ResetStampsAndResetsComputeAndActionNodes) {
    auto boost = MakeBoost("B", {});
    BoostV2::NodeMap compute{{kTriggerTimeTick, {Node("c")}}};
    BoostV2::NodeMap activation{{kTriggerTimeTick, {Node("a")}}};
    boost->SetComputeNodes(compute);
    boost->SetActivationNodes(activation);
    boost->SetActions({Node("x")});
    boost->Reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"reset:c@B", "reset:x@B"}));
}

TEST_F(BoostTest, SpecialGemBlastsCountOnlyWithTheParameter) {
    engine.NewGame(5, false, false, 0);
    auto boost = MakeBoost("Blaster", {});
    boost->SetAvailable(true);
    BoostV2::NodeMap compute{{kTriggerSpecialGemBlast, {Node("blast")}}};
    boost->SetComputeNodes(compute);
    RecordingBoostListener view;
    boost->AddFeedbackListener(&view);
    logic().SetBoosts({boost.get()});
    Gem gem;
    gem.SetKind(kGemFlame);
    engine.NotifySpecialGemTriggered(&gem);
    EXPECT_TRUE(journal.empty());  // without "isRGIncluded" nothing reacts

    NumberDataTypeNode included(0.0f);
    ParameterHolderNode parameter("isRGIncluded", &included);
    boost->SetParameterNodes({&parameter});
    engine.NotifySpecialGemTriggered(&gem);
    EXPECT_EQ(journal, std::vector<std::string>{"blast@Blaster"});
    EXPECT_EQ(view.Count("feedback:8:1"), 1);
}

} // namespace boost_v2_logic_test
} // namespace KruspTest
