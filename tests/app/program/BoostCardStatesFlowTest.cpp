// A new player's round as the program draws it, under Xvfb against the local game server, with
// one boost's limits or triggers changed on the server: the boost's card plays the looks of the
// states those limits lead it through (waiting on moves or on time, super-charged, passive), its
// clock ticks where it waits on time, and the strip over it shows what its script says it counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "RoundSlotShots.h"
#include "TimelineShots.h"

namespace {
namespace boostcards {

using TavoProgramTest::kSlotX;
using TavoProgramTest::kSlotY;
using TavoProgramTest::kToRound;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// The pieces of a boost's script in the server's document form.
Json::Value Number(double value)
{
    Json::Value node;
    node["Number"]["value"] = value;
    return node;
}
Json::Value Text(const std::string& value)
{
    Json::Value node;
    node["String"]["value"] = value;
    return node;
}
Json::Value Property(const std::string& name)
{
    Json::Value node;
    node["LocalProperties"]["value"] = name;
    return node;
}
// A step `action` with its two operands.
Json::Value Step(const std::string& action, const Json::Value& first, const Json::Value& second)
{
    Json::Value node;
    node[action]["val1"] = first;
    node[action]["val2"] = second;
    return node;
}
Json::Value Parameter(const std::string& name, double value)
{
    Json::Value node;
    node["Parameter"]["name"] = name;
    node["Parameter"]["value"] = value;
    return node;
}
Json::Value List(const std::vector<Json::Value>& items)
{
    Json::Value list;
    list["Array"]["value"] = Json::arrayValue;
    for (const Json::Value& item : items)
        list["Array"]["value"].append(item);
    return list;
}
// The scripts a boost runs on `event`.
Json::Value OnEvent(const std::string& event, const std::vector<Json::Value>& scripts)
{
    Json::Value level;
    level["Level"]["event"] = Text(event);
    level["Level"]["value"] = List(scripts);
    return List({level});
}
// The boost's script names what the strip over its card shows (the state left as it is).
Json::Value ShowOnStrip(const std::string& infoType)
{
    Json::Value node;
    Json::Value& step = node["ActionForceUIStateChange"];
    step["override"] = Number(0);
    step["state"] = Text("KEEP");
    step["infotype"] = Text(infoType);
    return node;
}

// The boost's limit: `limit` to reach, counted in `counter` (from `from`) by one on each `event`,
// which a press spends (back to 0) as it fires `action`.
void CountsUpTo(Json::Value& root, const std::string& limit, double value, const std::string& counter, double from,
                const std::string& event, const std::string& action)
{
    root["Parameters"] = List({Parameter(limit, value), Parameter(counter, from)});
    root["Upgrade"] = List({});
    root["Compute"] = OnEvent(event, {Step("ActionLessThan", Property(counter), Property(limit)),
                                      Step("ActionIncrementBy", Property(counter), Number(1))});
    Json::Value fire;
    fire[action] = Json::objectValue;
    root["Activation"] = OnEvent("Click", {Step("ActionGreaterEqualTo", Property(counter), Property(limit))});
    root["Actions"] = List({fire, Step("ActionSetValue", Property(counter), Number(0))});
}

// Plate colours (red, green, blue) of the slot's looks.
using Colour = std::function<bool(int, int, int)>;
const Colour kGreen = [](int r, int g, int b) { return g > r + 50 && g > b + 20; };
const Colour kGold = [](int r, int g, int b) { return r > 170 && g > 120 && g < r - 20 && b < 90; };
// A passive plate's flash as it fires: white fading to its teal.
const Colour kFlash = [](int r, int g, int b) { return r > 110 && g > 150 && b > 150; };
// The timer strip's violet.
const Colour kViolet = [](int r, int g, int b) { return r > g + 35 && b > g + 70; };
// A passive plate, active.
const Colour kTeal = [](int r, int g, int b) { return g > r + 50 && b > r + 60 && std::abs(g - b) < 30; };
// A passive boost's unavailable plate: grey, faded over the footer.
const Colour kGrey = [](int r, int g, int b) {
    return r > 25 && r < 110 && std::abs(r - g) < 10 && b > g - 10 && b < g + 26;
};

class BoostCardStatesFlowTest : public TavoProgramTest::RoundSlotFlowTest {
protected:
    BoostCardStatesFlowTest() : RoundSlotFlowTest("boostcards") {}

    static std::string Tap(int slot)
    {
        return "tap " + std::to_string(kSlotX[slot]) + " " + std::to_string(kSlotY) + "\n";
    }
    // The slot's clock, in the plate's lower left corner (with the room its beat takes).
    static Box Clock(int slot) { return {kSlotX[slot] - 70, kSlotY + 30, kSlotX[slot] - 30, kSlotY + 70}; }
    // The strip over the slot's plate.
    static Box Strip(int slot) { return {kSlotX[slot] - 66, kSlotY - 71, kSlotX[slot] + 66, kSlotY - 49}; }
    int StripPixels(const std::string& shot, int slot, const Colour& colour)
    {
        const Box box = Strip(slot);
        return TavoProgramTest::CountPixels(Picture(shot), box.x0, box.y0, box.x1, box.y1, [&](uint32_t p) {
            return colour(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                          static_cast<int>(p & 0xFF));
        });
    }
    // The most plate pixels of `colour` on the slot in the shots "<name>1" to "<name>3".
    int MostPlatePixels(const std::string& name, int slot, const Colour& colour)
    {
        int most = 0;
        for (int shot = 1; shot <= 3; ++shot)
            most = std::max(most, PlatePixels(Picture(name + std::to_string(shot)), slot, colour));
        return most;
    }
    // Script steps of `count` pictures "<name>0" on, one a frame.
    std::string Pictures(const std::string& name, int count)
    {
        std::string steps;
        for (int shot = 0; shot < count; ++shot)
            steps += "shot " + At(name + std::to_string(shot) + ".png") + "\n";
        return steps;
    }
    // The look played on the slot in the looks "<name>0" on, at two frames at least: it moved on.
    void ExpectLookAdvances(const std::string& name, int count, int slot, const std::string& animation)
    {
        const std::vector<int> frames = FramesInLooks(name, count, TavoProgramTest::kSlotNode[slot], animation);
        EXPECT_GE(std::set<int>(frames.begin(), frames.end()).size(), 2u)
            << animation << " on " << TavoProgramTest::kSlotNode[slot] << " in " << frames.size() << " of " << count
            << " looks\n"
            << TavoProgramTest::FileText(At(name + "0.txt"));
    }
    // The first of the looks "<name><from>" to "<name><to - 1>" that sees `animation` played on
    // the slot; `to` when none does.
    int FirstLookWith(const std::string& name, int from, int to, int slot, const std::string& animation)
    {
        for (int look = from; look < to; ++look)
            if (Frame(ReadScreenTexts(At(name + std::to_string(look) + ".txt")), slot, animation) >= 0)
                return look;
        return to;
    }
};

// A card that waits, then is ready, is pressed and waits again.
struct WaitingCard {
    const char* name;
    const char* boost;
    int slot;
    std::function<void(Json::Value&)> limits;
    std::string toReady;         // script steps that make the card ready
    Colour readyPlate;           // the plate, ready
    const char* readyLook;       // looped while ready
    const char* lookAfterPress;  // played once after the press
    bool readyAgainAfterPress;   // the press leaves it ready (in another look) rather than waiting
    bool clock;                  // it waits on time: its clock is shown and ticks
    bool halfFilled;             // waiting, half its limit reached: half its ready picture is shown
};

void PrintTo(const WaitingCard& card, std::ostream* out) { *out << card.name; }

std::vector<WaitingCard> WaitingCards()
{
    return {
        // Moves: two matches, one counted already; one matching swap of the player's (the new
        // player's known first board: column 3 of rows 0 and 1 lines up three gems of colour 2)
        // fills it.
        {"Moves", "Scrambler", 0,
         [](Json::Value& root) {
             CountsUpTo(root, "manualMoveLimit", 2, "moveCounter", 1, "Match", "ActionScrambleDudu");
         },
         "waitlog colours 3162657557352253242577161512722477155375466751647415726114215332\ntap 285 249\ntap 285 318\n",
         kGreen, "animation_Interactive_Active", "animation_Interactive_Condition_Moves", false, false, true},
        // Time: the clock's ticks fill it.
        {"Timer", "Detonator", 1,
         [](Json::Value& root) {
             CountsUpTo(root, "timeDelta", 600, "timeCounter", 0, "TimeTick", "ActionDetonateDudu");
         },
         "", kGreen, "animation_Interactive_Active", "animation_Interactive_Condition_Timer", false, true, false},
        // Super-charged: charged from the start, a press spends the charge and leaves it an
        // ordinary ready boost with its second use left.
        {"SuperCharged", "Detonator", 1,
         [](Json::Value& root) {
             root["Parameters"]["Array"]["value"][0]["Parameter"]["value"] = 2;
             root["Parameters"]["Array"]["value"].append(Parameter("maxCharge", 1));
             root["Parameters"]["Array"]["value"].append(Parameter("currentCharge", 1));
             root["Actions"]["Array"]["value"].append(Step("ActionSetValue", Property("currentCharge"), Number(0)));
         },
         "", kGold, "animation_Interactive_SuperCharged_Active", "animation_Interactive_SuperCharged_OnPress", true,
         false, false},
    };
}

class WaitingCardFlowTest : public BoostCardStatesFlowTest, public ::testing::WithParamInterface<WaitingCard> {};

// The card waits in its look, lights up in its ready look once its limit is reached, and a press
// plays its press look and brings it back to waiting (or, super-charged, to its plain ready look).
TEST_P(WaitingCardFlowTest, TheCardWaitsInItsLookThenLightsUpAndAPressSpendsIt)
{
    const WaitingCard& card = GetParam();
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeBoostAs(card.boost, card.limits));
    const std::string boost = card.boost;
    const std::string script = kToRound + "waitlog colours \nframes 20\n" + Shots("waiting", 5) + card.toReady +
                               "waitlog boost ready: " + boost + "\nframes 10\n" + Shots("ready") + Tap(card.slot) +
                               "waitlog boost fired: " + boost + "\n" + Looks("after", 24, 1) + "frames 30\n" +
                               Shots("again");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    const int slot = card.slot;

    if (!card.readyAgainAfterPress) {
        EXPECT_EQ(MostPlatePixels("waiting", slot, card.readyPlate), 0) << "ready before its limit";
    }
    EXPECT_GT(MostPlatePixels("ready", slot, card.readyPlate), 3000);
    for (int shot = 1; shot <= 3; ++shot)
        EXPECT_GE(Frame(ReadScreenTexts(At("ready" + std::to_string(shot) + ".txt")), slot, card.readyLook), 0)
            << TavoProgramTest::FileText(At("ready" + std::to_string(shot) + ".txt"));
    ExpectLookAdvances("after", 24, slot, card.lookAfterPress);
    EXPECT_EQ(MostPlatePixels("again", slot, card.readyPlate), 0) << "still in its ready look after the press";
    if (card.readyAgainAfterPress) {
        EXPECT_GT(MostPlatePixels("again", slot, kGreen), 3000) << "an ordinary ready boost";
    } else {
        // Waiting, the icon is dimmed: it differs from the ready card's.
        const int x = kSlotX[slot];
        EXPECT_GT(TavoProgramTest::ChangedPixels(Picture("ready1"), Picture("again3"), x - 50, kSlotY - 50, x + 50,
                                                 kSlotY + 50),
                  300);
    }
    if (card.halfFilled) {
        // Half its limit reached, the lower half of its ready picture is shown over the dimmed
        // icon, with the marker at the fill's edge; after the press spent it, none.
        const int x = kSlotX[slot];
        EXPECT_GT(TavoProgramTest::ChangedPixels(Picture("waiting1"), Picture("again3"), x - 50, kSlotY + 5, x + 50,
                                                 kSlotY + 50),
                  1000);
        EXPECT_LT(TavoProgramTest::ChangedPixels(Picture("waiting1"), Picture("again3"), x - 50, kSlotY - 50, x + 50,
                                                 kSlotY - 10),
                  300);
    }
    if (card.clock) {
        ExpectTimelineMoves("waiting", "FileNode_Timer", "animation_TimerTicking", Clock(slot));
    } else {
        EXPECT_TRUE(TavoProgramTest::TimelinesOn(ReadScreenTexts(At("ready1.txt")), "FileNode_Timer").empty())
            << "no clock is shown where no boost waits on time";
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, WaitingCardFlowTest, ::testing::ValuesIn(WaitingCards()),
                         [](const ::testing::TestParamInfo<WaitingCard>& info) {
                             return std::string(info.param.name);
                         });

// A passive boost (no press, no match: it fires on the clock's ticks while its condition holds)
// waits unavailable in grey until play begins, shakes its icon at each tick its condition refuses,
// and flashes its plate white each time it fires.
TEST_F(BoostCardStatesFlowTest, APassiveCardShakesWhileItsConditionRefusesAndFlashesAsItFires)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeBoostAs("ExtraTime", [](Json::Value& root) {
        root["Parameters"] = List({Parameter("ticks", 0)});
        root["Upgrade"] = List({});
        root["Compute"] = OnEvent("TimeTick", {Step("ActionIncrementBy", Property("ticks"), Number(1))});
        root["Activation"] = OnEvent("TimeTick", {Step("ActionGreaterEqualTo", Property("ticks"), Number(400)),
                                                  Step("ActionLessThan", Property("ticks"), Number(1400))});
        Json::Value show;
        show["ActionShowBlazingSpeedFeedback"]["lineAnimDuration"] = Number(0);
        show["ActionShowBlazingSpeedFeedback"]["showGlow"] = Number(0);
        root["Actions"] = List({show});
    }));
    const std::string script = kToRound + "shot " + At("start.png") + "\nwaitlog colours \n" + Looks("refused", 14) +
                               "waitlog boost fired: ExtraTime\n" + Looks("fired", 14) + Pictures("firing", 8);
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    EXPECT_GT(PlatePixels(Picture("start"), 2, kGrey), 3000);
    EXPECT_LT(PlatePixels(Picture("start"), 2, kFlash), 300);
    ExpectLookAdvances("refused", 14, 2, "animation_NonInteractive_NoProc");
    ExpectLookAdvances("fired", 14, 2, "animation_NonInteractive_Proc");
    int flash = 0;
    for (int shot = 0; shot < 8; ++shot)
        flash = std::max(flash, PlatePixels(Picture("firing" + std::to_string(shot)), 2, kFlash));
    EXPECT_GT(flash, 3000);
    // The pressable boosts beside it wait in their own unavailable look, reddish, where their faded
    // plate lies over the footer (from window row 820) as the passive one's does; above that row the
    // faded red over the round's backdrop, dimmed by a new player's brightness, mixes to a grey.
    EXPECT_LT(PlatePixels(Picture("start"), 0, kGrey, 820), 1000);
}

// A passive boost that waits on the clock (fires on its ticks once its time is full) waits in its
// look with its clock ticking and its ready picture sweeping in, and starts over each time it fires.
TEST_F(BoostCardStatesFlowTest, APassiveTimeCardFillsOnTheClockAndStartsOverEachTimeItFires)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeBoostAs("ExtraTime", [](Json::Value& root) {
        CountsUpTo(root, "timeDelta", 300, "timeCounter", 0, "TimeTick", "ActionShowBlazingSpeedFeedback");
        root["Activation"] =
            OnEvent("TimeTick", {Step("ActionGreaterEqualTo", Property("timeCounter"), Property("timeDelta"))});
    }));
    const std::string script = kToRound + "waitlog colours \nframes 10\n" + Shots("waiting", 5) +
                               "waitlog boost fired: ExtraTime\n" + Looks("restart", 24, 1);
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    const int x = kSlotX[2];
    ExpectTimelineMoves("waiting", "FileNode_Timer", "animation_TimerTicking", Clock(2));
    // The ready picture sweeps in from the left as the clock runs.
    EXPECT_GT(TavoProgramTest::ChangedPixels(Picture("waiting1"), Picture("waiting3"), x - 62, kSlotY - 62, x + 62,
                                             kSlotY + 62),
              300);
    ExpectLookAdvances("restart", 24, 2, "animation_NonInteractive_Condition_Timer");
}

// A passive boost that fires once as the round begins. With "timeToAdd" it is the time it adds
// when the clock runs out; without, it has no limit to show.
void FiresAtTheBeginning(Json::Value& root, const std::vector<Json::Value>& parameters)
{
    root["Parameters"] = List(parameters);
    root["Upgrade"] = List({});
    root.removeMember("Compute");
    root["Activation"] = OnEvent("GameBegin", {});
    Json::Value add;
    add["ActionAddExtraTimeAtGameEnd"]["time"] = Number(500);
    root["Actions"] = List({add});
}

// A passive card with no limit lights its plate teal in its active look as play begins and holds
// it, showing no count, while it waits for what it reacts to: the clock's ticks, which it does not
// wait on, refuse it nothing, and its icon holds still through them (a look at every frame of
// more than a second of play).
TEST_F(BoostCardStatesFlowTest, APassiveCardWithoutALimitLightsUpAsPlayBeginsAndHoldsIt)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // It counts the clock's ticks as it waits (what a boost that reacts to them keeps), and fires
    // on none of them.
    ASSERT_TRUE(ServeBoostAs("ExtraTime", [](Json::Value& root) {
        FiresAtTheBeginning(root, {Parameter("ticks", 0)});
        root["Compute"] = OnEvent("TimeTick", {Step("ActionIncrementBy", Property("ticks"), Number(1))});
    }));
    constexpr int kStill = 80;
    const std::string script = kToRound + "shot " + At("start.png") + "\nwaitlog colours \n" + Looks("lit", 12, 1) +
                               "frames 30\n" + Shots("held", 20) + Looks("still", kStill, 1);
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    EXPECT_LT(PlatePixels(Picture("start"), 2, kTeal), 300);
    ExpectLookAdvances("lit", 12, 2, "animation_NonInteractive_Active");
    for (int shot = 1; shot <= 3; ++shot) {
        EXPECT_GT(PlatePixels(Picture("held" + std::to_string(shot)), 2, kTeal), 3000) << shot;
        const TavoProgramTest::ScreenTexts texts = ReadScreenTexts(At("held" + std::to_string(shot) + ".txt"));
        EXPECT_TRUE(ShowsText(texts, "Text_LimitedUse", "\u221E"))
            << TavoProgramTest::FileText(At("held" + std::to_string(shot) + ".txt"));
        for (const char* look : {"animation_NonInteractive_NoProc", "animation_NonInteractive_Proc"})
            EXPECT_LT(Frame(texts, 2, look), 0) << look;
    }
    for (const char* look : {"animation_NonInteractive_NoProc", "animation_NonInteractive_Proc"})
        EXPECT_EQ(FramesInLooks("still", kStill, TavoProgramTest::kSlotNode[2], look).size(), 0u) << look;
}

// A passive card whose time is still to come waits dimmed in its inactive look, with its one use,
// from the moment play begins; in the round's last second it fills its sweep, lights up with its
// use spent and greys out, and the round plays on to its end.
TEST_F(BoostCardStatesFlowTest, APassiveTimeCardWaitsInactiveUntilTheLastSecondThenLightsUpAndGreysOut)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(
        ServeBoostAs("ExtraTime", [](Json::Value& root) { FiresAtTheBeginning(root, {Parameter("timeToAdd", 500)}); }));
    // A look at every frame of the round (the default round takes some thousand), with a picture
    // of the card as it waits.
    constexpr int kLooks = 1500;
    std::string looks;
    for (int look = 0; look < kLooks; ++look) {
        looks += "frames 1\ntexts " + At("round" + std::to_string(look) + ".txt") + "\n";
        if (look == 40)
            looks += "shot " + At("waiting.png") + "\n";
    }
    const std::string script = kToRound + "shot " + At("start.png") + "\nwaitlog colours \n" + looks + "wait GameEnd\n";
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();

    ExpectLookAdvances("round", 12, 2, "animation_NonInteractive_Inactive");
    // Waiting, its plate at rest (no longer the grey it had before play began), its icon dimmed.
    const Colour rest = [](int r, int g, int b) { return r < 60 && g < 70 && b > g + 25 && b < 120; };
    EXPECT_GT(PlatePixels(Picture("waiting"), 2, rest), 3000);
    EXPECT_GT(PlatePixels(Picture("start"), 2, kGrey), 3000);
    const int x = kSlotX[2];
    EXPECT_GT(
        TavoProgramTest::ChangedPixels(Picture("start"), Picture("waiting"), x - 50, kSlotY - 50, x + 50, kSlotY + 50),
        300);
    // Its one use, as the Detonator beside it shows its own.
    const TavoProgramTest::ScreenTexts waiting = ReadScreenTexts(At("round40.txt"));
    const auto uses = waiting.equal_range("Text_LimitedUse");
    EXPECT_EQ(std::count_if(uses.first, uses.second, [](const auto& text) { return text.second == "1"; }), 2);
    // The last second: the sweep, then the active look with its use spent, then grey.
    const int sweep = FirstLookWith("round", 12, kLooks, 2, "animation_NonInteractive_Condition_Timer");
    ASSERT_LT(sweep, kLooks) << "no sweep in the last second";
    const int lit = FirstLookWith("round", sweep, kLooks, 2, "animation_NonInteractive_Active");
    ASSERT_LT(lit, kLooks) << "the card never lit up";
    const int grey = FirstLookWith("round", lit, kLooks, 2, "animation_NonInteractive_Unavailable");
    ASSERT_LT(grey, kLooks) << "the card never greyed out";
    EXPECT_EQ(FirstLookWith("round", 12, sweep, 2, "animation_NonInteractive_Active"), sweep)
        << "lit up before its last second";
    ExpectLookAdvances("round", grey, 2, "animation_NonInteractive_Active");
    const std::string litLook = At("round" + std::to_string(lit) + ".txt");
    EXPECT_TRUE(ShowsText(ReadScreenTexts(litLook), "Text_LimitedUse", "0")) << TavoProgramTest::FileText(litLook);
    EXPECT_NE(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find("round over: score"),
              std::string::npos)
        << "the round did not run to its end";
}

// A passive card that counts the player's matches (it has no press) has its script name the
// moves look as it counts the first: lit teal until then, it sways its dimmed icon in that look,
// the strip over it showing moves, and keeps it while it counts.
TEST_F(BoostCardStatesFlowTest, APassiveCardCountingMatchesShowsItsMovesLookFromTheFirstMatch)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_TRUE(ServeBoostAs("ExtraTime", [](Json::Value& root) {
        root["Parameters"] = List({Parameter("matches", 0)});
        root["Upgrade"] = List({});
        Json::Value counting;
        Json::Value& step = counting["ActionForceUIStateChange"];
        step["override"] = Number(0);
        step["state"] = Text("NONINTERACTIVE_CONDITION_MOVES");
        step["infotype"] = Text("INFOTYPE_UNLIMITEDMOVES");
        root["Compute"] = OnEvent("Match", {Step("ActionIncrementBy", Property("matches"), Number(1)), counting});
        root.removeMember("Activation");
        root["Actions"] = List({});
    }));
    // The new player's known first board: column 3 of rows 0 and 1 lines up three gems of colour 2.
    const std::string script = kToRound +
                               "waitlog colours 3162657557352253242577161512722477155375466751647415726114215332\n"
                               "frames 20\n" +
                               Shots("before") + "tap 285 249\ntap 285 318\n" + Looks("match", 40, 1) + "frames 20\n" +
                               Shots("counting");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    EXPECT_GT(MostPlatePixels("before", 2, kTeal), 3000);
    EXPECT_EQ(Frame(ReadScreenTexts(At("before1.txt")), 2, "animation_NonInteractive_Condition_Moves"), -1);
    ExpectLookAdvances("match", 40, 2, "animation_NonInteractive_Condition_Moves");
    const int x = kSlotX[2];
    for (int shot = 1; shot <= 3; ++shot) {
        const std::string name = "counting" + std::to_string(shot);
        EXPECT_LT(PlatePixels(Picture(name), 2, kTeal), 300) << name;
        EXPECT_GT(
            TavoProgramTest::ChangedPixels(Picture("before1"), Picture(name), x - 50, kSlotY - 50, x + 50, kSlotY + 50),
            300)
            << "the icon is not dimmed in " << name;
        EXPECT_GT(StripPixels(name, 2, kViolet), 1200) << name;
    }
}

// The strip over each card shows what its boost's script names: the uses left on a blue plate
// (beating), the spent count greyed (breathing), the time loop blinking teal with the card's clock
// ticking, moves on violet with the count swaying; told to show nothing, the strip is gone.
TEST_F(BoostCardStatesFlowTest, TheStripOverEachCardShowsWhatItsScriptNames)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const struct {
        const char* boost;
        const char* atStart;
        const char* afterUse;
    } strips[] = {{"Scrambler", "INFOTYPE_USAGECOUNT", "INFOTYPE_NONE"},
                  {"Detonator", "INFOTYPE_USAGECOUNT", "INFOTYPE_USAGECOUNTOFF"},
                  {"ExtraTime", "INFOTYPE_TIMELOOP", "INFOTYPE_UNLIMITEDMOVES"}};
    std::map<std::string, std::function<void(Json::Value&)>> changes;
    for (const auto& strip : strips)
        changes[strip.boost] = [strip](Json::Value& root) {
            root["Compute"] = OnEvent("GameBegin", {ShowOnStrip(strip.atStart)});
            root["Actions"]["Array"]["value"].append(ShowOnStrip(strip.afterUse));
        };
    ASSERT_TRUE(ServeBoostsAs(changes));
    const std::string script = kToRound + "waitlog colours \nframes 30\n" + Shots("counts", 5) + Tap(1) +
                               "waitlog boost fired: Detonator\nframes 30\n" + Shots("spent", 5) + Tap(2) +
                               "waitlog boost fired: ExtraTime\nframes 30\n" + Shots("moves", 5) + Tap(0) +
                               "waitlog boost fired: Scrambler\nframes 30\n" + Shots("hidden");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    const Colour blue = [](int r, int g, int b) { return b > r + 80 && b > g + 60; };
    const Colour grey = [](int r, int g, int b) {
        return r > 55 && r < 125 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
    };
    const Colour teal = [](int r, int g, int b) { return g > r + 70 && b > r + 90; };

    // The uses left, beating on blue over the Scrambler and the Detonator.
    EXPECT_GT(StripPixels("counts1", 0, blue), 1200);
    EXPECT_GT(StripPixels("counts1", 1, blue), 1200);
    const TavoProgramTest::ScreenTexts counts = ReadScreenTexts(At("counts1.txt"));
    EXPECT_TRUE(ShowsText(counts, "Text_Condition", "3")) << TavoProgramTest::FileText(At("counts1.txt"));
    ExpectTimelineMoves("counts", "FileNode_Conditions", "animation_UsageCount",
                        {Strip(0).x0, Strip(0).y0, Strip(1).x1, Strip(1).y1});
    // The time loop blinks over the Extra Time, whose clock ticks.
    int most = 0;
    for (int shot = 1; shot <= 3; ++shot)
        most = std::max(most, StripPixels("counts" + std::to_string(shot), 2, teal));
    EXPECT_GT(most, 1200);
    ExpectTimelineMoves("counts", "FileNode_Conditions", "animation_TimerTicking", Strip(2));
    ExpectTimelineMoves("counts", "FileNode_Timer", "animation_TimerTicking", Clock(2));
    // The Detonator's one use spent: its count greyed.
    EXPECT_GT(StripPixels("spent1", 1, grey), 1200);
    EXPECT_EQ(StripPixels("spent1", 1, blue), 0);
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("spent1.txt")), "Text_Condition", "0"))
        << TavoProgramTest::FileText(At("spent1.txt"));
    ExpectTimelineMoves("spent", "FileNode_Conditions", "animation_UsageCount_Disabled", Strip(1));
    // Moves on violet over the Extra Time.
    EXPECT_GT(StripPixels("moves1", 2, kViolet), 1200);
    ExpectTimelineMoves("moves", "FileNode_Conditions", "animation_Moves", Strip(2));
    // Told to show nothing, the Scrambler's strip is gone; the others stay.
    EXPECT_EQ(StripPixels("hidden1", 0, blue), 0);
    EXPECT_GT(StripPixels("hidden1", 1, grey), 1200);
    for (const TavoProgramTest::PlayingTimeline& playing :
         TavoProgramTest::TimelinesOn(ReadScreenTexts(At("hidden1.txt")), "FileNode_Conditions"))
        EXPECT_NE(playing.animation, "animation_UsageCount");
}

// A boost that counts the special gems' blasts (none of the shipped ones does): each flame gem the
// Detonator sets off counts one, the card filling from below as it counts, and at its limit the
// cross collector lights over its plate, beating, as the card waits for its press.
TEST_F(BoostCardStatesFlowTest, ACardCountingSpecialGemBlastsFillsThenLightsItsCrossCollector)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::map<std::string, std::function<void(Json::Value&)>> changes;
    // The Scrambler turns one gem into a flame gem a press; the Detonator, with three uses, sets
    // off the flame gems on the board.
    changes["Scrambler"] = [](Json::Value& root) {
        Json::Value convert;
        Json::Value& step = convert["ActionConvertRandomGem"];
        step["from"] = Text("NormalDudu");
        step["count"] = Number(1);
        step["to"] = Text("FlameGem");
        root["Actions"] = List({convert, Step("ActionIncrementBy", Property("currentUsageCount"), Number(1))});
    };
    changes["Detonator"] = [](Json::Value& root) { root["Parameters"]["Array"]["value"][0]["Parameter"]["value"] = 3; };
    changes["ExtraTime"] = [](Json::Value& root) {
        root["Parameters"] = List({Parameter("specialGemBlastLimit", 2), Parameter("specialGemBlastCounter", 0),
                                   Parameter("isRGIncluded", 1)});
        root["Upgrade"] = List({});
        root["Compute"] =
            OnEvent("SpecialGemBlast", {Step("ActionIncrementBy", Property("specialGemBlastCounter"), Number(1))});
        root["Activation"] = OnEvent("Click", {Step("ActionGreaterEqualTo", Property("specialGemBlastCounter"),
                                                    Property("specialGemBlastLimit"))});
        Json::Value scramble;
        scramble["ActionScrambleDudu"] = Json::objectValue;
        root["Actions"] = List({scramble, Step("ActionSetValue", Property("specialGemBlastCounter"), Number(0))});
    };
    ASSERT_TRUE(ServeBoostsAs(changes));
    // One flame gem made and set off, then a second.
    const std::string blast = Tap(0) + "waitlog boost fired: Scrambler\nframes 20\n" + Tap(1);
    const std::string script = kToRound + "waitlog colours \nframes 20\n" + Shots("start") + blast +
                               "waitlog boost fired: Detonator\nframes 60\n" + Shots("half") + blast + "frames 60\n" +
                               Shots("full");
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    ExpectEveryResourceRead();
    const Colour pink = [](int r, int g, int b) { return r > 200 && g < 130 && b > 150 && b < 240; };
    const auto crossPixels = [&](const std::string& shot) {
        const int x = kSlotX[2];
        return TavoProgramTest::CountPixels(Picture(shot), x - 70, kSlotY - 70, x + 70, kSlotY + 70, [&](uint32_t p) {
            return pink(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
        });
    };
    const int x = kSlotX[2];
    for (const char* shot : {"start1", "half1"})
        EXPECT_LT(crossPixels(shot), 100) << shot;
    // One blast of two: the lower half of its ready picture over the dimmed icon.
    EXPECT_GT(
        TavoProgramTest::ChangedPixels(Picture("start1"), Picture("half1"), x - 50, kSlotY + 5, x + 50, kSlotY + 50),
        1000);
    EXPECT_LT(
        TavoProgramTest::ChangedPixels(Picture("start1"), Picture("half1"), x - 50, kSlotY - 50, x + 50, kSlotY - 10),
        300);
    // Two of two: the cross over the plate, beating in its active look.
    for (int shot = 1; shot <= 3; ++shot)
        EXPECT_GT(crossPixels("full" + std::to_string(shot)), 2500) << shot;
    std::set<int> frames;
    for (int shot = 1; shot <= 3; ++shot)
        for (const TavoProgramTest::PlayingTimeline& playing : TavoProgramTest::TimelinesOn(
                 ReadScreenTexts(At("full" + std::to_string(shot) + ".txt")), "Layer_CrossCollector"))
            if (playing.animation == "animation_Active")
                frames.insert(playing.frame);
    EXPECT_GE(frames.size(), 2u) << TavoProgramTest::FileText(At("full1.txt"));
}

}  // namespace boostcards
}  // namespace
