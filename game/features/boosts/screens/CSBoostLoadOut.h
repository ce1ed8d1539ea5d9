#pragma once

// The pre-round loadout screen ("BoostLoadOutView"): the grid of boost cards, the three
// equipped-slot cards, the hint and header texts, and the screen states through which a card is
// opened, its boost moved into a slot, a slot chosen for replacement or the boost removed. The
// equipped boosts live in the boost manager's loadout; the screen only shows them.
//
// The opened card and the unlock/upgrade panel act on the boost this screen keeps as the opened
// element. Every state change plays the state's animation of the screen's layout; the follow-up
// of a state (the equip at the end of a move, the intro's end for the tutorial) waits for its
// end, and runs at once where the layout has no such animation.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/boosts/BoostMenu.h"
#include "game/features/boosts/screens/CLBoostCard.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ScrollView;
class Text;
} // namespace cocos2d::ui

class CLBoostOpenCard;
class CLBoostUpgrade;
class CLCurrencyTrail;

namespace Tavo {
class KruspImageView;
}
namespace cocostudio::timeline {
class ActionTimeline;
}

class CSBoostLoadOut : public cocos2d::ui::Widget,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler,
                       public Tavo::IBoostCardOwner {
public:
    static constexpr const char* kViewName = "BoostLoadOutView";
    static constexpr int kColumns = 4;
    static constexpr const char* kFillerLayout = "Scene_Boost/Layer_BoostEmptySlot.csb";

    // Messages the dismissed upgrade panel sends: the panel closed, the boost announced to the
    // tutorial (payload: the id), the loadout refreshed (payload: bool), and the boost's new level
    // (payload: BoostLevelMessage).
    static constexpr int32_t kMsgUpgradePanelClosed = 78;
    static constexpr int32_t kMsgBoostAnnounced = 87;
    static constexpr int32_t kMsgLoadoutRefreshed = 84;
    static constexpr int32_t kMsgBoostLevelChanged = 90;
    // Sent at every showing: the currency panel expands (78) and the top bar hides its
    // main-menu-only buttons (100).
    static constexpr int32_t kMsgExpandCurrency = 78;
    static constexpr int32_t kMsgHubLeft = 100;
    // The resource group of the screen's own art, unloaded with the view.
    static constexpr const char* kGlobalResourceGroup = "COCOS_SCENE_BOOST_GLOBAL";
    struct BoostLevelMessage {
        std::string id;
        int32_t level = 0;
    };

    // Screen states.
    enum ScreenState : int32_t { kNone = 0, kMain = 1, kCardOpen = 2, kMoving = 3, kChoosingSlot = 4, kPanel = 5 };

    static CSBoostLoadOut* create() { return CreateScreenNode<CSBoostLoadOut>(); }
    ~CSBoostLoadOut() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    bool OnBackKey() override;
    void LoadMembers() override;
    void AttachToScene() override;
    void PostAttachToScene() override;
    void DetachFromScene() override;
    // Unloads the boosts' menu art.
    void OnViewUnloaded() override;
    // A store closing after a purchase granted rewards rebuilds the grid.
    bool OnPopupClosed(const std::string& popupName) override;

    // ---- the cards' requests
    void OnBoostCardSelected(const Tavo::BoostMenuElement& element) override;
    void ShowUnlockPanel(const Tavo::BoostMenuElement& element) override;

    // ---- the opened card's buttons
    void UseOpenedBoost();
    void RemoveOpenedBoost();
    // Before the opened card's upgrade request.
    void PrepareUpgrade();
    void CloseOpenCard();

    // ---- the upgrade panel: dismissed after an upgrade (flag set) or an unlock
    void OnBoostUpgraded(const std::string& id, bool upgrade);
    // The upgrade's reward flying from `node` into the currency panel (nothing for a null node);
    // the opened card shows the rebuilt element once it has landed.
    void PlayRewardTrail(int32_t count, int32_t currencyType, cocos2d::Node* node);
    // Every frame while the screen is attached: the reward trail, and a contest's time left.
    void UpdateFrame(float dt);
    const CLCurrencyTrail* GetRewardTrail() const { return mRewardTrail.get(); }

    // ---- leaving the screen: Play into the round, Home to the main menu
    void OnPlayPressed();
    void StartRound();
    void OnHomePressed();
    // The click handler of the screen's popups, by the tapped button's name.
    void OnPopupButton(const std::string& button);
    // The contest has ended (or is computing its results): once per showing, a popup whose OK
    // leaves for the main menu.
    void ShowContestEndedPopup(const std::string& tourName);
    // The contest's connection was lost while the screen is up.
    void OnTourNetworkLost();
    // "Btn_Replay": the last game's replay, after the player confirms.
    void ShowReplayPopup();

    // ---- the grid and the slots
    void RebuildBoostList(bool refreshCards);
    void RefreshEquippedBoostCards();
    void UpdateContextualText();
    // The rare-gem panel: the equipped gem's picture and price, or the invitation to equip one.
    void RefreshRareGemPanel();
    // In a contest: the leaderboard button when it can be played, the info button otherwise, and
    // the rules alert while the loadout breaks the contest's rules.
    void RefreshTournamentButtons();
    void RefreshRulesAlert();
    void SetScreenState(int32_t state, int32_t slot = 0);
    // The animation each state plays ("animation_Move_toSlot" and the slot from 1 for a move).
    static std::string StateAnimation(int32_t state, int32_t slot);
    void OnTimelineAnimationStarted(const std::string& name);
    void OnTimelineAnimationEnded(const std::string& name);
    // While the intro is the screen's animation, tells the tutorial so (message 89): a flow that
    // starts after the intro began still sees it.
    void PostBoostIntroShown();
    // The screen's timeline, made from its layout (null when the layout has none).
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return mTimeline; }
    // A contest that asks something of the boosts gets a loadout chosen for it: one chosen for
    // the normal game or another contest is emptied.
    void EmptyForeignLoadout();
    const Tavo::KruspImageView* GetRareGemIcon() const { return mGemIcon.get(); }
    // The configurations in grid order: the five classic boosts first, then the rest by order value.
    static std::vector<const Tavo::boostV2::BoostConfig*> GetOrderedBoostConfigs();
    Tavo::BoostMenuElement FindBoostElement(const std::string& id) const;
    // The node a tutorial step points at, by its index: the five tutorial boosts, then the rare-gem
    // equip button and Play; empty for any other index.
    static std::string GetFTUETargetName(int32_t index);
    // The widget of that index: a boost's card in the grid (0 to 4; the cards are made unnamed, so
    // a look-up by name finds none), the play button (6), the opened card (7), the equip slots (8
    // to 10) and the reward trail's spawner (11); null for any other index or a widget the layout
    // lacks.
    cocos2d::ui::Widget* GetFTUETarget(int32_t index) const;
    // The loadout's telemetry of a play session's first showing (events 4107 and 4108).
    void TrackLoadoutShown();

    int32_t GetScreenState() const { return mState; }
    const Tavo::BoostMenuElement& GetOpenedElement() const { return mOpened; }
    CLBoostOpenCard* GetOpenCard() const { return mOpenCard; }
    CLBoostUpgrade* GetUpgradePanel() const { return mUpgradePanel; }
    const std::vector<CLBoostCard*>& GetGridCards() const { return mGridCards; }
    // The empty cells that complete the grid's last row.
    const std::vector<cocos2d::Node*>& GetGridFillers() const { return mFillers; }
    CLBoostCard* GetSlotCard(int32_t slot) const;
    const std::vector<Tavo::BoostMenuElement>& GetElements() const { return mElements; }

private:
    friend CSBoostLoadOut* CreateScreenNode<CSBoostLoadOut>();
    CSBoostLoadOut();
    void LayoutBoostGrid();
    void EquipOpenCardAtSlot(int32_t slot);
    void Subscribe(bool on);
    void OnRareGemEquipPressed();
    // A generic popup bound to `OnPopupButton`: its positive and negative labels and button names
    // (an empty negative label: one button).
    void ShowLoadOutPopup(const std::string& title, const std::string& message, const std::string& yesLabel,
                          const std::string& yes, const std::string& noLabel, const std::string& no);
    // Play's checks in a contest; false when one of them held the round back.
    bool PassesContestChecks();

    cocos2d::ui::ScrollView* mGrid = nullptr;
    cocos2d::ui::Text* mHint = nullptr;
    cocos2d::ui::Text* mHeader = nullptr;
    cocos2d::ui::Text* mTimer = nullptr;
    // The equipped rare gem's picture on "RG_Holder" inside the equip button.
    std::unique_ptr<Tavo::KruspImageView> mGemIcon;
    cocos2d::Node* mCardTemplate = nullptr;
    cocos2d::Node* mOpenPanel = nullptr;
    cocos2d::Node* mOpenScrim = nullptr;
    // Dims the screen below the hint and the slots while a slot is chosen.
    cocos2d::Node* mSlotChoiceScrim = nullptr;
    // Above HOME and PLAY and the rare-gem button: they dim these and take their taps while a
    // slot is chosen (the opened card's scrim covers them while a card is open).
    cocos2d::Node* mHudScrim = nullptr;
    cocos2d::Node* mRareGemScrim = nullptr;
    CLBoostOpenCard* mOpenCard = nullptr;
    CLBoostUpgrade* mUpgradePanel = nullptr;
    std::array<CLBoostCard*, 3> mSlots{};
    cocos2d::Size mCardSize;
    float mCardScale = 1.0f;
    int32_t mState = kNone;
    bool mStoreRefreshPending = false;
    // Set at every showing; the contest-ended popup clears it.
    bool mFirstShow = false;
    Tavo::BoostMenuElement mOpened;
    std::vector<Tavo::BoostMenuElement> mElements;
    std::vector<CLBoostCard*> mGridCards;
    std::vector<cocos2d::Node*> mFillers;
    std::unique_ptr<CLCurrencyTrail> mRewardTrail;
    cocostudio::timeline::ActionTimeline* mTimeline = nullptr;
};

using CSBoostLoadOutReader = CocosScreenReader<CSBoostLoadOut>;
