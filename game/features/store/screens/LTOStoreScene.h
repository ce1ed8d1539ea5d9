#pragma once

#include <memory>
#include <string>

#include "game/features/store/screens/StoreScene.h"

namespace cocos2d {
class Node;
}
namespace cocostudio::timeline {
class ActionTimeline;
}
namespace cocos2d::ui {
class Layout;
class Text;
}  // namespace cocos2d::ui

namespace Tavo {

class ProductInfoGroup;

// The limited-time store, view "LTOStore": the products of the catalogue's merged limited-time
// group in one list under a sale banner with the group's description and a countdown. Every
// product it shows carries the store section "LTO", so a purchase started here is marked as a
// limited-time one. It has no tabs; buying works as in the store.
class LTOStoreScene : public StoreScene {
public:
    static LTOStoreScene* create() { return CreateScreenNode<LTOStoreScene>(); }

    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void Close() override;
    void ShowTab(const std::string&) override {}

    // Fills the list (once, when first shown).
    void Fill();
    // The banner: the group's description with its "[TIMER]" replaced by the time left.
    void UpdateSaleTimer();
    // 0 "animation_1Entry", 1 "animation_2Entries", 2 "animation_default"; others nothing.
    void PlayEntryAnimation(int variant);
    void UpdateTick(float dt);
    // The scene's own timeline (its entry animations) and the banner clock's (null when the
    // layout cannot be read).
    cocostudio::timeline::ActionTimeline* GetSceneTimeline() const { return m_sceneTimeline; }
    cocostudio::timeline::ActionTimeline* GetClockTimeline() const { return m_clockTimeline; }
    std::string GetBannerText() const;
    bool IsBannerShown() const;
    // The banner's clock ticks from the moment the banner shows.
    bool IsTimerTicking() const { return m_timerTicking; }

private:
    friend LTOStoreScene* CreateScreenNode<LTOStoreScene>();
    LTOStoreScene() = default;
    ~LTOStoreScene() override;
    void ReleaseTimelines();

    cocos2d::ui::Text* m_bannerText = nullptr;
    cocos2d::ui::Layout* m_banner = nullptr;
    cocos2d::Node* m_templateCell = nullptr;
    cocos2d::Node* m_timerIcon = nullptr;
    std::shared_ptr<ProductInfoGroup> m_group;
    cocostudio::timeline::ActionTimeline* m_sceneTimeline = nullptr;  // retained
    cocostudio::timeline::ActionTimeline* m_clockTimeline = nullptr;  // retained
    bool m_timerTicking = false;
    bool m_filled = false;
};

}  // namespace Tavo

using LTOStoreSceneReader = CocosScreenReader<Tavo::LTOStoreScene>;
