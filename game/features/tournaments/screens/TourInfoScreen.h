#pragma once

// The current tournament's information and leaderboard popup ("TourInfoAndLB"): two tabs (the
// information panel with requirements, rules and reward tiers; the leaderboard list), the name,
// description and time left, the entry-cost layer whose Play button starts the round when the
// loadout meets the entry criteria and opens "InvalidTourCriteriaPopup" when it does not, and a
// full-screen layer that closes the leaderboard slider or the tie-breaker tool tip.

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
// Complete here: the screens' inline makers construct the picture holders.
#include "game/screens/common/KruspImageView.h"

namespace cocos2d::ui {
class Button;
class Layout;
class Text;
}  // namespace cocos2d::ui

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class CLTourEntryCost;
class CLTourInfo;
class CLTourLeaderboardReward;
class KruspImageView;
class PlayerRecord;
class TourInfo;
class TourTier;

// One row of a tournament leaderboard as the list keeps it; the element writes the slider anchor
// and hands the row to the slider with message 118.
struct TourLeaderboardRow {
    const PlayerRecord* player = nullptr;
    int rank = 0;
    std::shared_ptr<TourTier> rewardTier;
    float sliderAnchor[2] = {0.0f, 0.0f};
    bool isTied = false;
};

class CLTourLeaderboardElement : public cocos2d::ui::Widget,
                                 public cocostudio::WidgetCallBackHandlerProtocol,
                                 public ICocosViewLifeCycle,
                                 public QZ::Messaging::IHandler {
public:
    static constexpr size_t kMaxNameLength = 15;
    static CLTourLeaderboardElement* create() { return CreateScreenNode<CLTourLeaderboardElement>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    void SetData(TourLeaderboardRow* row);
    const TourLeaderboardRow* GetRow() const { return m_row; }
    cocos2d::ui::Layout* GetPlayerPanel() const { return m_playerPanel; }
    std::string GetRankText() const;
    std::string GetNameText() const;
    std::string GetScoreText() const;
    CLTourLeaderboardReward* GetRewardCell() const { return m_reward; }
    // The rank-tier animation the row chose: Gold, Silver and Bronze for reward tiers 0 to 2.
    const std::string& GetTierAnimation() const { return m_tierAnimation; }
    // Anchors the slider at the row and sends message 118 with it.
    void OpenSlider();
    // The row's animation: the player's own row, the first three places, or any other.
    static std::string RowAnimation(const TourLeaderboardRow& row, const std::string& userId);
    cocostudio::timeline::ActionTimeline* GetRowTimeline() const { return m_rowTimeline; }
    cocostudio::timeline::ActionTimeline* GetShineTimeline() const { return m_shineTimeline; }
    const KruspImageView* GetProfilePicture() const { return m_picture.get(); }

private:
    friend CLTourLeaderboardElement* CreateScreenNode<CLTourLeaderboardElement>();
    CLTourLeaderboardElement();
    ~CLTourLeaderboardElement() override;

    TourLeaderboardRow* m_row = nullptr;
    cocos2d::ui::Text* m_score = nullptr;
    cocos2d::ui::Text* m_name = nullptr;
    cocos2d::ui::Text* m_rank = nullptr;
    cocos2d::ui::Button* m_sliderButton = nullptr;
    cocos2d::ui::Layout* m_playerPanel = nullptr;
    cocos2d::Node* m_tieBreaker = nullptr;
    CLTourLeaderboardReward* m_reward = nullptr;
    cocos2d::Node* m_tierLayer = nullptr;
    cocostudio::timeline::ActionTimeline* m_tierTimeline = nullptr;
    std::string m_tierAnimation;
    cocos2d::Node* m_shineLayer = nullptr;
    cocostudio::timeline::ActionTimeline* m_shineTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_rowTimeline = nullptr;
    std::unique_ptr<KruspImageView> m_picture;
};

// The panel that slides out beside a leaderboard row (message 118, closed by 119): the boosts and
// levels and the rare gem the player used, the tie-breaker score of a tied rank, and the button
// that watches the player's round as a replay (fetched from the server when the row has only its
// header).
class CLTourLeaderboardSlider : public cocos2d::ui::Widget,
                                public cocostudio::WidgetCallBackHandlerProtocol,
                                public ICocosViewLifeCycle,
                                public QZ::Messaging::IHandler {
public:
    static constexpr int kBoostSlots = 3;
    static CLTourLeaderboardSlider* create() { return CreateScreenNode<CLTourLeaderboardSlider>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    // Fills the slider from the row and plays its intro (with the tie-breaker score for a tied
    // rank); the watch button is offered once the intro has ended.
    void Open(TourLeaderboardRow* row);
    void RefreshWatchButton();
    void OnWatchReplay();
    bool IsWatchEnabled() const;
    std::string GetLevelText(int slot) const;
    std::string GetTieBreakerText() const;
    cocos2d::ui::Button* GetWatchButton() const { return m_watch; }
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

private:
    friend CLTourLeaderboardSlider* CreateScreenNode<CLTourLeaderboardSlider>();
    CLTourLeaderboardSlider() = default;
    ~CLTourLeaderboardSlider() override;
    void OnIntroFinished();

    // Shows what the row's player used: up to three boosts with their levels, and the rare gem.
    void ShowLoadout(const PlayerRecord& player);

    cocos2d::ui::Button* m_watch = nullptr;
    std::unique_ptr<KruspImageView> m_rareGem;
    std::unique_ptr<KruspImageView> m_boosts[kBoostSlots];
    cocos2d::ui::Text* m_levels[kBoostSlots] = {};
    cocos2d::ui::Text* m_tieBreaker = nullptr;
    TourLeaderboardRow* m_row = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

class CSTourInfoAndLB : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public QZ::Messaging::IHandler {
public:
    enum Tab : int { kInfoTab = 1, kLeaderboardTab = 2 };
    // What the entry-cost layer shows.
    enum CostState : int { kCostPlay = 0, kCostWaitForContent = 1, kCostComputing = 2 };

    static CSTourInfoAndLB* create() { return CreateScreenNode<CSTourInfoAndLB>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    bool OnBackKey() override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    void ShowTab(int tab, bool onOpen);
    int GetCurrentTab() const { return m_tab; }
    int GetPendingDismissMessage() const { return m_pendingDismiss; }
    int GetCostState() const { return m_costState; }
    bool IsContentReady() const { return m_contentReady; }
    static constexpr const char* kContentLoadingText = "Please wait a few seconds while your content loads...";
    static constexpr const char* kContentLoadedText = "Content loaded successfully!";
    bool IsCostShown() const;
    CLTourEntryCost* GetEntryCost() const { return m_cost; }
    // The entry button: the round when the loadout meets the criteria, else the popup that
    // lists them.
    void OnPlay();
    void Close();
    CLTourInfo* GetInfoPanel() const;
    // The leaderboard tab: the leaderboard panel's layout, which lists, fetches and refreshes the
    // board itself; the screen only shows and hides it.
    cocos2d::Node* GetLeaderboardPanel() const { return m_lbPanel; }

    cocostudio::timeline::ActionTimeline* GetSheenTimeline() const { return m_sheenTimeline; }

private:
    friend CSTourInfoAndLB* CreateScreenNode<CSTourInfoAndLB>();
    CSTourInfoAndLB() = default;
    ~CSTourInfoAndLB() override;
    void UpdateEntryCost();
    void SetCostState(int state);
    static const char* TabName(int tab);
    // Whether what the contest's rounds need is on the device (its own rare gem); until it is,
    // the notice asks the player to wait and the entry is not offered.
    void CheckContent();

    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Button* m_info = nullptr;
    cocos2d::ui::Button* m_lb = nullptr;
    cocos2d::ui::Button* m_tieBreaker = nullptr;
    cocos2d::Node* m_infoPanel = nullptr;
    cocos2d::Node* m_lbPanel = nullptr;
    cocos2d::ui::Text* m_timer = nullptr;
    cocos2d::ui::Text* m_dlc = nullptr;
    cocos2d::ui::Layout* m_dismiss = nullptr;
    CLTourEntryCost* m_cost = nullptr;
    std::shared_ptr<TourInfo> m_tour;
    int m_tab = kInfoTab;
    int m_pendingDismiss = 0;
    int m_costState = kCostPlay;
    bool m_contentReady = false;
    bool m_checkingContent = false;
    cocostudio::timeline::ActionTimeline* m_sheenTimeline = nullptr;
    // The contest's icon, its own picture once that has come.
    std::unique_ptr<KruspImageView> m_icon;
};

}  // namespace Tavo
