#pragma once

// The tournament lobby: the layer "Scene_Mainmenu/Layer_Tournament.csb" with one card per
// tournament the player can open, covered by the error layer while the catalogue or the
// progress loads, has failed, or when there is nothing to list.
//
// The list is a vertical scroll view holding one card per listed tournament (rebuilt with the
// list) in place of a recycling list: the lobby lists a handful of tournaments at most.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/net/NetworkStatusTracker.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/gameend/GameEndLayers.h"

namespace cocostudio::timeline {
class ActionTimeline;
}  // namespace cocostudio::timeline

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
}  // namespace cocos2d::ui

namespace Tavo {

class CLTourCost;
class TourInfo;

// One tournament's card: art by category, title, label, entry cost, position and a status line
// that follows the clock (time left, results on the way, a reward to claim, "Expired").
class CLActiveTourElement : public cocos2d::ui::Widget,
                            public cocostudio::WidgetCallBackHandlerProtocol,
                            public ICocosViewLifeCycle,
                            public QZ::Messaging::IHandler {
public:
    enum DisplayState : int {
        kNone = 0, kNotJoined = 1, kJoined = 2, kComputing = 3, kClaimReward = 4, kEnded = 5, kEndedNotJoined = 6
    };
    static CLActiveTourElement* create() { return CreateScreenNode<CLActiveTourElement>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    // Shows the contest from the start of its state's and its sheen's animations.
    bool SetTournament(const std::string& tourId);
    // Takes the contest's news in place: its animations run on unless its state changed.
    bool Refresh();
    std::string GetTourId() const { return m_tourId; }
    void SetStanding(int standing);
    int GetDisplayState() const { return m_state; }
    void UpdateTimers();
    void OnTap();
    cocos2d::ui::Layout* GetRootPanel() const { return m_root; }
    std::string GetTitle() const;
    std::string GetStatusText() const;  // the end-time text
    std::string GetMiddleText() const;
    std::string GetBottomText() const;
    std::string GetPositionText() const;
    std::string GetCostText() const;
    cocostudio::timeline::ActionTimeline* GetElementTimeline() const { return m_elementTimeline; }
    cocostudio::timeline::ActionTimeline* GetSheenTimeline() const { return m_sheenTimeline; }
    const KruspImageView* GetBackgroundView() const { return m_background.get(); }
    const KruspImageView* GetIconView() const { return m_icon.get(); }
    // The animation of a display state: ongoing, computing, ended, or ended without the player.
    static const char* StateAnimation(int state);

private:
    friend CLActiveTourElement* CreateScreenNode<CLActiveTourElement>();
    CLActiveTourElement() = default;
    ~CLActiveTourElement() override;
    bool ShowTournament(const std::string& tourId, bool restart);
    void SetDisplayState(int state, bool animate);
    void StopSheen();
    void UpdateEndTimeText();
    void UpdateResultsWaitText();
    void UpdateRewardExpiryText();
    void ShowArt(bool shine);

    std::string m_tourId;
    std::shared_ptr<TourInfo> m_tour;
    int m_state = kNone;
    int m_previousState = kNone;
    int64_t m_endTime = 0;
    int64_t m_rewardExpiryTime = 0;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::Text* m_endTimeText = nullptr;
    cocos2d::ui::Text* m_position = nullptr;
    cocos2d::ui::ImageView* m_positionTag = nullptr;
    cocos2d::ui::ImageView* m_bottomImage = nullptr;
    cocos2d::ui::Text* m_bottom = nullptr;
    cocos2d::ui::Text* m_middle = nullptr;
    cocos2d::ui::ImageView* m_labelImage = nullptr;
    cocos2d::ui::Text* m_label = nullptr;
    CLTourCost* m_cost = nullptr;
    cocos2d::ui::Layout* m_root = nullptr;
    cocos2d::ui::Layout* m_glow = nullptr;
    cocos2d::Node* m_sheen = nullptr;
    cocostudio::timeline::ActionTimeline* m_elementTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_sheenTimeline = nullptr;
    std::unique_ptr<KruspImageView> m_background;
    std::unique_ptr<KruspImageView> m_icon;
};

class CLTourMenu : public cocos2d::ui::Widget,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler {
public:
    enum TourTabState : int { kNone = 0, kUnavailable = 1, kLoading = 2, kTourList = 3, kError = 4, kCatalogueError = 5, kMessage = 6 };
    // What the error layer shows.
    enum ErrorMode : int { kErrorOff = 0, kErrorLoading = 1, kErrorNoNetwork = 2, kErrorFailed = 3, kErrorText = 4, kErrorBanned = 5 };

    static CLTourMenu* create() { return CreateScreenNode<CLTourMenu>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    void SetState(int state, bool keepScroll, const std::string& message);
    void DecideState();
    void RefreshTourList();
    void OnRefresh();
    // The network went (new status 0): the lobby says so at once, the list it held stays behind.
    void OnNetworkStatusChanged(NetworkStatusTracker::NetworkStatus oldStatus, NetworkStatusTracker::NetworkStatus newStatus);
    int GetState() const { return m_state; }
    int GetErrorMode() const { return m_errorMode; }
    std::string GetErrorText() const;
    const std::vector<std::string>& GetTourIds() const { return m_tourIds; }
    const std::vector<CLActiveTourElement*>& GetCells() const { return m_cells; }

private:
    friend CLTourMenu* CreateScreenNode<CLTourMenu>();
    CLTourMenu() = default;
    void SetErrorLayer(int mode, const std::string& text, bool refresh);
    void ListenToNetwork(bool on);
    void PlayStateAnimation(int state);
    void ClearCells();
    void BuildCells();
    void AddLobbySheet();
    void RemoveLobbySheet();

    int m_state = kNone;
    // Whether the lobby's sheet is in the sprite-frame cache on its behalf.
    bool m_sheetAdded = false;
    int m_errorMode = kErrorOff;
    std::vector<std::string> m_tourIds;
    std::vector<CLActiveTourElement*> m_cells;
    cocos2d::Size m_cellSize;
    cocos2d::ui::ScrollView* m_list = nullptr;
    cocos2d::ui::Button* m_history = nullptr;
    cocos2d::ui::Button* m_help = nullptr;
    cocos2d::ui::Text* m_debugTimer = nullptr;
    // The place of the loading and error layer, shown while a mode other than off is set.
    cocos2d::ui::Layout* m_errorPlace = nullptr;
    // The tournaments' loading and error layer, which plays each mode's animation.
    IGameEndTourErrorLayer* m_errorLayer = nullptr;
    std::string m_errorText;
    cocostudio::timeline::ActionTimeline* m_menuTimeline = nullptr;
    // The header's glow, looping while the lobby is shown.
    cocos2d::Node* m_headerDecor = nullptr;
    cocostudio::timeline::ActionTimeline* m_headerTimeline = nullptr;
    NetworkStatusTracker* m_networkTracker = nullptr;
    float m_savedScrollY = 0.0f;
};

}  // namespace Tavo
