#pragma once

// The leaderboard tab of the tournament information screen: the current tournament's leaderboard
// as a recycled list (rank, player, score, reward tier, tie marker) scrolled to put the player's
// row in the middle, the loading and error layer while it is fetched or after a failure, the
// periodic re-fetch while the panel is up, and, once per installation, the tie-breaker popup
// when the player is tied in a tournament that is not about the score.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/UIScrollViewExtended.h"
#include "engine/ui/Widget.h"
#include "game/features/tournaments/screens/TourInfoScreen.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class CLTourNetworkLoader;
class TourLeaderboard;

// Where the list jumps to put the player's rank in the middle of `itemNodes` row nodes (percent,
// 0 to 100; negative: no jump).
float TourLeaderboardScrollPercent(int32_t rank, int32_t rowCount, int32_t itemNodes);

class CLTourLeaderboard : public cocos2d::ui::Widget,
                          public cocostudio::WidgetCallBackHandlerProtocol,
                          public ICocosViewLifeCycle,
                          public QZ::Messaging::IHandler,
                          public cocos2d::ui::MUIScrollViewObserver {
public:
    static constexpr const char* kTieBreakerSeenKey = "TieBreakerPopupSeen";
    static CLTourLeaderboard* create() { return CreateScreenNode<CLTourLeaderboard>(); }
    static void SetTieBreakerPopupSeen(bool seen);

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    cocos2d::Node* CreateCell() override;
    void UpdateCell(cocos2d::ui::UIScrollViewExtended* list, int index, cocos2d::Node* cell) override;
    void setVisible(bool visible) override;

    void OnLBDataUpdated();
    const std::vector<TourLeaderboardRow>& GetRows() const { return m_rows; }
    cocos2d::ui::UIScrollViewExtended* GetList() const { return m_list; }
    CLTourNetworkLoader* GetErrorLayer() const { return m_errorLayer; }
    bool IsInitialised() const { return m_initialised; }
    // The animation the last show played ("" for none).
    const std::string& GetLastAnimation() const { return m_lastAnimation; }
    float GetLastScrollPercent() const { return m_lastPercent; }

private:
    friend CLTourLeaderboard* CreateScreenNode<CLTourLeaderboard>();
    CLTourLeaderboard() = default;
    ~CLTourLeaderboard() override;
    void InitList();
    void BuildRows();
    void ScrollToPlayer();
    bool CheckTieBreaker();
    void AutoUpdateWhileOngoing();

    CLTourLeaderboardElement* m_dummy = nullptr;
    cocos2d::ui::UIScrollViewExtended* m_list = nullptr;
    std::vector<TourLeaderboardRow> m_rows;
    cocos2d::Size m_itemSize;
    bool m_initialised = false;
    cocos2d::Node* m_info = nullptr;
    CLTourNetworkLoader* m_errorLayer = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    TourLeaderboard* m_leaderboard = nullptr;
    std::string m_lastAnimation;
    float m_lastPercent = -1.0f;
};

}  // namespace Tavo
