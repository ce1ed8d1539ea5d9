#pragma once

#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d {
class Scheduler;
}
namespace cocos2d::ui {
class ImageView;
class LoadingBar;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class ToasterInfo;
class ToasterView;
class SceneToaster;

// Opens the toaster scene while toasters are active (messages 162 / 163) and runs the tick that
// fetches the next toaster and times how long it stays: three ticks shown, then its outro.
class ToasterViewHandler : public QZ::Messaging::IHandler {
public:
    static constexpr float kTickSeconds = 1.0f;
    static constexpr const char* kTickKey = "Toast1Sec";

    ToasterViewHandler();
    ~ToasterViewHandler() override;
    void Subscribe();
    void SetupAndShowToasterScene();
    void HideToasterScene();
    void Tick(float dt);
    bool IsTicking() const;
    bool HandleMessage(int32_t messageId, void* payload) override;
    static SceneToaster* FindScene();

private:
    void StopTick();
    // The scheduler the tick runs on, retained while it runs (it may outlive the engine).
    cocos2d::Scheduler* m_scheduler = nullptr;
};

// The banner: texts, progress bar and backers of one toaster; a tap runs its deep link.
class ToasterView : public cocos2d::ui::Layout,
                    public cocostudio::WidgetCallBackHandlerProtocol,
                    public ICocosViewLifeCycle,
                    public QZ::Messaging::IHandler {
public:
    static ToasterView* create() { return CreateScreenNode<ToasterView>(); }
    void LoadMembers() override;
    bool HandleMessage(int32_t, void*) override { return true; }

    bool SetToaster(std::shared_ptr<ToasterInfo> toaster);
    const std::shared_ptr<ToasterInfo>& GetCurrentToaster() const { return m_toaster; }
    void SetTapEnabled(bool enabled);
    void SetViewForCurrentlyShowingToaster();
    bool IsCompleted() const { return m_completed; }
    bool IsTapped() const { return m_tapped; }
    // The tap on a toaster with a deep link (the tap panel's listener).
    void OnTap();

private:
    friend ToasterView* CreateScreenNode<ToasterView>();
    ToasterView() = default;
    std::shared_ptr<ToasterInfo> m_toaster;
    cocos2d::ui::ImageView* m_featureIcon = nullptr;
    cocos2d::ui::ImageView* m_taskIcon = nullptr;
    cocos2d::ui::ImageView* m_pinkBacker = nullptr;
    cocos2d::ui::ImageView* m_greenBacker = nullptr;
    cocos2d::ui::LoadingBar* m_loadingBar = nullptr;
    cocos2d::ui::Text* m_loadingText = nullptr;
    cocos2d::ui::Text* m_header = nullptr;
    cocos2d::ui::Text* m_centredHeader = nullptr;
    cocos2d::ui::Text* m_taskCount = nullptr;
    cocos2d::ui::Layout* m_tapPanel = nullptr;
    cocos2d::ui::Layout* m_progressPanel = nullptr;
    bool m_completed = false;
    bool m_tapped = false;
};

// The layer above the menus that plays a toaster's intro, idle and outro.
// States: 0 idle, 1 intro playing, 2 shown, 3 outro playing.
class SceneToaster : public cocos2d::ui::Layout,
                     public cocostudio::WidgetCallBackHandlerProtocol,
                     public ICocosViewLifeCycle,
                     public QZ::Messaging::IHandler {
public:
    static constexpr const char* kIntro = "animationToaster_Intro";
    static constexpr const char* kOutro = "animationToaster_Outro";
    static constexpr const char* kIdle = "animationToaster_idle";
    static constexpr const char* kCompletedIntro = "animation_Toaster_MissionCompleted";
    static constexpr const char* kCompletedOutro = "animation_Toaster_MissionCompleted_Outro";

    static SceneToaster* create() { return CreateScreenNode<SceneToaster>(); }
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override { SetState(0); }
    bool HandleMessage(int32_t, void*) override { return true; }

    void SetState(int state);
    int GetState() const { return m_state; }
    void ShowToaster(std::shared_ptr<ToasterInfo> toaster);
    bool IsShowingToaster() const;
    // The toaster on the banner, taken off it untracked (the banner left empty and idle); null
    // when none shows or its outro has begun.
    std::shared_ptr<ToasterInfo> TakeBackToaster();
    // The intro of either variant leads to state 2, the outro of either variant to state 0.
    void OnAnimationEnd(const std::string& name);
    int GetTickCount() const { return m_tickCount; }
    void SetTickCount(int count) { m_tickCount = count; }
    ToasterView* GetToasterView() const { return m_view; }

private:
    friend SceneToaster* CreateScreenNode<SceneToaster>();
    SceneToaster() = default;
    void PlayOnce(const std::string& name);

    int m_state = 0;
    int m_tickCount = 0;
    ToasterView* m_view = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

void RegisterToasterReaders();

} // namespace Tavo
