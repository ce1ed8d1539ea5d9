#pragma once

// The tutorial's screens: the overlay of the view "ftue" (CSFTUEScene) on which the flow
// controller shows each step, and the welcome screen of the view "TutorialView"
// (TutorialWelcome). FtueSceneViews connects the controller to the screen manager's views.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/features/ftue/controller/FTUEFlowController.h"
#include "game/features/ftue/controller/FtueOverlay.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Layout;
class Text;
}
namespace cocostudio::timeline {
class ActionTimeline;
}
class CLArrow;
class CLTipHand;

namespace Tavo {

// The controller handed to the view "ftue" when a flow shows it.
class FtueControllerData : public CocosViewData {
public:
    explicit FtueControllerData(FTUEFlowController* controller) : controller(controller) {}
    FTUEFlowController* controller;
};

class CSFTUEScene : public cocos2d::ui::Widget,
                    public cocostudio::WidgetCallBackHandlerProtocol,
                    public ICocosViewLifeCycle,
                    public QZ::Messaging::IHandler,
                    public IFtueOverlay {
public:
    static constexpr const char* kLayout = "Scene_FTUE/Scene_FTUE.csb";
    static constexpr const char* kUpdateKey = "FtueOverlayUpdate";
    // The room above and below the lines of a message without a button.
    static constexpr float kMessageMargin = 16.0f;
    static CSFTUEScene* create() { return CreateScreenNode<CSFTUEScene>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void OnViewUnloaded() override;

    void SetController(FTUEFlowController* controller) { m_controller = controller; }
    // What the skip button does after it ended the flow (finish the whole tutorial).
    void SetSkipAction(std::function<void()> action) { m_skipAction = std::move(action); }

    // IFtueOverlay
    void SetScrimVisible(bool visible) override;
    void ShowClearScrim() override;
    void SetOverlayVisible(bool visible) override;
    void ShowMessage(const std::string& text, int32_t boxType, bool hasPostScrim, bool hasIntro, float posY,
                     float targetOpacity, float targetDuration) override;
    void CloneWidget(cocos2d::ui::Widget* widget, FTUE_ARROW arrow, const std::shared_ptr<FTUEAnimData>& anim) override;
    bool ShowExtraPanel(int32_t panel) override;
    void HideStep() override;

    // The pointing hand of the tutorial board at an overlay point, scaled to `size` points.
    void ShowTipHand(const std::string& animation, const cocos2d::Vec2& position, const cocos2d::Vec2& anchor, float size);
    // The end of one of the view's animations: after the box's intro, its button's animation and sheen.
    void OnAnimationEnd(const std::string& animation);

    // The per-frame work: copies follow their screen widgets, the scrim fades in.
    void UpdateOverlay(float seconds);
    // A touch on the overlay's elements or copies; only the end of a touch counts.
    void OnTouch(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    // The screen widget of the topmost copy under the point (but `except`) that reacts to a click.
    cocos2d::ui::Widget* ReactiveTargetAt(const cocos2d::Vec2& point, const cocos2d::ui::Widget* except) const;
    size_t GetCloneCount() const { return m_clones.size(); }
    int32_t GetScrimOpacity() const;
    CLArrow* GetArrow() const { return m_arrow; }
    CLTipHand* GetTipHand() const { return m_tipHand; }

private:
    friend CSFTUEScene* CreateScreenNode<CSFTUEScene>();
    CSFTUEScene() = default;
    ~CSFTUEScene() override;
    void Tap();
    void RestoreMessageBox();
    // The message box, its background and the message's place for a box this tall (the
    // background must be there).
    void SetMessageBoxHeight(float height);

    FTUEFlowController* m_controller = nullptr;
    std::function<void()> m_skipAction;
    std::map<cocos2d::ui::Widget*, cocos2d::ui::Widget*> m_clones;  // copy -> screen widget (retained)
    cocos2d::ui::Widget* m_container = nullptr;
    cocos2d::ui::Widget* m_scrim = nullptr;
    cocos2d::ui::Widget* m_postScrim = nullptr;
    cocos2d::ui::Widget* m_info = nullptr;
    cocos2d::ui::Widget* m_messageBox = nullptr;
    cocos2d::ui::Widget* m_messageBackground = nullptr;
    cocos2d::ui::Text* m_message = nullptr;
    cocos2d::ui::Button* m_skip = nullptr;
    CLTipHand* m_tipHand = nullptr;
    CLArrow* m_arrow = nullptr;
    cocostudio::timeline::ActionTimeline* m_targetTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_sheenTimeline = nullptr;
    float m_textWidth = 0, m_textHeight = 0, m_boxHeight = 0;
    cocos2d::ui::Button* m_boxButtons[4] = {};
    float m_scrimTarget = 0, m_fadeDuration = 0, m_fadeElapsed = 0;
    int32_t m_boxType = 4;
};

// What the welcome screen's buttons do; the application provides it.
struct TutorialWelcomeActions {
    Tavo::Seam<void()> skip{"TutorialWelcomeActions::skip"};          // to the main menu, the tutorial counted as seen
    Tavo::Seam<void()> tutorial{"TutorialWelcomeActions::tutorial"};  // into the tutorial round
    Tavo::Seam<void()> proceed{"TutorialWelcomeActions::proceed"};    // after a tutorial round: to the main menu
    Tavo::Seam<void()> replay{"TutorialWelcomeActions::replay"};  // after a tutorial round: the tutorial round again
    Tavo::Seam<void()> skipTapped{
        "TutorialWelcomeActions::skipTapped"};  // after skip, for the skip button only (not the back key)
};
void SetTutorialWelcomeActions(TutorialWelcomeActions actions);

class TutorialWelcome : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public QZ::Messaging::IHandler {
public:
    static constexpr const char* kLayout = "Scene_Tutorial/Scene_Tutorial.csb";
    static TutorialWelcome* create() { return CreateScreenNode<TutorialWelcome>(); }
    // 0 "btn_tutorial", 1 "btn_skip", otherwise empty.
    static std::string GetTutorialElementName(int32_t index);

    static constexpr const char* kStartAnimation = "animation_Tutorial_Start";
    bool HandleMessage(int32_t, void*) override { return true; }
    // Binds the buttons and keeps the layout's timeline.
    void LoadMembers() override;
    // The menu music, the back key, and the invitation's animation looping.
    void AttachToScene() override;
    void OnViewUnloaded() override;
    bool OnBackKey() override;
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

private:
    friend TutorialWelcome* CreateScreenNode<TutorialWelcome>();
    TutorialWelcome() = default;
    ~TutorialWelcome() override;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

// The quest board's introduction, the popup "VKQFTUE": its one button closes it (which ends the
// quest-board tutorial's waiting step) and opens the board. It keeps no record of being seen.
class CSVKQFTUE : public cocos2d::ui::Widget,
                  public cocostudio::WidgetCallBackHandlerProtocol,
                  public ICocosViewLifeCycle,
                  public QZ::Messaging::IHandler {
public:
    static constexpr const char* kView = "VKQFTUE";
    static CSVKQFTUE* create() { return CreateScreenNode<CSVKQFTUE>(); }
    // "COCOS_SCENE_VKQ_FTUE_" and the art-resolution folder upper-cased ("2x": ..._2X).
    static std::string ResourceGroupName(const std::string& resolutionFolder);

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void OnGetStarted();

private:
    friend CSVKQFTUE* CreateScreenNode<CSVKQFTUE>();
    CSVKQFTUE() = default;
    cocos2d::ui::Button* m_getStarted = nullptr;
};

// The controller's view of the screen manager: the view "ftue" and the widgets of other views.
class FtueSceneViews : public IFtueViews {
public:
    explicit FtueSceneViews(std::function<void()> skipAction) : m_skipAction(std::move(skipAction)) {}
    IFtueOverlay* ShowOverlay(FTUEFlowController& controller) override;
    void HideOverlay() override;
    cocos2d::ui::Widget* FindWidget(const std::string& viewName, const std::string& widgetName) override;
    void RestoreWidget(cocos2d::ui::Widget* widget) override;
    // The overlay while the view "ftue" is loaded.
    static CSFTUEScene* FindOverlay();

private:
    std::function<void()> m_skipAction;
};

void RegisterFtueScreenReaders();

} // namespace Tavo
