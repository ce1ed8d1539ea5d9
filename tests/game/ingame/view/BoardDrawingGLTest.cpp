// The drawn board on the headless GL device: a seeded round rendered frame by frame without a GL
// error and with the same pictures at fixed ticks, gem colours at the cell centres matching the
// rules engine's grid, the paused and darkened boards.
//
// The frame sums change whenever drawing changes on purpose. To print the new values, run
//   TAVO_PRINT_FRAME_SUMS=1 build/<dir>/tests/test_game_ingame_view --gtest_filter='*FrameSums*'
// and paste the printed table into kStoredSums.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/hashing/Crc32.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/NullRareGemLogic.h"
#include "game/core/raregems/boardside/RareGemLogicFactory.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/colorchange/ColorChangeRGLogic.h"
#include "game/core/raregems/colorchange/ColorChangerEvent.h"
#include "game/core/raregems/rules/RareGemToken.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/ingame/raregems/DazuzuzAzuriRareGemLogic.h"
#include "tests/TavoAppFramework/gles2/GLDeviceFixture.h"
#include "tests/game/ingame/IngameTestDoubles.h"
#include "tests/game/ingame/view/BoardViewTestSupport.h"

namespace BoardViewTest {
namespace {

constexpr int kBoardSize = 128;  // 16-pixel cells, inside the shared headless surface
constexpr int kCell = kBoardSize / 8;

class BoardDrawingGLTest : public GLDeviceTesting::GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        Tavo::SeedRand(7);
        pictures = std::make_unique<Tavo::OwnedImageSource>();
        AddBoardPictures(*pictures);
        art.Load(*pictures);
        engine = IngameTest::MakeBoardEngine(1500);
        Tavo::BoardRoundSetup setup;
        setup.seed = 424242;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, kBoardSize, kBoardSize},
                                                  services.Services(), setup);
        board->SetArt(&art);
        board->SetDrawClock([this] { return static_cast<int64_t>(board->GetTickCount()) * 10; });
    }
    void TearDown() override {
        board.reset();
        engine.reset();
        pictures.reset();  // the pictures go while their driver lives
        GLDeviceTest::TearDown();
    }

    // Draws one frame of the board over a black background; answers the first GL error (0: none).
    GLenum DrawFrame() {
        DrawFrameOnBlack(kBoardSize, kBoardSize, [&](Tavo::Graphics& g) { board->Draw(&g); });
        return glGetError();
    }
    uint32_t BoardSum() {
        const auto rgba = sContext->ReadPixelsRGBA(0, 0, kBoardSize, kBoardSize);
        return Tavo::Crc32Msb(0, rgba.data(), static_cast<int32_t>(rgba.size()));
    }
    // Ticks until the engine has settled its grid (every gem idle in its cell).
    void TickUntilSettled() {
        for (int i = 0; i < 2000; ++i) {
            board->UpdateStep();
            if (engine->IsBoardReady() && engine->GetBoard()->AreAllDuduIdle() && board->GetTickCount() > 320) return;
        }
        FAIL() << "the grid never settled";
    }

    IngameTest::RecordingServices services;
    std::unique_ptr<Tavo::OwnedImageSource> pictures;
    Tavo::BoardArt art;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    std::unique_ptr<Tavo::GameBoard> board;
};

TEST_F(BoardDrawingGLTest, GemColoursAtCellCentresFollowTheGrid) {
    TickUntilSettled();
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    int checked = 0;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const KruspCore::Gem* gem = engine->GetBoard()->GetGem(row, column);
            ASSERT_NE(gem, nullptr);
            if (gem->GetKind() != KruspCore::kGemNormal) continue;
            const int colour = gem->GetColor();
            ASSERT_GE(colour, 1);
            ASSERT_LE(colour, 7);
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(column * kCell + kCell / 2, row * kCell + kCell / 2),
                                                   kGemRgb[colour][0], kGemRgb[colour][1], kGemRgb[colour][2]))
                << "row " << row << " column " << column << " colour " << colour;
            ++checked;
        }
    }
    EXPECT_GT(checked, 48);
}

TEST_F(BoardDrawingGLTest, SelectionFrameAndSwapShowWhereTheGemGoes) {
    TickUntilSettled();
    // A single touch selects: the frame's white rim lines the selected cell, its centre stays the gem.
    board->CancelSelection();
    const KruspCore::Gem* gem = engine->GetBoard()->GetGem(3, 4);
    board->MouseDown(4 * kCell + kCell / 2, 3 * kCell + kCell / 2, 1);
    ASSERT_EQ(board->GetSelectedGem(), gem);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(4 * kCell, 3 * kCell + kCell / 2), 255, 255, 255));
    const int c = gem->GetColor();
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(4 * kCell + kCell / 2, 3 * kCell + kCell / 2), kGemRgb[c][0],
                                           kGemRgb[c][1], kGemRgb[c][2]));
    // The selected gem animates one cell every four draws and starts over after its four cells.
    for (int i = 0; i < 15; ++i) DrawFrame();
    EXPECT_EQ(board->GetSelectedAnimCounter(), 0);
}

TEST_F(BoardDrawingGLTest, PausedBoardShowsOnlyTheFlashAndDarknessDimsTheDudu) {
    TickUntilSettled();
    const KruspCore::Gem* gem = engine->GetBoard()->GetGem(0, 0);
    const int c = gem->GetColor();
    const int x = kCell / 2;
    const int y = kCell / 2;

    services.states.paused = true;
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(x, y), 0, 0, 0));
    board->GetFlashCurve().SetCurve("b+0,1,0.01,1,~###     ~~###");  // full white at the start
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(x, y), 255, 255, 255));
    board->GetFlashCurve() = Tavo::CurvedVal();
    services.states.paused = false;

    // Full darkness lays black at alpha 128 over the board.
    board->SetDarkness(1.0f);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    const auto dim = [](int v) { return v * 127 / 255; };
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(x, y), dim(kGemRgb[c][0]), dim(kGemRgb[c][1]), dim(kGemRgb[c][2])));
}

// A gem the lightning has reached is drawn again over the dark layer, so it stands out undimmed,
// and each lit gem deepens the darkness; once it has shattered it is no longer lit.
TEST_F(BoardDrawingGLTest, ElectrifiedDuduShineThroughTheDarkness) {
    TickUntilSettled();
    KruspCore::Gem* lit = engine->GetBoard()->GetGem(2, 5);
    const KruspCore::Gem* dark = engine->GetBoard()->GetGem(6, 1);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(board->WasAnyElectrified());
    EXPECT_FLOAT_EQ(board->GetDarkness(), 0.0f);

    lit->SetElectrified(true);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(board->WasAnyElectrified());
    EXPECT_NEAR(board->GetDarkness(), 0.1f, 1e-5f);  // once in each pass

    board->SetDarkness(1.0f);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    const int c = lit->GetColor();
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(5 * kCell + kCell / 2, 2 * kCell + kCell / 2), kGemRgb[c][0],
                                           kGemRgb[c][1], kGemRgb[c][2]));
    const int d = dark->GetColor();
    const auto dim = [](int v) { return v * 127 / 255; };
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(1 * kCell + kCell / 2, 6 * kCell + kCell / 2), dim(kGemRgb[d][0]),
                                           dim(kGemRgb[d][1]), dim(kGemRgb[d][2])));

    lit->SetShattered(true);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(board->WasAnyElectrified());
}

// The two dudu of a replayed swap are drawn a fifth larger, so their bottom rim moves out of the
// cell; a live round never enlarges them.
TEST_F(BoardDrawingGLTest, AReplayDrawsItsHighlightedDuduLarger) {
    const auto rimRowIsDim = [&](const KruspCore::Gem* gem) {
        // Row 14 of the cell is the picture's dark rim at the cell's size.
        const auto p = Pixel(gem->GetColumn() * kCell + kCell / 2, gem->GetRow() * kCell + 14);
        const int c = gem->GetColor();
        return std::max({p[0], p[1], p[2]}) < std::max({kGemRgb[c][0], kGemRgb[c][1], kGemRgb[c][2]}) - 30;
    };
    for (const bool replay : {false, true}) {
        board.reset();
        engine = IngameTest::MakeBoardEngine(1500);
        Tavo::BoardRoundSetup setup;
        setup.seed = 424242;
        setup.replay = replay;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, kBoardSize, kBoardSize},
                                                  services.Services(), setup);
        board->SetArt(&art);
        TickUntilSettled();
        KruspCore::Gem* moved = engine->GetBoard()->GetGem(3, 3);
        KruspCore::Gem* partner = engine->GetBoard()->GetGem(3, 4);
        const KruspCore::Gem* plain = engine->GetBoard()->GetGem(5, 3);
        moved->SetReplayHighlights(true, false);
        partner->SetReplayHighlights(false, true);
        ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(rimRowIsDim(moved), !replay) << "replay " << replay;
        EXPECT_EQ(rimRowIsDim(partner), !replay) << "replay " << replay;
        EXPECT_TRUE(rimRowIsDim(plain)) << "replay " << replay;
    }
}

// Detonator and scramble pieces are drawn as buttons centred in their cell. The rare gem is its power's to draw: with no power equipped the
// board leaves its cell empty rather than taking the specials sheet.
TEST_F(BoardDrawingGLTest, PiecesRareGemAndHintBracketsHaveTheirOwnPictures) {
    pictures->Add(Tavo::BoardArt::kDetonator, MakePicture(24, 12, 2, [](int x, int) {
                      return x < 12 ? Argb(10, 200, 200) : Argb(200, 10, 200);
                  }));
    pictures->Add(Tavo::BoardArt::kScramble, MakePicture(24, 12, 2, [](int, int) { return Argb(90, 60, 30); }));
    // 8 kinds across, 7 colours down; the rare gem's column is a grey whose level is the colour.
    pictures->Add(Tavo::BoardArt::kSpecials, MakePicture(8 * 16, 7 * 16, 8, [](int x, int y) {
                      const int level = 30 * (y / 16 + 1);
                      return x / 16 == KruspCore::kGemDazuzuzAzuri ? Argb(level, level, level) : Argb(0, 0, 0);
                  }));
    art.Load(*pictures);
    ASSERT_NE(art.specials, nullptr);
    art.specials->mNumRows = 7;
    TickUntilSettled();
    KruspCore::Board* grid = engine->GetBoard();
    grid->GetGem(1, 1)->SetKind(KruspCore::kGemCornerLeft, true);
    grid->GetGem(1, 3)->SetKind(KruspCore::kGemCornerRight, true);
    KruspCore::Gem* rare = grid->GetGem(4, 4);
    rare->SetKind(KruspCore::kGemDazuzuzAzuri, true);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    const int mid = kCell / 2;
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(1 * kCell + mid, 1 * kCell + mid), 10, 200, 200));
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(3 * kCell + mid, 1 * kCell + mid), 90, 60, 30));
    // Outside the 12-pixel button the cell stays the black background.
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(1 * kCell, 1 * kCell), 0, 0, 0));
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(4 * kCell + mid, 4 * kCell + mid), 0, 0, 0));
}

// A hinted gem gets a bracket on each of its four sides, at the hint's pulsing distance from its
// centre and in its pulsing opacity: invisible as the hint starts, fully there at its peak.
TEST_F(BoardDrawingGLTest, HintBracketsPulseOnTheFourSidesOfTheHintedGem)
{
    // A fifth of a 640-wide screen: the brackets' centres lie 12.8 to 16 pixels from the gem's.
    Tavo::BoardRoundSetup setup;
    setup.seed = 424242;
    setup.screenWidth = 128;
    board.reset();
    board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, kBoardSize, kBoardSize},
                                              services.Services(), setup);
    board->SetArt(&art);
    board->SetDrawClock([this] { return static_cast<int64_t>(board->GetTickCount()) * 10; });
    // 8 wide, 16 high, coloured in its top 4 rows: the side that faces the gem.
    pictures->Add(Tavo::BoardArt::kHintBracket,
                  MakePicture(8, 16, 1, [](int, int y) { return y < 4 ? Argb(255, 240, 96) : Argb(0, 0, 0, 0); }));
    art.Load(*pictures);
    TickUntilSettled();
    KruspCore::Gem* hinted = engine->GetBoard()->GetGem(3, 3);
    Tavo::HintView& hints = board->GetHintView();
    hints.AddHint(hinted, true);
    const int centre = 3 * kCell + kCell / 2;
    float alpha = -1;
    float offset = 0;
    ASSERT_TRUE(hints.GetPulse(hinted, alpha, offset));
    EXPECT_EQ(alpha, 0.0f);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    // The bracket's inner rows would lie 1 to 3 pixels beyond the distance less half its height.
    const auto inner = [&] { return static_cast<int>(offset * 0.2f) - 8 + 2; };
    EXPECT_FALSE(GLDeviceTesting::ColorNear(Pixel(centre, centre + inner()), 255, 240, 96)) << "not yet faded in";
    int peak = 0;
    while (peak < Tavo::HintView::kFlashTicks && alpha < 0.999f) {
        hints.Update();
        ASSERT_TRUE(hints.GetPulse(hinted, alpha, offset));
        ++peak;
    }
    ASSERT_GE(alpha, 0.999f) << "the hint never reached full strength";
    EXPECT_GE(offset, 64.0f);
    EXPECT_LE(offset, 80.0f);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    const int d = inner();
    for (const auto& [x, y] : {std::pair{centre, centre + d}, std::pair{centre + d, centre},
                               std::pair{centre, centre - d}, std::pair{centre - d, centre}}) {
        EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(x, y), 255, 240, 96)) << x << "," << y << " after " << peak;
    }
    // The gem itself stays uncovered.
    const int c = hinted->GetColor();
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(centre, centre), kGemRgb[c][0], kGemRgb[c][1], kGemRgb[c][2]));
}

// A power that claims one gem for its own picture and draws an overlay (a small square in the
// cell's top-left corner) on every gem it is asked to.
class ClaimingPower : public Tavo::NullRareGemLogic {
public:
    ClaimingPower(Tavo::IRareGemLogicHost* host, Tavo::Image* picture) : NullRareGemLogic(host), mPicture(picture) {}
    bool UsesGemImage(KruspCore::Gem* gem) override { return gem != nullptr && gem == claimed; }
    Tavo::Image* GetGemImage(KruspCore::Gem* gem) override { return gem == claimed ? mPicture : nullptr; }
    void DrawGem(Tavo::Graphics* g, KruspCore::Gem* gem, float x, float y) override {
        overlays.push_back(gem);
        overlayAt.push_back({x, y});
        g->SetColor(Tavo::Color(10, 250, 120));
        g->FillRect(static_cast<int>(gem->GetX() * kCell), static_cast<int>(gem->GetY() * kCell), 4, 4);
    }
    KruspCore::Gem* claimed = nullptr;
    std::vector<const KruspCore::Gem*> overlays;
    std::vector<std::pair<float, float>> overlayAt;

private:
    Tavo::Image* mPicture;
};

// The colour of cel `cel` of the power's spinning picture (4 columns, 5 rows of 16-pixel cels).
constexpr int SpinRed(int cel) { return 20 + 10 * cel; }

class ClaimedGemDrawingGLTest : public BoardDrawingGLTest {
protected:
    void SetUp() override {
        BoardDrawingGLTest::SetUp();
        // Made as one strip so that only the board's 4 x 5 grid puts cel 0 in the cell.
        spin = MakePicture(4 * kCell, 5 * kCell, 1, [](int x, int y) {
            return Argb(SpinRed(y / kCell * 4 + x / kCell), 40, 200);
        });
        board->GetRareGemFactory().SetCreator(
            Tavo::RareGemLogicKind::Null, [this](Tavo::IRareGemLogicHost* host, const std::string&, const Tavo::RareGemConfig*) {
                return std::make_unique<ClaimingPower>(host, spin.get());
            });
        board->NewGame(false);
        TickUntilSettled();
        power = dynamic_cast<ClaimingPower*>(board->GetRareGemLogic());
    }
    void TearDown() override {
        board.reset();  // the power goes before its picture, the picture before the driver
        spin.reset();
        BoardDrawingGLTest::TearDown();
    }
    std::array<int, 4> Centre(int row, int column) { return Pixel(column * kCell + kCell / 2, row * kCell + kCell / 2); }

    std::shared_ptr<Tavo::DeviceImage> spin;
    ClaimingPower* power = nullptr;
};

TEST_F(ClaimedGemDrawingGLTest, AClaimedGemShowsThePowersPictureOnItsGrid) {
    ASSERT_NE(power, nullptr);
    KruspCore::Gem* gem = engine->GetBoard()->GetGem(2, 5);
    power->claimed = gem;
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(spin->GetCellCount(), 20);
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Centre(2, 5), SpinRed(0), 40, 200));
    // The gem beside it keeps the board's picture of its colour.
    const int c = engine->GetBoard()->GetGem(2, 6)->GetColor();
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Centre(2, 6), kGemRgb[c][0], kGemRgb[c][1], kGemRgb[c][2]));
    // A player record naming an override keeps the board's picture for the claimed gem too.
    board->SetRareGemOverrideQuery([] { return true; });
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    const int own = gem->GetColor();
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Centre(2, 5), kGemRgb[own][0], kGemRgb[own][1], kGemRgb[own][2]));
}

TEST_F(ClaimedGemDrawingGLTest, ASelectedClaimedGemSpinsTwiceAsFast) {
    ASSERT_NE(power, nullptr);
    board->CancelSelection();
    board->MouseDown(3 * kCell + kCell / 2, 4 * kCell + kCell / 2, 1);
    KruspCore::Gem* gem = engine->GetBoard()->GetGem(4, 3);
    ASSERT_EQ(board->GetSelectedGem(), gem);
    power->claimed = gem;
    for (int i = 0; i < 9; ++i) {
        const int counter = board->GetSelectedAnimCounter();
        ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(GLDeviceTesting::ColorNear(Centre(4, 3), SpinRed(counter / 2), 40, 200)) << "counter " << counter;
    }
    EXPECT_GE(board->GetSelectedAnimCounter(), 9);
}

TEST_F(ClaimedGemDrawingGLTest, AGemWithItsTokenStillOnItGetsThePowersOverlay) {
    ASSERT_NE(power, nullptr);
    KruspCore::Gem* gem = engine->GetBoard()->GetGem(5, 1);
    KruspCore::RareGemToken token;
    token.gem = gem;
    gem->GetTags2()["RareGemToken"] = &token;
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_EQ(power->overlays.size(), 1u);
    EXPECT_EQ(power->overlays[0], gem);
    EXPECT_EQ(power->overlayAt[0], std::make_pair(0.0f, 0.0f));
    // Drawn over the gem: the corner shows the overlay, the centre the gem.
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(1 * kCell + 1, 5 * kCell + 1), 10, 250, 120));
    const int c = gem->GetColor();
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Centre(5, 1), kGemRgb[c][0], kGemRgb[c][1], kGemRgb[c][2]));
    // Once released the token is no longer the gem's to show.
    token.released = true;
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(power->overlays.size(), 1u);
    gem->GetTags2().erase("RareGemToken");
}

// The Dazuzuz Azuri draws its prism gem from the board's gem pictures: at the start of a round
// the main colour (1) at three quarters; locked with no fireballs in play it is not drawn.
TEST_F(BoardDrawingGLTest, TheDazuzuzAzuriDrawsItsPrismGem) {
    services.player.activeRareGem = "dazuzuzAzuri";
    board->NewGame(false);
    TickUntilSettled();
    auto* logic = dynamic_cast<Tavo::DazuzuzAzuriRareGemLogic*>(board->GetRareGemLogic());
    ASSERT_NE(logic, nullptr);
    const Tavo::DazuzuzAzuriWidget* widget = logic->GetDazuzuzAzuriWidget();
    ASSERT_NE(widget, nullptr);
    KruspCore::Gem* prism = engine->GetBoard()->GetGem(3, 3);
    prism->SetKind(KruspCore::kGemDazuzuzAzuri, true);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    // What the three layers give over black, from the widget's colours and pulse of this tick.
    const float pulse = widget->GetPulse();
    const float alphas[3] = {1.0f - pulse, pulse * 0.75f, (1.0f - pulse) * 0.5f};
    float expected[3] = {0.0f, 0.0f, 0.0f};
    for (int layer = 0; layer < 3; ++layer) {
        const int colour = widget->GetPrismColours()[static_cast<size_t>(layer)];
        for (int channel = 0; channel < 3; ++channel)
            expected[channel] = kGemRgb[colour][channel] * alphas[layer] + expected[channel] * (1.0f - alphas[layer]);
    }
    const std::array<int, 4> seen = Pixel(3 * kCell + kCell / 2, 3 * kCell + kCell / 2);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(seen[static_cast<size_t>(channel)], expected[channel], 12.0f) << "channel " << channel << " pulse " << pulse;
    ASSERT_EQ(widget->GetFireballPhase(), 0);
    prism->SetLocked(true);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(3 * kCell + kCell / 2, 3 * kCell + kCell / 2), 0, 0, 0));
    prism->SetLocked(false);
}

// A multiplier gem carries its "x" label in white, centred in the cell; without the label font
// the gem is drawn alone. The label is one more than the multiplier the gems have raised: "x2" at
// a round's start (the engine's scripted score multiplier, at 0, plays no part), and another
// number's pixels once the multiplier has gone up to 3 ("x4").
TEST_F(BoardDrawingGLTest, MultiplierGemShowsItsLabelWithTheLabelFont) {
    TickUntilSettled();
    KruspCore::Board* grid = engine->GetBoard();
    int row = 3;
    int column = 0;
    while (column < 8 && grid->GetGem(row, column)->GetColor() == 7) ++column;  // not on a white gem
    ASSERT_LT(column, 8);
    grid->GetGem(row, column)->SetKind(KruspCore::kGemMultiplier, true);
    const auto whitePixels = [&] {
        const auto rgba = sContext->ReadPixelsRGBA(column * kCell, row * kCell, kCell, kCell);
        int white = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) white += rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200;
        return white;
    };
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(whitePixels(), 0);
    {
        Tavo::SysFont font("Sans", 10);
        ASSERT_TRUE(Tavo::SysFont::GetLastError().empty()) << Tavo::SysFont::GetLastError();
        art.gemText = &font;
        ASSERT_EQ(engine->GetMultiplier(), 0);
        ASSERT_EQ(engine->GetMultiplierGemLogic()->GetMultiplier(), 1);
        ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_GT(whitePixels(), 4);
        const auto cellPixels = [&] { return sContext->ReadPixelsRGBA(column * kCell, row * kCell, kCell, kCell); };
        const auto atStart = cellPixels();
        // The same gem and frame with the engine's own multiplier moved: the label stays.
        engine->SetMultiplier(5);
        ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(cellPixels(), atStart);
        engine->SetMultiplier(0);
        ASSERT_TRUE(engine->GetMultiplierGemLogic()->SetMultiplier(3));
        ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
        const auto raised = cellPixels();
        EXPECT_GT(whitePixels(), 4);
        int differing = 0;
        for (size_t i = 0; i < raised.size(); ++i) differing += raised[i] != atStart[i];
        EXPECT_GT(differing, 8) << "the label did not change with the multiplier";
        art.gemText = nullptr;
    }
    Tavo::SysFont::ReleaseSharedFont();
}

// Frames of a round played through touches, summed at fixed ticks. The stored sums are this
// drawing's pictures; see the top of the file for printing new ones.
// A colour-changing gem's flame gem recolours its neighbours: while the change runs they swell
// out of their cells and glow, take the destination colour halfway through and settle back to
// their size once it is over; a gem outside the change stays as it was.
TEST_F(BoardDrawingGLTest, DuduBeingRecolouredSwellAndGlowUntilTheChangeIsOver)
{
    IngameTest::OneGemConfigs configs(
        Tavo::ReadRareGemConfig("tide", R"({"specialGem":{"color":"RED","dropPercentStart":0,"dropPercentEnd":0,
            "colorChanger":{"destinationColor":"B","targetColor":["R","O","Y","G","P","W"],"pattern":"XCX"}},
            "endGamePrize":{"prestigeType":"none"},"resources":{"2x":{"mainImage":"tide_main"}}})",
                                Tavo::RareGemConfig::kScreenClass2x));
    board.reset();
    engine = IngameTest::MakeBoardEngine(1500);
    services.player.activeRareGem = "tide";
    Tavo::BoardRoundSetup setup;
    setup.seed = 424242;
    board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, kBoardSize, kBoardSize},
                                              services.Services(), setup);
    board->SetArt(&art);
    board->SetRareGemConfigs(&configs);
    board->NewGame(false);
    TickUntilSettled();
    KruspCore::Board* grid = engine->GetBoard();
    // A red gem between two dudu that are not blue, away from the board's edges.
    KruspCore::Gem* flame = nullptr;
    for (int cell = 0; cell < 64 && flame == nullptr; ++cell) {
        const int row = cell / 8;
        const int column = cell % 8;
        if (column == 0 || column == 7)
            continue;
        KruspCore::Gem* gem = grid->GetGem(row, column);
        if (gem->GetColor() == 1 && grid->GetGem(row, column - 1)->GetColor() != 5 &&
            grid->GetGem(row, column + 1)->GetColor() != 5)
            flame = gem;
    }
    ASSERT_NE(flame, nullptr);
    const int row = flame->GetRow();
    KruspCore::Gem* left = grid->GetGem(row, flame->GetColumn() - 1);
    KruspCore::Gem* right = grid->GetGem(row, flame->GetColumn() + 1);
    const KruspCore::Gem* outside = grid->GetGem(row == 0 ? 2 : row - 1, flame->GetColumn());
    flame->SetKind(KruspCore::kGemFlame, true);
    ASSERT_TRUE(engine->GetColorChangeRGLogic()->IsColorChangeTrigger(flame));

    // Row 14 of a cell is the strip's dark rim while the gem has its cell's size; a swollen gem
    // covers it with its brighter middle.
    const auto rimIsDim = [&](const KruspCore::Gem* gem) {
        const auto p = Pixel(gem->GetColumn() * kCell + kCell / 2, gem->GetRow() * kCell + 14);
        const int c = gem->GetColor();
        return std::max({p[0], p[1], p[2]}) < std::max({kGemRgb[c][0], kGemRgb[c][1], kGemRgb[c][2]}) - 30;
    };
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_TRUE(rimIsDim(left) && rimIsDim(right));

    engine->GetColorChangeRGLogic()->TriggerColorChange(flame);
    const KruspCore::ColorChangerEvent* change = nullptr;
    for (const KruspCore::IKruspEvent* event : engine->GetBlockingEvents())
        if (const auto* c = dynamic_cast<const KruspCore::ColorChangerEvent*>(event))
            change = c;
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(change->IsChanging(left) && change->IsChanging(right));
    // At the height of the flash, past the half: the neighbours are blue, swollen and glowing (half
    // their picture again added on: the blue's green half brightens).
    for (int tick = 0; tick < 400 && !(change->GetFlash() >= 1.25f && left->GetColor() == 5); ++tick)
        board->UpdateStep();
    ASSERT_FLOAT_EQ(change->GetFlash(), 1.25f);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    for (const KruspCore::Gem* gem : {left, right}) {
        EXPECT_EQ(gem->GetColor(), 5);
        EXPECT_FALSE(rimIsDim(gem)) << "swollen over its rim";
        EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(gem->GetColumn() * kCell + kCell / 2, gem->GetRow() * kCell + 14),
                                               0, 128 + 128 * 128 / 255, 255))
            << "its glowing middle";
    }
    EXPECT_TRUE(rimIsDim(outside));
    // Once the change is over they are plain blue dudu of their cell's size.
    for (int tick = 0; tick < 400 && change->IsChanging(left); ++tick)
        board->UpdateStep();
    ASSERT_FALSE(change->IsChanging(left));
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    for (const KruspCore::Gem* gem : {left, right}) {
        EXPECT_TRUE(rimIsDim(gem));
        EXPECT_TRUE(GLDeviceTesting::ColorNear(
            Pixel(gem->GetColumn() * kCell + kCell / 2, gem->GetRow() * kCell + kCell / 2), 0, 128, 255));
    }
}

TEST_F(BoardDrawingGLTest, FrameSumsAtFixedTicksMatchTheStoredPictures) {
    struct Sum {
        int tick;
        uint32_t sum;
    };
    const std::vector<Sum> kStoredSums = {
        {60, 0xeead2951u}, {330, 0x481263a6u}, {600, 0x409a36ffu}, {900, 0x7445aaa4u}, {1400, 0x15f81e3cu},
    };
    const bool print = std::getenv("TAVO_PRINT_FRAME_SUMS") != nullptr;
    size_t next = 0;
    int frames = 0;
    for (int tick = 1; next < kStoredSums.size() && tick < 5000; ++tick) {
        board->UpdateStep();
        if (tick % 40 == 0) IngameTest::TouchFirstMove(*board);
        if (tick % 3 != 0 && tick != kStoredSums[next].tick) continue;
        ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR)) << "tick " << tick;
        ++frames;
        if (tick != kStoredSums[next].tick) continue;
        const uint32_t sum = BoardSum();
        if (print) {
            std::printf("        {%d, 0x%08xu},\n", tick, sum);
        } else {
            EXPECT_EQ(sum, kStoredSums[next].sum) << "tick " << tick;
        }
        ++next;
    }
    EXPECT_EQ(next, kStoredSums.size());
    EXPECT_GT(frames, 400);
    EXPECT_GT(engine->GetScoreKeeper()->GetTotal(), 0);  // the touches played real moves
}

}  // namespace
}  // namespace BoardViewTest
