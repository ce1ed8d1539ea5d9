#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/screens/framework/CocosViewData.h"

namespace cocos2d {
class Node;
class ParticleSystemQuad;
class Ref;
} // namespace cocos2d
namespace cocostudio::timeline {
class ActionTimeline;
}

class ICocosViewLifeCycle;

// One entry of the view registry: a layout, the game state it belongs to, its in and out
// animations and its presentation flags, plus the node tree while it is loaded. Views are made
// when the registry is read and live as long as the scene manager; their trees come and go
// (load -> show -> hide/close -> release/unload). The scene manager decides when each step
// runs; the view carries it out and reports it with numbered messages (54..61, 102).
class CocosView {
public:
    CocosView() = default;
    virtual ~CocosView();
    CocosView(const CocosView&) = delete;
    CocosView& operator=(const CocosView&) = delete;

    // Sets every registry value to its default, then to the element's members (exact,
    // case-sensitive keys; unknown keys ignored); resolves the three path values.
    void ParseFromRegistry(const Tavo::StructuredData::Node* element);

    // Builds the tree once; a second call only re-sorts the scene root.
    void Load();
    // Standalone: shown on its own (free-standing views); otherwise the scene of a scene change.
    void Show(bool standalone);
    void ShowAsPopup();
    // Draws the tree at `depth` among its siblings until it is hidden, when its own depth comes
    // back: a popup raised over another once is not drawn raised when it is shown again.
    void RaiseDepthTo(int depth);
    virtual void OnShown();
    virtual void Hide();
    virtual void Activate();
    virtual void Unload();
    void Release();
    // A life-cycle node asks to close; once every node asked, the close animation plays.
    void Close(ICocosViewLifeCycle* node);
    // Asks every life-cycle node to close (a view without nodes closes at once).
    void RequestCloseAll(bool byRequest);
    void PlayClose(bool byRequest);
    void CloseAsPopup();
    void RegisterLifeCycleNode(ICocosViewLifeCycle* node);
    // Nodes registered while a tree is being built for this view (parents come before their
    // children) get their activation calls once the whole tree exists.
    void BeginTreeBuild() { ++buildDepth; }
    void EndTreeBuild();
    void UnregisterLifeCycleNode(cocos2d::Ref* object);
    void OnNodeCreated(cocos2d::Ref* object);
    virtual void UpdateCurrencyPanel();
    virtual void ReleaseCurrencyPanel();
    virtual void RefreshToasters();
    void RefreshBackground();

    bool IsLoaded() const { return root != nullptr; }
    bool IsRootVisible() const;
    ICocosViewLifeCycle* GetRootLifeCycle() const;
    const std::vector<ICocosViewLifeCycle*>& GetLifeCycleNodes() const { return lifeCycleNodes; }
    void ForEachLifeCycleNode(void (ICocosViewLifeCycle::*call)());
    const std::vector<cocos2d::ParticleSystemQuad*>& GetParticleSystems() const { return particleSystems; }
    // True when the timeline has an animation of that name.
    bool HasAnimation(const std::string& animation) const;

    cocos2d::Node* root = nullptr;
    cocostudio::timeline::ActionTimeline* timeline = nullptr;
    std::string name;
    // The view before this one on a back path, by context (1 entering "MenuState" from another
    // state, 2 staying in the state); "NONE" means none. Nothing in the registry fills it.
    std::map<int, std::string> priorViews;
    std::string animIN, animOUT, csbFilename, stateID, zDepth = "Default";
    bool hasBG = false, hideTopHUD = false;
    std::string bgTransitionIN, m_sBGTransitionOUT;
    bool showBack = false, isPopup = false, allowToasters = true, isPriorityPopup = false;
    bool preloadView = false, CacheFully = false, unloadOnClose = true;
    bool showCurrencyPanel = false, focusCurrencyPanel = false, allowDepthTest = true;
    CocosViewDataPtr userData;
    std::string SpriteSheetName, rsgName;
    bool renderPostDoveravozi = false;
    bool closingByRequest = false;
    bool bgHasUnifiedHeader = false;
    bool shown = false;
    bool active = false;

protected:
    void SendViewMessage(int popupId, int sceneId) const;
    void PlayTimelineOnce(const std::string& animation);
    void FinishShow(bool standalone);
    void CompleteClose(bool byRequest);
    void CompletePopupClose();

    std::vector<cocos2d::ParticleSystemQuad*> particleSystems;
    std::vector<ICocosViewLifeCycle*> lifeCycleNodes;
    std::vector<cocos2d::Ref*> lifeCycleRefs;  // the same nodes as engine objects, retained
    std::vector<bool> closeRequests;
    int buildDepth = 0;
    std::vector<ICocosViewLifeCycle*> builtNodes;
    std::optional<int> depthBeforeRaise;
};

// Popups: the currency panel follows the popup's flags (the scrim's from its data).
class CocosPopupView : public CocosView {
public:
    void UpdateCurrencyPanel() override;
    void ReleaseCurrencyPanel() override;
};

// Registry parsing, shared by the scene manager and the fuzz target.
namespace CocosViewRegistry {
// A text value: a string as is, an integer in decimal; anything else leaves the default.
bool ReadText(const Tavo::StructuredData::Node* element, const char* key, std::string& out);
// A flag: bool, non-zero integer, "true"/"false", or a string's leading decimal number.
bool ReadFlag(const Tavo::StructuredData::Node* element, const char* key, bool& out);
// Parses "CocosViews.json" text into views (created or updated by name, in file order); false
// and no change when the text does not parse or "$.Views" is not an array.
bool Parse(const std::string& text, std::map<std::string, CocosView*>& views);
} // namespace CocosViewRegistry
