// Whole rounds with the Voz'e Vor, the Rodudez Iziru or one of the three Ziror Ovor variants
// equipped, played without a screen by the move-finder player with the board side played by test
// doubles: each round ends by itself, shows its power, and its saved log replays in a fresh engine
// to the same score and board.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/BoardPatterns.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/rodudeziziru/RodudezIziruRGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/HeadlessRound.h"
#include "tests/game/core/raregems/RareGemPowerDoubles.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::KruspLogic;

// Plays complete rounds with one equipped gem and checks both the power and the replay. PowerRound
// builds an engine, finds out which gem class it holds and attaches the matching test double; its
// Play starts the game, takes a snapshot of the opening board, runs the round and gathers
// everything into an Outcome. The test plays a live round first, feeds the saved log to a second
// PowerRound and compares the two outcomes field by field. Snapshots of the opening have to be
// taken before the first tick, since play changes the board.
constexpr int kTickLimit = 30000;

// Holds the figures for all the gems at once. Fields that do not belong to the equipped gem keep
// their defaults, and -1 marks a value that was not recorded.
struct Outcome : RoundEnd {
    std::vector<int> startColors;
    // The board pattern the gem drew, cell by cell (empty for a gem without patterns).
    std::vector<int> startPattern;
    int flamesCreated = 0;
    int flamesExploded = 0;
    int maxMultiplier = 0;
    // Voz'e Vor.
    int intros = 0;
    int finished = 0;
    int missedShots = 0;
    std::vector<LaserShot> shots;
    // Rodudez Iziru.
    bool openingBlazingSpeed = false;
    int openingLength = 0;
    int stampedes = 0;
    int stampedeValue = 0;
    // Flame gems created up to the first tick on which the stampede is seen; -1 as long as none
    // has started.
    int flamesBeforeStampede = -1;
    // Ziror Ovor.
    int attackCount = 0;
    int rubies = 0;
    int zirorState = -1;
    int patternIndex = -1;
    std::vector<std::string> attacks;
    int impacts = 0;
    int punches = 0;
    int prestigesEnded = 0;
};

// One round (live or replayed) of one gem with its doubles.
class PowerRound {
public:
    // The casts sort the gem by class and leave null where it is of another class. The rest of the
    // class uses these null checks, not the id, to decide which readings apply.
    PowerRound(const std::string& gem, int roundTicks) : m_names(gem) {
        engine = MakeRoundEngine(roundTicks);
        engine->GetRareDuduLogic()->SetNameProvider(&m_names);
        KruspCore::RGLogic* rg = engine->GetRareDuduLogic()->FindRareGem(gem);
        m_vozevor = dynamic_cast<KruspCore::VozevorRGLogic*>(rg);
        m_steed = dynamic_cast<KruspCore::RodudezIziruRGLogic*>(rg);
        m_ziror = dynamic_cast<KruspCore::ZirorOvorRGLogic*>(rg);
        if (m_vozevor != nullptr) m_vozevor->AddHandler(&m_show);
        if (m_steed != nullptr) m_steed->AddHandler(&m_stampede);
        // Only the first variant has a board side.
        if (m_ziror != nullptr && gem == KruspCore::ZirorOvorFirstRGLogic::kId) {
            // Only the id of the first variant gets this double; the other two share the m_ziror
            // pointer but run without it, so Play has to test both pointers separately.
            m_widget = std::make_unique<ZirorOvorWidgetDouble>(engine.get(), m_ziror);
        }
    }
    // The engine is declared first and is therefore destroyed last, after the doubles and the name
    // provider. Handlers, widget and provider are detached here so that the engine is not left
    // pointing at objects that are already gone.
    ~PowerRound() {
        if (m_vozevor != nullptr) m_vozevor->RemoveHandler(&m_show);
        if (m_steed != nullptr) m_steed->RemoveHandler(&m_stampede);
        m_widget.reset();
        engine->GetRareDuduLogic()->SetNameProvider(nullptr);
    }

    // A live round uses the seed and lets the player move; a replay passes live as false, which
    // NewGame receives inverted. LoadReplay must have run on the engine before a replay is played.
    Outcome Play(bool live, int seed) {
        engine->NewGame(seed, false, !live, 0);
        Outcome outcome;
        // Index order matches the row-by-row flattening of the pattern below, which lets the test
        // compare the two vectors directly.
        for (int i = 0; i < 64; ++i) outcome.startColors.push_back(engine->GetGemAtIndex(i)->GetColor());
        if (m_ziror != nullptr) {
            for (const auto& row : m_ziror->GetBoardPatterns()->GetCurrentPattern()) {
                outcome.startPattern.insert(outcome.startPattern.end(), row.begin(), row.end());
            }
        }
        // Read before any tick, while the opening Blazing Speed still has its whole length.
        if (m_steed != nullptr) {
            outcome.openingBlazingSpeed = engine->GetBlazingSpeedLogic()->IsActive();
            outcome.openingLength = engine->GetBlazingSpeedLogic()->GetTimeLeft();
        }
        // The widget learns of the game only after NewGame has set it up, and before the first
        // tick reaches it.
        if (m_widget != nullptr) m_widget->OnGameStarted();
        RunHeadlessRound(*engine, live, kTickLimit, [&] {
            if (m_widget != nullptr) m_widget->Tick();
            // The check for a negative value makes this a single sample: later ticks find a count
            // of 0 or more and leave it alone. Flames made after this tick are then the difference
            // to the final count.
            if (m_stampede.starts > 0 && outcome.flamesBeforeStampede < 0) {
                outcome.flamesBeforeStampede = engine->GetFlameGemLogic()->GetCreatedCount();
            }
        });
        RecordRoundEnd(*engine, outcome);
        outcome.flamesCreated = engine->GetFlameGemLogic()->GetCreatedCount();
        outcome.flamesExploded = engine->GetFlameGemLogic()->GetExplodedCount();
        outcome.maxMultiplier = engine->GetMultiplierGemLogic()->GetMaxMultiplier();
        outcome.intros = m_show.intros;
        outcome.finished = m_show.finished;
        outcome.shots = m_show.shots;
        if (m_vozevor != nullptr) outcome.missedShots = m_vozevor->GetMissedShots();
        outcome.stampedes = m_stampede.starts;
        outcome.stampedeValue = m_stampede.lastValue;
        if (m_ziror != nullptr) {
            outcome.attackCount = m_ziror->GetAttackCount();
            outcome.rubies = m_ziror->GetRubyCount();
            outcome.zirorState = m_ziror->GetState();
            outcome.patternIndex = m_ziror->GetBoardPatternIndex();
        }
        if (m_widget != nullptr) {
            outcome.attacks = m_widget->names;
            outcome.impacts = m_widget->impacts;
            outcome.punches = m_widget->punches;
            outcome.prestigesEnded = m_widget->prestigesEnded;
        }
        // Only a live round writes its log, so the replay text of a replayed outcome stays empty
        // and is not compared.
        if (live) outcome.replay = KruspCore::ReplayDocument::FromEngine(*engine).ToJson();
        return outcome;
    }

    // Declared ahead of the doubles, which makes it the last member to be destroyed; the
    // destructor relies on that.
    std::unique_ptr<KruspLogic> engine;

private:
    FixedRareGemName m_names;
    VozevorShowDouble m_show;
    StampedeDouble m_stampede;
    std::unique_ptr<ZirorOvorWidgetDouble> m_widget;
    KruspCore::VozevorRGLogic* m_vozevor = nullptr;
    KruspCore::RodudezIziruRGLogic* m_steed = nullptr;
    KruspCore::ZirorOvorRGLogic* m_ziror = nullptr;
};

struct RoundCase {
    const char* gem;
    int roundTicks;
    int seed;
};

// Joins gem and seed, for example vozevor_11. GoogleTest needs unique names made of letters,
// digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<RoundCase>& info) {
    return std::string(info.param.gem) + "_" + std::to_string(info.param.seed);
}

// Builds a separate engine with the same gem and clock length as the live round, since both shape
// the round. The log is loaded before Play, and the seed argument is just 0.
Outcome PlayReplay(const RoundCase& c, const std::string& text) {
    PowerRound round(c.gem, c.roundTicks);
    LoadReplay(*round.engine, text);
    return round.Play(false, 0);
}

class RareGemPowerRoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RareGemPowerRoundTest, TheRoundShowsThePowerEndsAndReplaysToTheSameScoreAndBoard) {
    const RoundCase& c = GetParam();
    const std::string gem = c.gem;
    Outcome live;
    {
        // The inner block destroys the live engine and its doubles before the replay is built, so
        // nothing but the Outcome carries over.
        PowerRound round(gem, c.roundTicks);
        live = round.Play(true, c.seed);
    }
    ASSERT_TRUE(live.over) << "the round ends by itself";
    EXPECT_GT(live.score, 0);
    EXPECT_GE(live.ticks, c.roundTicks);

    if (gem == KruspCore::VozevorRGLogic::kId) {
        EXPECT_EQ(live.intros, 1);
        EXPECT_EQ(live.finished, 1);
        // Hits and misses together must make 14, so the lower bound of 10 hits below allows at
        // most 4 misses.
        EXPECT_EQ(static_cast<int>(live.shots.size()) + live.missedShots, 14) << "every laser is fired";
        EXPECT_GE(live.shots.size(), 10u);
        // Rows may repeat but not go back: 2, 2, 5 passes and 2, 5, 4 fails.
        for (size_t i = 1; i < live.shots.size(); ++i) EXPECT_GE(live.shots[i].row, live.shots[i - 1].row);
        // A lower bound, because flame gems made by ordinary play are counted as exploded too.
        EXPECT_GE(live.flamesExploded, static_cast<int>(live.shots.size())) << "every hit went off as a flame gem";
        EXPECT_GE(live.maxMultiplier, 3) << "the multiplier was tripled";
    } else if (gem == KruspCore::RodudezIziruRGLogic::kId) {
        EXPECT_TRUE(live.openingBlazingSpeed);
        EXPECT_EQ(live.openingLength, 1100);
        EXPECT_EQ(live.stampedes, 1);
        EXPECT_EQ(live.stampedeValue, 360);
        // Stops here if no sample was taken; with the -1 left in place the subtraction below would
        // count one flame too many.
        ASSERT_GE(live.flamesBeforeStampede, 0);
        EXPECT_GE(live.flamesCreated - live.flamesBeforeStampede, 8) << "the stampede set eight dudu on fire";
    } else {
        EXPECT_EQ(live.zirorState, KruspCore::kZirorOvorPrestigeDone);
        EXPECT_EQ(live.startColors, live.startPattern) << "the round starts on the drawn board pattern";
        if (gem == KruspCore::ZirorOvorFirstRGLogic::kId) {
            ASSERT_FALSE(live.attacks.empty());
            EXPECT_EQ(live.attacks.front(), "intro_attack");
            EXPECT_EQ(live.attacks.back(), "prestige_attack");
            EXPECT_GE(live.attackCount, 2);
            // The list of names also holds the intro and the prestige attack, which the logic's
            // own counter leaves out. With 2 counted attacks the list has 4 names.
            EXPECT_EQ(static_cast<int>(live.attacks.size()), live.attackCount + 2);
            EXPECT_EQ(live.impacts, live.attackCount);
            EXPECT_EQ(live.punches, 10);
            EXPECT_EQ(live.prestigesEnded, 1);
            EXPECT_GT(live.rubies, 0);
        } else {
            EXPECT_EQ(live.attackCount, 0) << "without a board side the intro never ends";
        }
    }

    // Equal scores alone could hide a different course of play, so ticks, matches, final colours
    // and kinds, and the gem's own figures are compared as well.
    const Outcome replayed = PlayReplay(c, live.replay);
    ASSERT_TRUE(replayed.over);
    EXPECT_EQ(replayed.score, live.score);
    EXPECT_EQ(replayed.ticks, live.ticks);
    EXPECT_EQ(replayed.matches, live.matches);
    EXPECT_EQ(replayed.colors, live.colors);
    EXPECT_EQ(replayed.kinds, live.kinds);
    EXPECT_EQ(replayed.startColors, live.startColors);
    EXPECT_EQ(replayed.flamesCreated, live.flamesCreated);
    EXPECT_EQ(replayed.flamesExploded, live.flamesExploded);
    EXPECT_EQ(replayed.shots, live.shots);
    EXPECT_EQ(replayed.attacks, live.attacks);
    EXPECT_EQ(replayed.attackCount, live.attackCount);
    EXPECT_EQ(replayed.rubies, live.rubies);
    EXPECT_EQ(replayed.patternIndex, live.patternIndex);
}

// Two seeds for each of five gems give ten rounds. The first Ziror Ovor variant gets a clock of
// 3000 ticks, the others 1500.
std::vector<RoundCase> Cases() {
    std::vector<RoundCase> cases;
    for (int seed : {11, 90210}) {
        cases.push_back({"vozevor", 1500, seed});
        cases.push_back({"rodudezIziru", 1500, seed});
        cases.push_back({"zirorOvor", 3000, seed});
        cases.push_back({"zirorOvor2", 1500, seed});
        cases.push_back({"zirorOvor3", 1500, seed});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Gems, RareGemPowerRoundTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace KruspTest
