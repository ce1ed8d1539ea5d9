/*
 * Checks effects that act on a settled board from outside a swap: starting timers on special gems,
 * making one gem explode, and collecting records for type changes or special-gem feedback. The
 * fixture lays a quiet board and lets it land, then a test alters single gems, calls one effect
 * and reads back gems, moves, random streams and the log. Calls that return records change no gem
 * themselves, and the records are wrapped in Own as soon as they come back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/events/ActionQueue.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::ActionQueue;

// The records belong to the caller.
std::vector<std::unique_ptr<ActionQueue>> Own(std::vector<ActionQueue*> records) {
    // Holding the records in unique_ptr frees them even when an ASSERT leaves the test early.
    std::vector<std::unique_ptr<ActionQueue>> owned;
    for (ActionQueue* record : records) owned.emplace_back(record);
    return owned;
}

class KruspLogicEffectsTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound();
        Lay(kQuietBoard);
        engine->Resume();
        Tick(); // the board has landed
        ASSERT_TRUE(engine->IsBoardReady());
    }

    Gem* MakeSpecial(int row, int column, int kind) {
        Gem* gem = At(row, column);
        gem->SetKind(kind, true);
        // A gem made special by SetKind starts out protected, and effects pass over protected
        // gems, so the wait is cut to zero here.
        gem->SetProtectTicks(0);
        return gem;
    }
};

TEST_F(KruspLogicEffectsTest, DetonatingSpecialDuduStartsTheirTimers25TicksApartInCellOrder) {
    // The gems are made out of cell order on purpose. Row by row the cells are 5, 17 and 49, so a
    // start delay of 10 gives 10, 35 and 60.
    Gem* third = MakeSpecial(6, 1, 3);
    Gem* first = MakeSpecial(0, 5, 2);
    Gem* second = MakeSpecial(2, 1, 4);
    Gem* protectedGem = At(4, 4);
    protectedGem->SetKind(2, true); // still protected for 25 ticks
    engine->DetonateSpecialDudu("boost", 10.0f);
    EXPECT_FLOAT_EQ(first->GetTimer(), 10.0f);
    EXPECT_FLOAT_EQ(second->GetTimer(), 35.0f);
    EXPECT_FLOAT_EQ(third->GetTimer(), 60.0f);
    EXPECT_FALSE(protectedGem->IsTimerRunning());
    EXPECT_EQ(first->GetMoveId(), -1);
    EXPECT_EQ(second->GetDestroyerKind(), 4);
    EXPECT_EQ(engine->CountBoardSpecials(), 3) << "timed dudu are not yet matched";
}

TEST_F(KruspLogicEffectsTest, NothingIsDetonatedBeforeTheBoardIsReady) {
    // The new gems still hang above the board and no tick follows. Protection is cleared below, so
    // only the unready board can stop the detonation.
    engine->NewGame(3, false, false, 0);
    Gem* gem = engine->GetGemAtIndex(10);
    gem->SetKind(2, true);
    gem->SetProtectTicks(0);
    engine->DetonateSpecialDudu("boost", 10.0f);
    EXPECT_FALSE(gem->IsTimerRunning());
}

TEST_F(KruspLogicEffectsTest, AGemMadeToExplodeIsAMoveOfItsOwn) {
    Gem* normal = At(3, 3);
    // With no earlier move in the round this one gets id 0, and the special gem further down gets
    // id 1.
    engine->MakeGemExplode(normal);
    ASSERT_EQ(engine->GetMoves().size(), 1u);
    EXPECT_EQ(normal->GetMoveId(), 0);
    EXPECT_TRUE(normal->IsDetonated());
    EXPECT_TRUE(normal->GetAuxFlag2());
    EXPECT_EQ(normal->GetPoints(), 250);
    EXPECT_EQ(engine->GetLateEvents().size(), 1u) << "its shatter event";
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), 250);

    Gem* special = MakeSpecial(5, 5, 3);
    engine->MakeGemExplode(special);
    EXPECT_EQ(special->GetMoveId(), 1);
    EXPECT_EQ(special->GetPoints(), 1500);
    // Unlike the normal gem, which is detonated within the call, the special one gets a timer of
    // one tick.
    EXPECT_FLOAT_EQ(special->GetTimer(), 1.0f);
    Tick();
    EXPECT_EQ(engine->GetScoredValues().size(), 2u) << "both awards were queued";
}

TEST_F(KruspLogicEffectsTest, RandomTypeChangesPickRecordsWithoutChangingDudu) {
    const int blue = ColorOfLetter('B');
    auto records = Own(engine->ChangeRandomGemTypes("NormalDudu", 3, "Blue", "tag", 4, -1, false, 0.0f, 0.0f));
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) {
        EXPECT_EQ(record->kind, 1);
        EXPECT_EQ(record->firstValue, blue);
        EXPECT_EQ(record->secondValue, -1);
        ASSERT_NE(record->gem, nullptr);
        EXPECT_NE(record->gem->GetColor(), blue) << "blue dudu are not picked and nothing turns blue yet";
        EXPECT_EQ(record->column, record->gem->GetColumn());
        EXPECT_EQ(record->row, record->gem->GetRow());
    }
    // The call writes one log entry, not one for each of its three records.
    EXPECT_EQ(logger.Count("\nREPLAY : KruspLogic::ChangeRandomGemTypes"), 1);
}

TEST_F(KruspLogicEffectsTest, RandomTypeChangesRefuseBadCountsAndNamesAfterOneDraw) {
    // The count is checked before the draw and the name after it. Moving either check would shift
    // the later draws of this stream, here number 4.
    KruspCore::KruspRandom* stream = engine->GetRandom(4);
    const int before = stream->GetDrawCount();
    EXPECT_TRUE(Own(engine->ChangeRandomGemTypes("NormalDudu", 65, "Blue", "", 4, -1, false, 0.0f, 0.0f)).empty());
    EXPECT_TRUE(Own(engine->ChangeRandomGemTypes("NormalDudu", -1, "Blue", "", 4, -1, false, 0.0f, 0.0f)).empty());
    EXPECT_EQ(stream->GetDrawCount(), before) << "bad counts draw nothing";
    EXPECT_TRUE(Own(engine->ChangeRandomGemTypes("Nonsense", 3, "Blue", "", 4, -1, false, 0.0f, 0.0f)).empty());
    EXPECT_EQ(stream->GetDrawCount(), before + 1) << "an unknown name still draws once";
}

TEST_F(KruspLogicEffectsTest, TheFirstConversionToMultiplierDuduForcesTheLimitOnce) {
    EXPECT_FALSE(engine->IsMultiplierGemForced());
    auto records = Own(engine->ChangeRandomGemTypes("NormalDudu", 2, "MultiplierGem", "", 2, -1, false, 0.0f, 0.0f));
    EXPECT_TRUE(engine->IsMultiplierGemForced());
    for (const auto& record : records) {
        // A colour change gives kind 1 with the colour as first value; here kind 0 carries the gem
        // kind, 1 for a multiplier.
        EXPECT_EQ(record->kind, 0);
        EXPECT_EQ(record->firstValue, 1);
    }
}

TEST_F(KruspLogicEffectsTest, SpecialGemFeedbackLeadsWithTheBoardRecord) {
    auto records = Own(engine->CollectSpecialGemFeedback());
    // A board without specials still yields one record, which has no gem, so readers must expect a
    // null gem in front.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->kind, 7);
    EXPECT_EQ(records[0]->gem, nullptr);
    EXPECT_EQ(records[0]->firstValue, 2);

    Gem* star = MakeSpecial(1, 6, 3);
    MakeSpecial(2, 2, 1); // multiplier dudu are not listed
    // The assignment frees the first set of records.
    records = Own(engine->CollectSpecialGemFeedback());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]->gem, star);
    EXPECT_EQ(records[1]->firstValue, 7);
    EXPECT_EQ(records[1]->column, 6);
    EXPECT_EQ(records[1]->row, 1);
}

} // namespace
} // namespace KruspTest
