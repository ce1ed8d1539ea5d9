// The tutorial's overlay in a round, drawn under headless EGL and read back: the engine's scene
// first, then the round's board over it, then the overlay's scrim and its copy over the board,
// and the board's tip arrow and the tutorial hand over them.
#include <array>
#include <filesystem>
#include <memory>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Layout.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/base/BoardArt.h"
#include "game/features/ftue/screens/FtueRoundLayers.h"
#include "game/features/ftue/screens/FtueScreens.h"
#include "game/screens/common/ArtFrameNames.h"
#include "tests/game/ingame/IngameTestDoubles.h"
#include "tests/game/ingame/view/BoardViewTestSupport.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace {

using Tavo::CSFTUEScene;

// The board lies at (256, 400) in screen pixels (y down), 16-pixel cells. The engine and the
// read-back count y up from the bottom.
constexpr int kBoardX = 256, kBoardY = 400, kCell = 16;
constexpr int Up(int y) { return 960 - y; }

// A framework widget of one colour, standing in for the board's tip arrow.
class SolidWidget : public Tavo::Widget {
public:
    void Draw(Tavo::Graphics* g) override
    {
        g->SetColor(Tavo::Color(255, 0, 255));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

class FtueRoundLayersGLTest : public ScreenGLTest {
protected:
    void SetUp() override
    {
        ScreenGLTest::SetUp();
        Tavo::SeedRand(7);
        pictures = std::make_unique<Tavo::OwnedImageSource>();
        BoardViewTest::AddBoardPictures(*pictures);
        art.Load(*pictures);
        engine = IngameTest::MakeBoardEngine(1500);
        Tavo::BoardRoundSetup setup;
        setup.seed = 424242;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{kBoardX, kBoardY, 8 * kCell, 8 * kCell},
                                                  services.Services(), setup);
        board->SetArt(&art);
        board->SetDrawClock([this] { return static_cast<int64_t>(board->GetTickCount()) * 10; });
        for (int i = 0; i < 2000 && !(engine->IsBoardReady() && engine->GetBoard()->AreAllDuduIdle() &&
                                      board->GetTickCount() > 320);
             ++i)
            board->UpdateStep();
        arrow.Resize(340, 470, 16, 16);
        widgets.SetScreenRects({0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight});
        widgets.AddWidget(board.get());
        widgets.AddWidget(&arrow);
    }
    void TearDown() override
    {
        widgets.RemoveWidget(&arrow);
        widgets.RemoveWidget(board.get());
        board.reset();
        engine.reset();
        pictures.reset();
        ScreenGLTest::TearDown();
    }
    // One frame as a round draws it: the engine's regular pass, then the round's layers.
    void DrawRoundFrame(Tavo::FtueRoundLayers& layers)
    {
        driver->BeginFrame();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->drawScene();
        {
            Tavo::Graphics g(driver->GetScreenImage());
            layers.Draw(&g, &arrow, [this, &g] { widgets.DrawScreen(&g); },
                        [director](int pass) { director->drawScenePass(pass, false); });
        }
        driver->GetRenderDevice3DES()->Flush(Tavo::RenderDevice3D::kFlushEndScene);
    }

    IngameTest::RecordingServices services;
    std::unique_ptr<Tavo::OwnedImageSource> pictures;
    Tavo::BoardArt art;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    std::unique_ptr<Tavo::GameBoard> board;
    SolidWidget arrow;
    Tavo::WidgetManager widgets;
};

TEST_F(FtueRoundLayersGLTest, TheScrimAndACopyLieOverTheBoardTheArrowAndHandOverThem)
{
    Tavo::RegisterFtueScreenReaders();
    // The menu's sheet of the default resources, as the program loads it: the hand's picture.
    const std::filesystem::path assets = std::filesystem::path(TAVO_SCREEN_LAYOUTS_DIR).parent_path() / "assets";
    cocos2d::FileUtils::getInstance()->addSearchPath(assets.string());
    ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(Tavo::ArtFrameNames::kMenuArtSheet));
    StartManager(RegistryJson({ViewJson("ftue", "Scene_FTUE/Scene_FTUE.csb", "CommonState",
                                        R"("zDepth":"Nearest","unloadOnClose":false)"),
                               ViewJson("TutorialView", "Scene_Tutorial/Scene_Tutorial.csb", "SplashState")}));
    CocosSceneManager::GetInstance()->GoToScene("TutorialView", false);
    CocosSceneManager::GetInstance()->ShowView("ftue");
    Frames(60);
    CSFTUEScene* overlay = Root<CSFTUEScene>("ftue");
    cocos2d::Node* screen = Root<Tavo::TutorialWelcome>("TutorialView");
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(screen, nullptr);

    // A green widget of the screen beneath over the board's columns 0 to 2, rows 1 and 2
    // (engine points, y up), copied onto the overlay over a half-dark scrim; the hand at row 7.
    cocos2d::ui::Layout* target = cocos2d::ui::Layout::create();
    target->setContentSize(cocos2d::Size(32, 32));
    target->setPosition(cocos2d::Vec2(264, Up(kBoardY + 3 * kCell)));
    target->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    target->setBackGroundColor(cocos2d::Color3B(0, 200, 0));
    screen->addChild(target);
    overlay->SetOverlayVisible(true);
    overlay->ShowMessage("", 4, false, false, 50, 0.5f, 1.0f);
    overlay->CloneWidget(target, Tavo::FTUE_ARROW_NONE, nullptr);
    overlay->UpdateOverlay(1.0f);
    ASSERT_EQ(overlay->GetScrimOpacity(), 127);
    overlay->ShowTipHand("animation_Tap", cocos2d::Vec2(368, Up(512)), cocos2d::Vec2(0.5f, 0.5f), 48);
    Frames(2);

    {
        Tavo::FtueRoundLayers layers;
        DrawRoundFrame(layers);
        // Row 0 of the board, under the scrim: each gem at half its colour.
        int dimmed = 0;
        for (int column = 0; column < 8; ++column) {
            const KruspCore::Gem* gem = engine->GetBoard()->GetGem(0, column);
            ASSERT_NE(gem, nullptr);
            if (gem->GetKind() != KruspCore::kGemNormal) continue;
            const auto& rgb = BoardViewTest::kGemRgb[gem->GetColor()];
            const auto half = [](int c) { return c * 128 / 255; };
            EXPECT_TRUE(ColourAt(kBoardX + column * kCell + kCell / 2, Up(kBoardY + kCell / 2), half(rgb[0]),
                                 half(rgb[1]), half(rgb[2])))
                << "column " << column;
            ++dimmed;
        }
        EXPECT_GE(dimmed, 6);
        EXPECT_TRUE(ColourAt(280, Up(kBoardY + 2 * kCell), 0, 200, 0));  // the copy over the scrim
        EXPECT_TRUE(ColourAt(348, Up(478), 255, 0, 255));                 // the tip arrow over both
        EXPECT_TRUE(ColourAt(368, Up(518), 250, 220, 190));               // the hand's palm over both
        EXPECT_TRUE(arrow.mVisible);
    }
    // Out of the round the overlay is drawn with the screens again.
    EXPECT_EQ(overlay->getRenderPass(), int{cocos2d::Node::RENDER_PASS_REGULAR});
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(Tavo::ArtFrameNames::kMenuArtSheet);
}

} // namespace
