#pragma once

// One in-game boost slot: it shows an equipped boost's icon, limit text, progress and state
// animations, turns the player's tap into the boost's "Click" trigger, and shows the boost's
// feedback (strike lines and particles flying from the slot to the cells the boost acts on; the
// boost is told when each particle arrives so that its script changes the gem then).
//
// The boost console fills a slot after activation with Configure (name, boost, rules engine) and
// adds the slot to the boost's listeners. The view's state comes from the boost's limit
// parameters (BoostLimits.h).
//
// Listener names follow the rules engine's boost interface: OnBoostActivated is the boost having
// fired (the press), OnBoostDuduAffected the dudu it acted on, OnBoostActivationRefused a trigger
// whose conditions did not hold, OnBoostVisualArrived/NotifyVisualArrived the arrival of a
// feedback visual, OnBoostStateChanged a change of the round's board events.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/base/Types.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/core/actions/BoostParticleFeedback.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/ingame/boosts/BoostLimits.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d {
class Node;
namespace ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace ui
} // namespace cocos2d
namespace cocostudio::timeline {
class ActionTimeline;
}
namespace KruspCore {
class BoostV2;
class Gem;
class KruspLogic;
} // namespace KruspCore

class CSGameView;
class CSInGameUI;

namespace Tavo {

// The slot's progress display: the boost's ready picture shown in the part that is done, filling
// from the bottom as a bar or, as a sweep, from the left (the engine clips to rectangles only).
class BoostProgressTimer : public cocos2d::Node {
public:
    static BoostProgressTimer* create();
    // The picture that fills, a sprite frame's name; until one is set nothing is drawn.
    void setImage(const std::string& frame);
    void setPercentage(float percent);
    float getPercentage() const { return m_percent; }
    void setBarMode(bool bar);
    bool isBarMode() const { return m_bar; }

private:
    BoostProgressTimer() = default;
    void Refresh();
    // The shown part (clipping its picture), and the picture at the display's whole size.
    cocos2d::ui::Layout* m_fill = nullptr;
    cocos2d::ui::ImageView* m_image = nullptr;
    float m_percent = 0;
    bool m_bar = true;
};

// Particle colours of a gem colour index (1..7; any other gives all zeros), as the comma-separated
// texts the boost's feedback settings take.
std::pair<std::string, std::string> GemColourFeedbackTexts(int32_t colourIndex);

} // namespace Tavo

class CLInGameBoostView : public cocos2d::ui::Widget,
                          public cocostudio::WidgetCallBackHandlerProtocol,
                          public ICocosViewLifeCycle,
                          public QZ::Messaging::IHandler,
                          public KruspCore::IBoostV2Handler,
                          public KruspCore::ITimerLogicTimeChangeHandler,
                          public Tavo::IBoostLimitSlot {
public:
    static constexpr int32_t kMsgPlay = 93;
    static constexpr int32_t kInfoNone = 0, kInfoTimeLoop = 1, kInfoUnlimitedMoves = 2, kInfoUsageCount = 3,
                             kInfoUsageCountOff = 4;
    static constexpr int32_t kProgressNone = 0, kProgressBar = 1, kProgressRadial = 2;

    static CLInGameBoostView* create() { return CreateScreenNode<CLInGameBoostView>(); }
    ~CLInGameBoostView() override;

    // The console's set-up: the boost's name, the boost (may be null) and the round's engine. A slot
    // filled after it was attached sets its boost up at once.
    void Configure(const std::string& boostName, KruspCore::BoostV2* boost, KruspCore::KruspLogic* logic);

    // ---- Life cycle ------------------------------------------------------------------------------
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool HandleMessage(int32_t messageId, void* payload) override;

    // ---- The boost's and the clock's notices -----------------------------------------------------
    void OnTimeChange(int remaining) override;
    void OnBoostDuduAffected(const std::string& boostId, const std::vector<KruspCore::Gem*>& dudu) override;
    void HandleBoostFeedbackQueue(const KruspCore::BoostFeedbackQueue& queue) override;
    void OnBoostActivated(const std::string& boostId) override;
    void OnBoostActivationRefused(const std::string& boostId) override;
    void OnBoostMatch(const std::string& boostId, KruspCore::SwapData* lastSwap) override;
    void OnBoostSpecialGemBlast(const std::string& boostId) override;
    void OnMultiplierChanged(int multiplier) override;
    void OnBoostStateChanged() override { InitOrUpdateState(); }
    void OnBoostForceUIState(const std::string& boostId, bool overrideState, const std::string& state,
                             const std::string& infoType, const std::string& progressType, int value,
                             float amount) override;

    // ---- State -----------------------------------------------------------------------------------
    void SetState(int32_t state) override;
    int32_t GetState() const override { return m_state; }
    void InitOrUpdateState();
    void SetInfoType(int32_t type);
    void SetProgressType(int32_t type);
    void SetProgressBarMode(bool bar) override;
    // Runs the button's tap handling with the view as the sender.
    void PressBoost();
    cocos2d::ui::Layout* GetSlotPanel(int32_t index) const;
    void OnStateAnimationEnded(const std::string& animation);

    // ---- Feedback --------------------------------------------------------------------------------
    void PlayActivatedFeedback();
    void ShowFeedbackVFX(const std::vector<KruspCore::Gem*>& dudu, const cocos2d::Vec2& start,
                         const std::shared_ptr<KruspCore::ActionQueue>& entry);
    void StartVFX(const std::vector<KruspCore::Gem*>& dudu, const cocos2d::Vec2& start, float time, bool showLine,
                  const std::array<float, 4>& startColour, const std::array<float, 4>& endColour,
                  const std::shared_ptr<KruspCore::ActionQueue>& entry);
    void ShowParticleMovement(const cocos2d::Vec2& start, const cocos2d::Vec2& target,
                              const std::shared_ptr<KruspCore::ActionQueue>& entry, float duration);
    void ShowHitFeedback(const cocos2d::Vec2& point);
    void PlayIntro();
    void OnIntroAnimationEnded(const std::string& animation);
    void ShowFloatingTimeText(int32_t seconds);
    // The world point the slot's feedback starts from.
    cocos2d::Vec2 StartPoint() const;
    // Where a feedback particle for (column, row) lands, in world points.
    cocos2d::Vec2 CellTarget(int32_t column, int32_t row) const;

    // ---- For tests and the console -----------------------------------------------------------------
    const std::string& GetBoostName() const { return m_boostName; }
    KruspCore::BoostV2* GetBoost() const { return m_boost; }
    int32_t GetFollowUpState() const { return m_followUpState; }
    int32_t GetSavedState() const { return m_savedState; }
    bool IsTimeUpLocked() const { return m_timeUpLock; }
    bool IsSuspended() const override { return m_suspended; }
    bool IsForcedDisplay() const override { return m_forcedDisplay; }
    const std::string& GetLimitText() const { return m_limitString; }
    Tavo::BoostProgressTimer* GetProgressTimer() const { return m_progress; }
    cocos2d::ui::Button* GetButton() const { return m_button; }
    const std::string& GetLastStateAnimation() const { return m_lastStateAnimation; }
    static int32_t StateFromName(const std::string& name);
    static const std::string& StateName(int32_t state);
    // The boost's art names by kind ("active", "inactive", "unavailable", "press", "proc",
    // "noproc", "supercharge", "superchargepress", "gembacker").
    static std::string BoostArtName(const std::string& boostName, const std::string& kind);
    // The same look in the boost's own game package ("<boost>_Game/Boost_Image_Active.png", the
    // sheet the round loads for each equipped boost); empty for a kind the package has no look for.
    static std::string BoostPackageArtName(const std::string& boostName, const std::string& kind);

private:
    friend CLInGameBoostView* CreateScreenNode<CLInGameBoostView>();
    CLInGameBoostView() = default;

    // IBoostLimitSlot
    void SetLimitText(const std::string& text) override;
    bool HasProgressTimer() const override { return m_progress != nullptr; }
    float GetProgressHeight() const override;
    void SetProgressPercent(float percent) override;
    void SetMovesMarker(bool visible, float y) override;
    void SetBlastMarker(bool visible, float y) override;
    void SetGemVisible(bool visible) override;
    void ShowColourGem(const std::string& colourName) override;
    void SetCrossCollectorActive(bool active) override;
    void PlayExtraTimePresentation(int32_t seconds) override;
    void PostSound(const std::string& event) override;

    void AddButtonListeners();
    void AttachBoost();
    void UpdateBoostIcon(int32_t state);
    bool LoadFrameInto(cocos2d::ui::ImageView* image, const std::string& frame) const;
    // The frame name of the boost's look from its game package, else the plain slot sheet's; empty
    // when neither is loaded.
    std::string HeldBoostArtName(const std::string& kind) const;
    // Loads HeldBoostArtName(kind) into the image; false when neither look is loaded.
    bool LoadBoostArt(cocos2d::ui::ImageView* image, const std::string& kind) const;
    bool HasClickOrMatch() const;
    bool IsOwnBoost(const std::string& name) const { return !m_boostName.empty() && name == m_boostName; }
    cocos2d::Node* EffectParent() const;
    // Adds an effect node to EffectParent() (`parent`): to the game view in its effects' pass.
    void AddEffect(cocos2d::Node* parent, cocos2d::Node* effect) const;
    CSInGameUI* Hud() const;
    CSGameView* GameView() const;
    void StrikeTo(const std::string& layoutFile, const cocos2d::Vec2& start, const cocos2d::Vec2& target,
                  float seconds);
    void OnParticleArrived(cocos2d::Node* carrier, const std::shared_ptr<KruspCore::ActionQueue>& entry);
    void ShowExtraTimeShown();

    std::string m_boostName;
    KruspCore::BoostV2* m_boost = nullptr;
    // What the boost says of itself, refilled by each evaluation of its limits (InitOrUpdateState).
    Tavo::BoostLimitBoost m_limitBoost;
    Tavo::BoostParameterEntries m_limitEntries;
    bool m_evaluatingLimits = false;
    KruspCore::KruspLogic* m_logic = nullptr;
    bool m_timeHandlerAdded = false;
    bool m_attached = false;
    bool m_boostAttached = false;
    int32_t m_state = 0;
    int32_t m_followUpState = 0;
    int32_t m_savedState = 0;
    bool m_forcedDisplay = false;
    bool m_suspended = false;
    bool m_timeUpLock = false;
    std::array<float, 4> m_startColour{};
    std::array<float, 4> m_endColour{};
    std::string m_limitString;
    std::string m_lastStateAnimation;

    cocos2d::ui::Layout* m_slotPanel = nullptr;
    cocos2d::ui::Button* m_button = nullptr;
    cocos2d::ui::ImageView* m_icon = nullptr;
    cocos2d::ui::Layout* m_progressPanel = nullptr;
    cocos2d::ui::Text* m_limitText = nullptr;
    Tavo::BoostProgressTimer* m_progress = nullptr;
    cocos2d::Node* m_timerNode = nullptr;
    cocos2d::Node* m_movesMarker = nullptr;
    cocos2d::ui::ImageView* m_gemBacker = nullptr;
    cocos2d::ui::ImageView* m_gemImage = nullptr;
    cocos2d::ui::Layout* m_conditionsPanel = nullptr;
    cocos2d::Node* m_conditionsNode = nullptr;
    cocos2d::ui::Text* m_conditionText = nullptr;
    cocos2d::Node* m_blastMarker = nullptr;
    cocos2d::Node* m_crossCollector = nullptr;
    cocostudio::timeline::ActionTimeline* m_timerTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_slotTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_conditionsTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_crossTimeline = nullptr;
};

// Until the boost console exists, the display fills its slots itself: the slot views under
// `console`, in order, get the round's boosts in the order the boost logic files them. Slots that
// already show their boost are kept. Answers the number of slots with a boost.
int32_t FillBoostSlots(cocos2d::Node* console, KruspCore::KruspLogic* logic);
