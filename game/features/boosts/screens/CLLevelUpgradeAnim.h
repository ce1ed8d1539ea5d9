#pragma once

// The ready-to-upgrade animation of a boost card ("FileNode_ReadyToUpgrade" in the card layouts):
// plays a named animation of "Scene_Boost/Layer_ReadyToUpgrade.csb" on itself, looping.

#include <string>

#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

class CLLevelUpgradeAnim : public cocos2d::ui::Widget,
                           public cocostudio::WidgetCallBackHandlerProtocol,
                           public ICocosViewLifeCycle {
public:
    static constexpr const char* kLayout = "Scene_Boost/Layer_ReadyToUpgrade.csb";

    static CLLevelUpgradeAnim* create() { return CreateScreenNode<CLLevelUpgradeAnim>(); }
    ~CLLevelUpgradeAnim() override;

    // Loads the timeline when the view activates the element.
    void LoadMembers() override;
    // Stops and releases the timeline.
    void OnViewUnloaded() override;

    // Plays the named animation looping, from its first frame; nothing without a timeline or
    // without an animation of that name (a running one is left as it is).
    void PlayAnimation(const std::string& name);
    // The animation last started; empty when none.
    const std::string& GetPlayingAnimation() const { return mPlaying; }

private:
    friend CLLevelUpgradeAnim* CreateScreenNode<CLLevelUpgradeAnim>();
    CLLevelUpgradeAnim() = default;

    cocostudio::timeline::ActionTimeline* mTimeline = nullptr;
    std::string mPlaying;
};

using CLLevelUpgradeAnimReader = CocosScreenReader<CLLevelUpgradeAnim>;
