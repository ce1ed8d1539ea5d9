/*
 * Runs the switch between the normal page and the tournament page: button taps go out through
 * callbacks, and messages come back to say which page was taken. HandleMessage passes page
 * messages to SelectMode, which plays the matching animation of the layout's timeline, and the
 * animation's end decides what follows, such as a looping idle. A persisted visit count and a
 * persisted newest start time decide between the "new" tag and the alert badge. LoadMembers must
 * run before AttachToScene, since the latter wires the buttons and may select a page at once.
 * While the unlock animation plays, m_ready is false and page selections are dropped.
 */
#include "game/features/tournaments/screens/TourModeChooser.h"

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "game/features/tournaments/TourController.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/CSMainMenu.h"

namespace Tavo {

namespace {

constexpr const char* kLayoutPath = "Scene_Mainmenu/Layer_PlayMode.csb";
constexpr const char* kSheenPath = "Scene_Mainmenu/Layer_KC_Sheen.csb";
constexpr const char* kVisitCountKey = "TourVisitCount";
constexpr const char* kNewestStartKey = "TourMaxStartTime";
constexpr const char* kUnlocking = "animation_Unlocking";
constexpr const char* kUnlocked = "animation_Unlocked";
constexpr const char* kLocked = "animation_Locked";
constexpr const char* kLeaderboardActive = "animation_LBActive";
constexpr const char* kTourActive = "animation_TourActive";
constexpr const char* kSheen = "animation_KC_Sheen";
// AttachToScene and DetachFromScene both walk this table, so a message handled in HandleMessage
// arrives only if its id is listed here too. kMsgUnlockEnded is absent because the chooser sends
// it and does not listen for it.
constexpr int32_t kChooserMessages[] = {CLGameplayMode::kMsgNormalPage,        CLGameplayMode::kMsgTourPage,
                                        CLGameplayMode::kMsgStartUnlock,       CLGameplayMode::kMsgCatalogueState,
                                        CLGameplayMode::kMsgTourStateChanged,  CLGameplayMode::kMsgProgressChanged,
                                        CLGameplayMode::kMsgTourProgressChanged};
// The catalogue's state once a reply was read.
constexpr intptr_t kCatalogueLoaded = 3;

bool TournamentsUnlocked()
{
    return GetTourScreenServices().tournamentsUnlocked();
}

bool ReadChooserNumber(const char* name, int64_t& value)
{
    return GetTourScreenServices().readRegistryNumber(name, value);
}

void WriteChooserNumber(const char* name, int64_t value)
{
    GetTourScreenServices().writeRegistryNumber(name, value);
}

bool HasUnclaimedTourReward()
{
    TourController* controller = TourScreensController();
    return controller && controller->GetProgressHandler().HasUnclaimedReward(controller->GetUserId());
}

// A missing timeline counts as having no animation, so callers may use the timeline without
// another null check once this returns true.
bool HasAnimation(const cocostudio::timeline::ActionTimeline* timeline, const std::string& name)
{
    return timeline && timeline->IsAnimationInfoExists(name);
}

}  // namespace

void CLGameplayMode::LoadMembers()
{
    m_normalButton = TourChild<cocos2d::ui::Button>(this, "Button_NormalMode");
    m_tourButton = TourChild<cocos2d::ui::Button>(this, "Button_TourMode");
    m_newTag = TourChild<cocos2d::ui::ImageView>(this, "Image_NewTag");
    m_lockedButton = TourChild<cocos2d::ui::Button>(this, "Button_TourMode_Locked");
    m_tourPanel = TourChild<cocos2d::ui::Layout>(this, "Panel_Tournament");
    m_tourAlert = getChildByName("Alert_Tournament");
    if (m_newTag) m_newTag->setVisible(false);
    if (m_tourAlert) m_tourAlert->setVisible(false);
    // Releases the timelines of an earlier load before the pointers are overwritten; on a first
    // load both are null and nothing happens.
    OnViewUnloaded();
    m_layoutTimeline = CreateRetainedTimeline(kLayoutPath);
    m_sheenTimeline = CreateRetainedTimeline(kSheenPath);
    int64_t visits = m_visitCount;
    // The stored number is clamped to 0..1000 before it is narrowed to int: -3 becomes 0 and 5000
    // becomes 1000. When nothing can be read, the count in memory stays.
    if (ReadChooserNumber(kVisitCountKey, visits)) m_visitCount = static_cast<int>(visits < 0 ? 0 : visits > 1000 ? 1000 : visits);
    ReadChooserNumber(kNewestStartKey, m_newestStartSeen);
}

// Gives back the chooser's own reference to each timeline and nulls the pointer, so a second call
// does nothing and HasAnimation reports false afterwards.
void CLGameplayMode::OnViewUnloaded()
{
    for (cocostudio::timeline::ActionTimeline** timeline : {&m_layoutTimeline, &m_sheenTimeline}) {
        if (!*timeline) continue;
        (*timeline)->stop();
        (*timeline)->release();
        *timeline = nullptr;
    }
}

void CLGameplayMode::AttachToScene()
{
    if (m_tourAlert) m_tourAlert->setVisible(false);
    // Has to come before the SelectMode call at the end of this method, which returns at once
    // while m_ready is false.
    m_ready = true;
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // The IsSubscribed check keeps a second attach from registering the same handler twice.
    for (int32_t id : kChooserMessages)
        if (dispatcher && !dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
    // Taps count on touch-down, so the page turns while the finger is still on the button.
    if (m_normalButton)
        m_normalButton->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            // The callback is looked up at the tap, so SetModeCallbacks may be called after the
            // chooser is attached, and an empty callback makes the tap do nothing. The tap itself
            // changes no mode here; that waits for a page message.
            if (type == cocos2d::ui::Widget::TouchEventType::BEGAN && m_ready && m_onNormalMode) m_onNormalMode();
        });
    if (m_tourButton)
        m_tourButton->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type == cocos2d::ui::Widget::TouchEventType::BEGAN && m_ready && m_onTourMode) m_onTourMode();
        });
    if (m_lockedButton)
        m_lockedButton->addClickEventListener([this](cocos2d::Ref*) {
            if (m_ready) ShowLockedTip();
        });
    // The main menu announces its page when it is attached, which may be before this chooser
    // listens: the page it settled on is taken up at once.
    const int page = CSMainMenu::GetSavedPlayModePage();
    // -1 means no page to take up. The selection is instant, so no transition is seen, and it
    // bypasses CountVisit: only a tournament page message counts as a visit.
    if (page != -1) SelectMode(page == 1 ? kTourMode : kNormalMode, true);
}

void CLGameplayMode::DetachFromScene()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int32_t id : kChooserMessages)
            if (dispatcher->IsSubscribed(this, id))
                dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
}

void CLGameplayMode::SetModeCallbacks(std::function<void()> onNormal, std::function<void()> onTour)
{
    m_onNormalMode = std::move(onNormal);
    m_onTourMode = std::move(onTour);
}

bool CLGameplayMode::HandleMessage(int32_t messageId, void* payload)
{
    // For the two page messages any non-null payload means "jump to the end state".
    // kMsgCatalogueState uses the same pointer to carry a state number instead.
    const bool instant = payload != nullptr;
    switch (messageId) {
    case kMsgTourStateChanged:
    case kMsgProgressChanged:
        UpdateTourAlert();
        break;
    case kMsgCatalogueState:
        if (reinterpret_cast<intptr_t>(payload) == kCatalogueLoaded) UpdateTourAlert();
        break;
    case kMsgTourProgressChanged:
        // Once no reward is left to claim, the flag is cleared, so that the next reward can raise
        // the alert again.
        if (!HasUnclaimedTourReward()) m_rewardAlerted = false;
        UpdateTourAlert();
        break;
    case kMsgStartUnlock:
        PlayUnlockAnimation();
        break;
    case kMsgNormalPage:
        SelectMode(kNormalMode, instant);
        break;
    case kMsgTourPage:
        // Counting comes first because SelectMode compares the new count with the limit. With a
        // limit of five, the tag is still shown on the fourth counted visit (4 < 5) and goes on
        // the fifth.
        CountVisit();
        SelectMode(kTourMode, instant);
        break;
    default:
        break;
    }
    return true;
}

// The count is written at once, so it survives a restart. m_visitCounted stays set until an unlock
// clears it.
void CLGameplayMode::CountVisit()
{
    // One visit counts per chooser life, and the count stops at five.
    if (m_visitCounted || m_visitCount > kNewTagVisits - 1) return;
    m_visitCounted = true;
    ++m_visitCount;
    WriteChooserNumber(kVisitCountKey, m_visitCount);
}

void CLGameplayMode::SelectMode(int mode, bool instant)
{
    if (!m_ready) return;
    // Set before UpdateTourAlert, which reads m_mode: on the tournament page it marks the newest
    // tournament as seen instead of showing the badge.
    m_mode = mode;
    UpdateTourAlert();
    // The timeline is a single action object that gets run again and again, and cocos2d does not
    // accept an action already running on the same node, so it is stopped first. The chooser's own
    // reference keeps it alive meanwhile.
    stopAllActions();
    if (m_layoutTimeline) runAction(m_layoutTimeline);
    const bool unlocked = TournamentsUnlocked();
    if (unlocked && m_newTag) m_newTag->setVisible(m_visitCount < kNewTagVisits);
    std::string animation;
    if (mode == kTourMode) animation = kTourActive;
    else if (mode == kNormalMode) animation = unlocked ? kLeaderboardActive : kLocked;
    else return;
    if (instant) {
        if (HasAnimation(m_layoutTimeline, animation)) {
            // Playing from the last frame to the last frame shows the finished pose without the
            // movement. OnAnimationEnded is then called by hand, so the looping idle starts just
            // as after a full play.
            const int end = m_layoutTimeline->getAnimationInfo(animation).endIndex;
            m_layoutTimeline->gotoFrameAndPlay(end, end, false);
        }
        OnAnimationEnded(animation);
    } else if (HasAnimation(m_layoutTimeline, animation)) {
        PlayAnimation(animation);
    } else {
        // A layout without the animation does not hold the flow up.
        if (animation == kLocked) OnAnimationStarted(animation);
        OnAnimationEnded(animation);
    }
}

void CLGameplayMode::PlayAnimation(const std::string& name)
{
    stopAllActions();
    runAction(m_layoutTimeline);
    m_layoutTimeline->play(name, false);
    m_layoutTimeline->setAnimationStartedCallback([this](const std::string& started) { OnAnimationStarted(started); });
    m_layoutTimeline->setAnimationFinishedCallback([this](const std::string& ended) { OnAnimationEnded(ended); });
}

void CLGameplayMode::PlayUnlockAnimation()
{
    // Taps and mode switches wait until the unlock has ended.
    m_ready = false;
    // Logged for the unlock's look, which lasts a few frames (a scripted run waits for it).
    ScreenServiceCalls::Log("game-mode chooser: the tournaments' unlock plays");
    if (HasAnimation(m_layoutTimeline, kUnlocking)) {
        PlayAnimation(kUnlocking);
        return;
    }
    // Without the animation both steps run directly and in the same order, so the visit count is
    // still reset, kMsgUnlockEnded is still sent and the chooser becomes ready again.
    OnAnimationStarted(kUnlocking);
    OnAnimationEnded(kUnlocking);
}

void CLGameplayMode::OnAnimationStarted(const std::string& name)
{
    if (name != kUnlocking) return;
    // The unlock restarts the visit count; the stored count follows at the next counted visit.
    m_visitCount = 0;
    m_visitCounted = false;
    if (m_newTag) m_newTag->setVisible(true);
}

void CLGameplayMode::OnAnimationEnded(const std::string& name)
{
    if (name == kUnlocking) {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(kMsgUnlockEnded, nullptr);
        m_ready = true;
    } else if (name == kLeaderboardActive) {
        // The normal page's transition hands over to a looping idle, and the sheen loops on its
        // own child node, so stopping the chooser's actions does not stop the sheen.
        if (HasAnimation(m_layoutTimeline, kUnlocked)) {
            stopAllActions();
            runAction(m_layoutTimeline);
            m_layoutTimeline->play(kUnlocked, true);
        }
        cocos2d::Node* sheen = getChildByName("Layer_KC_Sheen");
        if (sheen && HasAnimation(m_sheenTimeline, kSheen)) {
            sheen->stopAllActions();
            sheen->runAction(m_sheenTimeline);
            m_sheenTimeline->play(kSheen, true);
        }
    }
}

// Recomputes the badge from scratch on each call; it stays hidden while tournaments are locked, no
// controller exists or the catalogue has no start time (0). With 100 stored and a latest start of
// 200, the normal page shows the badge; opening the tournament page stores 200, and the comparison
// 200 < 200 then keeps it off.
void CLGameplayMode::UpdateTourAlert()
{
    bool alert = false;
    TourController* controller = TourScreensController();
    if (TournamentsUnlocked() && controller) {
        const int64_t latest = static_cast<int64_t>(controller->GetTourCatalogue().GetLatestStartTime());
        if (latest != 0 && m_mode == kTourMode) {
            if (m_newestStartSeen != latest) {
                m_newestStartSeen = latest;
                WriteChooserNumber(kNewestStartKey, latest);
            }
        } else if (latest != 0 && m_visitCount > kNewTagVisits - 1) {
            alert = m_newestStartSeen < latest;
            if (!m_rewardAlerted && HasUnclaimedTourReward()) {
                alert = true;
                m_rewardAlerted = true;
            }
        }
    }
    if (m_tourAlert) m_tourAlert->setVisible(alert);
}

// The first reason that applies wins: no network, then tournaments switched off, then rounds left
// in the tutorial. A round count of 0 or less falls through to the general sentence.
std::string CLGameplayMode::LockedTipText()
{
    if (!TourScreensNetworkAvailable()) return "Krusp Champions requires internet connection to play";
    TourController* controller = TourScreensController();
    if (!controller || !controller->IsTournamentsEnabled())
        return "Krusp Champions is currently not available, please check back soon";
    // The tutorial's count of rounds still to play, where it keeps one.
    const FeatureCalls::LockedFeature& feature = FeatureCalls::kTournamentsFeature;
    if (const int32_t rounds = GetFeatureServices().tutorialRoundsToUnlock(feature.unlockFlag); rounds > 0)
        return FeatureCalls::LockedFeatureSentence(rounds, feature.name);
    return "Keep playing to unlock Krusp Champions!";
}

void CLGameplayMode::ShowLockedTip()
{
    if (m_lockedButton) CLToolTip::Show(m_lockedButton, LockedTipText(), true, true, 0.5f);
}

// Index 0 is the button and 1 the panel; other indexes give null, and so may these two when the
// layout lacks the widget.
cocos2d::Node* CLGameplayMode::GetTutorialTarget(int index) const
{
    if (index == 0) return m_tourButton;
    if (index == 1) return m_tourPanel;
    return nullptr;
}

// Kind 3 gives the layout's path and kind 2 the name of its idle animation; other kinds give an
// empty string.
std::string CLGameplayMode::GetTutorialAsset(int kind)
{
    if (kind == 3) return kLayoutPath;
    if (kind == 2) return kUnlocked;
    return std::string();
}

bool CLGameplayMode::IsNewTagShown() const
{
    return m_newTag && m_newTag->isVisible();
}

bool CLGameplayMode::IsAlertShown() const
{
    return m_tourAlert && m_tourAlert->isVisible();
}

}  // namespace Tavo
