#pragma once

#include <functional>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class LoadingBar;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

// What the full-screen wait overlay must offer. The overlay class of the network layer
// implements it on the root of "Common/Layer_NetworkLoader.csb".
class IFullScreenOverlay {
public:
    struct Config {
        bool tapToCancel = false;
        int messageId = 0;  // 0: none
        std::function<void(int messageId, void* payload)> callback;
    };
    virtual ~IFullScreenOverlay() = default;
    virtual void BindMembers() = 0;
    virtual void Configure(const Config& config) = 0;
    // Visible, its looping animation playing.
    virtual void Start() = 0;
    // Actions stopped, hidden, timeline released, message unsubscribed.
    virtual void Stop() = 0;
    virtual void SetMessage(const std::string& text) = 0;
};

// A counter around the network wait overlay: nested Show calls count up, Hide counts down,
// and the overlay goes when the count reaches 0. Only the first Show of a burst configures it.
class FullScreenNetworkLoader {
public:
    static FullScreenNetworkLoader* GetInstance();
    virtual ~FullScreenNetworkLoader() = default;

    void Show(bool tapToCancel, int messageId, std::function<void(int, void*)> callback);
    void SetMessage(const std::string& text);
    void Hide();
    int GetShowCount() const { return m_showCount; }
    bool IsUp() const { return m_layer != nullptr; }

private:
    FullScreenNetworkLoader() = default;
    IFullScreenOverlay* m_layer = nullptr;
    cocos2d::Node* m_node = nullptr;
    int m_showCount = 0;
};

// The loader between two game states: runs the scene manager's job queue, one job a frame,
// shows the percentage done and posts message 5 once the queue is empty.
class CSStateLoader : public cocos2d::ui::Layout,
                      public cocostudio::WidgetCallBackHandlerProtocol,
                      public ICocosViewLifeCycle,
                      public QZ::Messaging::IHandler {
public:
    static CSStateLoader* create() { return CreateScreenNode<CSStateLoader>(); }
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override { unscheduleUpdate(); }
    void OnViewUnloaded() override;
    bool HandleMessage(int32_t, void*) override { return true; }
    void update(float dt) override;

private:
    friend CSStateLoader* CreateScreenNode<CSStateLoader>();
    CSStateLoader() = default;
    int m_total = 0;
    bool m_done = false;
    cocos2d::ui::Text* m_text = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

// The loader of the first state change after start-up: the same job driver with a progress
// bar; it also waits for the partner SDKs before it reports completion.
class CSLoading : public cocos2d::ui::Layout,
                  public cocostudio::WidgetCallBackHandlerProtocol,
                  public ICocosViewLifeCycle,
                  public QZ::Messaging::IHandler {
public:
    static CSLoading* create() { return CreateScreenNode<CSLoading>(); }
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override { unscheduleUpdate(); }
    void OnViewUnloaded() override { unscheduleUpdate(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void update(float dt) override;

private:
    friend CSLoading* CreateScreenNode<CSLoading>();
    CSLoading() = default;
    bool m_finished = false;
    bool m_complete = false;
    int m_total = 0;
    cocos2d::ui::LoadingBar* m_bar = nullptr;
    cocos2d::ui::Text* m_text = nullptr;
};

// A badge with a text and a looping attention animation while visible.
class CLNotificationAlert : public cocos2d::ui::Layout,
                           public cocostudio::WidgetCallBackHandlerProtocol,
                           public ICocosViewLifeCycle,
                           public QZ::Messaging::IHandler {
public:
    static CLNotificationAlert* create() { return CreateScreenNode<CLNotificationAlert>(); }
    ~CLNotificationAlert() override;
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool HandleMessage(int32_t, void*) override { return true; }
    void SetText(const std::string& text);
    void setVisible(bool visible) override;

private:
    friend CLNotificationAlert* CreateScreenNode<CLNotificationAlert>();
    CLNotificationAlert() = default;
    cocos2d::ui::Text* m_text = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

// The percentage a loader shows: done / total, 100 when there is nothing to do.
float LoaderProgressPercent(int total, int remaining);
