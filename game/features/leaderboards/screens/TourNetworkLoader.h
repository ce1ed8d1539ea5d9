#pragma once

// The layer that covers tournament content while it loads or after its request failed: a mode
// plays the mode's animation, writes the text into the mode's label and sets what the refresh
// button does.

#include <cstdint>
#include <functional>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/gameend/GameEndLayers.h"

namespace cocos2d::ui {
class Button;
class Text;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

enum TourLoaderMode : int32_t {
    kTourLoaderOff = 0,
    kTourLoaderLoading = 1,
    kTourLoaderNoWifi = 2,
    kTourLoaderError = 3,
    kTourLoaderInfo = 4,
    kTourLoaderHackerBan = 5,
};

class CLTourNetworkLoader : public cocos2d::ui::Widget,
                            public cocostudio::WidgetCallBackHandlerProtocol,
                            public ICocosViewLifeCycle,
                            public QZ::Messaging::IHandler,
                            public IGameEndTourErrorLayer {
public:
    using RefreshAction = std::function<void(cocos2d::Ref*)>;
    static CLTourNetworkLoader* create() { return CreateScreenNode<CLTourNetworkLoader>(); }
    // The animation of a mode; null for a mode outside the table.
    static const char* AnimationOf(int32_t mode);

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override {}
    void DetachFromScene() override {}

    void SetState(int32_t mode, const std::string& text, RefreshAction action);
    // The results screen's form of SetState.
    void ShowTourError(int state, const std::string& text, std::function<void()> refresh) override;
    int32_t GetMode() const { return m_mode; }
    bool HasRefreshAction() const { return static_cast<bool>(m_action); }
    // Presses the refresh button (the action when there is one).
    void PressRefresh();
    cocos2d::ui::Text* GetErrorText() const { return m_errorText; }
    cocos2d::ui::Text* GetGenericErrorText() const { return m_genericText; }
    cocos2d::ui::Text* GetLoadingText() const { return m_loadingText; }

private:
    friend CLTourNetworkLoader* CreateScreenNode<CLTourNetworkLoader>();
    CLTourNetworkLoader() = default;
    ~CLTourNetworkLoader() override;

    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    cocos2d::ui::Text* m_errorText = nullptr;
    cocos2d::ui::Text* m_genericText = nullptr;
    cocos2d::ui::Text* m_loadingText = nullptr;
    cocos2d::ui::Button* m_refresh = nullptr;
    RefreshAction m_action;
    int32_t m_mode = kTourLoaderOff;
    std::string m_text;
};

}  // namespace Tavo
