/*
 * Shows queued toasters one at a time on a banner scene. The handler's one-second tick finds the
 * scene, opens it when it is gone, asks the ToasterManager singleton for the next toaster and
 * counts how long it stands. The scene drives the states: animation ends move it from intro to
 * shown and from outro to idle, while the tick moves it from shown to outro. The toaster pointer
 * held by the banner decides whether anything is showing. Returning to idle reports the result and
 * then empties the banner, so a toaster that must go unreported has to be taken off first.
 */
#include "game/screens/common/ToasterViews.h"

#include <cmath>
#include <cstdio>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/screens/common/ArtFrameNames.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/ToasterManager.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

constexpr const char* kToasterViewName = "SceneToaster";
// A tap counts only when the touch never moved by more than this share of the screen.
constexpr float kToasterTapSlop = 0.005f;

// Looks among the direct children only. Null for a missing parent, a missing name or a node of
// another type, so a layout lacking a part leaves a null member that the users below test for.
template <class T>
T* ToasterChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// Fractions are cut off, not rounded: 2.9 of 4 reads "2 / 4". Two 32-bit ints of at most 11
// characters, the separator and the terminator need 26 of the 40 bytes.
std::string CountText(float current, float target)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(current), static_cast<int>(target));
    return text;
}

// A picture of the menu sheet in its own colours at the view's size; a view whose frame the
// sheet lacks keeps its look.
void ShowFrame(cocos2d::ui::ImageView* view, const std::string& frame)
{
    if (!view || frame.empty() || !cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
        return;
    // Taken before the load, since a widget may adopt the size of its new texture; adapting is
    // then switched off so that the restored size stays.
    const cocos2d::Size size = view->getContentSize();
    view->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
    view->ignoreContentAdaptWithSize(false);
    view->setContentSize(size);
    view->setColor(cocos2d::Color3B(255, 255, 255));
}

void SetShown(cocos2d::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

} // namespace

// --- the handler -------------------------------------------------------------------------------

ToasterViewHandler::ToasterViewHandler() = default;

ToasterViewHandler::~ToasterViewHandler()
{
    // The handler must not stay subscribed past its own life, nor may the scheduled lambda, which
    // holds this.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
    StopTick();
}

void ToasterViewHandler::StopTick()
{
    // A null scheduler means that nothing is retained, so repeated calls are harmless. The release
    // pairs with the retain in SetupAndShowToasterScene and comes after the unscheduling, which
    // still needs the object.
    if (!m_scheduler) return;
    m_scheduler->unscheduleAllForTarget(this);
    m_scheduler->release();
    m_scheduler = nullptr;
}

void ToasterViewHandler::Subscribe()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Subscribe(this, ToasterManager::kMsgActive);
        dispatcher->Subscribe(this, ToasterManager::kMsgInactive);
    }
}

SceneToaster* ToasterViewHandler::FindScene()
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView(kToasterViewName);
    if (!view || !view->IsLoaded()) return nullptr;
    // The view's root may be the toaster scene itself or a holder with the scene as its child.
    // Null is a normal answer while the view is not loaded.
    if (auto* scene = dynamic_cast<SceneToaster*>(view->root)) return scene;
    return ToasterChild<SceneToaster>(view->root, "SceneToaster");
}

void ToasterViewHandler::SetupAndShowToasterScene()
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // Without the view no tick is started either.
    if (!manager->HasView(kToasterViewName)) return;
    if (!manager->IsViewVisible(kToasterViewName)) manager->ShowView(kToasterViewName);
    CocosView* view = manager->GetView(kToasterViewName);
    // Local z order ranks siblings only, so it is set just when the root hangs directly under the
    // scene root.
    if (view && view->root && manager->GetSceneRoot() && view->root->getParent() == manager->GetSceneRoot()) {
        view->root->setPositionZ(0.0f);
        view->root->setLocalZOrder(CocosSceneManager::GetDepthValue("Nearest"));
    }
    if (IsTicking()) return;
    // A scheduler can still be held here although its tick is no longer scheduled; dropping it
    // first keeps retains and releases paired.
    StopTick();
    m_scheduler = cocos2d::Director::getInstance()->getScheduler();
    m_scheduler->retain();
    m_scheduler->schedule([this](float dt) { Tick(dt); }, this, kTickSeconds, false, kTickKey);
}

bool ToasterViewHandler::IsTicking() const
{
    // Asks the scheduler as well as the pointer, because a tick can be unscheduled from elsewhere
    // while the pointer is still set.
    return m_scheduler && m_scheduler->isScheduled(kTickKey, this);
}

void ToasterViewHandler::HideToasterScene()
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // A screen that holds toasters back can come over a banner still sliding in or standing:
    // hidden with the scene it would run out its time unseen and be gone, so it goes back to
    // its queue and shows whole once the screen has closed.
    if (SceneToaster* scene = FindScene())
        ToasterManager::GetInstance()->RequeueToaster(scene->TakeBackToaster());
    // Hiding comes after the take-back: a detach of the scene runs SetState(0), which would report
    // a toaster still on the banner and drop it.
    if (manager->IsViewVisible(kToasterViewName)) manager->HideView(kToasterViewName);
    StopTick();
}

void ToasterViewHandler::Tick(float)
{
    SceneToaster* scene = FindScene();
    if (!scene) {
        SetupAndShowToasterScene();
        scene = FindScene();
        if (!scene) return;
    }
    // Intro and outro are left alone here, as their animation ends move them on; only state 2 is
    // timed.
    if (scene->IsShowingToaster()) {
        if (scene->GetState() == 2) {
            // The count runs 0 to 1 on the first tick in state 2 and 1 to 2 on the second; the
            // third finds 2 and starts the outro. Setting it back to 0 readies it for the next
            // toaster.
            if (scene->GetTickCount() > 1) {
                scene->SetState(3);
                scene->SetTickCount(0);
            } else {
                scene->SetTickCount(scene->GetTickCount() + 1);
            }
        }
        return;
    }
    scene->SetState(0);
    if (ToasterPtr next = ToasterManager::GetInstance()->PopNextToaster()) scene->ShowToaster(next);
}

bool ToasterViewHandler::HandleMessage(int32_t messageId, void*)
{
    if (messageId == ToasterManager::kMsgActive) SetupAndShowToasterScene();
    else if (messageId == ToasterManager::kMsgInactive) HideToasterScene();
    return true;
}

// --- the banner --------------------------------------------------------------------------------

void ToasterView::LoadMembers()
{
    m_featureIcon = ToasterChild<cocos2d::ui::ImageView>(this, "Image_FeatureIcon");
    m_taskIcon = ToasterChild<cocos2d::ui::ImageView>(this, "Image_TaskIcon");
    m_pinkBacker = ToasterChild<cocos2d::ui::ImageView>(this, "Image_Backer_Pink");
    m_greenBacker = ToasterChild<cocos2d::ui::ImageView>(this, "Image_Backer_Green");
    m_loadingBar = ToasterChild<cocos2d::ui::LoadingBar>(this, "LoadingBar");
    m_loadingText = ToasterChild<cocos2d::ui::Text>(this, "Text_LoadingBar");
    m_header = ToasterChild<cocos2d::ui::Text>(this, "Text_Header");
    m_centredHeader = ToasterChild<cocos2d::ui::Text>(this, "Text_Header_CenterAligned");
    m_taskCount = ToasterChild<cocos2d::ui::Text>(this, "Text_TaskCount");
    m_tapPanel = ToasterChild<cocos2d::ui::Layout>(this, "Panel_Toaster_Progress");
    m_progressPanel = ToasterChild<cocos2d::ui::Layout>(this, "Panel_ProgressBar");
    // A touch-enabled panel would take touches for itself.
    if (m_progressPanel) m_progressPanel->setTouchEnabled(false);
    setVisible(m_toaster != nullptr);
}

bool ToasterView::SetToaster(std::shared_ptr<ToasterInfo> toaster)
{
    // Compares pointers, not contents: the same object again changes nothing and keeps its tapped
    // mark.
    if (toaster == m_toaster) return false;
    m_toaster = std::move(toaster);
    m_tapped = false;
    // An empty banner is no banner: it would stand over the screen with the last heading, or
    // none, and take the taps meant for what lies under it.
    setVisible(m_toaster != nullptr);
    SetViewForCurrentlyShowingToaster();
    return true;
}

void ToasterView::SetTapEnabled(bool enabled)
{
    if (m_tapPanel) m_tapPanel->setTouchEnabled(enabled);
}

void ToasterView::SetViewForCurrentlyShowingToaster()
{
    // Once the banner is emptied, the texts and m_completed keep the last toaster's values until
    // another one is set.
    if (!m_toaster) return;
    const ToasterInfo::Progress bar = m_toaster->GetLoadingBarProgress();
    const ToasterInfo::Progress task = m_toaster->GetTaskProgress();
    // The banner tells which feature it speaks for by the feature group's icon.
    ShowFrame(m_featureIcon, ArtFrameNames::ToasterFeatureIconFrame(m_toaster->GetGroup().group));
    ShowFrame(m_taskIcon, ArtFrameNames::kToasterTaskIconFrame);
    // A target of 1 shows neither task icon nor count, though 1 of 1 still counts as completed
    // below.
    SetShown(m_taskIcon, task.second > 1.0f);
    // Also guards the division for the percentage: 3 of 4 gives "3 / 4" and 75, while a target of
    // 0 switches to the centred heading without a bar.
    const bool withBar = bar.second > 0.0f;
    SetShown(m_header, withBar);
    SetShown(m_progressPanel, withBar);
    SetShown(m_centredHeader, !withBar);
    if (withBar) {
        if (m_loadingText) m_loadingText->setString(CountText(bar.first, bar.second));
        if (m_loadingBar) m_loadingBar->setPercent(bar.first / bar.second * 100.0f);
    } else {
        if (m_loadingText) m_loadingText->setString("");
        if (m_taskCount) m_taskCount->setString("");
    }
    // The test on the target keeps the default pair, 0 of 0, from passing as completed.
    m_completed = task.first >= task.second && task.second > 0.0f;
    if (m_taskCount) m_taskCount->setString(task.second > 1.0f ? CountText(task.first, task.second) : std::string());
    if (cocos2d::ui::Text* heading = withBar ? m_header : m_centredHeader) heading->setString(m_toaster->GetHeading());
    const bool link = !m_toaster->GetDeepLink().empty();
    SetShown(m_greenBacker, link);
    SetShown(m_pinkBacker, !link);
    if (!m_tapPanel) return;
    if (!link) {
        // The banner is reused, so the listener of an earlier toaster with a link has to be
        // removed.
        m_tapPanel->addTouchEventListener(nullptr);
        return;
    }
    m_tapPanel->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED) return;
        const cocos2d::Size screen = cocos2d::Director::getInstance()->getWinSize();
        // Only the start and end points are compared, each axis against its own screen side: on a
        // 1280 by 720 screen up to 6.4 across and 3.6 up or down still pass.
        const cocos2d::Vec2 moved = m_tapPanel->getTouchEndPosition() - m_tapPanel->getTouchBeganPosition();
        if (std::fabs(moved.x) > screen.width * kToasterTapSlop || std::fabs(moved.y) > screen.height * kToasterTapSlop)
            return;
        OnTap();
    });
}

void ToasterView::OnTap()
{
    if (!m_toaster) return;
    // Marked before the dismissal, because SetState(0) hands this flag to the result tracking.
    m_tapped = true;
    // A copy, so the link no longer depends on the banner still holding the toaster after the
    // dismissal.
    const std::string link = m_toaster->GetDeepLink();
    ToasterManager::GetInstance()->DismissCurrentToaster();
    // Only the commands the interstitial-action registry knows run; others just dismiss.
    const FeatureServices& services = GetFeatureServices();
    if (services.canExecuteAction(link) && services.executeAction.Wired()) {
        // Popups close only when the link is really going to run.
        CocosSceneManager::GetInstance()->CloseAllPopups();
        services.executeAction(link);
    }
}

// --- the scene ---------------------------------------------------------------------------------

void SceneToaster::LoadMembers()
{
    m_view = ToasterChild<ToasterView>(this, "FileNode_Toaster");
    m_timeline = GetOwnerView() ? GetOwnerView()->timeline : nullptr;
    if (m_timeline) m_timeline->pause();
}

void SceneToaster::AttachToScene()
{
    m_tickCount = 0;
    if (m_timeline) m_timeline->pause();
    // A toaster still on the banner re-enters its state: the intro or outro plays again from its
    // start, and state 2 gets its full stay since the count was just cleared.
    SetState(IsShowingToaster() ? m_state : 0);
}

bool SceneToaster::IsShowingToaster() const
{
    return m_view && m_view->GetCurrentToaster() != nullptr;
}

std::shared_ptr<ToasterInfo> SceneToaster::TakeBackToaster()
{
    // A tapped toaster is not given back either, as it has already had its effect.
    if (!IsShowingToaster() || m_state == 3 || m_view->IsTapped())
        return nullptr;
    // Has to be a copy of the pointer: GetCurrentToaster returns a reference to the member that
    // the next line clears.
    std::shared_ptr<ToasterInfo> toaster = m_view->GetCurrentToaster();
    // Emptied before SetState(0), which would otherwise track the toaster as finished.
    m_view->SetToaster(nullptr);
    SetState(0);
    return toaster;
}

void SceneToaster::ShowToaster(std::shared_ptr<ToasterInfo> toaster)
{
    if (!m_view || toaster == m_view->GetCurrentToaster()) return;
    // Read before the pointer is moved away.
    const std::string heading = toaster ? toaster->GetHeading() : std::string();
    if (!m_view->SetToaster(std::move(toaster)))
        return;
    ScreenServiceCalls::Log("toaster shows: " + heading);
    SetState(1);
}

void SceneToaster::PlayOnce(const std::string& name)
{
    if (!m_timeline || m_timeline->getAnimationInfoCount() == 0 || !m_timeline->IsAnimationInfoExists(name)) {
        // With no animation to wait for, the end is reported at once, so the intro leads straight
        // to state 2 and the outro to state 0 instead of the banner hanging.
        OnAnimationEnd(name);
        return;
    }
    // The same timeline object is run again each time, and an action that is already running must
    // not be added twice.
    stopAllActions();
    runAction(m_timeline);
    m_timeline->play(name, false);
    m_timeline->setAnimationStartedCallback([](const std::string&) {});
    m_timeline->setAnimationFinishedCallback([this](const std::string& ended) { OnAnimationEnd(ended); });
}

void SceneToaster::SetState(int state)
{
    // Stored first, since PlayOnce may call OnAnimationEnd before it returns and that checks
    // m_state.
    m_state = state;
    if (state == 0) {
        if (IsShowingToaster()) {
            ToasterManager::GetInstance()->TrackToasterResult(m_view->GetCurrentToaster(), m_view->IsTapped());
            m_view->SetToaster(nullptr);
        }
        if (m_timeline && m_timeline->getAnimationInfoCount() > 0 && m_timeline->IsAnimationInfoExists(kIdle)) {
            stopAllActions();
            runAction(m_timeline);
            m_timeline->play(kIdle, false);
        }
    } else if (state == 1 || state == 3) {
        const bool completed = m_view && m_view->IsCompleted();
        // Taps are switched on with the intro, stay on through state 2 and end when the outro
        // starts.
        if (m_view) m_view->SetTapEnabled(state == 1);
        PlayOnce(state == 1 ? (completed ? kCompletedIntro : kIntro) : (completed ? kCompletedOutro : kOutro));
    }
}

void SceneToaster::OnAnimationEnd(const std::string& name)
{
    // Name and state must both match, so a late end of an earlier animation, or the end of the
    // idle one, changes nothing.
    if ((name == kIntro || name == kCompletedIntro) && m_state == 1) m_state = 2;
    else if ((name == kOutro || name == kCompletedOutro) && m_state == 3) SetState(0);
}

void RegisterToasterReaders()
{
    // The casts to these two classes in FindScene and LoadMembers succeed only for nodes really
    // created as them.
    RegisterScreenReader<SceneToaster>("SceneToaster");
    RegisterScreenReader<ToasterView>("ToasterView");
}

} // namespace Tavo
