// Lightning storms: the star storm's two bolts across the board, the shape a bolt gets only on its
// fifth tick, the star storm's own end, the hypercube arcs with their paced sound, the end of a
// colourless hypercube's explosion, and the board's fanning out of storm chains.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/effects/EffectsManager.h"
#include "game/ingame/effects/LightningStorm.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace LightningStormTesting {
namespace {

class FakeLightningBoard : public Tavo::ILightningBoard {
public:
    float GetCellWidth() const override { return 64; }
    float GetCellHeight() const override { return 64; }
    float GetGemCenterX(const KruspCore::Gem* gem) const override { return (gem->GetX() + 0.5f) * 64; }
    float GetGemCenterY(const KruspCore::Gem* gem) const override { return (gem->GetY() + 0.5f) * 64; }
    Tavo::EffectsManager& GetEffects() override { return effects; }
    Tavo::EffectsManager& GetEffectsUnder() override { return under; }
    void PostSoundEvent(const std::string& name) override { sounds.push_back(name); }
    void CreateGemShatterSparks(const KruspCore::Gem* gem) override { shattered.push_back(gem); }
    int32_t GetHypercubeJumpDelay() const override { return 67; }

    Tavo::EffectsManager effects;
    Tavo::EffectsManager under;
    std::vector<std::string> sounds;
    std::vector<const KruspCore::Gem*> shattered;
};

std::unique_ptr<KruspCore::Gem> MakeGem(int column, int row, int colour, int kind) {
    auto gem = std::make_unique<KruspCore::Gem>();
    gem->SetCell(row, column);
    gem->SetPosition(static_cast<float>(column), static_cast<float>(row));
    gem->SetColor(colour);
    gem->SetKind(kind, true);
    return gem;
}

TEST(LightningStormTest, StarStormSweepsTheGemsRowAndColumnAndEndsOnItsOwn) {
    FakeLightningBoard board;
    auto gem = MakeGem(0, 3, 5, KruspCore::kGemStar);
    Tavo::LightningStorm storm(board, {}, gem.get(), Tavo::LightningStorm::kStar, 0);
    ASSERT_EQ(storm.GetBolts().size(), 2u);
    const Tavo::LightningBolt& row = *storm.GetBolts()[0];
    const Tavo::LightningBolt& column = *storm.GetBolts()[1];
    EXPECT_FLOAT_EQ(row.startX, 0.0f);
    EXPECT_FLOAT_EQ(row.endX, 512.0f);
    EXPECT_FLOAT_EQ(row.startY, 224.0f);
    EXPECT_FLOAT_EQ(row.endY, 224.0f);
    EXPECT_FLOAT_EQ(column.startX, 32.0f);
    EXPECT_FLOAT_EQ(column.startY, 0.0f);
    EXPECT_FLOAT_EQ(column.endY, 512.0f);

    // The constructor's update is the first; the shape appears on the fifth.
    EXPECT_EQ(row.GetTick(), 1);
    for (int i = 0; i < 3; ++i) storm.Update();
    EXPECT_TRUE(row.GetLeftEdge().empty());
    storm.Update();
    ASSERT_GE(row.GetLeftEdge().size(), 2u);
    // The ends lie on the bolt's line, pushed out by the band's half width (0.8 of a cell).
    EXPECT_FLOAT_EQ(row.GetLeftEdge().front()[0], 0.0f);
    EXPECT_FLOAT_EQ(row.GetLeftEdge().front()[1], 224.0f + 0.8f * 64.0f);
    EXPECT_FLOAT_EQ(row.GetLeftEdge().back()[0], 512.0f);

    int updates = 4;
    while (storm.life == 0 && updates < 500) {
        storm.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 110);
    EXPECT_TRUE(row.IsDone());
}

TEST(LightningStormTest, HypercubeArcsPaceTheirSoundAndSparkThePreviousTarget) {
    Tavo::SeedRand(5);
    FakeLightningBoard board;
    auto cube = MakeGem(2, 2, 0, KruspCore::kGemHypercube);
    auto a = MakeGem(5, 2, 3, KruspCore::kGemNormal);
    auto b = MakeGem(5, 6, 3, KruspCore::kGemNormal);
    auto c = MakeGem(0, 7, 3, KruspCore::kGemNormal);
    Tavo::LightningStorm storm(board, {}, cube.get(), Tavo::LightningStorm::kHypercube, 0);
    EXPECT_TRUE(storm.GetBolts().empty());
    storm.Follow(cube.get(), {a.get(), b.get(), c.get(), cube.get()}, false);

    storm.OnJump(cube.get(), cube.get());  // a hypercube to its own centre: nothing
    EXPECT_TRUE(storm.GetArcs().empty());
    storm.Update();
    storm.OnJump(cube.get(), a.get());
    for (int i = 0; i < 5; ++i) storm.Update();
    storm.OnJump(a.get(), b.get());
    for (int i = 0; i < 15; ++i) storm.Update();
    storm.OnJump(b.get(), c.get());
    EXPECT_EQ(board.sounds, (std::vector<std::string>{"play_electro_path", "play_electro_path"}));
    EXPECT_EQ(board.shattered, (std::vector<const KruspCore::Gem*>{a.get(), b.get()}));
    ASSERT_EQ(storm.GetArcs().size(), 3u);
    EXPECT_EQ(board.effects.GetLayer(Tavo::Effect::kMarker).size(), 3u);
    // The arc starts at the target and ends at the source, with the ends kept while it flickers.
    const Tavo::LightningArc& first = storm.GetArcs().front();
    EXPECT_FLOAT_EQ(first.a[0][0], 5.5f * 64.0f);
    EXPECT_FLOAT_EQ(first.a[7][0], 2.5f * 64.0f);

    // The end sparks the last target, and a colourless hypercube takes its kin's under-effects.
    Tavo::Effect* under = board.under.AllocEffect(Tavo::Effect::kFire);
    under->attachedGem = cube.get();
    board.under.AddEffect(under);
    storm.OnExplodeFinished();
    EXPECT_EQ(board.shattered.back(), c.get());
    EXPECT_TRUE(under->dead);
    int updates = 0;
    while (storm.life == 0 && updates < 200) {
        storm.Update();
        ++updates;
    }
    EXPECT_TRUE(storm.GetArcs().empty());
    EXPECT_LE(updates, 68);
}

TEST(LightningStormTest, ColouredHypercubeKeepsEffectsAndAFinishedExplosionEndsAtOnce) {
    FakeLightningBoard board;
    auto cube = MakeGem(2, 2, 4, KruspCore::kGemHypercube);
    auto other = MakeGem(3, 3, 4, KruspCore::kGemHypercube);
    Tavo::LightningStorm storm(board, {}, cube.get(), Tavo::LightningStorm::kHypercube, 0);
    storm.Follow(cube.get(), {other.get()}, false);
    Tavo::Effect* under = board.under.AllocEffect(Tavo::Effect::kFire);
    under->attachedGem = other.get();
    board.under.AddEffect(under);
    storm.OnExplodeFinished();
    EXPECT_FALSE(under->dead);

    Tavo::LightningStorm done(board, {}, cube.get(), Tavo::LightningStorm::kHypercube, 0);
    done.Follow(cube.get(), {}, true);
    done.Update();
    EXPECT_EQ(done.life, 1);
}

TEST(LightningStormTest, BoardFansStormChainsOutAndFadesItsDarkness) {
    IngameTest::RecordingServices services;
    auto engine = IngameTest::MakeBoardEngine(3000);
    Tavo::GameBoard board(*engine, {0, 0, 512, 512}, services.Services(), {});
    auto gem = MakeGem(3, 3, 2, KruspCore::kGemStar);
    for (int i = 0; i < 4; ++i) board.CreateLightningStorm(gem.get());
    const auto& storms = board.GetLightningStorms();
    const auto ages = [&] {
        std::vector<int> out;
        for (const auto& s : storms) out.push_back(s->age);
        return out;
    };
    board.UpdateDuduAndStorms();
    EXPECT_EQ(ages(), (std::vector<int>{1, 1, 0, 0}));  // the first two start together
    for (int i = 1; i < 25; ++i) board.UpdateDuduAndStorms();
    EXPECT_EQ(ages(), (std::vector<int>{25, 25, 1, 0}));  // the third once the second is 25 ticks old
    for (int i = 0; i < 50; ++i) board.UpdateDuduAndStorms();
    EXPECT_EQ(ages(), (std::vector<int>{75, 75, 51, 2}));  // the fourth once the third is 50
    EXPECT_FLOAT_EQ(board.GetDarkness(), 1.0f);
    EXPECT_EQ(services.sound.log.front(), "play_electro_explode");

    // The star storms end on their own; with none left the darkness fades by 0.02 a tick.
    for (int i = 0; i < 400 && !storms.empty(); ++i) board.UpdateDuduAndStorms();
    EXPECT_TRUE(storms.empty());
    board.SetDarkness(1.0f);
    for (int i = 0; i < 49; ++i) board.UpdateDuduAndStorms();
    EXPECT_GT(board.GetDarkness(), 0.0f);
    board.UpdateDuduAndStorms();
    EXPECT_NEAR(board.GetDarkness(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace LightningStormTesting
