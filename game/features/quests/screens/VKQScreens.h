#pragma once

// The quest board's screens: the quest scene ("VKQScene") with its zigzag column of pages, the
// task panels, the page chests and the mascot, which replays what happened since the player last
// looked; and the chest popup ("ChestOpeningSequence") that opens a claimed chest and shows what
// the server granted. The controller and the store reach the screens through VKQScreenServices.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "engine/ui/Widget.h"
#include "game/features/quests/board/VKQRules.h"
#include "game/features/quests/chest/ChestOpeningSequence.h"
#include "game/features/quests/screens/VKQMascot.h"
#include "game/features/quests/replay/VKQBoardPlayer.h"
#include "game/ingame/effects/UIItemFlyController.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/menus/CurrencyTrail.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class ProductInfo;
class PurchaseInfo;
class VKQController;

namespace VKQViews {
inline constexpr const char* kScene = "VKQScene";
inline constexpr const char* kChest = "ChestOpeningSequence";
}  // namespace VKQViews

// A tournament chest's header: the tournament's name and, once the player's progress in it is
// known, the final standing and the size of its list. Not found: the chest is no tournament's.
struct ChestTournamentHeader {
    bool found = false;
    std::string name;
    bool hasProgress = false;
    int standing = 0;
    int leaderboardSize = 0;
};
// "YOU'VE BEATEN %d OTHER PLAYERS" (one: "... 1 OTHER PLAYER"); empty at the list's bottom.
std::string ChestBeatenPlayersText(int standing, int leaderboardSize);

struct VKQScreenServices {
    Tavo::Seam<VKQController*()> controller{"VKQScreenServices::controller"};
    // Claims a page's chest through the store; the store's reward flow shows the chest popup.
    // alreadyClaimed: the server had it claimed before (the replay goes on).
    Tavo::Seam<void(const std::string& questId, int32_t page, std::function<void()> alreadyClaimed)>
        claimChest{"VKQScreenServices::claimChest"};
    // Whether the link registry knows a task's link command and can run it now, and the run of
    // one it can, after the board and every popup closed.
    Tavo::Seam<bool(const std::string& command)> canRunCommand{"VKQScreenServices::canRunCommand"};
    Tavo::Seam<void(const std::string& command)> runCommand{"VKQScreenServices::runCommand"};
    Tavo::Seam<void()> goToMainMenu{"VKQScreenServices::goToMainMenu"};
    // The player data's quest-unlocked flag (none: unlocked).
    Tavo::Seam<bool()> questUnlocked{"VKQScreenServices::questUnlocked"};
    // The store's product of an id (null when the catalogue has none), and the free claim of the
    // mascot's secret treasure, whose callback sees each state of the purchase (false: no claim
    // was started).
    Tavo::Seam<ProductInfo*(const std::string& productId)> findProduct{"VKQScreenServices::findProduct"};
    Tavo::Seam<bool(ProductInfo* product, std::function<void(PurchaseInfo*)> onState)>
        claimTreasure{"VKQScreenServices::claimTreasure"};
    // The tutorial's introduction to the board is still to be seen: the quest icon then shows
    // the popup "VKQFTUE" instead of the board (none: the board at once).
    Tavo::Seam<bool()> questIntroNeeded{"VKQScreenServices::questIntroNeeded"};
    // The tournament a chest's purchase names (its feature id), for the chest popup's header.
    Tavo::Seam<ChestTournamentHeader(const std::string& tournamentId)> tournamentHeader{
        "VKQScreenServices::tournamentHeader"};
};
VKQScreenServices& GetVKQScreenServices();
void RegisterVKQScreenReaders();

// The task commands a quest task may run: the board's navigation targets only, so a server's
// task can never grant currency or start a purchase.

// One reward a chest shows: a currency key ("coins", "currency1", ...) or "gem" with its name.
struct ChestRewardShown {
    std::string type;
    uint64_t amount = 0;
    std::string gemName;
};

// What the chest popup shows when it is not a store purchase: the rewards the server granted.
class VKQChestViewData : public CocosViewData {
public:
    ChestSequenceSetup setup;
    std::vector<ChestRewardShown> items;
};

// One page of the column: the anchors of its three or four task panels and of its chest.
class CLVKQPage : public cocos2d::ui::Widget, public ICocosViewLifeCycle {
public:
    static CLVKQPage* create() { return CreateScreenNode<CLVKQPage>(); }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    // The anchor's point in the page's own space (mirrored pages map it in the scene): a page of
    // four tasks uses the four-task anchors, one of fewer the three-task anchors.
    cocos2d::Vec2 TaskAnchor(size_t taskCount, size_t index) const;
    cocos2d::Vec2 RewardAnchor() const;
    // Only the first page keeps its top gradient and only the last its bottom one.
    void UpdateGradients(bool first, bool last);
    // "TaskPos_4_0" to "_3" and "TaskPos_3_0" to "_2" (an entry null where the layout lacks it).
    const std::vector<cocos2d::Node*>& GetFourTaskAnchors() const { return m_four; }
    const std::vector<cocos2d::Node*>& GetThreeTaskAnchors() const { return m_three; }

private:
    friend CLVKQPage* CreateScreenNode<CLVKQPage>();
    CLVKQPage() = default;
    std::vector<cocos2d::Node*> m_four;
    std::vector<cocos2d::Node*> m_three;
    cocos2d::Node* m_reward = nullptr;
};

// One task panel: backer colour by link kind, description, "n/goal" counter, completed look.
class CLVKQTask : public cocos2d::ui::Widget, public ICocosViewLifeCycle {
public:
    static CLVKQTask* create() { return CreateScreenNode<CLVKQTask>(); }
    ~CLVKQTask() override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    bool SetTask(const std::shared_ptr<VKQProgress>& progress, const std::shared_ptr<VKQTaskInfo>& task,
                 int32_t page, int32_t index);
    VKQTaskAnimator* Animator() { return m_animator.get(); }
    // The task icon's binding ("TaskIconImage"; null without that image view).
    const KruspImageView* GetIconView() const { return m_icon.get(); }
    // The web image cache's group of the task icons.
    static constexpr int kTaskIconImageGroup = 10;
    void Refresh();
    // An unfinished task runs its link (the board closes first); a finished one tells so in the
    // "Task Completed" tooltip.
    void OnTap();
    static constexpr const char* kCompletedTip = "Task Completed";
    std::string CounterText() const;
    // "Purple", "Yellow" or "Blue" by the task's link kind.
    static const char* BackerColour(int32_t feature);
    // The commands a tap on an unfinished task runs, in order: its link, and after a weekly
    // leaderboard task of a gem the rare-gem offer of that gem.
    static std::vector<std::string> TapCommands(const VKQTaskInfo& task);
    // The panel's timeline (unlock, completed taps) and its info layer's (the completed look).
    cocostudio::timeline::ActionTimeline* GetPanelTimeline() const { return m_panelTimeline; }
    cocostudio::timeline::ActionTimeline* GetInfoTimeline() const { return m_infoTimeline; }

private:
    friend CLVKQTask* CreateScreenNode<CLVKQTask>();
    CLVKQTask() = default;
    // Shows the page's unlocked and the task's completed look, each its animation's last frame.
    void ShowSettledLooks();
    bool PageUnlockPlayed() const;
    void OnTimelineFinished(const std::string& animation);

    std::unique_ptr<VKQTaskAnimator> m_animator;
    std::unique_ptr<KruspImageView> m_icon;
    cocos2d::ui::Layout* m_backer = nullptr;
    cocos2d::ui::Text* m_counter = nullptr;
    cocos2d::ui::Text* m_description = nullptr;
    cocos2d::Node* m_done = nullptr;
    cocos2d::Node* m_info = nullptr;
    cocostudio::timeline::ActionTimeline* m_panelTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_infoTimeline = nullptr;
};

// A page's chest: closed, ready (every task done) or claimed.
// A page chest's tooltip: what the chest holds, as currency and rare-gem reward items on one
// row, over the line that says whether it is earned. Shown at a tap on the chest, it hides after
// five seconds or at the next touch anywhere.
class VKQRewardToolTip : public cocos2d::ui::Widget, public ICocosViewLifeCycle, public QZ::Messaging::IHandler {
public:
    static constexpr float kShownSeconds = 5.0f;
    static VKQRewardToolTip* create() { return CreateScreenNode<VKQRewardToolTip>(); }
    ~VKQRewardToolTip() override;
    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    // Fills the items of the chest of page `page` and its line; false, nothing changed, without
    // a chest. Items of an earlier fill are replaced.
    bool SetRewards(int32_t page, const std::shared_ptr<ProductInfo>& chest, const VKQProgress& progress,
                    const VKQInfo& quest);
    void SetEarnedText();
    // Shows the tooltip with its intro (again while it is already shown: nothing) and plays its
    // outro after five seconds; the outro's end hides it.
    void ShowToolTip();
    void PlayOutro();
    bool IsShown() const { return m_shown; }
    std::string GetText() const;
    const std::vector<cocos2d::Node*>& GetItems() const { return m_items; }

private:
    friend VKQRewardToolTip* CreateScreenNode<VKQRewardToolTip>();
    VKQRewardToolTip() = default;
    void FitWidth(size_t items);

    cocos2d::ui::Text* m_text = nullptr;
    cocos2d::ui::Layout* m_container = nullptr;
    cocos2d::ui::Layout* m_background = nullptr;
    cocos2d::Size m_fullBackground;
    cocos2d::Size m_fullText;
    std::vector<cocos2d::Node*> m_items;
    // The layout file's timeline: the intro and outro (null when the file cannot be read).
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    bool m_shown = false;
};

class CLVKQChest : public cocos2d::ui::Widget, public ICocosViewLifeCycle {
public:
    enum Look : int32_t { kLocked = 0, kReady = 1, kClaimed = 2 };
    static CLVKQChest* create() { return CreateScreenNode<CLVKQChest>(); }
    ~CLVKQChest() override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    // Shows the page's chest's picture, from the web image cache once it has it.
    void AttachToScene() override;
    // Shows the look's picture; a ready chest that becomes claimed (its popup has closed) plays
    // the claimed animation.
    void SetLook(int32_t look);
    int32_t GetLook() const { return m_look; }
    // The page's chest for its tooltip (a claimed chest's tooltip says it is earned); plays the
    // animation of its state. False, changing nothing, without a chest.
    bool SetReward(int32_t page, const std::shared_ptr<ProductInfo>& chest, const VKQProgress& progress,
                   const VKQInfo& quest, bool lastPage);
    // "animation_Reward" while the chest is to be won; once claimed "animation_Reward_ClaimedMid",
    // or "animation_Reward_ClaimedAll" on the quest's last page; played once on the chest.
    void PlayRewardAnimation(bool claimed);
    // The chest's timeline (null when its layout cannot be read).
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }
    // A tap on the chest shows its tooltip.
    void ShowToolTip();
    VKQRewardToolTip* GetToolTip() const { return m_tip; }
    // The image "Image_Chest" that shows the chest's picture (null when the layout has none).
    KruspImageView* GetChestImage() const { return m_chestImage.get(); }

    // The web image cache's group of the chests' pictures.
    static constexpr int kChestImageGroup = 5;

private:
    friend CLVKQChest* CreateScreenNode<CLVKQChest>();
    CLVKQChest() = default;
    void ShowChestPicture();
    int32_t m_look = kLocked;
    bool m_lastPage = false;
    std::shared_ptr<ProductInfo> m_reward;
    std::unique_ptr<KruspImageView> m_chestImage;
    VKQRewardToolTip* m_tip = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

class CSVKQScene : public cocos2d::ui::Widget,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler {
public:
    static CSVKQScene* create() { return CreateScreenNode<CSVKQScene>(); }
    // Whether the first page whose chest is still to claim has every task complete (false when
    // every chest is claimed).
    static bool IsFirstUnclaimedPageComplete(const VKQProgress& progress);
    // The scene's own art group at the art resolution ("COCOS_SCENE_VKQ_2X").
    static std::string SceneResourceGroup();
    ~CSVKQScene() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void PostAttachToScene() override;
    void DetachFromScene() override;
    void OnViewUnloaded() override;
    bool OnBackKey() override;
    bool OnPopupClosed(const std::string& popupName) override;

    void CloseVKQ();
    // "Ends in 2d 3h" / "Ended 5m ago" for the seconds left (negative: over).
    static std::string TimerText(int64_t secondsLeft);

    VKQBoardPlayer* GetPlayer() { return m_player.get(); }
    const std::vector<CLVKQPage*>& GetPages() const { return m_pages; }
    const std::vector<CLVKQChest*>& GetChests() const { return m_chests; }
    const std::map<int32_t, std::vector<CLVKQTask*>>& GetTasks() const { return m_tasks; }
    VKQVantrellianUIElement* GetMascot() const { return m_mascot; }
    cocos2d::ui::ScrollView* GetScroll() const { return m_scroll; }
    cocos2d::Node* GetProgressBar() const { return m_bar; }
    cocos2d::Node* GetGradient() const { return m_gradient; }
    float GetProgressOffset() const { return m_progressOffset; }
    VKQVantrellianButton* GetMascotButton() const { return m_mascotButton; }
    std::string GetTimerText() const;

    // A click on the mascot or the board: the mascot greets and talks; on the treasure's page an
    // unbroken streak of taps finds the secret treasure, claimed when its tooltip closes.
    void OnBoardTapped(cocos2d::Ref* element);
    std::string GetMascotSpeech(bool onMascot) const;
    void OnTooltipClosedAfterClickingOnAvatar();
    // A tap on a page's reward area shows the current page chest's tooltip.
    void OnRewardAreaTapped();
    // A lifted finger settles the view on the nearest page (only while no animation plays).
    void SnapToPage();
    int32_t GetCurrentPage() const;
    // The hint that news waits further down: the scene's "animation_FX" looping, ended by jumping
    // to the last frame of its "animation_Intro".
    void ShowNewsBelow(bool shown);
    const VKQBoardPlayer* GetPlayer() const { return m_player.get(); }

private:
    friend CSVKQScene* CreateScreenNode<CSVKQScene>();
    CSVKQScene() = default;
    void ClearElements();
    void BuildColumn();
    void UpdateTimer();
    void Tick(float seconds);
    void PlaceMascot();
    // The bar shows the given progress (percent of the column) raised by the progress offset.
    void ShowBarProgress(float percent);
    void RefreshChests();
    void ScrollToPage(int32_t page, float seconds);
    void UpdateMascotButton();
    VKQSpeechFacts SpeechFacts(bool onMascot) const;
    bool IsTreasureFound() const;
    cocos2d::Vec2 MapFromPage(const CLVKQPage* page, cocos2d::Vec2 anchor, float width) const;

    std::shared_ptr<VKQInfo> m_quest;
    std::unique_ptr<VKQBoardPlayer> m_player;
    cocos2d::ui::ScrollView* m_scroll = nullptr;
    VKQVantrellianUIElement* m_mascot = nullptr;
    VKQVantrellianButton* m_mascotButton = nullptr;
    cocos2d::Node* m_bar = nullptr;
    cocos2d::Node* m_gradient = nullptr;
    // Half the mascot's height in percent of the column: added to every value the bar shows.
    float m_progressOffset = 0.0f;
    cocos2d::ui::Text* m_header = nullptr;
    cocos2d::ui::Text* m_timer = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Widget* m_blocker = nullptr;
    cocos2d::Size m_pageSize{640, 960};
    cocos2d::Size m_taskSize{260, 110};
    cocos2d::Size m_rewardSize{160, 160};
    std::vector<CLVKQPage*> m_pages;
    std::vector<CLVKQChest*> m_chests;
    std::map<int32_t, std::vector<CLVKQTask*>> m_tasks;
    VKQMascotSpeech m_speech;
    bool m_active = false;
    // The store may answer the treasure's claim after the scene is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The main menu's quest icon: bright with its badge's look while the board can open, dimmed
// otherwise; a tap opens the board or says why it cannot.
class CLVKQIcon : public cocos2d::ui::Widget,
                  public cocostudio::WidgetCallBackHandlerProtocol,
                  public ICocosViewLifeCycle,
                  public QZ::Messaging::IHandler {
public:
    static CLVKQIcon* create() { return CreateScreenNode<CLVKQIcon>(); }

    static constexpr const char* kLayout = "Scene_Mainmenu/Layer_VKQ_Icon.csb";
    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    void Refresh();
    // Plays the state's animation (a task just completed and a waiting chest loop; the others
    // play once) when the state changes; the unavailable state dims the button.
    void SetIconState(int32_t state);
    void OnTap();
    int32_t GetIconState() const { return m_iconState; }
    const std::string& GetLastMessage() const { return m_lastMessage; }
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

private:
    friend CLVKQIcon* CreateScreenNode<CLVKQIcon>();
    CLVKQIcon() = default;
    ~CLVKQIcon() override;
    VKQIconFacts Facts() const;
    // The regular button pictures, or the finished quest's check pictures.
    void LoadButtonPictures(bool check);

    cocos2d::ui::Button* m_button = nullptr;
    cocos2d::Node* m_checkMark = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    int32_t m_iconState = -1;
    int32_t m_pictureSet = -1;  // 0 regular, 1 check; -1 the layout's own look
    std::string m_lastMessage;
};

// The chest popup: its taps drive the opening sequence; the reward items are what the server
// granted. From the reveal on they fly out of the chest to their rows, currencies above and rare
// gems below; the chest's picture is chosen by the product's asset type and tier. The closing tap
// sends each currency item on a trail into the currency panel's icon of its currency, and the
// popup closes once every trail has landed (a further tap closes it at once).
class CSChestOpening : public cocos2d::ui::Widget,
                       public ICocosViewLifeCycle,
                       public IChestSequenceView {
public:
    static CSChestOpening* create() { return CreateScreenNode<CSChestOpening>(); }
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void OnViewUnloaded() override;

    ChestOpeningSequence* GetSequence() { return m_sequence.get(); }
    void OnTapped();

    bool PlayAnimation(ChestTimeline timeline, const std::string& name, bool loop) override;
    void PostSound(const std::string& event) override;
    void SetTapText(const std::string& text) override;
    void ShowChestNode() override;
    void StartParticles(const std::string& name) override;
    void SetupRewards(bool gemRow, float firstDelay) override;
    void ClosePopup() override;

    const std::vector<cocos2d::ui::Widget*>& GetCurrencyItems() const { return m_currencyItems; }
    const std::vector<cocos2d::ui::Widget*>& GetGemItems() const { return m_gemItems; }
    // The chest picture's frame name, chosen from the product ("" without a product).
    const std::string& GetChestFrame() const { return m_chestFrame; }
    // The currency trails under way after the closing tap, one a currency item.
    const std::vector<std::unique_ptr<CLCurrencyTrail>>& GetTrails() const { return m_trails; }
    // The timeline of each of the chest's layouts (null when its file cannot be read) and the
    // node it plays on.
    cocostudio::timeline::ActionTimeline* GetTimeline(ChestTimeline timeline) const;
    cocos2d::Node* GetTimelineNode(ChestTimeline timeline);

private:
    friend CSChestOpening* CreateScreenNode<CSChestOpening>();
    CSChestOpening() = default;
    ~CSChestOpening() override;
    void ReleaseTimelines();
    void OnAnimationEnded(const std::string& name);
    void InitRewards(const std::vector<ChestRewardShown>& rewards);
    void ClearRewards();
    void OnRewardReachedPosition(cocos2d::ui::Widget* item);
    void UpdateFlyingRewards(float dt);
    // Starts the currency items' trails into the currency panel; false when there is none to play.
    bool SendCurrenciesToPanel();
    void UpdateTrails(float dt);
    void StopTrails();

    std::unique_ptr<ChestOpeningSequence> m_sequence;
    void ShowTournamentHeader(const ChestTournamentHeader& header);

    cocos2d::ui::Text* m_tapText = nullptr;
    cocos2d::ui::Text* m_tourName = nullptr;
    cocos2d::ui::Text* m_tourPosition = nullptr;
    cocos2d::ui::Text* m_tourOthers = nullptr;
    cocos2d::ui::ImageView* m_chestImage = nullptr;
    cocos2d::Node* m_chest = nullptr;
    cocos2d::Node* m_spawn = nullptr;
    cocos2d::Node* m_rewardsPanel = nullptr;
    cocos2d::Node* m_gemTemplate = nullptr;
    cocos2d::Node* m_currencyTemplate = nullptr;
    std::vector<cocos2d::Node*> m_particles;
    std::vector<cocos2d::ui::Widget*> m_currencyItems;
    std::vector<cocos2d::ui::Widget*> m_gemItems;
    // The currency type (0 coins to 3 shards, -1 unknown) and amount of each currency item.
    std::vector<std::pair<int32_t, uint64_t>> m_currencyKinds;
    std::vector<std::unique_ptr<CLCurrencyTrail>> m_trails;
    ChestRewardRows m_rows;
    std::string m_chestFrame;
    std::unique_ptr<UIItemFlyController> m_fly = std::make_unique<UIItemFlyController>();
    // Retained, by ChestTimeline: the chest, the scene, the crown and the rays.
    cocostudio::timeline::ActionTimeline* m_timelines[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace Tavo
