/*
 * Runs the in-game HUD: it lays out the gem board on screen, refreshes score, coins, clock, speed
 * meter and multiplier, and handles pausing and replays. LoadMembers must come first, because it
 * takes the host from the view data, binds the layout nodes, fits the square and has the host
 * create the board. AttachToScene then registers handlers and starts the per-frame Update, which
 * pulls its values from the board and the engine; DetachFromScene and OnViewUnloaded undo this.
 * Node pointers, the fitted square and the held multiplier raise are the state that the methods
 * share.
 */
#include "game/ingame/hud/CSInGameUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TavoAppFramework/core/StringUtils.h"
#include "engine/2d/Action.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/actions/ActionModifyCellPropertiesNode.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/SwapData.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/ingame/base/GameObjective.h"
#include "game/ingame/base/GemBoard.h"
#include "game/ingame/finisher/FinisherOfferPopup.h"
#include "game/ingame/hud/CSGameView.h"
#include "game/screens/common/ArtFrameNames.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace {

// One key names the scheduled update, so that both DetachFromScene and the kMsgStopDisplay message
// can stop what AttachToScene started.
constexpr const char* kHudUpdateKey = "CSInGameUI::Update";

// Shared by all HUD instances and null until SetBoostSlotFiller is called; FillBoostSlots then
// fills nothing and reports 0.
CSInGameUI::BoostSlotFiller gBoostSlotFiller = nullptr;

// Gives a multiplier its display form, so 3 becomes "x3". The pending increase uses the same form
// as the total.
std::string MultiplierLabel(int32_t value)
{
    return "x" + std::to_string(value);
}

} // namespace

void CSInGameUI::RegisterReaders()
{
    // The flag outlives the call, so a second call returns before it can register the same readers
    // again.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterScreenReader<CSInGameUI>("CSInGameUI");
    RegisterScreenReader<CSGameView>("CSGameView");
    Tavo::FinisherPopupLayout::RegisterReader();
}

// Replaces any filler set before. Passing null turns the filling off, since FillBoostSlots tests
// the pointer.
void CSInGameUI::SetBoostSlotFiller(BoostSlotFiller filler) { gBoostSlotFiller = filler; }

CSInGameUI::CSInGameUI() = default;

CSInGameUI::~CSInGameUI()
{
    // Repeated from DetachFromScene so that the dispatcher does not keep a pointer to a destroyed
    // HUD if that call never came.
    UnsubscribeMessages();
    // DetachFromScene and OnViewUnloaded may have released these timelines already, so this relies
    // on ReleaseTimeline accepting one that is gone.
    Tavo::ReleaseTimeline(m_multiplierTimeline);
    Tavo::ReleaseTimeline(m_replayTimeline);
    Tavo::ReleaseTimeline(m_zidozOziTimeline);
    Tavo::ReleaseTimeline(m_blazeGlowTimeline);
    Tavo::ReleaseTimeline(m_multiplierFxTimeline);
}

// Looks the engine up through host and board on each call instead of keeping a pointer, so it
// follows the host's current board. Gives null when there is no host or no board, which callers
// have to test.
KruspCore::KruspLogic* CSInGameUI::Logic() const
{
    Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr;
    return board ? &board->GetEngine() : nullptr;
}

// Without a host the answer is false, so the HUD then behaves as in a live game.
bool CSInGameUI::IsReplay() const
{
    return m_host && m_host->IsReplay();
}

// The enabled state of this button is also the gate that Pause and OnBackKey test in a live game,
// so disabling it blocks the back key as well as the tap.
void CSInGameUI::SetPauseEnabled(bool enabled)
{
    if (m_pauseButton) m_pauseButton->setEnabled(enabled);
}

// ---- Activation -------------------------------------------------------------------------------

void CSInGameUI::BindNodes()
{
    using cocos2d::ui::Button;
    using cocos2d::ui::ImageView;
    using cocos2d::ui::Layout;
    using cocos2d::ui::LoadingBar;
    using cocos2d::ui::Text;
    using Tavo::FindChild;
    using Tavo::FindChildAs;
    // Some names occur in more than one place: "Text_Multiplier" is looked up in the multiplier
    // group and in the bulls-eye frame, "Button_Pause" in the HUD and in the replay node. Those
    // lookups start from the right parent, so a parent has to be bound before its children. Later
    // code tests the pointers before using them.
    m_multiplierGroup = FindChild(this, "FileNode_Multiplier");
    m_multiplierText = FindChildAs<Text>(m_multiplierGroup, "Text_Multiplier");
    m_multiplierInflated = FindChildAs<Text>(m_multiplierGroup, "Text_Multiplier_InflatedValue");
    m_multiplierDelta = FindChildAs<Text>(m_multiplierGroup, "Text_Multiplier_Delta");
    m_speedBackground = FindChildAs<ImageView>(this, "Image_BlazingSpeedBG");
    m_speedBar1 = FindChildAs<LoadingBar>(this, "LoadingBar1_BlazingSpeed");
    m_speedBar2 = FindChildAs<LoadingBar>(this, "LoadingBar2_BlazingSpeed");
    m_speedRange = FindChildAs<Text>(this, "Text_SpeedRange");
    m_coinsText = FindChildAs<Text>(this, "Text_Coins");
    m_timerBar = FindChildAs<LoadingBar>(this, "LoadingBar_GameTime");
    m_timerBarPanel = FindChildAs<Layout>(this, "Panel_TimerBar");
    m_scoreBar = FindChildAs<Layout>(this, "Panel_ScoreBar");
    m_gridTop = FindChildAs<Layout>(this, "Panel_GridTop");
    m_gridBottom = FindChildAs<Layout>(this, "Panel_GridBottom");
    m_timerText = FindChildAs<Text>(this, "Text_GameTime");
    m_pauseButton = FindChildAs<Button>(this, "Button_Pause");
    m_hintButton = FindChildAs<Button>(this, "Button_Hint");
    m_boardPanel = FindChildAs<Layout>(this, "Panel_GameBoard");
    m_glowTop = FindChildAs<ImageView>(this, "Image_GlowAnimTop");
    m_glowBottom = FindChildAs<ImageView>(this, "Image_GlowAnimBottom");
    m_flameTop = FindChild(this, "speedboard_flameTop");
    m_flameBottom = FindChild(this, "speedboard_flameBottom");
    m_replayNode = FindChild(this, "ReplayNode");
    m_replayPause = FindChildAs<Button>(m_replayNode, "Button_Pause");
    m_replayPlay = FindChildAs<Button>(m_replayNode, "Button_Play");
    m_replayClose = FindChildAs<Button>(m_replayNode, "Button_Close");
    m_replaySpeed = FindChildAs<Button>(m_replayNode, "Button_Speed_Toggle");
    // Needs m_boardPanel from above, and the next two lookups need this frame in turn. Moving any
    // of them up would search under a pointer that is not set yet.
    m_zidozOziFrame = FindChildAs<Layout>(m_boardPanel, "Panel_ZidozOzi_Frame");
    m_zidozOziText = FindChildAs<Text>(m_zidozOziFrame, "Text_Multiplier");
    m_zidozOziLayer = FindChild(m_zidozOziFrame, "Layer_ZidozOzi");
    m_blazeGlow = FindChild(m_scoreBar, "FileNode_BlazeGlow");
    m_multiplierFx = FindChild(this, "Layer_Multiplier_FX");
    m_meterBackground = FindChildAs<ImageView>(this, "Image_RGBG");
    m_checkeredBox = FindChildAs<Layout>(this, "Panel_CheckeredBox");
    m_header = FindChildAs<ImageView>(this, "Game_Panel_Header_BG");
    m_footer = FindChildAs<ImageView>(this, "Game_Panel_Footer_BG");
    m_objectivePanel = FindChildAs<Layout>(this, "Panel_Objective");
    m_scoreBarText = FindChildAs<Text>(m_scoreBar, "Text_Score");
    m_coinIcon = FindChildAs<ImageView>(this, "Image_CoinIcon");
}

void CSInGameUI::LoadMembers()
{
    // Left-over raises would be subtracted from the counter in UpdateMultiplier, so the bulls-eye
    // bookkeeping starts from zero for each load.
    m_zidozOziValue = 0;
    m_zidozOziStep = 0;
    m_heldMultiplierRaise = 0;
    m_unflownMultiplierRaise = 0;
    CocosView* view = GetOwnerView();
    auto* data = view ? CocosViewDataAs<Tavo::InGameHudViewData>(view->userData) : nullptr;
    // Has to be set before the steps below: IsReplay, the board creation and the objective lookup
    // all go through the host. View data of another type or no view leaves it null.
    m_host = data ? data->host : nullptr;

    BindNodes();
    if (m_hintButton) m_hintButton->setEnabled(!IsReplay());
    // The casts give every element the type Node*, without which the list of mixed pointer types
    // would not compile. These nodes start hidden until something shows them.
    for (cocos2d::Node* node : {static_cast<cocos2d::Node*>(m_zidozOziFrame), m_blazeGlow,
                                static_cast<cocos2d::Node*>(m_replaySpeed), m_multiplierFx}) {
        if (node) node->setVisible(false);
    }
    if (m_meterBackground) {
        m_meterBackground->setVisible(false);
        const Tavo::InGameHudServices& services = Tavo::GetInGameHudServices();
        // The safe-area query is an optional service, so it is tested for being set before it is
        // called.
        if (services.hasSafeAreaInsets && services.hasSafeAreaInsets() && m_meterBackground->getParent()) {
            // On notched screens the meter hangs from the top edge.
            const cocos2d::Size& parent = m_meterBackground->getParent()->getContentSize();
            // With the anchor at the top centre, the position fixes the meter's upper edge: in a
            // parent 1000 high it stands at 940.
            m_meterBackground->setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
            m_meterBackground->setPosition(cocos2d::Vec2(parent.width * 0.5f, parent.height * 0.94f));
        }
    }

    m_multiplierTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_Multiplier.csb");
    m_replayTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_Replay.csb");
    m_zidozOziTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_ZidozOzi.csb");
    m_blazeGlowTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_BlazeSpeedGlow.csb");
    m_multiplierFxTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_Multiplier_FX.csb");
    // Runs before the board exists, so the click handlers look the board up when clicked.
    InitializeButtonActions();

    // The order of these five steps matters. The first fits m_square, the second uses its side to
    // work out m_boardRect, scale the tile grid and create the board, and the bars are then placed
    // from the scaled grid. The score text depends on the created board's objective, and the board
    // points need both m_square and m_boardRect.
    LayoutBoardSquare();
    CreateBoardInSquare();
    PlaceBarsOnTheBoard();
    ChooseScoreText();
    PlaceBoardPoints();

    if (m_multiplierFx && m_multiplierGroup) m_multiplierFx->setPosition(m_multiplierGroup->getPosition());
    if (m_replayNode) m_replayNode->setVisible(IsReplay());
    if (m_pauseButton) {
        m_pauseButton->setVisible(!IsReplay());
        m_pauseButton->setEnabled(!IsReplay());
    }
    CocosSceneManager::GetInstance()->ShowView("GameView");
    // Comes after ChooseScoreText, because the colour saved for the score belongs to whichever
    // text was chosen there.
    SaveNodeColours();
}

// Fits the board panel between header and footer and keeps the result in m_square for the later
// layout steps. Without a board panel it changes nothing, m_square included.
void CSInGameUI::LayoutBoardSquare()
{
    if (!m_boardPanel) return;
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    Tavo::BoardSquareInput in;
    in.visibleWidth = visible.width;
    in.visibleHeight = visible.height;
    in.panelWidth = m_boardPanel->getContentSize().width;
    in.panelHeight = m_boardPanel->getContentSize().height;
    in.panelScaleX = m_boardPanel->getScaleX();
    in.panelY = m_boardPanel->getPositionY();
    // A node's content size ignores its scale, so the height on screen is the product of the two:
    // 200 points at scale 0.5 take up 100. A missing header or footer takes up nothing.
    in.headerHeight = m_header ? m_header->getContentSize().height * m_header->getScaleY() : 0.0f;
    in.footerHeight = m_footer ? m_footer->getContentSize().height * m_footer->getScaleY() : 0.0f;
    m_square = Tavo::FitBoardSquare(in);
    m_boardPanel->setScaleX(m_square.scaleX);
    m_boardPanel->setScaleY(m_square.scaleY);
    m_boardPanel->setPositionY(m_square.panelY);
}

namespace {
// How far under the board's bottom edge the timer bar's top stands: below the grid's 4-point line.
constexpr float kTimerBarDrop = 6.0f;
}  // namespace

void CSInGameUI::PlaceBarsOnTheBoard()
{
    // The bars frame the square the gems are drawn in, which is the tile grid's: on screens
    // where the board panel was raised to leave room below, the gems stayed round the grid's
    // centre, and bars placed round the panel would stand over the top row.
    cocos2d::Vec2 top;
    // Both edges end up in world space, whichever branch sets them, because the bars do not need
    // to share a parent with the grid or the panel.
    cocos2d::Vec2 bottom;
    if (m_checkeredBox) {
        const cocos2d::Size& grid = m_checkeredBox->getContentSize();
        top = m_checkeredBox->convertToWorldSpace(cocos2d::Vec2(grid.width * 0.5f, grid.height));
        bottom = m_checkeredBox->convertToWorldSpace(cocos2d::Vec2(grid.width * 0.5f, 0));
    } else {
        // Without a grid there is no drawn square to follow: the bars frame the board panel's
        // fitted square. Without a board panel either, nothing was fitted and the bars stay
        // where the layout put them.
        if (!m_boardPanel)
            return;
        const cocos2d::Node* frame = m_boardPanel->getParent();
        const float x = m_boardPanel->getPositionX();
        // panelY is treated as the square's centre, so half a side leads to each edge: with panelY
        // 500 and side 600 the edges are 800 and 200. These are in the space of the panel's parent
        // and still need converting to world space.
        top = cocos2d::Vec2(x, m_square.panelY + m_square.side / 2);
        bottom = cocos2d::Vec2(x, m_square.panelY - m_square.side / 2);
        if (frame) {
            top = frame->convertToWorldSpace(top);
            bottom = frame->convertToWorldSpace(bottom);
        }
    }
    // Brings a world-space edge into the bar's own parent and sets only the height, so the bar's
    // horizontal place stays as the layout gave it. A missing bar is skipped.
    const auto place = [](cocos2d::Node* bar, const cocos2d::Vec2& edge) {
        if (!bar)
            return;
        const cocos2d::Node* parent = bar->getParent();
        bar->setPositionY(parent ? parent->convertToNodeSpace(edge).y : edge.y);
    };
    place(m_timerBarPanel, bottom);
    // The timer bar hangs just under the grid's bottom line, clear of the boost slots below.
    place(m_timerBar, bottom - cocos2d::Vec2(0, kTimerBarDrop));
    place(m_gridTop, top);
    place(m_gridBottom, bottom);
    place(m_scoreBar, top);
}

// Works out the pixel rectangle for the gems around the grid's centre, matches the tile grid to it
// and asks the host for the board. Without a tile grid it returns before any of this, so no board
// is created here.
void CSInGameUI::CreateBoardInSquare()
{
    if (!m_checkeredBox) return;
    const cocos2d::Size& box = m_checkeredBox->getContentSize();
    const cocos2d::Vec2 centre =
        m_checkeredBox->convertToWorldSpace(cocos2d::Vec2(box.width * 0.5f, box.height * 0.5f));
    const std::pair<int32_t, int32_t> offset = Tavo::HudCalls::ScreenOffset();
    m_boardRect = Tavo::BoardRectangle(centre.x, centre.y, cocos2d::Director::getInstance()->getVisibleSize().height,
                                       m_square.side, Tavo::HudCalls::ScreenWidth(), offset.first, offset.second);
    // The gems are drawn in that square round the grid's centre: the grid's tiles are brought
    // to it too, so that each lies under its cell's gem.
    if (m_boardRect.mWidth > 0 && box.width > 0 && box.height > 0) {
        // The scale is set from the unscaled content size, not multiplied onto the old scale, so
        // running this twice gives the same result. A box 640 wide and a rectangle 800 wide give
        // 1.25. The checks above keep out a division by zero.
        m_checkeredBox->setScaleX(static_cast<float>(m_boardRect.mWidth) / box.width);
        m_checkeredBox->setScaleY(static_cast<float>(m_boardRect.mHeight) / box.height);
    }
    // Clears a pause that an earlier round may have left, before the new board is created.
    Tavo::HudCalls::SetGamePaused(false);
    if (m_host) m_host->CreateBoard(m_boardRect);
}

// Gives the board the places of HUD items in its own pixels, so that effects drawn by the board
// can meet items drawn by the layout. A missing node leaves its points at the defaults of
// HudBoardPoints.
void CSInGameUI::PlaceBoardPoints()
{
    const float visibleHeight = cocos2d::Director::getInstance()->getVisibleSize().height;
    const std::pair<int32_t, int32_t> offset = Tavo::HudCalls::ScreenOffset();
    // A point given in `node`'s parent's space, in board pixels.
    auto toBoard = [&](const cocos2d::Node* node, const cocos2d::Vec2& local, int32_t& x, int32_t& y) {
        // A node's position is relative to its parent, so it is the parent that converts it to
        // world space. Converting with the node itself would add its own offset a second time.
        const cocos2d::Node* parent = node->getParent();
        const cocos2d::Vec2 world = parent ? parent->convertToWorldSpace(local) : local;
        Tavo::WorldToBoardPoint(world.x, world.y, visibleHeight, offset.first, offset.second, m_boardRect, x, y);
    };
    Tavo::HudBoardPoints points;
    int32_t x = 0;
    int32_t y = 0;
    if (m_coinIcon) {
        toBoard(m_coinIcon, m_coinIcon->getPosition(), x, y);
        // The coins aim one icon width to the right of the icon's position: a board x of 20 and a
        // width of 40 give 60. The width is added in layout units, after the conversion.
        points.coinTargetX = static_cast<float>(x) + m_coinIcon->getContentSize().width;
        points.coinTargetY = static_cast<float>(y);
        // The arc grows with the icon: a height of 40 gives an arc of 200.
        points.coinArcHeight = m_coinIcon->getContentSize().height * 5.0f;
    }
    if (m_timerText) toBoard(m_timerText, m_timerText->getPosition(), points.timerX, points.timerY);
    if (m_multiplierGroup) {
        // The multiplier's position is a layout point (y up): it goes through the same conversion
        // as the others, or coins without a gem would start below the board.
        cocos2d::Vec2 source = m_multiplierGroup->getPosition();
        // Only when the fitted square is no wider than the panel's unscaled width does the start
        // move left, by the width of the multiplier text.
        if (m_boardPanel && m_square.side <= m_boardPanel->getContentSize().width && m_multiplierText)
            source.x -= m_multiplierText->getContentSize().width;
        // Layout y points up, so subtracting a quarter of the height lowers the start point. This
        // has to happen before the conversion to board pixels.
        source.y -= 0.25f * m_multiplierGroup->getContentSize().height;
        // Fractions are cut towards zero before the conversion, so 120.7 becomes 120 and -3.5
        // becomes -3.
        toBoard(m_multiplierGroup, cocos2d::Vec2(std::trunc(source.x), std::trunc(source.y)), x, y);
        points.coinSourceX = static_cast<float>(x);
        points.coinSourceY = static_cast<float>(y);
    }
    m_boardPoints = points;
    if (m_host) m_host->PlaceBoardPoints(points);
}

// Decides which text Update writes the score to: the one in the score bar for a plain round, or
// the one in the objective panel when the round has an objective. The other place is hidden so
// that one score is shown.
void CSInGameUI::ChooseScoreText()
{
    Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr;
    // The objective is asked for only when a board exists; without one the round is treated as
    // having none.
    const std::string objective = board ? Tavo::GameObjectiveTracker::GetObjectiveKey() : std::string();
    if (objective.empty()) {
        if (m_objectivePanel) m_objectivePanel->setVisible(false);
        m_scoreText = m_scoreBarText;
        if (m_scoreText) m_scoreText->setVisible(true);
        return;
    }
    // If the panel has no such text this is null, and Update and the colour methods then skip the
    // score.
    m_scoreText = Tavo::FindChildAs<cocos2d::ui::Text>(m_objectivePanel, "Text_Score");
    auto* icon = Tavo::FindChildAs<cocos2d::ui::ImageView>(m_objectivePanel, "Image_Icon");
    if (icon) {
        m_objectiveIcon = std::make_unique<Tavo::KruspImageView>(icon);
        // What the round counts, in its own picture: a contest's objective has one of its own, a
        // rare gem's (its dudu destroyed) is named by the gem and shows the gem. Without a picture
        // the icon keeps the layout's look.
        std::string frame = Tavo::ArtFrameNames::ObjectiveIconFrame(objective);
        if (frame.empty())
            frame = Tavo::ArtFrameNames::RareGemIconFrame(objective);
        // The layout's picture is replaced only when the frame is already in the cache, so an
        // unknown name leaves the icon as it was.
        if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
            // The size is read before the new texture is loaded and put back afterwards, with
            // automatic sizing off, so that a picture of other dimensions still fills the space
            // the layout planned.
            const cocos2d::Size size = icon->getContentSize();
            icon->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
            icon->ignoreContentAdaptWithSize(false);
            icon->setContentSize(size);
            icon->setColor(cocos2d::Color3B(255, 255, 255));
        }
    }
    if (m_scoreBarText) m_scoreBarText->setVisible(false);
    if (m_objectivePanel) m_objectivePanel->setVisible(true);
}

void CSInGameUI::SaveNodeColours()
{
    // Each colour is saved only once. A later call, made while a node is tinted, would otherwise
    // store the tint as the original.
    if (m_timerBar && !m_savedColours.count(kColourTimerBar)) {
        const cocos2d::Color3B& c = m_timerBar->getColor();
        // The bar's colour has no alpha, so a 0 fills the fourth component; RestoreNodeColours
        // reads only red, green and blue for this entry.
        m_savedColours[kColourTimerBar] = cocos2d::Color4B(c.r, c.g, c.b, 0);
    }
    if (m_timerText && !m_savedColours.count(kColourTimerText))
        m_savedColours[kColourTimerText] = m_timerText->getTextColor();
    if (m_scoreText && !m_savedColours.count(kColourScoreText))
        m_savedColours[kColourScoreText] = m_scoreText->getTextColor();
}

// Puts back what SaveNodeColours stored. An entry that was never saved, or whose node is missing,
// is skipped, so calling this before any save does nothing.
void CSInGameUI::RestoreNodeColours()
{
    auto it = m_savedColours.find(kColourTimerBar);
    if (it != m_savedColours.end() && m_timerBar)
        m_timerBar->setColor(cocos2d::Color3B(it->second.r, it->second.g, it->second.b));
    it = m_savedColours.find(kColourTimerText);
    if (it != m_savedColours.end() && m_timerText) m_timerText->setTextColor(it->second);
    it = m_savedColours.find(kColourScoreText);
    if (it != m_savedColours.end() && m_scoreText) m_scoreText->setTextColor(it->second);
}

void CSInGameUI::InitializeButtonActions()
{
    if (m_hintButton) {
        m_hintButton->addClickEventListener([this](cocos2d::Ref*) {
            // The board is fetched at the time of the click, since none existed when the listener
            // was added and the host may have another one by then.
            Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr;
            if (board)
                board->OnBoardTap();
        });
    }
    if (m_pauseButton) m_pauseButton->addClickEventListener([this](cocos2d::Ref*) { Pause(); });
    if (m_replayPause) m_replayPause->addClickEventListener([this](cocos2d::Ref*) { ReplayPause(); });
    if (m_replayPlay) m_replayPlay->addClickEventListener([this](cocos2d::Ref*) { ReplayResume(); });
    if (m_replayClose) {
        m_replayClose->addClickEventListener([this](cocos2d::Ref*) {
            Tavo::HudCalls::PostSound("Play_generic_tap");
            ShowCloseReplayPopup();
        });
    }
    if (m_replaySpeed) {
        m_replaySpeed->addClickEventListener([this](cocos2d::Ref*) {
            Tavo::HudCalls::PostSound("Play_generic_tap");
            Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr;
            // The title follows the value returned by the toggle, not a flag kept here, so the
            // label cannot drift from the board's state: true shows "2x", false "1x".
            if (board) m_replaySpeed->setTitleText(board->ToggleNormalReplaySpeed() ? "2x" : "1x");
        });
    }
}

// ---- Attach and detach ------------------------------------------------------------------------

void CSInGameUI::SubscribeMessages()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher) return;
    for (int32_t id : {kMsgPopupClosed, kMsgPlay, kMsgBoostsApplied, kMsgStopDisplay, kMsgFinisherPopupHidden,
                       kMsgFinisherPopupShown}) {
        // The check lets AttachToScene run more than once without a message being delivered to
        // this HUD twice.
        if (!dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
    }
}

void CSInGameUI::UnsubscribeMessages()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher) dispatcher->UnsubscribeAll(this);
}

void CSInGameUI::AttachToScene()
{
    // The handlers added here are the ones DetachFromScene removes, so an addition in one place
    // needs its counterpart in the other. The flag records that there is something to remove.
    if (KruspCore::KruspLogic* logic = Logic()) {
        logic->AddEventHandler(this);
        if (logic->GetBlazingSpeedLogic()) logic->GetBlazingSpeedLogic()->AddHandler(this);
        if (logic->GetLastHurrahLogic()) logic->GetLastHurrahLogic()->AddHandler(this);
        m_attachedToLogic = true;
    }
    if (m_replayNode) m_replayNode->setVisible(IsReplay());
    if (m_pauseButton) m_pauseButton->setVisible(!IsReplay());
    PlayReplayAnimation("animation_Play");
    schedule([this](float dt) { Update(dt); }, kHudUpdateKey);
    m_updating = true;
    SubscribeMessages();
    // Pausing stays blocked until a message such as kMsgPlay enables the button, so a round cannot
    // be paused before play begins.
    SetPauseEnabled(false);
    // Sets the coins now, so that the layout's placeholder text does not show until the first
    // Update.
    if (Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr; board && m_coinsText)
        m_coinsText->setString(Tavo::WideToNarrowString(board->GetDisplayedTokensText()));
    SetBackKeyEnabled(true);
    FillBoostSlots();
}

// Returns whatever the registered filler returns. It runs on attaching and again on
// kMsgBoostsApplied, so a filler must cope with slots that it has filled before.
int32_t CSInGameUI::FillBoostSlots()
{
    cocos2d::Node* console = Tavo::FindChild(this, "FileNode_BoostConsole");
    return gBoostSlotFiller != nullptr ? gBoostSlotFiller(console, Logic()) : 0;
}

void CSInGameUI::DetachFromScene()
{
    if (m_attachedToLogic) {
        // The engine is looked up again, because the board may have gone since attaching. In that
        // case there is nothing to remove the handlers from, and only the flag is cleared.
        if (KruspCore::KruspLogic* logic = Logic()) {
            logic->RemoveEventHandler(this);
            if (logic->GetBlazingSpeedLogic()) logic->GetBlazingSpeedLogic()->RemoveHandler(this);
            if (logic->GetLastHurrahLogic()) logic->GetLastHurrahLogic()->RemoveHandler(this);
        }
        m_attachedToLogic = false;
    }
    unschedule(kHudUpdateKey);
    m_updating = false;
    UnsubscribeMessages();
    // Bulls-eye animations asked for after this are skipped.
    Tavo::ReleaseTimeline(m_zidozOziTimeline);
}

void CSInGameUI::OnViewUnloaded()
{
    // The wrapper was built around an icon of this layout, so it is dropped with the view and not
    // kept until the HUD is destroyed.
    m_objectiveIcon.reset();
    // Counterpart of the ShowView call at the end of LoadMembers.
    CocosSceneManager::GetInstance()->HideView("GameView");
    // The bulls-eye timeline is not in this list because DetachFromScene releases it.
    Tavo::ReleaseTimeline(m_multiplierTimeline);
    Tavo::ReleaseTimeline(m_replayTimeline);
    Tavo::ReleaseTimeline(m_blazeGlowTimeline);
    Tavo::ReleaseTimeline(m_multiplierFxTimeline);
}

// ---- Per frame ----------------------------------------------------------------------------------

void CSInGameUI::Update(float dt)
{
    (void)dt;
    Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr;
    KruspCore::KruspLogic* logic = Logic();
    // With no board or engine the whole frame is skipped, and the HUD keeps the texts it last
    // showed.
    if (!board || !logic) return;
    if (m_scoreText) m_scoreText->setString(Tavo::WideToNarrowString(board->GetDisplayedScoreText()));
    if (m_coinsText) m_coinsText->setString(Tavo::WideToNarrowString(board->GetDisplayedTokensText()));
    // Zero means that no increase is given, so UpdateMultiplier asks the engine for the pending
    // one.
    UpdateMultiplier(0);
    UpdateSpeedMeter();

    KruspCore::TimerLogic* timer = logic->GetTimerLogic();
    // The length is 0 when the round has no timer; the bar and the clock text are both given that
    // value.
    const int32_t roundLength = timer ? timer->GetDuration() : 0;
    const float timeLeft = board->GetTimeLeftForDisplay();
    UpdateZidozOziValue();
    if (m_timerBar) m_timerBar->setPercent(Tavo::TimerBarPercent(timeLeft, roundLength));

    // Gathers the round's state into one value, so that HudTimerText can choose the text without
    // access to the engine or the board.
    Tavo::HudClock clock;
    clock.roundOver = logic->IsGameOver();
    clock.lastHurrahRunning = logic->IsLastHurrahRunning();
    clock.lastHurrahExhausted = Tavo::HudCalls::IsLastHurrahExhausted();
    clock.canLastHurrahFinish = board->CanFinishLastHurrah();
    clock.blazingSpeed = logic->GetBlazingSpeedLogic() && logic->GetBlazingSpeedLogic()->IsActive();
    clock.roundLength = roundLength;
    clock.timeLeft = timeLeft;
    if (m_timerText) m_timerText->setString(Tavo::HudTimerText(clock));

    // A token's explosion marks the clock with a fading glow of its own.
    if (const int32_t highlight = board->GetTokenHighlight(); highlight > 0) {
        for (cocos2d::ui::ImageView* glow : {m_glowTop, m_glowBottom}) {
            if (!glow)
                continue;
            glow->setColor(cocos2d::Color3B(128, 255, 160));
            // Opacity follows the highlight count down: 30 gives 127, and 60 or more gives the
            // full 255. Without the cap a count above 60 would overflow the 8-bit value and wrap
            // to a faint glow.
            glow->setOpacity(static_cast<uint8_t>(std::min(255, highlight * 255 / 60)));
        }
    }
    // Uses the same two images as the token glow and is written after it, so the low-time red wins
    // when both apply in one frame.
    if (board->IsLowTime() && timer) {
        const auto opacity = static_cast<uint8_t>(Tavo::LowTimeGlowOpacity(timer->GetRemaining()));
        for (cocos2d::ui::ImageView* glow : {m_glowTop, m_glowBottom}) {
            if (!glow) continue;
            glow->setColor(cocos2d::Color3B(255, 128, 128));
            glow->setOpacity(opacity);
        }
    }
    if (m_flameTop) m_flameTop->setVisible(clock.blazingSpeed);
    if (m_flameBottom) m_flameBottom->setVisible(clock.blazingSpeed);
}

void CSInGameUI::UpdateSpeedMeter()
{
    Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr;
    // The board supplies the bonus as text, which is shown as it is and also parsed for the bars.
    // An empty text counts as "0", so the label reads "+0".
    std::string text = board ? board->GetSpeedBonusText() : std::string();
    if (text.empty()) text = "0";
    // strtol gives 0 for text that does not begin with a number, and the bars then stand empty.
    const long n = std::strtol(text.c_str(), nullptr, 10);
    if (m_speedRange) m_speedRange->setString("+" + text);
    // A bonus of 1000 fills the first bar, so 250 gives 25 percent.
    if (m_speedBar1) m_speedBar1->setPercent(static_cast<float>(n) / 1000.0f * 100.0f);
    // The second bar shows progress towards blazing speed, but only while there is some bonus; at
    // 0 it is emptied whatever the engine reports.
    if (m_speedBar2) m_speedBar2->setPercent(n >= 1 ? BlazingSpeedProgress() * 100.0f : 0.0f);
}

float CSInGameUI::BlazingSpeedProgress() const
{
    KruspCore::KruspLogic* logic = Logic();
    const KruspCore::BlazingSpeedLogic* speed = logic ? logic->GetBlazingSpeedLogic() : nullptr;
    // A length of 0 or less would make the division below meaningless, so it counts as no
    // progress.
    if (!speed || speed->GetLength() <= 0) return 0.0f;
    // The casts avoid integer division, which would give 0 for any part of the length: 3000 left
    // of 12000 is 0.25. The clamp keeps the result within 0 to 1.
    return std::clamp(static_cast<float>(speed->GetTimeLeft()) / static_cast<float>(speed->GetLength()), 0.0f, 1.0f);
}

void CSInGameUI::Pause()
{
    // A replay has no pause menu: pausing it leads to the question of closing it, unless some
    // popup is open already.
    if (IsReplay()) {
        if (!CocosSceneManager::GetInstance()->HasPopup()) ShowCloseReplayPopup();
        return;
    }
    if (!Tavo::HudCalls::IsPlayStarted() || !m_pauseButton || !m_pauseButton->isEnabled()) return;
    Tavo::HudCalls::PostSound("Play_generic_tap");
    CocosSceneManager::GetInstance()->ShowPopup("PauseMenu");
    Tavo::HudCalls::SetGamePaused(true);
    // With the button disabled, a second tap or back key cannot open the menu again. Closing
    // "PauseMenu" enables it, through OnPopupClosed or kMsgPopupClosed.
    SetPauseEnabled(false);
}

// ---- Replay -------------------------------------------------------------------------------------

void CSInGameUI::PlayReplayAnimation(const std::string& name)
{
    Tavo::PlayTimelineAnimation(m_replayTimeline, m_replayNode, name, true);
}

void CSInGameUI::ReplayPause()
{
    // The animation state and the game's pause flag are changed together here and in ReplayResume,
    // so that the replay buttons match what the replay is doing.
    Tavo::HudCalls::PostSound("Play_generic_tap");
    PlayReplayAnimation("animation_Pause");
    Tavo::HudCalls::SetGamePaused(true);
    if (Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr)
        board->TrackWeeklyLeaderboardAction("WR - Pause", false);
}

void CSInGameUI::ReplayResume()
{
    Tavo::HudCalls::PostSound("Play_generic_tap");
    PlayReplayAnimation("animation_Play");
    Tavo::HudCalls::SetGamePaused(false);
    if (Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr)
        board->TrackWeeklyLeaderboardAction("WR - Resume", false);
}

void CSInGameUI::ShowCloseReplayPopup()
{
    if (Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr)
        board->TrackWeeklyLeaderboardAction("WR - Close", false);
    // The replay stands still while the question is open. Resuming, or failing to leave, clears
    // this pause in OnCloseReplayPopupButton.
    Tavo::HudCalls::SetGamePaused(true);
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle("CLOSE REPLAY");
    info->SetMessage("Are you sure you want to close the replay?");
    info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
    // The second argument is the name that comes back through the click callback, so it must stay
    // equal to the strings compared in OnCloseReplayPopupButton.
    info->buttonInfo->SetPositiveButton("CLOSE", "CLOSE_REPLAY");
    info->buttonInfo->SetNegativeButton("RESUME", "RESUME_REPLAY");
    info->clickCallback = [this](std::string name) { OnCloseReplayPopupButton(name); };
    CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", info);
}

// Any name other than the two handled here is ignored, and the game then remains paused as
// ShowCloseReplayPopup left it.
void CSInGameUI::OnCloseReplayPopupButton(const std::string& name)
{
    Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr;
    if (name == "CLOSE_REPLAY") {
        if (board) board->TrackWeeklyLeaderboardAction("WR - Close_CloseReplay", false);
        ScreenServiceCalls::SetCrashReportValue("Replay Closed", "");
        // A replay nothing can leave goes on, as if resumed.
        if (Tavo::GetInGameHudServices().leaveReplay()) return;
        PlayReplayAnimation("animation_Play");
        Tavo::HudCalls::SetGamePaused(false);
    } else if (name == "RESUME_REPLAY") {
        if (board) board->TrackWeeklyLeaderboardAction("WR - Resume_CloseReplay", false);
        PlayReplayAnimation("animation_Play");
        Tavo::HudCalls::SetGamePaused(false);
    }
}

// ---- Keys, popups and messages ------------------------------------------------------------------

bool CSInGameUI::OnBackKey()
{
    // The result is true only on the path that calls Pause. A replay returns false even though the
    // popup is shown.
    if (IsReplay()) {
        ShowCloseReplayPopup();
        return false;
    }
    // Besides the button's state, the number of scrims must be 0, so the back key does not open
    // the pause menu while one is up.
    if (!m_pauseButton || !m_pauseButton->isEnabled() || Tavo::HudCalls::ScrimCount() != 0) return false;
    Pause();
    return true;
}

bool CSInGameUI::OnPopupClosed(const std::string& popupName)
{
    // Does the same as the kMsgPopupClosed case in HandleMessage. Both only set fixed states, so
    // it does no harm if both run for one closing.
    if (popupName != "PauseMenu") return false;
    Tavo::HudCalls::SetGamePaused(false);
    SetPauseEnabled(true);
    return true;
}

bool CSInGameUI::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case kMsgPopupClosed:
        // The payload of this message is read as a C string holding the popup's name. A null
        // payload is ignored, as is the closing of any other popup.
        if (payload && std::string(static_cast<const char*>(payload)) == "PauseMenu") {
            Tavo::HudCalls::SetGamePaused(false);
            SetPauseEnabled(true);
        }
        break;
    case kMsgPlay:
        // A game that is still paused keeps the button disabled, and in a replay this message does
        // not enable it.
        if (!IsReplay() && !Tavo::HudCalls::IsGamePaused()) SetPauseEnabled(true);
        break;
    case kMsgBoostsApplied:
        FillBoostSlots();
        break;
    case kMsgStopDisplay:
        // Ends the per-frame refresh while the HUD stays attached, so the last score, clock and
        // multiplier remain on screen.
        unschedule(kHudUpdateKey);
        m_updating = false;
        if (m_hintButton) m_hintButton->setEnabled(false);
        break;
    case kMsgFinisherPopupShown:
        SetPauseEnabled(false);
        break;
    case kMsgFinisherPopupHidden:
        SetPauseEnabled(true);
        break;
    default:
        break;
    }
    // The result is true for unknown messages too, so it does not tell whether anything was done.
    return true;
}

void CSInGameUI::OnLastHurrahStarted()
{
    // After this Pause and OnBackKey return early in a live game, as both test this button.
    SetPauseEnabled(false);
}

// ---- Cells and tutorial elements ------------------------------------------------------------------

void CSInGameUI::SetSwapTilesVisible(KruspCore::SwapData* swap, bool visible)
{
    // Tiles are hidden or shown for swaps only in a replay. A swap without a move is ignored, and
    // a missing gem on either side is skipped by the overload that takes a gem.
    if (!IsReplay() || !swap || !swap->GetMove()) return;
    SetCellTileVisible(swap->GetMove()->gem, visible);
    SetCellTileVisible(swap->GetMove()->other, visible);
}

void CSInGameUI::SetCellTileVisible(const KruspCore::Gem* gem, bool visible)
{
    if (gem) SetCellTileVisible(gem->GetColumn(), gem->GetRow(), visible);
}

// Rows and columns count from 0 while the layout's names count from 1: column 0, row 2 is "tile1"
// inside "line3". A cell with no tile in the layout is left alone.
void CSInGameUI::SetCellTileVisible(int32_t column, int32_t row, bool visible)
{
    cocos2d::Node* line = Tavo::FindChild(m_checkeredBox, "line" + std::to_string(row + 1));
    cocos2d::Node* tile = Tavo::FindChild(line, "tile" + std::to_string(column + 1));
    if (tile) tile->setVisible(visible);
}

cocos2d::Node* CSInGameUI::GetHudElement(int32_t index) const
{
    // Shares one numbering with FindTutorialNode, which answers 3 to 6; those give null here. New
    // elements need a number that is unused in both.
    switch (index) {
    case 0: return m_pauseButton;
    case 1: return m_hintButton;
    case 2: return m_speedBackground;
    case 7: return m_multiplierText;
    default: return nullptr;
    }
}

// The names match the layout names that BindNodes looks up for the same numbers, so renaming a
// node means changing both places.
std::string CSInGameUI::GetTutorialElementName(int32_t index)
{
    switch (index) {
    case 0: return "Button_Pause";
    case 1: return "Button_Hint";
    case 2: return "Image_BlazingSpeedBG";
    default: return std::string();
    }
}

cocos2d::ui::Widget* CSInGameUI::FindTutorialNode(int32_t id) const
{
    switch (id) {
    case 3: return Tavo::FindChildAs<cocos2d::ui::Widget>(this, "FileNode_BoostConsole");
    case 4: return m_timerBar;
    case 5: return m_timerText;
    case 6: return m_scoreText;
    default: return nullptr;
    }
}

void CSInGameUI::SetTutorialElementVisible(int32_t index, bool visible)
{
    // The limit is narrower than what GetHudElement knows: number 7, the multiplier text, cannot
    // be hidden through here.
    if (index < 0 || index > 2) return;
    if (cocos2d::Node* node = GetHudElement(index)) node->setVisible(visible);
}

// ---- Multiplier and bulls-eye frame ---------------------------------------------------------------

void CSInGameUI::UpdateMultiplier(int32_t delta)
{
    // Called with 0 on each frame, and directly when a raise is awarded or arrives. An increase of
    // 1 or more shows the inflated value and its difference; otherwise the plain counter is shown.
    Tavo::GemBoard* board = m_host ? m_host->GetBoard() : nullptr;
    KruspCore::KruspLogic* logic = Logic();
    // While a boost's timed raise lasts, the engine adds its boost multiplier to every match's
    // own: that is the increase the counter shows pending, on top of the multiplier reached.
    if (delta <= 0)
        delta = logic ? std::max(0, logic->GetMultiplier()) : 0;
    // A bulls-eye raise shows once its value has flown to the counter.
    const int32_t shown = (board ? board->GetDisplayedMultiplier() : 1) - m_heldMultiplierRaise;
    // With a displayed multiplier of 5, a held raise of 2 and an increase of 1, the shown base is
    // 3: the inflated text reads "x4" and the difference "x1".
    if (delta >= 1) {
        if (m_multiplierInflated) m_multiplierInflated->setString(MultiplierLabel(shown + delta));
        if (m_multiplierDelta) m_multiplierDelta->setString(MultiplierLabel(delta));
        // Since this runs each frame, the name of the last animation keeps it from restarting all
        // the time. The name is stored only when playing succeeded, so a failed start is tried
        // again on the next frame.
        if (m_lastMultiplierAnimation != "animation_MultiplierAnim" &&
            Tavo::PlayTimelineAnimation(m_multiplierTimeline, m_multiplierGroup, "animation_MultiplierAnim", false))
            m_lastMultiplierAnimation = "animation_MultiplierAnim";
        return;
    }
    if (m_multiplierText) m_multiplierText->setString(MultiplierLabel(shown));
    if (m_lastMultiplierAnimation != "animation_Multiplier" &&
        Tavo::PlayTimelineAnimation(m_multiplierTimeline, m_multiplierGroup, "animation_Multiplier", false))
        m_lastMultiplierAnimation = "animation_Multiplier";
}

void CSInGameUI::UpdateZidozOziValue()
{
    // The value the frame would give now; the engine works out the same on the tick of the match.
    KruspCore::KruspLogic* logic = Logic();
    // The value advances only while the frame is visible and has a step. OnZidozOziAwarded sets
    // the step to 0, which keeps the final value from being stepped further.
    if (m_zidozOziFrame && m_zidozOziFrame->isVisible() && m_zidozOziStep != 0 && logic &&
        logic->GetMultiplierGemLogic()) {
        m_zidozOziValue = KruspCore::ActionModifyCellPropertiesNode::RaisedMultiplier(
            m_zidozOziValue, m_zidozOziStep, logic->GetMultiplierGemLogic()->GetMultiplier());
    }
    if (m_zidozOziText) m_zidozOziText->setString(MultiplierLabel(m_zidozOziValue));
}

cocos2d::Vec2 CSInGameUI::GetCellPosition(int32_t column, int32_t row) const
{
    cocos2d::Node* line = Tavo::FindChild(m_checkeredBox, "line" + std::to_string(row + 1));
    cocos2d::Node* tile = Tavo::FindChild(line, "tile" + std::to_string(column + 1));
    // A missing cell gives (0, 0), which a caller cannot tell from a real corner at that place.
    if (!line || !tile) return cocos2d::Vec2(0, 0);
    // The tile gives x and its line gives y, each less half its size: a tile at 120 with width 80
    // begins at 80.
    return cocos2d::Vec2(tile->getPositionX() - tile->getContentSize().width * 0.5f,
                         line->getPositionY() - line->getContentSize().height * 0.5f);
}

cocos2d::Vec2 CSInGameUI::CellCornerInBoardPanel(int32_t column, int32_t row) const
{
    const cocos2d::Vec2 corner = GetCellPosition(column, row);
    // If either node is missing the corner is returned unconverted, in the grid's coordinates.
    if (!m_checkeredBox || !m_boardPanel)
        return corner;
    // The tile grid was fitted to the square the gems are drawn in, while the board panel that
    // holds the frame was scaled and moved on its own: the tile's corner, in the board panel, is
    // where the cell's gem is drawn.
    return m_boardPanel->convertToNodeSpace(m_checkeredBox->convertToWorldSpace(corner));
}

void CSInGameUI::PlayZidozOziIntro(int32_t column, int32_t row, int32_t ignored, int32_t value, int32_t step)
{
    (void)ignored;
    // A raise whose frame was replaced before its value took off is shown at once.
    ReleaseMultiplierRaise(m_unflownMultiplierRaise);
    m_unflownMultiplierRaise = 0;
    // Step and value must be set before the UpdateZidozOziValue call below, which may already
    // advance the value once.
    m_zidozOziStep = step;
    m_zidozOziValue = value;
    if (m_zidozOziFrame) {
        // The position is the cell's lower left corner, so the frame's anchor has to be the same
        // corner to cover the cell.
        m_zidozOziFrame->setAnchorPoint(cocos2d::Vec2(0, 0));
        m_zidozOziFrame->setPosition(CellCornerInBoardPanel(column, row));
        m_zidozOziFrame->setVisible(true);
    }
    UpdateZidozOziValue();
    auto onEnd = [this](const std::string& name) { OnGemFrameLayoutAnimationMatchIntroEnd(name); };
    // When the animation cannot play, its end handler is called by hand. The frame's sequence
    // depends on these handlers and would stop here otherwise.
    if (!Tavo::PlayTimelineAnimation(m_zidozOziTimeline, m_zidozOziLayer, "animation_Intro", false, onEnd))
        OnGemFrameLayoutAnimationMatchIntroEnd("animation_Intro");
}

void CSInGameUI::PlayZidozOziMatch(bool match)
{
    if (!match) {
        // Only the frame is hidden. A raise that has not taken off stays held until the next
        // PlayZidozOziIntro releases it.
        if (m_zidozOziFrame) m_zidozOziFrame->setVisible(false);
        return;
    }
    auto onEnd = [this](const std::string& name) { OnGemFrameLayoutAnimationMatchIntroEnd(name); };
    // The fallback matters more here than for the intro: the end handler of the match is what
    // starts the flight and so releases the held raise.
    if (!Tavo::PlayTimelineAnimation(m_zidozOziTimeline, m_zidozOziLayer, "animation_Match", false, onEnd))
        OnGemFrameLayoutAnimationMatchIntroEnd("animation_Match");
}

void CSInGameUI::OnZidozOziAwarded(int32_t value, int32_t raise)
{
    // The engine's value is final: the frame stops stepping and shows it.
    m_zidozOziValue = value;
    m_zidozOziStep = 0;
    if (m_zidozOziText)
        m_zidozOziText->setString(MultiplierLabel(m_zidozOziValue));
    if (raise > 0) {
        // Two counts are kept because they end at different times: the held one lasts until the
        // value arrives, the unflown one until it takes off. A raise of 2 sets both to 2; take-off
        // clears the second, and arrival clears the first.
        m_heldMultiplierRaise += raise;
        m_unflownMultiplierRaise += raise;
    }
    // Run at once so that the counter already leaves out the new raise and does not jump ahead of
    // the flight.
    UpdateMultiplier(0);
}

void CSInGameUI::ReleaseMultiplierRaise(int32_t raise)
{
    // The floor of 0 matters because a negative held value would be added to the shown multiplier.
    m_heldMultiplierRaise = std::max(0, m_heldMultiplierRaise - raise);
}

void CSInGameUI::OnGemFrameLayoutAnimationMatchIntroEnd(const std::string& animation)
{
    if (animation == "animation_Intro") {
        // The intro leads into the idle animation, which runs until a match or another intro
        // replaces it.
        Tavo::PlayTimelineAnimation(m_zidozOziTimeline, m_zidozOziLayer, "animation_Idle", true);
        return;
    }
    if (animation != "animation_Match") return;
    auto hideFrame = [this](const std::string&) {
        if (m_zidozOziFrame) m_zidozOziFrame->setVisible(false);
    };
    if (!Tavo::PlayTimelineAnimation(m_zidozOziTimeline, m_zidozOziLayer, "animation_Outro", false, hideFrame))
        hideFrame("animation_Outro");

    // The frame's value flies to the counter, which shows the engine's raise on arrival. The engine
    // raised the multiplier on the tick of the match already: the flight is only its picture.
    const int32_t raise = m_unflownMultiplierRaise;
    // Cleared at take-off, with the amount kept in the lambda, so that an intro starting during
    // the flight does not release the same raise a second time.
    m_unflownMultiplierRaise = 0;
    auto arrive = [this, raise]() {
        ReleaseMultiplierRaise(raise);
        m_zidozOziValue = 0;
        UpdateMultiplier(0);
    };
    // Without both texts and a parent there is nothing to fly between, so the raise is released
    // immediately. Otherwise the counter would stay too low.
    if (!m_zidozOziText || !m_multiplierText || !getParent()) {
        arrive();
        return;
    }
    cocos2d::ui::Text* flying = cocos2d::ui::Text::create();
    flying->setFontName(m_zidozOziText->getFontName());
    flying->setTextColor(m_zidozOziText->getTextColor());
    flying->setFontSize(36);
    flying->setScale(cocos2d::Director::getInstance()->getContentScaleFactor());
    flying->setString(m_zidozOziText->getString());
    const cocos2d::Vec2 to = m_multiplierText->getWorldPosition();
    const cocos2d::Vec2 from = m_zidozOziText->getWorldPosition();
    // The label becomes a child of the HUD's parent, so both ends of the flight are converted from
    // world space into that parent's space.
    flying->setPosition(getParent()->convertToNodeSpace(from));
    const cocos2d::Vec2 target = getParent()->convertToNodeSpace(to);
    // Movement and fade both take 0.35 seconds, so the arrival callback runs as the label reaches
    // the counter, and the label then removes itself. The action is given before the label is
    // added and waits until the label is in the running scene.
    flying->runAction(cocos2d::Spawn::create(
        cocos2d::MoveTo::create(0.35f, target),
        cocos2d::Sequence::create(cocos2d::FadeIn::create(0.35f), cocos2d::CallFunc::create(arrive),
                                  cocos2d::RemoveSelf::create())));
    getParent()->addChild(flying);
}

// ---- Blaze glow and multiplier effect --------------------------------------------------------------

void CSInGameUI::SetBlazeGlow(bool on)
{
    if (!m_blazeGlow) return;
    // Switching on plays an opening animation that OnBlazeGlowAnimationEnd follows with the idle
    // one. Switching off plays the outro and hides the node when that ends, so the glow does not
    // vanish abruptly.
    if (on) {
        m_blazeGlow->setVisible(true);
        auto onEnd = [this](const std::string& name) { OnBlazeGlowAnimationEnd(name); };
        if (!Tavo::PlayTimelineAnimation(m_blazeGlowTimeline, m_blazeGlow, "animation_BlazeGlow", false, onEnd))
            OnBlazeGlowAnimationEnd("animation_BlazeGlow");
        return;
    }
    // A glow that is already hidden needs no outro, so repeated calls to switch it off do nothing.
    if (!m_blazeGlow->isVisible()) return;
    auto hide = [this](const std::string&) {
        if (m_blazeGlow) m_blazeGlow->setVisible(false);
    };
    // If the outro cannot play, the node is hidden directly; otherwise the glow would stay on.
    if (!Tavo::PlayTimelineAnimation(m_blazeGlowTimeline, m_blazeGlow, "animation_BlazeGlow_Outro", false, hide))
        hide("animation_BlazeGlow_Outro");
}

void CSInGameUI::OnBlazeGlowAnimationEnd(const std::string& animation)
{
    // Only the end of the opening animation leads to the idle one; any other name is ignored.
    if (animation == "animation_BlazeGlow")
        Tavo::PlayTimelineAnimation(m_blazeGlowTimeline, m_blazeGlow, "animation_BlazeIdle", true);
}

void CSInGameUI::PlayMultiplierFx()
{
    if (!m_multiplierFx) return;
    // LoadMembers hides this layer, so it has to be shown before its animation can be seen.
    m_multiplierFx->setVisible(true);
    Tavo::PlayTimelineAnimation(m_multiplierFxTimeline, m_multiplierFx, "animation_Multiplier", false);
}
