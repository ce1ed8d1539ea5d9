// Rare gems drawn on the headless GL device: seeded rounds with each power equipped, read back at
// the moments the rules put the gem's pieces on the board. Only the rare gem's pieces are drawn
// (the board has no gem pictures), over black: first with no art (the widgets' plain stand-ins),
// then with the default art the build draws, whose own colours the read-back finds; and the
// scratch-off prize with that art.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/widgets/CoinFountain.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/vozevor/IVozevorRGLogicHandler.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/ingame/raregems/DazuzuzAzuriRareGemLogic.h"
#include "game/ingame/raregems/RodudezIziruRareGemLogic.h"
#include "game/ingame/raregems/VozeVorRareGemLogic.h"
#include "game/ingame/raregems/ZirorOvorRareGemLogic.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemLogics.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemPrize.h"
#include "game/ingame/raregems/dynamic/VexPrestigeAnimation.h"
#include "tests/TavoAppFramework/gles2/GLDeviceFixture.h"
#include "tests/game/ingame/IngameTestDoubles.h"
#include "tests/game/ingame/view/BoardViewTestSupport.h"
#include "tools/assets/RareGemArt.h"

namespace BoardViewTest {
namespace {

constexpr int kGemBoard = 128;
constexpr int kGemCell = kGemBoard / 8;
constexpr int kGemTickLimit = 40000;

// The rules object's laser shots as they are fired.
class ShotLog : public KruspCore::IVozevorRGLogicHandler {
public:
    void OnVozevorIntro() override {}
    void OnVozevorFinished() override {}
    void OnLaserShot(int row, int column, int, int) override { shots.push_back({row, column}); }
    std::vector<std::pair<int, int>> shots;
};

// A read-back pixel within `tolerance` of a 0xRRGGBB colour in every channel.
::testing::AssertionResult NearArt(const std::array<int, 4>& pixel, uint32_t rgb, int tolerance = 24) {
    const int expected[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[static_cast<std::size_t>(i)] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure() << "pixel " << pixel[0] << "," << pixel[1] << "," << pixel[2]
                                                 << " is not near " << expected[0] << "," << expected[1] << ","
                                                 << expected[2];
        }
    }
    return ::testing::AssertionSuccess();
}

class RareGemDrawingGLTest : public GLDeviceTesting::GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        Tavo::SeedRand(7);
        pictures = std::make_unique<Tavo::OwnedImageSource>();
        engine = IngameTest::MakeBoardEngine(1500);
    }
    void TearDown() override {
        board.reset();
        engine.reset();
        pictures.reset();
        GLDeviceTest::TearDown();
    }
    void MakeBoard(const std::string& gem) {
        services.player.activeRareGem = gem;
        Tavo::BoardRoundSetup setup;
        setup.seed = 424242;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, kGemBoard, kGemBoard},
                                                  services.Services(), setup);
        board->SetRareGemArt(pictures.get());
    }
    // The board's rare-gem logic as the gem's own kind; a failure (and the test stops) when it is not.
    template <typename Logic>
    Logic* BoardGemLogic() {
        auto* logic = dynamic_cast<Logic*>(board->GetRareGemLogic());
        if (logic == nullptr) throw std::runtime_error("the board has another rare gem");
        return logic;
    }
    // Starts a Voz'e Vor round whose rules report their laser shots to `log`; null when the
    // board has no Voz'e Vor.
    const Tavo::VozevorWidget* StartVozeVor(ShotLog& log) {
        MakeBoard("vozevor");
        vozevorRules = dynamic_cast<KruspCore::VozevorRGLogic*>(engine->GetRareDuduLogic()->GetActive());
        auto* logic = dynamic_cast<Tavo::VozeVorRareGemLogic*>(board->GetRareGemLogic());
        if (vozevorRules == nullptr || logic == nullptr) return nullptr;
        vozevorRules->AddHandler(&log);
        return logic->GetVozevorWidget();
    }
    // Hands the board the rare gems' default art, drawn as the build draws it.
    void UseDefaultArt() {
        for (const auto& picture : Tavo::DefaultAssets::MakeRareGemPictures()) {
            const Tavo::GemArt::Canvas& canvas = picture.canvas;
            auto image = MakePicture(canvas.width, canvas.height, picture.columns,
                                     [&canvas](int x, int y) { return canvas.At(x, y); });
            ASSERT_NE(image, nullptr) << picture.id;
            image->mNumRows = picture.rows;
            pictures->Add(picture.id, image);
        }
    }
    // Plays the round until `moment` holds; false when the round ends or the ticks run out first.
    template <typename Moment>
    bool PlayUntil(Moment moment) {
        for (int tick = 0; tick < kGemTickLimit && !board->HasHandedOver(); ++tick) {
            Tick(tick);
            if (moment()) return true;
        }
        return false;
    }
    // One tick of the round, with touches now and then and the end music answered.
    void Tick(int tick) {
        if (tick % 7 == 0) IngameTest::TouchFirstMove(*board);
        if (board->IsTimeUp()) services.sound.EndEvents();
        board->UpdateStep();
    }
    // The plain white square the phoenix's beams are drawn with.
    void AddBlankSquare() {
        pictures->Add(Tavo::DazuzuzAzuriWidget::kBlankSquare, MakePicture(8, 8, 1, [](int, int) { return Argb(255, 255, 255); }));
    }
    GLenum DrawFrame() {
        DrawFrameOnBlack(kGemBoard, kGemBoard, [&](Tavo::Graphics& g) { board->Draw(&g); });
        return glGetError();
    }

    IngameTest::RecordingServices services;
    std::unique_ptr<Tavo::OwnedImageSource> pictures;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    std::unique_ptr<Tavo::GameBoard> board;
    KruspCore::VozevorRGLogic* vozevorRules = nullptr;
};

TEST_F(RareGemDrawingGLTest, TheVozeVorsBoltsAndLaserShowWhereTheRulesPutThem) {
    ShotLog log;
    const Tavo::VozevorWidget* widget = StartVozeVor(log);
    ASSERT_NE(widget, nullptr);
    bool boltsSeen = false;
    bool laserSeen = false;
    for (int tick = 0; tick < kGemTickLimit && !board->HasHandedOver() && !(boltsSeen && laserSeen); ++tick) {
        Tick(tick);
        if (!boltsSeen && widget->GetState() == 1 && widget->GetBoltStage() == 3) {
            ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
            // The left and top bolts reach in from the edges along the middle lines; the board's
            // corner stays dark.
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(2, 4 * kGemCell), 0, 128, 255));
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(4 * kGemCell, 2), 0, 128, 255));
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(2, 2), 0, 0, 0));
            boltsSeen = true;
        }
        if (!laserSeen && widget->GetState() == 4 && !widget->GetLasers().empty() && !log.shots.empty()) {
            ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
            // No head in the art: the beam runs from the board's centre to the target cell's centre.
            const auto [row, column] = log.shots.back();
            const float tx = board->ColumnToX(column);
            const float ty = board->RowToY(row);
            const float cx = kGemBoard / 2.0f;
            const float cy = kGemBoard / 2.0f;
            const auto on = Pixel(static_cast<int>(cx + 0.75f * (tx - cx)), static_cast<int>(cy + 0.75f * (ty - cy)));
            EXPECT_GT(on[0], 100) << "row " << row << " column " << column;
            EXPECT_EQ(on[0], on[1]);
            EXPECT_EQ(on[1], on[2]);
            // The mirror point across the centre lies off the beam.
            const auto off = Pixel(static_cast<int>(cx - 0.75f * (tx - cx)), static_cast<int>(cy - 0.75f * (ty - cy)));
            EXPECT_TRUE(GLDeviceTesting::ColorNear(off, 0, 0, 0));
            laserSeen = true;
        }
    }
    vozevorRules->RemoveHandler(&log);
    EXPECT_TRUE(boltsSeen);
    EXPECT_TRUE(laserSeen);
}

TEST_F(RareGemDrawingGLTest, TheRodudezIziruHorsesGallopAlongTheBottomRows) {
    // Four cels a row, two rows; every cel the same brown.
    pictures->Add(Tavo::RodudezIziruWidget::kHorses,
                  MakePicture(4 * 16, 2 * 12, 4, [](int, int) { return Argb(150, 75, 0); }));
    Tavo::Image* horses = pictures->FindImage(Tavo::RodudezIziruWidget::kHorses);
    ASSERT_NE(horses, nullptr);
    horses->mNumRows = 2;
    MakeBoard("rodudezIziru");
    const Tavo::RodudezIziruWidget* widget = BoardGemLogic<Tavo::RodudezIziruRareGemLogic>()->GetRodudezIziruWidget();
    bool seen = false;
    for (int tick = 0; tick < kGemTickLimit && !board->HasHandedOver() && !seen; ++tick) {
        Tick(tick);
        const auto& running = widget->GetHorses();
        if (running.size() == 3 && running[1]->GetX() >= 2.0f * kGemCell && running[1]->GetX() < 4.0f * kGemCell) {
            ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
            for (const auto& horse : running) {
                const int x = static_cast<int>(horse->GetX()) + 8;
                const int y = static_cast<int>(horse->GetY()) + 6;
                if (x < 0 || x >= kGemBoard || y < 0 || y >= kGemBoard) continue;
                EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(x, y), 150, 75, 0)) << x << "," << y;
            }
            // The middle horse's cel stands on row 6, its feet on the line of row 7.
            EXPECT_FLOAT_EQ(running[1]->GetY(), 7.0f * kGemCell - 12.0f);
            // Above the three horses the board is dark.
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(static_cast<int>(running[1]->GetX()) + 8, 2 * kGemCell), 0, 0, 0));
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
}

TEST_F(RareGemDrawingGLTest, TheDazuzuzAzuriBeamsRunAlongTheDiagonalsOfTheBlast) {
    AddBlankSquare();
    MakeBoard("dazuzuzAzuri");
    const Tavo::DazuzuzAzuriWidget* widget = BoardGemLogic<Tavo::DazuzuzAzuriRareGemLogic>()->GetDazuzuzAzuriWidget();
    bool seen = false;
    for (int tick = 0; tick < kGemTickLimit && !board->HasHandedOver() && !seen; ++tick) {
        Tick(tick);
        if (widget->GetFireballPhase() != 2 || widget->GetBeams().size() != 4) continue;
        const auto& beam = widget->GetBeams()[0];
        const float dx = beam.endX - beam.startX;
        const float dy = beam.endY - beam.startY;
        if (dx * dx + dy * dy < 4.0f * kGemCell * kGemCell) continue;
        ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
        // Halfway along the first beam (up and left of the blast) the rainbow shows; the same
        // distance straight up from the blast, between two beams, stays dark.
        const int mx = static_cast<int>(beam.startX + dx / 2);
        const int my = static_cast<int>(beam.startY + dy / 2);
        const auto on = Pixel(mx, my);
        EXPECT_GT(on[0] + on[1] + on[2], 60) << mx << "," << my;
        const int ux = static_cast<int>(beam.startX);
        const int uy = static_cast<int>(beam.startY + dy / 2);
        if (ux >= 0 && ux < kGemBoard && uy >= 0 && uy < kGemBoard) {
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(ux, uy), 0, 0, 0)) << ux << "," << uy;
        }
        seen = true;
    }
    EXPECT_TRUE(seen);
}

TEST_F(RareGemDrawingGLTest, TheDazuzuzAzuriBeamsAreTurnedBandsShadingThroughTheRainbow) {
    AddBlankSquare();
    MakeBoard("dazuzuzAzuri");
    const Tavo::DazuzuzAzuriWidget* widget = BoardGemLogic<Tavo::DazuzuzAzuriRareGemLogic>()->GetDazuzuzAzuriWidget();
    const Tavo::DazuzuzAzuriWidget::Beam* shown = nullptr;
    ASSERT_TRUE(PlayUntil([&] {
        if (widget->GetFireballPhase() != 2) return false;
        for (const auto& beam : widget->GetBeams()) {
            const float length = std::hypot(beam.endX - beam.startX, beam.endY - beam.startY);
            if (beam.thickness > 0.0f && length > 1.6f * beam.thickness) shown = &beam;
        }
        return shown != nullptr;
    }));
    const Tavo::DazuzuzAzuriWidget::Beam beam = *shown;
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    // A 640-wide screen: bands 45 long and 11 wide.
    ASSERT_NEAR(beam.thickness, 640.0f / 14.0f, 0.01f);
    ASSERT_EQ(beam.width, 11);
    const float length = std::hypot(beam.endX - beam.startX, beam.endY - beam.startY);
    const float ux = (beam.endX - beam.startX) / length;
    const float uy = (beam.endY - beam.startY) / length;
    // A point `along` the beam from the prism and `across` it (at a right angle).
    const auto at = [&](float along, float across) {
        return Pixel(static_cast<int>(std::lround(beam.startX + ux * along - uy * across)),
                     static_cast<int>(std::lround(beam.startY + uy * along + ux * across)));
    };
    // Over black, green against red tells where between red (0), orange (1/2) and yellow (1)
    // a band shades, whatever the beam's pulsing alpha: each band from one colour to the next,
    // the last, shorter one ending in its colour at the beam's end.
    const auto greenToRed = [&](float along) {
        const float band = std::floor(along / beam.thickness);
        const float from = band * beam.thickness;
        const float to = std::min(from + beam.thickness, length);
        const float f = (along - from) / (to - from);
        const float green[3] = {0.0f, 127.0f / 255.0f, 1.0f};
        const int k = static_cast<int>(band);
        return green[k] + (green[k + 1] - green[k]) * f;
    };
    for (const float bands : {0.1f, 0.5f, 0.9f, 1.3f, 1.55f}) {
        const float along = bands * beam.thickness;
        const auto pixel = at(along, 0.0f);
        ASSERT_GT(pixel[0], 40) << bands;
        EXPECT_NEAR(static_cast<float>(pixel[1]) / static_cast<float>(pixel[0]), greenToRed(along), 0.1f) << bands;
        EXPECT_LT(pixel[2], 20) << bands;
        // The band is a quarter of its length wide, across the diagonal.
        EXPECT_GT(at(along, 3.5f)[0], 40) << bands;
        EXPECT_GT(at(along, -3.5f)[0], 40) << bands;
        EXPECT_TRUE(GLDeviceTesting::ColorNear(at(along, 7.5f), 0, 0, 0)) << bands;
        EXPECT_TRUE(GLDeviceTesting::ColorNear(at(along, -7.5f), 0, 0, 0)) << bands;
    }
}

TEST_F(RareGemDrawingGLTest, WithTheDefaultArtTheVozeVorsBoltsHeadAndLaserArePictures) {
    UseDefaultArt();
    ShotLog log;
    const Tavo::VozevorWidget* widget = StartVozeVor(log);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(PlayUntil([&] { return widget->GetState() == 1 && widget->GetBoltStage() == 3; }));
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    // The left bolt's picture lies over its band: its blue edge beside the middle line, where the
    // plain stand-in would be a flat (0, 128, 255).
    EXPECT_TRUE(NearArt(Pixel(2, 4 * kGemCell + 2), Tavo::DefaultAssets::kVozeVorBoltColour));
    EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(2, 2), 0, 0, 0));
    // A shot at a cell well away from the head.
    ASSERT_TRUE(PlayUntil([&] {
        if (widget->GetState() != 4 || widget->GetLasers().empty() || log.shots.empty() || widget->GetHead() == nullptr)
            return false;
        const auto [row, column] = log.shots.back();
        const float dx = board->ColumnToX(column) - widget->GetHead()->eyeX;
        const float dy = board->RowToY(row) - widget->GetHead()->eyeY;
        return dx * dx + dy * dy > 48.0f * 48.0f;
    }));
    vozevorRules->RemoveHandler(&log);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    // The head is drawn where it is: purple a little below its middle, whatever its turn.
    const Tavo::CatHead* head = widget->GetHead();
    const auto face = Pixel(static_cast<int>(head->positionX), static_cast<int>(head->positionY) + 14);
    EXPECT_GT(face[2], face[1] + 60) << face[0] << "," << face[1] << "," << face[2];
    EXPECT_GT(face[0], face[1] + 30) << face[0] << "," << face[1] << "," << face[2];
    // The laser picture runs from the eye to the target: red at its edges (the stand-in's dots
    // are grey), nothing red on the far side of the eye.
    const auto [row, column] = log.shots.back();
    const float ex = head->eyeX;
    const float ey = head->eyeY;
    const float dx = board->ColumnToX(column) - ex;
    const float dy = board->RowToY(row) - ey;
    const float length = std::sqrt(dx * dx + dy * dy);
    const auto reddish = [this](float x, float y) {
        const auto p = Pixel(static_cast<int>(x), static_cast<int>(y));
        return p[0] > p[1] + 60 && p[0] > p[2] + 60;
    };
    int redOnBeam = 0;
    int redBehind = 0;
    for (int step = 0; step <= 10; ++step) {
        const float f = 0.5f + 0.04f * static_cast<float>(step);
        for (const float side : {-5.0f, -3.0f, 3.0f, 5.0f}) {
            const float ox = -dy / length * side;
            const float oy = dx / length * side;
            redOnBeam += reddish(ex + dx * f + ox, ey + dy * f + oy);
            const float bx = ex - dx * f + ox;
            const float by = ey - dy * f + oy;
            if (bx >= 0 && bx < kGemBoard && by >= 0 && by < kGemBoard) redBehind += reddish(bx, by);
        }
    }
    EXPECT_GT(redOnBeam, 8) << "row " << row << " column " << column;
    EXPECT_EQ(redBehind, 0) << "row " << row << " column " << column;
}

TEST_F(RareGemDrawingGLTest, WithTheDefaultArtTheRodudezIziruHorsesAreTheGeneratedHorses) {
    UseDefaultArt();
    MakeBoard("rodudezIziru");
    const Tavo::RodudezIziruWidget* widget = BoardGemLogic<Tavo::RodudezIziruRareGemLogic>()->GetRodudezIziruWidget();
    ASSERT_TRUE(PlayUntil([&] {
        const auto& running = widget->GetHorses();
        return running.size() == 3 && running[1]->GetX() >= 2.0f * kGemCell && running[1]->GetX() < 4.0f * kGemCell;
    }));
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    int seen = 0;
    for (const auto& horse : widget->GetHorses()) {
        // The middle of a cel is the horse's body.
        const int x = static_cast<int>(horse->GetX()) + 16;
        const int y = static_cast<int>(horse->GetY()) + 11;
        if (x < 0 || x >= kGemBoard || y < 0 || y >= kGemBoard) continue;
        EXPECT_TRUE(NearArt(Pixel(x, y), Tavo::DefaultAssets::kRodudezIziruHorseColour)) << x << "," << y;
        ++seen;
    }
    EXPECT_GE(seen, 1);
    // The cels are the picture's: 32 x 24, standing on the line of row 7.
    EXPECT_FLOAT_EQ(widget->GetHorses()[1]->GetY(), 7.0f * kGemCell - 24.0f);
}

TEST_F(RareGemDrawingGLTest, WithTheDefaultArtTheDazuzuzAzuriFireballsArePictures) {
    UseDefaultArt();
    MakeBoard("dazuzuzAzuri");
    const Tavo::DazuzuzAzuriWidget* widget = BoardGemLogic<Tavo::DazuzuzAzuriRareGemLogic>()->GetDazuzuzAzuriWidget();
    const auto inside = [](float x, float y) { return x >= 8 && x < kGemBoard - 8 && y >= 8 && y < kGemBoard - 8; };
    ASSERT_TRUE(PlayUntil([&] {
        if (widget->GetFireballPhase() != 1) return false;
        const auto& balls = widget->GetFireballs();
        return std::any_of(balls.begin(), balls.end(),
                           [&](const auto& ball) { return inside(ball.first, ball.second); });
    }));
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    for (const auto& [fx, fy] : widget->GetFireballs()) {
        if (!inside(fx, fy)) continue;
        // Each ball flies as the small phoenix, drawn again small and untinted over its tinted
        // self: its light breast in its middle, where the stand-in's gold square has no blue.
        EXPECT_TRUE(NearArt(Pixel(static_cast<int>(fx), static_cast<int>(fy)), 0xFFE060, 40)) << fx << "," << fy;
        break;
    }
}

// The default show's picture for the player, whatever file it names.
class ShowPicture : public Tavo::AnimImageProvider {
public:
    ShowPicture() {
        const Tavo::GemArt::Canvas canvas = Tavo::DefaultAssets::MakePrestigeShowPicture();
        image = MakePicture(canvas.width, canvas.height, 1, [&canvas](int x, int y) { return canvas.At(x, y); });
    }
    Tavo::Image* GetSharedImage(const std::string&, bool, bool* created) override {
        *created = false;
        return image.get();
    }
    Tavo::Image* GetWhitePixel() override { return image.get(); }
    std::shared_ptr<Tavo::DeviceImage> image;
};

// A configured gem whose record names the default show: once the last hurrah has no special gem
// left the animation player draws the show across the screen (a 256 x 128 screen here, the board a
// 64-pixel square at 96, 32 on it), pauses at its stop point and plays on, stops at its last
// frame, and the round ends after it.
TEST_F(RareGemDrawingGLTest, AConfiguredGemsShowIsDrawnByThePlayerAndEndsTheRound) {
    const std::string json = std::string(R"({"specialGem":{"color":"BLUE","dropPercentStart":30,"dropPercentEnd":10,
        "dropScoreStart":0,"dropScoreEnd":100000},"endGamePrize":{"prestigeType":"noClick"},
        "resources":{"2x":{"mainImage":"jade_main","gemRotation":"jade_spin"},"common_art":{"prestige":")") +
                             Tavo::DefaultAssets::kPrestigeShowAnim + R"("}}})";
    IngameTest::OneGemConfigs configs(Tavo::ReadRareGemConfig("jade", json, Tavo::RareGemConfig::kScreenClass2x));
    ShowPicture picture;
    ASSERT_NE(picture.image, nullptr);
    std::vector<std::string> asked;
    const std::vector<uint8_t> bytes = Tavo::DefaultAssets::MakePrestigeShowAnimation();
    services.player.activeRareGem = "jade";
    Tavo::BoardRoundSetup setup;
    setup.seed = 424242;
    setup.screenWidth = 256;
    setup.screenHeight = 128;
    board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{96, 32, 64, 64}, services.Services(), setup);
    board->SetRareGemConfigs(&configs);
    // The screen black (or white, to see the overlay darken it), the board drawn at its place as
    // its parent draws it.
    bool whiteScreen = false;
    const auto drawScreen = [&] {
        DrawFrameOnBlack(320, kGemBoard, [&](Tavo::Graphics& g) {
            if (whiteScreen) {
                g.SetColor(Tavo::Color(255, 255, 255, 255));
                g.FillRect(0, 0, 256, 128);
            }
            g.Translate(96, 32);
            board->Draw(&g);
        });
        return glGetError();
    };
    board->SetPrestigeAnimations([&](const std::string& name) -> std::unique_ptr<Tavo::IPrestigeAnimation> {
        asked.push_back(name);
        auto anim = std::make_unique<Tavo::VexAnim>(0, nullptr);
        anim->mImageProvider = &picture;
        if (!anim->LoadBytes(bytes.data(), bytes.size(), Tavo::DefaultAssets::kPrestigeShowAnimPath)) {
            ADD_FAILURE() << anim->mError;
            return nullptr;
        }
        return std::make_unique<Tavo::VexPrestigeAnimation>(std::move(anim));
    });
    board->NewGame(false);
    auto* logic = BoardGemLogic<Tavo::DynamicRareGemLogic>();
    const Tavo::DynamicBaseWidget* widget = logic->GetDynamicWidget();
    ASSERT_NE(widget, nullptr);

    const auto playing = [&] { return widget->GetPrestigeState() == Tavo::DynamicBaseWidget::kPrestigePlaying; };
    ASSERT_TRUE(PlayUntil([&] { return playing() && widget->GetPrestigeAnimation()->GetFrame() >= 3; }));
    EXPECT_EQ(asked, std::vector<std::string>{Tavo::DefaultAssets::kPrestigeShowAnim});
    EXPECT_EQ(widget->GetPrestigeAnimation()->GetFrameCount(), Tavo::DefaultAssets::kPrestigeShowFrames);
    EXPECT_FALSE(logic->IsLastHurrahComplete());
    ASSERT_EQ(drawScreen(), static_cast<GLenum>(GL_NO_ERROR));
    // Twice its size, the banner spans the screen's width (well beyond the board's) and its height
    // across the screen's middle, the gold disc at the screen's very middle.
    EXPECT_TRUE(NearArt(Pixel(12, 64), Tavo::DefaultAssets::kPrestigeShowColour)) << "left of the board";
    EXPECT_TRUE(NearArt(Pixel(244, 20), Tavo::DefaultAssets::kPrestigeShowColour)) << "right of the board";
    EXPECT_TRUE(NearArt(Pixel(128, 64), Tavo::DefaultAssets::kPrestigeShowDiscColour));
    EXPECT_FALSE(NearArt(Pixel(300, 64), Tavo::DefaultAssets::kPrestigeShowColour)) << "past the screen";

    // Past the stop point halfway, on to the last frame, held there and then gone.
    int lastFrame = 0;
    ASSERT_TRUE(PlayUntil([&] {
        if (playing()) lastFrame = std::max(lastFrame, widget->GetPrestigeAnimation()->GetFrame());
        return widget->GetPrestigeState() == Tavo::DynamicBaseWidget::kPrestigeAtEnd;
    }));
    EXPECT_GT(lastFrame, Tavo::DefaultAssets::kPrestigeShowFrames / 2);
    EXPECT_EQ(widget->GetPrestigeAnimation()->GetFrame(), Tavo::DefaultAssets::kPrestigeShowFrames - 1);
    ASSERT_EQ(drawScreen(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(NearArt(Pixel(12, 64), Tavo::DefaultAssets::kPrestigeShowColour)) << "held, not drawn";
    // The dark overlay still lies over the whole screen, not the board alone.
    const float fade = widget->GetOverlayFade();
    ASSERT_GT(fade, 0.5f);
    whiteScreen = true;
    ASSERT_EQ(drawScreen(), static_cast<GLenum>(GL_NO_ERROR));
    whiteScreen = false;
    const int grey = 255 - static_cast<int>(192.0f * fade);
    const auto rgb = static_cast<uint32_t>(grey * 0x010101);
    EXPECT_TRUE(NearArt(Pixel(4, 4), rgb)) << "the screen's corner, far from the board";
    EXPECT_TRUE(NearArt(Pixel(250, 124), rgb)) << "the opposite corner";
    EXPECT_TRUE(NearArt(Pixel(300, 4), 0x000000)) << "past the screen, nothing drawn";
    EXPECT_TRUE(PlayUntil([&] { return widget->GetPrestigeAnimation() == nullptr; }));
    EXPECT_EQ(widget->GetPrestigeState(), Tavo::DynamicBaseWidget::kPrestigeFinished);
    EXPECT_EQ(widget->GetPrize(), nullptr);
    EXPECT_FALSE(PlayUntil([] { return false; })) << "the round ends";
    EXPECT_TRUE(board->HasHandedOver());
}

// A time token's explosion sends the token's own picture flying to the clock: mid-flight, away from
// the board's dudu, the flight's spot shows the token picture.
TEST_F(RareGemDrawingGLTest, ATimeTokensFlightToTheClockShowsTheTokenPicture)
{
    const std::string json = R"({"specialGem":{"color":"BLUE","tokenType":"time","tokenValue":2,
        "maxPerScreen":2,"cooldown":1},"endGamePrize":{"prestigeType":"none"},
        "resources":{"2x":{"mainImage":"t_main","gemRotation":"t_spin","tokenRotation":"t_token"}}})";
    IngameTest::OneGemConfigs configs(Tavo::ReadRareGemConfig("timeGem", json, Tavo::RareGemConfig::kScreenClass2x));
    constexpr uint32_t kTokenColour = 0x20E040;
    pictures->Add("t_token",
                  MakePicture(5 * kGemCell, 4 * kGemCell, 5, [](int, int) { return Argb(0x20, 0xE0, 0x40); }));
    Tavo::BoardArt art;
    art.Load(*pictures);
    MakeBoard("timeGem");
    board->SetArt(&art);
    board->SetRareGemConfigs(&configs);
    board->NewGame(false);
    board->SetTimerPoint(kGemBoard - 8, 8);
    BoardGemLogic<Tavo::TokenDynamicRareGemLogic>();
    const auto flight = [&]() -> Tavo::Effect* {
        auto& layer = board->GetEffects().GetLayer(Tavo::Effect::kTokenTimeFly);
        return layer.empty() ? nullptr : layer.front();
    };
    int tick = 0;
    for (; tick < kGemTickLimit && !board->HasHandedOver() && flight() == nullptr; ++tick)
        Tick(tick);
    ASSERT_NE(flight(), nullptr);
    // Most of the way to the clock at the top right.
    for (int i = 0; i < Tavo::GameBoard::kTokenFlightTicks * 3 / 4; ++i)
        board->UpdateStep();
    Tavo::Effect* flying = flight();
    ASSERT_NE(flying, nullptr);
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(NearArt(Pixel(static_cast<int>(flying->x), static_cast<int>(flying->y)), kTokenColour))
        << "at " << flying->x << "," << flying->y;
    board.reset();
}

// The program's shows come from the loaded animation resources; a name that is none gives none.
TEST(PrestigeAnimationResourceTest, AMissingAnimationResourceGivesNoShow) {
    const Tavo::PrestigeAnimationSource shows = Tavo::ResourcePrestigeAnimations();
    EXPECT_EQ(shows(""), nullptr);
    EXPECT_EQ(shows("VEXANIM_NO_SUCH_SHOW"), nullptr);
    EXPECT_EQ(Tavo::VexPrestigeAnimation(nullptr).GetFrameCount(), 0);
}

TEST_F(RareGemDrawingGLTest, WithTheDefaultArtTheZirorOvorShowsItsBeltAndCoin) {
    UseDefaultArt();
    MakeBoard("zirorOvor");
    const Tavo::ZirorOvorWidget* widget = BoardGemLogic<Tavo::ZirorOvorRareGemLogic>()->GetZirorOvorWidget();
    ASSERT_TRUE(PlayUntil([&] { return widget->GetState() == Tavo::ZirorOvorWidget::kBeltIntro; }));
    ASSERT_EQ(DrawFrame(), static_cast<GLenum>(GL_NO_ERROR));
    // The belt sits in the middle of the board, its coin at the very middle.
    EXPECT_TRUE(NearArt(Pixel(kGemBoard / 2, kGemBoard / 2), Tavo::DefaultAssets::kZirorOvorCoinColour));
    EXPECT_TRUE(NearArt(Pixel(kGemBoard / 2 - 40, kGemBoard / 2), Tavo::DefaultAssets::kZirorOvorBeltColour));
}

// The belt's ruby and coin totals appear with the count-up, in white over the belt: with the art's
// font where the scene has no text elements of its own.
TEST_F(RareGemDrawingGLTest, TheZirorOvorBeltShowsItsTotalsDuringTheCountUp) {
    UseDefaultArt();
    const auto whitePixels = [&] {
        const auto rgba = sContext->ReadPixelsRGBA(0, kGemBoard / 4, kGemBoard, kGemBoard / 2);
        int white = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) white += rgba[i] > 220 && rgba[i + 1] > 220 && rgba[i + 2] > 220;
        return white;
    };
    int beforeCount = -1;
    int during = -1;
    // The shared font's pictures are made anew on this test's device.
    Tavo::SysFont::ReleaseSharedFont();
    {
        Tavo::SysFont font("Sans", 10);
        ASSERT_TRUE(Tavo::SysFont::GetLastError().empty()) << Tavo::SysFont::GetLastError();
        pictures->AddFont(Tavo::ZirorOvorWidget::kTotalsFont, &font);
        MakeBoard("zirorOvor");
        const Tavo::ZirorOvorWidget* widget = BoardGemLogic<Tavo::ZirorOvorRareGemLogic>()->GetZirorOvorWidget();
        if (PlayUntil([&] { return widget->GetState() == Tavo::ZirorOvorWidget::kBeltIntro; }) &&
            DrawFrame() == GL_NO_ERROR) {
            beforeCount = whitePixels();
            if (PlayUntil([&] { return widget->GetState() == Tavo::ZirorOvorWidget::kCountUp; }) &&
                DrawFrame() == GL_NO_ERROR)
                during = whitePixels();
        }
        board.reset();
        pictures = std::make_unique<Tavo::OwnedImageSource>();  // no font left behind
    }
    Tavo::SysFont::ReleaseSharedFont();
    EXPECT_EQ(beforeCount, 0) << "no totals before the count-up";
    EXPECT_GT(during, 8) << "the totals during the count-up";
}

}  // namespace
}  // namespace BoardViewTest

namespace BoardViewTest {
namespace {

// What the prize asks of its owner, answered plainly.
struct PlainPrizeOwner : Tavo::IDynamicPrizeOwner {
    void FadeBoardOverlay(bool) override {}
    void PlayGemSound(const std::string&) override {}
    void RemovePrize(bool) override {}
    void SetEarnedRewards(const Tavo::RareGemReward& reward) override { rewards.push_back(reward); }
    void RestoreBoardOverlay() override {}
    bool IsRandomTesterRunning() override { return false; }
    void SetCrashReportValue(const std::string&, const std::string&) override {}
    std::vector<Tavo::RareGemReward> rewards;
};

bool NearWhite(const std::array<int, 4>& pixel) {
    return pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
}

}  // namespace

// The default art's prize, drawn straight onto the device over a wide grid: face-down tiles and
// the gem's title while it waits for the pick; then the picked tile's chosen front and the
// jackpot front of the richest tile, each tile's amounts in white beside their coin, and coins
// raining beside the grid.
TEST_F(RareGemDrawingGLTest, TheScratchPrizeDrawsItsTilesTitleAmountsAndRainingCoins) {
    UseDefaultArt();
    namespace DA = Tavo::DefaultAssets;
    Tavo::DynamicRareGemPrize::Art art;
    art.back = pictures->FindImage(DA::kPrizeBackPicture);
    art.frontNormal = pictures->FindImage(DA::kPrizeFrontNormalPicture);
    art.frontChosen = pictures->FindImage(DA::kPrizeFrontChosenPicture);
    art.frontJackpot = pictures->FindImage(DA::kPrizeFrontJackpotPicture);
    art.header = pictures->FindImage(DA::kPrizeTitlePicture);
    // The coin and the shard under the names every prize asks for.
    art.coin = pictures->FindImage(Tavo::DynamicRareGemPrize::kCoinPicture);
    art.shard = pictures->FindImage(Tavo::DynamicRareGemPrize::kShardPicture);
    ASSERT_NE(art.back, nullptr);
    ASSERT_NE(art.coin, nullptr);
    ASSERT_NE(art.shard, nullptr);
    auto font = std::make_unique<Tavo::SysFont>("Sans", 10);
    ASSERT_TRUE(Tavo::SysFont::GetLastError().empty()) << Tavo::SysFont::GetLastError();
    art.font = font.get();

    // Every draw gives its low bound: the first row of the built-in table, shuffled alike.
    PlainPrizeOwner owner;
    const Tavo::RareGemRect grid{16.0f, 20.0f, 360.0f, 108.0f};
    Tavo::DynamicRareGemPrize prize(&owner, grid, [](int32_t low, int32_t) { return low; });
    prize.Init(nullptr);
    prize.SetArt(art, {0.0f, 0.0f, 1024.0f, 128.0f});
    const auto draw = [&] {
        DrawFrameOnBlack(1024, kHeight, [&](Tavo::Graphics& g) { prize.Draw(&g); });
        return glGetError();
    };
    // A point of a tile's face clear of its amounts (a fifth in from its left edge).
    const auto face = [&](int32_t tile) {
        const Tavo::RareGemRect r = prize.GetTileRect(tile);
        return Pixel(static_cast<int>(r.x + r.width * 0.2f), static_cast<int>(r.y + r.height / 2));
    };
    for (int tick = 0; tick < 25; ++tick) prize.Update();
    ASSERT_EQ(prize.GetState(), Tavo::DynamicRareGemPrize::kWaitForPick);
    ASSERT_EQ(draw(), static_cast<GLenum>(GL_NO_ERROR));
    for (int32_t tile = 0; tile < Tavo::DynamicRareGemPrize::kTileCount; ++tile)
        EXPECT_TRUE(NearArt(face(tile), DA::kPrizeBackColour)) << "tile " << tile;
    EXPECT_TRUE(NearArt(Pixel(196, 11), DA::kPrizeTitleColour)) << "the title above the grid";

    const Tavo::RareGemRect middle = prize.GetTileRect(4);
    prize.MouseDown(static_cast<int>(middle.x + middle.width / 2), static_cast<int>(middle.y + middle.height / 2), 0);
    ASSERT_EQ(prize.GetPickedTile(), 4);
    while (prize.GetState() != Tavo::DynamicRareGemPrize::kRain) prize.Update();
    for (int tick = 0; tick < 250; ++tick) prize.Update();
    ASSERT_EQ(prize.GetState(), Tavo::DynamicRareGemPrize::kRain);
    ASSERT_EQ(draw(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(prize.GetReward().coins, 1000);
    EXPECT_FALSE(prize.IsGrand());
    EXPECT_TRUE(NearArt(face(4), DA::kPrizeFrontChosenColour)) << "the picked tile";
    int jackpots = 0;
    for (int32_t tile = 0; tile < Tavo::DynamicRareGemPrize::kTileCount; ++tile) {
        if (tile == 4) continue;
        const bool richest = prize.GetTiles()[tile].coins == 65000;
        jackpots += richest;
        EXPECT_TRUE(NearArt(face(tile), richest ? DA::kPrizeFrontJackpotColour : DA::kPrizeFrontNormalColour))
            << "tile " << tile;
        // Its amounts: white text on the face's middle band, the coin before it.
        const Tavo::RareGemRect r = prize.GetTileRect(tile);
        int white = 0;
        int coin = 0;
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const auto pixel = Pixel(x, static_cast<int>(r.y + r.height / 2 - 6));
            white += NearWhite(pixel);
            coin += NearArt(pixel, DA::kPrizeCoinColour, 40);
        }
        EXPECT_GT(white, 2) << "tile " << tile;
        EXPECT_GT(coin, 0) << "tile " << tile;
    }
    EXPECT_EQ(jackpots, 1);
    // Coins fall beside the grid.
    const Tavo::CoinFountain* fountain = prize.GetCoinFountain();
    ASSERT_NE(fountain, nullptr);
    int coinsSeen = 0;
    for (const auto& falling : fountain->mCoins) {
        const int x = falling.x + 16, y = falling.y + 16;
        if (x < 400 || x >= 1000 || y < 2 || y >= kHeight - 2) continue;
        // The coin's face or its darker rim (coins overlap as they fall).
        const auto pixel = Pixel(x, y);
        EXPECT_TRUE(NearArt(pixel, DA::kPrizeCoinColour) || NearArt(pixel, 0xA17D14)) << x << "," << y;
        ++coinsSeen;
    }
    EXPECT_GT(coinsSeen, 0);

    // Halfway through spinning away, at half strength, the picked tile has fallen half the drop.
    prize.SetDropDistance(40.0f);
    while (prize.GetState() != Tavo::DynamicRareGemPrize::kSpinAway || prize.GetTimer() > 50) prize.Update();
    ASSERT_EQ(draw(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(NearArt(Pixel(static_cast<int>(middle.x + middle.width * 0.2f), static_cast<int>(middle.y + middle.height / 2 + 20)),
                        0x1C5C2C, 12))
        << "the chosen front at half strength, 20 pixels lower";
    font.reset();
    Tavo::SysFont::ReleaseSharedFont();
}

}  // namespace BoardViewTest
