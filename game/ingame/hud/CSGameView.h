#pragma once

// The "GameView" view: it lies behind the heads-up display, keeps its board panel aligned with
// the display's, plays the rainbow when a boost is pressed and parents the boost feedback's
// effect nodes.
//
// CharacterMeterController drives the gem character's meter of the display ("Image_RGBG" with its
// bar and icon) for the rare-gem widgets while their power charges.

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/2d/Node.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class ImageView;
class LoadingBar;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}
namespace Tavo {
class KruspImageView;
}

class CSGameView : public cocos2d::ui::Layout,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler {
public:
    static CSGameView* create() { return CreateScreenNode<CSGameView>(); }
    ~CSGameView() override;

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewUnloaded() override;
    bool HandleMessage(int32_t, void*) override { return false; }
    bool OnBackKey() override { return false; }

    void SetBoostPressed(bool on);
    // The effect nodes the boost slots add (their strikes, flying particles, bursts and texts) go
    // from a slot to gems of the board and parts of the display: they join a pass of their own,
    // which the round draws over the board and the display, where the view itself lies under both.
    static constexpr int kEffectsPass = 7;
    void AddEffect(cocos2d::Node* effect);
    // Whether a shown game view holds such an effect now (without one the pass draws nothing).
    // Asked every frame of a round: it reads the live effects' count the view keeps.
    static bool EffectsShown();
    // An effect ends when it leaves the view (most remove themselves when done).
    void removeChild(cocos2d::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    cocos2d::ui::Layout* GetBoardPanel() const { return m_boardPanel; }
    cocos2d::Node* GetRainbowLayer() const { return m_rainbowLayer; }

private:
    friend CSGameView* CreateScreenNode<CSGameView>();
    CSGameView() { sLatest = this; }

    cocos2d::ui::Layout* m_boardPanel = nullptr;
    cocos2d::ui::Layout* m_rainbowPanel = nullptr;
    cocos2d::Node* m_rainbowLayer = nullptr;
    cocostudio::timeline::ActionTimeline* m_rainbowTimeline = nullptr;
    // The children in the effects' pass.
    int32_t m_liveEffects = 0;
    // The game view made last (the "GameView" view's root while a round is loaded).
    static CSGameView* sLatest;
};

namespace Tavo {

class CharacterMeterController : public cocos2d::Node {
public:
    // Binds to the display, which must be the root of view "GameUI" by now; `characterId` is the
    // current gem character (empty keeps the layout's icon).
    explicit CharacterMeterController(const std::string& characterId = std::string());
    ~CharacterMeterController() override;

    void SetValue(float percent, bool immediate);
    void SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    void SetVisible(bool visible);
    bool IsComplete() const { return m_complete; }
    void Update(float dt);

    float GetDisplayedPercent() const { return m_displayed; }
    float GetTargetPercent() const { return m_target; }

private:
    cocos2d::ui::ImageView* m_background = nullptr;
    cocos2d::ui::LoadingBar* m_bar = nullptr;
    std::unique_ptr<KruspImageView> m_icon;
    int32_t m_state = -1;
    bool m_complete = false;
    bool m_resetPending = false;
    float m_displayed = 0;
    float m_target = 0;
};

} // namespace Tavo
