// Rare gems drawn on the headless GL device: seeded rounds with the Voz'e Vor and the Rodudez
// Iziru equipped, read back at the moments the rules put the gem's pieces on the board. Only the
// rare gem's pieces are drawn (the board has no gem pictures), over black.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/vozevor/IVozevorRGLogicHandler.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/ingame/raregems/DazuzuzAzuriRareGemLogic.h"
#include "game/ingame/raregems/RodudezIziruRareGemLogic.h"
#include "game/ingame/raregems/VozeVorRareGemLogic.h"
#include "tests/TavoAppFramework/gles2/GLDeviceFixture.h"
#include "tests/game/ingame/IngameTestDoubles.h"
#include "tests/game/ingame/view/BoardViewTestSupport.h"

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
    // One tick of the round, with touches now and then and the end music answered.
    void Tick(int tick) {
        if (tick % 7 == 0) IngameTest::TouchFirstMove(*board);
        if (board->IsTimeUp()) services.sound.EndEvents();
        board->UpdateStep();
    }
    GLenum DrawFrame() {
        mDriver->BeginFrame();
        {
            Tavo::Graphics g(mDriver->GetScreenImage());
            g.SetColor(Tavo::Color(0, 0, 0));
            g.FillRect(0, 0, kGemBoard, kGemBoard);
            board->Draw(&g);
        }
        mDriver->Present();
        return glGetError();
    }

    IngameTest::RecordingServices services;
    std::unique_ptr<Tavo::OwnedImageSource> pictures;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    std::unique_ptr<Tavo::GameBoard> board;
};

TEST_F(RareGemDrawingGLTest, TheVozeVorsBoltsAndLaserShowWhereTheRulesPutThem) {
    MakeBoard("vozevor");
    auto* rules = dynamic_cast<KruspCore::VozevorRGLogic*>(engine->GetRareDuduLogic()->GetActive());
    ASSERT_NE(rules, nullptr);
    ShotLog log;
    rules->AddHandler(&log);
    auto* logic = dynamic_cast<Tavo::VozeVorRareGemLogic*>(board->GetRareGemLogic());
    ASSERT_NE(logic, nullptr);
    const Tavo::VozevorWidget* widget = logic->GetVozevorWidget();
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
    rules->RemoveHandler(&log);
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
    auto* logic = dynamic_cast<Tavo::RodudezIziruRareGemLogic*>(board->GetRareGemLogic());
    ASSERT_NE(logic, nullptr);
    const Tavo::RodudezIziruWidget* widget = logic->GetRodudezIziruWidget();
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
    MakeBoard("dazuzuzAzuri");
    auto* logic = dynamic_cast<Tavo::DazuzuzAzuriRareGemLogic*>(board->GetRareGemLogic());
    ASSERT_NE(logic, nullptr);
    const Tavo::DazuzuzAzuriWidget* widget = logic->GetDazuzuzAzuriWidget();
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

}  // namespace
}  // namespace BoardViewTest
