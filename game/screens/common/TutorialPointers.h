#pragma once

#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Layout;
}
namespace cocostudio::timeline {
class ActionTimeline;
}

// The pointers of the first-time flows: a hand that shows a swipe or a tap, and an arrow that
// sticks to one edge of a target widget and follows it every frame.

class CLTipHand : public cocos2d::ui::Widget,
                  public cocostudio::WidgetCallBackHandlerProtocol,
                  public ICocosViewLifeCycle,
                  public QZ::Messaging::IHandler {
public:
    static constexpr const char* kLayout = "Scene_FTUE/Layer_TipHand.csb";
    // The hand points at the round's board, which is drawn over the engine's scene: it is drawn
    // in a pass of its own, which the round draws after the board.
    static constexpr int kRenderPass = 4;
    static CLTipHand* create() { return CreateScreenNode<CLTipHand>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    // Shows the panel of that animation only (none for a name outside the table) and loops it.
    void PlayAnimation(const std::string& name);

private:
    friend CLTipHand* CreateScreenNode<CLTipHand>();
    CLTipHand() = default;
    ~CLTipHand() override;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

class CLArrow : public cocos2d::ui::Widget,
                public cocostudio::WidgetCallBackHandlerProtocol,
                public ICocosViewLifeCycle,
                public QZ::Messaging::IHandler {
public:
    static constexpr const char* kLayout = "Scene_FTUE/Layer_Arrow.csb";
    static constexpr const char* kUpdateKey = "ArrowUpdate";
    enum Side { kNone = 0, kLeft = 1, kRight = 2, kAbove = 3, kBelow = 4 };

    static CLArrow* create() { return CreateScreenNode<CLArrow>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    // The caller keeps the target alive until Hide.
    void PointAt(int side, cocos2d::ui::Widget* target);
    void Hide();
    void UpdatePosition();
    int GetSide() const { return m_side; }
    // The widget it points at (null while hidden).
    const cocos2d::ui::Widget* GetTarget() const { return m_target; }

private:
    friend CLArrow* CreateScreenNode<CLArrow>();
    CLArrow() = default;
    ~CLArrow() override;
    void PlayAnimation(const std::string& name);
    // Turns the arrow to point from that side at its target.
    void TurnTo(int side);
    // How far past its length the arrow's bob carries it from the target (its layout's track).
    static constexpr float kBobReach = 10.0f;

    cocos2d::ui::Layout* m_panel = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    cocos2d::ui::Widget* m_target = nullptr;
    int m_side = kNone;
    // The side it stands on: the asked one, or the opposite where that runs out of the window.
    int m_shownSide = kNone;
};

void RegisterTutorialPointerReaders();
