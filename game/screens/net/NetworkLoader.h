#pragma once

// The dimmed full-screen layer shown while the game waits for a server
// answer: a looping loader animation, an optional text and, when allowed, a
// hint that a tap ends the wait. The full-screen loader counts, shows and
// removes it; the layer itself knows no task and has no time-out.
//
// It may also end on a numbered message: while it is up it listens to the
// close message of its info and hands it to the info's callback.

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

struct NetworkLoaderInfo {
    bool tapToCancel = false;
    int closeMessageId = 0;  // 0: none
    std::function<void(int messageId, void* payload)> onMessage;
};

// The layout's root is a panel (the generated layout makes the root itself the
// touch-taking scrim), so the layer is a Layout.
class NetworkLoader : public cocos2d::ui::Layout,
                      public cocostudio::WidgetCallBackHandlerProtocol,
                      public ICocosViewLifeCycle,
                      public QZ::Messaging::IHandler,
                      public IFullScreenOverlay {
public:
    static constexpr const char* kAnimation = "animation_Network_Loader";

    static NetworkLoader* create() { return CreateScreenNode<NetworkLoader>(); }
    ~NetworkLoader() override;

    void LoadMembers() override;
    void OnViewUnloaded() override;
    bool OnBackKey() override { return true; }

    void SetLoaderInfo(std::unique_ptr<NetworkLoaderInfo> info);
    const NetworkLoaderInfo* GetLoaderInfo() const { return m_info.get(); }
    void SetMessage(const std::string& text) override;
    void StartAnimation();
    void StopAnimation();

    bool HandleMessage(int32_t messageId, void* payload) override;

    // The full-screen loader's side.
    void BindMembers() override { LoadMembers(); }
    void Configure(const Config& config) override;
    void Start() override { StartAnimation(); }
    void Stop() override;

private:
    friend NetworkLoader* CreateScreenNode<NetworkLoader>();
    NetworkLoader() = default;
    void OnScrimTapped();
    void Unsubscribe();

    cocos2d::ui::Text* m_loadingText = nullptr;
    cocos2d::ui::Text* m_tapToCancelText = nullptr;
    std::unique_ptr<NetworkLoaderInfo> m_info;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    cocos2d::ui::Widget* m_scrim = nullptr;
};

// Registers the readers of this folder's screen classes ("NetworkLoaderReader").
void RegisterNetScreenReaders();
