#pragma once

// The in-game heads-up display: the root node of the "GameUI" view. The game screen shows the
// view with an InGameHudViewData naming itself (HudSupport.h); on the view's first activation the
// display binds its nodes, fits the board square between header and footer, asks the screen to
// create the board there and shows the "GameView" view behind itself. While attached it reads the
// board and the rules engine once a frame (score, clock, multiplier, speed meter, low-time glow)
// and reacts to the rules engine's handlers, to messages 58, 93, 97, 103 and 104 and to its
// buttons. The board never calls it.
//
// Life cycle names: the screen framework's LoadMembers is the view's activation here.
// Handler names follow the rules engine's interfaces (OnLastHurrahFinished for the end of the
// last hurrah, OnBlazingSpeedRefreshed for a forced refresh of blazing speed).
//
// The "bulls-eye" frame a boost places on a cell is called the ZidozOzi frame in the layouts.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/base/Types.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "game/core/api/IKruspLogicEventHandler.h"
#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/clock/IBlazingSpeedLogicHandler.h"
#include "game/ingame/hud/HudFormulas.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d {
class Node;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
class Widget;
} // namespace ui
} // namespace cocos2d
namespace cocostudio::timeline {
class ActionTimeline;
}
namespace KruspCore {
class Gem;
class KruspLogic;
} // namespace KruspCore

namespace Tavo {
class KruspImageView;
}

class CSInGameUI : public cocos2d::ui::Layout,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler,
                   public KruspCore::ILastHurrahLogicHandler,
                   public KruspCore::IKruspLogicEventHandler,
                   public KruspCore::IBlazingSpeedLogicHandler {
public:
    // Messages the display listens to.
    static constexpr int32_t kMsgPopupClosed = 58;
    static constexpr int32_t kMsgPlay = 93;
    static constexpr int32_t kMsgBoostsApplied = 95;
    static constexpr int32_t kMsgStopDisplay = 97;
    static constexpr int32_t kMsgFinisherPopupShown = 103;
    static constexpr int32_t kMsgFinisherPopupHidden = 104;
    // Keys of the saved node colours.
    static constexpr int32_t kColourTimerBar = 4;
    static constexpr int32_t kColourTimerText = 5;
    static constexpr int32_t kColourScoreText = 6;

    static CSInGameUI* create() { return CreateScreenNode<CSInGameUI>(); }
    // Registers the readers of the display, the game view and the finisher popup (once). The boost
    // console's and slots' readers come with the boosts: RegisterInGameUIReaders
    // (boosts/InGameUIReaders.h) registers these and theirs, and is what a screen calls.
    static void RegisterReaders();
    // How the display has the boost console bind its slots to the round's boosts, answering the
    // number of slots filled; RegisterInGameUIReaders sets it with the boosts' readers. Without
    // them no layout has boost slots, and the display fills none.
    using BoostSlotFiller = int32_t (*)(cocos2d::Node* console, KruspCore::KruspLogic* logic);
    static void SetBoostSlotFiller(BoostSlotFiller filler);
    ~CSInGameUI() override;

    // ---- Life cycle ------------------------------------------------------------------------------
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void OnViewUnloaded() override;
    bool OnBackKey() override;
    bool OnPopupClosed(const std::string& popupName) override;
    bool HandleMessage(int32_t messageId, void* payload) override;

    // ---- Rules-engine handlers -------------------------------------------------------------------
    void OnLastHurrahStarted() override;
    void OnLastHurrahFinished() override { RestoreNodeColours(); }
    void OnLastHurrahSettled() override {}
    bool CanFinishLastHurrah() override { return true; }
    void OnBlazingSpeedStarted() override {}
    void OnBlazingSpeedEnded() override { SetBlazeGlow(false); }
    void OnBlazingSpeedRefreshed() override {}
    void OnBlazingSpeedProgress() override {}
    void OnSwapStarted(KruspCore::SwapData* swap) override { SetSwapTilesVisible(swap, false); }
    // A refused swap (a bad move) or a dropped one shows its tiles again.
    void OnBadMove(KruspCore::SwapData* swap) override { SetSwapTilesVisible(swap, true); }
    void OnSwapCancelled(KruspCore::SwapData* swap) override { SetSwapTilesVisible(swap, true); }

    // ---- Per frame -------------------------------------------------------------------------------
    void Update(float dt);
    void UpdateSpeedMeter();
    void Pause();
    // Has the boost console bind its slots to the round's boosts (on message 95 and
    // when attached); answers the number of slots filled.
    int32_t FillBoostSlots();

    // ---- Animated pieces -------------------------------------------------------------------------
    void UpdateMultiplier(int32_t delta);
    void UpdateZidozOziValue();
    void PlayZidozOziIntro(int32_t column, int32_t row, int32_t ignored, int32_t value, int32_t step);
    void PlayZidozOziMatch(bool match);
    // The rules engine raised the multiplier for a match on the frame's cells (by `raise`): the
    // frame shows `value` from now on, and the multiplier counter holds the raise back until the
    // value has flown to it.
    void OnZidozOziAwarded(int32_t value, int32_t raise);
    void OnGemFrameLayoutAnimationMatchIntroEnd(const std::string& animation);
    cocos2d::Vec2 GetCellPosition(int32_t column, int32_t row) const;
    // The corner of the cell's gem as drawn, in the board panel's space (where the frame goes).
    cocos2d::Vec2 CellCornerInBoardPanel(int32_t column, int32_t row) const;
    void SetBlazeGlow(bool on);
    void OnBlazeGlowAnimationEnd(const std::string& animation);
    void PlayMultiplierFx();

    // ---- For the boost slots, the tutorial and the application -----------------------------------
    // 0 pause button, 1 hint button, 2 blazing-speed background, 7 the multiplier text.
    cocos2d::Node* GetHudElement(int32_t index) const;
    static std::string GetTutorialElementName(int32_t index);
    cocos2d::ui::Widget* FindTutorialNode(int32_t id) const;
    void SetTutorialElementVisible(int32_t index, bool visible);
    void SetCellTileVisible(const KruspCore::Gem* gem, bool visible);
    void SetCellTileVisible(int32_t column, int32_t row, bool visible);
    cocos2d::ui::Text* GetScoreText() const { return m_scoreText; }
    cocos2d::ui::Text* GetTimerText() const { return m_timerText; }
    cocos2d::ui::LoadingBar* GetTimerBar() const { return m_timerBar; }
    cocos2d::ui::Layout* GetBoardPanel() const { return m_boardPanel; }
    const std::map<int32_t, cocos2d::Color4B>& GetSavedNodeColours() const { return m_savedColours; }
    void RestoreNodeColours();
    void ShowCloseReplayPopup();
    void OnCloseReplayPopupButton(const std::string& name);

    // ---- State for tests -------------------------------------------------------------------------
    Tavo::IInGameHudHost* GetHost() const { return m_host; }
    const Tavo::BoardSquare& GetBoardSquare() const { return m_square; }
    const Tavo::TRect<int>& GetBoardRect() const { return m_boardRect; }
    const Tavo::HudBoardPoints& GetBoardPoints() const { return m_boardPoints; }
    int32_t GetZidozOziValue() const { return m_zidozOziValue; }
    int32_t GetZidozOziStep() const { return m_zidozOziStep; }
    // The part of the engine's multiplier the counter does not show yet.
    int32_t GetHeldMultiplierRaise() const { return m_heldMultiplierRaise; }
    bool IsUpdating() const { return m_updating; }
    cocos2d::ui::Button* GetPauseButton() const { return m_pauseButton; }
    cocos2d::ui::Button* GetHintButton() const { return m_hintButton; }

private:
    friend CSInGameUI* CreateScreenNode<CSInGameUI>();
    CSInGameUI();

    void BindNodes();
    void LayoutBoardSquare();
    void CreateBoardInSquare();
    // Bars follow the drawn grid: the gems are drawn round it, so the panel's placement left them over the top row.
    void PlaceBarsOnTheBoard();
    void PlaceBoardPoints();
    void ChooseScoreText();
    void InitializeButtonActions();
    void SaveNodeColours();
    void SetSwapTilesVisible(KruspCore::SwapData* swap, bool visible);
    void ReplayPause();
    void ReplayResume();
    void PlayReplayAnimation(const std::string& name);
    void SubscribeMessages();
    void UnsubscribeMessages();
    KruspCore::KruspLogic* Logic() const;
    bool IsReplay() const;
    void SetPauseEnabled(bool enabled);
    float BlazingSpeedProgress() const;
    void ReleaseMultiplierRaise(int32_t raise);

    Tavo::IInGameHudHost* m_host = nullptr;
    bool m_attachedToLogic = false;
    bool m_updating = false;
    int32_t m_zidozOziValue = 0;
    int32_t m_zidozOziStep = 0;
    // Raises the engine made that the counter holds back: all of them, and the one awarded for the
    // frame whose value has not started flying yet.
    int32_t m_heldMultiplierRaise = 0;
    int32_t m_unflownMultiplierRaise = 0;
    std::map<int32_t, cocos2d::Color4B> m_savedColours;
    Tavo::BoardSquare m_square;
    Tavo::TRect<int> m_boardRect;
    Tavo::HudBoardPoints m_boardPoints;
    std::string m_lastMultiplierAnimation;

    cocos2d::Node* m_multiplierGroup = nullptr;
    cocos2d::ui::Text* m_multiplierText = nullptr;
    cocos2d::ui::Text* m_multiplierInflated = nullptr;
    cocos2d::ui::Text* m_multiplierDelta = nullptr;
    cocos2d::ui::ImageView* m_speedBackground = nullptr;
    cocos2d::ui::LoadingBar* m_speedBar1 = nullptr;
    cocos2d::ui::LoadingBar* m_speedBar2 = nullptr;
    cocos2d::ui::Text* m_speedRange = nullptr;
    cocos2d::ui::Text* m_coinsText = nullptr;
    cocos2d::ui::LoadingBar* m_timerBar = nullptr;
    cocos2d::ui::Layout* m_timerBarPanel = nullptr;
    cocos2d::ui::Layout* m_scoreBar = nullptr;
    cocos2d::ui::Layout* m_gridTop = nullptr;
    cocos2d::ui::Layout* m_gridBottom = nullptr;
    cocos2d::ui::Text* m_timerText = nullptr;
    cocos2d::ui::Button* m_pauseButton = nullptr;
    cocos2d::ui::Button* m_hintButton = nullptr;
    cocos2d::ui::Layout* m_boardPanel = nullptr;
    cocos2d::ui::ImageView* m_glowTop = nullptr;
    cocos2d::ui::ImageView* m_glowBottom = nullptr;
    cocos2d::Node* m_flameTop = nullptr;
    cocos2d::Node* m_flameBottom = nullptr;
    cocos2d::Node* m_replayNode = nullptr;
    cocos2d::ui::Button* m_replayPause = nullptr;
    cocos2d::ui::Button* m_replayPlay = nullptr;
    cocos2d::ui::Button* m_replayClose = nullptr;
    cocos2d::ui::Button* m_replaySpeed = nullptr;
    cocos2d::ui::Layout* m_zidozOziFrame = nullptr;
    cocos2d::ui::Text* m_zidozOziText = nullptr;
    cocos2d::Node* m_zidozOziLayer = nullptr;
    cocos2d::Node* m_blazeGlow = nullptr;
    cocos2d::Node* m_multiplierFx = nullptr;
    cocos2d::ui::ImageView* m_meterBackground = nullptr;
    cocos2d::ui::Layout* m_checkeredBox = nullptr;
    cocos2d::ui::ImageView* m_header = nullptr;
    cocos2d::ui::ImageView* m_footer = nullptr;
    cocos2d::ui::Layout* m_objectivePanel = nullptr;
    cocos2d::ui::Text* m_scoreText = nullptr;
    cocos2d::ui::Text* m_scoreBarText = nullptr;
    cocos2d::ui::ImageView* m_coinIcon = nullptr;
    std::unique_ptr<Tavo::KruspImageView> m_objectiveIcon;

    cocostudio::timeline::ActionTimeline* m_multiplierTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_replayTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_zidozOziTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_blazeGlowTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_multiplierFxTimeline = nullptr;
};
