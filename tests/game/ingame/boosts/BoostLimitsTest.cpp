/*
 * Runs the boost limit rules against a recording slot, without a scene or a real view. Each
 * evaluation takes a slot, a boost described by its parameter table and the state of the round,
 * and the tests then read back the state, text, progress, markers and sounds the slot was given.
 * The tables start every case on a new slot, because the outcome depends on the state the slot is
 * already in. Further tests cover which limit kind wins when several parameters are held, and how
 * a parameter table is refilled from a boost's nodes across calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/ingame/boosts/BoostLimits.h"

namespace boost_limits_test {

namespace S = Tavo::BoostSlotState;

// A slot that records what the evaluation does to it.
class SlotStandIn : public Tavo::IBoostLimitSlot {
public:
    int32_t GetState() const override { return state; }
    void SetState(int32_t s) override
    {
        // Setting the current state again is not recorded, so statesSet lists real changes and an
        // empty list means the state never moved.
        if (s == state) return;
        state = s;
        statesSet.push_back(s);
    }
    bool IsSuspended() const override { return suspended; }
    bool IsForcedDisplay() const override { return forced; }
    void SetLimitText(const std::string& t) override
    {
        text = t;
        ++textWrites;
    }
    bool HasProgressTimer() const override { return hasProgress; }
    // Marker heights are checked against this value: 2 of 4 moves gives 60 and 1 of 4 blasts gives
    // 30.
    float GetProgressHeight() const override { return 120.0f; }
    void SetProgressPercent(float p) override { percent = p; }
    // The flag is stored as 0 or 1 so that the initial -1 can still mean that the evaluation never
    // called this; gemVisible and crossCollector work the same way.
    void SetProgressBarMode(bool b) override { barMode = b ? 1 : 0; }
    void SetMovesMarker(bool v, float y) override
    {
        movesMarker = v;
        movesMarkerY = y;
    }
    void SetBlastMarker(bool v, float y) override
    {
        blastMarker = v;
        blastMarkerY = y;
    }
    void SetGemVisible(bool v) override { gemVisible = v ? 1 : 0; }
    void ShowColourGem(const std::string& colour) override { colourGem = colour; }
    void SetCrossCollectorActive(bool a) override { crossCollector = a ? 1 : 0; }
    void PlayExtraTimePresentation(int32_t s) override { presentationSeconds = s; }
    void PostSound(const std::string& e) override { sounds.push_back(e); }

    // Tests write this directly to choose the starting state, which bypasses SetState and so
    // leaves statesSet empty.
    int32_t state = 0;
    std::vector<int32_t> statesSet;
    bool suspended = false;
    bool forced = false;
    bool hasProgress = true;
    // A marker no evaluation is expected to write, which separates a limit text left alone from
    // one set to some value.
    std::string text = "<unset>";
    int textWrites = 0;
    float percent = -1;
    int barMode = -1;
    bool movesMarker = false;
    float movesMarkerY = -1;
    bool blastMarker = false;
    float blastMarkerY = -1;
    int gemVisible = -1;
    std::string colourGem;
    int crossCollector = -1;
    int32_t presentationSeconds = -1;
    std::vector<std::string> sounds;
};

// Builds a boost that reacts to clicks unless told otherwise. The name matters in some tests,
// since the colour gem and the activation sound depend on it.
Tavo::BoostLimitBoost Boost(std::map<std::string, float> parameters, bool click = true, bool match = false,
                            const std::string& name = "Blast")
{
    Tavo::BoostLimitBoost boost;
    boost.name = name;
    boost.hasClick = click;
    boost.hasMatch = match;
    boost.parameters = std::move(parameters);
    return boost;
}

// One evaluation: the slot starts in startState, is evaluated once with the boost and the round,
// and is then compared with the last three fields.
struct Case {
    const char* name;
    Tavo::BoostLimitBoost boost;
    int32_t startState;
    Tavo::BoostLimitRound round;
    int32_t state;         // expected afterwards
    const char* text;      // expected limit text ("<unset>" when never written)
    float percent;         // expected progress, -1 when never set
};

// Every case gets its own slot, so no text or progress carries over, and the trace adds the case's
// name to a failure message.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotStandIn slot;
        slot.state = c.startState;
        Tavo::EvaluateBoostLimits(slot, c.boost, c.round);
        EXPECT_EQ(slot.state, c.state);
        EXPECT_EQ(slot.text, c.text);
        EXPECT_FLOAT_EQ(slot.percent, c.percent);
    }
}

// Expected as limit text for a boost without a limit, and for a click boost whose waiting time is
// complete.
const char* const kInfinity = "\xE2\x88\x9E";

TEST(BoostLimitsTest, KindIsChosenByTheFirstParameterHeld)
{
    using K = Tavo::BoostLimitKind;
    EXPECT_EQ(Tavo::ChooseBoostLimitKind(Boost({})), K::None);
    // The priority belongs to the rule and not to the table: manualMoveLimit sorts first in the
    // map, yet usageCount decides the kind.
    EXPECT_EQ(Tavo::ChooseBoostLimitKind(Boost({{"manualMoveLimit", 2}, {"usageCount", 1}})), K::UsageCount);
    // A cool-off limit makes this a time boost even though timeToAdd is also present, and the next
    // line shows timeToAdd winning over the gem blast limit.
    EXPECT_EQ(Tavo::ChooseBoostLimitKind(Boost({{"coolOffTimeLimit", 2}, {"timeToAdd", 1}})), K::Time);
    EXPECT_EQ(Tavo::ChooseBoostLimitKind(Boost({{"timeToAdd", 1}, {"specialGemBlastLimit", 1}})), K::ExtraTime);
    EXPECT_EQ(Tavo::ChooseBoostLimitKind(Boost({{"specialGemBlastLimit", 1}})), K::SpecialGemBlast);
}

TEST(BoostLimitsTest, OnlyATimeLimitCountsTime)
{
    // The answer follows the chosen kind rather than the mere presence of a time parameter:
    // usageCount together with timeDelta gives false, because the usage count is chosen first. A
    // boost that adds time does not count time either.
    const struct {
        std::map<std::string, float> parameters;
        bool countsTime;
    } cases[] = {
        {{{"timeDelta", 300}, {"timeCounter", 0}}, true},
        {{{"coolOffTimeLimit", 200}}, true},
        {{{"usageCount", 1}, {"timeDelta", 300}}, false},
        {{{"manualMoveLimit", 2}}, false},
        {{{"timeToAdd", 500}}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tavo::BoostCountsTime(c.parameters), c.countsTime) << c.parameters.size() << " parameters";
}

// The table refilled each tick keeps its entries while the boost's names stay, takes the new
// values, and is made again (nothing of the old left) once the names differ.
TEST(BoostLimitsTest, ARefilledParameterTableFollowsTheBoostsNodes)
{
    KruspCore::NumberDataTypeNode allowed{3};
    KruspCore::NumberDataTypeNode made{0};
    KruspCore::NumberDataTypeNode later{7};
    KruspCore::ParameterHolderNode usageCount{"usageCount", &allowed};
    KruspCore::ParameterHolderNode used{"currentUsageCount", &made};
    KruspCore::ParameterHolderNode usedAgain{"currentUsageCount", &later};
    KruspCore::ParameterHolderNode moves{"manualMoveLimit", &allowed};
    KruspCore::BoostV2 boost{nullptr};
    std::map<std::string, float> table;
    // Carries what the fill remembers from one call to the next, so it has to stay paired with the
    // same table throughout the test.
    Tavo::BoostParameterEntries entries;

    // The null node in the middle is skipped, leaving two entries for three nodes.
    boost.SetParameterNodes({&usageCount, nullptr, &used});
    Tavo::FillBoostParameterTable(boost, table, entries);
    const std::map<std::string, float> first = {{"usageCount", 3}, {"currentUsageCount", 0}};
    EXPECT_EQ(table, first);
    EXPECT_EQ(table, Tavo::BoostParameterTable(boost));
    // A std::map iterator stays valid as long as its element is not erased, so finding the same
    // iterator after the next fill shows the entry was updated in place and not made again.
    const auto kept = table.find("currentUsageCount");

    // Changing the node's value alone does not touch the table; the new 2 appears after the next
    // fill.
    made.SetValue(2);
    Tavo::FillBoostParameterTable(boost, table, entries);
    const std::map<std::string, float> second = {{"usageCount", 3}, {"currentUsageCount", 2}};
    EXPECT_EQ(table, second);
    EXPECT_EQ(table.find("currentUsageCount"), kept);

    // The rows run in order on the same table, so each begins with the entries of the one before.
    // When two nodes share a name the later one wins: values 2 then 7 give 7, and the reverse
    // order gives 2.
    const struct {
        std::vector<KruspCore::ParameterHolderNode*> nodes;
        std::map<std::string, float> table;
    } cases[] = {
        {{&moves, &used}, {{"manualMoveLimit", 3}, {"currentUsageCount", 2}}},
        {{&usageCount}, {{"usageCount", 3}}},
        {{&usageCount, &used, &usedAgain}, {{"usageCount", 3}, {"currentUsageCount", 7}}},
        {{&usageCount, &usedAgain, &used}, {{"usageCount", 3}, {"currentUsageCount", 2}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        boost.SetParameterNodes(c.nodes);
        Tavo::FillBoostParameterTable(boost, table, entries);
        EXPECT_EQ(table, c.table) << c.nodes.size() << " nodes";
        // The second fill meets unchanged names and must give the same result, including for the
        // rows with a repeated name. The table built from scratch serves as a cross-check.
        Tavo::FillBoostParameterTable(boost, table, entries);
        EXPECT_EQ(table, c.table) << c.nodes.size() << " nodes, filled again";
        EXPECT_EQ(table, Tavo::BoostParameterTable(boost)) << c.nodes.size() << " nodes";
    }
}

TEST(BoostLimitsTest, NoLimitAndUsageCount)
{
    const Tavo::BoostLimitRound idle;
    Tavo::BoostLimitRound busy;
    busy.boardEventRunning = true;
    // The text is the allowed uses minus those made, so 3 and 1 give "2". Uses left lead to state
    // 8, a full charge of 5 out of 5 to 10, and none left to 12. States 9 and 11 are kept while a
    // press plays, though the text is still written. During a board event the slot goes to 12 but
    // still shows its 3 uses.
    RunCases({
        {"no limit from invalid", Boost({}), 0, idle, 17, kInfinity, -1},
        {"no limit settled", Boost({}), 17, idle, 17, "<unset>", -1},
        {"no limit rewrites in proc", Boost({}), 18, idle, 18, kInfinity, -1},
        {"two uses left", Boost({{"usageCount", 3}, {"currentUsageCount", 1}}), 0, idle, 8, "2", -1},
        {"charged", Boost({{"usageCount", 3}, {"currentUsageCount", 1}, {"maxCharge", 5}, {"currentCharge", 5}}), 0,
         idle, 10, "2", -1},
        {"spent", Boost({{"usageCount", 3}, {"currentUsageCount", 3}}), 8, idle, 12, "0", -1},
        {"spent while the press plays", Boost({{"usageCount", 3}, {"currentUsageCount", 3}}), 9, idle, 9, "0", -1},
        {"spent while the charged press plays", Boost({{"usageCount", 1}, {"currentUsageCount", 1}}), 11, idle, 11, "0",
         -1},
        {"uses left while the press plays", Boost({{"usageCount", 3}, {"currentUsageCount", 1}}), 9, idle, 9, "2", -1},
        {"charge left while the charged press plays",
         Boost({{"usageCount", 3}, {"currentUsageCount", 1}, {"maxCharge", 1}, {"currentCharge", 1}}), 11, idle, 11,
         "2", -1},
        {"fraction truncated", Boost({{"usageCount", 2.9f}, {"currentUsageCount", 0}}), 0, idle, 8, "2", -1},
        {"board event blocks", Boost({{"usageCount", 3}, {"currentUsageCount", 0}}), 8, busy, 12, "3", -1},
    });
}

TEST(BoostLimitsTest, Moves)
{
    const Tavo::BoostLimitRound idle;
    Tavo::BoostLimitRound busy;
    busy.boardEventRunning = true;
    Tavo::BoostLimitRound over;
    over.clockOver = true;
    // Progress is the counter over the limit: 2 of 4 gives 50 in state 2, and 4 of 4 gives 100 in
    // state 3. A board event or a finished clock leads to 12 before any progress is set, even with
    // the counter full. A limit of -1 gives 20, and a slot in state 4 is not moved.
    RunCases({
        {"not usable", Boost({{"manualMoveLimit", -1}}), 0, idle, 20, "<unset>", -1},
        {"half way", Boost({{"manualMoveLimit", 4}, {"moveCounter", 2}}), 0, idle, 2, "<unset>", 50},
        {"ready", Boost({{"manualMoveLimit", 4}, {"moveCounter", 4}}), 2, idle, 3, "<unset>", 100},
        {"ready while a board event runs", Boost({{"manualMoveLimit", 4}, {"moveCounter", 4}}), 3, busy, 12,
         "<unset>", -1},
        {"clock over", Boost({{"manualMoveLimit", 4}, {"moveCounter", 1}}), 2, over, 12, "<unset>", -1},
        {"pressed state left alone", Boost({{"manualMoveLimit", 4}, {"moveCounter", 1}}), 4, idle, 4, "<unset>", -1},
    });

    SlotStandIn slot;
    Tavo::EvaluateBoostLimits(slot, Boost({{"manualMoveLimit", 4}, {"moveCounter", 2}}), idle);
    EXPECT_TRUE(slot.movesMarker);
    EXPECT_FLOAT_EQ(slot.movesMarkerY, 60.0f);  // half of the 120-point bar
    EXPECT_EQ(slot.gemVisible, 0);

    // The counter is full, so a slot that was not suspended would change to ready here; suspension
    // has to stop that change.
    SlotStandIn suspended;
    suspended.suspended = true;
    Tavo::EvaluateBoostLimits(suspended, Boost({{"manualMoveLimit", 4}, {"moveCounter", 4}}), idle);
    EXPECT_TRUE(suspended.statesSet.empty());
}

TEST(BoostLimitsTest, ColourBlastShowsTheLastMatchedColour)
{
    Tavo::BoostLimitRound round;
    round.lastMatchColour = "green";
    SlotStandIn slot;
    // Starting from 2 with 3 of 3 moves makes the evaluation perform the change to ready, and the
    // gem then takes the round's last matched colour.
    slot.state = 2;
    Tavo::EvaluateBoostLimits(slot, Boost({{"manualMoveLimit", 3}, {"moveCounter", 3}}, true, false, "ColorBlast"),
                              round);
    EXPECT_EQ(slot.state, 3);
    EXPECT_EQ(slot.colourGem, "green");

    // Same counter, round and starting state, but with the default name, so the difference in the
    // gem comes from the name alone.
    SlotStandIn other;
    other.state = 2;
    Tavo::EvaluateBoostLimits(other, Boost({{"manualMoveLimit", 3}, {"moveCounter", 3}}), round);
    EXPECT_EQ(other.colourGem, "");
}

TEST(BoostLimitsTest, Time)
{
    const Tavo::BoostLimitRound idle;
    Tavo::BoostLimitRound busy;
    busy.boardEventRunning = true;
    // Click boosts wait in state 5 and become ready in 6, while automatic ones run in 14 and
    // return there from 16. Progress is elapsed over limit, so 50 of 200 and a cool-off of 100 of
    // 400 both give 25. A board event sends the click boost to 12 but lets the automatic one carry
    // on. The step from 0 into waiting sets no progress yet.
    RunCases({
        {"not usable", Boost({{"timeDelta", -1}}), 8, idle, 12, "0", -1},
        {"click boost starts waiting", Boost({{"timeDelta", 100}, {"timeCounter", 0}}), 0, idle, 5, "<unset>", -1},
        {"click boost waiting", Boost({{"timeDelta", 200}, {"timeCounter", 50}}), 5, idle, 5, "<unset>", 25},
        {"click boost ready", Boost({{"timeDelta", 200}, {"timeCounter", 200}}), 5, idle, 6, kInfinity, 100},
        {"click boost blocked", Boost({{"timeDelta", 200}, {"timeCounter", 50}}), 5, busy, 12, "<unset>", -1},
        {"cool-off", Boost({{"coolOffTimeLimit", 400}, {"coolOffCounter", 100}}), 5, idle, 5, "<unset>", 25},
        {"automatic boost starts", Boost({{"timeDelta", 100}}, false), 0, idle, 14, "<unset>", -1},
        {"automatic boost not blocked", Boost({{"timeDelta", 100}, {"timeCounter", 10}}, false), 14, busy, 14,
         "<unset>", 10},
        {"automatic boost fired goes back to waiting", Boost({{"timeDelta", 100}, {"timeCounter", 10}}, false), 16,
         idle, 14, "<unset>", 10},
    });

    // Expecting 0 rather than -1 proves that the evaluation did choose the radial mode and did not
    // merely leave the bar untouched.
    SlotStandIn radial;
    Tavo::EvaluateBoostLimits(radial, Boost({{"timeDelta", 100}}), Tavo::BoostLimitRound());
    EXPECT_EQ(radial.barMode, 0);
}

TEST(BoostLimitsTest, ExtraTime)
{
    // Times here are in hundredths of a second, as 500 is presented as 5 seconds. With 3000 left
    // the boost waits in state 13, and at 100, the last second, it moves on to 14. Adding 50
    // rounds down to no whole second, so that slot keeps its state and text.
    Tavo::BoostLimitRound waiting;
    waiting.timeLeft = 3000;
    waiting.pendingExtraTime = 500;
    Tavo::BoostLimitRound lastSecond;
    lastSecond.timeLeft = 100;
    RunCases({
        {"waiting for the end", Boost({{"timeToAdd", 500}}, false), 0, waiting, 13, "1", -1},
        {"under a second is nothing", Boost({{"timeToAdd", 50}}, false), 0, waiting, 0, "<unset>", -1},
        {"last second", Boost({{"timeToAdd", 500}}, false), 13, lastSecond, 14, "<unset>", -1},
    });
    struct Shown {
        float timeToAdd;
        int32_t seconds;
    } shown[] = {{500, 5}, {1500, 15}};
    for (const Shown& s : shown) {
        SlotStandIn slot;
        slot.state = 13;
        Tavo::EvaluateBoostLimits(slot, Boost({{"timeToAdd", s.timeToAdd}}, false), lastSecond);
        EXPECT_EQ(slot.presentationSeconds, s.seconds);
    }
    // Without a progress timer there is nothing to play the presentation on, so the slot must stay
    // in 13 instead of moving to 14.
    SlotStandIn noTimer;
    noTimer.state = 13;
    noTimer.hasProgress = false;
    Tavo::EvaluateBoostLimits(noTimer, Boost({{"timeToAdd", 500}}, false), lastSecond);
    EXPECT_EQ(noTimer.presentationSeconds, -1);
    EXPECT_EQ(noTimer.state, 13);
}

TEST(BoostLimitsTest, SpecialGemBlast)
{
    // The name is chosen here because it becomes part of the sound event: "Burst" yields
    // "Play_Burst_activation".
    const auto full = Boost({{"specialGemBlastLimit", 3}, {"specialGemBlastCounter", 3}}, true, false, "Burst");
    SlotStandIn slot;
    slot.state = 2;
    Tavo::EvaluateBoostLimits(slot, full, Tavo::BoostLimitRound());
    EXPECT_EQ(slot.state, 3);
    EXPECT_EQ(slot.sounds, std::vector<std::string>{"Play_Burst_activation"});
    EXPECT_EQ(slot.crossCollector, 1);
    EXPECT_FALSE(slot.blastMarker);

    // Ready already: nothing again.
    Tavo::EvaluateBoostLimits(slot, full, Tavo::BoostLimitRound());
    // The sound belongs to the change into state 3, so evaluating a slot that is already there
    // must not post it a second time.
    EXPECT_EQ(slot.sounds.size(), 1u);

    // One of four blasts moves a new slot to 2 and puts the marker at a quarter of the bar: 120 /
    // 4 = 30. Once the limit is reached, as above, the marker is hidden.
    SlotStandIn partial;
    Tavo::EvaluateBoostLimits(partial, Boost({{"specialGemBlastLimit", 4}, {"specialGemBlastCounter", 1}}),
                              Tavo::BoostLimitRound());
    EXPECT_EQ(partial.state, 2);
    EXPECT_TRUE(partial.blastMarker);
    EXPECT_FLOAT_EQ(partial.blastMarkerY, 30.0f);

    // The final phase of the round outranks a full counter: the same boost that became ready above
    // is now blocked, and its cross collector is switched off.
    Tavo::BoostLimitRound hurrah;
    hurrah.lastHurrahRunning = true;
    SlotStandIn late;
    late.state = 2;
    Tavo::EvaluateBoostLimits(late, full, hurrah);
    EXPECT_EQ(late.state, 12);
    EXPECT_EQ(late.crossCollector, 0);
}

TEST(BoostLimitsTest, CharacterFinisherAndForcedDisplay)
{
    Tavo::BoostLimitRound finisher;
    finisher.characterFinisherActive = true;
    // While the finisher is active, a boost with a click or match trigger is blocked in 12 and one
    // with neither goes to 20. An immune boost is evaluated as usual, and with 2 uses and no count
    // of uses made it reaches 8.
    struct Row {
        bool click, match, immune;
        int32_t state;
    } rows[] = {{true, false, false, 12}, {false, true, false, 12}, {false, false, false, 20}, {true, false, true, 8}};
    for (const Row& r : rows) {
        auto boost = Boost({{"usageCount", 2}}, r.click, r.match);
        boost.immune = r.immune;
        SlotStandIn slot;
        Tavo::EvaluateBoostLimits(slot, boost, finisher);
        EXPECT_EQ(slot.state, r.state);
    }
    // Without the forced display this boost would go to 8 and write "2". A forced slot must
    // receive neither, or the evaluation would overwrite what was forced on it.
    SlotStandIn forced;
    forced.forced = true;
    Tavo::EvaluateBoostLimits(forced, Boost({{"usageCount", 2}}), Tavo::BoostLimitRound());
    EXPECT_TRUE(forced.statesSet.empty());
    EXPECT_EQ(forced.textWrites, 0);
}

} // namespace boost_limits_test
