// Flying coins and tokens, the particle-file, animation and horseshoe effects: how long they live,
// where they are, what they tell the board, and that the effect pool refuses them when full.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../TavoAppFramework/effects/EffectTestSupport.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/effects/EffectsManager.h"
#include "game/ingame/effects/ResourceEffects.h"
#include "game/ingame/effects/RewardFlyEffects.h"

namespace RewardEffectsTesting {
namespace {

// FakeBoard stands in for both board interfaces. The getters return fixed geometry that the
// expected positions are worked out from, and the callbacks just count or store what an effect
// reports, so a test can check both that a callback came and that it did not come twice. Gem
// centres are half a cell in: a gem at (2, 3) gives (2.5 * 80, 3.5 * 80) = (200, 280).
struct FakeBoard : Tavo::ICoinFlyBoard, Tavo::ITokenFlyBoard {
    std::vector<std::string> sounds;
    std::vector<int32_t> arrived, skipped;
    int32_t flights = 0, bonusSeconds = 0, collected = 0, timeAdded = 0, cashed = 0;
    bool lastHurrah = false;

    float GetCoinTargetX() const override { return 500; }
    float GetCoinTargetY() const override { return -100; }
    float GetCoinArcHeight() const override { return 40; }
    float GetCoinSourceX() const override { return 320; }
    float GetCoinSourceY() const override { return 700; }
    float GetGemCenterX(const KruspCore::Gem* gem) const override { return (gem->GetX() + 0.5f) * 80.0f; }
    float GetGemCenterY(const KruspCore::Gem* gem) const override { return (gem->GetY() + 0.5f) * 80.0f; }
    float GetCellWidth() const override { return 80; }
    float GetCellHeight() const override { return 80; }
    void CountCoinFlight() override { ++flights; }
    void OnCoinFlightArrived(int32_t coins) override { arrived.push_back(coins); }
    void OnCoinFlightSkipped(int32_t coins) override { skipped.push_back(coins); }
    void PostSound(const std::string& event) override { sounds.push_back(event); }
    void AddBonusSeconds(int32_t seconds) override { bonusSeconds += seconds; }
    void OnTokenCashed(KruspCore::RareGemToken*) override { ++cashed; }
    bool IsLastHurrahRunning() const override { return lastHurrah; }
    void CountTokenCollected() override { ++collected; }
    void OnTokenTimeAdded() override { ++timeAdded; }
};

// The strip is one row of 8 x 8 cels. Setting mNumCols is what splits it; the effects hold the raw
// pointer from get(), so a test has to keep the returned shared_ptr alive while they run.
std::shared_ptr<Tavo::MemoryImage> Strip(int cells) {
    auto image = TavoTest::SolidImage(8 * cells, 8, 0xFFFFD000u);
    image->mNumCols = cells;
    return image;
}

// Updates the effect directly instead of through manager.Tick(), so the manager gets no chance to
// clear away a dead effect and callers can still read its fields afterwards. The limit turns an
// effect that never dies into a failed count instead of a hang.
int TicksUntilDead(Tavo::EffectsManager& manager, Tavo::Effect* effect, int limit = 1000) {
    int ticks = 0;
    while (!effect->dead && ticks < limit) {
        effect->Update();
        ++ticks;
    }
    (void)manager;
    return ticks;
}

TEST(CoinFlyEffectTest, LandsAfterHundredTicksAndPlaysTheLandingSoundOnlyAboveHundredCoins) {
    struct Case {
        int32_t coins;
        size_t sounds;
    };
    // The two cases sit on either side of the threshold: exactly 100 coins gives one sound, 101
    // gives a second one.
    for (const Case& c : {Case{100, 1}, Case{101, 2}}) {
        FakeBoard board;
        QZ::Messaging::Dispatcher dispatcher;
        auto strip = Strip(8);
        KruspCore::Gem gem;
        gem.SetPosition(2, 3);
        auto* coin = Tavo::NewEffect<Tavo::CoinFlyEffect>(board, strip.get(), 16.0f, c.coins, 1.0f, &dispatcher);
        ASSERT_NE(coin, nullptr);
        coin->Start(&gem, true);
        EXPECT_EQ(board.flights, 0);  // only flights from the coin source are counted
        EXPECT_FLOAT_EQ(coin->x, 200.0f);
        EXPECT_FLOAT_EQ(coin->y, 280.0f);
        // The target lies above the coin counter by the arc height: -100 - 40 = -140.
        EXPECT_EQ(coin->GetTargetY(), -140);
        // Declared after the board, dispatcher, strip and gem, so it is destroyed before them and
        // a coin it still holds cannot outlive what it points to. Effects given to a manager are
        // not deleted by the test; those that never join one are.
        Tavo::EffectsManager manager;
        manager.AddEffect(coin);
        EXPECT_TRUE(dispatcher.IsSubscribed(coin, Tavo::CoinFlyEffect::kMsgCoinTouch));
        // The progress steps a hundredth per tick: the coin lands on the 100th.
        EXPECT_EQ(TicksUntilDead(manager, coin), 100) << c.coins;
        EXPECT_EQ(board.arrived, std::vector<int32_t>{c.coins});
        EXPECT_TRUE(board.skipped.empty());
        EXPECT_EQ(board.sounds.size(), c.sounds);
        EXPECT_NEAR(coin->x, 500.0f, 1.0f);
        // The coin must have unsubscribed by the time it lands, not merely when it is destroyed,
        // or a later touch would count the same coins again as skipped.
        EXPECT_FALSE(dispatcher.IsSubscribed(coin, Tavo::CoinFlyEffect::kMsgCoinTouch));
    }
}

TEST(CoinFlyEffectTest, TouchMessageSkipsTheFlightOnceAndStopsDrawing) {
    FakeBoard board;
    QZ::Messaging::Dispatcher dispatcher;
    auto strip = Strip(8);
    Tavo::EffectsManager manager;
    auto* coin = Tavo::NewEffect<Tavo::CoinFlyEffect>(board, strip.get(), 16.0f, 5, 1.0f, &dispatcher);
    // With no gem the flight starts at the board's coin source, x = 320. Such a flight is counted
    // when the second argument is true; with a gem, or with false as in the spin test, the count
    // stays at 0.
    coin->Start(nullptr, true);
    manager.AddEffect(coin);
    EXPECT_EQ(board.flights, 1);
    EXPECT_FLOAT_EQ(coin->x, 320.0f);
    for (int i = 0; i < 10; ++i) manager.Tick();
    dispatcher.Send(Tavo::CoinFlyEffect::kMsgCoinTouch);
    EXPECT_TRUE(coin->dead);
    EXPECT_EQ(board.skipped, std::vector<int32_t>{5});
    // Sent before the next tick, while the dead coin may still be in the manager, to show that the
    // first touch ended its interest in the message. The ticks that follow run past the 100 a full
    // flight needs, so a late arrival would show up. The coin pointer is not used after this,
    // because ticking may have removed the effect.
    dispatcher.Send(Tavo::CoinFlyEffect::kMsgCoinTouch);
    for (int i = 0; i < 100; ++i) manager.Tick();
    EXPECT_EQ(board.skipped.size(), 1u);
    EXPECT_TRUE(board.arrived.empty());
}

TEST(CoinFlyEffectTest, SpinCyclesSevenCelsEverySeventyTicks) {
    FakeBoard board;
    QZ::Messaging::Dispatcher dispatcher;
    auto strip = Strip(8);
    auto* coin = Tavo::NewEffect<Tavo::CoinFlyEffect>(board, strip.get(), 16.0f, 1, 1.0f, &dispatcher);
    coin->Start(nullptr, false);
    // Seven slots, although the strip has eight cels: the spin uses cels 0 to 6. The value -1
    // marks a cel not yet seen, so a cel that is skipped fails the check below.
    std::vector<int32_t> firstTick(7, -1);
    int wrappedAt = -1;
    for (int i = 1; i <= 75 && wrappedAt < 0; ++i) {
        const int32_t before = coin->GetCel();
        coin->Update();
        const int32_t cel = coin->GetCel();
        // A falling cel number is the sign that the spin has wrapped, and it also ends the loop.
        // The bound of 75 leaves a few ticks beyond the expected 70 or 71.
        if (cel < before) wrappedAt = i;
        if (firstTick[static_cast<size_t>(cel)] < 0) firstTick[static_cast<size_t>(cel)] = i;
    }
    // Ten ticks per cel, 0 to 6 (a tick either way as the summed 0.01 steps round), then the spin
    // starts over after about seventy ticks.
    for (int32_t cel = 1; cel <= 6; ++cel) EXPECT_NEAR(firstTick[static_cast<size_t>(cel)], 10 * cel, 1) << cel;
    EXPECT_GE(wrappedAt, 70);
    EXPECT_LE(wrappedAt, 71);
    delete coin;
    EXPECT_EQ(board.flights, 0);
}

TEST(TokenTimeFlyEffectTest, AddsWholeBonusSecondsWhenItArrives) {
    struct Case {
        int32_t bonus;
        bool lastHurrah;
        int32_t seconds;
        int32_t collected;
    };
    // Hundredths are dropped, not rounded: 250 gives 2 seconds and 99 gives 0. The third case
    // shows that during the last hurrah the seconds are still added but the token is not counted
    // as collected.
    for (const Case& c : {Case{250, false, 2, 1}, Case{99, false, 0, 1}, Case{300, true, 3, 0}}) {
        FakeBoard board;
        board.lastHurrah = c.lastHurrah;
        KruspCore::Gem gem;
        gem.SetPosition(0, 0);
        auto image = Strip(8);
        // The flight takes 80 ticks to (440, 40). The gem in cell (0, 0) has its centre at (40,
        // 40), so y stays level and x covers 400 pixels.
        auto* token = Tavo::NewEffect<Tavo::TokenTimeFlyEffect>(board, c.bonus, 80, 440, 40, 1.0f);
        token->Start(&gem, nullptr, image.get());
        EXPECT_FLOAT_EQ(token->scale, 1.5f);
        // Forty of 80 ticks is the midpoint, where x should be 40 + 200 = 240. Stopping here also
        // proves that the bonus is not paid before arrival.
        for (int i = 0; i < 40; ++i) token->Update();
        EXPECT_FLOAT_EQ(token->x, 40.0f + 400.0f * 0.5f);
        EXPECT_FLOAT_EQ(token->y, 40.0f);
        EXPECT_EQ(board.bonusSeconds, 0);
        Tavo::EffectsManager manager;
        EXPECT_EQ(TicksUntilDead(manager, token) + 40, 80);
        EXPECT_EQ(board.bonusSeconds, c.seconds);
        EXPECT_EQ(board.collected, c.collected);
        // Both callbacks come once in every case, even when the bonus rounds down to 0 seconds or
        // the last hurrah suppresses the collected count.
        EXPECT_EQ(board.cashed, 1);
        EXPECT_EQ(board.timeAdded, 1);
        delete token;
    }
}

TEST(TokenTimeFlyEffectTest, EightCelImageShowsEachCelForTwoTicksAndStartsOver) {
    FakeBoard board;
    auto image = Strip(8);
    auto* token = Tavo::NewEffect<Tavo::TokenTimeFlyEffect>(board, 100, 80, 0, 0, 1.0f);
    token->Start(nullptr, nullptr, image.get());
    std::vector<int32_t> cels;
    for (int i = 0; i < 18; ++i) {
        token->Update();
        cels.push_back(token->GetCel());
    }
    // The cel after tick t is (t / 2) % 8 in whole numbers: tick 1 gives 0, ticks 2 and 3 give 1,
    // tick 15 gives 7 and tick 16 is back at 0. Cel 0 appears once at the front because the state
    // before the first update is not recorded.
    EXPECT_EQ(cels, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 1}));
    delete token;
}

TEST(RodudezIziruExplodeEffectTest, LivesFiftyOneUpdatesAndFadesOut) {
    auto* horseshoe = Tavo::NewEffect<Tavo::RodudezIziruExplodeEffect>(nullptr, 1.0f);
    Tavo::EffectsManager manager;
    // The last update ends the effect without ageing it further, which is why 51 updates leave the
    // age at 50. The fade and size functions take a fraction of the life from 0 to 1, not an age
    // in ticks.
    EXPECT_EQ(TicksUntilDead(manager, horseshoe), 51);
    EXPECT_FLOAT_EQ(horseshoe->age, 50.0f);
    EXPECT_FLOAT_EQ(horseshoe->FadeAt(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(horseshoe->FadeAt(1.0f), 0.0f);
    EXPECT_LT(horseshoe->SizeAt(0.0f), horseshoe->SizeAt(1.0f));
    delete horseshoe;
}

std::unique_ptr<TavoTest::TableImageEffect> LoadedParticles() {
    auto effect = std::make_unique<TavoTest::TableImageEffect>();
    // EXPECT is used because gtest's ASSERT macros return without a value and so do not compile in
    // a function that returns one. A failed load is therefore reported, but the caller still
    // receives the effect.
    EXPECT_TRUE(TavoTest::LoadWritten(*effect, TavoTest::SimpleEffect(50.0f, 0.5f)));
    return effect;
}

TEST(ParticleEffectTest, WithoutAResourceItIsDeadFromTheStart) {
    // An unknown name gives an object that is already dead, not null, and the caller still has to
    // delete it. Null is kept for a full pool, as EffectPoolTest shows.
    auto* missing = Tavo::ParticleEffect::Create("no.such.effect", 1.0f);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->dead);
    delete missing;
    auto* anim = Tavo::VexAnimEffect::Create("no.such.anim", nullptr, 1.0f);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->dead);
    delete anim;
}

TEST(ParticleEffectTest, FollowsItsGemAndEndsWhenTheGemGoesAway) {
    enum class End { Shattered, Killed };
    for (End end : {End::Shattered, End::Killed}) {
        KruspCore::Gem gem;
        gem.SetPosition(2.5f, 1.0f);
        Tavo::EffectsManager manager;
        auto* effect = Tavo::NewEffect<Tavo::ParticleEffect>(LoadedParticles(), 1.0f);
        // The gem's position is multiplied by the cell size with no half cell added, unlike the
        // fake board's gem centres: 2.5 * 80 = 200 and 1 * 60 = 60.
        effect->SetCellSize({80.0f, 60.0f});
        effect->attachedGem = &gem;
        manager.AddEffect(effect);
        EXPECT_TRUE(effect->IsFirstUpdate());
        manager.Tick();
        EXPECT_FALSE(effect->IsFirstUpdate());
        EXPECT_FALSE(effect->dead);
        EXPECT_FLOAT_EQ(effect->x, 200.0f);
        EXPECT_FLOAT_EQ(effect->y, 60.0f);
        manager.Tick();
        EXPECT_FALSE(effect->dead);
        if (end == End::Shattered) {
            // Nothing tells the effect about this; it has to notice the flag on its gem during its
            // next update.
            gem.SetShattered(true);
        } else {
            manager.KillEffectsOnGem(&gem);
            effect->dead = false;  // the detached effect must end by itself on its next update
        }
        effect->Update();
        EXPECT_TRUE(effect->dead);
    }
}

TEST(ParticleEffectTest, EndsWhenItsParticlesHaveGoneQuiet) {
    Tavo::EffectsManager manager;
    auto* effect = Tavo::NewEffect<Tavo::ParticleEffect>(LoadedParticles(), 1.0f);
    manager.AddEffect(effect);
    // A higher limit than the default gives the particles time to die out. The bounds below tell a
    // natural end from the two wrong ones: dying almost at once, and being cut off at 5000.
    const int ticks = TicksUntilDead(manager, effect, 5000);
    EXPECT_GT(ticks, 10);
    EXPECT_LT(ticks, 5000);
    EXPECT_EQ(effect->GetParticles()->CountParticles(), 0);
}

TEST(ParticleEffectTest, HintFlashFollowsItsGemTwicePerTickAndEndsWithTheFlash) {
    KruspCore::Gem gem;
    Tavo::EffectsManager manager;
    auto* effect = Tavo::NewEffect<Tavo::ParticleEffect>(LoadedParticles(), 1.0f);
    {
        // The flash puts the effect into the manager's particle layer itself, so the test must not
        // add it. The inner block exists to run the flash's destructor while the manager, and with
        // it the effect, is still there to be inspected.
        Tavo::HintFlash flash(&gem, manager, 0.75f, effect);
        EXPECT_EQ(manager.GetLayer(Tavo::Effect::kParticle).size(), 1u);
        EXPECT_TRUE(effect->doubleUpdate);
        EXPECT_FLOAT_EQ(effect->scale, 0.75f);
        EXPECT_EQ(effect->attachedGem, &gem);
    }
    EXPECT_TRUE(effect->dead);
    // The destructor also lets go of the gem, so an effect waiting to be removed no longer points
    // at a gem that could disappear first.
    EXPECT_EQ(effect->attachedGem, nullptr);
}

// Makes a particle element for the hint flash's name, a picture for ".picture" and nothing else.
struct ElementBuilder : Tavo::ISceneBuilder {
    bool CreateScene(const std::string&, Tavo::UIController*, Tavo::WidgetContainer*) override { return false; }
    Tavo::UIBase* GetObject(const std::string&, Tavo::WidgetContainer*) override { return nullptr; }
    Tavo::UIBase* CreateObject(const std::string& name, Tavo::UIController*) override {
        // A picture is an element of the wrong type, which is a different path from having no
        // element at all. In both cases the particle lookup must give a dead effect without
        // particles.
        if (name == ".picture") return new Tavo::UIImage();
        if (name != Tavo::HintFlash::kEffectName) return nullptr;
        auto* element = new Tavo::UIPIEffect();
        element->effectData.effect = LoadedParticles();
        return element;
    }
};

TEST(ParticleEffectTest, TakesTheEffectOfANamedParticleElement) {
    struct Case {
        const char* name;
        bool alive;
    };
    ElementBuilder builder;
    for (const Case& c : {Case{Tavo::HintFlash::kEffectName, true}, Case{".picture", false}, Case{".none", false}}) {
        auto* effect = Tavo::ParticleEffect::CreateFromElement(&builder, c.name, 1.0f);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(!effect->dead, c.alive) << c.name;
        EXPECT_EQ(effect->GetParticles() != nullptr, c.alive) << c.name;
        delete effect;
    }
    // No builder is treated like an unknown element: the result is a dead effect, not null.
    auto* without = Tavo::ParticleEffect::CreateFromElement(nullptr, Tavo::HintFlash::kEffectName, 1.0f);
    EXPECT_TRUE(without->dead);
    delete without;
}

TEST(ParticleEffectTest, HintFlashMadeFromTheElementFollowsItsGem) {
    ElementBuilder builder;
    KruspCore::Gem gem;
    gem.SetPosition(3.0f, 2.0f);
    Tavo::EffectsManager manager;
    // This constructor makes its own effect through the builder and takes the cell size as an
    // argument: 3 * 50 = 150 and 2 * 40 = 80. The flash is declared after the manager and gem, so
    // it is destroyed while both still exist.
    Tavo::HintFlash flash(&gem, manager, 1.0f, {50.0f, 40.0f}, &builder, 1.0f);
    ASSERT_NE(flash.GetEffect(), nullptr);
    manager.Tick();
    EXPECT_FLOAT_EQ(flash.GetEffect()->x, 150.0f);
    EXPECT_FLOAT_EQ(flash.GetEffect()->y, 80.0f);
}

TEST(EffectPoolTest, RefusesNewEffectsOfEveryKindWhenFull) {
    std::vector<void*> blocks;
    while (void* block = Tavo::AllocEffectBlock()) blocks.push_back(block);
    // The loop above takes blocks until the allocator returns null, so this checks that the pool
    // gives out exactly its limit before refusing.
    EXPECT_EQ(Tavo::GetLiveEffectCount(), Tavo::kMaxLiveEffects);
    FakeBoard board;
    QZ::Messaging::Dispatcher dispatcher;
    EXPECT_EQ(Tavo::NewEffect<Tavo::CoinFlyEffect>(board, nullptr, 16.0f, 1, 1.0f, &dispatcher), nullptr);
    EXPECT_EQ(Tavo::NewEffect<Tavo::TokenTimeFlyEffect>(board, 100, 80, 0, 0, 1.0f), nullptr);
    EXPECT_EQ(Tavo::NewEffect<Tavo::RodudezIziruExplodeEffect>(nullptr, 1.0f), nullptr);
    EXPECT_EQ(Tavo::ParticleEffect::Create("x", 1.0f), nullptr);
    EXPECT_EQ(Tavo::VexAnimEffect::Create("x", nullptr, 1.0f), nullptr);
    // A refused coin must leave nothing behind in the dispatcher, since a subscription without an
    // effect would have nobody to remove it.
    EXPECT_EQ(dispatcher.SubscribedIdCount(), 0u);
    // The pool is shared by all tests in the process, so the blocks have to go back. The checks
    // above are EXPECT, not ASSERT, so a failure does not skip this step and starve later tests.
    for (void* block : blocks) Tavo::FreeEffect(block);
}

}  // namespace
}  // namespace RewardEffectsTesting

namespace JackpotTesting {
namespace {

struct ArrivalListener : Tavo::ISimpleCoinFlyListener {
    std::vector<int32_t> values;
    void OnCoinArrived(int32_t value, Tavo::SimpleCoinFlyEffect*) override { values.push_back(value); }
};

TEST(SimpleCoinFlyEffectTest, FliesToItsTargetAndTellsTheListenerOnce) {
    ArrivalListener listener;
    Tavo::UIImage coin;
    Tavo::SimpleCoinFlyEffect fly(&coin, &listener, 42, 640, 960);
    EXPECT_EQ(fly.mWidth, 640);
    EXPECT_EQ(fly.mHeight, 960);
    // The path is set through fields after construction; the constructor's 640 and 960 become the
    // widget's size, not its target.
    fly.startX = 100;
    fly.startY = 800;
    fly.targetX = 500;
    fly.targetY = 40;
    int updates = 0;
    while (!fly.IsFinished() && updates < 1000) {
        fly.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 100);
    EXPECT_NEAR(fly.GetCurrentX(), 500, 1);
    EXPECT_NEAR(fly.GetCurrentY(), 40, 1);
    // Updating beyond the end must not report again, because a second call would pay the coin's
    // value twice.
    for (int i = 0; i < 10; ++i) fly.Update();
    EXPECT_EQ(listener.values, std::vector<int32_t>{42});
}

TEST(JackpotExplosionTest, FiftyCoinsEachMovingAndFallingUnderGravity) {
    Tavo::UIImage source;
    // An 80 x 10 strip in 8 columns has cels of 10 x 10 pixels, the size the coins are scaled
    // from.
    auto strip = TavoTest::SolidImage(80, 10, 0xFFFFD000u);
    strip->mNumCols = 8;
    source.mImageComponent.mImage = strip.get();
    source.Resize(0, 0, 80, 10);
    Tavo::Widget parent;
    Tavo::JackpotExplosion explosion(&parent, &source);
    ASSERT_EQ(explosion.GetCoins().size(), static_cast<size_t>(Tavo::JackpotExplosion::kCoinCount));
    for (const auto& coin : explosion.GetCoins()) {
        EXPECT_FALSE(coin->velocityX == 0.0f && coin->velocityY == 0.0f);
        EXPECT_GE(coin->velocityX, -5.0f);
        EXPECT_LE(coin->velocityX, 4.0f);
        EXPECT_GE(coin->spinSpeed, 0.1f);
        EXPECT_LT(coin->spinSpeed, 1.0f);
        EXPECT_EQ(coin->mWidth, 8);  // 0.8 of a 10-pixel cel
        EXPECT_EQ(coin->mHeight, 8);
    }
    Tavo::JackpotCoin& first = *explosion.GetCoins().front();
    const float vx = first.velocityX;
    const float vy = first.velocityY;
    for (int i = 0; i < 200; ++i) {
        explosion.Update();
        // The cel is fractional and wraps before 7, so the eighth column of the strip is not
        // reached whatever the random spin speed is.
        EXPECT_GE(first.cel, 0.0f);
        EXPECT_LT(first.cel, 7.0f);
    }
    EXPECT_FLOAT_EQ(first.velocityX, vx);
    // Gravity adds 0.2 per update, 40 in all after 200. The tolerance covers the rounding of 200
    // float additions. Falling from that speed-up alone covers about 0.2 * 200 * 200 / 2 = 4000
    // pixels, which is why the coin ends far below 960.
    EXPECT_NEAR(first.velocityY, vy + 200 * 0.2f, 0.01f);
    EXPECT_GT(first.mY, 960);  // still falling, far below the screen
    // The source is declared before the strip and so outlives it; clearing the raw pointer keeps
    // the source from holding a destroyed image.
    source.mImageComponent.mImage = nullptr;
}

}  // namespace
}  // namespace JackpotTesting
