#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewHost.h"
#include "game/screens/framework/ScreenMessages.h"

namespace cocos2d {
class EventListenerCustom;
class Node;
class Scene;
} // namespace cocos2d

// The one owner of the engine-based interface: the view registry, the scene root every view
// hangs under, the scene stack, the popup queue (shown one at a time, front first), free-standing
// views, and state changes in which a loader covers the screen while the old state's views are
// released and the new state's loaded, one job per frame.
//
// A scene change waits for the show or hide of a view to complete (its in- or out-animation);
// while it waits, "transition busy" is set and the engine's event dispatcher is off. Requests
// that could never complete (showing a visible view, hiding an invisible one, closing a view
// without life-cycle nodes) complete at once, and a watchdog ends any transition still busy
// after kTransitionTimeout seconds, with a log line.
//
// View data handed to ShowPopup/ShowView/ChangeScene is owned from then on (dropped requests
// included). Main thread only.
class CocosSceneManager : public QZ::Messaging::IHandler, public Tavo::IBackButtonable, public ICocosViewHost {
public:
    static constexpr float kTransitionTimeout = 10.0f;

    static CocosSceneManager* GetInstance();
    // Destroys the instance (tests start from a fresh manager).
    static void DestroyInstance();

    CocosSceneManager();
    ~CocosSceneManager() override;

    void Initialize();
    // Reads a registry from text instead of "CocosViews.json" (tests, tools).
    void InitializeWithRegistryText(const std::string& registryText);
    void AttachToDirector();
    void LoadViewConfig();

    CocosView* GetView(const std::string& name) const;
    bool HasView(const std::string& name) const { return GetView(name) != nullptr; }
    bool IsViewVisible(const std::string& name) const override;
    void ShowView(const std::string& name, CocosViewDataPtr userData = nullptr) override;
    void HideView(const std::string& name) override;
    void ChangeScene(const std::string& name, bool withBackPath, CocosViewDataPtr userData = nullptr);
    void GoToScene(const std::string& name, bool withBackPath, CocosViewDataPtr userData = nullptr);
    void PopScene();
    std::string GetTopViewName() const;
    std::string GetFrontViewName() const;
    CocosView* GetCurrentStateView() const { return GetView(GetFrontViewName()); }

    void ShowPopup(const std::string& name, CocosViewDataPtr userData = nullptr);
    void ClosePopup(const std::string& name);
    void CloseTopPopup();
    void CloseAllPopups();
    bool HasPopup() const { return !m_popupQueue.empty(); }
    bool IsPopupQueued(const std::string& name) const;
    std::string GetTopPopupName() const;
    std::vector<std::string> GetPopupQueueNames() const;
    void AddPendingPopup(const std::string& name, CocosViewDataPtr info);
    void ShowPendingPopups();
    void ShowTopPopup() override;

    void LoadScenesWithStateID(const std::string& state);
    void UnLoadScenesWithStateID(const std::string& state);
    bool HasNoPendingJobs() const { return m_jobs.empty(); }
    int GetPendingJobCount() const { return static_cast<int>(m_jobs.size()); }
    void RunNextJob();

    void UnloadAllViews(bool keepTutorial);
    static int GetDepthValue(const std::string& zDepthName);
    void AddNodeToScene(cocos2d::Node* node, const std::string& zDepthName) override;
    void SortSceneNodes() override;
    void RefreshToasters() override;
    void RefreshDepthTest();

    bool HandleMessage(int32_t messageId, void* payload) override;
    bool OnBackButton() override;

    // Called by views when a scene's show or hide completes.
    void OnSceneShowStarted(const std::string& animation) override;
    void OnSceneShown() override;
    void OnSceneHidden() override;

    cocos2d::Scene* GetSceneRoot() const { return m_sceneRoot; }
    bool IsTransitionBusy() const { return m_transitionBusy; }
    const std::vector<std::string>& GetSceneStack() const { return m_sceneStack; }
    const std::string& GetCurrentState() const { return m_currentState; }
    int GetPhase() const { return m_phase; }

private:
    void ShowScene(const std::string& name, CocosViewDataPtr userData);
    void HideScene(const std::string& name, bool popped);
    void PushScene(const std::string& name, CocosViewDataPtr userData);
    // Shows a scene on its back path (the stack rebuilt from its prior views) or pushed on the stack.
    void EnterScene(const std::string& name, bool withBackPath, CocosViewDataPtr userData);
    void BuildBackPath(const std::string& name);
    void StartStateChange(const std::string& name, bool withBackPath);
    void ContinueTransition();
    void DismissLoader();
    void OnStateLoaded();
    void ShowPriorityPopup(const std::string& name, CocosViewDataPtr userData);
    void PresentPopup(CocosView* view, CocosViewDataPtr userData);
    void FinishPopupClose(const std::string& name, CocosView* view);
    void LoadCommonSpriteSheets();
    void ReleaseCommonSpriteSheets();
    void SetTransitionBusy(bool busy);
    void OnWatchdog(float dt);
    const std::string& LoaderName() const;

    cocos2d::Scene* m_sceneRoot = nullptr;
    bool m_transitionBusy = false;
    float m_busySeconds = 0.0f;
    std::map<std::string, CocosView*> m_views;
    std::vector<std::string> m_sceneStack;
    std::vector<std::pair<std::string, CocosViewDataPtr>> m_popupQueue;
    std::vector<std::pair<std::string, CocosViewDataPtr>> m_pendingPopups;
    std::string m_sceneBeingShown;
    std::string m_sceneBeingHidden;
    std::string m_sceneToPush;
    std::string m_requestedScene;
    CocosViewDataPtr m_requestedUserData;
    bool m_requestedWithBackPath = false;
    std::string m_fromState;
    std::string m_currentState = "SplashState";
    std::string m_nextState = "SplashState";
    std::string m_stateChangeTarget;
    bool m_stateChangeTargetWithBackPath = false;
    std::deque<std::function<void()>> m_jobs;
    int m_phase = 0;
    bool m_useStateLoader = false;
    cocos2d::EventListenerCustom* m_rendererListener = nullptr;
};
