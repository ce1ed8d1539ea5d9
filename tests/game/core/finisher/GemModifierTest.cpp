/*
 * Checks what a finisher's gem modifiers do to a gem: the exploding one keeps its kind, the
 * special one turns it into a kind drawn by weight, and both then set it off with a timer and a
 * move record. The weighted choice is tested first as a plain function, then through Apply against
 * a copy of the random stream, and then through ApplyKind, which skips the draw. A rare-gem entry
 * asks a powers object what to become; the tests pass a fake one or let the engine's equipped gem
 * decide. Modifiers, their manager and their entries are made with new and deleted through the
 * engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/finisher/ExplodeGemModifier.h"
#include "game/core/finisher/GemData.h"
#include "game/core/finisher/GemModifierManager.h"
#include "game/core/finisher/IGemModifierPowers.h"
#include "game/core/finisher/SpecialGemModifier.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/rules/IRareGemLogicHandler.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::ExplodeGemModifier;
using KruspCore::GemData;
using KruspCore::SpecialGemModifier;

constexpr int kFlame = KruspCore::kGemFlame;
constexpr int kStar = KruspCore::kGemStar;
constexpr int kHypercube = KruspCore::kGemHypercube;
// An entry kind and not a kind the gem ends up with: the special modifier works out at the time of
// use what it stands for.
constexpr int kRare = SpecialGemModifier::kKindRareGem;

// Rare-gem powers that answer as a test sets them and write down what they are asked to do.
class FakePowers : public KruspCore::IGemModifierPowers {
public:
    void MakeDazuzuzAzuri(Gem* gem) override {
        calls.push_back("prism");
        // The fake changes the gem itself, so the kind and colour seen afterwards come from the
        // powers, and the entry in calls shows that the modifier asked for them.
        gem->SetKind(KruspCore::kGemDazuzuzAzuri, false);
        gem->SetColor(KruspCore::GemColors::kWildcard);
    }
    void PlaceToken(Gem* gem) override { calls.push_back("token " + std::to_string(gem->GetId())); }
    // An empty id means nothing is equipped, so a test that wants a dynamic gem has to set an id
    // as well.
    bool HasEquippedRareGem() const override { return !id.empty(); }
    bool IsDynamicRareGem() const override { return dynamic; }
    bool UsesTokens() const override { return tokens; }
    float GetPowerColor() const override { return powerColor; }
    std::string GetRareGemId() const override { return id; }

    std::string id;
    bool dynamic = false;
    bool tokens = false;
    float powerColor = 0.0f;
    std::vector<std::string> calls;
};

// An entry that writes down when it is deleted.
class CountedGemData : public GemData {
public:
    // The list belongs to the test and has to outlive the modifier that holds the entry, because
    // the destructor writes to it.
    CountedGemData(int kind, float value, std::vector<int>* deleted) : GemData(kind, value), m_deleted(deleted) {}
    ~CountedGemData() override { m_deleted->push_back(GetKind()); }

private:
    std::vector<int>* m_deleted;
};

// The configured entries in their usual order: flame, hypercube, star, rare gem.
void AddStandardEntries(KruspCore::IGemModifier& modifier, float flame, float hypercube, float star, float rare) {
    // The modifier takes ownership of the entries. Their order matters to the special modifier,
    // because the weights add up to bounds: 50, 10, 30 and 10 give 50, 60, 90 and 100.
    modifier.AddGemData(new GemData(kFlame, flame));
    modifier.AddGemData(new GemData(kHypercube, hypercube));
    modifier.AddGemData(new GemData(kStar, star));
    modifier.AddGemData(new GemData(kRare, rare));
}

class GemModifierTest : public EngineTest {
protected:
    void SetUp() override { StartRound(4242); }

    // Takes the pointer by reference so that the test's own variable becomes null and cannot be
    // used after the deletion.
    template <class T>
    void Destroy(T*& modifier) {
        engine->DestroyObject(modifier);
        modifier = nullptr;
    }

    // The gem was set off by a finisher modifier: hit, 50-tick timer, armed for landing, and a
    // move record of its own that names it.
    void ExpectSetOff(Gem* gem, size_t movesBefore) {
        EXPECT_TRUE(gem->IsHit());
        EXPECT_TRUE(gem->IsTimerRunning());
        EXPECT_FLOAT_EQ(gem->GetTimer(), 50.0f);
        EXPECT_TRUE(gem->IsDetonateAfterLanding());
        // Stops the helper here if no record was added, because back() needs a list that is not
        // empty. The caller has to read movesBefore before it applies the modifier.
        ASSERT_EQ(engine->GetMoves().size(), movesBefore + 1);
        KruspCore::MoveData* move = engine->GetMoves().back();
        EXPECT_EQ(move->gem, gem);
        EXPECT_EQ(gem->GetMoveId(), move->moveId);
        // Move ids run from 0 in the order of the list, so the new record's id equals the number
        // of moves before it.
        EXPECT_EQ(move->moveId, static_cast<int>(movesBefore));
        EXPECT_FLOAT_EQ(move->position.GetX(), static_cast<float>(gem->GetColumn()));
        EXPECT_FLOAT_EQ(move->position.GetY(), static_cast<float>(gem->GetRow()));
        // The gem counts as its own destroyer, with the colour and kind it has after any
        // conversion and not those it started with.
        EXPECT_EQ(gem->GetDestroyerColor(), gem->GetColor());
        EXPECT_EQ(gem->GetDestroyerKind(), gem->GetKind());
    }

    FakePowers powers;
};

TEST(SpecialGemModifierChoice, WeightedBoundsDecideTheEntry) {
    std::vector<std::unique_ptr<GemData>> owned;
    // The returned list holds plain pointers, and the outer vector keeps the entries alive. When
    // that vector grows it moves its unique_ptrs but not the entries, so earlier lists stay valid.
    auto entries = [&owned](std::vector<float> weights) {
        std::vector<GemData*> list;
        for (float w : weights) {
            owned.push_back(std::make_unique<GemData>(0, w));
            list.push_back(owned.back().get());
        }
        return list;
    };
    const auto standard = entries({50, 10, 30, 10});
    // A total of 0 turns every draw into 0, and 0 is not below a bound of 0, so no entry is
    // chosen.
    const auto zeros = entries({0, 0, 0, 0});
    // With a total of 3, a draw of 0.1 gives 0.3, below the first bound of 0.5. A draw of 0.2
    // gives 0.6, past both 0.5 bounds, and falls to the third entry. A draw of 0.7 gives 2.1, past
    // the last bound of 2, and chooses nothing.
    const auto fractional = entries({0.5f, 0.5f, 2.0f});
    struct Case {
        const std::vector<GemData*>* list;
        int total;
        float draw;
        int expected;
    };
    const std::vector<GemData*> empty;
    // The draw is multiplied by the total, and the first bound above the result wins. For the
    // standard weights 0.55 gives 55, which is not below 50 but is below 60, so entry 1 is chosen.
    // A draw of exactly 1.0 gives 100, which is not below the last bound, so the answer is -1.
    const Case cases[] = {
        {&standard, 100, 0.0f, 0},    {&standard, 100, 0.49f, 0},  {&standard, 100, 0.5f, 1},
        {&standard, 100, 0.55f, 1},   {&standard, 100, 0.6f, 2},   {&standard, 100, 0.89f, 2},
        {&standard, 100, 0.9f, 3},    {&standard, 100, 0.999f, 3}, {&standard, 100, 1.0f, -1},
        {&zeros, 0, 0.0f, -1},        {&zeros, 0, 0.7f, -1},       {&empty, 0, 0.3f, -1},
        // Bounds are truncated as they add up (0.5, then 0 + 0.5, then 0 + 2): the second entry
        // can never be chosen.
        {&fractional, 3, 0.1f, 0},    {&fractional, 3, 0.2f, 2},   {&fractional, 3, 0.5f, 2},
        {&fractional, 3, 0.7f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw) + " of total " + std::to_string(c.total));
        EXPECT_EQ(SpecialGemModifier::ChooseEntry(*c.list, c.total, c.draw), c.expected);
    }
}

TEST_F(GemModifierTest, NamesAndTotalWeight) {
    auto* special = new SpecialGemModifier(engine.get(), &powers);
    auto* explode = new ExplodeGemModifier(engine.get());
    EXPECT_EQ(special->GetName(), "SpecialGemModifier");
    EXPECT_EQ(explode->GetName(), "ExplodeGemModifier");

    AddStandardEntries(*special, 50, 10, 30, 10);
    EXPECT_EQ(special->GetTotalWeight(), 100);
    // The total is a whole number, and the fraction is cut off at each addition: 100.7 becomes 100
    // both times, and 100 + 10.9 later becomes 110.
    special->AddWeight(0.7f);
    special->AddWeight(0.7f);
    EXPECT_EQ(special->GetTotalWeight(), 100);  // each step truncates
    special->AddWeight(10.9f);
    EXPECT_EQ(special->GetTotalWeight(), 110);

    AddStandardEntries(*explode, 1, 2, 3, 4);
    // The exploding modifier accepts weighted entries and keeps them, although they do not change
    // what it does to a gem.
    EXPECT_EQ(explode->GetEntries().size(), 4u);
    Destroy(special);
    Destroy(explode);
}

TEST_F(GemModifierTest, EntriesAreHandedToTheEngineLastFirst) {
    std::vector<int> deleted;
    auto* special = new SpecialGemModifier(engine.get(), &powers);
    auto* explode = new ExplodeGemModifier(engine.get());
    // Four different kinds in no sorted order, so that the expected 8, 3, 4, 2 can only be the
    // reverse of the order in which they were added.
    for (int kind : {2, 4, 3, 8}) {
        special->AddGemData(new CountedGemData(kind, 1.0f, &deleted));
        explode->AddGemData(new CountedGemData(kind, 1.0f, &deleted));
    }
    Destroy(special);
    EXPECT_EQ(deleted, (std::vector<int>{8, 3, 4, 2}));
    deleted.clear();
    Destroy(explode);
    EXPECT_EQ(deleted, (std::vector<int>{8, 3, 4, 2}));
}

TEST_F(GemModifierTest, ExplodeKeepsTheKindAndSetsTheGemOff) {
    struct Case {
        int kind;
        int expectedPoints;  // -1: unchanged
    };
    const Case cases[] = {{KruspCore::kGemNormal, -1},
                          {kStar, -1},
                          {kHypercube, -1},
                          {KruspCore::kGemCornerLeft, 1500},
                          {KruspCore::kGemCornerRight, 1500}};
    auto* explode = new ExplodeGemModifier(engine.get());
    AddStandardEntries(*explode, 50, 10, 30, 10);
    int column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Gem* gem = At(3, column++);
        gem->SetKind(c.kind, true);
        // 7 is a marker. Corner gems have it replaced by 1500, and the other kinds must still show
        // it afterwards.
        gem->SetPoints(7);
        // Locked on purpose, so that the check below can see the modifier unlock it.
        gem->SetLocked(true);
        const size_t movesBefore = engine->GetMoves().size();
        explode->Apply(gem);
        EXPECT_EQ(gem->GetKind(), c.kind);
        EXPECT_FALSE(gem->IsLocked());
        EXPECT_EQ(gem->GetProtectTicks(), Gem::kProtectTicks);
        EXPECT_EQ(gem->GetPoints(), c.expectedPoints < 0 ? 7 : c.expectedPoints);
        ExpectSetOff(gem, movesBefore);
    }
    Destroy(explode);
}

TEST_F(GemModifierTest, ExplodedStarGoesOffOnlyOnceItsTimerHasRunAndItIsNotFalling) {
    auto* explode = new ExplodeGemModifier(engine.get());
    Gem* gem = At(4, 4);
    gem->SetKind(kStar, true);
    explode->Apply(gem);
    gem->SetFalling(true);
    // 60 updates are more than the 50 ticks of the timer, so falling is the only thing still
    // holding the gem back. The first update after it has landed detonates it.
    for (int i = 0; i < 60; ++i) gem->Update();
    EXPECT_FALSE(gem->IsDetonated());
    gem->SetFalling(false);
    gem->Update();
    EXPECT_TRUE(gem->IsDetonated());
    EXPECT_EQ(gem->GetKind(), kStar);

    Gem* corner = At(7, 0);
    corner->SetKind(KruspCore::kGemCornerLeft, true);
    explode->Apply(corner);
    // Leaves one tick of the 50, so the next update is the one on which the timer ends.
    for (int i = 0; i < 49; ++i) corner->Update();
    EXPECT_FALSE(corner->HasHitStarted());
    corner->Update();
    // A corner gem is blasted rather than detonated when its timer ends.
    EXPECT_TRUE(corner->HasHitStarted());
    EXPECT_FALSE(corner->IsDetonated());
    Destroy(explode);
}

// With weights 50/10/30/10, the kind each draw of the modifier's own stream must give.
int KindForDraw(float r) {
    // Scales the draw by the total of 100 as the modifier does and compares it with the running
    // bounds. For example, 0.72 gives 72, past 60 but below 90, and so a star.
    if (r * 100.0f < 50.0f) return kFlame;
    if (r * 100.0f < 60.0f) return kHypercube;
    if (r * 100.0f < 90.0f) return kStar;
    if (r * 100.0f < 100.0f) return kHypercube;  // the rare gem with none equipped
    return -1;
}

TEST_F(GemModifierTest, SpecialDrawsFromItsOwnStreamSeededWithTheGameSeed) {
    auto* special = new SpecialGemModifier(engine.get(), &powers);
    AddStandardEntries(*special, 50, 10, 30, 10);
    // A second generator with the same seed predicts the modifier's draws. It stays in step only
    // while each Apply takes exactly one draw, including one that chooses nothing.
    KruspCore::KruspRandom mirror(nullptr);
    mirror.Seed(engine->GetGameSeed());

    logger.lines.clear();
    for (int i = 0; i < 16; ++i) {
        Gem* gem = At(i / 8, i % 8);
        SCOPED_TRACE("gem " + std::to_string(i));
        const float r = mirror.NextFloatInRange(0.0f, 1.0f);
        const int expected = KindForDraw(r);
        const size_t movesBefore = engine->GetMoves().size();
        special->Apply(gem);
        if (expected < 0) {
            EXPECT_TRUE(gem->IsUntouched());
            continue;
        }
        EXPECT_EQ(gem->GetKind(), expected);
        ExpectSetOff(gem, movesBefore);
    }
    // One trace line and one draw for each of the 16 gems.
    EXPECT_EQ(logger.Count("\nREPLAY : SpecialGemModifier"), 16);
    EXPECT_EQ(special->GetRandom()->GetDrawCount(), 16);
    Destroy(special);
}

// Both modifiers start their stream from the game seed, so the n-th gem of one gets the same kind
// as the n-th gem of the other. Drawing from a shared stream would make the choices depend on how
// the two take turns.
TEST_F(GemModifierTest, EveryStepStartsItsChoicesFromTheSameDraw) {
    auto* first = new SpecialGemModifier(engine.get(), &powers);
    auto* second = new SpecialGemModifier(engine.get(), &powers);
    AddStandardEntries(*first, 50, 10, 30, 10);
    AddStandardEntries(*second, 50, 10, 30, 10);
    for (int i = 0; i < 8; ++i) {
        Gem* a = At(1, i);
        Gem* b = At(5, i);
        first->Apply(a);
        second->Apply(b);
        EXPECT_EQ(a->GetKind(), b->GetKind());
    }
    Destroy(first);
    Destroy(second);
}

TEST_F(GemModifierTest, WithoutWeightsEveryApplyDrawsAndTracesButChangesNothing) {
    auto* noEntries = new SpecialGemModifier(engine.get(), &powers);
    auto* zeroWeights = new SpecialGemModifier(engine.get(), &powers);
    AddStandardEntries(*zeroWeights, 0, 0, 0, 0);
    logger.lines.clear();
    const size_t movesBefore = engine->GetMoves().size();
    // The draw comes before the check for a usable weight. The position in the stream therefore
    // counts the calls to Apply, whatever the entries are.
    for (int i = 0; i < 4; ++i) {
        noEntries->Apply(At(2, i));
        zeroWeights->Apply(At(3, i));
        EXPECT_TRUE(At(2, i)->IsUntouched());
        EXPECT_TRUE(At(3, i)->IsUntouched());
    }
    EXPECT_EQ(engine->GetMoves().size(), movesBefore);
    EXPECT_EQ(logger.Count("\nREPLAY : SpecialGemModifier"), 8);
    EXPECT_EQ(noEntries->GetRandom()->GetDrawCount(), 4);
    EXPECT_EQ(zeroWeights->GetRandom()->GetDrawCount(), 4);
    Destroy(noEntries);
    Destroy(zeroWeights);
}

TEST_F(GemModifierTest, TheRareGemEntryBecomesTheEquippedGemsSpecial) {
    struct Case {
        const char* name;
        std::string id;
        bool dynamic;
        bool tokens;
        int expectedKind;        // -1: the gem keeps its kind
        int expectedColor;       // -1: the gem keeps its colour
        const char* expectedCall;  // what the powers were asked to do, or ""
    };
    // With tokens in use, a dynamic gem leaves kind and colour alone and asks for a token; without
    // them it makes a flame gem in the power colour. An id that is neither of the two named ones
    // falls back to a hypercube, just as having none equipped does.
    const Case cases[] = {
        {"none equipped", "", false, false, kHypercube, -1, ""},
        {"zuvevadod", "zuvevadod", false, false, kStar, -1, ""},
        {"prism", "dazuzuzAzuri", false, false, KruspCore::kGemDazuzuzAzuri, 8, "prism"},
        {"another gem", "rodudezIziru", false, false, kHypercube, -1, ""},
        {"dynamic with tokens", "dyn", true, true, -1, -1, "token"},
        {"dynamic colour", "dyn", true, false, kFlame, 3, ""},
    };
    int column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigns a fresh state to the same object, which also empties its call list, so one row's
        // calls do not count in the next.
        powers = FakePowers();
        powers.id = c.id;
        powers.dynamic = c.dynamic;
        powers.tokens = c.tokens;
        powers.powerColor = 3.9f;  // truncated to 3
        auto* special = new SpecialGemModifier(engine.get(), &powers);
        Gem* gem = At(6, column++);
        // Colour 1 differs from the 3 and 8 that the table expects, so a change of colour cannot
        // go unnoticed.
        gem->SetColor(1);
        const int kindBefore = gem->GetKind();
        const size_t movesBefore = engine->GetMoves().size();
        // Names the kind directly, so the modifier needs no entries and takes no draw.
        special->ApplyKind(gem, kRare);
        EXPECT_EQ(gem->GetKind(), c.expectedKind < 0 ? kindBefore : c.expectedKind);
        EXPECT_EQ(gem->GetColor(), c.expectedColor < 0 ? 1 : c.expectedColor);
        // The table can hold only the word, because the gem's id is not known until the row runs.
        if (std::string(c.expectedCall) == "token") {
            EXPECT_EQ(powers.calls, (std::vector<std::string>{"token " + std::to_string(gem->GetId())}));
        } else if (std::string(c.expectedCall).empty()) {
            EXPECT_TRUE(powers.calls.empty());
        } else {
            EXPECT_EQ(powers.calls, (std::vector<std::string>{c.expectedCall}));
        }
        // Holds for every row: the gem is set off even when its kind and colour stay as they were.
        ExpectSetOff(gem, movesBefore);
        Destroy(special);
    }
}

TEST_F(GemModifierTest, DirectKindsAndForcedConversion) {
    auto* special = new SpecialGemModifier(engine.get(), &powers);

    // A hypercube that the flame entry chooses becomes a flame gem: the kind is forced.
    Gem* cube = At(0, 0);
    cube->SetKind(kHypercube, true);
    special->ApplyKind(cube, kFlame);
    EXPECT_EQ(cube->GetKind(), kFlame);

    Gem* prism = At(0, 1);
    // No rare gem is equipped here, as the fake's id is empty. Naming the kind directly still goes
    // to the powers, without asking what is equipped.
    special->ApplyKind(prism, KruspCore::kGemDazuzuzAzuri);
    EXPECT_EQ(prism->GetKind(), KruspCore::kGemDazuzuzAzuri);
    EXPECT_EQ(prism->GetColor(), KruspCore::GemColors::kWildcard);

    Gem* token = At(0, 2);
    const int kind = token->GetKind();
    special->ApplyKind(token, SpecialGemModifier::kKindRareGemToken);
    EXPECT_EQ(token->GetKind(), kind);
    EXPECT_EQ(powers.calls, (std::vector<std::string>{"prism", "token " + std::to_string(token->GetId())}));
    for (Gem* gem : {cube, prism, token}) EXPECT_TRUE(gem->IsTimerRunning());
    Destroy(special);
}

// Names the round's rare gem as the in-game screen would.
class RareGemName : public KruspCore::IRareGemLogicHandler {
public:
    explicit RareGemName(std::string name) : m_name(std::move(name)) {}
    std::string GetActiveRareGemName() override { return m_name; }

private:
    std::string m_name;
};

TEST_F(GemModifierTest, TheRareGemEntryFollowsTheEnginesEquippedRareGem) {
    struct Case {
        const char* equipped;
        int expectedKind;
        int expectedColor;  // -1: unchanged
    };
    const Case cases[] = {{"", kHypercube, -1},
                          {"zuvevadod", kStar, -1},
                          {"dazuzuzAzuri", KruspCore::kGemDazuzuzAzuri, KruspCore::GemColors::kWildcard}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipped);
        RareGemName name(c.equipped);
        // Set before the round starts, so that the name is there to be read when it does.
        engine->GetRareDuduLogic()->SetNameProvider(&name);
        StartRound(99);
        // Made without a powers object, so the engine's own rare gem decides what the entry
        // becomes.
        auto* special = new SpecialGemModifier(engine.get());
        // As the only entry it has the bound 10 out of a total of 10, so any draw below 1 chooses
        // it.
        special->AddGemData(new GemData(kRare, 10.0f));
        Gem* gem = At(2, 2);
        const int color = gem->GetColor();
        const size_t movesBefore = engine->GetMoves().size();
        special->Apply(gem);
        EXPECT_EQ(gem->GetKind(), c.expectedKind);
        EXPECT_EQ(gem->GetColor(), c.expectedColor < 0 ? color : c.expectedColor);
        ExpectSetOff(gem, movesBefore);
        Destroy(special);
        // The provider is a local of this loop body, so the engine must let go of it before it is
        // destroyed.
        engine->GetRareDuduLogic()->SetNameProvider(nullptr);
    }
}

TEST_F(GemModifierTest, ManagerMakesTheModifierItsKindNames) {
    struct Case {
        int kind;
        const char* name;  // null: nothing made
    };
    const Case cases[] = {{0, "ExplodeGemModifier"}, {1, "SpecialGemModifier"}, {2, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new manager for each case, because Create returns the current modifier when the kind
        // makes nothing. Null for 2 and -1 is right only where none was made before.
        auto* manager = new KruspCore::GemModifierManager();
        KruspCore::IGemModifier* modifier = manager->Create(engine.get(), c.kind);
        if (c.name == nullptr) {
            EXPECT_EQ(modifier, nullptr);
        } else {
            ASSERT_NE(modifier, nullptr);
            EXPECT_EQ(modifier->GetName(), c.name);
            EXPECT_EQ(manager->GetModifier(), modifier);
        }
        engine->DestroyObject(manager);
    }
}

TEST_F(GemModifierTest, ManagerHandsItsModifierAndTheEntriesOnWhenDestroyed) {
    std::vector<int> deleted;
    auto* manager = new KruspCore::GemModifierManager();
    KruspCore::IGemModifier* first = manager->Create(engine.get(), 1);
    first->AddGemData(new CountedGemData(2, 5.0f, &deleted));
    // A kind that makes nothing keeps the current modifier.
    EXPECT_EQ(manager->Create(engine.get(), 7), first);
    EXPECT_TRUE(deleted.empty());

    // A second modifier replaces the first, which is destroyed with its entries.
    KruspCore::IGemModifier* second = manager->Create(engine.get(), 0);
    // The old entry is deleted during Create itself, so pointers to the first modifier and its
    // entries are no longer valid from here on.
    EXPECT_EQ(deleted, (std::vector<int>{2}));
    second->AddGemData(new CountedGemData(4, 1.0f, &deleted));
    second->AddGemData(new CountedGemData(3, 1.0f, &deleted));
    engine->DestroyObject(manager);
    // The 2 was already there from the replacement; destroying the manager adds the second
    // modifier's entries, last first, as 3 and then 4.
    EXPECT_EQ(deleted, (std::vector<int>{2, 3, 4}));
}

}  // namespace
}  // namespace KruspTest
