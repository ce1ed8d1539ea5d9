/*
 * Runs a quest board popup with its pages, task panels, chests and chest tooltip, the main menu
 * icon that opens it, and the popup that reveals a chest's rewards. The classes pick their
 * children out of loaded layouts by name, so most code tolerates a child that is absent. Quest
 * data and progress come from one controller, reached through a shared table of services. On
 * attaching, the board builds its task panels and gives a board player a set of hooks; from then
 * on a tick advances the player and copies its results onto mascot, bar, tasks and chests. The
 * chest popup works the same way round: a sequence object decides the steps and calls back into
 * the popup to perform them. Timelines are retained when created, so whoever creates one has to
 * release it on unload and on destruction.
 */
#include "game/features/quests/screens/VKQScreens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Random.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/features/quests/board/VKQController.h"
#include "game/features/quests/screens/VKQSound.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/store/RewardElement.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenMessages.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/common/ScreenTexts.h"

namespace Tavo {

namespace {

constexpr const char* kVKQPageLayout = "Scene_VKQ/Layer_QuestBG.csb";
constexpr const char* kVKQTaskLayout = "Scene_VKQ/Layer_VKQ_Panels.csb";
constexpr const char* kVKQTaskInfoLayout = "Scene_VKQ/Layer_VKQ_TaskInfo.csb";
constexpr const char* kVKQUnlock = "animation_VKQunlock";
constexpr const char* kVKQCompleted = "animation_completed";
constexpr const char* kVKQChestLayout = "Scene_VKQ/Layer_RewardBG.csb";
constexpr const char* kVKQToolTipLayout = "Scene_VKQ/Layer_QuestRewardToolTip.csb";
// Names for the board's two scheduled callbacks. DetachFromScene unschedules by the same names, so
// a key changed in one place alone would leave its callback running.
constexpr const char* kVKQTickKey = "CSVKQSceneTick";
constexpr const char* kVKQTimerKey = "CSVKQSceneTimer";
// A tapped task sends this message and the board subscribes to it, so a task panel can have the
// board closed without knowing the board object.
constexpr int kVKQCloseBoardMessage = 168;

// Looks the controller up on every call instead of keeping a pointer. Null is the fallback result,
// and the callers here test for it before using the controller.
VKQController* VKQScreensController()
{
    const auto& get = GetVKQScreenServices().controller;
    return get.CallOr(nullptr);
}

// Gives null alike for a null parent, an absent child and a child of another class, so one null
// test by the caller covers a layout that lacks the node or has a different kind of node under
// that name.
template <class T>
T* VKQChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// Only the width decides whether the node's size counts. CSVKQScene::LoadMembers passes the
// member's present value as the fallback, so a board without the dummy containers keeps the sizes
// it already has.
cocos2d::Size VKQSizeOf(cocos2d::Node* node, cocos2d::Size fallback)
{
    return node && node->getContentSize().width > 0 ? node->getContentSize() : fallback;
}

void VKQColour(cocos2d::ui::Layout* panel, const char* colour)
{
    if (!panel)
        return;
    // Held as a string so that the comparisons below look at the characters; comparing two char
    // pointers would compare addresses.
    const std::string name = colour;
    // Every name other than "Purple" and "Yellow" ends as blue, which agrees with BackerColour
    // returning "Blue" for a feature it has no entry for.
    const cocos2d::Color3B value = name == "Purple"   ? cocos2d::Color3B(120, 70, 170)
                                   : name == "Yellow" ? cocos2d::Color3B(200, 160, 40)
                                                      : cocos2d::Color3B(50, 110, 190);
    panel->setBackGroundColor(value);
}

}  // namespace

VKQScreenServices& GetVKQScreenServices()
{
    // Built at the first call and shared from then on. Callers receive a reference to the one
    // table, so a service set through it is seen by all the screens.
    static VKQScreenServices services;
    return services;
}

void RegisterVKQScreenReaders()
{
    // The spelling of each name matches its class. BuildColumn and AttachToScene cast loaded nodes
    // to these classes and skip a node that turns out to be something else, so a mismatch shows as
    // an absent page, chest or task, not as an error.
    RegisterScreenReader<CSVKQScene>("CSVKQScene");
    RegisterScreenReader<CLVKQPage>("CLVKQPage");
    RegisterScreenReader<CLVKQTask>("CLVKQTask");
    RegisterScreenReader<CLVKQChest>("CLVKQChest");
    RegisterScreenReader<VKQRewardToolTip>("VKQRewardToolTip");
    RegisterScreenReader<CSChestOpening>("CSChestOpening");
    RegisterScreenReader<CLVKQIcon>("CLVKQIcon");
    RegisterScreenReader<VKQVantrellianUIElement>("VKQVantrellianUIElement");
    RegisterScreenReader<VKQVantrellianButton>("VKQVantrellianButton");
}

// --- page -----------------------------------------------------------------------------------

void CLVKQPage::LoadMembers()
{
    // Emptied first so that loading twice doesn't append a second set of anchors behind the first
    // and shift nothing but stale pointers into use.
    m_four.clear();
    m_three.clear();
    char name[32];
    // A null result is stored too: the position in the list must equal the number in the node's
    // name, and TaskAnchor replaces a null by a computed place. One loop serves both lists, the
    // shorter one stopping after index 2.
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof(name), "TaskPos_4_%d", i);
        m_four.push_back(getChildByName(name));
        if (i < 3) {
            std::snprintf(name, sizeof(name), "TaskPos_3_%d", i);
            m_three.push_back(getChildByName(name));
        }
    }
    m_reward = getChildByName("RewardPosition");
}

// The lists hold plain pointers to child nodes. Once they are empty, TaskAnchor answers with its
// computed positions instead of touching nodes of an unloaded view.
void CLVKQPage::OnViewUnloaded()
{
    m_four.clear();
    m_three.clear();
}

cocos2d::Vec2 CLVKQPage::TaskAnchor(size_t taskCount, size_t index) const
{
    // Four or more tasks use the four-place arrangement, three or fewer the other one. With two
    // tasks, for example, the first two places of the three-place list are taken.
    const std::vector<cocos2d::Node*>& anchors = taskCount >= 4 ? m_four : m_three;
    cocos2d::Node* anchor = index < anchors.size() ? anchors[index] : nullptr;
    // Without an anchor the tasks stand in a plain column, 160 apart and going down: index 0 at y
    // 700, index 1 at 540, index 2 at 380.
    return anchor ? anchor->getPosition() : cocos2d::Vec2(40.0f, 700.0f - 160.0f * static_cast<float>(index));
}

cocos2d::Vec2 CLVKQPage::RewardAnchor() const
{
    // In the page's own coordinates, like TaskAnchor; MapFromPage turns either into a place in the
    // scrolled column.
    return m_reward ? m_reward->getPosition() : cocos2d::Vec2(420.0f, 120.0f);
}

// Hides and never shows: a page comes from its layout with its gradients and loses those that
// would fall between two pages. The first page keeps the top one, the last keeps the bottom one,
// and a lone page keeps both.
void CLVKQPage::UpdateGradients(bool first, bool last)
{
    if (cocos2d::Node* top = getChildByName("Image_TopGradient"); top && !first)
        top->setVisible(false);
    if (cocos2d::Node* bottom = getChildByName("Image_BottomGradient"); bottom && !last)
        bottom->setVisible(false);
}

// --- task -----------------------------------------------------------------------------------

const char* CLVKQTask::BackerColour(int32_t feature)
{
    // Features count from 1, the array from 0: feature 2 gives "Yellow", feature 4 "Purple", while
    // 0 or 9 lies outside the range and gives "Blue".
    static const char* const kColours[] = {"Purple", "Yellow", "Blue", "Purple", "Yellow"};
    return feature >= 1 && feature <= 5 ? kColours[feature - 1] : "Blue";
}

CLVKQTask::~CLVKQTask()
{
    // Runs whether or not OnViewUnloaded came first, so the timelines retained in LoadMembers are
    // given back on either path.
    ReleaseTimeline(m_panelTimeline);
    ReleaseTimeline(m_infoTimeline);
}

void CLVKQTask::OnViewUnloaded()
{
    ReleaseTimeline(m_panelTimeline);
    ReleaseTimeline(m_infoTimeline);
}

void CLVKQTask::LoadMembers()
{
    m_backer = VKQChild<cocos2d::ui::Layout>(this, "Btn_Backer");
    m_counter = VKQChild<cocos2d::ui::Text>(this, "TaskProgressText");
    m_description = VKQChild<cocos2d::ui::Text>(this, "TaskDescriptionText");
    m_done = getChildByName("Image_Glow");
    m_info = getChildByName("Layer_VKQ_TaskInfo");
    // The wrapper exists only when the layout has the image, which is why SetTask tests m_icon
    // before asking for a picture.
    if (auto* icon = VKQChild<cocos2d::ui::ImageView>(this, "TaskIconImage"))
        m_icon = std::make_unique<KruspImageView>(icon);
    if (m_backer) {
        m_backer->setTouchEnabled(true);
        m_backer->addClickEventListener([this](cocos2d::Ref*) { OnTap(); });
    }
    // Created only when none is held. Creating another over a retained one would lose the pointer
    // needed to release the first.
    if (!m_panelTimeline)
        m_panelTimeline = CreateRetainedTimeline(kVKQTaskLayout);
    if (!m_infoTimeline)
        m_infoTimeline = CreateRetainedTimeline(kVKQTaskInfoLayout);
}

// Binds the panel to one task. Returns false, with the panel left as it was, for a null task or an
// index outside 0 to 3; the board then leaves the panel out. On success the animator owns the
// counting, and this class supplies the sounds and animations it asks for.
bool CLVKQTask::SetTask(const std::shared_ptr<VKQProgress>& progress, const std::shared_ptr<VKQTaskInfo>& task,
                        int32_t page, int32_t index)
{
    if (!task || index < 0 || index > 3)
        return false;
    m_animator = std::make_unique<VKQTaskAnimator>(progress, task, page, index);
    VKQTaskPanelHooks hooks;
    hooks.sound = [](const std::string& event) { VKQSound::GetInstance().PlaySound(event); };
    // The result tells the animator whether the animation really started. Its end comes back
    // through OnTimelineFinished, which reports it to the animator, closing the circle from
    // animator to timeline and back.
    hooks.playUnlock = [this] {
        return PlayTimelineAnimation(m_panelTimeline, this, kVKQUnlock, false,
                                     [this](const std::string& name) { OnTimelineFinished(name); });
    };
    // The count-up is over: the completed look plays on the info layer, and the sparkles.
    hooks.playCompleted = [this] {
        // Plays on the info layer with its own timeline, apart from the panel's unlock animation,
        // so the two don't fight over one timeline.
        const bool played = PlayTimelineAnimation(m_infoTimeline, m_info, kVKQCompleted, false,
                                                  [this](const std::string& name) { OnTimelineFinished(name); });
        if (auto* sparkles = VKQChild<cocos2d::ParticleSystemQuad>(this, "Particle_1"))
            sparkles->resetSystem();
        // Only the timeline's start is reported. The sparkles restart either way and have no say
        // in what the animator is told.
        return played;
    };
    // The hooks capture this panel, and the panel owns the animator that keeps them, so they live
    // no longer than the object they point to.
    m_animator->SetPanelHooks(std::move(hooks));
    VKQColour(m_backer, BackerColour(task->feature));
    if (m_description)
        m_description->setString(task->description);
    // The icon shows once downloaded; without an address it keeps the layout's picture.
    if (m_icon && !task->iconUrl.empty())
        m_icon->SetImage(KruspImageCache::GetImageEntry(kTaskIconImageGroup, task->iconUrl, false, true));
    // Needs m_animator set, since ShowSettledLooks uses it without a test. Refresh follows so that
    // the counter and the glow are right before the first tick.
    ShowSettledLooks();
    Refresh();
    return true;
}

// Reads the page's saved flag, not the state of the timeline. Without an animator, progress or
// page entry the answer is false, so the page is treated as one whose unlock has yet to play.
bool CLVKQTask::PageUnlockPlayed() const
{
    const std::shared_ptr<VKQProgress> progress = m_animator ? m_animator->GetProgress() : nullptr;
    const std::shared_ptr<VKQPageProgress> page = progress ? progress->GetPageProgress(m_animator->GetPage()) : nullptr;
    return page && page->HasPlayedUnlockAnim();
}

void CLVKQTask::ShowSettledLooks()
{
    // A page unlocked before shows its unlocked look, a task seen complete its completed look:
    // each timeline stands on its animation's last frame.
    const auto settle = [](cocostudio::timeline::ActionTimeline* timeline, cocos2d::Node* node, const char* name) {
        // A timeline lacking the animation is left alone; asking for its last frame would have no
        // meaningful answer.
        if (!node || !TimelineHas(timeline, name))
            return;
        // Stops whatever still runs on the node, then attaches the timeline, as it moves only the
        // node it runs on. Pausing at the end frame shows the finished look without playing the
        // way there.
        node->stopAllActions();
        node->runAction(timeline);
        timeline->gotoFrameAndPause(timeline->getAnimationInfo(name).endIndex);
    };
    // Only for an unlock already played. On a page where it hasn't, the panel keeps its locked
    // look so that the animation has something to start from.
    if (PageUnlockPlayed())
        settle(m_panelTimeline, this, kVKQUnlock);
    const std::shared_ptr<VKQProgress> progress = m_animator->GetProgress();
    const std::shared_ptr<VKQTaskProgress> done =
        progress ? progress->GetTaskProgress(m_animator->GetPage(), m_animator->GetIndex()) : nullptr;
    // Compares what the player has been shown with the target, not what has been earned. A task
    // finished while the board was closed therefore still counts up and plays its completed
    // animation.
    if (done && done->shownProgress >= m_animator->GetTarget())
        settle(m_infoTimeline, m_info, kVKQCompleted);
}

// Turns the name of an ended animation into the animator's own constant for it. Names other than
// these two are ignored; the tap animations in OnTap are started without this callback.
void CLVKQTask::OnTimelineFinished(const std::string& animation)
{
    if (!m_animator)
        return;
    if (animation == kVKQUnlock)
        m_animator->FinishPlayed(kVKQPageUnlock);
    else if (animation == kVKQCompleted)
        m_animator->FinishPlayed(kVKQTaskComplete);
}

std::string CLVKQTask::CounterText() const
{
    // An empty string until SetTask has bound a task.
    return m_animator ? m_animator->CounterText() : std::string();
}

// Called from the board's tick, so it must stay cheap and may run before SetTask, when it does
// nothing.
void CLVKQTask::Refresh()
{
    if (!m_animator)
        return;
    // The label is set only when the text differs, which spares rebuilding it on every frame while
    // the count stands still.
    if (m_counter && m_counter->getString() != m_animator->CounterText())
        m_counter->setString(m_animator->CounterText());
    // Uses the shown count, so the glow waits for the count-up to arrive instead of appearing as
    // soon as the task is earned.
    if (m_done)
        m_done->setVisible(m_animator->ShownCount() >= m_animator->GetTarget());
}

// Builds the commands for a tap, the task's link first. A task with link "store", feature 1,
// category type "gem" and value "ruby" gives "store" and then "rgoffer=ruby". With no link the
// list is empty, whatever the category says.
std::vector<std::string> CLVKQTask::TapCommands(const VKQTaskInfo& task)
{
    std::vector<std::string> commands;
    if (task.deeplink.empty())
        return commands;
    commands.push_back(task.deeplink);
    if (task.feature == 1 && task.categoryType == "gem")
        commands.push_back("rgoffer=" + task.categoryValue);
    return commands;
}

void CLVKQTask::OnTap()
{
    if (!m_animator)
        return;
    // Sounds for any tap on a bound task, before it is known whether the tap leads anywhere.
    VKQSound::GetInstance().PlaySound("Play_KruspQuest_TapQuest");
    VKQController* controller = VKQScreensController();
    // A task of a quest that is over counts as finished too, but only a completed one says so.
    if (m_animator->IsComplete() || (controller && controller->IsCurrentQuestOver())) {
        // While a panel animation runs, a further tap ends here: it isn't tracked and doesn't
        // restart the animation, though its sound has played.
        if (m_panelTimeline && m_panelTimeline->isPlaying())
            return;
        if (controller)
            TrackQuestAction(controller->GetTrackingContext(), "Quests Task", "Quest Menu", m_animator->GetPage(),
                             m_animator->GetIndex());
        // The unlocked and locked looks have separate tap animations; picking the wrong one would
        // make the panel jump to the other look. No end callback is given, as nothing waits for
        // it.
        PlayTimelineAnimation(m_panelTimeline, this,
                              PageUnlockPlayed() ? "animation_Unlocked_CompletedOntap" : "animation_Locked_CompletedOntap",
                              false);
        if (m_animator->IsComplete())
            CLToolTip::Show(this, kCompletedTip, true, true, 0.5f);
        return;
    }
    // Tracked before the commands are known, so a tap on a task without a link is recorded as
    // well.
    if (controller)
        TrackQuestAction(controller->GetTrackingContext(), "Quests Task", "Quest Menu", m_animator->GetPage(),
                         m_animator->GetIndex());
    // A local copy of the commands. The steps below ask for the board to close, and the loop at
    // the end uses only this list and the shared services, no members of the panel. Keep it so
    // when adding to it.
    const std::vector<std::string> commands = TapCommands(*m_animator->GetTask());
    if (commands.empty())
        return;
    // The link leads away from the board: the board and whatever popup stands over the menus
    // close, and the link registry runs what it knows of the words a task may lead to; any other
    // word (a purchase, a grant, an ad, an outside page) runs nothing.
    SendScreenMessage(kVKQCloseBoardMessage);
    // Has to come before the commands run; a popup opened by one of them would otherwise be closed
    // along with the rest.
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->CloseAllPopups();
    VKQScreenServices& services = GetVKQScreenServices();
    // Every command passes two tests in turn: whether the game can run it, then whether a task may
    // lead there. A refused command is logged and the next one is still tried, so a refused link
    // doesn't hold back the gem offer after it.
    for (const std::string& command : commands) {
        if (!services.canRunCommand(command))
            ConnectionLog::LogInfo(__LINE__, "Quests", "the task's link is not one the game can run: " + command);
        else if (!IsVKQTaskLinkAllowed(command))
            ConnectionLog::LogInfo(__LINE__, "Quests", "the task's link is not one a task may run: " + command);
        else
            services.runCommand(command);
    }
}

// --- chest ----------------------------------------------------------------------------------

CLVKQChest::~CLVKQChest()
{
    // Gives back the timeline even if the view was not unloaded first.
    ReleaseTimeline(m_timeline);
}

void CLVKQChest::OnViewUnloaded()
{
    ReleaseTimeline(m_timeline);
}

void CLVKQChest::LoadMembers()
{
    // SetReward refuses to work without this tooltip, so a chest layout lacking it shows no
    // rewards or chest picture.
    m_tip = VKQChild<VKQRewardToolTip>(this, "Layer_QuestRewardToolTip");
    if (auto* image = VKQChild<cocos2d::ui::ImageView>(this, "Image_Chest"))
        m_chestImage = std::make_unique<KruspImageView>(image);
    if (!m_timeline)
        m_timeline = CreateRetainedTimeline(kVKQChestLayout);
    setTouchEnabled(true);
    // The whole chest node is the tap area; a tap opens its tooltip and leaves claiming to the
    // board player.
    addClickEventListener([this](cocos2d::Ref*) { ShowToolTip(); });
    // Puts the remembered look onto the freshly loaded images. Old and new look are the same here,
    // so this call can't set off the claim animation.
    SetLook(m_look);
}

// Fills the tooltip first, as part of the test; if that fails, the chest keeps its previous reward
// and false is returned.
bool CLVKQChest::SetReward(int32_t page, const std::shared_ptr<ProductInfo>& chest, const VKQProgress& progress,
                           const VKQInfo& quest, bool lastPage)
{
    if (!chest || !m_tip || !m_tip->SetRewards(page, chest, progress, quest))
        return false;
    // Stored before PlayRewardAnimation below, which reads it to pick between the two claimed
    // animations.
    m_lastPage = lastPage;
    m_reward = chest;
    // A page built into a scene already shown has its picture asked for now.
    ShowChestPicture();
    // A page without a progress entry counts as unclaimed.
    const std::shared_ptr<VKQPageProgress> done = progress.GetPageProgress(page);
    PlayRewardAnimation(done && done->IsClaimed());
    return true;
}

// Asks for the picture again. Together with the call in SetReward this covers both orders, reward
// before attaching and attaching before reward, because ShowChestPicture does nothing until image
// and reward are both there.
void CLVKQChest::AttachToScene()
{
    ShowChestPicture();
}

void CLVKQChest::ShowChestPicture()
{
    // With an empty picture name the layout's own picture stays.
    if (!m_chestImage || !m_reward || m_reward->GetImage().empty())
        return;
    m_chestImage->SetImage(KruspImageCache::GetImageEntry(kChestImageGroup, m_reward->GetImage(), false, true));
}

void CLVKQChest::PlayRewardAnimation(bool claimed)
{
    // A claimed chest's tip tells what it gave, also when it was claimed with the board open.
    if (claimed && m_tip)
        m_tip->SetEarnedText();
    // Three cases: an unclaimed chest plays "animation_Reward", a claimed one on the last page the
    // "ClaimedAll" variant, a claimed one elsewhere the "ClaimedMid" variant.
    PlayTimelineAnimation(m_timeline, this,
                          !claimed     ? "animation_Reward"
                          : m_lastPage ? "animation_Reward_ClaimedAll"
                                       : "animation_Reward_ClaimedMid",
                          false);
}

void CLVKQChest::ShowToolTip()
{
    if (m_tip)
        m_tip->ShowToolTip();
}

// --- chest tooltip --------------------------------------------------------------------------

VKQRewardToolTip::~VKQRewardToolTip() { ReleaseTimeline(m_timeline); }

void VKQRewardToolTip::OnViewUnloaded() { ReleaseTimeline(m_timeline); }

void VKQRewardToolTip::LoadMembers()
{
    if (!m_timeline)
        m_timeline = CreateRetainedTimeline(kVKQToolTipLayout);
    m_text = VKQChild<cocos2d::ui::Text>(this, "Text_Tips");
    m_container = VKQChild<cocos2d::ui::Layout>(this, "Panel_RewardContainer");
    m_background = VKQChild<cocos2d::ui::Layout>(this, "Panel_ToolTip_BG");
    // The untouched layout sizes, kept as the base for FitWidth. Scaling from the current size
    // instead would shrink the tooltip further with every SetRewards: a width of 400 at factor 0.5
    // must give 200 the second time too, not 100.
    if (m_background)
        m_fullBackground = m_background->getContentSize();
    if (m_text)
        m_fullText = m_text->getContentSize();
    // Hidden after loading unless the tooltip was showing, so the layout's own visibility doesn't
    // matter.
    setVisible(m_shown);
}

void VKQRewardToolTip::AttachToScene()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // Subscribes once even if attached repeatedly; a double subscription would bring each touch
    // twice.
    if (dispatcher && !dispatcher->IsSubscribed(this, ScreenMessage::kTouchBegan))
        dispatcher->Subscribe(this, ScreenMessage::kTouchBegan, 0);
}

void VKQRewardToolTip::DetachFromScene()
{
    // Cancels the pending timeout, which would otherwise start the outro on a tooltip that has
    // left the scene.
    unschedule("HideToolTip");
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        if (dispatcher->IsSubscribed(this, ScreenMessage::kTouchBegan))
            dispatcher->Unsubscribe(this, ScreenMessage::kTouchBegan, QZ::Messaging::Dispatcher::kAnyPriority);
}

bool VKQRewardToolTip::HandleMessage(int32_t messageId, void*)
{
    // The touch that showed the tooltip comes before it is shown; any later one hides it.
    if (messageId == ScreenMessage::kTouchBegan && m_shown) {
        // The timeout has to go together with the tooltip. Left running, it could later cut short
        // a tooltip that had been opened again in the meantime.
        unschedule("HideToolTip");
        ConnectionLog::LogInfo(__LINE__, "Chest", "the chest's tip goes at a touch");
        PlayOutro();
    }
    return true;
}

// Rebuilds the row of rewards: old items out, elements sorted into currencies and gems, one item
// loaded for each, the background fitted to their number, then all placed together. Returns false
// only for a null chest; a chest without elements still gets its text.
bool VKQRewardToolTip::SetRewards(int32_t page, const std::shared_ptr<ProductInfo>& chest, const VKQProgress& progress,
                                  const VKQInfo& quest)
{
    if (!chest)
        return false;
    // The items are children of the tooltip or its container, so emptying the list alone would
    // leave the old ones on screen beneath the new.
    for (cocos2d::Node* item : m_items)
        item->removeFromParent();
    m_items.clear();
    // Two lists, because currencies are shown before gems whatever order the chest gives them in,
    // and each kind has its own layout and width.
    std::vector<std::shared_ptr<RewardElement>> currencies, gems;
    for (const std::shared_ptr<RewardElement>& element : chest->GetRewardElements()) {
        if (!element || element->GetType().empty())
            continue;
        (element->GetType() == "gem" ? gems : currencies).push_back(element);
    }
    // Width as seen on screen, scale included: a box 120 wide at scale 0.5 counts as 60. Without
    // the box the given default is used.
    const auto unitWidth = [](cocos2d::Node* box, float fallback) {
        return box ? box->getContentSize().width * box->getScaleX() : fallback;
    };
    cocos2d::Node* currencyBox = getChildByName("Panel_CurrencySize");
    cocos2d::Node* gemBox = getChildByName("Panel_RGSize");
    const float currencyWidth = unitWidth(currencyBox, 60.0f);
    const float gemWidth = unitWidth(gemBox, 70.0f);
    std::vector<float> widths;
    // Adds to m_items and widths together, so that the same index means the same item in both. An
    // item whose layout fails to load enters neither list.
    const auto add = [&](const std::shared_ptr<RewardElement>& element, const char* layout, float width,
                         cocos2d::Node* box) {
        cocos2d::Node* item = CocosSceneUtils::CreateNode(layout, GetOwnerView());
        if (!item)
            return;
        FillRewardUIItem(item, *element);
        const float own = item->getContentSize().width;
        // Scales the item to its slot: an item 120 wide in a slot of 60 gets 0.5. A width of zero
        // would divide by zero, so such an item keeps its scale.
        if (own > 0)
            item->setScale(width / own);
        // Anchored at the left edge, halfway up, so the x given later is where the item begins.
        item->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        item->setPositionY(box ? box->getPositionY() : 0.0f);
        // Kept hidden until the positions are worked out, which needs the widths of all items.
        item->setVisible(false);
        if (m_container)
            m_container->addChild(item);
        else
            addChild(item);
        m_items.push_back(item);
        widths.push_back(width);
    };
    for (const auto& element : currencies)
        add(element, "Common/Layer_CurrencyReward.csb", currencyWidth, currencyBox);
    for (const auto& element : gems)
        add(element, "Common/Layer_RareGemReward.csb", gemWidth, gemBox);
    // Takes the number of items really created, not the number of elements in the chest.
    FitWidth(m_items.size());
    if (m_text)
        m_text->setString(VKQRewardTipText(progress, quest, page));
    // Two currencies at 60 and one gem at 70, for example, use 190 of the container's width.
    const float used = currencyWidth * static_cast<float>(currencies.size()) + gemWidth * static_cast<float>(gems.size());
    const float width = m_container ? m_container->getContentSize().width * m_container->getScaleX() : 0.0f;
    const std::vector<float> xs = VKQRewardTipItemX(width, widths, currencyWidth, gemWidth, used);
    // Bounded by both lists; an item for which no position came back stays hidden instead of
    // piling up at x 0.
    for (size_t i = 0; i < m_items.size() && i < xs.size(); ++i) {
        m_items[i]->setPositionX(xs[i]);
        m_items[i]->setVisible(true);
    }
    return true;
}

// Changes widths only, both derived from the sizes noted in LoadMembers. The text area is set only
// if a width was noted for it.
void VKQRewardToolTip::FitWidth(size_t items)
{
    const float factor = VKQRewardTipWidthFactor(items);
    if (m_background)
        m_background->setContentSize(cocos2d::Size(m_fullBackground.width * factor, m_fullBackground.height));
    if (m_text && m_fullText.width > 0)
        m_text->setTextAreaSize(cocos2d::Size(m_fullText.width * factor, m_fullText.height));
}

void VKQRewardToolTip::SetEarnedText()
{
    // Replaces the text that SetRewards wrote, so it has to come after it, as
    // CLVKQChest::SetReward does.
    if (m_text)
        m_text->setString(ScreenTexts::kQuestEarned);
}

std::string VKQRewardToolTip::GetText() const
{
    return m_text ? m_text->getString() : std::string();
}

void VKQRewardToolTip::ShowToolTip()
{
    // A tap while the tooltip is up neither replays the intro nor extends its time.
    if (m_shown)
        return;
    // Set before the animation starts, since the outro's end callback and HandleMessage both go by
    // this flag and not by the node's visibility.
    m_shown = true;
    setVisible(true);
    ConnectionLog::LogInfo(__LINE__, "Chest", "the chest's tip shows: " + GetText());
    PlayTimelineAnimation(m_timeline, this, "animation_Intro", false);
    // The name lets a touch or a detach cancel the timeout. It is scheduled afresh for each
    // showing.
    scheduleOnce(
        [this](float) {
            ConnectionLog::LogInfo(__LINE__, "Chest", "the chest's tip goes, its time up");
            PlayOutro();
        },
        kShownSeconds, "HideToolTip");
}

void VKQRewardToolTip::PlayOutro()
{
    // Cleared at the start of the outro, so a tap during the outro can open the tooltip again.
    m_shown = false;
    // Hidden at the outro's end, unless a tap showed the tip again meanwhile; at once without one.
    const auto hide = [this] {
        setVisible(false);
        ConnectionLog::LogInfo(__LINE__, "Chest", "the chest's tip is hidden");
    };
    // A false result means that no animation runs and no callback will come, so the tooltip is
    // hidden right here.
    if (!PlayTimelineAnimation(m_timeline, this, "animation_Outro", false, [this, hide](const std::string&) {
            if (!m_shown)
                hide();
        }))
        hide();
}

// Called for every chest on every tick, so it must do no harm when nothing changed. The claim
// animation plays only on the step from ready to claimed, and m_look is updated straight after,
// which keeps it to one play.
void CLVKQChest::SetLook(int32_t look)
{
    if (m_look == kReady && look == kClaimed)
        PlayRewardAnimation(true);
    m_look = look;
    // The order must match the values of the look constants, as each image is shown when its index
    // equals the look.
    static const char* const kLooks[] = {"Image_ChestLocked", "Image_ChestReady", "Image_ChestClaimed"};
    for (int32_t i = 0; i < 3; ++i)
        if (cocos2d::Node* node = getChildByName(kLooks[i]))
            node->setVisible(i == look);
}

// --- scene ----------------------------------------------------------------------------------

std::string CSVKQScene::TimerText(int64_t secondsLeft)
{
    // Works on the distance to the end in either direction; the sign is looked at only in the last
    // line, to choose the wording.
    const int64_t t = std::llabs(secondsLeft);
    char text[64] = "";
    // Shows the two largest units and drops the second when it is zero: 90000 seconds give "1d
    // 1h", 86400 give "1d", 3660 give "1h 1m". Below an hour the minutes stay even at zero, so 59
    // gives "0m 59s".
    const int days = static_cast<int>(t / 86400), hours = static_cast<int>(t % 86400 / 3600);
    const int minutes = static_cast<int>(t % 3600 / 60), seconds = static_cast<int>(t % 60);
    if (t == 0)
        text[0] = '\0';
    else if (days > 0)
        hours ? std::snprintf(text, sizeof(text), "%dd %dh", days, hours) : std::snprintf(text, sizeof(text), "%dd", days);
    else if (hours > 0)
        minutes ? std::snprintf(text, sizeof(text), "%dh %dm", hours, minutes) : std::snprintf(text, sizeof(text), "%dh", hours);
    else
        seconds ? std::snprintf(text, sizeof(text), "%dm %ds", minutes, seconds) : std::snprintf(text, sizeof(text), "%dm", minutes);
    // Positive means time is left: 120 gives "Ends in 2m", and -120 gives "Ended 2m ago".
    return secondsLeft > 0 ? "Ends in " + std::string(text) : "Ended " + std::string(text) + " ago";
}

std::string CSVKQScene::GetTimerText() const
{
    return m_timer ? m_timer->getString() : std::string();
}

void CSVKQScene::LoadMembers()
{
    // Matched by ScheduleUnLoadSoundBankRSG in OnViewUnloaded.
    VKQSound::GetInstance().LoadSoundBankRSG();
    m_scroll = VKQChild<cocos2d::ui::ScrollView>(this, "VKQScrollView");
    // The dummy containers serve only as measures: pages, tasks and chests are later created at
    // these sizes. They must be read before BuildColumn.
    m_pageSize = VKQSizeOf(getChildByName("PageContainer_Dummy"), m_pageSize);
    m_taskSize = VKQSizeOf(getChildByName("TaskContainer_Dummy"), m_taskSize);
    m_rewardSize = VKQSizeOf(getChildByName("RewardContainer_Dummy"), m_rewardSize);
    // Looked up inside the scroll view, not in the scene: mascot, bar and gradient move with the
    // pages, while header, timer and buttons stay put.
    m_mascot = m_scroll ? dynamic_cast<VKQVantrellianUIElement*>(m_scroll->getChildByName("VantrellianNode")) : nullptr;
    m_bar = m_scroll ? m_scroll->getChildByName("ProgressBar") : nullptr;
    m_gradient = m_scroll ? m_scroll->getChildByName("Sprite_Gradient") : nullptr;
    m_header = VKQChild<cocos2d::ui::Text>(this, "HeaderText");
    m_timer = VKQChild<cocos2d::ui::Text>(this, "TimerText");
    m_close = VKQChild<cocos2d::ui::Button>(this, "CloseButton");
    m_blocker = VKQChild<cocos2d::ui::Widget>(this, "Panel_TouchBlocker");
    m_mascotButton = VKQChild<VKQVantrellianButton>(this, "Layer_VantrellianButton");
    if (m_mascotButton)
        m_mascotButton->SetOnClick([this] {
            VKQController* controller = VKQScreensController();
            if (!controller || !m_quest || !m_player)
                return;
            const int32_t active = controller->GetProgress()->GetActivePageId();
            // The page is made current before the button is updated, because UpdateMascotButton
            // compares the two and sends the button away once the active page is current.
            ScrollToPage(active, 0.2f);
            m_player->SetCurrentPage(active);
            UpdateMascotButton();
        });
    if (m_close)
        m_close->addClickEventListener([this](cocos2d::Ref*) { CloseVKQ(); });
    if (auto* home = VKQChild<cocos2d::ui::Button>(this, "HomeButton"))
        home->addClickEventListener([this](cocos2d::Ref*) {
            // Closes the board first, then leaves for the main menu.
            CloseVKQ();
            GetVKQScreenServices().goToMainMenu();
        });
    if (m_scroll) {
        // Without inertia a released drag stops where it is, so SnapToPage can judge the position
        // at the end of the touch.
        m_scroll->setInertiaScrollEnabled(false);
        // Only the end of an automatic scroll is passed on, which is how the player learns that a
        // page it asked for has been reached. After CloseVKQ has cleared m_active nothing is
        // forwarded.
        m_scroll->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ScrollView::EventType type) {
            if (type == cocos2d::ui::ScrollView::EventType::AUTOSCROLL_ENDED && m_player && m_active)
                m_player->OnAutoScrollEnded();
        });
    }
    VKQController* controller = VKQScreensController();
    // Without a controller the quest is null. The column isn't built then, and the later steps
    // test m_quest before relying on it.
    m_quest = controller ? controller->GetQuestInfo() : nullptr;
    ClearElements();
    if (m_quest)
        BuildColumn();
}

void CSVKQScene::ClearElements()
{
    // The player goes first: its hooks and the animators it received in Start reach into the lists
    // emptied below. The lists hold plain pointers, so the nodes themselves are not destroyed
    // here.
    m_player.reset();
    m_pages.clear();
    m_chests.clear();
    m_tasks.clear();
}

// Turns a place on a page into one in the column. Tasks and chests are children of the scroll view
// and aren't mirrored themselves, so on a mirrored page the element's own width must come off too.
// With a page 640 wide, standing at x 640, an anchor at 40 and a width of 200: -40 - 200 + 640 =
// 400, the mirror image of 40 to 240.
cocos2d::Vec2 CSVKQScene::MapFromPage(const CLVKQPage* page, cocos2d::Vec2 anchor, float width) const
{
    if (page->getScaleX() < 0.0f)
        anchor.x = anchor.x * page->getScaleX() - width;
    return anchor + page->getPosition();
}

void CSVKQScene::BuildColumn()
{
    CocosView* view = GetOwnerView();
    if (!m_scroll || !view)
        return;
    // The caller has made sure that m_quest is set.
    const size_t n = m_quest->GetPages().size();
    const float innerHeight = m_pageSize.height * static_cast<float>(n);
    m_scroll->setInnerContainerSize(cocos2d::Size(m_pageSize.width, innerHeight));
    m_scroll->setBounceEnabled(true);
    // Heights grow upwards, so page 0 gets the largest y. Three pages of 800 make a column of 2400
    // with the pages at 1600, 800 and 0.
    float top = innerHeight;
    for (size_t i = 0; i < n; ++i) {
        auto* page = dynamic_cast<CLVKQPage*>(CocosSceneUtils::CreateNodeSized(kVKQPageLayout, view, m_pageSize));
        if (!page)
            continue;
        // The pages zigzag: every second one is mirrored.
        top -= m_pageSize.height;
        // Anchored at the lower left corner, the corner that MapFromPage counts from.
        page->setAnchorPoint(cocos2d::Vec2(0, 0));
        if (i % 2 == 1) {
            // A scale of -1 makes the page extend to the left of its position, so it is moved
            // right by its full width to cover the same strip as the others.
            page->setScaleX(-1.0f);
            page->setPosition(cocos2d::Vec2(m_pageSize.width, top));
        } else {
            page->setPosition(cocos2d::Vec2(0, top));
        }
        // Drawing order in the column: pages 0, gradient 1, bar and tasks 2, mascot 3, chests 4.
        m_scroll->addChild(page, 0, "Page");
        page->UpdateGradients(i == 0, i + 1 == n);
        m_pages.push_back(page);
        // Added to the scroll view and not to the page, since a child of a mirrored page would be
        // mirrored with it.
        auto* chest = dynamic_cast<CLVKQChest*>(CocosSceneUtils::CreateNodeSized(kVKQChestLayout, view, m_rewardSize));
        if (chest) {
            chest->setAnchorPoint(cocos2d::Vec2(0, 0));
            chest->setPosition(MapFromPage(page, page->RewardAnchor(), m_rewardSize.width));
            m_scroll->addChild(chest, 4, "Chest");
            m_chests.push_back(chest);
        }
    }
    if (m_mascot) {
        // Taps on the mascot and the bar still scroll the board.
        m_mascot->setPropagateTouchEvents(true);
        m_mascot->setLocalZOrder(3);
        // Hung by its top edge at the head of the column. PlaceMascot later moves it down with the
        // progress.
        m_mascot->setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
        m_mascot->setPosition(cocos2d::Vec2(m_pageSize.width / 2, innerHeight));
    }
    if (m_gradient) {
        // The backdrop covers the whole column, under the bar and the mascot.
        m_gradient->setLocalZOrder(1);
        const cocos2d::Size own = m_gradient->getContentSize();
        // A size of zero in either direction would make the scales below divide by zero.
        if (own.width > 0 && own.height > 0) {
            m_gradient->setScaleX(m_pageSize.width / own.width);
            m_gradient->setScaleY(innerHeight / own.height);
        }
        m_gradient->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        m_gradient->setPosition(cocos2d::Vec2(m_pageSize.width / 2, innerHeight / 2));
    }
    if (m_bar) {
        // The bar runs down the whole column from its top; it reaches past the mascot's middle
        // from the start, so every value it shows is raised by half the mascot's height.
        m_bar->setLocalZOrder(2);
        m_bar->setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
        m_bar->setContentSize(cocos2d::Size(m_bar->getContentSize().width, innerHeight));
        m_bar->setPosition(cocos2d::Vec2(m_pageSize.width / 2, innerHeight));
        // Half the mascot's height as a percentage of the column: a mascot 160 high in a column of
        // 1600 gives 5. It must be known before the first ShowBarProgress.
        m_progressOffset = m_mascot && innerHeight > 0 ? m_mascot->getContentSize().height * 50.0f / innerHeight : 0.0f;
        ShowBarProgress(0.0f);
    }
}

// Stretches the bar downwards from its top. With an offset of 5, progress 40 gives a scale of
// 0.45, and 98 gives 1.03, which is cut to 1. The lower bound keeps the scale above zero.
void CSVKQScene::ShowBarProgress(float percent)
{
    if (m_bar)
        m_bar->setScaleY(std::clamp((percent + m_progressOffset) / 100.0f, 0.01f, 1.0f));
}

void CSVKQScene::AttachToScene()
{
    // Lets CloseVKQ work and scroll events through to the player; cleared again by CloseVKQ.
    m_active = true;
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // The test before subscribing keeps a second attach from delivering messages twice.
    for (int32_t id : {ScreenMessage::kPopupClosedUnhandled, ScreenMessage::kTouchEnded, kVKQCloseBoardMessage})
        if (dispatcher && !dispatcher->IsSubscribed(this, id))
            dispatcher->Subscribe(this, id, 0);
    // The currency panel steps back and the music plays at a quarter of the player's volume while
    // the board is up.
    SendScreenMessage(ScreenMessage::kCurrencyPanelUnfocus);
    // Calculated from the stored setting, not from the volume now playing, so it can't sink
    // further with each visit. The default of 0.75 gives 0.1875; DetachFromScene puts the full
    // setting back.
    GetFeatureServices().setMusicVolume(static_cast<float>(FeatureCalls::ProfileNumber("musicvolume", 0.75)) * 0.25f);
    SetBackKeyEnabled(true);
    VKQController* controller = VKQScreensController();
    // Leaves m_player unset and nothing scheduled; methods such as PostAttachToScene, SnapToPage
    // and PlaceMascot then return at once.
    if (!m_quest || !controller)
        return;
    if (m_header)
        m_header->setString(m_quest->description);
    const size_t n = m_quest->GetPages().size();
    // The share of the column is turned into a page number by cutting off the fraction: 50 percent
    // of 5 pages is 2.5 and gives page 2, counted from 0.
    controller->SetEasterEggPage(static_cast<int32_t>(controller->GetEasterEggPercent() / 100.0 * static_cast<double>(n)));
    const std::shared_ptr<VKQProgress> progress = controller->GetProgress();
    m_tasks.clear();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const auto& tasks = m_quest->GetPages()[i]->GetTasks();
        // At most four tasks of a page get a panel, as SetTask accepts indexes 0 to 3 and the page
        // layout has four places.
        for (size_t j = 0; j < tasks.size() && j < 4; ++j) {
            auto* task = dynamic_cast<CLVKQTask*>(CocosSceneUtils::CreateNodeSized(kVKQTaskLayout, GetOwnerView(), m_taskSize));
            // A panel that couldn't be loaded or bound is skipped, and the others keep their
            // places, since those depend on j and not on how many were added.
            if (!task || !task->SetTask(progress, tasks[j], static_cast<int32_t>(i), static_cast<int32_t>(j)))
                continue;
            task->setAnchorPoint(cocos2d::Vec2(0, 0));
            // Passes the page's full number of tasks, because that number decides which
            // arrangement of anchors is used.
            task->setPosition(MapFromPage(m_pages[i], m_pages[i]->TaskAnchor(tasks.size(), j), m_taskSize.width));
            m_scroll->addChild(task, 2, "Task");
            m_tasks[static_cast<int32_t>(i)].push_back(task);
        }
    }
    // Each chest's tooltip lists what the chest holds.
    for (size_t i = 0; i < m_chests.size() && i < m_quest->GetPages().size(); ++i)
        if (const std::shared_ptr<VKQPageInfo>& info = m_quest->GetPages()[i])
            m_chests[i]->SetReward(static_cast<int32_t>(i), info->GetReward(), *progress, *m_quest,
                                   i + 1 == m_quest->GetPages().size());
    // The player decides when things happen and the board carries them out. The hooks capture the
    // board, so the player must not outlive it; ClearElements drops it on unload.
    VKQBoardPlayerHooks hooks;
    hooks.scrollToPage = [this](int32_t page, float seconds) { ScrollToPage(page, seconds); };
    // The blocker's touch state is also read by SnapToPage, so blocking the touches stops the
    // snapping as well.
    hooks.blockTouches = [this](bool on) {
        if (m_blocker)
            m_blocker->setTouchEnabled(on);
    };
    hooks.setMascotState = [this](int32_t state) {
        if (m_mascot)
            m_mascot->SetState(state);
    };
    hooks.sound = [](const char* event) { VKQSound::GetInstance().PlaySound(event); };
    hooks.showNewsBelow = [this](bool shown) { ShowNewsBelow(shown); };
    // Both ways of having nothing to open, an immediate refusal and the service's own callback,
    // end in OnChestAlreadyClaimed, and the player moves on.
    hooks.claimChest = [this](int32_t page) {
        // Nothing to claim it with: the replay must not wait for a chest popup that never comes.
        const bool claiming = GetVKQScreenServices().claimChest(m_quest->questId, page, [this] {
            if (m_player)
                m_player->OnChestAlreadyClaimed();
        });
        if (!claiming && m_player)
            m_player->OnChestAlreadyClaimed();
    };
    m_player = std::make_unique<VKQBoardPlayer>(*controller, std::move(hooks));
    hooks = VKQBoardPlayerHooks();
    const int32_t active = progress->GetActivePageId();
    // Scroll, current page, button: UpdateMascotButton needs the player and its current page to be
    // set.
    ScrollToPage(active, 0.2f);
    m_player->SetCurrentPage(active);
    UpdateMascotButton();
    RefreshChests();
    // Two rates: the countdown text changes once a second, the replay runs every frame. The direct
    // UpdateTimer call below fills the text in without waiting for the first second to pass.
    schedule([this](float) { UpdateTimer(); }, 1.0f, kVKQTimerKey);
    schedule([this](float dt) { Tick(dt); }, kVKQTickKey);
    UpdateTimer();
}

void CSVKQScene::PostAttachToScene()
{
    if (!m_player)
        return;
    // Hands over the animators of a page on request. They belong to the task panels, so these
    // pointers hold only as long as the panels do. A page without panels yields an empty list.
    m_player->Start([this](int32_t page) {
        std::vector<VKQTaskAnimator*> list;
        for (CLVKQTask* task : m_tasks[page])
            if (task->Animator())
                list.push_back(task->Animator());
        return list;
    });
    // After Start, so that mascot and bar stand at the player's position before the first tick.
    PlaceMascot();
    m_speech.FillSpeechLines();
    // One handler for mascot and board; OnBoardTapped tells them apart by the element it is given.
    const auto tapped = [this](cocos2d::Ref* element) { OnBoardTapped(element); };
    if (m_mascot) {
        m_mascot->setTouchEnabled(true);
        m_mascot->addClickEventListener(tapped);
    }
    if (m_scroll)
        m_scroll->addClickEventListener(tapped);
    // The hit area belongs to the page, but a tap opens the chest of the current page.
    for (CLVKQPage* page : m_pages)
        if (auto* area = VKQChild<cocos2d::ui::Widget>(page, "Panel_RewardHitArea"))
            area->addClickEventListener([this](cocos2d::Ref*) { OnRewardAreaTapped(); });
}

// Covers an object destroyed without a detach: the dispatcher would be left with a pointer to it
// and call into freed memory at the next message.
CSVKQScene::~CSVKQScene()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->UnsubscribeAll(this);
}

// Page 0 until a player exists.
int32_t CSVKQScene::GetCurrentPage() const
{
    return m_player ? m_player->GetCurrentPage() : 0;
}

void CSVKQScene::ShowNewsBelow(bool shown)
{
    CocosView* view = GetOwnerView();
    // The effect is part of the whole scene's layout, so it uses the owner view's timeline and not
    // one retained by this class.
    cocostudio::timeline::ActionTimeline* timeline = view ? view->timeline : nullptr;
    if (shown) {
        PlayTimelineAnimation(timeline, this, "animation_FX", true);
        return;
    }
    // Steps in only while the looping effect is what plays, so another animation isn't cut off.
    // The intro's last frame is the scene's resting look.
    if (timeline && timeline->getPlayingName() == "animation_FX" && TimelineHas(timeline, "animation_Intro"))
        timeline->gotoFrameAndPause(timeline->getAnimationInfo("animation_Intro").endIndex);
}

// Page numbers spread evenly over 0 to 100 percent: of 5 pages, page 2 lies at 50. With one page
// there is nothing to scroll, and the division by count - 1 would be by zero.
void CSVKQScene::ScrollToPage(int32_t page, float seconds)
{
    const size_t count = m_pages.size();
    if (m_scroll && count > 1)
        m_scroll->scrollToPercentVertical(static_cast<float>(page) * 100.0f / static_cast<float>(count - 1), seconds, true);
}

// Must follow every change of the current page. The button shows while the player looks at another
// page and leaves on the active one.
void CSVKQScene::UpdateMascotButton()
{
    VKQController* controller = VKQScreensController();
    if (!m_mascotButton || !controller || !m_quest)
        return;
    if (GetCurrentPage() == controller->GetProgress()->GetActivePageId())
        m_mascotButton->PlayOutro();
    else
        m_mascotButton->PlayIntro();
}

void CSVKQScene::SnapToPage()
{
    // While the blocker takes the touches, a replay or a discovery holds the board, and a touch
    // ending then must not scroll it away.
    if (!m_quest || !m_player || !m_scroll || m_pages.empty() || (m_blocker && m_blocker->isTouchEnabled()))
        return;
    const int32_t last = static_cast<int32_t>(m_pages.size()) - 1;
    const int32_t current = std::clamp(GetCurrentPage(), 0, last);
    // The height, in the column's coordinates, of a point half a page above the lower edge of the
    // visible part.
    const float reference = m_pageSize.height * 0.5f - m_scroll->getInnerContainer()->getPositionY();
    const float y = m_pages[static_cast<size_t>(current)]->getPositionY();
    int32_t target = current;
    // The current page stays as long as that point lies in its middle band. For a page 800 high at
    // y 800, above 1360 the board goes to the previous page, below 1040 to the next, and in
    // between it returns to the current one. Previous means upwards, since page 0 is on top.
    if (reference > y + 0.7f * m_pageSize.height)
        target = std::max(0, current - 1);
    else if (reference < y + 0.3f * m_pageSize.height)
        target = std::min(last, current + 1);
    if (last < 1)
        return;
    // Also done when the target is the current page, which pulls a half-dragged board back into
    // place.
    ScrollToPage(target, 0.2f);
    m_player->SetCurrentPage(target);
    UpdateMascotButton();
}

// Gathers what the choice of a speech line depends on. Without a controller or quest the facts
// keep their defaults.
VKQSpeechFacts CSVKQScene::SpeechFacts(bool onMascot) const
{
    VKQSpeechFacts facts;
    VKQController* controller = VKQScreensController();
    if (!controller || !m_quest)
        return facts;
    const std::shared_ptr<VKQProgress> progress = controller->GetProgress();
    const int32_t active = progress->GetActivePageId();
    const int32_t current = GetCurrentPage();
    const std::string& product = controller->GetEasterEggProduct();
    facts.onMascot = onMascot && m_mascot;
    facts.tapCount = m_mascot ? m_mascot->GetTapCount() : 0;
    // Requires a mascot, a product id and a store that knows the product, so no treasure is
    // announced that couldn't be looked up.
    facts.treasureProductKnown = m_mascot && !product.empty() && GetVKQScreenServices().findProduct(product);
    facts.easterEggPageActive = controller->GetEasterEggPage() == active;
    facts.treasureClaimed = controller->IsEasterEggClaimed();
    facts.requiredTaps = controller->GetRequiredTaps();
    // Page facts describe the page being looked at, which may differ from the active one; the
    // treasure facts above refer to the active page.
    const std::shared_ptr<VKQPageProgress> page = progress->GetPageProgress(current);
    facts.pageClaimed = page && page->IsClaimed();
    facts.pageActive = current == active;
    facts.lastPage = static_cast<size_t>(current) + 1 >= m_quest->GetPages().size();
    return facts;
}

std::string CSVKQScene::GetMascotSpeech(bool onMascot) const
{
    return m_speech.Line(SpeechFacts(onMascot), [](size_t n) {
        // random_int includes both bounds, hence n - 1 for a list of n lines.
        return static_cast<size_t>(cocos2d::RandomHelper::random_int(0, static_cast<int>(n) - 1));
    });
}

// The number of taps must match exactly: if 5 are required, the fifth tap finds the treasure and a
// sixth no longer counts as finding it. The page must also be active and the treasure unclaimed.
bool CSVKQScene::IsTreasureFound() const
{
    VKQController* controller = VKQScreensController();
    return controller && m_mascot && controller->GetEasterEggPage() == controller->GetProgress()->GetActivePageId() &&
           !controller->IsEasterEggClaimed() && m_mascot->GetTapCount() == controller->GetRequiredTaps();
}

void CSVKQScene::OnBoardTapped(cocos2d::Ref* element)
{
    VKQController* controller = VKQScreensController();
    if (!controller || !m_quest || !m_mascot)
        return;
    const bool onMascot = element == m_mascot;
    // Counted before SpeechFacts reads the number, so the tap that completes the count already
    // gets the discovery line.
    if (onMascot)
        m_mascot->AddTap();
    // The discovery (or, once claimed, the reminder) holds the board until its tooltip closes.
    const VKQSpeechFacts facts = SpeechFacts(onMascot);
    // Worked out before anything is shown; the hold itself is applied only after a line has really
    // appeared.
    const bool holds = VKQMascotSpeech::IsDiscovery(facts) ||
                       (onMascot && facts.easterEggPageActive && facts.treasureClaimed &&
                        facts.tapCount == VKQMascotSpeech::kClaimedReminderTaps);
    // If the mascot can't change to its greeting now, the tap brings no speech, though it has been
    // counted.
    if (!m_mascot->SetState(VKQVantrellianUIElement::kGreeting))
        return;
    const std::string line = GetMascotSpeech(onMascot);
    if (line.empty())
        return;
    const std::shared_ptr<VKQProgress> progress = controller->GetProgress();
    const int32_t active = progress->GetActivePageId();
    if (GetCurrentPage() == active) {
        const std::shared_ptr<VKQPageProgress> page = progress->GetPageProgress(active);
        // From an average of 35 percent shown on the page, both placement flags of the tooltip
        // change together.
        const bool flags = page && page->GetAverageShownPercent() >= 35.0f;
        CLToolTip::Show(m_mascot, line, flags, flags, 0.5f);
    } else {
        const size_t current = static_cast<size_t>(std::max(0, GetCurrentPage()));
        // On another page the tooltip is placed by fractions of the screen, on the mascot's side
        // of that page's chest: mascot left of the chest gives 0.25, otherwise 0.75.
        const float chestX = current < m_chests.size() ? m_chests[current]->getPositionX() : 0.0f;
        CLToolTip::ShowAt({m_mascot->getPositionX() < chestX ? 0.25f : 0.75f, 0.15f}, line);
    }
    if (!holds)
        return;
    // Held only once the line shows: the previous line's tooltip, hidden by this one, must not
    // count as the player closing the discovery.
    CLToolTip::SetHideOnTouch(false);
    // Together with the line above this is the hold. OnTooltipClosedAfterClickingOnAvatar has to
    // undo both.
    if (m_blocker)
        m_blocker->setTouchEnabled(true);
    // Subscribed only for the time of a hold, so the closing of ordinary tooltips doesn't reach
    // the claim code.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        if (!dispatcher->IsSubscribed(this, ScreenMessage::kTooltipHidden))
            dispatcher->Subscribe(this, ScreenMessage::kTooltipHidden, 0);
}

void CSVKQScene::OnTooltipClosedAfterClickingOnAvatar()
{
    VKQController* controller = VKQScreensController();
    const VKQScreenServices& services = GetVKQScreenServices();
    // The treasure is checked again here, because the reminder for a claimed treasure also arrives
    // this way; it gives null and merely releases the board.
    ProductInfo* product =
        controller && IsTreasureFound() ? services.findProduct(controller->GetEasterEggProduct()) : nullptr;
    // Reverses both halves of the hold set up in OnBoardTapped.
    const auto release = [this] {
        if (m_blocker)
            m_blocker->setTouchEnabled(false);
        CLToolTip::SetHideOnTouch(true);
    };
    if (!product || !services.claimTreasure.Wired()) {
        release();
        return;
    }
    if (m_player)
        m_player->ClearChestClaimPending();
    // A copy, since the callback may run after the controller has moved on to another product.
    const std::string productId = controller->GetEasterEggProduct();
    // The callback can come after the board is gone. The weak pointer expires with the board and
    // is tested before a member is touched.
    std::weak_ptr<int> alive = m_alive;
    const bool started = services.claimTreasure(product, [this, alive, productId](PurchaseInfo* purchase) {
        if (!purchase)
            return;
        const int32_t state = purchase->GetState();
        // Already claimed counts like rewarded: in both cases the treasure is gone and the
        // controller must know it. The controller is looked up anew and not captured.
        if (state == PurchaseInfo::kRewarded || state == PurchaseInfo::kAlreadyClaimed)
            if (VKQController* owner = VKQScreensController())
                owner->SetEasterEgg(productId, true);
        // The blocker stays on for states up to kUnused, so a claim still under way keeps the
        // board held.
        if (state > PurchaseInfo::kUnused && !alive.expired() && m_blocker)
            m_blocker->setTouchEnabled(false);
        CLToolTip::SetHideOnTouch(true);
    });
    // A claim the store refused at once never calls back: the board must not stay held.
    if (!started)
        release();
}

void CSVKQScene::OnRewardAreaTapped()
{
    // The lower bound matters because a negative page turned into size_t would become a huge
    // number.
    const size_t current = static_cast<size_t>(std::max(0, GetCurrentPage()));
    if (current < m_chests.size())
        m_chests[current]->ShowToolTip();
}

void CSVKQScene::PlaceMascot()
{
    if (!m_player || !m_mascot || !m_scroll)
        return;
    // Measured from the scroll view itself, so the mascot's track matches the column as built.
    const float inner = m_scroll->getInnerContainer()->getContentSize().height;
    const float position = m_player->GetMascotPosition();
    // Progress runs from the top down: at 25 percent of a column of 2400 the mascot stands at
    // 1800.
    m_mascot->setPositionY((1.0f - position / 100.0f) * inner);
    ShowBarProgress(position);
    // The mascot faces the chest of the page it stands on (its picture faces left): the pages
    // zigzag, so it turns as it walks from one page onto the next.
    if (!m_chests.empty()) {
        // Each chest covers an equal share of the track. With 4 chests a share is 25, so position
        // 60 belongs to chest 2; position 100 would give 4 and is held to 3.
        const float share = 100.0f / static_cast<float>(m_chests.size());
        const size_t page = std::min(m_chests.size() - 1, static_cast<size_t>(std::max(0.0f, position) / share));
        m_mascot->SetFlipped(m_mascot->getPositionX() < m_chests[page]->getPositionX());
    }
}

// Claimed is tested before ready, because a claimed page has usually reached its target too. A
// page without progress or quest data stays locked. SetLook notices by itself when the look really
// changes.
void CSVKQScene::RefreshChests()
{
    VKQController* controller = VKQScreensController();
    if (!controller || !m_quest)
        return;
    const std::shared_ptr<VKQProgress> progress = controller->GetProgress();
    for (size_t i = 0; i < m_chests.size(); ++i) {
        const std::shared_ptr<VKQPageProgress> page = progress->GetPageProgress(static_cast<int32_t>(i));
        const auto info = m_quest->GetPage(static_cast<int32_t>(i));
        int32_t look = CLVKQChest::kLocked;
        if (page && page->IsClaimed())
            look = CLVKQChest::kClaimed;
        else if (page && info && page->GetTotalProgress() == info->GetTotalTarget())
            look = CLVKQChest::kReady;
        m_chests[i]->SetLook(look);
    }
}

void CSVKQScene::Tick(float seconds)
{
    if (!m_player)
        return;
    // The player moves first and the rest reads its results, so mascot, counters and chests on
    // screen belong to the same moment.
    m_player->Update(seconds);
    PlaceMascot();
    for (auto& page : m_tasks)
        for (CLVKQTask* task : page.second)
            task->Refresh();
    RefreshChests();
}

void CSVKQScene::UpdateTimer()
{
    if (!m_quest || !m_timer)
        return;
    const int64_t now = static_cast<int64_t>(UIFormat::Now());
    // The end time and the clock have to be in the same unit, seconds, as TimerText divides by
    // seconds per day and hour.
    m_timer->setString(TimerText(m_quest->endTime - now));
}

bool CSVKQScene::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == kVKQCloseBoardMessage) {
        CloseVKQ();
    } else if (messageId == ScreenMessage::kTouchEnded) {
        SnapToPage();
    } else if (messageId == ScreenMessage::kTooltipHidden) {
        // Dropped before the handler runs, so one hold answers to one closing tooltip and not to
        // those that follow.
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Unsubscribe(this, ScreenMessage::kTooltipHidden, QZ::Messaging::Dispatcher::kAnyPriority);
        OnTooltipClosedAfterClickingOnAvatar();
    } else if (messageId == ScreenMessage::kPopupClosedUnhandled && payload) {
        // The payload of this message is the closed popup's name as a C string; without one the
        // message is ignored.
        OnPopupClosed(static_cast<const char*>(payload));
    }
    return true;
}

// Only the chest popup matters, since the player waits for it before it goes on. The chests are
// refreshed at once instead of at the next tick.
bool CSVKQScene::OnPopupClosed(const std::string& popupName)
{
    if (popupName != VKQViews::kChest || !m_player)
        return false;
    m_player->OnChestPopupClosed();
    RefreshChests();
    return true;
}

void CSVKQScene::CloseVKQ()
{
    // Close button, home button, back key and close message all end here; the flag lets the first
    // one through and stops repeats.
    if (!m_active)
        return;
    m_active = false;
    // The player is stopped before the popup is asked to close, so the replay doesn't go on over a
    // closing board.
    if (m_player)
        m_player->SetActive(false);
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ClosePopup(VKQViews::kScene);
}

bool CSVKQScene::OnBackKey()
{
    CloseVKQ();
    return true;
}

void CSVKQScene::DetachFromScene()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        // Undoes the subscriptions of AttachToScene, tested one by one because attaching
        // subscribes only where a dispatcher was present.
        for (int32_t id : {ScreenMessage::kPopupClosedUnhandled, ScreenMessage::kTouchEnded, kVKQCloseBoardMessage})
            if (dispatcher->IsSubscribed(this, id))
                dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
        // Leaving while a discovery holds the board: tooltips hide on a touch again elsewhere.
        if (dispatcher->IsSubscribed(this, ScreenMessage::kTooltipHidden)) {
            dispatcher->Unsubscribe(this, ScreenMessage::kTooltipHidden, QZ::Messaging::Dispatcher::kAnyPriority);
            CLToolTip::SetHideOnTouch(true);
        }
    }
    // Both callbacks use nodes and the player, so they must not run once the board has left the
    // scene.
    unschedule(kVKQTickKey);
    unschedule(kVKQTimerKey);
    GetFeatureServices().setMusicVolume(static_cast<float>(FeatureCalls::ProfileNumber("musicvolume", 0.75)));
    SendScreenMessage(ScreenMessage::kCurrencyPanelReleased);
}

void CSVKQScene::OnViewUnloaded()
{
    VKQSound::GetInstance().ScheduleUnLoadSoundBankRSG();
    VKQController* controller = VKQScreensController();
    if (controller && m_quest) {
        // The progress is saved whatever the replay reached.
        controller->GetProgress()->WriteFile();
        // An ended quest whose first unclaimed page is not complete has nothing left to claim:
        // its progress starts again from the server's.
        if (controller->IsCurrentQuestOver() && !IsFirstUnclaimedPageComplete(*controller->GetProgress()))
            controller->ResetProgress();
        // Done only when there was a quest to show.
        GetScreenServices().unloadResourceGroup(SceneResourceGroup());
    }
    // Comes after the progress has been written, and drops the player and the lists that point at
    // nodes of the unloaded view.
    ClearElements();
    // The task icons go with the board (the next board asks the cache again).
    KruspImageCache::RemoveGroup(CLVKQTask::kTaskIconImageGroup);
}

bool CSVKQScene::IsFirstUnclaimedPageComplete(const VKQProgress& progress)
{
    // Judges the first unclaimed page in the container's order and ignores those after it. If that
    // page has a task below its target the result is false; if all its tasks are done it is true.
    for (const auto& [id, page] : progress.GetPages()) {
        if (!page || page->IsClaimed())
            continue;
        for (const auto& [taskId, task] : page->GetTasks())
            if (!task || task->GetProgress() < task->GetTarget())
                return false;
        return true;
    }
    // Every page is claimed, so nothing is left to collect. OnViewUnloaded then resets an ended
    // quest.
    return false;
}

std::string CSVKQScene::SceneResourceGroup()
{
    std::string folder = ScreenServiceCalls::ResolutionFolder();
    // Passing through unsigned char is needed because toupper is undefined for negative values,
    // which a plain char may hold. A folder "hd" ends as "COCOS_SCENE_VKQ_HD".
    std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "COCOS_SCENE_VKQ_" + folder;
}

// --- main menu icon -------------------------------------------------------------------------

namespace {
// One list for subscribing, unsubscribing and recognising messages; an id added here is handled in
// all three.
constexpr int32_t kIconMessages[] = {kVKQMsgBadgeChanged, kVKQMsgStateChanged, kVKQMsgFeatureUnlocked,
                                     kVKQMsgContentInstalled};
} // namespace

VKQIconFacts CLVKQIcon::Facts() const
{
    VKQIconFacts facts;
    VKQController* controller = VKQScreensController();
    const VKQScreenServices& services = GetVKQScreenServices();
    // A player still to meet the board's introduction sees the icon as one with the board
    // unlocked: its tap shows the introduction, whose close ends the tutorial flow that sets the
    // flag. (Dimmed until the flag is set, the icon would leave that flow waiting for good.)
    facts.unlocked = services.questUnlocked.CallOr(true) || (services.questIntroNeeded.CallOr(false));
    // Without a controller only the unlocked fact is filled in, and the others keep their
    // defaults.
    if (!controller)
        return facts;
    facts.questsEnabled = controller->IsQuestsEnabled();
    facts.contentReady = controller->HasQuestResources();
    // Having a controller is itself taken as the sign that the configuration has arrived.
    facts.configReceived = true;
    facts.controllerState = controller->GetState();
    return facts;
}

CLVKQIcon::~CLVKQIcon() { ReleaseTimeline(m_timeline); }

void CLVKQIcon::LoadMembers()
{
    // The timeline is always replaced here, so the one from an earlier load is released first.
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(kLayout);
    m_button = VKQChild<cocos2d::ui::Button>(this, "Btn_VKQ");
    m_checkMark = getChildByName("Image_CheckMark");
    // Loaded before Refresh, which may then switch to the set with the check mark.
    LoadButtonPictures(false);
    Refresh();
    if (m_button)
        m_button->addClickEventListener([this](cocos2d::Ref*) { OnTap(); });
}

void CLVKQIcon::OnViewUnloaded()
{
    // The timeline runs as an action on this node, so it is taken off before the reference to it
    // is given up.
    if (m_timeline)
        stopAction(m_timeline);
    ReleaseTimeline(m_timeline);
}

void CLVKQIcon::AttachToScene()
{
    // SetIconState plays an animation only on a change. Passing through idle makes the following
    // Refresh start the real state's animation anew.
    SetIconState(kVKQMenuIconIdle);
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    VKQController* controller = VKQScreensController();
    // Installed content matters only while the board's own content is still missing.
    const bool waitForContent = !controller || !controller->HasQuestResources();
    for (int32_t id : kIconMessages)
        if (dispatcher && !dispatcher->IsSubscribed(this, id) && (id != kVKQMsgContentInstalled || waitForContent))
            dispatcher->Subscribe(this, id, 0);
    Refresh();
}

// Tests each id, as the content message may have been left out when attaching.
void CLVKQIcon::DetachFromScene()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int32_t id : kIconMessages)
            if (dispatcher->IsSubscribed(this, id))
                dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
}

bool CLVKQIcon::HandleMessage(int32_t messageId, void*)
{
    if (std::find(std::begin(kIconMessages), std::end(kIconMessages), messageId) != std::end(kIconMessages))
        Refresh();
    return true;
}

// The single place where the icon's state is worked out; messages, attaching and taps all come
// here. Without a controller or an available board it ends as unavailable.
void CLVKQIcon::Refresh()
{
    VKQController* controller = VKQScreensController();
    if (!controller || !IsVKQIconAvailable(Facts())) {
        SetIconState(kVKQMenuIconUnavailable);
        return;
    }
    // Takes back the dimming that SetIconState applies for the unavailable state.
    if (m_button)
        m_button->setBright(true);
    const int32_t state = VKQMenuIconStateOfBadge(controller->GetBadgeState());
    // All claimed is told by a different set of button pictures, so the separate mark stays
    // hidden.
    if (m_checkMark)
        m_checkMark->setVisible(false);
    LoadButtonPictures(state == kVKQMenuIconAllClaimed);
    SetIconState(state);
}

void CLVKQIcon::SetIconState(int32_t state)
{
    const bool changed = state != m_iconState;
    m_iconState = state;
    // Refresh may run many times in the same state; replaying each time would make a looping
    // animation jump back to its start.
    if (changed)
        PlayTimelineAnimation(m_timeline, this, VKQMenuIconAnimation(state), VKQMenuIconAnimationLoops(state));
    if (state == kVKQMenuIconUnavailable && m_button)
        m_button->setBright(false);
}

// Set 1 is the one with the check mark: its normal picture is
// "Scene_Mainmenu/N_Btn_VKQ_CheckNormal.png", that of set 0 "Scene_Mainmenu/N_Btn_VKQ_Normal.png".
void CLVKQIcon::LoadButtonPictures(bool check)
{
    const int32_t set = check ? 1 : 0;
    if (!m_button || set == m_pictureSet)
        return;
    const std::string prefix = std::string("Scene_Mainmenu/N_Btn_VKQ_") + (check ? "Check" : "");
    // The pictures belong to the menu's sheet; without it the button keeps the look it has.
    if (!cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(prefix + "Normal.png"))
        return;
    m_button->loadTextures(prefix + "Normal.png", prefix + "Pressed.png", prefix + "Disabled.png",
                           cocos2d::ui::Widget::TextureResType::PLIST);
    // The layout's plain plate would cover the picture.
    if (cocos2d::Node* plate = m_button->getChildByName("Btn_VKQ_Plate"))
        plate->setVisible(false);
    // Noted only after the pictures were loaded. If the sheet wasn't there, the next Refresh tries
    // again.
    m_pictureSet = set;
}

void CLVKQIcon::OnTap()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    VKQController* controller = VKQScreensController();
    if (controller)
        TrackQuestAction(controller->GetTrackingContext(), "Quests Open", "MainMenu", -1, -1);
    // The state is worked out again before it is tested, so the tap goes by present facts and not
    // by those of the last message.
    Refresh();
    if (controller && m_iconState != kVKQMenuIconUnavailable) {
        m_lastMessage.clear();
        const auto& introNeeded = GetVKQScreenServices().questIntroNeeded;
        CocosSceneManager* screens = CocosSceneManager::GetInstance();
        // The introduction comes first if it is still needed and its view exists; otherwise the
        // board opens directly.
        if (introNeeded() && screens->HasView("VKQFTUE"))
            screens->ShowPopup("VKQFTUE");
        else
            controller->OpenVKQScene();
        return;
    }
    bool fetch = false;
    // Chooses the text and also sets fetch, which says whether asking for the quest data again
    // could help.
    m_lastMessage = ChooseVKQIconMessage(Facts(), fetch);
    if (fetch && controller)
        controller->FetchQuestData();
    // Why the board cannot open yet is said next to the icon, as the menu's other locked buttons
    // say theirs, not in a box the player has to close.
    CLToolTip::Show(m_button ? static_cast<cocos2d::Node*>(m_button) : this, m_lastMessage, true, true, 0.5f);
}

// --- chest popup ----------------------------------------------------------------------------

namespace {

// The order must follow the values of ChestTimeline, since GetTimeline uses the value as the
// index.
constexpr const char* kChestTimelineLayouts[] = {"Scene_ChestReward/Layer_ChestAnim.csb",
                                                 "Scene_ChestReward/Scene_ChestOpen.csb",
                                                 "Scene_ChestReward/Layer_Crown.csb", "Scene_ChestReward/Layer_rays.csb"};

}  // namespace

void CSChestOpening::LoadMembers()
{
    m_tapText = VKQChild<cocos2d::ui::Text>(this, "TapText");
    m_tourName = VKQChild<cocos2d::ui::Text>(this, "Text_TournamentName");
    m_tourPosition = VKQChild<cocos2d::ui::Text>(this, "Text_Position");
    m_tourOthers = VKQChild<cocos2d::ui::Text>(this, "Text_OtherPlayers");
    m_chestImage = VKQChild<cocos2d::ui::ImageView>(this, "Chest_Container");
    m_chest = getChildByName("Chest");
    m_spawn = getChildByName("RewardSpawnPosition");
    m_rewardsPanel = getChildByName("RewardsPanel");
    m_gemTemplate = getChildByName("DummyGemReward");
    m_currencyTemplate = getChildByName("DummyCurrencyReward");
    // Loading again would otherwise overwrite the retained pointers and lose them.
    ReleaseTimelines();
    for (int i = 0; i < 4; ++i)
        m_timelines[i] = CreateRetainedTimeline(kChestTimelineLayouts[i]);
    m_particles.clear();
    // A node is kept even if it isn't a particle system itself; StartParticles makes it visible by
    // name. Real particle systems are stopped so that they wait for their cue.
    for (const char* name : {"Particle_1", "Particle_2", "ParticleChestOpen"})
        if (cocos2d::Node* node = getChildByName(name)) {
            if (auto* particles = dynamic_cast<cocos2d::ParticleSystemQuad*>(node))
                particles->stopSystem();
            m_particles.push_back(node);
        }
    // The templates serve as measures for size and are not meant to be seen.
    for (cocos2d::Node* dummy : {m_gemTemplate, m_currencyTemplate})
        if (dummy)
            dummy->setVisible(false);
    // The chest stands on the tap text.
    if (m_chest && m_tapText)
        m_chest->setPositionY(m_tapText->getPositionY() + m_tapText->getContentSize().height);
    // Picture and panel share one handler, so a tap on either moves the sequence on.
    for (const char* name : {"Chest_Container", "Panel_ChestReward"})
        if (auto* tap = VKQChild<cocos2d::ui::Widget>(this, name)) {
            tap->setTouchEnabled(true);
            tap->addClickEventListener([this](cocos2d::Ref*) { OnTapped(); });
        }
}

void CSChestOpening::ClearRewards()
{
    for (auto* items : {&m_currencyItems, &m_gemItems}) {
        for (cocos2d::ui::Widget* item : *items)
            item->removeFromParent();
        items->clear();
    }
    m_currencyKinds.clear();
    StopTrails();
    // A new flight controller forgets flights of the items just removed. This also creates the
    // first one, so ClearRewards has to run before anything uses m_fly.
    m_fly = std::make_unique<UIItemFlyController>();
}

void CSChestOpening::InitRewards(const std::vector<ChestRewardShown>& rewards)
{
    CocosView* view = GetOwnerView();
    for (const ChestRewardShown& reward : rewards) {
        // Skips a reward without a type and a gem without a name, for neither of which an item
        // could be filled in.
        if (reward.type.empty() || (reward.type == "gem" && reward.gemName.empty()))
            continue;
        const bool gem = reward.type == "gem";
        cocos2d::Node* node = view ? CocosSceneUtils::CreateNode(gem ? "Common/Layer_RareGemReward.csb"
                                                                     : "Common/Layer_CurrencyReward.csb",
                                                                 view)
                                   : nullptr;
        auto* widget = dynamic_cast<cocos2d::ui::Widget*>(node);
        if (!widget)
            continue;
        // Items fly from the spawn point by their middle.
        widget->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        addChild(widget, 10);
        widget->setVisible(false);
        // The list is chosen by the class of the loaded widget, because the calls that fill it in
        // differ.
        if (auto* item = dynamic_cast<GemRewardUIItem*>(widget)) {
            // The item takes a 32-bit amount, so larger ones are capped: 3000000000 becomes
            // 2147483647 instead of turning negative.
            item->SetReward(reward.gemName, static_cast<int32_t>(std::min<uint64_t>(reward.amount, INT32_MAX)), false);
            m_gemItems.push_back(widget);
        } else if (auto* currency = dynamic_cast<CurrencyRewardUIItem*>(widget)) {
            currency->SetReward(reward.type, reward.amount, reward.amount);
            currency->PlayAnimation(1);
            m_currencyItems.push_back(widget);
            // Added in step with m_currencyItems: SendCurrenciesToPanel uses one index for both
            // lists.
            m_currencyKinds.emplace_back(CurrencyAccount::GetCurrencyTypeFromString(reward.type), reward.amount);
        }
    }
}

namespace {

ChestRewardGeometry ChestGeometry(const cocos2d::Node* panel, const cocos2d::Node* itemTemplate)
{
    // Sizes include the scale, as they appear on screen. A missing node leaves its fields at their
    // defaults.
    ChestRewardGeometry g;
    if (panel) {
        g.panelX = panel->getPositionX();
        g.panelY = panel->getPositionY();
        g.panelWidth = panel->getContentSize().width * panel->getScaleX();
        g.panelHeight = panel->getContentSize().height * panel->getScaleY();
    }
    if (itemTemplate) {
        g.itemWidth = itemTemplate->getContentSize().width * itemTemplate->getScaleX();
        g.itemHeight = itemTemplate->getContentSize().height * itemTemplate->getScaleY();
    }
    return g;
}

}  // namespace

void CSChestOpening::AttachToScene()
{
    ChestSequenceSetup setup;
    std::vector<ChestRewardShown> rewards;
    CocosView* view = GetOwnerView();
    std::string assetType = "Chest";
    // The popup serves two callers, told apart by the class of the view's data: the quest board
    // brings a finished setup and item list, a store purchase has both derived from it below. With
    // neither, the reward list stays empty.
    if (auto* data = view ? dynamic_cast<VKQChestViewData*>(view->userData.get()) : nullptr) {
        setup = data->setup;
        rewards = data->items;
    } else if (auto* bought = view ? dynamic_cast<PurchaseViewData*>(view->userData.get()) : nullptr) {
        // The store's reward flow: what the server granted for the bought or claimed chest.
        if (PurchaseInfo* purchase = bought->purchase) {
            if (ProductInfo* product = purchase->GetProduct()) {
                setup.tier = product->GetTier();
                setup.freeProduct = product->IsFree();
                assetType = product->GetAssetType();
            }
            const VKQScreenServices& services = GetVKQScreenServices();
            if (!purchase->GetFeatureId().empty()) {
                const ChestTournamentHeader header = services.tournamentHeader(purchase->GetFeatureId());
                setup.hasTournament = header.found;
                if (header.found)
                    ShowTournamentHeader(header);
            }
            for (const RewardElementPostPurchase* reward : purchase->GetRewards()) {
                if (!reward)
                    continue;
                const auto* gem = dynamic_cast<const GemRewardElementPostPurchase*>(reward);
                // A gem reward of another class has no name to read, so it is left out.
                if (reward->GetType() == "gem" && !gem)
                    continue;
                rewards.push_back({reward->GetType(), reward->GetAmount(), gem ? gem->GetGemName() : std::string()});
            }
        }
    }
    // Clears before filling, so that attaching twice doesn't show the rewards twice.
    ClearRewards();
    InitRewards(rewards);
    // Taken from the items actually created, not from the rewards listed; the sequence must not
    // wait for a row that has no items.
    setup.hasCurrencyItems = !m_currencyItems.empty();
    setup.hasGemItems = !m_gemItems.empty();
    // An empty tier counts as "1". The layout's picture remains if no such frame is loaded.
    m_chestFrame = ChestPictureFrame(assetType, setup.tier.empty() ? "1" : setup.tier);
    if (m_chestImage && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(m_chestFrame))
        m_chestImage->loadTexture(m_chestFrame, cocos2d::ui::Widget::TextureResType::PLIST);
    // Stored before the sequence starts, because SetupRewards reads the rows when the sequence
    // calls it.
    m_rows = ChestRewardRowBaselines(ChestGeometry(m_rewardsPanel, m_currencyTemplate), setup.hasCurrencyItems,
                                     setup.hasGemItems);
    // The sequence drives this popup through the reference, calling methods such as PlayAnimation
    // and SetupRewards. Items, rows and picture therefore have to be ready by now.
    m_sequence = std::make_unique<ChestOpeningSequence>(*this, setup);
    m_sequence->GoToState(ChestOpeningSequence::kStart);
    schedule([this](float dt) { UpdateFlyingRewards(dt); }, "ChestRewardsFlight");
    PostSound("Play_chest_background_loop");
}

// Third of 10 has beaten 7 others. One beaten player gets the singular text, and last place gets
// no text at all.
std::string ChestBeatenPlayersText(int standing, int leaderboardSize)
{
    if (leaderboardSize == standing)
        return std::string();
    const int beaten = leaderboardSize - standing;
    return beaten >= 2 ? "YOU'VE BEATEN " + std::to_string(beaten) + " OTHER PLAYERS" : "YOU'VE BEATEN 1 OTHER PLAYER";
}

void CSChestOpening::ShowTournamentHeader(const ChestTournamentHeader& header)
{
    if (m_tourName)
        m_tourName->setString(header.name);
    // Without the player's progress the standing texts stay as laid out.
    if (!header.hasProgress)
        return;
    if (m_tourPosition)
        m_tourPosition->setString(std::to_string(header.standing));
    if (m_tourOthers)
        m_tourOthers->setString(ChestBeatenPlayersText(header.standing, header.leaderboardSize));
}

void CSChestOpening::DetachFromScene()
{
    for (cocos2d::Node* node : m_particles)
        if (auto* particles = dynamic_cast<cocos2d::ParticleSystemQuad*>(node))
            particles->stopSystem();
    // Stops the flights from being advanced after the popup has left the scene.
    unschedule("ChestRewardsFlight");
    StopTrails();
}

void CSChestOpening::UpdateFlyingRewards(float dt)
{
    // Nothing moves before the reveal.
    if (m_sequence && m_sequence->AreRewardsFlying())
        m_fly->Update(dt);
}

void CSChestOpening::OnRewardReachedPosition(cocos2d::ui::Widget* item)
{
    // A short bounce: down to 0.7 and back to 1.2, where the item rests.
    const UIItemFlyController::Point here{item->getPositionX(), item->getPositionY()};
    // Start and end are the same point, so only the scale changes. The second flight begins when
    // the first has ended and has no callback, which ends the bounce.
    m_fly->AddItem(item, here, here,
                  [this, here](cocos2d::ui::Widget* settled) {
                      m_fly->AddItem(settled, here, here, nullptr, 0.7f, 1.2f, 0.1f, 0.0f);
                  },
                  1.2f, 0.7f, 0.1f, 0.0f);
}

void CSChestOpening::OnTapped()
{
    if (m_sequence)
        m_sequence->OnTapped();
}

CSChestOpening::~CSChestOpening()
{
    ReleaseTimelines();
}

void CSChestOpening::ReleaseTimelines()
{
    // Bound by reference to a pointer, so that ReleaseTimeline works on the array's own entries
    // and not on copies.
    for (cocostudio::timeline::ActionTimeline*& timeline : m_timelines)
        ReleaseTimeline(timeline);
}

void CSChestOpening::OnViewUnloaded()
{
    // The timelines run as actions on these nodes; they are stopped before the popup gives its
    // references up.
    for (ChestTimeline kind : {ChestTimeline::Chest, ChestTimeline::Scene, ChestTimeline::Crown, ChestTimeline::Rays})
        if (cocos2d::Node* node = GetTimelineNode(kind))
            node->stopAllActions();
    ReleaseTimelines();
}

cocostudio::timeline::ActionTimeline* CSChestOpening::GetTimeline(ChestTimeline timeline) const
{
    return m_timelines[static_cast<int>(timeline)];
}

cocos2d::Node* CSChestOpening::GetTimelineNode(ChestTimeline timeline)
{
    // Gives the node each timeline runs on. The scene timeline belongs to the popup itself; crown
    // and rays are looked up by name on each call and may be null.
    switch (timeline) {
    case ChestTimeline::Chest:
        return m_chest;
    case ChestTimeline::Scene:
        return this;
    case ChestTimeline::Crown:
        return getChildByName("Layer_Crown");
    case ChestTimeline::Rays:
        return getChildByName("Layer_Rays");
    }
    return nullptr;
}

bool CSChestOpening::PlayAnimation(ChestTimeline timeline, const std::string& name, bool loop)
{
    // A play that ends tells the sequence, which waits for the chest's opening and its first
    // batch; a looping one never ends.
    return PlayTimelineAnimation(GetTimeline(timeline), GetTimelineNode(timeline), name, loop,
                                 [this](const std::string& ended) { OnAnimationEnded(ended); });
}

void CSChestOpening::OnAnimationEnded(const std::string& name)
{
    if (m_sequence)
        m_sequence->OnAnimationEnded(name);
}

void CSChestOpening::PostSound(const std::string& event)
{
    ScreenServiceCalls::PostSound(event);
}

void CSChestOpening::SetTapText(const std::string& text)
{
    if (m_tapText)
        m_tapText->setString(text);
}

void CSChestOpening::ShowChestNode()
{
    if (m_chest)
        m_chest->setVisible(true);
}

void CSChestOpening::StartParticles(const std::string& name)
{
    // Nodes were collected under their layout names in LoadMembers, so a name outside that set
    // does nothing.
    for (cocos2d::Node* node : m_particles)
        if (node->getName() == name) {
            node->setVisible(true);
            if (auto* particles = dynamic_cast<cocos2d::ParticleSystemQuad*>(node))
                particles->resetSystem();
        }
}

// Starts one row of items flying from the spawn point to their places. The sequence calls it once
// it wants the row shown; InitRewards must have created the items before.
void CSChestOpening::SetupRewards(bool gemRow, float firstDelay)
{
    const std::vector<cocos2d::ui::Widget*>& items = gemRow ? m_gemItems : m_currencyItems;
    // Item sizes come from the hidden template of the same kind, not from the items themselves.
    const ChestRewardGeometry geometry = ChestGeometry(m_rewardsPanel, gemRow ? m_gemTemplate : m_currencyTemplate);
    const std::vector<ChestRewardPoint> targets =
        ChestRewardTargets(items.size(), geometry, gemRow ? m_rows.gemY : m_rows.currencyY);
    const UIItemFlyController::Point spawn{m_spawn ? m_spawn->getPositionX() : 0.0f,
                                           m_spawn ? m_spawn->getPositionY() : 0.0f};
    float delay = firstDelay;
    for (size_t i = 0; i < items.size() && i < targets.size(); ++i) {
        // The targets are the items' left edges; the items fly by their middles.
        const UIItemFlyController::Point target{targets[i].x + geometry.itemWidth / 2.0f,
                                                targets[i].y + geometry.itemHeight / 2.0f};
        // Each item grows from nothing to 1.2 in 0.3 seconds, then OnRewardReachedPosition adds
        // the bounce.
        m_fly->AddItem(items[i], spawn, target, [this](cocos2d::ui::Widget* item) { OnRewardReachedPosition(item); },
                      0.0f, 1.2f, 0.3f, delay);
        // The items set off a tenth of a second apart: with a first delay of 0.5, three items
        // start at 0.5, 0.6 and 0.7.
        delay += 0.1f;
    }
}

void CSChestOpening::ClosePopup()
{
    // The first closing tap sends the currencies home; the popup closes when they have landed.
    if (m_trails.empty() && SendCurrenciesToPanel())
        return;
    // Reached at once if there was nothing to send. Otherwise it takes a second call, from
    // UpdateTrails when all have landed or from elsewhere while they still fly, which cuts them
    // short.
    StopTrails();
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ClosePopup(VKQViews::kChest);
}

// Starts a trail for each currency item and returns whether any was started; false tells
// ClosePopup not to wait.
bool CSChestOpening::SendCurrenciesToPanel()
{
    for (size_t i = 0; i < m_currencyItems.size() && i < m_currencyKinds.size(); ++i) {
        const auto [type, amount] = m_currencyKinds[i];
        // Skips an unknown currency and an amount of zero; with nothing to fly, the item simply
        // stays in place.
        if (type < 0 || amount == 0)
            continue;
        cocos2d::ui::Widget* item = m_currencyItems[i];
        // The number of pieces follows the amount up to 7: an amount of 3 sends 3, an amount of
        // 5000 sends 7.
        auto trail = std::make_unique<CLCurrencyTrail>();
        // From the item's middle (the items are anchored there), a handful of pieces whatever the
        // amount; the item itself is what leaves for the panel.
        const int32_t pieces = static_cast<int32_t>(std::clamp<uint64_t>(amount, 1, 7));
        if (type == 0)
            trail->Play(pieces, type, item->getPosition(), this, 1.5f, 2.0f);
        else
            trail->Play(pieces, type, item->getPosition(), this, 3.0f, 3.2f);
        trail->active = true;
        item->setVisible(false);
        m_trails.push_back(std::move(trail));
    }
    if (m_trails.empty())
        return false;
    schedule([this](float dt) { UpdateTrails(dt); }, "ChestCurrencyTrails");
    return true;
}

void CSChestOpening::UpdateTrails(float dt)
{
    bool finished = true;
    for (const std::unique_ptr<CLCurrencyTrail>& trail : m_trails) {
        if (!trail->IsFinished())
            trail->Update(dt);
        // Asked after the update, so a trail that lands in this very frame already counts as
        // finished.
        finished = finished && trail->IsFinished();
    }
    if (!finished)
        return;
    // Used for the log alone. It counts the pieces that arrived, not the amounts they stand for.
    std::string landed;
    for (const std::unique_ptr<CLCurrencyTrail>& trail : m_trails)
        if (trail->GetArrivedCount() > 0)
            landed += (landed.empty() ? "" : ", ") + CurrencyAccount::GetCurrencyKeyFromType(trail->GetCurrencyType()) +
                      " x" + std::to_string(trail->GetArrivedCount());
    if (!landed.empty())
        ConnectionLog::LogInfo(__LINE__, "Chest", "chest rewards reached the currency panel: " + landed);
    // The trails are still in the list here, and that makes ClosePopup close instead of sending
    // the currencies again. It empties the list, so nothing may use the trails after this call.
    ClosePopup();
}

// Called from clearing, closing and detaching, often with nothing to stop. The tick is unscheduled
// before the trails go, and each trail is stopped before it is destroyed.
void CSChestOpening::StopTrails()
{
    if (m_trails.empty())
        return;
    unschedule("ChestCurrencyTrails");
    for (const std::unique_ptr<CLCurrencyTrail>& trail : m_trails)
        trail->Stop();
    m_trails.clear();
}

}  // namespace Tavo
