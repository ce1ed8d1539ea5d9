#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/ingame/boosts/CLInGameBoostView.h"
#include "game/ingame/boosts/InGameUIReaders.h"
#include "game/ingame/hud/CSGameView.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/screens/menus/AnimatedCurrency.h"
#include "game/screens/menus/TopHUDAnimatedCurrency.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace game_ui_layout_test {

// The game screen as the display sees it: no board, and the rectangles it was asked for.
class HostStandIn : public Tavo::IInGameHudHost {
public:
    Tavo::GemBoard* GetBoard() const override { return nullptr; }
    bool IsReplay() const override { return replay; }
    void CreateBoard(const Tavo::TRect<int>& rect) override { rects.push_back(rect); }
    void PlaceBoardPoints(const Tavo::HudBoardPoints& placed) override { points.push_back(placed); }
    bool replay = false;
    std::vector<Tavo::TRect<int>> rects;
    std::vector<Tavo::HudBoardPoints> points;
};

std::string InGameRegistry()
{
    return RegistryJson({
        ViewJson("GameUI", "Scene_Game/Scene_GameUI.csb", "SplashState"),
        ViewJson("GameView", "Scene_Game/Scene_GameView.csb", "SplashState", R"("zDepth":"Far")"),
        ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState", R"("isPopup":true)"),
    });
}

class GameUILayoutTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RegisterInGameUIReaders();
        Tavo::GetInGameHudServices() = Tavo::InGameHudServices();
    }
    void TearDown() override
    {
        Tavo::GetInGameHudServices() = Tavo::InGameHudServices();
        ScreenTest::TearDown();
    }
    // Shows "GameUI" on a screen `height` points tall (640 wide).
    CSInGameUI* Open(float height)
    {
        cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
        view->setFrameSize(640, height);
        view->setDesignResolutionSize(640, height, cocos2d::ResolutionPolicy::FIXED_WIDTH);
        CocosSceneManager* manager = StartManager(InGameRegistry());
        manager->GoToScene("GameUI", false, std::make_shared<Tavo::InGameHudViewData>(&host));
        Frames(3);
        CocosView* hud = manager->GetView("GameUI");
        return hud ? dynamic_cast<CSInGameUI*>(hud->root) : nullptr;
    }
    // Shows "GameUI" on screens 960, 1136 and 700 points tall and hands `check` each screen's
    // height, the display and the board's rectangle the host was asked for.
    void OnEachScreen(const std::function<void(float, CSInGameUI*, const Tavo::TRect<int>&)>& check)
    {
        for (float height : {960.0f, 1136.0f, 700.0f}) {
            SCOPED_TRACE(height);
            host.rects.clear();
            CSInGameUI* hud = Open(height);
            ASSERT_NE(hud, nullptr);
            ASSERT_EQ(host.rects.size(), 1u);
            check(height, hud, host.rects[0]);
            CocosSceneManager::DestroyInstance();
        }
    }
    HostStandIn host;
};

TEST_F(GameUILayoutTest, GameUIAndGameViewLoadFromTheirLayouts)
{
    CSInGameUI* hud = Open(960);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetHost(), &host);
    ASSERT_NE(hud->GetTimerText(), nullptr);
    ASSERT_NE(hud->GetScoreText(), nullptr);
    ASSERT_NE(hud->GetBoardPanel(), nullptr);
    for (int32_t index : {0, 1, 2, 7}) EXPECT_NE(hud->GetHudElement(index), nullptr) << index;
    EXPECT_EQ(hud->GetHudElement(3), nullptr);
    EXPECT_NE(hud->FindTutorialNode(3), nullptr);
    EXPECT_TRUE(hud->IsUpdating());

    CocosView* gameView = CocosSceneManager::GetInstance()->GetView("GameView");
    ASSERT_NE(gameView, nullptr);
    auto* view = dynamic_cast<CSGameView*>(gameView->root);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CocosSceneManager::GetInstance()->IsViewVisible("GameView"));
    // The game view's board panel follows the display's.
    ASSERT_NE(view->GetBoardPanel(), nullptr);
    EXPECT_FLOAT_EQ(view->GetBoardPanel()->getScaleY(), hud->GetBoardPanel()->getScaleY());
    EXPECT_FLOAT_EQ(view->GetBoardPanel()->getPositionY(), hud->GetBoardPanel()->getPositionY());
    view->SetBoostPressed(true);
    EXPECT_TRUE(view->GetRainbowLayer()->isVisible());
    view->SetBoostPressed(false);
    EXPECT_FALSE(view->GetRainbowLayer()->isVisible());

    // The three boost slots come in through their own layout.
    auto* console = hud->FindTutorialNode(3);
    int slots = 0;
    for (cocos2d::Node* child : console->getChildren()) slots += dynamic_cast<CLInGameBoostView*>(child) ? 1 : 0;
    EXPECT_EQ(slots, 3);
}

TEST_F(GameUILayoutTest, TheBoardIsCreatedInTheFittedSquare)
{
    struct Case {
        float height;
        Tavo::TRect<int> rect;
    } cases[] = {{960, {45, 215, 549, 549}}, {1136, {100, 446, 438, 438}}, {700, {100, 10, 440, 440}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        host.rects.clear();
        CSInGameUI* hud = Open(c.height);
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(host.rects.size(), 1u);
        EXPECT_EQ(host.rects[0].mX, c.rect.mX);
        EXPECT_EQ(host.rects[0].mY, c.rect.mY);
        EXPECT_EQ(host.rects[0].mWidth, c.rect.mWidth);
        EXPECT_EQ(host.rects[0].mHeight, c.rect.mHeight);
        CocosSceneManager::DestroyInstance();
    }
}

// Each tile of the grid lies under its cell of the board the host draws (the board's rectangle
// in window pixels, y down, its corner rounded down), whatever the screen's height.
TEST_F(GameUILayoutTest, TheTileGridLiesUnderTheBoardsCells)
{
    OnEachScreen([&](float height, CSInGameUI* hud, const Tavo::TRect<int>& board) {
        const float side = board.mWidth / 8.0f;
        cocos2d::Node* grid = hud->getChildByName("Panel_CheckeredBox");
        ASSERT_NE(grid, nullptr);
        for (const auto& [row, column] : {std::pair{0, 0}, {3, 5}, {7, 7}}) {
            SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
            cocos2d::Node* line = grid->getChildByName("line" + std::to_string(row + 1));
            ASSERT_NE(line, nullptr);
            cocos2d::Node* tile = line->getChildByName("tile" + std::to_string(column + 1));
            ASSERT_NE(tile, nullptr);
            const cocos2d::Vec2 lowerLeft = tile->convertToWorldSpace(cocos2d::Vec2(0, 0));
            const cocos2d::Vec2 upperRight =
                tile->convertToWorldSpace(cocos2d::Vec2(tile->getContentSize().width, tile->getContentSize().height));
            EXPECT_NEAR(lowerLeft.x, board.mX + column * side, 1.5f);
            EXPECT_NEAR(upperRight.x, board.mX + (column + 1) * side, 1.5f);
            EXPECT_NEAR(height - upperRight.y, board.mY + row * side, 1.5f);
            EXPECT_NEAR(height - lowerLeft.y, board.mY + (row + 1) * side, 1.5f);
        }
    });
}

// The score bar and the top grid line stand on the board's top border, the timer bar and the
// bottom grid line hang from its bottom border, each centred over the board, whatever the
// screen's height (on the shorter screens the board panel is raised, the gems are not).
TEST_F(GameUILayoutTest, TheBarsStandOnTheBoardsTopAndBottomBorders)
{
    OnEachScreen([&](float height, CSInGameUI* hud, const Tavo::TRect<int>& board) {
        const float top = height - static_cast<float>(board.mY);
        const float bottom = top - static_cast<float>(board.mHeight);
        const float middle = static_cast<float>(board.mX) + static_cast<float>(board.mWidth) / 2;
        struct Bar {
            const char* name;
            bool above;
        } bars[] = {
            {"Panel_ScoreBar", true}, {"Panel_GridTop", true}, {"Panel_TimerBar", false}, {"Panel_GridBottom", false}};
        for (const Bar& bar : bars) {
            SCOPED_TRACE(bar.name);
            cocos2d::Node* node = hud->getChildByName(bar.name);
            ASSERT_NE(node, nullptr);
            const cocos2d::Size size = node->getContentSize();
            ASSERT_GT(size.height, 0.0f);
            const cocos2d::Vec2 lowerLeft = node->convertToWorldSpace(cocos2d::Vec2(0, 0));
            const cocos2d::Vec2 upperRight = node->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
            // Above the board a bar rests on its top border; below it a bar hangs from its bottom.
            EXPECT_NEAR(bar.above ? lowerLeft.y : upperRight.y, bar.above ? top : bottom, 1.0f);
            EXPECT_NEAR((lowerLeft.x + upperRight.x) / 2, middle, 1.0f);
        }
    });
}

// A display without the tile grid still frames its board: the bars stand on and hang from the
// board panel's fitted square, round the panel's centre. Without the board panel too nothing
// was fitted, and the bars stay where the layout put them.
TEST_F(GameUILayoutTest, WithoutTheTileGridTheBarsFrameTheBoardPanel)
{
    const std::string layout = "Scene_Game/Scene_GameUI.csb";
    const char* const bars[] = {"Panel_ScoreBar", "Panel_GridTop", "Panel_TimerBar", "Panel_GridBottom"};
    for (const bool withPanel : {true, false}) {
        SCOPED_TRACE(withPanel ? "board panel" : "no board panel");
        std::string text =
            cocos2d::FileUtils::getInstance()->getStringFromFile(std::string(TAVO_SCREEN_LAYOUTS_DIR) + "/" + layout);
        std::vector<std::pair<std::string, std::string>> renames = {{"\"Panel_CheckeredBox\"", "\"Panel_NoGrid\""}};
        if (!withPanel)
            renames.emplace_back("\"Panel_GameBoard\"", "\"Panel_NoBoard\"");
        for (const auto& [from, to] : renames) {
            ASSERT_NE(text.find(from), std::string::npos);
            text.replace(text.find(from), from.size(), to);
        }
        const TavoTest::ScratchFolder scratch(withPanel ? "gameuinogrid" : "gameuinoboard");
        const std::filesystem::path folder = scratch.Path();
        std::filesystem::create_directories(folder / "Scene_Game");
        std::ofstream(folder / layout, std::ios::binary) << text;
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        const std::vector<std::string> searchPaths = files->getSearchPaths();
        files->addSearchPath(folder.string(), true);
        files->purgeCachedEntries();

        CSInGameUI* hud = Open(1136);
        // The same layout as read, before the display placed anything.
        cocos2d::Node* read = cocos2d::CSLoader::createNode(layout);
        files->setSearchPaths(searchPaths);
        files->purgeCachedEntries();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(hud->getChildByName("Panel_CheckeredBox"), nullptr);
        const cocos2d::Node* panel = hud->GetBoardPanel();
        ASSERT_EQ(panel != nullptr, withPanel);
        const float half = panel ? panel->getContentSize().height * panel->getScaleY() / 2 : 0;
        for (const char* name : bars) {
            SCOPED_TRACE(name);
            const cocos2d::Node* bar = hud->getChildByName(name);
            const cocos2d::Node* asRead = read->getChildByName(name);
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(asRead, nullptr);
            const bool above = name == bars[0] || name == bars[1];
            if (panel)
                EXPECT_FLOAT_EQ(bar->getPositionY(), panel->getPositionY() + (above ? half : -half));
            else
                EXPECT_FLOAT_EQ(bar->getPositionY(), asRead->getPositionY());
        }
        CocosSceneManager::DestroyInstance();
    }
}

TEST_F(GameUILayoutTest, CoinsAndTokensFlyToTheCountersInBoardPixels)
{
    // At 640 x 960 the board sits at (45, 215); the layout puts the coin icon (36 x 36) at
    // (60, 910) and the timer text at (490, 910), y up, and the multiplier group (120 x 60) at
    // (80, 820).
    CSInGameUI* hud = Open(960);
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(host.points.size(), 1u);
    const Tavo::HudBoardPoints& p = host.points[0];
    EXPECT_FLOAT_EQ(p.coinTargetX, 60 + 36 - 45);
    EXPECT_FLOAT_EQ(p.coinTargetY, 960 - 910 - 215);
    EXPECT_FLOAT_EQ(p.coinArcHeight, 36 * 5);
    EXPECT_EQ(p.timerX, 490 - 45);
    EXPECT_EQ(p.timerY, 960 - 910 - 215);
    // The board square (549) is narrower than its panel (620): the source moves left by the
    // multiplier text's width, and a quarter of the group's height down the screen.
    auto* multiplier = dynamic_cast<cocos2d::ui::Text*>(hud->GetHudElement(7));
    ASSERT_NE(multiplier, nullptr);
    const float textWidth = multiplier->getContentSize().width;
    ASSERT_GT(textWidth, 0.0f);
    EXPECT_FLOAT_EQ(p.coinSourceX, static_cast<float>(static_cast<int>(80 - textWidth) - 45));
    EXPECT_FLOAT_EQ(p.coinSourceY, 960 - (820 - 15) - 215);
    EXPECT_FLOAT_EQ(hud->GetBoardPoints().timerX, p.timerX);
}

TEST(HudBoardPointTest, WorldPointsBecomeBoardPixels)
{
    struct Case {
        float x, y, visibleHeight;
        int32_t offsetX, offsetY;
        Tavo::TRect<int> board;
        int32_t boardX, boardY;
    } cases[] = {
        {96.0f, 910.0f, 960.0f, 0, 0, {45, 215, 549, 549}, 51, -165},
        {96.7f, 910.2f, 960.0f, 0, 0, {45, 215, 549, 549}, 51, -166},  // framework pixels truncate
        {300.0f, 100.0f, 1136.0f, 20, 30, {100, 446, 438, 438}, 180, 560},
    };
    for (const Case& c : cases) {
        int32_t x = 0;
        int32_t y = 0;
        Tavo::WorldToBoardPoint(c.x, c.y, c.visibleHeight, c.offsetX, c.offsetY, c.board, x, y);
        EXPECT_EQ(x, c.boardX) << c.x;
        EXPECT_EQ(y, c.boardY) << c.y;
    }
}

TEST_F(GameUILayoutTest, PauseButtonFollowsPlayPopupsAndMessages)
{
    CSInGameUI* hud = Open(960);
    ASSERT_NE(hud, nullptr);
    cocos2d::ui::Button* pause = hud->GetPauseButton();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isEnabled());  // until play begins
    QZ::Messaging::GetDispatcher()->Send(CSInGameUI::kMsgPlay);
    EXPECT_TRUE(pause->isEnabled());

    hud->Pause();
    EXPECT_TRUE(Tavo::HudCalls::IsGamePaused());
    EXPECT_FALSE(pause->isEnabled());
    // Play resuming during the pause does not give the button back; closing the pause menu does.
    QZ::Messaging::GetDispatcher()->Send(CSInGameUI::kMsgPlay);
    EXPECT_FALSE(pause->isEnabled());
    char pauseMenu[] = "PauseMenu";
    QZ::Messaging::GetDispatcher()->Send(CSInGameUI::kMsgPopupClosed, pauseMenu);
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_FALSE(Tavo::HudCalls::IsGamePaused());

    // Under an open dialog of the widget library the back key is the dialog's: the round goes on.
    int32_t dialogs = 1;
    Tavo::GetInGameHudServices().scrimCount = [&dialogs] { return dialogs; };
    EXPECT_FALSE(hud->OnBackKey());
    EXPECT_FALSE(Tavo::HudCalls::IsGamePaused());
    EXPECT_TRUE(pause->isEnabled());
    dialogs = 0;

    QZ::Messaging::GetDispatcher()->Send(CSInGameUI::kMsgFinisherPopupShown);
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_FALSE(hud->OnBackKey());  // nothing to pause with the button off
    QZ::Messaging::GetDispatcher()->Send(CSInGameUI::kMsgFinisherPopupHidden);
    EXPECT_TRUE(hud->OnBackKey());

    QZ::Messaging::GetDispatcher()->Send(CSInGameUI::kMsgStopDisplay);
    EXPECT_FALSE(hud->IsUpdating());
    EXPECT_FALSE(hud->GetHintButton()->isEnabled());
}

TEST_F(GameUILayoutTest, ReplayShowsItsControlsAndTheBackKeyAsksToClose)
{
    host.replay = true;
    CSInGameUI* hud = Open(960);
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->getChildByName("ReplayNode")->isVisible());
    EXPECT_FALSE(hud->GetPauseButton()->isVisible());
    EXPECT_FALSE(hud->GetHintButton()->isEnabled());
    EXPECT_FALSE(hud->OnBackKey());
    Frames(2);
    EXPECT_TRUE(CocosSceneManager::GetInstance()->IsPopupQueued("GenericPopup"));
    EXPECT_TRUE(Tavo::HudCalls::IsGamePaused());
    hud->OnCloseReplayPopupButton("RESUME_REPLAY");
    EXPECT_FALSE(Tavo::HudCalls::IsGamePaused());
}

TEST_F(GameUILayoutTest, BullsEyeFrameValueAndCellPositions)
{
    CSInGameUI* hud = Open(960);
    ASSERT_NE(hud, nullptr);
    const float cell = 620.0f / 8;
    // Row 0 is the top line of the grid, column 0 the left tile.
    const cocos2d::Vec2 topLeft = hud->GetCellPosition(0, 0);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 620 - cell);
    const cocos2d::Vec2 bottomRight = hud->GetCellPosition(7, 7);
    EXPECT_FLOAT_EQ(bottomRight.x, 7 * cell);
    EXPECT_FLOAT_EQ(bottomRight.y, 0);

    hud->PlayZidozOziIntro(2, 3, 0, 5, 5);
    auto* frame = dynamic_cast<cocos2d::ui::Layout*>(hud->GetBoardPanel()->getChildByName("Panel_ZidozOzi_Frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    // The frame covers the cell of column 2, row 3 of the board the host draws (its rectangle in
    // window pixels, y down; the window is 960 high).
    ASSERT_FALSE(host.rects.empty());
    const Tavo::TRect<int> board = host.rects.back();
    const float side = board.mWidth / 8.0f;
    const cocos2d::Vec2 lowerLeft = frame->convertToWorldSpace(cocos2d::Vec2(0, 0));
    const cocos2d::Vec2 upperRight =
        frame->convertToWorldSpace(cocos2d::Vec2(frame->getContentSize().width, frame->getContentSize().height));
    EXPECT_NEAR(lowerLeft.x, board.mX + 2 * side, 1.0f);
    EXPECT_NEAR(upperRight.x, board.mX + 3 * side, 1.0f);
    EXPECT_NEAR(960 - upperRight.y, board.mY + 3 * side, 1.0f);
    EXPECT_NEAR(960 - lowerLeft.y, board.mY + 4 * side, 1.0f);
    auto* text = dynamic_cast<cocos2d::ui::Text*>(frame->getChildByName("Text_Multiplier"));
    EXPECT_EQ(text->getString(), "x5");
    EXPECT_EQ(hud->GetZidozOziValue(), 5);

    // Without a match the frame goes; with one the value flies off and is spent on arrival.
    hud->PlayZidozOziMatch(false);
    EXPECT_FALSE(frame->isVisible());
    hud->PlayZidozOziIntro(0, 0, 0, 7, 0);
    hud->PlayZidozOziMatch(true);
    Frames(120);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(hud->GetZidozOziValue(), 0);
}

TEST_F(GameUILayoutTest, BlazeGlowOnAndOff)
{
    CSInGameUI* hud = Open(960);
    ASSERT_NE(hud, nullptr);
    cocos2d::Node* glow = hud->GetScoreText()->getParent()->getChildByName("FileNode_BlazeGlow");
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->isVisible());
    hud->SetBlazeGlow(false);  // hidden already: no outro
    EXPECT_FALSE(glow->isVisible());
    hud->SetBlazeGlow(true);
    EXPECT_TRUE(glow->isVisible());
    hud->OnBlazingSpeedEnded();
    Frames(60);
    EXPECT_FALSE(glow->isVisible());
}

TEST_F(GameUILayoutTest, TutorialNamesAndLastHurrahColours)
{
    EXPECT_EQ(CSInGameUI::GetTutorialElementName(0), "Button_Pause");
    EXPECT_EQ(CSInGameUI::GetTutorialElementName(2), "Image_BlazingSpeedBG");
    EXPECT_EQ(CSInGameUI::GetTutorialElementName(3), "");
    EXPECT_EQ(CSInGameUI::GetTutorialElementName(-1), "");

    CSInGameUI* hud = Open(960);
    ASSERT_NE(hud, nullptr);
    const cocos2d::Color4B before = hud->GetScoreText()->getTextColor();
    hud->GetScoreText()->setTextColor(cocos2d::Color4B(0, 255, 0, 255));
    hud->OnLastHurrahFinished();
    EXPECT_EQ(hud->GetScoreText()->getTextColor(), before);
}

} // namespace game_ui_layout_test

namespace game_ui_layout_test {

TEST_F(GameUILayoutTest, CharacterMeterRisesAtMostFiftyPointsASecond)
{
    ASSERT_NE(Open(960), nullptr);
    auto* meter = new Tavo::CharacterMeterController();
    meter->SetState(1);
    meter->SetValue(20, true);
    meter->SetValue(80, false);
    int frames = 0;
    while (meter->GetDisplayedPercent() < 80.0f && frames < 200) {
        const float before = meter->GetDisplayedPercent();
        meter->Update(1.0f / 60.0f);
        EXPECT_LE(meter->GetDisplayedPercent() - before, 50.0f / 60.0f + 1e-4f);
        ++frames;
    }
    EXPECT_NEAR(frames, 72, 1);
    EXPECT_FALSE(meter->IsComplete());

    // Complete from 99.9 on, even when the bar has not reached its target.
    meter->SetValue(99.88f, true);
    meter->SetValue(100, false);
    meter->Update(0.001f);
    EXPECT_TRUE(meter->IsComplete());

    // State 3 completes at once and resets on the first update back in state 1.
    meter->SetState(3);
    meter->Update(1.0f);
    EXPECT_GT(meter->GetDisplayedPercent(), 99.0f);
    meter->SetState(1);
    meter->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(meter->GetDisplayedPercent(), 0.0f);

    // Hidden, values are ignored.
    meter->SetVisible(false);
    meter->SetValue(50, true);
    EXPECT_FLOAT_EQ(meter->GetTargetPercent(), 0.0f);
    meter->release();
}

TEST_F(GameUILayoutTest, AnimatedCurrencyShowsOneSpriteAndCollectsOneAtATime)
{
    ASSERT_NE(Open(960), nullptr);
    CLAnimatedCurrency* currency = CLAnimatedCurrency::create();
    for (int32_t type = 0; type < 4; ++type) {
        cocos2d::Node* sprite = cocos2d::Node::create();
        sprite->setName(CLAnimatedCurrency::SpriteName(type));
        currency->addChild(sprite);
    }
    currency->LoadMembers();
    EXPECT_FLOAT_EQ(currency->getChildByName("Coin_Anim")->getRotation(), 90.0f);
    currency->PlaySpin(2);
    EXPECT_TRUE(currency->getChildByName("Diamond_Anim")->isVisible());
    EXPECT_FALSE(currency->getChildByName("Coin_Anim")->isVisible());
    currency->PlaySpin(5);  // unknown: the diamond stays
    EXPECT_TRUE(currency->getChildByName("Diamond_Anim")->isVisible());

    CLTopHUDAnimatedCurrency* icon = CLTopHUDAnimatedCurrency::create();
    CocosSceneManager::GetInstance()->GetView("GameUI")->root->addChild(icon);
    icon->LoadMembers();
    EXPECT_TRUE(icon->IsReady());
    icon->PlayCollect();
    EXPECT_FALSE(icon->IsReady());
    icon->PlayCollect();  // dropped while the first plays
    Frames(40);
    EXPECT_TRUE(icon->IsReady());
    icon->removeFromParent();
}

} // namespace game_ui_layout_test
