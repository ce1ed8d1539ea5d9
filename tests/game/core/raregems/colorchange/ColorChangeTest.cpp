// The colour changer: what triggers it, which dudu it takes, and the event's flash, timing and
// recolouring.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/colorchange/ColorChangeRGLogic.h"
#include "game/core/raregems/colorchange/ColorChangerEvent.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::ColorChangerEvent;
using KruspCore::RGLogic;

// Follows a colour change from its trigger to the recoloured gems, first on bare events and then
// through the engine. A matched, shattered or destroyed flame gem makes the changer logic pick
// neighbours by the pattern and target colours and put an event on the engine's blocking list. The
// event lasts 134 units, recolours its gems at 67 and brightens the flash in between. The
// fixture's round must start after the name provider is set, because the active gem is chosen at
// that point.
TEST(ColorChangerEventTest, FlashRisesHoldsAndFallsBack) {
    const ColorChangerEvent event(5);
    struct Case {
        float x, step;
    };
    for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.1f, 0.1f}, Case{0.25f, 0.25f}, Case{3.0f, 0.25f}}) {
        EXPECT_FLOAT_EQ(event.GetFlashStep(c.x), c.step) << c.x;
    }

    // Here s is the elapsed time divided by 67, half the duration. 8.375 / 67 = 0.125 gives a
    // flash of 1 + 0.125, and at s = 1.875 the 0.125 left before 2 gives the same value on the way
    // down.
    ColorChangerEvent running(5);
    running.Update(8.375f);  // s = 0.125: halfway up
    EXPECT_FLOAT_EQ(running.GetFlash(), 1.125f);
    running.Update(58.625f);  // elapsed 67: held
    EXPECT_FLOAT_EQ(running.GetFlash(), 1.25f);
    running.Update(58.625f);  // elapsed 125.625, s = 1.875: halfway down
    EXPECT_FLOAT_EQ(running.GetFlash(), 1.125f);
}

TEST(ColorChangerEventTest, FinishesAfterItsDuration) {
    ColorChangerEvent event(5);
    // The duration is 134 and reaching it counts as finished: 133.9 falls short, and the further
    // 0.1 brings the float sum to 134.
    event.Update(133.9f);
    EXPECT_FALSE(event.IsFinished());
    event.Update(0.1f);
    EXPECT_TRUE(event.IsFinished());
    event.Reset();
    EXPECT_FALSE(event.IsFinished());
    EXPECT_FLOAT_EQ(event.GetElapsed(), 0.0f);
}

class ColorChangeTest : public EngineTest {
protected:
    // Configures a gem named "painter" that triggers on colour 3 and turns colours 1 and 2 into 5.
    // The board is laid after StartRound, since starting a round fills the board itself.
    void SetUp() override {
        rare = engine->GetRareDuduLogic();
        names = std::make_unique<FixedRareGemName>("painter");
        rare->SetNameProvider(names.get());
        rg = rare->GetOrCreateDynamic("painter");
        rg->SetColor(3.0f);
        rg->SetDropPercentStart(-1.0f);  // no flame drop of its own
        rg->SetDropPercentEnd(-1.0f);
        rg->SetColorChanger(true);
        rg->SetDestinationColor(5);
        rg->SetTargetColors({1, 2});
        // The c stands for the flame gem's own cell and each x for a cell to be changed, here the
        // ones directly left and right.
        rg->LoadColorChangePattern("xcx");
        StartRound();
        Lay(kQuietBoard);
    }
    KruspCore::ColorChangeRGLogic& changer() { return *engine->GetColorChangeRGLogic(); }
    // Returns the newest blocking event, or null when there is none or it is of another type, so
    // one null check in a test covers both. The engine keeps the event.
    ColorChangerEvent* LastBlockingEvent() {
        const auto& events = engine->GetBlockingEvents();
        return events.empty() ? nullptr : dynamic_cast<ColorChangerEvent*>(events.back());
    }

    KruspCore::RareDuduLogic* rare = nullptr;
    std::unique_ptr<FixedRareGemName> names;
    RGLogic* rg = nullptr;
};

TEST_F(ColorChangeTest, OnlyAFlameGemOfTheColourOfAnActiveColourChangerTriggers) {
    Gem* gem = At(4, 0);
    gem->SetColor(3);
    EXPECT_FALSE(changer().IsColorChangeTrigger(gem)) << "not a flame gem";
    gem->SetKind(KruspCore::kGemFlame, true);
    EXPECT_TRUE(changer().IsColorChangeTrigger(gem));
    gem->SetColor(4);
    EXPECT_FALSE(changer().IsColorChangeTrigger(gem)) << "another colour";
    gem->SetColor(3);
    rg->SetColorChanger(false);
    EXPECT_FALSE(changer().IsColorChangeTrigger(gem)) << "not a colour changer";
    rg->SetColorChanger(true);
    // With no name, the new round has no active rare gem, so there are no rules to trigger.
    names->name.clear();
    StartRound();
    EXPECT_FALSE(changer().IsColorChangeTrigger(At(4, 0))) << "no active gem";
}

TEST_F(ColorChangeTest, TheNeighboursOfItsPatternInATargetColourTakeTheDestinationColour) {
    // Row 4 of the quiet board is R G B Y P R G B: at column 0 only the right neighbour (G) lies on
    // the board, and green is not a target; make it orange.
    Gem* flame = At(4, 0);
    flame->SetColor(3);
    flame->SetKind(KruspCore::kGemFlame, true);
    Gem* right = At(4, 1);
    right->SetColor(2);
    changer().OnGemMatched(flame);
    ColorChangerEvent* event = LastBlockingEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetDudu(), std::vector<Gem*>{right});
    EXPECT_TRUE(event->IsChanging(right));
    EXPECT_EQ(right->GetProtectTicks(), ColorChangerEvent::kChangeProtectTicks);

    // 66 of 134 units is just short of halfway. One more reaches 67 and recolours, and another 67
    // completes the duration and swaps the protection for the shorter-lived role it has after the
    // change.
    event->Update(66.0f);
    EXPECT_EQ(right->GetColor(), 2) << "not before halfway";
    event->Update(1.0f);
    EXPECT_EQ(right->GetColor(), 5);
    event->Update(67.0f);
    EXPECT_TRUE(event->IsFinished());
    EXPECT_FALSE(event->IsChanging(right));
    EXPECT_EQ(right->GetProtectTicks(), ColorChangerEvent::kAfterProtectTicks);
}

TEST_F(ColorChangeTest, DuduNotInATargetColourOrAlreadyBusyStayAsTheyAre) {
    Gem* flame = At(4, 3);
    flame->SetColor(3);
    flame->SetKind(KruspCore::kGemFlame, true);
    At(4, 2)->SetColor(1);
    At(4, 4)->SetColor(1);
    // Its colour is a target, so the match state alone keeps it out of the event.
    At(4, 4)->SetMatchState(true);  // on its way out
    changer().OnGemDestroyed(flame);
    ColorChangerEvent* event = LastBlockingEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetDudu(), std::vector<Gem*>{At(4, 2)});
}

TEST_F(ColorChangeTest, AnEmptyChangeStillHoldsTheBoardForItsLength) {
    // No colour qualifies now, yet the event is still created and blocks the board with an empty
    // list.
    rg->SetTargetColors({});
    Gem* flame = At(4, 3);
    flame->SetColor(3);
    flame->SetKind(KruspCore::kGemFlame, true);
    changer().OnGemShattered(flame);
    ColorChangerEvent* event = LastBlockingEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->GetDudu().empty());
    EXPECT_TRUE(engine->HasBlockingEvents());
}

TEST_F(ColorChangeTest, AGemRemovedDuringTheChangeLeavesAtOnce) {
    Gem* flame = At(4, 3);
    flame->SetColor(3);
    flame->SetKind(KruspCore::kGemFlame, true);
    At(4, 2)->SetColor(1);
    At(4, 4)->SetColor(2);
    changer().OnGemMatched(flame);
    ColorChangerEvent* event = LastBlockingEvent();
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->GetDudu().size(), 2u);
    At(4, 2)->SetShattered(true);
    // Each update first has to drop gems that were shattered meanwhile. Their protection goes back
    // to 0 and they keep their old colour.
    event->Update(1.0f);
    EXPECT_EQ(event->GetDudu(), std::vector<Gem*>{At(4, 4)});
    EXPECT_EQ(At(4, 2)->GetProtectTicks(), 0);
    // 1 + 133 = 134, so this single update passes both the halfway point and the end. The
    // remaining gem must still be recoloured.
    event->Update(133.0f);
    EXPECT_EQ(At(4, 4)->GetColor(), 5);
    EXPECT_EQ(At(4, 2)->GetColor(), 1);
}

TEST_F(ColorChangeTest, TheChangeRunsInTheRoundAndEnds) {
    Gem* flame = At(4, 3);
    flame->SetColor(3);
    flame->SetKind(KruspCore::kGemFlame, true);
    At(4, 2)->SetColor(1);
    changer().OnGemMatched(flame);
    ASSERT_TRUE(engine->HasBlockingEvents());
    const int remaining = Remaining();
    int ticks = 0;
    // The cap makes an event that never ends fail the test rather than hang it.
    while (engine->HasBlockingEvents() && ticks < 500) {
        Tick();
        ++ticks;
    }
    EXPECT_FALSE(engine->HasBlockingEvents());
    EXPECT_LT(ticks, 500);
    // Still running after 100 ticks means that a tick advances the event by less than 1.34 units.
    EXPECT_GT(ticks, 100) << "134 units at the engine's speed factor";
    // The clock waits while it runs; it steps again only on the tick the change ends.
    EXPECT_LE(remaining - Remaining(), 1);
}

}  // namespace
}  // namespace KruspTest
