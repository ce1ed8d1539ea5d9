// Board effects: the pool's blocks and limit, the manager's physics and kind rules, and the big
// text announcements.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/ingame/effects/Effect.h"
#include "game/ingame/effects/EffectsManager.h"
#include "game/ingame/effects/TextEffect.h"

namespace IngameTest {
namespace {

// EXPECT_NE records a failure but doesn't stop, so AddEffect still runs after a failed allocation.
// The returned pointer is borrowed: the manager owns the effect and frees it on Clear, on its own
// destruction, or at a layer cleanup once the effect is dead.
Tavo::Effect* Add(Tavo::EffectsManager& m, int kind) {
    Tavo::Effect* e = m.AllocEffect(kind);
    EXPECT_NE(e, nullptr);
    m.AddEffect(e);
    return e;
}

TEST(EffectsTest, ThePoolRefusesCleanlyWhenExhaustedAndGivesBlocksBack) {
    // The live count spans managers, so the test compares against this baseline rather than zero.
    const int32_t before = Tavo::GetLiveEffectCount();
    {
        Tavo::EffectsManager manager;
        std::vector<int32_t> kinds;
        manager.SetAddObserver([&](int32_t k) { kinds.push_back(k); });
        int added = 0;
        while (Tavo::Effect* e = manager.AllocEffect(Tavo::Effect::kMarker)) {
            manager.AddEffect(e);
            ++added;
            // Stops the loop if the pool never runs dry, which would otherwise hang the test.
            ASSERT_LE(added, Tavo::kMaxLiveEffects);
        }
        EXPECT_EQ(Tavo::GetLiveEffectCount(), Tavo::kMaxLiveEffects);
        EXPECT_EQ(manager.AllocEffect(Tavo::Effect::kSparkle), nullptr);
        // The observer fires once per added effect; the refused allocation above adds nothing to
        // the list.
        EXPECT_EQ(static_cast<int>(kinds.size()), added);
        EXPECT_EQ(manager.AllocEffect(Tavo::Effect::kKindCount), nullptr) << "a kind without a layer";
        manager.Clear();
        EXPECT_EQ(Tavo::GetLiveEffectCount(), before);
        // Leaves one effect alive after Clear, so the destructor has something to free when the
        // scope closes.
        Add(manager, Tavo::Effect::kSteam);
    }
    EXPECT_EQ(Tavo::GetLiveEffectCount(), before) << "the manager's destruction frees its effects";
}

TEST(EffectsTest, DivisorDelayAndBounds) {
    Tavo::EffectsManager manager;
    // Divisor 4: a quarter of the velocity every tick, the physics only every fourth tick.
    Tavo::Effect* slow = Add(manager, Tavo::Effect::kMarker);
    slow->vx = 4.0f;
    slow->frictionX = 0.5f;
    slow->updateDivisor = 4;
    // With no alpha change, fading can't end this effect while its movement is being measured.
    slow->alphaStep = 0.0f;
    // Divisor 0 behaves as 1.
    Tavo::Effect* zero = Add(manager, Tavo::Effect::kMarker);
    zero->vx = 1.0f;
    zero->updateDivisor = 0;
    zero->alphaStep = 0.0f;
    // Delay 0.5 with the delay flag holds alpha for 50 physics steps.
    Tavo::Effect* delayed = Add(manager, Tavo::Effect::kMarker);
    delayed->flags = Tavo::Effect::kDelayed;
    delayed->delay = 0.5f;
    delayed->alpha = 0.5f;
    delayed->alphaStep = -0.01f;
    // Alpha rising past its maximum: dead without the bounce flag, reversed with it.
    Tavo::Effect* rising = Add(manager, Tavo::Effect::kMarker);
    rising->alpha = 0.995f;
    rising->alphaStep = 0.01f;
    Tavo::Effect* bouncing = Add(manager, Tavo::Effect::kMarker);
    bouncing->alpha = 0.995f;
    bouncing->alphaStep = 0.01f;
    bouncing->flags = Tavo::Effect::kBounceAlpha;
    // Scale below its minimum: dead, scale left at the minimum.
    Tavo::Effect* shrinking = Add(manager, Tavo::Effect::kMarker);
    shrinking->minScale = 0.9f;
    shrinking->scaleStep = -0.2f;
    shrinking->alphaStep = 0.0f;

    // Three ticks stop one short of the divisor of 4. The slow effect has moved 3 * 4/4 = 3, but
    // friction hasn't touched its velocity. It is also early enough that the dead markers can
    // still be read through their pointers.
    for (int i = 0; i < 3; ++i) manager.Tick();
    EXPECT_FLOAT_EQ(slow->x, 3.0f);
    EXPECT_FLOAT_EQ(slow->vx, 4.0f) << "no physics step yet";
    EXPECT_FLOAT_EQ(zero->x, 3.0f);
    // Dead effects are freed by the layer cleanup (the marker layer's first turn is tick 9).
    EXPECT_TRUE(rising->dead);
    EXPECT_FALSE(bouncing->dead);
    EXPECT_LT(bouncing->alphaStep, 0.0f);
    EXPECT_TRUE(shrinking->dead);
    EXPECT_FLOAT_EQ(shrinking->scale, 0.9f);
    manager.Tick();
    // The fourth tick runs the first physics step, and friction halves the velocity from 4 to 2.
    EXPECT_FLOAT_EQ(slow->vx, 2.0f);
    // 3 + 1 + 46 makes 50 ticks, the full length of the delay. The dead markers may be freed by
    // now, so only the survivors can be read from here on.
    for (int i = 0; i < 46; ++i) manager.Tick();
    EXPECT_FLOAT_EQ(delayed->alpha, 0.5f) << "still held after 50 steps";
    manager.Tick();
    manager.Tick();
    EXPECT_LT(delayed->alpha, 0.5f) << "fading two steps later";
}

TEST(EffectsTest, SparklesDieAtFrameFourteenAndDeadEffectsAreFreedWithinALayerCycle) {
    Tavo::EffectsManager manager;
    Tavo::Effect* spark = Add(manager, Tavo::Effect::kSparkle);
    spark->updateDivisor = 2;
    spark->alphaStep = 0.0f;
    int ticks = 0;
    // The cap of 100 ends the loop if the sparkle never dies.
    while (!spark->dead && ticks < 100) {
        manager.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 28) << "14 physics steps of 2 ticks";
    int drawn = 0;
    manager.ForEachDrawn(false, [&](const Tavo::Effect&) { ++drawn; });
    EXPECT_EQ(drawn, 0) << "a dead effect is not drawn";
    // One layer is cleaned per tick, so kKindCount ticks reach every layer wherever the cycle
    // stands. The spark pointer must not be used after this.
    for (int i = 0; i < Tavo::Effect::kKindCount; ++i) manager.Tick();
    EXPECT_EQ(manager.CountEffects(), 0);
}

TEST(EffectsTest, EffectsOnAGemAreKilledWithIt) {
    Tavo::EffectsManager manager;
    auto* gem = reinterpret_cast<KruspCore::Gem*>(&manager);  // any address serves as the gem's identity
    Tavo::Effect* a = Add(manager, Tavo::Effect::kSteam);
    Tavo::Effect* b = Add(manager, Tavo::Effect::kHyperflare);
    Tavo::Effect* other = Add(manager, Tavo::Effect::kSteam);
    a->attachedGem = gem;
    b->attachedGem = gem;
    // Naming an effect limits the kill to that one, so the other effect on the same gem survives
    // until the call without it. No tick runs in this test, so the killed effects can still be
    // inspected.
    manager.KillEffectsOnGem(gem, b);
    EXPECT_TRUE(b->dead);
    EXPECT_FALSE(a->dead);
    manager.KillEffectsOnGem(gem);
    EXPECT_TRUE(a->dead);
    // The link is cleared with the kill, so the dead effect keeps no pointer to a gem that may be
    // going away.
    EXPECT_EQ(a->attachedGem, nullptr);
    EXPECT_FALSE(other->dead);
}

TEST(TextEffectTest, AnImageAnnouncementSwellsGrowsShrinksAndEndsOnce) {
    std::vector<int32_t> ended;
    Tavo::TextEffect text([&](int32_t mode) { ended.push_back(mode); });
    text.ShowImage(".game_text.go", 100, 0);
    float peak = 0.0f;
    int steps = 0;
    for (; text.IsActive() && steps < 1000; ++steps) {
        text.Step();
        // The scale rises and then falls again, so the peak has to be tracked at every step.
        peak = std::max(peak, text.GetScale());
        // The counter starts at zero and is tested after Step, so 29 means that 30 steps have run.
        if (steps == 29) {
            EXPECT_FLOAT_EQ(text.GetScale(), 1.0f) << "the size holds for the grow delay";
        }
    }
    EXPECT_FALSE(text.IsActive());
    // Comparing the whole list checks both the reported mode and that the callback ran exactly
    // once.
    EXPECT_EQ(ended, std::vector<int32_t>{Tavo::TextEffect::kImage});
    EXPECT_GT(peak, 1.2f);
    EXPECT_GT(steps, 90) << "it fades in for 90 steps first";
    EXPECT_LT(steps, 200);
    text.Reset();
    EXPECT_EQ(ended.size(), 1u) << "a reset ends silently";
}

TEST(TextEffectTest, AFlyingTextGrowsInHoldsAndShrinksBack) {
    Tavo::TextEffect text;
    text.ShowFlyingText("+5", 10, 5, 20, 30, 40);
    for (int i = 0; i < 10; ++i) text.Step();
    // The tolerance absorbs rounding from building the scale up over ten steps.
    EXPECT_NEAR(text.GetScale(), 1.0f, 1e-4f);
    for (int i = 0; i < 7; ++i) text.Step();
    EXPECT_NEAR(text.GetScale(), 1.0f, 1e-4f) << "holding";
    text.Step();
    // Step 18 is the first of the shrink, which takes off 0.05.
    EXPECT_NEAR(text.GetScale(), 0.95f, 1e-4f);
    int more = 0;
    while (text.IsActive() && more < 100) {
        text.Step();
        ++more;
    }
    // At 0.05 a step, 0.95 needs 19 steps to reach zero; the text goes inactive on the step after,
    // 38 steps in all.
    EXPECT_EQ(more, 20);
}

TEST(TextEffectTest, AWobbleOfOneSquashesTheImageToItsMinimum) {
    Tavo::TextEffect text;
    text.ShowImage(".game_text.1min", 100, 80);
    // No Step has run, so both sizes come straight from the state ShowImage leaves. The expected
    // width works out to 328.3.
    EXPECT_FLOAT_EQ(text.DrawnImageHeight(50.0f), 6.0f);
    EXPECT_NEAR(text.DrawnImageWidth(), 0.67f * 100.0f * 4.9f, 1e-3f);
}

}  // namespace
}  // namespace IngameTest
