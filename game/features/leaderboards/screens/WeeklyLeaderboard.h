#pragma once

// The weekly leaderboard of the main menu: the player set ranked by this week's score in a
// recycled list of rows (with the login placeholder for a player without a social login), the
// countdown to the weekly reset, the login and invite buttons, and the info element that slides
// out beside a row (message 21) with the player's boosts, levels and rare gem and the poke,
// rival, statistics and replay actions.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/UIScrollViewExtended.h"
#include "engine/ui/Widget.h"
#include "game/features/leaderboards/WeeklyRows.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

class RivalController;

namespace cocos2d::ui {
class Button;
class Layout;
class Text;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class KruspImageView;
class PokeController;
struct TourPeriod;

// The reset counter's text for a weekly period: "--d --h --m" during the first period.
std::string WeeklyResetText(const TourPeriod& period);

// One row of the weekly list: rank, name (or "YOU"), score, profile picture, rank-tier plate, rival
// tab and the boosts and rare gem the player used; the placeholder invites a login. The row's
// animation (looping on the element) shows which kind of row it is.
class CLLeaderboardElement : public cocos2d::ui::Widget,
                             public cocostudio::WidgetCallBackHandlerProtocol,
                             public ICocosViewLifeCycle,
                             public QZ::Messaging::IHandler {
public:
    static constexpr size_t kMaxNameLength = 15;
    static CLLeaderboardElement* create() { return CreateScreenNode<CLLeaderboardElement>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    // Fills the cell from the row, which must stay valid while the element shows it.
    void SetData(WeeklyLeaderboardRow* row);
    // The swap's rank while rows change places: the text, the row's index and the tier plate.
    void SetRank(int32_t rank);
    // Plays the row's animation, then updates the rival tab, the tier plate, the boost panel
    // (shown only with `showBoostPanel`) and the slider button.
    void SetupAnimationStates(bool showBoostPanel);
    // Shows the slider button where it may open and binds the player panel's tap to it.
    void ConfigureSliderButton();
    // Writes the arrow's world position into the row and sends message 21 with it.
    void OpenInfo();
    WeeklyLeaderboardRow* GetRow() const { return m_row; }
    std::string GetRankText() const;
    std::string GetNameText() const;
    std::string GetScoreText() const;
    // The row animation and tier animation last chosen (empty when none).
    const std::string& GetRowAnimation() const { return m_rowAnimation; }
    const std::string& GetTierAnimation() const { return m_tierAnimation; }
    cocostudio::timeline::ActionTimeline* GetRowTimeline() const { return m_rowTimeline; }
    cocostudio::timeline::ActionTimeline* GetTierTimeline() const { return m_tierTimeline; }
    const KruspImageView* GetProfilePicture() const { return m_picture.get(); }
    // The plain and first-three backgrounds, which only the post-round swap animates.
    cocos2d::Node* GetNormalBackground() const { return m_normal; }
    cocos2d::Node* GetTop3Background() const { return m_top3; }
    // The row's animation for a row (first match: the prompt, a row without a player, the
    // default user without a record, the own row, the first three, any other, no score).
    static std::string RowAnimation(const WeeklyLeaderboardRow& row);

private:
    friend CLLeaderboardElement* CreateScreenNode<CLLeaderboardElement>();
    CLLeaderboardElement();
    ~CLLeaderboardElement() override;
    void UpdateRankTier();
    void UpdateBoostPanel(bool showBoostPanel);
    void LoadProfilePicture();

    bool m_loaded = false;
    cocos2d::ui::Button* m_arrow = nullptr;
    cocos2d::ui::Button* m_login = nullptr;
    cocos2d::Node* m_rivalTab = nullptr;
    cocos2d::ui::Text* m_rank = nullptr;
    cocos2d::ui::Text* m_score = nullptr;
    cocos2d::ui::Text* m_name = nullptr;
    cocos2d::Node* m_tierLayer = nullptr;
    cocos2d::ui::Layout* m_boostPanel = nullptr;
    cocos2d::ui::Layout* m_playerPanel = nullptr;
    std::unique_ptr<KruspImageView> m_rareGem;
    std::unique_ptr<KruspImageView> m_boosts[3];
    std::unique_ptr<KruspImageView> m_picture;
    cocostudio::timeline::ActionTimeline* m_rowTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_tierTimeline = nullptr;
    cocos2d::Node* m_normal = nullptr;
    cocos2d::Node* m_top3 = nullptr;
    WeeklyLeaderboardRow* m_row = nullptr;
    std::string m_rowAnimation;
    std::string m_tierAnimation;
};

class CLLeaderboardSlider : public cocos2d::ui::Widget,
                            public cocostudio::WidgetCallBackHandlerProtocol,
                            public ICocosViewLifeCycle,
                            public QZ::Messaging::IHandler {
public:
    static CLLeaderboardSlider* create() { return CreateScreenNode<CLLeaderboardSlider>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    const WeeklyLeaderboardRow* GetShownRow() const { return m_row; }
    std::string GetLevelText(int slot) const;
    cocos2d::ui::Button* GetButton(const char* name) const;
    void PressStats();
    void PressRival();
    void PressPoke();
    void PressReplay();
    RivalController* GetRivalController() const { return m_rival.get(); }

private:
    friend CLLeaderboardSlider* CreateScreenNode<CLLeaderboardSlider>();
    CLLeaderboardSlider();
    ~CLLeaderboardSlider() override;
    void ShowPlayer();
    void OnIntroFinished();
    void UpdateRivalButtons();
    void UpdatePokeButton();
    void UpdateReplayButton();
    void Hide();
    // The element's button use (event 4110): the action and its category, with the local rank,
    // the shown row's rank and the shown player's loadout.
    void TrackEvent(const std::string& action, const std::string& category);

    std::unique_ptr<PokeController> m_poke;
    std::unique_ptr<RivalController> m_rival;
    cocos2d::ui::Button* m_pokeButton = nullptr;
    cocos2d::ui::Button* m_rivalButton = nullptr;
    cocos2d::ui::Button* m_rivalActive = nullptr;
    cocos2d::ui::Button* m_replay = nullptr;
    cocos2d::ui::Button* m_stats = nullptr;
    cocos2d::ui::Text* m_levels[3] = {};
    // The shown player's rare gem and first three boosts, over the layout's slots.
    std::unique_ptr<KruspImageView> m_rareGem;
    std::unique_ptr<KruspImageView> m_boosts[3];
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    WeeklyLeaderboardRow* m_row = nullptr;
    PlayerRecord* m_player = nullptr;
};

class CLSinglePlayerLeaderboard : public cocos2d::ui::Widget,
                                  public cocostudio::WidgetCallBackHandlerProtocol,
                                  public ICocosViewLifeCycle,
                                  public QZ::Messaging::IHandler,
                                  public cocos2d::ui::MUIScrollViewObserver {
public:
    static CLSinglePlayerLeaderboard* create() { return CreateScreenNode<CLSinglePlayerLeaderboard>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    cocos2d::Node* CreateCell() override;
    void UpdateCell(cocos2d::ui::UIScrollViewExtended* list, int index, cocos2d::Node* cell) override;

    void BuildRows();
    void UpdateLoginButtons();
    void UpdateResetTimer();
    const std::vector<WeeklyLeaderboardRow>& GetRows() const { return m_rows; }
    cocos2d::ui::UIScrollViewExtended* GetList() const { return m_list; }
    CLLeaderboardSlider* GetInfo() const { return m_info; }
    cocos2d::ui::Layout* GetDismissLayer() const { return m_dismiss; }
    std::string GetResetText() const;
    // "Btn_FB_Invite": with network and a social login, the invite (or, in limited-login mode,
    // the popup that explains why there is none).
    void PressInvite();
    // The panel's button use (event 3734): the action, its category and the player it concerns.
    void TrackEvent(const std::string& action, const std::string& category, const PlayerRecord* target);
    // The position of the first row with that id; the row count when none has it.
    size_t FindRowIndex(const std::string& id) const;

private:
    friend CLSinglePlayerLeaderboard* CreateScreenNode<CLSinglePlayerLeaderboard>();
    CLSinglePlayerLeaderboard() = default;
    ~CLSinglePlayerLeaderboard() override;

    cocos2d::Size m_itemSize;
    std::vector<WeeklyLeaderboardRow> m_rows;
    CLLeaderboardElement* m_dummy = nullptr;
    CLLeaderboardSlider* m_info = nullptr;
    cocos2d::ui::UIScrollViewExtended* m_list = nullptr;
    cocos2d::ui::Layout* m_dismiss = nullptr;
    cocos2d::ui::Button* m_login = nullptr;
    cocos2d::ui::Button* m_invite = nullptr;
    cocos2d::ui::Text* m_reset = nullptr;
    cocos2d::ui::Button* m_apple = nullptr;
    cocos2d::ui::Button* m_loginBesideApple = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

}  // namespace Tavo
