// The registry of rare-gem rules objects, the Zuvevadod's stars and the data-driven gems.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/rules/DynamicRGLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/zuvevadod/ZuvevadodRGLogic.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::RareDuduLogic;
using KruspCore::RGLogic;

// Starts no round by itself: the provider, the gems and the configuration have to be set before
// StartRound, because that is when the active gem is chosen.
class RareDuduLogicTest : public EngineTest {
protected:
    RareDuduLogic& rare() { return *engine->GetRareDuduLogic(); }
};

TEST_F(RareDuduLogicTest, WithoutANameProviderNoRareGemIsActive) {
    StartRound();
    EXPECT_FALSE(rare().HasActiveRareGem());
    EXPECT_EQ(rare().GetActive(), nullptr);
    // With no active gem the queries give neutral answers instead of failing: the finish is
    // allowed, and coins and shards are 0 for any count.
    EXPECT_TRUE(rare().IsActiveFinishEnabled());
    EXPECT_FALSE(rare().ActiveHasPrestigeAnimation());
    EXPECT_EQ(rare().GetActiveTokenCoins(4), 0);
    EXPECT_EQ(rare().GetActiveTokenShards(4), 0);
    EXPECT_EQ(rare().GetActiveTokenType(), "");
}

TEST_F(RareDuduLogicTest, TheProvidersNameSelectsTheActiveGemAtEachNewGame) {
    FixedRareGemName names("zuvevadod");
    rare().SetNameProvider(&names);
    StartRound();
    ASSERT_NE(rare().GetActive(), nullptr);
    EXPECT_EQ(rare().GetActive()->GetId(), "zuvevadod");
    EXPECT_EQ(rare().GetActive(), rare().FindRareGem("zuvevadod"));

    // The provider stays registered and only its answer changes. The new name takes effect at the
    // next StartRound, where an unknown one leaves the round without a rare gem.
    names.name = "noSuchGem";
    StartRound();
    EXPECT_FALSE(rare().HasActiveRareGem());
    EXPECT_EQ(rare().FindRareGem("noSuchGem"), nullptr);
    // The lookup above has already run, so this would count 1 if searching for an id created an
    // empty entry, as indexing a map does.
    EXPECT_EQ(rare().GetAll().count("noSuchGem"), 0u) << "an unknown id leaves no entry";

    rare().SetNameProvider(nullptr);
    StartRound();
    EXPECT_FALSE(rare().HasActiveRareGem());
    EXPECT_EQ(rare().FindRareGem(""), nullptr);
}

TEST_F(RareDuduLogicTest, BuiltInGemsAreFoundAndNeverReplacedByDynamicOnes) {
    RGLogic* zuvevadod = rare().FindRareGem("zuvevadod");
    ASSERT_NE(zuvevadod, nullptr);
    EXPECT_FALSE(zuvevadod->IsDynamic());
    const size_t before = rare().GetAll().size();
    // Asking for a dynamic gem under a built-in id returns the built-in object itself, and the
    // registry does not grow. Callers can therefore get an object for which IsDynamic is false.
    EXPECT_EQ(rare().GetOrCreateDynamic("zuvevadod"), zuvevadod);
    EXPECT_EQ(rare().GetAll().size(), before);
}

TEST_F(RareDuduLogicTest, DynamicGemsAreMadeOnceWithTheirFlags) {
    RGLogic* gem = rare().GetOrCreateDynamic("sunstone");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->GetId(), "sunstone");
    EXPECT_TRUE(gem->IsDynamic());
    EXPECT_TRUE(gem->HasPrestigeAnimation());
    EXPECT_FALSE(gem->IsFinishEnabled());
    EXPECT_EQ(gem->GetLogic(), engine.get());
    // A second request returns the same object, so settings made through one pointer are seen by
    // everyone who asks for that id.
    EXPECT_EQ(rare().GetOrCreateDynamic("sunstone"), gem);
    EXPECT_TRUE(rare().HasPrestigeAnimationByName("sunstone"));
    EXPECT_FALSE(rare().HasPrestigeAnimationByName("zuvevadod"));
    EXPECT_FALSE(rare().HasPrestigeAnimationByName("nothing"));
    EXPECT_EQ(rare().GetOrCreateDynamic(""), nullptr);

    FixedRareGemName names("sunstone");
    rare().SetNameProvider(&names);
    // These are set on the registered object before the round starts. The queries for the active
    // gem then read them from it: four tokens at 3 coins each give 12.
    gem->SetTokenType(RGLogic::kTokenGift);
    gem->SetTokenValue(3);
    StartRound();
    // A dynamic gem turns the finish off, while a round without any rare gem leaves it on.
    EXPECT_FALSE(rare().IsActiveFinishEnabled());
    EXPECT_TRUE(rare().ActiveHasPrestigeAnimation());
    EXPECT_EQ(rare().GetActiveTokenType(), "gift");
    EXPECT_EQ(rare().GetActiveTokenCoins(4), 12);
}

TEST_F(RareDuduLogicTest, ASecondObjectUnderAnIdIsHandedBack) {
    auto second = std::make_unique<KruspCore::ZuvevadodRGLogic>(engine.get());
    // The address is noted before the move, which leaves second empty. Register then gives
    // ownership back to the caller when the id is taken, and the object already registered stays
    // in place.
    KruspCore::RGLogic* raw = second.get();
    auto returned = rare().Register(std::move(second));
    EXPECT_EQ(returned.get(), raw);
    EXPECT_NE(rare().FindRareGem("zuvevadod"), raw);
}

TEST_F(RareDuduLogicTest, ANewGameResetsEveryGemAndStartsOnlyTheActiveOne) {
    RGLogic* a = rare().GetOrCreateDynamic("alpha");
    RGLogic* b = rare().GetOrCreateDynamic("beta");
    FixedRareGemName names("alpha");
    rare().SetNameProvider(&names);
    StartRound();
    EXPECT_TRUE(a->IsStarted());
    EXPECT_FALSE(b->IsStarted());
    names.name = "beta";
    // The second start has to do both halves: clear the started state alpha kept from the first
    // round, and start beta because the provider now names it.
    StartRound();
    EXPECT_FALSE(a->IsStarted());
    EXPECT_TRUE(b->IsStarted());
}

// ---- Zuvevadod ---------------------------------------------------------------------------

class ZuvevadodTest : public RareDuduLogicTest {
protected:
    int CountStars() {
        int stars = 0;
        // Reads each cell without a null check, so it may be called only while the board is full,
        // as it is right after a round starts.
        for (Gem* gem : board().GetCellArray()) stars += gem->GetKind() == KruspCore::kGemStar ? 1 : 0;
        return stars;
    }
    FixedRareGemName names{"zuvevadod"};
};

TEST_F(ZuvevadodTest, TurnsTheRuleSetsCountOfDuduIntoStarsOffTheCorners) {
    rare().SetNameProvider(&names);
    for (int count : {3, 5}) {
        // Set before StartRound, since the stars are placed during the start. Using two counts
        // shows that the number comes from the configuration and is not fixed.
        engine->GetDefaultConfig()->zuvevadodCount = count;
        // Without this the second pass would also count the draws logged by the first.
        logger.lines.clear();
        StartRound();
        EXPECT_EQ(CountStars(), count);
        // Only the two bottom corners are kept free. The top corners may become stars like the
        // other cells.
        EXPECT_NE(At(7, 0)->GetKind(), KruspCore::kGemStar);
        EXPECT_NE(At(7, 7)->GetKind(), KruspCore::kGemStar);
        // A lower bound only, as there may be more draws than stars; each star needs at least one.
        EXPECT_GE(logger.Count("\nREPLAY : GetNonCornerRandomGem"), count);
        // It never holds the end of the round.
        EXPECT_FALSE(rare().GetActive()->IsStarted());
        EXPECT_TRUE(rare().GetActive()->CanFinishLastHurrah());
    }
}

TEST_F(ZuvevadodTest, ACountOfZeroDrawsNothing) {
    rare().SetNameProvider(&names);
    engine->GetDefaultConfig()->zuvevadodCount = 0;
    StartRound();
    EXPECT_EQ(CountStars(), 0);
    // The log shows that no gem was even drawn, which the star count alone could not tell.
    EXPECT_EQ(logger.Count("\nREPLAY : GetNonCornerRandomGem"), 0);
}

TEST_F(ZuvevadodTest, StopsWhenTheBoardHasNoNormalDuduLeft) {
    rare().SetNameProvider(&names);
    // More stars than the 64 cells can hold. Placing has to stop by itself once 64 - 2 = 62 gems
    // are turned, instead of searching on for a normal gem.
    engine->GetDefaultConfig()->zuvevadodCount = 100;
    StartRound();
    EXPECT_EQ(CountStars(), 62) << "every cell but the two corners";
}

}  // namespace
}  // namespace KruspTest
