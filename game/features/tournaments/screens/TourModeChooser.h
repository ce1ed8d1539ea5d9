#pragma once

// The main menu's switch between the normal mode (the weekly leaderboard page) and the
// tournament mode (the tournament lobby page): it asks the main menu to turn the page, follows
// the page the menu settles on, keeps the tournament button locked until the tutorial unlocks
// tournaments, tags the first tournament visits NEW and raises an alert for a tournament that
// started since the player last looked or a reward that waits.

#include <cstdint>
#include <functional>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
}  // namespace cocos2d::ui

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class CLGameplayMode : public cocos2d::ui::Widget,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler {
public:
    enum Mode : int { kNoMode = -1, kNormalMode = 0, kTourMode = 1 };
    // The NEW tag shows until this many tournament visits were counted.
    static constexpr int kNewTagVisits = 5;
    static constexpr int kMsgTourStateChanged = 112;
    static constexpr int kMsgProgressChanged = 123;
    static constexpr int kMsgCatalogueState = 124;
    static constexpr int kMsgTourProgressChanged = 125;
    static constexpr int kMsgStartUnlock = 128;
    static constexpr int kMsgUnlockEnded = 129;
    static constexpr int kMsgNormalPage = 130;
    static constexpr int kMsgTourPage = 132;

    static CLGameplayMode* create() { return CreateScreenNode<CLGameplayMode>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    void SetModeCallbacks(std::function<void()> onNormal, std::function<void()> onTour);
    void SelectMode(int mode, bool instant);
    void PlayUnlockAnimation();
    void ShowLockedTip();
    // The explanation the locked button gives.
    static std::string LockedTipText();
    cocos2d::Node* GetTutorialTarget(int index) const;
    static std::string GetTutorialAsset(int kind);

    int GetMode() const { return m_mode; }
    int GetVisitCount() const { return m_visitCount; }
    bool IsReady() const { return m_ready; }
    bool IsNewTagShown() const;
    bool IsAlertShown() const;

private:
    friend CLGameplayMode* CreateScreenNode<CLGameplayMode>();
    CLGameplayMode() = default;
    void CountVisit();
    void UpdateTourAlert();
    void PlayAnimation(const std::string& name);
    void OnAnimationStarted(const std::string& name);
    void OnAnimationEnded(const std::string& name);

    cocos2d::ui::Button* m_normalButton = nullptr;
    cocos2d::ui::Button* m_tourButton = nullptr;
    cocos2d::ui::ImageView* m_newTag = nullptr;
    cocos2d::ui::Button* m_lockedButton = nullptr;
    cocos2d::ui::Layout* m_tourPanel = nullptr;
    cocos2d::Node* m_tourAlert = nullptr;
    std::function<void()> m_onNormalMode;
    std::function<void()> m_onTourMode;
    bool m_ready = false;
    int m_mode = kNoMode;
    int m_visitCount = 0;
    bool m_visitCounted = false;
    int64_t m_newestStartSeen = 0;
    bool m_rewardAlerted = false;
    cocostudio::timeline::ActionTimeline* m_layoutTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_sheenTimeline = nullptr;
};

}  // namespace Tavo
