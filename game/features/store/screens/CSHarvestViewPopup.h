#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d {
class Node;
class VexAnimNode;
}  // namespace cocos2d

namespace cocostudio::timeline {
class ActionTimeline;
}  // namespace cocostudio::timeline

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class LoadingBar;
class Text;
}  // namespace cocos2d::ui

namespace Tavo {

// What the harvest view shows of one offered rare gem.
struct HarvestOfferInfo {
    std::string displayName;
    std::string description;
    std::string offerSound, acceptSound, declineSound;
    int32_t baseCost = 0;
    // The price of each step of a streak; the last one holds past its end.
    std::vector<int32_t> streakPrices;
    int32_t streakCount = 0;
    // The gem's picture: a sprite-sheet frame, a file, or (an animated picture) an animation
    // file whose pictures are named without the gem's name; empty for none.
    std::string picturePath;
    bool pictureIsFrame = false;
    bool pictureIsAnimation = false;

    // The streak's price: the step of the current streak, the last step past the end.
    int32_t StreakPrice() const;
    // The progress over the streak in per cent, 0 to 100.
    float StreakProgress() const;
};

// The offer of a rare gem before a round, as the rare-gem offer controller makes it: the gem,
// what the offer says, and what accepting or declining it does.
class IHarvestOfferController {
public:
    virtual ~IHarvestOfferController() = default;
    virtual std::string GetGemName() const = 0;
    virtual bool IsFreeOffer() const = 0;
    // Loads the gem's art and describes the offer.
    virtual HarvestOfferInfo LoadOffer(const std::string& gemName) = 0;
    virtual bool ResourceExists(const std::string& path) const = 0;
    // Pays for and equips the gem for the next round.
    virtual void EquipGem(const std::string& gemName, int32_t price) = 0;
    // Reports the declined offer, takes the offered gem off and equips none.
    virtual void DeclineGem(const std::string& gemName) = 0;
    // The launch flags: set by live-ops offers and grants ("Mossel"), by inventory grants, shares
    // and gift validation ("Items").
    virtual bool FromLiveOps() const = 0;
    virtual bool FromInventoryGrant() const = 0;
    // The boost loadout, entered under this name.
    virtual void ShowBoostLoadout(const std::string& entryName) = 0;
    // Back to the main menu (closing every popup); a tournament round gets its entry cost back
    // and its tournament screen again.
    virtual void ReturnToMainMenu() = 0;
    virtual void UnloadResources() = 0;
};

// The data of the "HarvestView" view: the offer's controller.
class HarvestViewData : public CocosViewData {
public:
    explicit HarvestViewData(std::shared_ptr<IHarvestOfferController> controller) : controller(std::move(controller)) {}
    std::shared_ptr<IHarvestOfferController> controller;
};

// The rare-gem offer before a round ("HarvestView"): the gem with its name, description,
// picture and price in coins (a streak shows its discounted price beside the base price and a
// progress bar); the player activates it for the next round, refuses it and goes on, or backs
// out to the main menu (the close button and the back key).
class CSHarvestViewPopup : public cocos2d::ui::Widget,
                           public cocostudio::WidgetCallBackHandlerProtocol,
                           public ICocosViewLifeCycle {
public:
    static CSHarvestViewPopup* create() { return CreateScreenNode<CSHarvestViewPopup>(); }
    ~CSHarvestViewPopup() override;

    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool OnBackKey() override;

    void ActivateNow();
    // Go-on set continues to the boost loadout; clear backs out to the main menu.
    void DeclineOffer(bool goOn);
    int32_t GetPrice() const { return m_price; }
    const HarvestOfferInfo* GetOffer() const { return m_offer.get(); }
    // The gem's animated picture while it plays.
    cocos2d::VexAnimNode* GetAnimation() const { return m_animation; }
    // The rays behind the gem and the timeline that turns them (from their own layout file).
    cocos2d::Node* GetGodrays() const { return m_godrays; }
    cocostudio::timeline::ActionTimeline* GetGodraysTimeline() const { return m_timeline; }

private:
    friend CSHarvestViewPopup* CreateScreenNode<CSHarvestViewPopup>();
    CSHarvestViewPopup();
    void SetupOfferView();
    void SetupPrices();
    void SetupPicture();
    void PlayAnimation(cocos2d::ui::Layout* holder);
    void StopAnimation();
    void ContinueToBoostLoadout();
    static void PostSound(const std::string& name);

    cocos2d::ui::Button* m_activate = nullptr;
    cocos2d::ui::Button* m_noThanks = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Text* m_gemName = nullptr;
    cocos2d::ui::Text* m_gemInfo = nullptr;
    cocos2d::ui::Layout* m_basePanel = nullptr;
    cocos2d::ui::Text* m_basePrice = nullptr;
    cocos2d::ui::Layout* m_currentPanel = nullptr;
    cocos2d::ui::Text* m_currentPrice = nullptr;
    cocos2d::ui::Layout* m_streakPanel = nullptr;
    cocos2d::ui::Text* m_streakPrice = nullptr;
    cocos2d::ui::ImageView* m_limitedTimeImage = nullptr;
    cocos2d::ui::LoadingBar* m_progress = nullptr;
    // Retained from activation until the view is unloaded.
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    cocos2d::Node* m_godrays = nullptr;
    std::shared_ptr<IHarvestOfferController> m_controller;
    std::unique_ptr<HarvestOfferInfo> m_offer;
    std::string m_gem;
    int32_t m_price = 0;
    // Retained while it plays under the gem holder.
    cocos2d::VexAnimNode* m_animation = nullptr;
};

}  // namespace Tavo

using CSHarvestViewPopupReader = CocosScreenReader<Tavo::CSHarvestViewPopup>;
