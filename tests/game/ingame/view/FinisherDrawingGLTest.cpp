// A finisher drawn on the headless GL device: a seeded round whose finisher is accepted, with the
// program's own shapes as its art, read back while the preview shows and while the character
// throws its props. The board has no gem pictures, so everything else stays black.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TavoAppFramework/graphics/Graphics.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/finisher/FinisherDefaultArt.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/finisher/FinisherUIInterface.h"
#include "tests/TavoAppFramework/gles2/GLDeviceFixture.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace BoardViewTest {
namespace {

constexpr int kFinisherBoard = 128;
constexpr float kFinisherCell = kFinisherBoard / 8.0f;

// Preview in the board's middle, the character at the board's top-left corner, one step that
// throws a prop every 10 ticks at a random gem and explodes it.
const char* const kDrawnFinisher = R"({"finishers":{"globalProperties":{"triggerTime":300},"configs":[
    {"id":"blaze","assetId":"blaze_art","extraTime":500,"weight":1,"decision":{"always":true},
     "cost":{"type":"coins","value":0},"popup":{"lifetime":600},
     "preview":{"placement":{"relativeTo":"GameBoard","xOffset":4,"yOffset":4}},
     "actor":{"animStates":[{"introFrame":"1-10","exitFrame":"20-30","states":[
      {"introFrame":"1-3","actionFrame":"11-40","exitFrame":"41-45","action":{"iteration":2,"numProps":1,
       "propCreationRate":10,"propSpeed":1600,"gemPicker":{"type":"RandomGemPicker","config":{"pattern":[
        "11111111","11111111","11111111","11111111","11111111","11111111","11111111","11111111"]}},
       "gemModifier":{"type":"ExplodeGemModifier"}}}]}]}}]}})";

// The board frame a finisher's content names: a magenta band 4 pixels high centred on the edge,
// as wide as the width it was drawn for, counting the steps it was advanced.
class BoardFrameClip : public Tavo::IFinisherAnimClip {
public:
    static constexpr float kWidth = 64.0f;
    void Play(int32_t frame) override
    {
        mFrame = frame;
        mPlaying = true;
    }
    void Advance() override { ++mFrame; }
    bool IsPlaying() const override { return mPlaying; }
    float GetCurrentFrame() const override { return static_cast<float>(mFrame); }
    void SetCurrentFrame(int32_t frame) override { mFrame = frame; }
    int32_t GetFrameCount() const override { return 1000; }
    float GetFrameRate() const override { return 30.0f; }
    float GetWidth() const override { return kWidth; }
    void Draw(Tavo::Graphics* g, float scale, int32_t x, int32_t y) override
    {
        g->SetColor(Tavo::Color(255, 0, 255));
        g->FillRect(x, y - 2, static_cast<int>(kWidth * scale), 4);
    }

private:
    int32_t mFrame = 0;
    bool mPlaying = false;
};

class FinisherDrawingGLTest : public GLDeviceTesting::GLDeviceTest {
protected:
    GLenum DrawFrame(Tavo::GameBoard& board) {
        DrawFrameOnBlack(kFinisherBoard, kFinisherBoard, [&](Tavo::Graphics& g) { board.Draw(&g); });
        return glGetError();
    }
};

TEST_F(FinisherDrawingGLTest, ThePreviewTheCharacterAndItsPropsDrawWhereTheRunPutsThem) {
    auto engine = IngameTest::MakeBoardEngine(1000);
    IngameTest::RecordingServices services;
    Tavo::FinisherTracker tracker(*engine, &services.dispatcher);
    ASSERT_TRUE(tracker.LoadConfig(kDrawnFinisher, 0));
    tracker.SetClock([] { return int64_t{1700000000}; });
    tracker.SetThrottle([] { return true; });
    tracker.SetContentCheck([](const std::string&) { return true; });
    tracker.SetDecisionEvaluator([](const std::string&) { return true; });
    // The offer is taken on the next tick (the run listens to the answer only once it is up).
    bool offered = false;
    tracker.SetPopupPresenter([&offered](Tavo::FinisherUIInterface&) { offered = true; });
    Tavo::FinisherAnimStage stage;
    stage.boardWidth = kFinisherBoard;
    stage.cellWidth = stage.cellHeight = kFinisherCell;
    stage.screenWidth = stage.screenHeight = kFinisherBoard;
    tracker.SetArtSource(
        [](const Tavo::FinisherDescriptor& d) {
            std::shared_ptr<Tavo::FinisherAnimArt> art = Tavo::MakeFinisherDefaultArt(d.GetStateCount());
            art->findBoardFrame = [] { return std::make_shared<BoardFrameClip>(); };
            art->boardFrameWidth = BoardFrameClip::kWidth;
            return art;
        },
        stage);
    Tavo::BoardRoundSetup setup;
    setup.seed = 321;
    Tavo::GameBoard board(*engine, {0, 0, kFinisherBoard, kFinisherBoard}, services.Services(), setup, &tracker);

    bool previewSeen = false;
    bool actSeen = false;
    for (int tick = 0; tick < 20000 && !board.HasHandedOver() && !actSeen; ++tick) {
        if (tick % 5 == 0) IngameTest::TouchFirstMove(board);
        if (board.IsTimeUp()) services.sound.EndEvents();
        if (offered && tracker.GetUI() != nullptr) {
            offered = false;
            tracker.GetUI()->AnswerPopup(true);
        }
        board.UpdateStep();
        const Tavo::FinisherUIInterface* ui = tracker.GetUI();
        if (ui == nullptr) continue;
        if (!previewSeen && ui->GetIntroWidget() != nullptr && !ui->GetIntroWidget()->IsDone()) {
            ASSERT_EQ(DrawFrame(board), static_cast<GLenum>(GL_NO_ERROR));
            // The banner (blue, at 200 of 255) round the board's middle; the corner stays dark.
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(40, 58), 36, 96, 176));
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(120, 120), 0, 0, 0));
            previewSeen = true;
        }
        if (!ui->IsActActive() || ui->GetActorWidget() == nullptr) continue;
        for (const auto& prop : ui->GetProps()) {
            // A prop in flight over the board, away from the character (its flight is measured on
            // the board as designed, kFlightCell a cell).
            constexpr float kFlightCell = Tavo::FinisherFlyingProp::kFlightCell;
            if (prop->landed || prop->y < 3.5f * kFlightCell || prop->x < 3.0f * kFlightCell)
                continue;
            ASSERT_EQ(DrawFrame(board), static_cast<GLenum>(GL_NO_ERROR));
            const int px = static_cast<int>(prop->x * kFinisherCell / kFlightCell);
            const int py = static_cast<int>(prop->y * kFinisherCell / kFlightCell);
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(px, py), 255, 224, 64)) << px << "," << py;
            // The character's body: orange in its intro and exit, red in its action.
            const auto body = Pixel(16, 25);
            EXPECT_GT(body[0], 190);
            EXPECT_LT(body[2], 60);
            // The indicator's frame animation runs along the board's top and bottom edges while the
            // act plays, scaled from its own width to the board's; the sides stay as they were.
            EXPECT_TRUE(ui->IsIndicatorShown());
            ASSERT_NE(ui->GetIndicatorAnimation(), nullptr);
            EXPECT_GT(ui->GetIndicatorAnimation()->GetCurrentFrame(), 0.0f) << "it plays on";
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(kFinisherBoard - 1, 0), 255, 0, 255));
            EXPECT_TRUE(GLDeviceTesting::ColorNear(Pixel(kFinisherBoard - 1, kFinisherBoard - 1), 255, 0, 255));
            EXPECT_FALSE(GLDeviceTesting::ColorNear(Pixel(kFinisherBoard - 1, 100), 255, 0, 255));
            actSeen = true;
            break;
        }
    }
    EXPECT_TRUE(previewSeen);
    EXPECT_TRUE(actSeen);
}

}  // namespace
}  // namespace BoardViewTest
