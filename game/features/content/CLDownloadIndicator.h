#pragma once

// A download arrow that plays while it is shown: whoever owns the layout only
// shows or hides the node. Its layout's timeline is loaded when it is attached
// to the scene; without one, or without the animation, only the visibility changes.

#include <cstdint>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class CLDownloadIndicator : public cocos2d::ui::Widget,
                            public cocostudio::WidgetCallBackHandlerProtocol,
                            public ICocosViewLifeCycle,
                            public QZ::Messaging::IHandler {
public:
    static constexpr const char* kLayout = "Common/Layer_DownloadArrow.csb";
    static constexpr const char* kAnimation = "animation_DownloadInProgress";

    static CLDownloadIndicator* create() { return CreateScreenNode<CLDownloadIndicator>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override {}
    void OnViewUnloaded() override {}
    void AttachToScene() override;
    void DetachFromScene() override;
    void setVisible(bool visible) override;
    // The timeline in use (the layout's after AttachToScene); the indicator keeps a reference.
    void SetTimeline(cocostudio::timeline::ActionTimeline* timeline);
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

private:
    friend CLDownloadIndicator* CreateScreenNode<CLDownloadIndicator>();
    CLDownloadIndicator() = default;
    ~CLDownloadIndicator() override;
    void ReleaseTimeline();

    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

using CLDownloadIndicatorReader = CocosScreenReader<CLDownloadIndicator>;

// Registers "CLDownloadIndicatorReader" with the layout loader.
void RegisterDownloadIndicatorReader();

} // namespace Tavo
