// Rounds with a rare gem equipped on the headless board: the board makes the gem's board-side
// logic, the logic's widget follows the rules object's reports through its states, the last hurrah
// waits for the show, and the round replays to the same score.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/NullRareGemLogic.h"
#include "game/core/raregems/boardside/ZuvevadodRareGemLogic.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/core/raregems/zirorovor/AttackPattern.h"
#include "game/core/raregems/zirorovor/ZirorOvorGemExplodeEvent.h"
#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/effects/Effect.h"
#include "game/ingame/effects/RewardFlyEffects.h"
#include "game/ingame/effects/TextEffect.h"
#include "game/ingame/hud/CSGameView.h"
#include "game/ingame/raregems/DazuzuzAzuriRareGemLogic.h"
#include "game/ingame/raregems/RodudezIziruRareGemLogic.h"
#include "game/ingame/raregems/VozeVorRareGemLogic.h"
#include "game/ingame/raregems/ZirorOvorRareGemLogic.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

constexpr int kGemRoundTicks = 3000;
constexpr int kGemTickLimit = 40000;
constexpr int kGemBoardSize = 640;

std::shared_ptr<Tavo::Image> Picture(int width, int height, int columns = 1, int rows = 1) {
    auto image = std::make_shared<Tavo::MemoryImage>();
    if (!image->Create(width, height)) return nullptr;
    image->mNumCols = columns;
    image->mNumRows = rows;
    return image;
}

// The scene pictures of the Voz'e Vor and the Rodudez Iziru.
void AddRareGemPictures(Tavo::OwnedImageSource& art) {
    art.Add(Tavo::CatHead::kMain, Picture(120, 100));
    art.Add(Tavo::CatHead::kPulse, Picture(40, 40));
    art.Add(Tavo::CatHead::kGlow, Picture(20, 20));
    art.Add(Tavo::CatHead::kSparkle, Picture(10, 10));
    art.Add(Tavo::CatHead::kHead, Picture(120, 100));
    art.Add(Tavo::VozevorWidget::kLaser, Picture(8, 32));
    art.Add(Tavo::RodudezIziruWidget::kHorses, Picture(4 * 100, 2 * 60, 4, 2));
    art.Add(Tavo::RodudezIziruWidget::kHorseshoe, Picture(30, 30));
}

struct GemRound {
    int64_t score = 0;
    bool handedOver = false;
    std::vector<std::string> sounds;
    std::string replay;
    // Voz'e Vor: the widget's states in the order entered, ticks on which the gate disagreed with
    // the state, and the number of lasers the rules object fired without a target.
    std::vector<int> states;
    int gateMismatches = 0;
    int missedShots = 0;
    int maxLasers = 0;
    // Rodudez Iziru: the middle horse's x over the ticks it ran, and whether the gate was ever open
    // while a horse ran.
    std::vector<float> middleHorseX;
    std::vector<float> firstHorseStart;
    int horseCount = 0;
    bool gateOpenWithHorses = false;
};

int64_t Count(const std::vector<std::string>& sounds, const std::string& name) {
    return std::count(sounds.begin(), sounds.end(), name);
}

// Hooks into a played round: after every tick, and once at its end while the board still lives.
struct RoundHooks {
    std::function<void(Tavo::GameBoard&)> onTick;
    std::function<void(Tavo::GameBoard&)> atEnd;
};

GemRound PlayGemRound(KruspCore::KruspLogic& engine, const std::string& gem, bool live, const Tavo::BoardRoundSetup& setup,
                      Tavo::IBoardImageSource* art, RecordingServices* shared = nullptr, const RoundHooks& hooks = {}) {
    RecordingServices own;
    RecordingServices& services = shared != nullptr ? *shared : own;
    services.sound.log.clear();
    services.player.activeRareGem = gem;
    GemRound out;
    Tavo::GameBoard board(engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), setup);
    board.SetRareGemArt(art);
    for (int tick = 0; tick < kGemTickLimit && !board.HasHandedOver(); ++tick) {
        if (live && tick % 7 == 0) TouchFirstMove(board);
        if (board.IsTimeUp()) services.sound.EndEvents();
        board.UpdateStep();
        if (hooks.onTick) hooks.onTick(board);
        Tavo::IRareGemLogic* logic = board.GetRareGemLogic();
        if (auto* voz = dynamic_cast<Tavo::VozeVorRareGemLogic*>(logic)) {
            const Tavo::VozevorWidget* widget = voz->GetVozevorWidget();
            if (out.states.empty() || out.states.back() != widget->GetState()) out.states.push_back(widget->GetState());
            const bool idle = widget->GetState() == 0 || widget->GetState() == 8;
            if (voz->IsLastHurrahComplete() != idle) ++out.gateMismatches;
            out.maxLasers = std::max(out.maxLasers, static_cast<int>(widget->GetLasers().size()));
        }
        if (auto* steed = dynamic_cast<Tavo::RodudezIziruRareGemLogic*>(logic)) {
            const auto& horses = steed->GetRodudezIziruWidget()->GetHorses();
            out.horseCount = std::max(out.horseCount, static_cast<int>(horses.size()));
            if (horses.size() >= 3) {
                out.middleHorseX.push_back(horses[1]->GetX());
                if (out.firstHorseStart.empty()) {
                    for (const auto& horse : horses) out.firstHorseStart.push_back(horse->GetY());
                }
                if (steed->IsLastHurrahComplete()) out.gateOpenWithHorses = true;
            }
        }
    }
    if (auto* rules = dynamic_cast<KruspCore::VozevorRGLogic*>(engine.GetRareDuduLogic()->FindRareGem("vozevor"))) {
        out.missedShots = rules->GetMissedShots();
    }
    if (hooks.atEnd) hooks.atEnd(board);
    out.handedOver = board.HasHandedOver();
    out.score = engine.GetScoreKeeper()->GetTotal();
    out.sounds = services.sound.log;
    if (live) out.replay = KruspCore::ReplayDocument::FromEngine(engine).ToJson();
    return out;
}

// The same round from its log on a board in replay mode.
int64_t ReplayScore(const GemRound& live, const std::string& gem, Tavo::IBoardImageSource* art) {
    auto engine = MakeBoardEngine(kGemRoundTicks);
    KruspCore::ReplayDocument document;
    std::string error;
    EXPECT_TRUE(KruspCore::ReplayDocument::Parse(live.replay, document, error)) << error;
    EXPECT_TRUE(document.LoadInto(*engine, error)) << error;
    Tavo::BoardRoundSetup setup;
    setup.replay = true;
    setup.replayScore = live.score;
    const GemRound replayed = PlayGemRound(*engine, gem, false, setup, art);
    EXPECT_TRUE(replayed.handedOver);
    return replayed.score;
}

TEST(RareGemBoardTest, TheBoardMakesTheLogicOfTheActiveGem) {
    struct Case {
        std::string gem;
        bool vozevor, steed, zuvevadod, widget;
    };
    const std::vector<Case> cases = {{"", false, false, false, false},
                                     {"vozevor", true, false, false, true},
                                     {"rodudezIziru", false, true, false, true},
                                     {"zuvevadod", false, false, true, false},
                                     {"zirorOvor", false, false, false, true},
                                     {"dazuzuzAzuri", false, false, false, true},
                                     {"zirorOvor2", false, false, false, false},
                                     {"noSuchGem", false, false, false, false}};
    for (const Case& c : cases) {
        auto engine = MakeBoardEngine(kGemRoundTicks);
        RecordingServices services;
        services.player.activeRareGem = c.gem;
        Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), {});
        Tavo::IRareGemLogic* logic = board.GetRareGemLogic();
        ASSERT_NE(logic, nullptr) << c.gem;
        EXPECT_EQ(dynamic_cast<Tavo::VozeVorRareGemLogic*>(logic) != nullptr, c.vozevor) << c.gem;
        EXPECT_EQ(dynamic_cast<Tavo::RodudezIziruRareGemLogic*>(logic) != nullptr, c.steed) << c.gem;
        EXPECT_EQ(dynamic_cast<Tavo::ZuvevadodRareGemLogic*>(logic) != nullptr, c.zuvevadod) << c.gem;
        EXPECT_EQ(board.GetRareGemWidget() != nullptr, c.widget) << c.gem;
        // The rules engine plays the same gem the board shows.
        EXPECT_EQ(engine->GetRareDuduLogic()->GetActiveRareGemName(), c.gem);
        // The widget renders the show only for the gems that have one.
        EXPECT_EQ(board.GetPrestigeRenderer() == board.GetRareGemWidget(), c.widget) << c.gem;
        // Without a gem the board shows the multiplier the multiplier gems raised, 1 at the start.
        if (c.gem.empty()) EXPECT_EQ(board.GetDisplayedMultiplier(), 1);
    }
}

// The widgets of the gems with an art group of their own ask the board's resource streams for it
// as they are made, and wait for it a step at a time until it is loaded; a group the streams
// cannot load ends the wait (the widget draws its stand-ins).
TEST(RareGemBoardTest, AGemsWidgetStreamsInItsArtGroupBeforeItIsMade)
{
    struct Case {
        std::string gem;
        std::string group;  // "" when the gem's widget has none
        bool loads;         // the streams bring it in, after three steps
    };
    const std::vector<Case> cases = {{"vozevor", "EXP_RAREGEM_VOZEVOR", true},
                                     {"rodudezIziru", "EXP_RAREGEM_RIVERE", true},
                                     {"dazuzuzAzuri", "EXP_RAREGEM_PHOENIX", true},
                                     {"dazuzuzAzuri", "EXP_RAREGEM_PHOENIX", false},
                                     {"zuvevadod", "", true},
                                     {"", "", true}};
    for (const Case& c : cases) {
        auto engine = MakeBoardEngine(kGemRoundTicks);
        RecordingServices services;
        services.player.activeRareGem = c.gem;
        std::vector<std::string> requested;
        int steps = 0;
        bool loaded = false;
        Tavo::BoardServices hooks = services.Services();
        hooks.requestResourceGroup = [&requested](const std::string& group) { requested.push_back(group); };
        hooks.isResourceGroupLoaded = [&loaded](const std::string&) { return loaded; };
        hooks.stepResourceGroupLoad = [&](const std::string&) {
            ++steps;
            loaded = c.loads && steps == 3;
            return c.loads;
        };
        Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, hooks, {});
        EXPECT_EQ(requested, c.group.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.group}) << c.gem;
        EXPECT_EQ(steps, c.group.empty() ? 0 : c.loads ? 3 : 1) << c.gem;
        EXPECT_EQ(loaded, !c.group.empty() && c.loads) << c.gem;
    }
}

TEST(RareGemBoardTest, TheVozeVorShowRunsThroughItsStatesAndHoldsTheLastHurrahUntilItEnds) {
    Tavo::OwnedImageSource art;
    AddRareGemPictures(art);
    auto engine = MakeBoardEngine(kGemRoundTicks);
    Tavo::BoardRoundSetup setup;
    setup.seed = 4242;
    const GemRound live = PlayGemRound(*engine, "vozevor", true, setup, &art);

    ASSERT_TRUE(live.handedOver) << "the round ends once the show is over";
    EXPECT_EQ(live.states, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(live.gateMismatches, 0) << "the gate is open exactly in states 0 and 8";
    EXPECT_EQ(Count(live.sounds, "play_lc_spinintro"), 1);
    EXPECT_EQ(Count(live.sounds, "play_lc_spinup"), 1);
    EXPECT_EQ(Count(live.sounds, "play_lc_spindown"), 1);
    // Fourteen lasers; a laser with no ordinary gem to aim at is spent unseen.
    EXPECT_EQ(Count(live.sounds, "play_lc_lasershot") + live.missedShots, 14);
    EXPECT_GT(Count(live.sounds, "play_lc_lasershot"), 0);
    EXPECT_LE(live.maxLasers, 1) << "a laser is gone when the next one fires";
    const auto at = [&](const std::string& name) {
        return std::find(live.sounds.begin(), live.sounds.end(), name) - live.sounds.begin();
    };
    EXPECT_LT(at("play_lc_spinintro"), at("play_lc_spinup"));
    EXPECT_LT(at("play_lc_spinup"), at("play_lc_lasershot"));
    EXPECT_LT(at("play_lc_lasershot"), at("play_lc_spindown"));

    EXPECT_EQ(ReplayScore(live, "vozevor", &art), live.score);
}

TEST(RareGemBoardTest, TheVozeVorShowRunsToItsEndWithoutArt) {
    auto engine = MakeBoardEngine(kGemRoundTicks);
    Tavo::BoardRoundSetup setup;
    setup.seed = 777;
    const GemRound live = PlayGemRound(*engine, "vozevor", true, setup, nullptr);
    ASSERT_TRUE(live.handedOver);
    EXPECT_EQ(live.states.back(), 8);
    EXPECT_EQ(live.gateMismatches, 0);
    EXPECT_EQ(Count(live.sounds, "play_lc_lasershot"), 0) << "no head, no laser flash";
}

TEST(RareGemBoardTest, LaserAngleFollowsTheDirectionFromTheEye) {
    const float pi = 3.14159265f;
    EXPECT_NEAR(Tavo::VozevorWidget::LaserAngle(0.0f, 1.0f), -pi, 1e-5f);  // straight down
    EXPECT_NEAR(Tavo::VozevorWidget::LaserAngle(0.0f, -1.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(Tavo::VozevorWidget::LaserAngle(1.0f, 0.0f), -pi / 2, 1e-5f);
    EXPECT_NEAR(Tavo::VozevorWidget::LaserAngle(-1.0f, 0.0f), pi / 2, 1e-5f);
}

TEST(RareGemBoardTest, TheRodudezIziruHorsesGallopAtTheStampedesPaceAndHoldTheRoundEnd) {
    Tavo::OwnedImageSource art;
    AddRareGemPictures(art);
    auto engine = MakeBoardEngine(kGemRoundTicks);
    Tavo::BoardRoundSetup setup;
    setup.seed = 4242;
    const GemRound live = PlayGemRound(*engine, "rodudezIziru", true, setup, &art);

    ASSERT_TRUE(live.handedOver);
    ASSERT_EQ(live.horseCount, 3);
    ASSERT_GT(live.middleHorseX.size(), 10u);
    // 640 pixels in 130 steps: 4 whole pixels a tick; the middle horse starts 0.75 cells plus the
    // 100-step delay's worth left of the board (and has made its first step when first seen).
    const int v = kGemBoardSize / engine->GetConfig()->rodudezIziruValue4;
    EXPECT_EQ(v, 4);
    const float cell = kGemBoardSize / 8.0f;
    const float x0 = -0.75f * cell - static_cast<float>(engine->GetConfig()->rodudezIziruValue3 * v);
    EXPECT_FLOAT_EQ(live.middleHorseX.front(), x0 + v);
    for (size_t i = 1; i < live.middleHorseX.size(); ++i) {
        EXPECT_FLOAT_EQ(live.middleHorseX[i] - live.middleHorseX[i - 1], static_cast<float>(v));
    }
    // Rows: the three horses run one cell apart on the bottom rows.
    ASSERT_EQ(live.firstHorseStart.size(), 3u);
    EXPECT_FLOAT_EQ(live.firstHorseStart[1], 7 * cell - 60.0f);
    EXPECT_FLOAT_EQ(live.firstHorseStart[0], live.firstHorseStart[1] - cell);
    EXPECT_FLOAT_EQ(live.firstHorseStart[2], live.firstHorseStart[1] + cell);
    EXPECT_FALSE(live.gateOpenWithHorses);
    EXPECT_EQ(Count(live.sounds, "play_Steed_Stampede_loop"), 1);
    EXPECT_GE(Count(live.sounds, "stop_Steed_Stampede_loop"), 1);
    // Every flame blast sounds the steed's own explosion in place of the plain one.
    EXPECT_EQ(Count(live.sounds, "play_bomb_explode"), 0);
    EXPECT_GT(Count(live.sounds, "play_rodudeziziru_explode"), 0);

    EXPECT_EQ(ReplayScore(live, "rodudezIziru", &art), live.score);
}

// A Ziror Ovor round: the rubies' coins are paid once by the belt, the count-up reaches the total,
// the tip shows in the first three rounds ever and is skipped after, and the round's statistics
// carry the attacks, the rubies and the board pattern.
TEST(RareGemBoardTest, TheZirorOvorBeltPaysTheRubiesAndItsTipShowsThreeTimes) {
    RecordingServices services;
    for (int round = 0; round < 4; ++round) {
        auto engine = MakeBoardEngine(kGemRoundTicks);
        Tavo::BoardRoundSetup setup;
        setup.seed = 4242 + round;
        std::vector<int> states;
        int awarded = -1;
        int endCoins = -1;
        float shown = -1.0f;
        float step = 0.0f;
        int rubiesAtAward = -1;
        Tavo::RareGemGameStats stats;
        int rulesAttacks = -1;
        int rulesPattern = -1;
        int impactsExpected = -1;
        int impactsMade = -1;
        bool flashed = false;
        RoundHooks hooks;
        hooks.onTick = [&](Tavo::GameBoard& board) {
            auto* widget = dynamic_cast<Tavo::ZirorOvorWidget*>(board.GetRareGemWidget());
            ASSERT_NE(widget, nullptr);
            if (states.empty() || states.back() != widget->GetState()) states.push_back(widget->GetState());
            // Each punch flashes the board; each plain or multiplier gem of the pattern gets an impact.
            if (widget->GetState() == Tavo::ZirorOvorWidget::kAttack || widget->GetState() == Tavo::ZirorOvorWidget::kPrestige)
                flashed |= board.GetFlashCurve().HasCurveData() && !board.GetFlashCurve().ReachedEnd();
            auto* rules = dynamic_cast<KruspCore::ZirorOvorRGLogic*>(board.GetEngine().GetRareDuduLogic()->GetActive());
            if (impactsExpected < 0 && rules != nullptr && rules->GetCurrentEvent() != nullptr &&
                widget->GetState() == Tavo::ZirorOvorWidget::kAttack) {
                const KruspCore::AttackPattern pattern = rules->GetCurrentEvent()->GetPattern();
                impactsExpected = 0;
                for (int row = 0; row < 8; ++row) {
                    for (int column = 0; column < 8; ++column) {
                        const KruspCore::Gem* gem = board.GetEngine().GetBoard()->GetGem(row, column);
                        impactsExpected += pattern.IsSet(row, column) && gem != nullptr && gem->GetKind() <= 1 ? 1 : 0;
                    }
                }
                const size_t before = board.GetEffects().GetLayer(Tavo::Effect::kAnimation).size();
                widget->SpawnHitEffects(-1);
                impactsMade = static_cast<int>(board.GetEffects().GetLayer(Tavo::Effect::kAnimation).size() - before);
            }
            if (widget->GetState() == Tavo::ZirorOvorWidget::kOutro && shown < 0.0f) {
                shown = widget->GetShownRubies();
                step = widget->GetCountStep();
                rubiesAtAward = widget->GetTotalRubies();
            }
        };
        hooks.atEnd = [&](Tavo::GameBoard& board) {
            auto* widget = dynamic_cast<Tavo::ZirorOvorWidget*>(board.GetRareGemWidget());
            awarded = widget->GetAwardedCoins();
            endCoins = board.GetRareGemLogic()->GetEndGameCoins();
            Tavo::CreateRareGemGameStatsFiller(&board)->Fill(stats);
            auto* rules = dynamic_cast<KruspCore::ZirorOvorRGLogic*>(board.GetEngine().GetRareDuduLogic()->GetActive());
            rulesAttacks = rules->GetAttackCount();
            rulesPattern = rules->GetBoardPatternIndex();
        };
        const GemRound live = PlayGemRound(*engine, "zirorOvor", true, setup, nullptr, &services, hooks);
        ASSERT_TRUE(live.handedOver) << "round " << round;
        ASSERT_GT(rubiesAtAward, 0);
        EXPECT_EQ(awarded, rubiesAtAward * 100);
        EXPECT_EQ(endCoins, awarded);
        EXPECT_FLOAT_EQ(step, std::max(static_cast<float>(rubiesAtAward) / 50.0f, 1.0f));
        EXPECT_FLOAT_EQ(shown, static_cast<float>(rubiesAtAward));
        EXPECT_EQ(Count(live.sounds, "play_zirorovor_coinaward"), 1);
        EXPECT_EQ(Count(live.sounds, "play_zirorovor_intro"), 1);
        EXPECT_GT(Count(live.sounds, "play_zirorovor_prestige_crowd"), 0);
        const bool tip = std::find(states.begin(), states.end(), Tavo::ZirorOvorWidget::kTip) != states.end();
        EXPECT_EQ(tip, round < 3) << "round " << round;
        EXPECT_EQ(services.player.registry[Tavo::ZirorOvorWidget::kTipCountKey], std::min(round + 1, 3));
        EXPECT_EQ(stats.rareGem, "zirorOvor");
        EXPECT_EQ(stats.zirorOvorAttackCount, rulesAttacks);
        EXPECT_GT(stats.zirorOvorAttackCount, 0);
        EXPECT_EQ(stats.zirorOvorRubyTotal, rubiesAtAward);
        EXPECT_EQ(stats.zirorOvorBoardPatternIndex, rulesPattern);
        EXPECT_TRUE(flashed) << "round " << round;
        EXPECT_GT(impactsExpected, 0) << "round " << round;
        EXPECT_EQ(impactsMade, impactsExpected) << "round " << round;
        if (round == 0) EXPECT_EQ(ReplayScore(live, "zirorOvor", nullptr), live.score);
    }
}

// 150 rubies at 100 coins: the belt pays 15000 coins once, counts 3 rubies a tick for 50 ticks,
// and the round's coin tokens hold the award.
TEST(RareGemBoardTest, TheZirorOvorBeltCountsUpOneHundredFiftyRubies) {
    auto engine = MakeBoardEngine(kGemRoundTicks);
    RecordingServices services;
    services.player.activeRareGem = "zirorOvor";
    Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), {});
    for (int tick = 0; tick < 320; ++tick) board.UpdateStep();
    auto* widget = dynamic_cast<Tavo::ZirorOvorWidget*>(board.GetRareGemWidget());
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->IsConnected());
    auto* rules = dynamic_cast<KruspCore::ZirorOvorRGLogic*>(engine->GetRareDuduLogic()->GetActive());
    ASSERT_EQ(rules->GetRubyCount(), 0);
    const uint32_t coinsBefore = engine->GetCoinTokenLogic()->GetCollectedValue(true);
    widget->SetExtraRubies(150);
    widget->OnAttack("prestige_attack", 0);
    std::vector<float> shown;
    // The belt's texts by the rubies shown: the ruby element, the two texts.
    std::vector<std::pair<int, Tavo::ZirorOvorWidget::BeltTotals>> totals;
    for (int tick = 0; tick < 2000 && widget->GetState() != Tavo::ZirorOvorWidget::kOutro; ++tick) {
        widget->Update();
        Tavo::ZirorOvorWidget::BeltTotals now;
        const bool showing = widget->GetBeltTotals(now);
        EXPECT_EQ(showing, widget->GetState() == Tavo::ZirorOvorWidget::kCountUp ||
                               widget->GetState() == Tavo::ZirorOvorWidget::kOutro)
            << "tick " << tick;
        if (widget->GetState() == Tavo::ZirorOvorWidget::kCountUp) {
            shown.push_back(widget->GetShownRubies());
            totals.emplace_back(static_cast<int>(widget->GetShownRubies()), now);
        }
    }
    ASSERT_FALSE(totals.empty());
    for (const auto& [rubies, text] : totals) {
        EXPECT_STREQ(text.rubyElement, rubies >= 100 ? Tavo::ZirorOvorWidget::kRubyTotal100
                                                     : Tavo::ZirorOvorWidget::kRubyTotal);
        EXPECT_EQ(text.rubies, std::to_string(rubies));
        EXPECT_EQ(text.alpha, 255);
    }
    EXPECT_EQ(totals.back().second.coins, "15,000");
    EXPECT_EQ(totals.front().second.coins, "300");
    ASSERT_EQ(widget->GetState(), Tavo::ZirorOvorWidget::kOutro);
    EXPECT_EQ(widget->GetAwardedCoins(), 15000);
    EXPECT_EQ(board.GetRareGemLogic()->GetEndGameCoins(), 15000);
    EXPECT_EQ(engine->GetCoinTokenLogic()->GetCollectedValue(true) - coinsBefore, 15000u);
    EXPECT_FLOAT_EQ(widget->GetCountStep(), 3.0f);
    ASSERT_EQ(shown.size(), 50u);
    EXPECT_FLOAT_EQ(shown.back(), 150.0f);
    EXPECT_FLOAT_EQ(shown.front(), 3.0f);
    EXPECT_FLOAT_EQ(widget->GetShownRubies(), 150.0f);
    EXPECT_EQ(Count(services.sound.log, "play_zirorovor_coinaward"), 1);
}

// The HUD's charge meter: started on the widget's first update and filled once ready; a settled
// meter is spent by the next attack.
TEST(RareGemBoardTest, TheZirorOvorChargeMeterStartsFillsAndIsSpentByAnAttack) {
    auto engine = MakeBoardEngine(kGemRoundTicks);
    RecordingServices services;
    services.player.activeRareGem = "zirorOvor";
    Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), {});
    auto* widget = dynamic_cast<Tavo::ZirorOvorWidget*>(board.GetRareGemWidget());
    ASSERT_NE(widget, nullptr);
    Tavo::CharacterMeterController* meter = widget->GetMeter();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetState(), -1);
    widget->Update();
    EXPECT_EQ(meter->GetState(), 0);
    widget->Update();
    EXPECT_EQ(meter->GetState(), 2);
    meter->SetState(1);
    for (int tick = 0; tick < 20; ++tick) widget->Update();
    EXPECT_EQ(meter->GetState(), 1) << "no attack, nothing spent";
    widget->OnAttack("small_attack", 0);
    widget->Update();
    EXPECT_EQ(meter->GetState(), 3);
}

// The gem the player holds steers the kangaroo's small attack away from its quarter of the board:
// held in the top left, the attack takes the right-hand columns; top right, the left-hand columns;
// in the bottom half, the rows above the middle. Once the board is gone the rules object no longer
// asks it.
TEST(RareGemBoardTest, TheGemThePlayerHoldsSteersTheZirorOvorsSmallAttackAway)
{
    struct Case {
        int row, column, pattern;
    };
    for (const Case& c : {Case{1, 2, 2}, Case{2, 6, 1}, Case{6, 1, 0}, Case{5, 5, 0}}) {
        auto engine = MakeBoardEngine(kGemRoundTicks);
        RecordingServices services;
        services.player.activeRareGem = "zirorOvor";
        KruspCore::ZirorOvorRGLogic* rules = nullptr;
        {
            Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), {});
            for (int tick = 0; tick < 320; ++tick)
                board.UpdateStep();
            rules = dynamic_cast<KruspCore::ZirorOvorRGLogic*>(engine->GetRareDuduLogic()->GetActive());
            ASSERT_NE(rules, nullptr);
            const KruspCore::Gem* held = engine->GetBoard()->GetGem(c.row, c.column);
            ASSERT_NE(held, nullptr);
            board.MouseDown(static_cast<int>(board.GetGemCenterX(held)), static_cast<int>(board.GetGemCenterY(held)),
                            1);
            ASSERT_EQ(board.GetSelectedGem(), held) << c.row << "," << c.column;
            rules->ChooseAttack(false);
            ASSERT_NE(rules->GetCurrentEvent(), nullptr);
            EXPECT_EQ(rules->GetCurrentEvent()->GetAttackName(), "small_attack");
            EXPECT_EQ(rules->GetCurrentEvent()->GetPatternIndex(), c.pattern) << c.row << "," << c.column;
        }
        // The board and its widget are gone: the next choice asks nobody about a selection.
        rules->ChooseAttack(false);
        EXPECT_EQ(rules->GetCurrentEvent()->GetAttackName(), "small_attack");
    }
}

TEST(RareGemBoardTest, TheOtherZirorOvorVariantsGetTheDefaultStatistics) {
    auto engine = MakeBoardEngine(kGemRoundTicks);
    RecordingServices services;
    services.player.activeRareGem = "zirorOvor2";
    Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), {});
    Tavo::RareGemGameStats stats;
    Tavo::CreateRareGemGameStatsFiller(&board)->Fill(stats);
    EXPECT_EQ(stats.rareGem, "zirorOvor2");
    EXPECT_EQ(stats.zirorOvorAttackCount, 0);
    EXPECT_EQ(stats.zirorOvorRubyTotal, 0);
}

// A Dazuzuz Azuri round: the bonus presentation runs to its final state, the fan has the six
// default feathers and one winner, the winner's coins are paid before the presentation reports
// done, and the board's end-of-round prize is the winner's row.
TEST(RareGemBoardTest, TheDazuzuzAzuriBonusPaysTheWinningFeatherBeforeItIsDone) {
    auto engine = MakeBoardEngine(kGemRoundTicks);
    Tavo::BoardRoundSetup setup;
    setup.seed = 4242;
    std::vector<int> states;
    int paidWhenDone = -1;
    bool gateBeforeBonus = false;
    int feathers = 0;
    int winners = 0;
    int golden = 0;
    std::vector<int> amounts;
    int wonCoins = -1;
    int wonShards = -1;
    int endCoins = -1;
    int endShards = -1;
    std::string burnUp;
    std::string burnUpExpected;
    bool removalBurst = false;
    size_t burstCoins = 0;
    bool burstAfterState7 = false;
    RoundHooks hooks;
    hooks.onTick = [&](Tavo::GameBoard& board) {
        auto* logic = dynamic_cast<Tavo::DazuzuzAzuriRareGemLogic*>(board.GetRareGemLogic());
        ASSERT_NE(logic, nullptr);
        const Tavo::DazuzuzAzuriWidget* widget = logic->GetDazuzuzAzuriWidget();
        // Only a gem the board's walk hands over as removed flashes a small burst.
        for (const auto& burst : widget->GetBursts()) removalBurst |= !burst.large;
        // The won prize bursts out of the mascot's face as coins while it is paid.
        if (widget->GetBonusState() == 7 && widget->GetCoinBurst() != nullptr)
            burstCoins = widget->GetCoinBurst()->GetCoins().size();
        if (widget->GetBonusState() > 7 && widget->GetCoinBurst() != nullptr) burstAfterState7 = true;
        const int state = widget->GetBonusState();
        if (states.empty() || states.back() != state) {
            states.push_back(state);
            if (state == 9) paidWhenDone = widget->GetPaidCoins();
        }
        if (state == 0 && logic->GatesLastHurrah()) gateBeforeBonus = true;
        const Tavo::TextEffect& text = board.GetTextEffect();
        if (burnUp.empty() && text.GetMode() == Tavo::TextEffect::kFlyingText) {
            burnUp = text.GetShown();
            burnUpExpected = "Burn Up Bonus " + std::to_string(widget->GetBonusPoints()) + " x" +
                             std::to_string(widget->GetBonusMultiplier());
        }
        if (feathers == 0 && !widget->GetFeathers().empty()) {
            for (const auto& feather : widget->GetFeathers()) {
                ++feathers;
                winners += feather->winner ? 1 : 0;
                golden += feather->golden ? 1 : 0;
                amounts.push_back(feather->amount);
            }
        }
    };
    hooks.atEnd = [&](Tavo::GameBoard& board) {
        auto* logic = dynamic_cast<Tavo::DazuzuzAzuriRareGemLogic*>(board.GetRareGemLogic());
        wonCoins = logic->GetDazuzuzAzuriWidget()->GetWonCoins();
        wonShards = logic->GetDazuzuzAzuriWidget()->GetWonShards();
        endCoins = logic->GetEndGameCoins();
        endShards = logic->GetEndGameShards();
    };
    const GemRound live = PlayGemRound(*engine, "dazuzuzAzuri", true, setup, nullptr, nullptr, hooks);
    ASSERT_TRUE(live.handedOver);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(gateBeforeBonus);
    EXPECT_EQ(feathers, 6);
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(golden, 1);
    EXPECT_EQ(amounts, (std::vector<int>{1000, 5000, 15000, 25000, 40000, 100000}));
    EXPECT_GT(wonCoins, 0);
    EXPECT_EQ(wonShards * 100, wonCoins);
    EXPECT_EQ(paidWhenDone, wonCoins) << "the coins are paid before the bonus reports done";
    EXPECT_EQ(endCoins, wonCoins);
    EXPECT_EQ(endShards, wonShards);
    // The bonus is announced with its points and multiplier, as they were awarded.
    EXPECT_EQ(burnUp, burnUpExpected);
    EXPECT_NE(burnUp.find(" x"), std::string::npos) << burnUp;
    EXPECT_EQ(Count(live.sounds, "play_pristige_full"), 1);
    EXPECT_EQ(Count(live.sounds, "play_phoenix_wink"), 1);
    EXPECT_GE(Count(live.sounds, "play_phoenix_catch"), 1);
    EXPECT_EQ(Count(live.sounds, "play_ds_win5"), 1);
    EXPECT_TRUE(removalBurst) << "the last hurrah's removed dudu flash the gem's bursts";
    EXPECT_EQ(burstCoins, static_cast<size_t>(Tavo::JackpotExplosion::kCoinCount));
    EXPECT_FALSE(burstAfterState7);
    EXPECT_EQ(ReplayScore(live, "dazuzuzAzuri", nullptr), live.score);
}

TEST(RareGemBoardTest, AHorseMovesTheBoardWidthOverTheStampedeLengthAndAtLeastAPixel) {
    EXPECT_EQ(Tavo::HorseStep(640, 130), 4);
    EXPECT_EQ(Tavo::HorseStep(1280, 130), 9);
    EXPECT_EQ(Tavo::HorseStep(128, 130), 1) << "a narrow board still sees the horses leave";
    EXPECT_EQ(Tavo::HorseStep(640, 0), 0);
}

// With a catalogue entry the fan is the catalogue's prize table and the winner its weighted draw;
// a table without weight gets the default six rows after its own, the winner among the fan's first
// six feathers. The winner drifts to the mascot's face, the others down the screen.
TEST(RareGemBoardTest, TheDazuzuzAzuriFanComesFromTheCatalogueWhenItHasATable) {
    auto engine = MakeBoardEngine(kGemRoundTicks);
    RecordingServices services;
    services.player.activeRareGem = "dazuzuzAzuri";
    Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), {});
    Tavo::RareGemDescriptor descriptor;
    descriptor.mId = "dazuzuzAzuri";
    descriptor.mPayoutTable = {{"a", 2000, 20, 0}, {"b", 7000, 70, 5}, {"c", 9000, 90, 0}};
    board.SetRareGemDescriptors([&](const std::string& id) { return id == descriptor.mId ? &descriptor : nullptr; });
    auto* widget = dynamic_cast<Tavo::DazuzuzAzuriWidget*>(board.GetRareGemWidget());
    ASSERT_NE(widget, nullptr);
    widget->SetPrizeRandom([](int32_t low, int32_t) { return low; });
    widget->CreateFeathers();
    ASSERT_EQ(widget->GetFeathers().size(), 3u);
    EXPECT_TRUE(widget->GetFeathers()[1]->winner);
    EXPECT_TRUE(widget->GetFeathers()[2]->golden);
    EXPECT_EQ(widget->GetFeathers()[0]->amount, 2000);
    EXPECT_EQ(widget->GetWonCoins(), 7000);
    EXPECT_EQ(widget->GetWonShards(), 70);

    // Without a usable weight the winner is drawn among the fan's first six feathers: the table's
    // own three rows and the first three default ones.
    descriptor.mPayoutTable[1].mWeight = 0;
    std::set<int> winners;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        Tavo::SeedRand(seed);
        widget->CreateFeathers();
        ASSERT_EQ(widget->GetFeathers().size(), 9u);
        int winner = -1;
        for (size_t i = 0; i < widget->GetFeathers().size(); ++i)
            if (widget->GetFeathers()[i]->winner)
                winner = static_cast<int>(i);
        EXPECT_EQ(widget->GetFeathers()[3]->amount, 1000);
        EXPECT_TRUE(widget->GetFeathers()[8]->golden);
        ASSERT_GE(winner, 0);
        EXPECT_EQ(widget->GetWonCoins(), widget->GetFeathers()[static_cast<size_t>(winner)]->amount);
        winners.insert(winner);
    }
    EXPECT_EQ(winners, (std::set<int>{0, 1, 2, 3, 4, 5}));

    // The winner drifts to the mascot's face, near its lower edge; the others to two thirds of the
    // screen's height, scattered within a quarter of the board's width about its middle.
    const int screenHeight = board.GetRoundSetup().screenHeight;
    for (const auto& feather : widget->GetFeathers()) {
        if (feather->winner) {
            EXPECT_EQ(feather->targetY, static_cast<int>(widget->GetFaceY() + 0.9f * widget->GetFaceHeight()));
        } else {
            EXPECT_EQ(feather->targetY, 2 * screenHeight / 3) << "feather " << feather->index;
            EXPECT_LE(std::abs(feather->targetX - kGemBoardSize / 2), kGemBoardSize / 4)
                << "feather " << feather->index;
        }
    }
}

// The hurrah's fireballs leave smoke on their way in, every 10 ticks, only where the puff lies on
// the board; each puff fades through its cels and is gone soon after the fireballs arrive.
TEST(RareGemBoardTest, TheDazuzuzAzurisFireballsLeaveSmokeOnlyOnTheBoard)
{
    auto engine = MakeBoardEngine(kGemRoundTicks);
    RecordingServices services;
    services.player.activeRareGem = "dazuzuzAzuri";
    Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), {});
    auto* widget = dynamic_cast<Tavo::DazuzuzAzuriWidget*>(board.GetRareGemWidget());
    ASSERT_NE(widget, nullptr);
    widget->OnPhoenixHurrahExplode(nullptr);
    size_t most = 0;
    int ticks = 0;
    for (; widget->GetFireballPhase() == 1 && ticks < 200; ++ticks) {
        widget->Update();
        for (const auto& puff : widget->GetSmokePuffs()) {
            EXPECT_TRUE(board.IsPointOnBoard(puff.x, puff.y)) << puff.x << ", " << puff.y;
            EXPECT_LE(puff.alpha, 1.0f);
        }
        most = std::max(most, widget->GetSmokePuffs().size());
    }
    EXPECT_GT(most, 0u) << "no smoke on the way in";
    EXPECT_LE(most, 8u) << "puffs come four at a time, every 10 ticks, and last less than 10";
    for (int tick = 0; tick < 30; ++tick)
        widget->Update();
    EXPECT_TRUE(widget->GetSmokePuffs().empty());
}

// Only the Dazuzuz Azuri's own gem removals during the last hurrah flash a burst.
TEST(RareGemBoardTest, TheDazuzuzAzuriTakesGemRemovalsOnlyOfItsOwnIdDuringTheLastHurrah) {
    auto engine = MakeBoardEngine(kGemRoundTicks);
    RecordingServices services;
    services.player.activeRareGem = "dazuzuzAzuri";
    Tavo::GameBoard board(*engine, {0, 0, kGemBoardSize, kGemBoardSize}, services.Services(), {});
    for (int tick = 0; tick < 320; ++tick) board.UpdateStep();
    Tavo::IRareGemLogic* logic = board.GetRareGemLogic();
    KruspCore::Gem* gem = engine->GetBoard()->GetGem(3, 3);
    ASSERT_NE(gem, nullptr);
    gem->SetShattered(true);
    EXPECT_FALSE(logic->HandlesGemRemoval(gem, "dazuzuzAzuri")) << "the last hurrah is not running";
    EXPECT_FALSE(logic->HandlesGemRemoval(gem, "vozevor"));
    EXPECT_FALSE(logic->HandlesGemRemoval(nullptr, "dazuzuzAzuri"));
    // In the last hurrah only a dudu taken by a plain cause is the gem's own to show.
    engine->GetLastHurrahLogic()->Start();
    struct Cause {
        int kind;
        bool taken;
    };
    for (const Cause cause : {Cause{KruspCore::kGemNormal, true}, Cause{KruspCore::kGemFlame, false},
                              Cause{KruspCore::kGemStar, false}, Cause{KruspCore::kGemHypercube, false}}) {
        gem->SetDestroyerKind(cause.kind);
        EXPECT_EQ(logic->HandlesGemRemoval(gem, "dazuzuzAzuri"), cause.taken) << "cause kind " << cause.kind;
        EXPECT_FALSE(logic->HandlesGemRemoval(gem, "vozevor")) << "cause kind " << cause.kind;
    }
    gem->SetDestroyerKind(KruspCore::kGemNormal);
    gem->SetShattered(false);
    EXPECT_FALSE(logic->HandlesGemRemoval(gem, "dazuzuzAzuri")) << "the gem was not removed";
    // The gem-removal burst lands on the gem's cell.
    auto* widget = dynamic_cast<Tavo::DazuzuzAzuriWidget*>(board.GetRareGemWidget());
    ASSERT_NE(widget, nullptr);
    const size_t before = widget->GetBursts().size();
    logic->OnGemRemoved(gem);
    ASSERT_EQ(widget->GetBursts().size(), before + 1);
    EXPECT_FLOAT_EQ(widget->GetBursts().back().x, board.GetGemCenterX(gem));
    EXPECT_FLOAT_EQ(widget->GetBursts().back().y, board.GetGemCenterY(gem));
    EXPECT_FALSE(widget->GetBursts().back().large);
}

}  // namespace
}  // namespace IngameTest
