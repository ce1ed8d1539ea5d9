/*
 * Carries a screen request from ChangeScene, GoToScene or PopScene through a chain of callbacks:
 * ShowScene and HideScene start a step, OnSceneShown and OnSceneHidden end it, and
 * ContinueTransition picks the next from the request fields left behind. A change to another state
 * runs in phases: 1 while the loader comes up and jobs run, 2 while the target is shown and the
 * loader hidden, 0 at rest. m_currentState takes its new value only at the end of phase 2. Popups
 * live in their own queue and do not wait for scene steps. Initialize has to run before views can
 * be found, and RunNextJob has to be called from outside for queued loads to happen.
 */
#include "game/screens/framework/CocosSceneManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/2d/Node.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/framework/ScreenServices.h"

namespace {

// Set by the constructor and cleared by the destructor, so GetInstance can drop the result of its
// new expression and still return the object.
CocosSceneManager* g_sceneManager = nullptr;

// The scheduler identifies a callback by this key together with its target, so scheduling, the
// isScheduled check and unscheduling must all use the same pair.
const char* const kWatchdogKey = "CocosSceneManager.transitionWatchdog";

void SetEngineEventsEnabled(bool enabled)
{
    cocos2d::Director::getInstance()->getEventDispatcher()->setEnabled(enabled);
}

} // namespace

CocosSceneManager* CocosSceneManager::GetInstance()
{
    if (!g_sceneManager) new CocosSceneManager();
    return g_sceneManager;
}

ICocosViewHost& ICocosViewHost::Get()
{
    return *CocosSceneManager::GetInstance();
}

void CocosSceneManager::DestroyInstance()
{
    // Deleting null does nothing, so a call without an instance is harmless; the destructor resets
    // the pointer, and the next GetInstance builds a new manager.
    delete g_sceneManager;
}

CocosSceneManager::CocosSceneManager()
{
    g_sceneManager = this;
}

CocosSceneManager::~CocosSceneManager()
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // The scheduled callback and the listener below both capture this, so they are removed before
    // any member goes away.
    director->getScheduler()->unschedule(kWatchdogKey, this);
    if (m_rendererListener) director->getEventDispatcher()->removeEventListener(m_rendererListener);
    m_popupQueue.clear();
    m_pendingPopups.clear();
    // Queued jobs hold raw view pointers, so they are dropped before the views are deleted.
    m_jobs.clear();
    for (auto& entry : m_views) delete entry.second;
    m_views.clear();
    if (m_sceneRoot) m_sceneRoot->release();
    if (g_sceneManager == this) g_sceneManager = nullptr;
}

// --- start-up ----------------------------------------------------------------------------------

void CocosSceneManager::Initialize()
{
    // Search paths are tried in the order they were added, so a packed scene is found before a
    // file of the same name in the parent folder.
    cocos2d::FileUtils::getInstance()->addSearchPath("CocosAssets/TexturePackedScenes");
    cocos2d::FileUtils::getInstance()->addSearchPath("CocosAssets");
    // Empty text selects the registry file instead of a text registry.
    InitializeWithRegistryText(std::string());
}

// Can be called again: the scene root, each subscription, the watchdog and the renderer listener
// are each created only if not there yet. The readers come first because layouts naming a screen
// class can only be built once its reader is registered.
void CocosSceneManager::InitializeWithRegistryText(const std::string& registryText)
{
    RegisterFrameworkScreenReaders();
    if (!m_sceneRoot) {
        m_sceneRoot = cocos2d::Scene::create();
        // create() returns an autoreleased scene; this reference keeps it alive until the
        // destructor releases it, whether or not the director is running it.
        m_sceneRoot->retain();
    }
    if (registryText.empty()) LoadViewConfig();
    else CocosViewRegistry::Parse(registryText, m_views);
    LoadCommonSpriteSheets();
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int id : {1, ScreenMessage::kPopScene, 3, ScreenMessage::kLoaderAppeared, ScreenMessage::kLoaderJobsDone,
                       ScreenMessage::kViewUnloaded})
            if (!dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // Interval 0 calls the watchdog every frame, so its time limit is measured in summed frame
    // times.
    if (!scheduler->isScheduled(kWatchdogKey, this))
        scheduler->schedule([this](float dt) { OnWatchdog(dt); }, this, 0.0f, false, kWatchdogKey);
    if (!m_rendererListener)
        m_rendererListener = cocos2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "event_renderer_recreated", [this](cocos2d::EventCustom*) { RefreshDepthTest(); });
    GetScreenServices().reevaluateTutorial();
}

void CocosSceneManager::AttachToDirector()
{
    if (!m_sceneRoot) return;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // The director accepts runWithScene only when no scene runs yet, and replaceScene only when
    // one does.
    if (director->getRunningScene()) director->replaceScene(m_sceneRoot);
    else director->runWithScene(m_sceneRoot);
}

void CocosSceneManager::LoadViewConfig()
{
    std::string text;
    // If the file can't be read, the registry stays as it was.
    if (!ScreenServiceCalls::ReadFile("CocosViews.json", text)) return;
    CocosViewRegistry::Parse(text, m_views);
}

void CocosSceneManager::LoadCommonSpriteSheets()
{
    const Tavo::CocosAssetPaths& paths = Tavo::CocosAssetPaths::GetInstance();
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    for (const std::string* sheet : paths.CommonSpriteSheets())
        if (cocos2d::FileUtils::getInstance()->isFileExist(*sheet)) cache->addSpriteFramesWithFile(*sheet);
    // This only queues load jobs for the starting state; the views appear in memory as RunNextJob
    // works through them.
    LoadScenesWithStateID("SplashState");
}

void CocosSceneManager::ReleaseCommonSpriteSheets()
{
    const Tavo::CocosAssetPaths& paths = Tavo::CocosAssetPaths::GetInstance();
    for (const std::string* sheet : paths.CommonSpriteSheets())
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(*sheet);
    UnLoadScenesWithStateID("SplashState");
}

// --- lookups -----------------------------------------------------------------------------------

CocosView* CocosSceneManager::GetView(const std::string& name) const
{
    auto it = m_views.find(name);
    return it == m_views.end() ? nullptr : it->second;
}

bool CocosSceneManager::IsViewVisible(const std::string& name) const
{
    const CocosView* view = GetView(name);
    return view && view->IsRootVisible();
}

// Name of the scene that counts as being on top. With an empty stack, or an empty name at its end,
// "GameUI" stands in if it is visible; otherwise the result is empty.
std::string CocosSceneManager::GetTopViewName() const
{
    if (!m_sceneStack.empty() && !m_sceneStack.back().empty()) return m_sceneStack.back();
    return IsViewVisible("GameUI") ? "GameUI" : std::string();
}

// Unlike GetTopViewName this also looks at the loader and at popups, in that order. In phase 2 the
// loader no longer counts, as the target is already being entered.
std::string CocosSceneManager::GetFrontViewName() const
{
    if (m_phase == 1) return m_fromState == "SplashState" ? std::string() : std::string("Loading");
    if (!m_popupQueue.empty()) return m_popupQueue.front().first;
    if (!m_sceneStack.empty()) return m_sceneStack.back();
    return std::string();
}

// Turns a depth name into a local z-order under the scene root, where higher is drawn later:
// "Nearest" (10) covers "Nearer" (9), and "Farthest" (-2) lies under everything else listed. An
// unknown name gives 0, the same as "Default".
int CocosSceneManager::GetDepthValue(const std::string& zDepthName)
{
    static const std::map<std::string, int> depths = {{"Default", 0}, {"Nearest", 10}, {"Nearer", 9},
                                                      {"Near", 1},    {"Far", -1},     {"Farthest", -2}};
    auto it = depths.find(zDepthName);
    return it == depths.end() ? 0 : it->second;
}

void CocosSceneManager::AddNodeToScene(cocos2d::Node* node, const std::string& zDepthName)
{
    if (node && m_sceneRoot) m_sceneRoot->addChild(node, GetDepthValue(zDepthName));
}

void CocosSceneManager::SortSceneNodes()
{
    if (m_sceneRoot) m_sceneRoot->sortAllChildren();
}

// Picks the loader for state changes: "Loading" until DismissLoader has run once in phase 2,
// "StateLoader" from then on. The strings are static because they are returned by reference.
const std::string& CocosSceneManager::LoaderName() const
{
    static const std::string stateLoader = "StateLoader";
    static const std::string loading = "Loading";
    return m_useStateLoader ? stateLoader : loading;
}

// --- free-standing views -----------------------------------------------------------------------

void CocosSceneManager::ShowView(const std::string& name, CocosViewDataPtr userData)
{
    CocosView* view = GetView(name);
    // For a view already visible the request is dropped along with its new data; the data it was
    // shown with stays.
    if (!view || view->IsRootVisible()) return;
    view->userData = std::move(userData);
    view->Load();
    view->Show(true);
    view->RefreshToasters();
    RefreshDepthTest();
}

void CocosSceneManager::HideView(const std::string& name)
{
    CocosView* view = GetView(name);
    if (!view) return;
    view->RequestCloseAll(true);
    view->RefreshToasters();
    RefreshDepthTest();
}

// --- scenes ------------------------------------------------------------------------------------

void CocosSceneManager::SetTransitionBusy(bool busy)
{
    m_transitionBusy = busy;
    // Restarting the clock on each change gives every step its own full timeout: a hide that took
    // 8 seconds leaves the following show with 10, not 2.
    m_busySeconds = 0.0f;
    SetEngineEventsEnabled(!busy);
}

// Completes a step whose end was never reported. Such a step would otherwise leave engine events
// off and block later scene requests. A name in m_sceneBeingShown means a show is pending, since
// DismissLoader clears it when a show ends; otherwise the pending step is a hide.
void CocosSceneManager::OnWatchdog(float dt)
{
    if (!m_transitionBusy) return;
    m_busySeconds += dt;
    if (m_busySeconds < kTransitionTimeout) return;
    if (!m_sceneBeingShown.empty()) {
        ScreenServiceCalls::Log("Scene transition timed out showing \"" + m_sceneBeingShown + "\"; completing it");
        if (CocosView* view = GetView(m_sceneBeingShown))
            if (!view->shown) view->OnShown();
        OnSceneShown();
    } else {
        ScreenServiceCalls::Log("Scene transition timed out hiding \"" + m_sceneBeingHidden + "\"; completing it");
        OnSceneHidden();
    }
}

void CocosSceneManager::ShowScene(const std::string& name, CocosViewDataPtr userData)
{
    CocosView* view = GetView(name);
    if (!view) return;
    // Recorded before loading or showing, because OnSceneShowStarted and OnSceneShown find their
    // view through this name and may run before this method returns. An unknown view has returned
    // above, before busy was set, so it can't leave the manager waiting.
    m_sceneBeingShown = name;
    SetTransitionBusy(true);
    view->userData = std::move(userData);
    view->Load();
    if (view->IsRootVisible() || !view->IsLoaded()) {
        // Already on screen, or nothing to show: there is no animation to wait for.
        if (view->IsLoaded() && !view->shown) view->OnShown();
        OnSceneShown();
    } else {
        view->Show(false);
    }
    view->RefreshToasters();
    RefreshDepthTest();
}

void CocosSceneManager::OnSceneShowStarted(const std::string& animation)
{
    CocosView* view = GetView(m_sceneBeingShown);
    // Views may report other animations too; only the view's own in-animation marks it as shown.
    if (view && animation == view->animIN) view->OnShown();
}

// Ends a show. When the name has already been cleared, for example by the watchdog, a late report
// finds no view and does nothing.
void CocosSceneManager::OnSceneShown()
{
    CocosView* view = GetView(m_sceneBeingShown);
    if (!view) return;
    SendScreenMessage(view->isPopup ? ScreenMessage::kPopupShown : ScreenMessage::kSceneShown,
                      const_cast<char*>(view->name.c_str()));
    view->ForEachLifeCycleNode(&ICocosViewLifeCycle::PostAttachToScene);
    // Must come before DismissLoader, which may start hiding the loader and set busy again; in the
    // other order that hide would lose its busy flag and its watchdog.
    SetTransitionBusy(false);
    DismissLoader();
}

void CocosSceneManager::DismissLoader()
{
    m_sceneBeingShown.clear();
    if (m_phase != 2) return;
    // Copied before the flag changes, because the loader to hide is the one that was shown. In the
    // first state change that is "Loading", although LoaderName already answers "StateLoader" when
    // HideScene runs.
    const std::string loader = LoaderName();
    if (!m_useStateLoader) m_useStateLoader = true;
    HideScene(loader, false);
}

void CocosSceneManager::HideScene(const std::string& name, bool popped)
{
    CocosView* view = GetView(name);
    if (!view) return;
    SetTransitionBusy(true);
    m_sceneBeingHidden = name;
    // "Starts to be hidden" goes out first, so it always precedes the close report, even when
    // the view has no out-animation and closes within the request.
    SendScreenMessage(ScreenMessage::kSceneHiding, const_cast<char*>(view->name.c_str()));
    // Only a view leaving the stack hears this; one covered by a GoToScene target, or a loader
    // being dismissed, does not.
    if (popped) view->ForEachLifeCycleNode(&ICocosViewLifeCycle::OnScenePopped);
    view->RequestCloseAll(false);
    view->RefreshToasters();
    RefreshDepthTest();
}

void CocosSceneManager::OnSceneHidden()
{
    CocosView* view = GetView(m_sceneBeingHidden);
    if (!view) return;
    // Reported before the view is released or hidden, so receivers run while it is still in place.
    // The payload points at the view's own name and must not be written to.
    SendScreenMessage(view->isPopup ? ScreenMessage::kPopupClosed : ScreenMessage::kSceneClosed,
                      const_cast<char*>(view->name.c_str()));
    if (view->unloadOnClose) view->Release();
    else view->Hide();
    view->ReleaseCurrencyPanel();
    // Cleared first because the next step may set it again, and because a step that completes at
    // once calls back into this code.
    SetTransitionBusy(false);
    ContinueTransition();
}

// Decides what follows a finished hide, in fixed order: commit a state change, enter the scene
// GoToScene asked for, push the one ChangeScene asked for, or show what a pop uncovered. Each
// branch clears m_sceneBeingHidden, so a repeated end report is ignored.
void CocosSceneManager::ContinueTransition()
{
    if (m_phase == 2) {
        m_sceneBeingHidden.clear();
        // Committed only once the loader is gone. Until then m_currentState names the old state,
        // which BuildBackPath relies on when the target is entered in phase 2.
        m_currentState = m_nextState;
        m_stateChangeTarget.clear();
        m_nextState.clear();
        m_fromState.clear();
        m_phase = 0;
        return;
    }
    if (!m_requestedScene.empty()) {
        // The request is copied out and cleared before entering, since showing the scene can
        // complete at once and start further steps that must not see it again.
        const std::string requested = m_requestedScene;
        CocosViewDataPtr data = std::move(m_requestedUserData);
        const bool withBackPath = m_requestedWithBackPath;
        m_requestedScene.clear();
        m_requestedUserData.reset();
        m_requestedWithBackPath = false;
        m_sceneBeingHidden.clear();
        EnterScene(requested, withBackPath, std::move(data));
        return;
    }
    if (!m_sceneToPush.empty()) {
        const std::string next = m_sceneToPush;
        CocosViewDataPtr data = std::move(m_requestedUserData);
        m_sceneToPush.clear();
        m_requestedUserData.reset();
        m_sceneBeingHidden.clear();
        PushScene(next, std::move(data));
        return;
    }
    if (!m_sceneBeingHidden.empty()) {
        m_sceneBeingHidden.clear();
        const std::string top = GetTopViewName();
        if (!top.empty()) ShowScene(top, nullptr);
    }
}

void CocosSceneManager::PushScene(const std::string& name, CocosViewDataPtr userData)
{
    ScreenServiceCalls::SetCrashReportValue("CocosSceneName", name);
    // On the stack before it is shown, because ShowScene refreshes the depth test from the top
    // view.
    m_sceneStack.push_back(name);
    ShowScene(name, std::move(userData));
}

void CocosSceneManager::EnterScene(const std::string& name, bool withBackPath, CocosViewDataPtr userData)
{
    if (!withBackPath) {
        PushScene(name, std::move(userData));
        return;
    }
    m_sceneStack.clear();
    BuildBackPath(name);
    ScreenServiceCalls::SetCrashReportValue("CocosSceneName", name);
    ShowScene(name, std::move(userData));
}

// Rebuilds the stack by following prior views from the named one. Within the current state the
// link under key 2 is used; for a "MenuState" view reached from another state, the link under key
// 1. If C leads to B, B to A and A to "NONE", the chain is C, B, A and the stack becomes A, B, C,
// so going back from C shows B. A missing link ends the walk but keeps the view it was missing
// from.
void CocosSceneManager::BuildBackPath(const std::string& name)
{
    // A chain of prior views is bounded by the registry; a cycle in it is cut off.
    std::vector<std::string> chain;
    std::string current = name;
    while (true) {
        CocosView* view = GetView(current);
        if (!view || current.empty()) {
            std::printf("Invalid path specified! This screen does not have a prior one!\n");
            break;
        }
        std::string prior;
        if (view->stateID == m_currentState) {
            auto it = view->priorViews.find(2);
            prior = it == view->priorViews.end() ? std::string() : it->second;
        } else if (view->stateID == "MenuState") {
            auto it = view->priorViews.find(1);
            prior = it == view->priorViews.end() ? std::string() : it->second;
        } else {
            std::printf("Other than MenuState is not supported\n");
            break;
        }
        chain.push_back(current);
        if (prior == "NONE" || std::find(chain.begin(), chain.end(), prior) != chain.end()) break;
        current = prior;
    }
    // The chain was collected from the named view back to the first; push it first to last.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m_sceneStack.push_back(*it);
}

// The named view must exist; GoToScene has checked it. User data waits in m_requestedUserData
// until OnStateLoaded takes it. The phase is set before the loader is shown, so popups requested
// meanwhile are refused.
void CocosSceneManager::StartStateChange(const std::string& name, bool withBackPath)
{
    m_fromState = m_currentState;
    m_nextState = GetView(name)->stateID;
    m_stateChangeTarget = name;
    m_stateChangeTargetWithBackPath = withBackPath;
    m_sceneStack.clear();
    m_phase = 1;
    ShowScene(LoaderName(), nullptr);
}

// Popups are closed even if the request is then refused because a transition is running. Within
// one state the old top is hidden but stays on the stack: with A, B showing, going to C without a
// back path gives A, B, C.
void CocosSceneManager::GoToScene(const std::string& name, bool withBackPath, CocosViewDataPtr userData)
{
    CloseAllPopups();
    CocosView* view = GetView(name);
    if (m_transitionBusy || !view) return;
    if (view->stateID != m_currentState) {
        m_requestedUserData = std::move(userData);
        StartStateChange(name, withBackPath);
        return;
    }
    if (m_sceneStack.empty()) {
        EnterScene(name, withBackPath, std::move(userData));
        return;
    }
    const std::string top = GetTopViewName();
    if (top == name) return;
    m_requestedScene = name;
    m_requestedUserData = std::move(userData);
    m_requestedWithBackPath = withBackPath;
    HideScene(top, false);
}

// Without a back path this replaces the top scene instead of covering it: with A, B on the stack,
// changing to C pops B and gives A, C. The new name waits in m_sceneToPush until B is hidden.
void CocosSceneManager::ChangeScene(const std::string& name, bool withBackPath, CocosViewDataPtr userData)
{
    if (withBackPath) {
        GoToScene(name, true, std::move(userData));
        return;
    }
    CloseAllPopups();
    if (m_transitionBusy || !HasView(name)) return;
    if (m_sceneStack.empty()) {
        GoToScene(name, false, std::move(userData));
        return;
    }
    m_sceneToPush = name;
    m_requestedUserData = std::move(userData);
    PopScene();
}

// Shortens the stack at once, but the uncovered scene is shown only after the popped one reports
// that it is hidden. While a transition is busy the pop is ignored.
void CocosSceneManager::PopScene()
{
    CloseAllPopups();
    if (m_sceneStack.empty() || m_transitionBusy) return;
    const std::string top = m_sceneStack.back();
    m_sceneStack.pop_back();
    if (!HasView(top)) {
        // An empty or unknown entry has nothing to hide; go straight on.
        m_sceneBeingHidden.clear();
        if (!m_sceneToPush.empty()) ContinueTransition();
        return;
    }
    HideScene(top, true);
}

// --- popups ------------------------------------------------------------------------------------

bool CocosSceneManager::IsPopupQueued(const std::string& name) const
{
    return std::any_of(m_popupQueue.begin(), m_popupQueue.end(), [&](const auto& entry) { return entry.first == name; });
}

std::string CocosSceneManager::GetTopPopupName() const
{
    return m_popupQueue.empty() ? std::string() : m_popupQueue.front().first;
}

std::vector<std::string> CocosSceneManager::GetPopupQueueNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_popupQueue) names.push_back(entry.first);
    return names;
}

// Queues a popup and shows it only if the queue was empty: with A up, B waits and gives A, B.
// Requests are refused in phase 1, while the loader covers the screen.
void CocosSceneManager::ShowPopup(const std::string& name, CocosViewDataPtr userData)
{
    CocosView* view = GetView(name);
    if (m_phase == 1 || !view)
        return;
    if (view->isPriorityPopup) {
        ShowPriorityPopup(name, std::move(userData));
        return;
    }
    if (IsPopupQueued(name)) return;  // the new data goes with the dropped request
    m_popupQueue.emplace_back(name, std::move(userData));
    if (m_popupQueue.size() == 1) ShowTopPopup();
}

void CocosSceneManager::PresentPopup(CocosView* view, CocosViewDataPtr userData)
{
    view->userData = std::move(userData);
    view->Load();
    view->ShowAsPopup();
    view->UpdateCurrencyPanel();
    view->RefreshToasters();
    ScreenServiceCalls::SetCrashReportValue("CocosPopupName", view->name);
    ScreenServiceCalls::PostSound("Play_generic_open");
}

// Goes to the front and is shown at once without hiding the popup beneath. With A up, P gives P, A
// with both visible; when P closes, A is again the front.
void CocosSceneManager::ShowPriorityPopup(const std::string& name, CocosViewDataPtr userData)
{
    m_popupQueue.insert(m_popupQueue.begin(), {name, userData});
    CocosView* view = GetView(name);
    PresentPopup(view, std::move(userData));
    // In front of the popup it covers also when that one sits at a nearer depth (a board's own
    // popups sit over its balances): drawn under it, it would be seen dimmed and never touched,
    // and whatever waited for its answer would wait for good.
    CocosView* covered = m_popupQueue.size() > 1 ? GetView(m_popupQueue[1].first) : nullptr;
    if (view && view->root && covered && covered->root && covered->root->getParent() == view->root->getParent() &&
        covered->root->getLocalZOrder() > view->root->getLocalZOrder())
        view->RaiseDepthTo(covered->root->getLocalZOrder());
    RefreshDepthTest();
}

void CocosSceneManager::ShowTopPopup()
{
    if (m_popupQueue.empty()) return;
    CocosView* view = GetView(m_popupQueue.front().first);
    if (!view) return;
    // A popup that was only covered by a priority one is still visible, so it must not be loaded
    // and presented a second time.
    if (!view->IsRootVisible()) PresentPopup(view, m_popupQueue.front().second);
    RefreshDepthTest();
}

// The caller has already removed the entry, so callbacks see the queue without it. The top scene's
// root node is asked first; if it returns true the matter ends there, otherwise the close is
// broadcast as unhandled.
void CocosSceneManager::FinishPopupClose(const std::string& name, CocosView* view)
{
    if (view) {
        ScreenServiceCalls::PostSound("Play_generic_close");
        view->CloseAsPopup();
        ScreenServiceCalls::SetCrashReportValue("CocosPopupName", "");
        RefreshDepthTest();
    }
    if (!m_sceneStack.empty())
        if (CocosView* top = GetView(m_sceneStack.back()))
            if (ICocosViewLifeCycle* node = top->GetRootLifeCycle())
                if (node->OnPopupClosed(name)) return;
    SendScreenMessage(ScreenMessage::kPopupClosedUnhandled, const_cast<char*>(name.c_str()));
}

void CocosSceneManager::CloseTopPopup()
{
    if (m_popupQueue.empty()) return;
    // Copied because erasing the entry destroys its string.
    const std::string name = m_popupQueue.front().first;
    m_popupQueue.erase(m_popupQueue.begin());
    FinishPopupClose(name, GetView(name));
}

void CocosSceneManager::ClosePopup(const std::string& name)
{
    auto it = std::find_if(m_popupQueue.begin(), m_popupQueue.end(), [&](const auto& entry) { return entry.first == name; });
    if (it == m_popupQueue.end()) return;
    const std::string closed = it->first;
    m_popupQueue.erase(it);
    FinishPopupClose(closed, GetView(closed));
}

void CocosSceneManager::CloseAllPopups()
{
    // Each close may show the next popup at once; the queue still shrinks by one each time.
    while (!m_popupQueue.empty()) CloseTopPopup();
}

void CocosSceneManager::AddPendingPopup(const std::string& name, CocosViewDataPtr info)
{
    if (HasView(name)) m_pendingPopups.emplace_back(name, std::move(info));
}

void CocosSceneManager::ShowPendingPopups()
{
    std::vector<std::pair<std::string, CocosViewDataPtr>> pending;
    // Swapped out first, so popups added while these are shown wait for the next call instead of
    // changing the list being walked. Call this outside phase 1, where ShowPopup would drop them.
    pending.swap(m_pendingPopups);
    for (auto& entry : pending) ShowPopup(entry.first, std::move(entry.second));
}

// --- jobs and states ---------------------------------------------------------------------------

void CocosSceneManager::LoadScenesWithStateID(const std::string& state)
{
    for (auto& entry : m_views) {
        CocosView* view = entry.second;
        // Only views marked for preloading get a job; the others are loaded when they are first
        // shown. Capturing the raw pointer works because views live until the destructor, which
        // clears the jobs first.
        if (view->stateID == state && view->preloadView) m_jobs.push_back([view] { view->Load(); });
    }
}

void CocosSceneManager::UnLoadScenesWithStateID(const std::string& state)
{
    for (auto& entry : m_views) {
        CocosView* view = entry.second;
        if (view->stateID == state)
            m_jobs.push_back([view] {
                // Checked when the job runs, not when it is queued, as the view may have been
                // loaded or released in between.
                if (view->IsLoaded()) view->Release();
            });
    }
}

void CocosSceneManager::RunNextJob()
{
    if (m_jobs.empty()) return;
    std::function<void()> job = std::move(m_jobs.front());
    // Removed before it runs, so a job that queues more work or looks at the pending count finds
    // itself already gone.
    m_jobs.pop_front();
    job();
}

void CocosSceneManager::OnStateLoaded()
{
    // Phase 2 makes the end of the coming show dismiss the loader, so it must be set before
    // EnterScene, which may complete at once.
    m_phase = 2;
    const std::string target = m_stateChangeTarget;
    CocosViewDataPtr data = std::move(m_requestedUserData);
    m_requestedUserData.reset();
    if (target.empty() || !HasView(target)) {
        // A loader shown outside a state change: nothing to show, so take the loader down.
        ScreenServiceCalls::Log("Loader finished without a state change to complete");
        m_phase = 0;
        return;
    }
    EnterScene(target, m_stateChangeTargetWithBackPath, std::move(data));
}

bool CocosSceneManager::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case ScreenMessage::kPopScene:
        PopScene();
        break;
    case ScreenMessage::kLoaderAppeared:
        HideView("CurrencyPanel");
        // Jobs run first in, first out, so the old state's views are released before the new
        // state's are loaded, and both sets are not held in full together.
        UnLoadScenesWithStateID(m_fromState);
        LoadScenesWithStateID(m_nextState);
        break;
    case ScreenMessage::kLoaderJobsDone:
        OnStateLoaded();
        break;
    case ScreenMessage::kViewUnloaded:
        // Drops the cached textures that nothing but the cache still refers to; those used by
        // remaining views stay.
        cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
        break;
    default:
        break;
    }
    return true;
}

// --- back key ----------------------------------------------------------------------------------

bool CocosSceneManager::OnBackButton()
{
    // True means the key was consumed. The front popup comes first, even during a transition: with
    // its back key disabled it is simply closed, otherwise its handler decides, and a false answer
    // passes the key on to the scene.
    if (GetScreenServices().isBackKeyBlocked()) return true;
    if (!m_popupQueue.empty()) {
        CocosView* view = GetView(m_popupQueue.front().first);
        if (ICocosViewLifeCycle* node = view ? view->GetRootLifeCycle() : nullptr) {
            if (!node->IsBackKeyEnabled()) {
                CloseTopPopup();
                return true;
            }
            if (node->OnBackKey()) return true;
        }
    }
    if (m_transitionBusy) return false;
    CocosView* top = GetView(GetTopViewName());
    ICocosViewLifeCycle* node = top ? top->GetRootLifeCycle() : nullptr;
    if (!node) return false;
    if (node->IsBackKeyEnabled()) return node->OnBackKey();
    // A scene that does not handle the key itself is popped.
    PopScene();
    return true;
}

// --- toasters, depth test, reload --------------------------------------------------------------

void CocosSceneManager::RefreshToasters()
{
    ScreenServices& services = GetScreenServices();
    if (!services.setToastersActive) return;
    // This check can only veto: when it allows toasters, the front popup's own setting still
    // decides, and with no popup they are on.
    if (services.canShowToasters && !services.canShowToasters()) {
        services.setToastersActive(false);
        return;
    }
    bool allow = true;
    if (!m_popupQueue.empty())
        if (CocosView* front = GetView(m_popupQueue.front().first)) allow = front->allowToasters;
    services.setToastersActive(allow);
}

// The depth test is one setting for the whole director, so it follows the front popup, or else the
// top scene. It has to be refreshed whenever either changes; with no view in front it stays as it
// was.
void CocosSceneManager::RefreshDepthTest()
{
    CocosView* view = m_popupQueue.empty() ? nullptr : GetView(m_popupQueue.front().first);
    if (!view) view = GetView(GetTopViewName());
    if (view) cocos2d::Director::getInstance()->setDepthTest(view->allowDepthTest);
}

void CocosSceneManager::UnloadAllViews(bool keepTutorial)
{
    // The tutorial is stopped before any view it may be using is released.
    GetScreenServices().stopTutorialFlow();
    for (auto& entry : m_views) {
        if (entry.first == "SoftwareBackKey" || (keepTutorial && entry.first == "ftue")) continue;
        if (entry.second->IsLoaded()) entry.second->Release();
    }
    // The names left on the stack would refer to views that are no longer loaded.
    m_sceneStack.clear();
}

