// The board's tables and its behaviour inside a round: the sound tables, the low-time beeps, the
// round-end hold, the rolling score, touches and swipes, the hint cooldown and pan.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "TavoAppFramework/core/NumberFormat.h"
#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/effects/TextEffect.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

// An index outside the table gives an empty name instead of an error. The rows test both ends: 6
// still names a voice, while 7 and -1 give "".
TEST(BoardTablesTest, ComplimentAndMoveSounds) {
    const std::pair<int, const char*> compliments[] = {{0, "play_voice_good"}, {3, "play_voice_spectacular"},
                                                       {6, "play_voice_good"}, {7, ""}, {-1, ""}};
    for (const auto& [index, sound] : compliments) EXPECT_EQ(Tavo::GameBoard::ComplimentSound(index), sound) << index;

    struct Move {
        int matches, cascade, speed;
        std::vector<std::string> sounds;
    };
    // The rows fix which sound wins. No match is silent even with cascade 3 and speed 3. A speed
    // of 1 beats a cascade of 1, but a cascade of 3 beats a speed of 5. Two matches put
    // play_doubleset ahead of the combo sound. High inputs do not run on into higher numbers:
    // cascade 9 gives play_combo_6 and speed 12 gives play_speed_9.
    const Move moves[] = {
        {0, 3, 3, {}},
        {1, 1, 0, {"play_combo_2"}},
        {1, 0, 12, {"play_speed_9"}},
        {1, 1, 1, {"play_speed_2"}},
        {2, 9, 0, {"play_doubleset", "play_combo_6"}},
        {1, 3, 5, {"play_combo_3"}},
    };
    for (const Move& m : moves) {
        EXPECT_EQ(Tavo::GameBoard::MoveSounds(m.matches, m.cascade, m.speed), m.sounds)
            << m.matches << "/" << m.cascade << "/" << m.speed;
    }
}

TEST(BoardTablesTest, LowTimeBeepsComeOnWholeSecondsAtLeastFiftyTicksApart) {
    // The interval is what is left above the last multiple of 100, with 100 for an exact multiple
    // and a floor of 50. So 1480 waits 80 and 1500 waits 100, both reaching 1400. For 1437 the
    // remainder of 37 is too short and becomes 50, which leads to 1387; from there the same rule
    // gives 87 and is back on 1300.
    const std::pair<int, int> intervals[] = {{1500, 100}, {1437, 50}, {1480, 80}, {1451, 51}, {1450, 50}};
    for (const auto& [left, interval] : intervals) EXPECT_EQ(Tavo::GameBoard::WarningIntervalFor(left), interval) << left;
}

TEST(BoardTablesTest, RoundEndHoldTable) {
    struct Row {
        bool changed, popup, prePrestige, shown, started, notified, holds;
    };
    // An open popup holds the end in both groups of rows. Without a change, a missing notification
    // holds it too. With a change, the rows fit two more reasons: prePrestige that has not
    // started, and something shown that has not been notified. That is why {changed, prePrestige,
    // started} alone lets go, while adding shown without notified holds again.
    const Row rows[] = {
        {false, true, false, false, false, true, true},   {false, false, false, false, false, false, true},
        {false, false, false, false, false, true, false}, {true, true, false, false, true, true, true},
        {true, false, true, false, false, true, true},    {true, false, true, false, true, false, false},
        {true, false, true, true, false, true, true},     {true, false, true, true, true, false, true},
        {true, false, true, true, true, true, false},     {true, false, false, false, false, false, false},
        {true, false, false, true, false, false, true},   {true, false, false, true, false, true, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Tavo::GameBoard::HoldsRoundEnd(r.changed, r.popup, r.prePrestige, r.shown, r.started, r.notified), r.holds)
            << r.changed << r.popup << r.prePrestige << r.shown << r.started << r.notified;
    }
}

// A board on a fresh engine, run to the go moment.
struct BoardAtGo {
    // The engine is built in the initializer list because the board takes it by reference in the
    // body.
    explicit BoardAtGo(bool autoHints = true) : engine(MakeBoardEngine(3000)) {
        Tavo::BoardRoundSetup setup;
        // A fixed seed gives each test that uses this struct the same starting setup.
        setup.seed = 11;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, 640, 640}, services.Services(), setup);
        // With automatic hints off only the player's requests mark dudu.
        board->GetHintView().SetAutoHints(autoHints);
        // The extra 60 updates carry the board past the go moment, so that touches and scores act
        // on a round in play.
        for (int i = 0; i < Tavo::GameBoard::kGoTicks + 60; ++i) board->UpdateStep();
    }
    // The order of these members matters. The board uses the engine and the services, and it
    // reports to the services when it is destroyed, so it is declared last and is destroyed first.
    std::unique_ptr<KruspCore::KruspLogic> engine;
    RecordingServices services;
    std::unique_ptr<Tavo::GameBoard> board;
};

TEST(BoardBehaviourTest, TheRollingScoreRunsTowardsItsTargetWithoutOvershooting) {
    BoardAtGo at;
    Tavo::GameBoard& board = *at.board;
    const int64_t start = board.GetDisplayedScore();
    // The target is read back from the keeper afterwards, so the test does not depend on how the
    // 5000 points are credited.
    at.engine->GetScoreKeeper()->AddScore(5000, nullptr);
    const int64_t target = at.engine->GetScoreKeeper()->GetTotal();
    ASSERT_GT(target, start);
    int64_t previous = start;
    int ticks = 0;
    // The limit of 200 ticks turns a counter that never arrives into a failed expectation instead
    // of an endless loop.
    while (board.GetDisplayedScore() != target && ticks < 200) {
        board.UpdateStep();
        ++ticks;
        EXPECT_LE(board.GetDisplayedScore(), target);
        // A fiftieth of a gap below 50 is 0 in whole numbers, so the counter needs a minimum step
        // of one or it would stop short of the target.
        EXPECT_GE(board.GetDisplayedScore(), previous + 1) << "at least one point per tick while it lags";
        previous = board.GetDisplayedScore();
    }
    EXPECT_EQ(board.GetDisplayedScore(), target);
    // The window fits a step fixed when the target changes: a gap of 5000 moves by 100 and takes
    // 50 ticks. A step taken anew from the remaining gap would miss it, since about 36 percent of
    // the gap would still be left after 50 ticks.
    EXPECT_GE(ticks, 45) << "a step of a fiftieth of the gap";
    EXPECT_LE(ticks, 55);
    // The objective tracker's progress has to arrive at the same value as the score display.
    EXPECT_EQ(board.GetObjectiveTracker().GetDisplayedProgress(), target);
}

TEST(BoardBehaviourTest, TouchesSelectSwapAndSwipes) {
    BoardAtGo at;
    Tavo::GameBoard& board = *at.board;
    const float cw = board.GetCellWidth();
    // Takes row and column but returns x before y, the order MouseDown expects. With 80-pixel
    // cells, row 2 and column 5 give (440, 200).
    const auto centre = [&](int row, int column) {
        return std::pair<int, int>{static_cast<int>((column + 0.5f) * cw), static_cast<int>((row + 0.5f) * cw)};
    };
    // Off the board: nothing selected.
    board.MouseDown(-5, 10, 1);
    EXPECT_EQ(board.GetSelectState(), 0);
    board.MouseDown(700, 10, 1);
    EXPECT_EQ(board.GetSelectState(), 0);
    // Select, move the selection to a cell that is not a neighbour, deselect by touching it again.
    auto [x, y] = centre(2, 2);
    board.MouseDown(x, y, 1);
    EXPECT_EQ(board.GetSelectState(), 1);
    EXPECT_EQ(board.GetSelectedGem(), at.engine->GetBoard()->GetGem(2, 2));
    std::tie(x, y) = centre(5, 5);
    // A touch on a neighbour could be a swap, so (5, 5) is chosen far from (2, 2). The selection
    // moves there and no swap starts.
    board.MouseDown(x, y, 1);
    EXPECT_EQ(board.GetSelectedGem(), at.engine->GetBoard()->GetGem(5, 5));
    board.MouseDown(x, y, 1);
    EXPECT_EQ(board.GetSelectState(), 0);
    // Swipes from the edge cells towards the outside keep the selection.
    struct Edge {
        int row, column, dx, dy;
    };
    // A drag of 60 pixels is longer than the 40 that swap further down, so it is the missing
    // neighbour that stops these swipes, not their length.
    for (const Edge& e : {Edge{3, 7, 60, 0}, Edge{3, 0, -60, 0}, Edge{7, 3, 0, 60}, Edge{0, 3, 0, -60}}) {
        std::tie(x, y) = centre(e.row, e.column);
        board.MouseDown(x, y, 1);
        board.MouseDrag(x + e.dx, y + e.dy);
        EXPECT_EQ(board.GetSelectState(), 1) << e.row << "," << e.column;
        board.MouseUp(x, y, 1);
        // The selection survives the swipe and the release, so it is dropped here to let the next
        // edge start with nothing selected.
        board.CancelSelection();
    }
    // A short drag does nothing; a diagonal one of half a cell counts as vertical and swaps.
    std::tie(x, y) = centre(3, 3);
    board.MouseDown(x, y, 1);
    // Ten pixels is an eighth of a cell, too short for a swipe. The touch stays open, so the next
    // drag continues from the same starting point.
    board.MouseDrag(x + 10, y + 10);
    EXPECT_EQ(board.GetSelectState(), 1);
    // Both distances are 40, exactly half a cell. The tie goes to the vertical direction, so the
    // partner is the gem at (4, 3) and not the one at (3, 4).
    board.MouseDrag(x + 40, y + 40);
    EXPECT_EQ(board.GetSelectState(), 0);
    // The swap's sound is checked after one update because the drag itself only ends the
    // selection.
    board.UpdateStep();
    EXPECT_EQ(at.services.sound.log.back(), "play_start_rotate") << "the swap with the cell below started";
    const int selects = std::count_if(at.services.sound.log.begin(), at.services.sound.log.end(),
                                      [](const std::string& s) { return s == "play_select@pan"; });
    // Eight touches landed on the board: two that selected, one that deselected, four on the edges
    // and the last one at (3, 3). The two misses outside the board add nothing.
    EXPECT_EQ(selects, 8);
}

// While a lightning storm strikes, a touch selects nothing and drops the selection there was.
TEST(BoardBehaviourTest, ATouchDuringALightningStormSelectsNothing) {
    BoardAtGo at;
    Tavo::GameBoard& board = *at.board;
    const int half = static_cast<int>(board.GetCellWidth() / 2);
    // Half a cell is 40 pixels in both directions, the centre of cell (0, 0).
    board.MouseDown(half, half, 1);
    ASSERT_EQ(board.GetSelectState(), 1);
    // No update runs between this call and the touch, so the storm is still striking when the
    // touch arrives.
    ASSERT_NE(board.CreateLightningStorm(at.engine->GetBoard()->GetGem(4, 4)), nullptr);
    const int x = static_cast<int>(2.5f * board.GetCellWidth());
    // This is the centre of (2, 2), which is no neighbour of (0, 0). Without the storm the touch
    // would move the selection there, so an empty selection shows that the storm made the
    // difference.
    board.MouseDown(x, x, 1);
    EXPECT_EQ(board.GetSelectState(), 0);
    EXPECT_EQ(board.GetSelectedGem(), nullptr);
}

TEST(BoardBehaviourTest, HintRequestsAreRationedByTheCooldown) {
    // Automatic hints are off so that the flash counted below can only come from the tap.
    BoardAtGo at(false);
    Tavo::GameBoard& board = *at.board;
    board.OnBoardTap();
    EXPECT_EQ(board.GetTapCooldown(), Tavo::GameBoard::kHintCooldownTicks);
    EXPECT_EQ(board.GetHintView().GetFlashCount(), 1u);
    // Counts over the whole log each time, so the expected values are running totals: 1, still 1,
    // then 2.
    const auto taps = [&] {
        return std::count(at.services.sound.log.begin(), at.services.sound.log.end(), "Play_generic_tap");
    };
    EXPECT_EQ(taps(), 1);
    board.OnBoardTap();
    EXPECT_EQ(taps(), 1) << "no sound during the cooldown";
    // The cooldown loses one per update, so exactly this many bring it to 0 and the next tap is
    // answered again.
    for (int i = 0; i < Tavo::GameBoard::kHintCooldownTicks; ++i) board.UpdateStep();
    EXPECT_EQ(board.GetTapCooldown(), 0);
    board.OnBoardTap();
    EXPECT_EQ(taps(), 2);
}

// A player who makes no move is pointed at one by the rules after their hint delay: the board shows
// that hint on the gem the rules marked, unless the player switched automatic hints off.
TEST(BoardBehaviourTest, AnIdleRoundShowsTheRulesHintOnlyWithAutomaticHintsOn)
{
    for (const bool on : {true, false}) {
        auto engine = MakeBoardEngine(3000);
        RecordingServices services;
        // The switch is set before the board is built, so this goes through the player's setting
        // and not through the hint view as in BoardAtGo.
        services.player.autoHints = on;
        Tavo::BoardRoundSetup setup;
        setup.seed = 11;
        Tavo::GameBoard board(*engine, Tavo::TRect<int>{0, 0, 640, 640}, services.Services(), setup);
        // The number of updates after which a flash first shows, and whether it sits on a gem.
        int shownAt = -1;
        bool onBoardGem = false;
        const int delay = engine->GetConfig()->autoHintDelay;
        // The limit leaves a whole extra hint delay after the earliest moment a hint may show. The
        // loop stops at the first flash, so shownAt keeps the first one.
        for (int i = 0; i < Tavo::GameBoard::kGoTicks + 2 * delay && shownAt < 0; ++i) {
            board.UpdateStep();
            if (board.GetHintView().GetFlashCount() == 0)
                continue;
            shownAt = i + 1;  // updates run so far
            // The gems are searched in the same update in which the flash appeared, before further
            // updates can move or replace them.
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column)
                    onBoardGem = onBoardGem || board.GetHintView().HasHint(engine->GetBoard()->GetGem(row, column));
        }
        // The round must still be running here; after a finished round, the missing hint in the
        // second pass would prove nothing.
        ASSERT_TRUE(engine->IsRunning());
        if (on) {
            EXPECT_GE(shownAt, Tavo::GameBoard::kGoTicks + delay) << "not before the hint delay has passed";
            EXPECT_TRUE(onBoardGem);
        } else {
            EXPECT_EQ(shownAt, -1) << "automatic hints off";
        }
    }
}

TEST(BoardBehaviourTest, PanRunsFromLeftToRight) {
    BoardAtGo at;
    const KruspCore::Board* grid = at.engine->GetBoard();
    // 640-pixel board, 80-pixel cells: column 0 is -700, column 7 is 700.
    EXPECT_EQ(at.board->GetGemPan(grid->GetGem(4, 0)), -700);
    EXPECT_EQ(at.board->GetGemPan(grid->GetGem(4, 7)), 700);
    EXPECT_EQ(at.board->GetGemPan(nullptr), 0);
}

TEST(BoardBehaviourTest, TheTokenCounterRollsTowardsTheRoundsCoins) {
    BoardAtGo at;
    Tavo::GameBoard& board = *at.board;
    EXPECT_EQ(board.GetDisplayedTokensText(), L"0");
    // Twelve coins of 100 make at least 1200, enough for a fiftieth of the gap to be a step of 24
    // and for the roll to take 50 ticks.
    for (int i = 0; i < 12; ++i) at.engine->GetCoinTokenLogic()->AddOffBoardCoin(100);
    const int32_t coins = static_cast<int32_t>(at.engine->GetCoinTokenLogic()->GetCollectedValue(true));
    ASSERT_GE(coins, 1200);
    // A flight of another value sets nothing rolling.
    board.OnCoinFlightArrived(5);
    board.UpdateStep();
    EXPECT_EQ(board.GetDisplayedTokens(), 0);
    // A coin's landing rolls the counter over about fifty ticks, never past the round's coins.
    board.OnCoinFlightArrived(100);
    int ticks = 0;
    int32_t previous = 0;
    while (board.GetDisplayedTokens() != coins && ticks < 100) {
        board.UpdateStep();
        ++ticks;
        EXPECT_LE(board.GetDisplayedTokens(), coins);
        EXPECT_GT(board.GetDisplayedTokens(), previous);
        previous = board.GetDisplayedTokens();
    }
    EXPECT_EQ(board.GetDisplayedTokens(), coins);
    EXPECT_GE(ticks, 45);
    EXPECT_LE(ticks, 51);
    EXPECT_EQ(board.GetDisplayedTokensText(), Tavo::FormatGroupedInt(coins));
    // Bonus coins and a flight cut short add to the shown count at once; a new round shows "0".
    board.OnBonusCoinsAdded(2);
    EXPECT_EQ(board.GetDisplayedTokens(), coins + 200);
    EXPECT_EQ(board.GetEndMultiplierAdjust(), 2);
    board.OnCoinFlightSkipped(100);
    EXPECT_EQ(board.GetDisplayedTokens(), coins + 300);
    board.NewGame(false);
    EXPECT_EQ(board.GetDisplayedTokens(), 0);
    EXPECT_EQ(board.GetDisplayedTokensText(), L"0");
}

// Puts the detonator and scramble pieces in the bottom corners when the next round's board fills.
class CornerPieces : public KruspCore::IKruspLogicSpawnHandler {
public:
    // Registers itself with the engine and unregisters in the destructor, so an instance must be
    // destroyed before its engine.
    CornerPieces(KruspCore::KruspLogic& engine, bool detonator, bool scramble)
        : mEngine(engine), mDetonator(detonator), mScramble(scramble) {
        engine.AddSpawnHandler(this);
    }
    ~CornerPieces() override { mEngine.RemoveSpawnHandler(this); }
    void OnAfterSpawn() override {
        // Later spawns in the round also call this handler. The flag limits the change to the
        // first one, so that the corners are not turned into pieces again.
        if (mDone) return;
        mDone = true;
        KruspCore::Board* grid = mEngine.GetBoard();
        if (mDetonator) grid->GetGem(7, 0)->SetKind(KruspCore::kGemCornerLeft, true);
        if (mScramble) grid->GetGem(7, 7)->SetKind(KruspCore::kGemCornerRight, true);
    }

private:
    KruspCore::KruspLogic& mEngine;
    bool mDetonator, mScramble, mDone = false;
};

TEST(BoardBehaviourTest, ACornerPiecesTipPausesTheClockOncePerRoundAndNeverInTheIntro) {
    struct Row {
        const char* what;
        bool detonator, scramble;
        std::vector<std::string> seenBefore;
        bool tip;
        const char* marked;
    };
    const Row rows[] = {
        {"scramble piece, tip not seen", false, true, {}, true, "SeenScramble"},
        {"detonator piece, tip not seen", true, false, {}, true, "SeenDetonator"},
        {"both pieces: the scramble's tip first", true, true, {}, true, "SeenScramble"},
        {"both, the scramble's seen: the detonator's", true, true, {"SeenScramble"}, true, "SeenDetonator"},
        {"tip already seen", false, true, {"SeenScramble"}, false, nullptr},
        {"no piece", false, false, {}, false, nullptr},
    };
    for (const Row& r : rows) {
        auto engine = MakeBoardEngine(3000);
        RecordingServices services;
        for (const std::string& key : r.seenBefore) services.player.seenTips.insert(key);
        Tavo::BoardRoundSetup setup;
        setup.seed = 11;
        Tavo::GameBoard board(*engine, Tavo::TRect<int>{0, 0, 640, 640}, services.Services(), setup);
        // The board's constructor comes first and NewGame second, with the handler registered in
        // between, so the pieces land in the fill of the new round. Declared last, it is also
        // destroyed before the board and the engine.
        CornerPieces pieces(*engine, r.detonator, r.scramble);
        board.NewGame(false);
        EXPECT_EQ(board.HasDetonatorPiece(), r.detonator) << r.what;
        EXPECT_EQ(board.HasScramblePiece(), r.scramble) << r.what;
        int pausedAt = -1;
        int pauses = 0;
        for (int i = 0; i < Tavo::GameBoard::kGoTicks + 100; ++i) {
            // Taken before the update so that the one update in which the tip appears can be told
            // from those after it. The clock must already be paused when that update returns.
            const bool wasShown = board.WasBoostTipShown();
            board.UpdateStep();
            if (board.WasBoostTipShown() && !wasShown) {
                pausedAt = board.GetTickCount();
                EXPECT_TRUE(engine->GetTimerLogic()->IsPaused()) << r.what;
            }
            // Counts the updates that end with the clock paused, from the intro onwards. A total
            // of 1 therefore rules out a pause in the intro as well as a longer or a second one.
            pauses += engine->GetTimerLogic()->IsPaused() ? 1 : 0;
        }
        EXPECT_EQ(board.WasBoostTipShown(), r.tip) << r.what;
        if (r.tip) {
            EXPECT_GE(pausedAt, Tavo::GameBoard::kIntroTicks) << r.what;
            EXPECT_EQ(pauses, 1) << "the clock resumes on the next tick: " << r.what;
            EXPECT_EQ(services.player.seenTips.count(r.marked), 1u) << r.what;
            // One key more than before shows that a second piece on the board did not have its tip
            // marked as seen too.
            EXPECT_EQ(services.player.seenTips.size(), r.seenBefore.size() + 1) << r.what;
        } else {
            EXPECT_EQ(services.player.seenTips.size(), r.seenBefore.size()) << r.what;
        }
    }
}

TEST(BoardBehaviourTest, EndedAnnouncementsEndTheTimeUpAndBlazingSpeedHasItsVoices) {
    BoardAtGo at;
    Tavo::GameBoard& board = *at.board;
    board.OnTimeUp();
    ASSERT_TRUE(board.IsTimeUp());
    // A flying text's end leaves the time up; a text or an image ending clears it.
    board.OnRareGemScoreEvent(Tavo::TextEffect::kFlyingText);
    EXPECT_TRUE(board.IsTimeUp());
    board.OnRareGemScoreEvent(Tavo::TextEffect::kImage);
    EXPECT_FALSE(board.IsTimeUp());
    // The image's end cleared the state, so it has to be raised again before the text can be
    // tested.
    board.OnTimeUp();
    board.OnRareGemScoreEvent(Tavo::TextEffect::kText);
    EXPECT_FALSE(board.IsTimeUp());

    const std::pair<const char*, std::vector<std::string>> voices[] = {
        {"", {"play_voice_blazingspeed", "play_flamebonus"}},
        {"rodudezIziru", {"play_voice_rodudeziziru", "play_steed_flame", "play_flamebonus"}},
    };
    for (const auto& [gem, sounds] : voices) {
        at.services.player.activeRareGem = gem;
        // The log is emptied so that the comparison covers this call alone. Comparing whole lists
        // also fixes the order: the voice first, play_flamebonus last.
        at.services.sound.log.clear();
        board.PlayBlazingSpeedSounds();
        EXPECT_EQ(at.services.sound.log, sounds) << gem;
    }
}

TEST(BoardBehaviourTest, CellCornersAndCentresOfTheBoard) {
    BoardAtGo at;
    Tavo::GameBoard& board = *at.board;
    const KruspCore::Gem* gem = at.engine->GetBoard()->GetGem(2, 5);
    ASSERT_NE(gem, nullptr);
    // x comes from the column and y from the row, so (2, 5) gives (400, 160), the cell's top left
    // corner. A missing gem gives 0.
    EXPECT_FLOAT_EQ(board.GetGemCellX(gem), 5 * 80.0f);
    EXPECT_FLOAT_EQ(board.GetGemCellY(gem), 2 * 80.0f);
    EXPECT_FLOAT_EQ(board.GetGemCellX(nullptr), 0.0f);
    // These two give centres, half a cell further than the corner: column 0 is at 40 and row 7 at
    // 600. Fractions of a column are accepted, so 2.5 gives 3 * 80 = 240.
    EXPECT_FLOAT_EQ(board.ColumnToX(0), 40.0f);
    EXPECT_FLOAT_EQ(board.ColumnToX(2.5f), 240.0f);
    EXPECT_FLOAT_EQ(board.RowToY(7), 600.0f);
}

TEST(BoardBehaviourTest, ADestroyedRoundIsReportedAsAbandoned) {
    BoardAtGo at;
    // The round is still in play when the board goes. Its destructor reports it once, with false,
    // and asks for no change of state.
    at.board.reset();
    EXPECT_EQ(at.services.player.submissions, std::vector<bool>{false});
    EXPECT_TRUE(at.services.states.states.empty());
}

}  // namespace
}  // namespace IngameTest
