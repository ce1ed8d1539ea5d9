#pragma once

// The reward parts of the tournament information and leaderboard popup: the information panel
// ("Tournament_Info": participants, the requirements and rules box, one cell per reward tier),
// the reward-tier cell, the reward of a leaderboard row ("LB_Reward": one currency and one rare
// gem inline, anything else as the product's chest) and the rank-tier background node.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class ImageView;
class Layout;
class ListView;
class Text;
}  // namespace cocos2d::ui

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class KruspImageView;
class RewardElement;
class TourTier;

// A product's reward elements split for display, keeping their order: rare gems ("gem") and
// currencies (any other non-empty type); an element with an empty type is in neither.
struct TourRewardSplit {
    std::vector<std::shared_ptr<RewardElement>> gems;
    std::vector<std::shared_ptr<RewardElement>> currencies;
};
TourRewardSplit SplitTourRewards(const std::vector<std::shared_ptr<RewardElement>>& elements);

// "1st", "4th-10th": the ranks a tier covers.
std::string TourTierTitle(int minRank, int maxRank);

// One reward tier in the information panel's list: the ranks, the product's image and its
// rewards, one shown large or several stacked.
class CLTourInfoRewardElement : public cocos2d::ui::Widget,
                                public cocostudio::WidgetCallBackHandlerProtocol,
                                public ICocosViewLifeCycle,
                                public QZ::Messaging::IHandler {
public:
    static CLTourInfoRewardElement* create() { return CreateScreenNode<CLTourInfoRewardElement>(); }
    ~CLTourInfoRewardElement() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override {}
    void DetachFromScene() override {}

    void SetTier(const std::shared_ptr<TourTier>* tier);
    std::string GetTitleText() const;
    cocos2d::ui::Layout* GetRewardContainer() const { return m_container; }
    // The reward items placed in the container, in the order they were made.
    const std::vector<cocos2d::Node*>& GetItems() const { return m_items; }

private:
    friend CLTourInfoRewardElement* CreateScreenNode<CLTourInfoRewardElement>();
    CLTourInfoRewardElement();
    void ShowLarge(const std::shared_ptr<RewardElement>& reward);
    void ShowList(const TourRewardSplit& split);
    // A rare-gem item, or a currency item: the large one alone, the small one in a list.
    cocos2d::Node* MakeItem(const std::shared_ptr<RewardElement>& reward, bool small);

    const std::shared_ptr<TourTier>* m_tier = nullptr;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::Layout* m_container = nullptr;
    std::unique_ptr<KruspImageView> m_tierImage;
    std::vector<cocos2d::Node*> m_items;
};

// The information tab: built the first time it shows after being attached, animated each time
// it comes into view.
class CLTourInfo : public cocos2d::ui::Widget,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler {
public:
    static constexpr const char* kNoRules = "No Rules, Just Play!";
    static CLTourInfo* create() { return CreateScreenNode<CLTourInfo>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override {}
    void DetachFromScene() override;
    void setVisible(bool visible) override;

    bool IsBuilt() const { return m_built; }
    // The animation the last show played, empty when it played none.
    const std::string& GetLastAnimation() const { return m_lastAnimation; }
    // The rows the requirements box holds (requirements first, then rules), and the divider.
    const std::vector<cocos2d::ui::Widget*>& GetBoxRows() const { return m_boxRows; }
    cocos2d::Node* GetDivider() const { return m_divider; }
    cocos2d::ui::ListView* GetRewardList() const { return m_list; }

private:
    friend CLTourInfo* CreateScreenNode<CLTourInfo>();
    CLTourInfo() = default;
    void Build();
    void LayOutRequirements(const std::vector<std::string>& requirements, const std::vector<std::string>& rules);
    // Places one block of rows in the share [bottom, bottom + share) of the box.
    void PlaceBlock(const std::vector<cocos2d::ui::Widget*>& rows, const std::vector<float>& heights, float sum,
                    float bottom, float share);

    std::vector<std::shared_ptr<TourTier>> m_shownTiers;
    CLTourInfoRewardElement* m_dummy = nullptr;
    cocos2d::Size m_cellSize;
    cocos2d::ui::ListView* m_list = nullptr;
    std::vector<cocos2d::ui::Widget*> m_boxRows;
    cocos2d::Node* m_divider = nullptr;
    bool m_built = false;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    std::string m_lastAnimation;
};

// What a leaderboard row's rank earns.
class CLTourLeaderboardReward : public cocos2d::ui::Widget,
                                public cocostudio::WidgetCallBackHandlerProtocol,
                                public ICocosViewLifeCycle,
                                public QZ::Messaging::IHandler {
public:
    static CLTourLeaderboardReward* create() { return CreateScreenNode<CLTourLeaderboardReward>(); }
    ~CLTourLeaderboardReward() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override {}
    void DetachFromScene() override {}

    // False when the tier's product grants nothing (the row then hides the whole cell).
    bool SetReward(const std::shared_ptr<TourTier>* tier, bool showRewardPanel);
    cocos2d::ui::ImageView* GetBackground() const { return m_background; }
    cocos2d::Node* GetRewardPanel() const { return m_rewardPanel; }
    cocos2d::Node* GetGemItem() const { return m_gemItem; }
    cocos2d::Node* GetCurrencyItem() const { return m_currencyItem; }
    // True when the last SetReward drew the product's chest.
    bool IsChestShown() const { return m_chestShown; }

private:
    friend CLTourLeaderboardReward* CreateScreenNode<CLTourLeaderboardReward>();
    CLTourLeaderboardReward();
    void PlayOnce(const char* animation);
    void PlaceGem(const RewardElement& reward, float x, float y, float w, float h, float factor);
    void PlaceCurrency(const RewardElement& reward, float x, float y, float w, float h, float factor);

    float m_backgroundWidth = 0.0f;
    float m_backgroundHeight = 0.0f;
    cocos2d::ui::ImageView* m_background = nullptr;
    cocos2d::Node* m_rewardPanel = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    std::unique_ptr<KruspImageView> m_chestImage;
    cocos2d::Node* m_gemItem = nullptr;
    cocos2d::Node* m_currencyItem = nullptr;
    bool m_chestShown = false;
};

// The node class layouts name for a rank-tier background; the leaderboard row plays the tier's
// animation on it.
class CLTourRankTierBG : public cocos2d::ui::Widget,
                         public cocostudio::WidgetCallBackHandlerProtocol,
                         public ICocosViewLifeCycle,
                         public QZ::Messaging::IHandler {
public:
    static CLTourRankTierBG* create() { return CreateScreenNode<CLTourRankTierBG>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override {}
    void OnViewUnloaded() override {}
    void AttachToScene() override {}
    void DetachFromScene() override {}

private:
    friend CLTourRankTierBG* CreateScreenNode<CLTourRankTierBG>();
    CLTourRankTierBG() = default;
};

}  // namespace Tavo
