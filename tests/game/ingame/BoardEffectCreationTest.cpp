// Which board effect each coin event makes, and that every coin flight credits the board exactly
// once, driven by the board's own ticks.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/effects/anim/AnimFileWriter.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/EffectFileWriter.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/NullRareGemLogic.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/boardside/RareGemLogicFactory.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/tokens/CoinToken.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/effects/Effect.h"
#include "game/ingame/effects/ResourceEffects.h"
#include "game/ingame/effects/RewardFlyEffects.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemLogics.h"
#include "tests/TavoAppFramework/resources/ResourceTestSupport.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

// The application's resources with the board's particle effects under the ids the bundle gives
// them, each a one-emitter effect (its picture inside) packed in a mounted archive and loaded by the framework's own
// particle loader through the pak layer.
// With `withAnimation` the flame gem's creation is an animation of the bundle too.
struct BoardEffectResources {
    // One byte buffer serves as the whole archive: the particle effect first, the animation
    // straight after it. The pak interface, the loaders and the application's resource manager are
    // all in place before a board is made, so construct this before any CoinBoard or GameBoard
    // that should find its effects.
    explicit BoardEffectResources(bool withAnimation = false)
    {
        Tavo::WEffect fx = Tavo::SimpleEffect(6.0f, 0.8f, "");
        fx.compact = false;
        // The frame is 4 by 4 pixels of 32 bits, so the pixel vector needs 4 * 4 = 16 values; a
        // change of size must change both.
        fx.textures[0].frames.push_back(Tavo::WFrame{4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)});
        std::vector<uint8_t> bytes = Tavo::WriteEffectFile(fx);
        // Taken before the animation is appended, because it is both the length of the first
        // archive entry and the offset of the second.
        const size_t effectSize = bytes.size();
        // The flame gem's creation: a white square whose first frame names a sound.
        Tavo::AnimFileWriter anim;
        anim.Header(6, 40, 40).I16(1).Image("").I16(0).U8(1).Sprite("main", 30, 2, 0, 1);
        anim.U8(0x02 | 0x04 | 0x20).U8(1).AddImageObject(1, 0).U8(1).MoveTo(1, 0, 0);
        // The command's argument becomes "play_flame_roar, volume=0.5". The tests count the sound
        // under the bare name, so the part after the comma must not reach the sound log.
        anim.U8(1).Str("playsample").Str(std::string(kAnimationSound) + ", volume=0.5");
        anim.U8(0x10);
        bytes.insert(bytes.end(), anim.bytes.begin(), anim.bytes.end());
        // Each entry gives a name, an offset and a size: the effect covers bytes 0 up to
        // effectSize, the animation the rest. The names must equal the paths built for the
        // manifest below, or the manager would look for files that the archive does not hold.
        EXPECT_TRUE(pak.MountArchive(bytes, {{"particles/board.ip3", 0, effectSize, 0},
                                             {"anims/creation.vam", effectSize, anim.bytes.size(), 0}}));
        Tavo::SetPakInterface(&pak);
        using namespace TavoResourceTest;
        MArray entries;
        // Each entry takes its own slot number: the five effect ids get 1 to 5 and the animation,
        // when asked for, gets 6.
        int32_t slot = 1;
        // All five ids point at the same packed file, so the tests can tell effects apart by
        // layer, gem and count but not by their picture.
        for (const char* id : kIds) entries.push_back(Res("PIEffect", PathOf({"particles", "board.ip3"}), id, slot++));
        // The animation's bytes are in the archive either way. What the flag decides is whether
        // the manifest names them, and so whether the board can find the animation by its id.
        if (withAnimation)
            entries.push_back(
                Res("VexAnim", PathOf({"anims", "creation.vam"}), Tavo::GameBoard::kFlameGemCreationAnim, slot++));
        files["res.rton"] = WriteRton(Manifest({Simple("FX", entries)}));
        manager = std::make_unique<Tavo::ResourceManager>(ServicesFor(files, images));
        // Both loaders go in before Init and LoadGroups, since the group holds entries of the
        // types "PIEffect" and "VexAnim" that need a loader when they are loaded.
        Tavo::PIEffect::InstallResourceLoader(*manager);
        Tavo::VexAnim::InstallResourceLoader(*manager);
        Tavo::SetAppResourceManager(manager.get());
        // Expectations, not assertions: a failed load marks the test as failed but the constructor
        // still finishes, so the destructor still runs and clears the two global pointers.
        EXPECT_TRUE(manager->Init(640, 640, {}, "", "res.rton", 0)) << manager->GetError();
        manager->LoadGroups({"FX"});
        EXPECT_FALSE(manager->HasError()) << manager->GetError();
    }
    // The order matters. The global pointer is cleared first so that nothing reaches a manager
    // being destroyed, the manager goes while the pak interface still stands, and the interface is
    // dropped before the pak member it points to is destroyed.
    ~BoardEffectResources() {
        Tavo::SetAppResourceManager(nullptr);
        manager.reset();
        Tavo::SetPakInterface(nullptr);
    }
    // Whether every particle effect the board holds has its layers' emitters loaded.
    static bool AllLoaded(const Tavo::EffectsManager& effects) {
        // An empty layer gives true, so this check says something only next to a count of the
        // effects. One dead effect, or one whose first layer is absent or has no emitters, makes
        // the whole answer false.
        for (Tavo::Effect* e : effects.GetLayer(Tavo::Effect::kParticle)) {
            const Tavo::LayerInstance* layer = static_cast<Tavo::ParticleEffect*>(e)->GetLayer(0);
            if (e->dead || layer == nullptr || layer->emitters.empty()) return false;
        }
        return true;
    }
    // Written into the animation's first frame by the constructor and counted in the sound log by
    // the tests, so both sides stay in step.
    static constexpr const char* kAnimationSound = "play_flame_roar";
    static constexpr const char* kIds[] = {Tavo::GameBoard::kStarGemEffect, Tavo::GameBoard::kHypercubeEffect,
                                           Tavo::GameBoard::kMultiplierEffect, Tavo::GameBoard::kCoinSparkleEffect,
                                           Tavo::GameBoard::kHintFlashEffect};
    Tavo::PakInterface pak;
    // Declared before the manager, as are the pak and the images, so that the manager would be
    // destroyed ahead of what it was built from even without the explicit reset.
    std::map<std::string, std::vector<uint8_t>> files;
    TavoResourceTest::TestImageServices images;
    std::unique_ptr<Tavo::ResourceManager> manager;
};

// A board that has run past its start, together with the engine and recording services it is built
// on. The member order is part of the contract: the board refers to both the engine and the
// services, and being declared after them it is destroyed before them.
struct CoinBoard {
    explicit CoinBoard(bool highQuality = true) : engine(MakeBoardEngine(3000)) {
        Tavo::BoardRoundSetup setup;
        // A fixed seed gives the same round on each run, so a count of effects cannot vary with
        // the gems that happen to fall.
        setup.seed = 11;
        setup.highQuality = highQuality;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, 640, 640}, services.Services(), setup);
        // A hint puts a particle effect on its gem, so hints that came by themselves during the
        // ticks would disturb the particle counts.
        board->GetHintView().SetAutoHints(false);
        // Runs the board through the start of the round and 60 steps beyond it, so that the tests
        // begin with a board already in play.
        for (int i = 0; i < Tavo::GameBoard::kGoTicks + 60; ++i) board->UpdateStep();
        // The third value is taken off the vertical aim: a flight heads for x 600 and y 20 - 40 =
        // -20, which the aiming test checks.
        board->SetCoinTarget(600.0f, 20.0f, 40.0f);
        // A borrowed pointer into the engine's board. It must be fetched again after a new game,
        // as the carry test does.
        gem = engine->GetBoard()->GetGem(3, 3);
    }
    // Looks at the main effects manager alone. Effects under the gems and those over the show live
    // in managers of their own and have to be asked for separately.
    size_t Count(int kind) { return board->GetEffects().GetLayer(kind).size(); }
    // Compares whole log entries, so a sound logged with a suffix, such as
    // "play_gem_shatters@pan", is not found under its bare name.
    int CountSounds(const std::string& name) const {
        return static_cast<int>(std::count(services.sound.log.begin(), services.sound.log.end(), name));
    }
    std::unique_ptr<KruspCore::KruspLogic> engine;
    RecordingServices services;
    std::unique_ptr<Tavo::GameBoard> board;
    KruspCore::Gem* gem = nullptr;
};

TEST(BoardEffectCreationTest, CoinEventsMakeTheirEffectKinds) {
    struct Row {
        const char* what;
        bool collected;  // collected, else placed
        int value;
        bool withGem;
        bool highQuality;
        // These are increases over the counts taken just before the event, not totals in the
        // layer. The flight count also decides whether the cashing sound is expected.
        size_t coinFlights, particles;
        int inFlight;
    };
    // A placed coin needs both a gem and high quality to sparkle, while a collected one needs
    // neither: without a gem it starts at the coin source. The value 5 stands for amounts that get
    // no flight when the rare gem carries no coins.
    const Row rows[] = {
        {"placed coin sparkles on its gem", false, 100, true, true, 0, 1, 0},
        {"placed coin on a plain device", false, 100, true, false, 0, 0, 0},
        {"placed coin without a gem", false, 100, false, true, 0, 0, 0},
        {"collected coin flies from its gem", true, 100, true, true, 1, 0, 1},
        {"collected coin without a gem flies from the source", true, 100, false, true, 1, 0, 1},
        {"other coin values do not fly", true, 5, true, true, 0, 0, 0},
    };
    BoardEffectResources resources;
    for (const Row& r : rows) {
        // A new board for each row, because the sounds and the coins in flight are compared as
        // totals and would otherwise add up from row to row.
        CoinBoard b(r.highQuality);
        ASSERT_NE(b.gem, nullptr);
        const size_t flightsBefore = b.Count(Tavo::Effect::kCoinFly);
        const size_t particlesBefore = b.Count(Tavo::Effect::kParticle);
        KruspCore::CoinToken token;
        token.value = r.value;
        token.gem = r.withGem ? b.gem : nullptr;
        if (r.collected) {
            b.board->OnCoinCollected(&token);
        } else {
            b.board->OnCoinPlaced(&token);
        }
        EXPECT_EQ(b.Count(Tavo::Effect::kCoinFly) - flightsBefore, r.coinFlights) << r.what;
        EXPECT_EQ(b.Count(Tavo::Effect::kParticle) - particlesBefore, r.particles) << r.what;
        // The particle count alone would also accept an effect object that found nothing in the
        // bundle; this makes sure its emitters came with it.
        EXPECT_TRUE(BoardEffectResources::AllLoaded(b.board->GetEffects())) << r.what << ": a sparkle without particles";
        EXPECT_EQ(b.board->GetCoinsInFlight(), r.inFlight) << r.what;
        EXPECT_EQ(b.CountSounds("play_coin_cashed"), r.coinFlights > 0 ? 1 : 0) << r.what;
        // The creation sound belongs to the placing and not to the sparkle, so it is expected once
        // even in the rows where no particle effect is made.
        EXPECT_EQ(b.CountSounds("play_coin_created"), r.collected ? 0 : 1) << r.what;
    }
}

// A rare-gem power with a coin carry: the token gems' show, which holds kCarryCoins at (kCarryX, kCarryY).
class CoinCarryLogic : public Tavo::NullRareGemLogic {
public:
    static constexpr float kCarryX = 120.0f, kCarryY = 300.0f;
    // Differs from both token values in the table, 100 and 250, so the landed amount shows whether
    // the coins came from the token or from the carry.
    static constexpr int kCarryCoins = 400;
    using NullRareGemLogic::NullRareGemLogic;
    bool HasTokenCollection() override { return true; }
    // Hands back the place and the amount through its reference parameters. The board starts the
    // flight from this point and credits this amount in place of the token's value.
    void GetTokenCollection(float& x, float& y, int& amount) override
    {
        x = kCarryX;
        y = kCarryY;
        amount = kCarryCoins;
    }
};

TEST(BoardEffectCreationTest, ACollectedCoinFliesByItsAmountAndTheRareGemsCoinCarry)
{
    enum From { kNone, kGem, kCoinSource, kCarry };
    struct Row {
        const char* what;
        int value;
        bool withGem;
        bool carry;  // the rare-gem power has a coin carry
        From from;
        int landed;  // the coins the flight brings to the counter
        bool rolls;  // the counter rolls towards the round's coins when it lands
    };
    // The value 100 flies with its own amount even when there is a carry. Any other value in the
    // table flies only with a carry, and then its own amount and gem are ignored: 250 on a gem
    // still brings 400 from (120, 300).
    const Row rows[] = {
        {"a coin flies from its gem", 100, true, false, kGem, 100, true},
        {"a coin without a gem flies from the coin source", 100, false, false, kCoinSource, 100, true},
        {"a coin flies from its gem, whatever the carry", 100, true, true, kGem, 100, true},
        {"another amount without a carry has no flight", 250, true, false, kNone, 0, false},
        {"another amount off the board without a carry has no flight", 250, false, false, kNone, 0, false},
        {"another amount flies the carry's coins from the carry", 250, false, true, kCarry, 400, true},
        {"another amount on a gem flies the carry's coins from the carry", 250, true, true, kCarry, 400, true},
    };
    for (const Row& r : rows) {
        CoinBoard b;
        ASSERT_NE(b.gem, nullptr);
        if (r.carry) {
            // The creator is replaced before NewGame, which makes the round's rare-gem power; set
            // any later, this round would run without the carry. The player's active gem must name
            // the same kind for the creator to be used.
            b.board->GetRareGemFactory().SetCreator(
                Tavo::RareGemLogicKind::VozeVor,
                [](Tavo::IRareGemLogicHost* host, const std::string&, const Tavo::RareGemConfig*) {
                    return std::make_unique<CoinCarryLogic>(host);
                });
            b.services.player.activeRareGem = "vozevor";
            b.board->NewGame(false);
            // The new round has its own start to run through, just as the one in the CoinBoard
            // constructor had.
            for (int i = 0; i < Tavo::GameBoard::kGoTicks + 60; ++i)
                b.board->UpdateStep();
            b.board->SetCoinTarget(600.0f, 20.0f, 40.0f);
            // The new game may have replaced the gems, so the pointer taken by the constructor is
            // no longer to be used.
            b.gem = b.engine->GetBoard()->GetGem(3, 3);
        }
        // Below the 640 high board and away from the carry's point, so the three possible starting
        // places cannot be mistaken for each other.
        b.board->SetCoinSource(500.0f, 700.0f);
        // Serves the failure message alone: it tells where the counter stood when it did or did
        // not roll.
        const int32_t displayed = b.board->GetDisplayedTokens();
        KruspCore::CoinToken token;
        token.value = r.value;
        token.gem = r.withGem ? b.gem : nullptr;
        b.board->OnCoinCollected(&token);

        // Where the flight starts: one flight in one of the board's two coin layers.
        std::vector<Tavo::Effect*> flights = b.board->GetEffects().GetLayer(Tavo::Effect::kCoinFly);
        // Both layers are gathered into one local copy, because the layer used can depend on the
        // kind of flight. Counting them together also catches a coin that would be started twice,
        // once in each layer.
        for (Tavo::Effect* e : b.board->GetEffectsOverShow().GetLayer(Tavo::Effect::kCoinFly))
            flights.push_back(e);
        // An assertion, since the checks below take the front element, which an empty list does
        // not have.
        ASSERT_EQ(flights.size(), r.from == kNone ? 0u : 1u) << r.what;
        EXPECT_EQ(b.board->GetCoinsInFlight(), r.from == kNone ? 0 : 1) << r.what;
        if (r.from != kNone) {
            const float x = r.from == kGem     ? b.board->GetGemCenterX(b.gem)
                            : r.from == kCarry ? CoinCarryLogic::kCarryX
                                               : 500.0f;
            const float y = r.from == kGem     ? b.board->GetGemCenterY(b.gem)
                            : r.from == kCarry ? CoinCarryLogic::kCarryY
                                               : 700.0f;
            EXPECT_FLOAT_EQ(flights.front()->x, x) << r.what;
            EXPECT_FLOAT_EQ(flights.front()->y, y) << r.what;
        }

        // Once it has landed: the coins it carried, and whether the counter set off to the round's
        // coins (the rules credit none here: it rolls down to them, and stays without a roll).
        for (int i = 0; i < 150; ++i)
            b.board->UpdateStep();
        // Also holds for the rows without a flight, where the count was 0 all along; the landed
        // coins then stay at 0 as well.
        EXPECT_EQ(b.board->GetCoinsInFlight(), 0) << r.what;
        EXPECT_EQ(b.board->GetCoinsLanded(), r.landed) << r.what;
        // A nonzero step means the counter is moving towards its goal. Without a landing nothing
        // sets it off, so the step stays 0.
        EXPECT_EQ(b.board->GetTokenStep() != 0, r.rolls) << r.what << ", from " << displayed;
    }
}

TEST(BoardEffectCreationTest, CoinFlightStartsAtItsGemAndAimsAtTheCounter) {
    CoinBoard b;
    KruspCore::CoinToken token;
    token.value = 100;
    token.gem = b.gem;
    b.board->OnCoinCollected(&token);
    const auto& flights = b.board->GetEffects().GetLayer(Tavo::Effect::kCoinFly);
    ASSERT_EQ(flights.size(), 1u);
    // The cast relies on the coin layer holding only coin flights; the target getters are not part
    // of the base effect.
    auto* coin = static_cast<Tavo::CoinFlyEffect*>(flights.front());
    EXPECT_FLOAT_EQ(coin->x, b.board->GetGemCenterX(b.gem));
    EXPECT_FLOAT_EQ(coin->y, b.board->GetGemCenterY(b.gem));
    EXPECT_EQ(coin->GetTargetX(), 600);
    EXPECT_EQ(coin->GetTargetY(), 20 - 40);
}

TEST(BoardEffectCreationTest, EachCoinFlightCreditsExactlyOnce) {
    // Two flights land through ticks; a third is cut short by a touch and then keeps ticking.
    CoinBoard b;
    // The second token is given no gem and still counts as a flight, so the two flights need not
    // share a starting place.
    KruspCore::CoinToken first, second;
    first.value = second.value = 100;
    first.gem = b.gem;
    b.board->OnCoinCollected(&first);
    b.board->OnCoinCollected(&second);
    EXPECT_EQ(b.board->GetCoinsInFlight(), 2);
    for (int i = 0; i < 150; ++i) b.board->UpdateStep();
    EXPECT_EQ(b.board->GetCoinsInFlight(), 0);
    // Two flights of 100 each. A flight credited on more than one tick would push this above 200.
    EXPECT_EQ(b.board->GetCoinsLanded(), 200);
    EXPECT_EQ(b.board->GetCoinFlightsSkipped(), 0);

    // From here on the totals carry over from the first two flights: the landed coins must stay at
    // 200 while the skipped count goes from 0 to 1.
    KruspCore::CoinToken third;
    third.value = 100;
    third.gem = b.gem;
    b.board->OnCoinCollected(&third);
    // The first message ends the flight, and the second finds it already ended. If a flight could
    // end twice, the skipped count would reach 2 or the coins in flight would fall below 0.
    b.services.dispatcher.Send(Tavo::CoinFlyEffect::kMsgCoinTouch);
    b.services.dispatcher.Send(Tavo::CoinFlyEffect::kMsgCoinTouch);
    // Enough ticks for the flight to have landed had it not been cut short, as they were for the
    // first two. This shows that an ended flight does not land later and credit its coins after
    // all.
    for (int i = 0; i < 150; ++i) b.board->UpdateStep();
    EXPECT_EQ(b.board->GetCoinsInFlight(), 0);
    EXPECT_EQ(b.board->GetCoinsLanded(), 200);
    EXPECT_EQ(b.board->GetCoinFlightsSkipped(), 1);
    EXPECT_EQ(b.board->GetEffects().GetLayer(Tavo::Effect::kCoinFly).size(), 0u);
}

// Listens on the board's dispatcher beside the coin flights and counts the touch messages, so a
// test can tell one message that ends many flights from one message for each flight.
class CoinTouchCounter : public QZ::Messaging::IHandler {
public:
    bool HandleMessage(int32_t id, void*) override {
        // Other message ids are accepted but leave the count as it is.
        touches += id == Tavo::GameBoard::kMsgCoinTouch ? 1 : 0;
        return true;
    }
    int touches = 0;
};

TEST(BoardEffectCreationTest, ATouchOnTheBoardWhileCoinsFlyCutsThemShortAndStillSelects) {
    CoinBoard b;
    CoinTouchCounter counter;
    b.services.dispatcher.Subscribe(&counter, Tavo::GameBoard::kMsgCoinTouch);
    // Clicks are given in whole pixels, so the centre is cut to integers; it stays well inside the
    // gem's cell.
    const int x = static_cast<int>(b.board->GetGemCenterX(b.gem));
    const int y = static_cast<int>(b.board->GetGemCenterY(b.gem));

    // No coins in the air: a touch is only a touch.
    b.board->MouseDown(x, y, 1);
    EXPECT_EQ(counter.touches, 0);
    EXPECT_EQ(b.board->GetSelectedGem(), b.gem);
    // Leaves nothing selected, so that the selection found after the later touch must come from
    // that touch.
    b.board->MouseDown(x, y, 1);  // the second click on it lets it go again

    KruspCore::CoinToken first, second;
    first.value = second.value = 100;
    first.gem = b.gem;
    b.board->OnCoinCollected(&first);
    b.board->OnCoinCollected(&second);
    ASSERT_EQ(b.board->GetCoinsInFlight(), 2);
    // One touch does two jobs: it sends the message that ends both flights, and it goes on to
    // select the gem beneath it. The flights end within the call, which is why no tick comes
    // before the checks.
    b.board->MouseDown(x, y, 1);
    EXPECT_EQ(counter.touches, 1);
    EXPECT_EQ(b.board->GetCoinsInFlight(), 0);
    EXPECT_EQ(b.board->GetCoinFlightsSkipped(), 2);
    EXPECT_EQ(b.board->GetSelectedGem(), b.gem);
    // With every flight ended, the next touch sends nothing more.
    b.board->MouseDown(x, y, 1);
    // Still 1 from the touch before: the board sends the message only while coins are in flight.
    EXPECT_EQ(counter.touches, 1);
    // The counter is declared after the board and so is destroyed first. Without this the
    // dispatcher would be left with a pointer to a handler that no longer exists while the board
    // is torn down.
    b.services.dispatcher.UnsubscribeAll(&counter);
}

TEST(BoardEffectCreationTest, SpecialDuduAndTheSteedMakeTheirEffectKinds) {
    using Tavo::Effect;
    struct Row {
        const char* what;
        int gemKind;
        bool highQuality;
        // A plain function pointer is enough because the lambdas in the table capture nothing; a
        // row that needs outside state would not convert.
        void (*make)(Tavo::GameBoard&, KruspCore::Gem*);
        int kind;
        // Increases in the layer named by kind, in the manager under the gems and in the main one.
        // A star gem counts 1 in each, since it has one effect behind it and one in front.
        size_t under, over;
        const char* sound;
    };
    // The rows pair each call with the gem kind it expects. Called on a plain gem of kind 0, the
    // hypercube and flame gem calls make neither effect nor sound. Low quality takes away the
    // multiplier's particles but not its sound.
    const Row rows[] = {
        {"star gem front and back", 3, true, [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.CreateStarGemEffects(g); },
         Effect::kParticle, 1, 1, "play_stargem_created"},
        {"hypercube", 4, true, [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.CreateHypercubeEffect(g); },
         Effect::kParticle, 1, 0, nullptr},
        {"hypercube art on a plain gem", 0, true,
         [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.CreateHypercubeEffect(g); }, Effect::kParticle, 0, 0, nullptr},
        {"multiplier gem", 1, true, [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.OnMultiplierGemCreated(g); },
         Effect::kParticle, 0, 1, "Play_Multiplier_activated"},
        {"multiplier gem on a plain device", 1, false,
         [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.OnMultiplierGemCreated(g); }, Effect::kParticle, 0, 0,
         "Play_Multiplier_activated"},
        {"flame gem", 2, true, [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.CreateFlameGemEffect(g); },
         Effect::kAnimation, 0, 1, "play_flamegem_created"},
        {"flame gem art on a plain gem", 0, true,
         [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.CreateFlameGemEffect(g); }, Effect::kAnimation, 0, 0, nullptr},
        {"flame gem explosion", 2, true, [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.CreateFlameGemExplosion(g); },
         Effect::kAnimation, 0, 1, nullptr},
        {"steed horseshoe", 0, true, [](Tavo::GameBoard& b, KruspCore::Gem* g) { b.ShowHorseshoe(g, nullptr); },
         Effect::kExplosion, 0, 1, nullptr},
    };
    // Made without the animation, so the flame gem rows count effect objects in the animation
    // layer and do not depend on the bundle having a picture for them.
    BoardEffectResources resources;
    for (const Row& r : rows) {
        CoinBoard b(r.highQuality);
        ASSERT_NE(b.gem, nullptr);
        b.gem->SetKind(r.gemKind, true);
        const size_t under = b.board->GetEffectsUnder().GetLayer(r.kind).size();
        const size_t over = b.Count(r.kind);
        // Remembers where the log ends, so that the sounds of the round's start are left out of
        // the comparison below.
        const size_t sounds = b.services.sound.log.size();
        r.make(*b.board, b.gem);
        EXPECT_EQ(b.board->GetEffectsUnder().GetLayer(r.kind).size() - under, r.under) << r.what;
        EXPECT_EQ(b.Count(r.kind) - over, r.over) << r.what;
        const std::vector<std::string> posted(b.services.sound.log.begin() + static_cast<std::ptrdiff_t>(sounds),
                                              b.services.sound.log.end());
        // Compares the complete list of new sounds, so an extra sound or a repeated one fails the
        // row just as a missing one does.
        EXPECT_EQ(posted, r.sound ? std::vector<std::string>{r.sound} : std::vector<std::string>{}) << r.what;
        // Each particle effect holds the bundle's effect, its emitters loaded.
        for (const Tavo::EffectsManager* m : {&b.board->GetEffectsUnder(), &b.board->GetEffects()})
            EXPECT_TRUE(BoardEffectResources::AllLoaded(*m)) << r.what;
        // Gem-following effects follow this gem; the others stand at its cell centre.
        for (const Tavo::EffectsManager* m : {&b.board->GetEffectsUnder(), &b.board->GetEffects()}) {
            // Goes through the whole layer and not just the new effect, so it also requires that
            // no other gem on this board has an effect of that kind. Rows that make nothing pass
            // here with an empty layer.
            for (const Effect* e : m->GetLayer(r.kind)) {
                if (r.kind == Effect::kParticle) {
                    EXPECT_EQ(e->attachedGem, b.gem) << r.what;
                } else {
                    EXPECT_FLOAT_EQ(e->x, b.board->GetGemCenterX(b.gem)) << r.what;
                }
            }
        }
    }
}

TEST(BoardEffectCreationTest, AMultiplierKeepsItsRingUntilItGoesOffAndItsTriggerFlashesTheBoard) {
    CoinBoard b;
    ASSERT_NE(b.gem, nullptr);
    b.gem->SetKind(KruspCore::kGemMultiplier, true);
    b.board->OnMultiplierGemCreated(b.gem);
    // Asserted because the next line reads the first ring.
    ASSERT_EQ(b.board->GetMultiplierRings().size(), 1u);
    EXPECT_EQ(b.board->GetMultiplierRings()[0]->gem, b.gem);
    // The effects of a fresh board make no second ring for a gem that has one.
    b.board->CreateMultiplierGemEffect(b.gem, true);
    // The gem is looked up among the rings before one is added, so asking twice for the same gem
    // leaves a single ring.
    EXPECT_EQ(b.board->GetMultiplierRings().size(), 1u);
    // Taken while the ring's effects are alive, to be compared after the gem has lost its kind.
    const size_t glows = b.Count(Tavo::Effect::kParticle);

    // Another multiplier goes off: this one is still on the board and keeps its ring; the board
    // flashes white and the flash dies away on the game tick.
    b.board->OnMultiplierChanged();
    EXPECT_EQ(b.CountSounds("play_multiplier_trigger"), 1);
    EXPECT_EQ(b.board->GetMultiplierRings().size(), 1u);
    // A reference to the board's own curve, so the loop below reads it as the board's steps move
    // it on.
    Tavo::CurvedVal& flash = b.board->GetFlashCurve();
    ASSERT_TRUE(flash.HasCurveData());
    double peak = 0.0;
    for (int i = 0; i < 60; ++i) {
        b.board->UpdateStep();
        // The highest value is kept because the flash rises and falls within the 60 steps; looking
        // at the end alone could not tell a finished flash from one that never lit.
        peak = std::max(peak, flash.Refresh());
    }
    EXPECT_GT(peak, 0.3);
    EXPECT_TRUE(flash.ReachedEnd());
    EXPECT_LT(flash.Refresh(), 0.01);

    // This one has gone off: its ring and the effects on it go.
    b.gem->SetKind(KruspCore::kGemNormal, true);
    // The same call as before, now with another outcome: the board keeps or drops a ring by the
    // present kind of its gem, so the kind must change before the call.
    b.board->OnMultiplierChanged();
    EXPECT_TRUE(b.board->GetMultiplierRings().empty());
    EXPECT_LT(b.Count(Tavo::Effect::kParticle), glows);

    // A finished round takes its rings with it.
    b.gem->SetKind(KruspCore::kGemMultiplier, true);
    b.board->OnMultiplierGemCreated(b.gem);
    ASSERT_EQ(b.board->GetMultiplierRings().size(), 1u);
    // The gem is still a multiplier here, so it is the end of the round that drops the ring and
    // not the check of the gem's kind.
    b.board->OnGameFinished();
    EXPECT_TRUE(b.board->GetMultiplierRings().empty());

    // A device without high-quality graphics gets neither ring nor glow; a new round drops rings.
    CoinBoard plain(false);
    plain.gem->SetKind(KruspCore::kGemMultiplier, true);
    plain.board->OnMultiplierGemCreated(plain.gem);
    EXPECT_TRUE(plain.board->GetMultiplierRings().empty());
    b.gem->SetKind(KruspCore::kGemMultiplier, true);
    b.board->OnMultiplierGemCreated(b.gem);
    b.board->NewGame(false);
    // The new round may bring multipliers of its own, so the list need not be empty. What must not
    // remain is a ring whose gem is no multiplier.
    for (const auto& ring : b.board->GetMultiplierRings())
        EXPECT_EQ(ring->gem->GetKind(), KruspCore::kGemMultiplier) << "only the new board's multipliers";
}

// A multiplier gem asked for on a special gem does not take: the gem keeps its kind, the board
// gives the count back and stays armed, so the round's due multiplier can still be made.
TEST(BoardEffectCreationTest, AMultiplierGemThatDoesNotTakeGivesItsCountBack)
{
    struct Row {
        int kind;
        // Drives all the expectations below: the gem's kind, the two counters, the two flags, the
        // sound and the ring change together or not at all.
        bool takes;
    };
    for (const Row r : {Row{KruspCore::kGemNormal, true}, Row{KruspCore::kGemFlame, false},
                        Row{KruspCore::kGemStar, false}, Row{KruspCore::kGemHypercube, false}}) {
        CoinBoard b;
        ASSERT_NE(b.gem, nullptr);
        b.gem->SetKind(r.kind, true);
        KruspCore::MultiplierGemLogic* multiplier = b.engine->GetMultiplierGemLogic();
        // Both counters are read first and compared as differences, so the test does not depend on
        // what the round has already made or has left.
        const int made = multiplier->GetMadeCount();
        const int remaining = multiplier->GetRemaining();
        // Called on the rules engine and not on the board. The sound and the ring checked below
        // therefore show that the board hears of the new gem, and hears nothing when the gem does
        // not take.
        multiplier->MakeMultiplierGem(b.gem);
        EXPECT_EQ(b.gem->GetKind(), r.takes ? KruspCore::kGemMultiplier : r.kind) << r.kind;
        EXPECT_EQ(multiplier->GetMadeCount(), made + (r.takes ? 1 : 0)) << r.kind;
        EXPECT_EQ(multiplier->GetRemaining(), remaining - (r.takes ? 1 : 0)) << r.kind;
        // Disarmed only after success. For a flame, star or hypercube gem it must stay false, or
        // the multiplier that is still due could not be made on another gem.
        EXPECT_EQ(multiplier->IsDisarmed(), r.takes) << r.kind;
        EXPECT_EQ(multiplier->IsMadeThisRefill(), r.takes) << r.kind;
        EXPECT_EQ(b.CountSounds("Play_Multiplier_activated"), r.takes ? 1 : 0) << r.kind;
        EXPECT_EQ(b.board->GetMultiplierRings().size(), r.takes ? 1u : 0u) << r.kind;
    }
}

// A downloaded gem's own flame dudu go off with the gem's explosion above the dudu and its sound;
// a flame gem of another colour goes off the board's way.
TEST(BoardEffectCreationTest, ADynamicGemsFlameDuduExplodeWithTheGemsOwnExplosion)
{
    // The animation is needed here: the gem's configuration names it as the explosion, and its
    // width is read further down.
    BoardEffectResources resources(true);
    for (const bool gemsOwnColour : {true, false}) {
        // The configuration is declared before the board and handed over by pointer, so it
        // outlives the board that reads it. The explosion id is spliced into the text from the
        // board's constant to match the id in the manifest.
        OneGemConfigs configs(Tavo::ReadRareGemConfig(
            "jade",
            std::string(R"({"specialGem":{"color":"BLUE","dropPercentStart":30,"dropPercentEnd":10,"dropScoreStart":0,
                "dropScoreEnd":100000,"scaleCols":2.0},"endGamePrize":{"prestigeType":"none"},
                "resources":{"2x":{"mainImage":"jade_main","gemRotation":"jade_spin","explosion":")") +
                Tavo::GameBoard::kFlameGemCreationAnim + R"("}}})",
            Tavo::RareGemConfig::kScreenClass2x));
        RecordingServices services;
        // Must equal the name the configuration was read under, or the board would not pick the
        // dynamic logic that the cast below asks for.
        services.player.activeRareGem = "jade";
        // The gem's configuration comes with the board's services, as the program hands it over.
        Tavo::BoardServices withGem = services.Services();
        withGem.rareGemConfigs = &configs;
        std::unique_ptr<KruspCore::KruspLogic> engine = MakeBoardEngine(3000);
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, withGem, {});
        auto* logic = dynamic_cast<Tavo::DynamicRareGemLogic*>(board.GetRareGemLogic());
        ASSERT_NE(logic, nullptr);
        const KruspCore::RGLogic* rules = logic->GetDynamicWidget()->GetRules();
        ASSERT_NE(rules, nullptr);
        const int rulesColour = static_cast<int>(rules->GetColor());
        KruspCore::Gem* gem = engine->GetBoard()->GetGem(4, 2);
        ASSERT_NE(gem, nullptr);
        // The remainder always gives a different colour from the rules' own within 1 to 7: 3
        // becomes 3 % 7 + 1 = 4, and 7 becomes 0 + 1 = 1.
        gem->SetColor(gemsOwnColour ? rulesColour : rulesColour % 7 + 1);
        gem->SetKind(KruspCore::kGemFlame, true);
        // Confirms the setup before the blast: the gem's own image, and with it the own explosion,
        // depends on the colour matching the rules.
        ASSERT_EQ(logic->UsesGemImage(gem), gemsOwnColour);
        const size_t before = board.GetEffects().GetLayer(Tavo::Effect::kAnimation).size();
        const size_t under = board.GetEffectsUnder().GetLayer(Tavo::Effect::kAnimation).size();
        // Drops the sounds of setting up the board, so the counts below belong to the explosion
        // alone.
        services.sound.log.clear();
        KruspCore::FlameGemExplodeEvent blast(nullptr);
        blast.SetGem(gem);
        board.OnFlameGemExploded(&blast);
        const auto& shown = board.GetEffects().GetLayer(Tavo::Effect::kAnimation);
        // Holds for both colours: this kind of gem explodes above the others, unlike the token gem
        // in the next test.
        EXPECT_EQ(board.GetEffectsUnder().GetLayer(Tavo::Effect::kAnimation).size(), under) << gemsOwnColour;
        const auto posted = [&](const std::string& name) {
            return std::count(services.sound.log.begin(), services.sound.log.end(), name);
        };
        if (gemsOwnColour) {
            ASSERT_EQ(shown.size(), before + 1) << "the gem's own explosion";
            // New effects are added at the end of the layer, so the last one is the explosion just
            // made.
            const Tavo::Effect* explosion = shown.back();
            EXPECT_FLOAT_EQ(explosion->x, board.GetGemCenterX(gem));
            EXPECT_FLOAT_EQ(explosion->y, board.GetGemCenterY(gem));
            const auto* animation = static_cast<const Tavo::VexAnimEffect*>(explosion);
            const auto* anim = animation->GetAnim();
            ASSERT_NE(anim, nullptr);
            // The configuration's scaleCols of 2.0 is a width in cells, turned into a scale by
            // dividing by the picture's width. With cells 80 wide and a picture 40 wide, for
            // example, it would be 80 * 2 / 40 = 4.
            EXPECT_FLOAT_EQ(animation->scaleX, board.GetCellWidth() * 2.0f / static_cast<float>(anim->mAnimRect.mWidth))
                << "two cells wide";
            EXPECT_EQ(posted("play_bomb_explode"), 0);
            // The widget turns the general sound name into the one for this gem, so the expected
            // name is asked from it and not written out.
            EXPECT_EQ(posted(logic->GetDynamicWidget()->GetSoundName("Play_DynamicGem_Explode")), 1);
        } else {
            EXPECT_EQ(posted("play_bomb_explode"), 1);
        }
    }
}

// A coin token sits on a flame gem. When the rules engine detonates that flame gem, the token gem
// makes no plain bomb: its token goes off with the gem's own sound and explosion, under the dudu
// where the gem was, and is collected. A flame gem without a token goes off the board's way.
TEST(BoardEffectCreationTest, ATokensFlameGemGoesOffWithTheTokensSoundAndExplosion)
{
    BoardEffectResources resources(true);
    for (const bool carriesToken : {true, false}) {
        SCOPED_TRACE(carriesToken ? "token" : "no token");
        OneGemConfigs configs(Tavo::ReadRareGemConfig(
            "coinGem",
            std::string(R"({"specialGem":{"color":"BLUE","tokenType":"coin","tokenValue":3,"maxPerScreen":2,
                "cooldown":1,"scaleCols":1.0},"endGamePrize":{"prestigeType":"none"},
                "resources":{"2x":{"mainImage":"t_main","gemRotation":"t_spin","tokenRotation":"t_token",
                "explosion":")") +
                Tavo::GameBoard::kFlameGemCreationAnim + R"("}}})",
            Tavo::RareGemConfig::kScreenClass2x));
        RecordingServices services;
        services.player.activeRareGem = "coinGem";
        Tavo::BoardServices withGem = services.Services();
        withGem.rareGemConfigs = &configs;
        std::unique_ptr<KruspCore::KruspLogic> engine = MakeBoardEngine(3000);
        // A seeded round: with the wall clock's seed the gem below could come with a token of its own.
        Tavo::BoardRoundSetup setup;
        setup.seed = 11;
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, withGem, setup);
        auto* logic = dynamic_cast<Tavo::TokenDynamicRareGemLogic*>(board.GetRareGemLogic());
        ASSERT_NE(logic, nullptr);
        KruspCore::RareGemTokenLogic* tokens = engine->GetRareGemTokenLogic();
        KruspCore::Gem* gem = engine->GetBoard()->GetGem(4, 2);
        ASSERT_NE(gem, nullptr);
        // The test places the token itself, so a gem that already had one would spoil both passes.
        ASSERT_FALSE(tokens->GemHasToken(gem));
        if (carriesToken)
            engine->PlaceRareGemToken(gem);
        else
            gem->SetKind(KruspCore::kGemFlame, true);
        // Both ways lead to a flame gem: placing the token makes the gem one by itself, while the
        // other pass sets the kind directly. The passes then differ in the token alone.
        ASSERT_EQ(gem->GetKind(), KruspCore::kGemFlame);
        ASSERT_EQ(logic->HandlesFlameGemView(gem), carriesToken);
        // Read before the detonation, because the gem leaves the board before the token's
        // explosion is shown and its position could not be relied on then.
        const float centreX = board.GetGemCenterX(gem);
        const float centreY = board.GetGemCenterY(gem);
        const int collectedBefore = tokens->GetTokensCollected();
        const size_t under = board.GetEffectsUnder().GetLayer(Tavo::Effect::kAnimation).size();
        services.sound.log.clear();
        const std::string tokenSound = logic->GetDynamicWidget()->GetSoundName("Play_DynamicGem_Explode");
        const auto posted = [&](const std::string& name) {
            return std::count(services.sound.log.begin(), services.sound.log.end(), name);
        };
        // Started from the rules engine, so the board learns of it through the engine's events and
        // the whole path is tested.
        engine->GetFlameGemLogic()->DetonateFlameGem(gem);
        EXPECT_EQ(posted("play_gem_shatters@pan"), 1) << "the board's own shatter";
        // The token goes off once the rules see its gem leave the board.
        for (int tick = 0; tick < 600 && carriesToken && posted(tokenSound) == 0; ++tick)
            board.UpdateStep();
        if (carriesToken) {
            EXPECT_EQ(posted(tokenSound), 1);
            // The token's sound takes the place of the bomb's; hearing both would mean the gem had
            // exploded twice.
            EXPECT_EQ(posted("play_bomb_explode"), 0);
            const auto& shown = board.GetEffectsUnder().GetLayer(Tavo::Effect::kAnimation);
            ASSERT_EQ(shown.size(), under + 1) << "the token's explosion under the dudu";
            EXPECT_FLOAT_EQ(shown.back()->x, centreX);
            EXPECT_FLOAT_EQ(shown.back()->y, centreY);
            // Collected once, with the explosion, and compared with the earlier count so that the
            // start of the round does not matter.
            EXPECT_EQ(tokens->GetTokensCollected(), collectedBefore + 1);
        } else {
            EXPECT_EQ(posted("play_bomb_explode"), 1);
            EXPECT_EQ(posted(tokenSound), 0);
            EXPECT_EQ(tokens->GetTokensCollected(), collectedBefore);
        }
    }
}

TEST(BoardEffectCreationTest, SpecialDuduOnANewBoardGetTheirEffects) {
    CoinBoard b;
    KruspCore::Board* grid = b.engine->GetBoard();
    // The kinds are set directly on the gems, and the call under test then has to find them by
    // going over the board.
    grid->GetGem(1, 1)->SetKind(KruspCore::kGemStar, true);
    grid->GetGem(2, 2)->SetKind(KruspCore::kGemHypercube, true);
    grid->GetGem(4, 4)->SetKind(KruspCore::kGemMultiplier, true);
    // The counts below are totals, so whatever the round's start left in the two managers has to
    // go first.
    b.board->GetEffects().Clear();
    b.board->GetEffectsUnder().Clear();
    b.board->CreateInitialSpecialGemEffects();
    // Star: front under, back over; hypercube: under; multiplier: glow over and its ring.
    EXPECT_EQ(b.board->GetEffectsUnder().GetLayer(Tavo::Effect::kParticle).size(), 2u);
    EXPECT_EQ(b.Count(Tavo::Effect::kParticle), 2u);
    ASSERT_EQ(b.board->GetMultiplierRings().size(), 1u);
    EXPECT_EQ(b.board->GetMultiplierRings()[0]->gem, grid->GetGem(4, 4));
    // The star gem already on the board sounds its creation once, as one made in the round does.
    EXPECT_EQ(b.CountSounds("play_stargem_created"), 1);
}

TEST(BoardEffectCreationTest, TheFlameGemsAnimationPlaysTheSoundItsFrameNames)
{
    // With the animation in the bundle the effect can run its frames, and so the sound command
    // written into the first one.
    BoardEffectResources resources(true);
    CoinBoard b;
    b.gem->SetKind(KruspCore::kGemFlame, true);
    b.board->CreateFlameGemEffect(b.gem);
    ASSERT_EQ(b.Count(Tavo::Effect::kAnimation), 1u);
    EXPECT_FALSE(b.board->GetEffects().GetLayer(Tavo::Effect::kAnimation).front()->dead);
    // Its first frame ran when it started: the board's own creation sound and the frame's.
    EXPECT_EQ(b.CountSounds("play_flamegem_created"), 1);
    EXPECT_EQ(b.CountSounds(BoardEffectResources::kAnimationSound), 1);
    // The animation stays on its first frame, and further ticks must not run that frame's commands
    // again.
    for (int i = 0; i < 20; ++i)
        b.board->UpdateStep();
    EXPECT_EQ(b.CountSounds(BoardEffectResources::kAnimationSound), 1);  // the frame stops; once
}

TEST(BoardEffectCreationTest, AFlameGemsBlastSteamsAroundItAndOffEachNeighbour) {
    // Ten puffs for each gem within a cell and a half, the blasting gem included: nine in the
    // middle of the board, four in a corner.
    const std::pair<std::pair<int, int>, size_t> cells[] = {{{3, 3}, 9u}, {{0, 0}, 4u}, {{7, 4}, 6u}};
    // The third cell lies on an edge away from the corners: two columns by three rows are in
    // reach, which makes 6 gems.
    for (const auto& [cell, dudu] : cells) {
        CoinBoard b;
        // The steam and the marker are counted as totals, so the layers must start empty.
        b.board->GetEffects().Clear();
        KruspCore::Gem* gem = b.engine->GetBoard()->GetGem(cell.first, cell.second);
        ASSERT_NE(gem, nullptr);
        b.board->CreateFlameGemExplosionSparks(gem);
        // In the middle of the board 9 gems give 90 puffs. A diagonal neighbour, about 1.41 cells
        // away, is inside the reach of a cell and a half; a gem two cells away is not.
        EXPECT_EQ(b.Count(Tavo::Effect::kSteam), 10 * dudu) << cell.first << "," << cell.second;
        EXPECT_EQ(b.Count(Tavo::Effect::kMarker), 1u);
        size_t hot = 0;
        for (const Tavo::Effect* e : b.board->GetEffects().GetLayer(Tavo::Effect::kSteam))
            hot += e->color[0] == 255 && e->color[1] == 96 && e->color[2] == 32 ? 1 : 0;
        // Half of each gem's ten puffs carry the hot colour, so 45 of the 90 in the middle of the
        // board.
        EXPECT_EQ(hot, 5 * dudu);
    }
}

TEST(BoardEffectCreationTest, AGemHitByABlastSparksOnceWhenItIsHit) {
    const std::pair<int, size_t> causes[] = {{KruspCore::kGemStar, 20u}, {KruspCore::kGemHypercube, 20u},
                                             {KruspCore::kGemFlame, 0u}};
    for (const auto& [cause, sparks] : causes) {
        CoinBoard b;
        b.board->GetEffects().Clear();
        // The hit and its cause are both set before the board's update, which is when the board
        // notices them and chooses the sparks by cause.
        b.gem->Blast(true);
        b.gem->SetDestroyerKind(cause);
        b.board->OnBoardUpdated();
        // Star and hypercube give 4 * 5 = 20 sparks; a gem hit by a flame gem gets none from this
        // update.
        EXPECT_EQ(b.Count(Tavo::Effect::kSparkle), sparks) << "four rays of five sparks, cause " << cause;
        // Still hit on the next update: no second burst.
        b.board->OnBoardUpdated();
        EXPECT_EQ(b.Count(Tavo::Effect::kSparkle), sparks) << cause;
    }
}

TEST(BoardEffectCreationTest, ATimeTokenFliesToTheTimerAndAddsItsSecondsOnce) {
    CoinBoard b;
    b.board->SetTimerPoint(500, 30);
    // The rules keep their own count of tokens, which the landing must raise by one together with
    // the board's seconds.
    const int countedBefore = b.engine->GetRareGemTokenLogic()->GetTokensCounted();
    Tavo::TokenTimeFlyEffect* flight = b.board->StartTokenTimeFly(b.gem, nullptr, 5, nullptr);
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(b.Count(Tavo::Effect::kTokenTimeFly), 1u);
    EXPECT_FLOAT_EQ(flight->x, b.board->GetGemCenterX(b.gem));
    EXPECT_EQ(b.CountSounds("play_coin_cashed"), 1);
    // Stops two ticks short of the flight's length, to show that the seconds are added at the
    // landing and not at the start.
    for (int i = 0; i < Tavo::GameBoard::kTokenFlightTicks - 2; ++i) b.board->UpdateStep();
    EXPECT_EQ(b.board->GetBonusSeconds(), 0);
    // Goes well past the landing, so seconds added again on later ticks would show as more than 5.
    for (int i = 0; i < 40; ++i) b.board->UpdateStep();
    EXPECT_EQ(b.board->GetBonusSeconds(), 5);
    EXPECT_EQ(b.board->GetTokenTimeLandings(), 1);
    // The flight pointer is not used from here on, as the effect has left its layer.
    EXPECT_EQ(b.engine->GetRareGemTokenLogic()->GetTokensCounted(), countedBefore + 1);
    EXPECT_EQ(b.Count(Tavo::Effect::kTokenTimeFly), 0u);
}

// A hinted gem sparkles under its brackets for as long as its hint shows: one particle effect on
// the gem per flash, ended with the flash.
TEST(BoardEffectCreationTest, AHintedGemSparklesUntilItsHintEnds)
{
    BoardEffectResources resources;
    CoinBoard b;
    ASSERT_NE(b.gem, nullptr);
    // Leaves out dead effects: the loop below updates the hints without stepping the board, so an
    // ended effect may still be in the layer.
    const auto onGem = [&] {
        size_t n = 0;
        for (const Tavo::Effect* e : b.board->GetEffects().GetLayer(Tavo::Effect::kParticle))
            if (!e->dead && e->attachedGem == b.gem)
                ++n;
        return n;
    };
    // Other particles may already be on the gem, so the test asks for one more and then for the
    // same number again.
    const size_t before = onGem();
    Tavo::HintView& hints = b.board->GetHintView();
    hints.AddHint(b.gem, true);
    ASSERT_NE(hints.GetParticleFlash(b.gem), nullptr);
    EXPECT_EQ(onGem(), before + 1);
    EXPECT_TRUE(BoardEffectResources::AllLoaded(b.board->GetEffects())) << "a flash without particles";
    // Steps the hint view directly. The limit makes the hint end within the length of its flash,
    // and leaving the loop early keeps it from being updated after that.
    for (int i = 0; i < Tavo::HintView::kFlashTicks && hints.HasHint(b.gem); ++i)
        hints.Update();
    EXPECT_FALSE(hints.HasHint(b.gem));
    EXPECT_EQ(onGem(), before) << "the flash's particles end with the hint";
}

}  // namespace
}  // namespace IngameTest
