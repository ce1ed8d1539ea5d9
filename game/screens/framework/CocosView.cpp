/*
 * Reads the view registry from JSON and carries each view's node tree from load to unload. Parse
 * creates or refreshes the views; Load builds a tree and collects its particle systems and
 * life-cycle nodes through a loader callback. Showing and closing share one pattern: when the
 * timeline has the named animation, its callbacks run the next step, otherwise that step runs at
 * once. A non-null root means loaded, and root visibility guards against showing or hiding twice.
 * lifeCycleNodes, lifeCycleRefs and closeRequests are parallel: index i describes the same node in
 * all three, so they must grow and shrink together.
 */
#include "game/screens/framework/CocosView.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "game/screens/framework/ICocosViewHost.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/framework/ScreenMessages.h"
#include "game/screens/framework/ScreenServices.h"

namespace {

// A view whose root is marked with this pass is drawn after the framework's own widgets.
constexpr int kRenderPassAfterWidgets = 2;

ICocosViewHost& ViewHost()
{
    return ICocosViewHost::Get();
}

} // namespace

CocosView::~CocosView()
{
    // Virtual calls made in a destructor bind to this class, so an Unload override in a derived
    // class would not run from here.
    if (root) Unload();
}

// --- registry ----------------------------------------------------------------------------------

namespace CocosViewRegistry {

bool ReadText(const Tavo::StructuredData::Node* element, const char* key, std::string& out)
{
    const Tavo::StructuredData::Node* member = element ? element->FindMember(key) : nullptr;
    if (!member) return false;
    if (member->IsString()) {
        out = member->GetStringValue();
        return true;
    }
    if (member->IsInt64()) {
        out = std::to_string(static_cast<long>(member->GetInt64Value()));
        return true;
    }
    return false;
}

bool ReadFlag(const Tavo::StructuredData::Node* element, const char* key, bool& out)
{
    const Tavo::StructuredData::Node* member = element ? element->FindMember(key) : nullptr;
    if (!member) return false;
    if (member->IsBool()) {
        out = member->GetBoolValue();
        return true;
    }
    if (member->IsInt64()) {
        out = member->GetInt64Value() != 0;
        return true;
    }
    // Text other than the exact words goes through atoi: "2" reads as true, while "0", "yes" and
    // "True" read as false because they yield 0. An unrecognised string therefore still overwrites
    // the default.
    if (member->IsString()) {
        const std::string text = member->GetStringValue();
        if (text == "true") out = true;
        else if (text == "false") out = false;
        else out = std::atoi(text.c_str()) != 0;
        return true;
    }
    return false;
}

bool Parse(const std::string& text, std::map<std::string, CocosView*>& views)
{
    // The reader works on a mutable, terminated copy, and its end pointer stops before the
    // terminator: a text of 10 characters makes 11 bytes with the end at offset 10.
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    Tavo::StructuredData tree;
    Tavo::JsonReader reader;
    if (!reader.Parse(bytes.data(), bytes.data() + text.size(), tree, nullptr)) return false;
    const Tavo::StructuredData::Node* list = tree.Find("$.Views");
    if (!list || !list->IsArray()) return false;
    for (const auto* element = list->ChildrenBegin(); element != list->ChildrenEnd(); element = element->Next()) {
        bool isPopup = false;
        std::string name;
        ReadFlag(element, "isPopup", isPopup);
        ReadText(element, "viewName", name);
        // Entries with the same name share one object, and the later one resets and refills it. An
        // entry without a name lands under the empty key. The isPopup flag picks the class only on
        // creation; a later entry can change the flag but not the type of the object.
        CocosView*& view = views[name];
        if (!view) view = isPopup ? new CocosPopupView() : new CocosView();
        view->ParseFromRegistry(element);
    }
    return true;
}

} // namespace CocosViewRegistry

void CocosView::ParseFromRegistry(const Tavo::StructuredData::Node* element)
{
    using CocosViewRegistry::ReadFlag;
    using CocosViewRegistry::ReadText;
    // Clearing first keeps a second parse from inheriting values of the first. The loaded state
    // (root, timeline, node lists, userData) is left alone.
    name.clear();
    animIN.clear();
    animOUT.clear();
    csbFilename.clear();
    stateID.clear();
    zDepth.clear();
    bgTransitionIN.clear();
    m_sBGTransitionOUT.clear();
    SpriteSheetName.clear();
    rsgName.clear();
    isPopup = hasBG = hideTopHUD = showBack = isPriorityPopup = preloadView = false;
    bgHasUnifiedHeader = CacheFully = showCurrencyPanel = focusCurrencyPanel = renderPostDoveravozi = false;
    allowToasters = unloadOnClose = allowDepthTest = true;

    ReadText(element, "viewName", name);
    ReadFlag(element, "isPopup", isPopup);
    ReadText(element, "csbFilename", csbFilename);
    ReadText(element, "stateID", stateID);
    ReadText(element, "animIN", animIN);
    ReadText(element, "animOUT", animOUT);
    ReadFlag(element, "hasBG", hasBG);
    ReadFlag(element, "hideTopHUD", hideTopHUD);
    ReadText(element, "zDepth", zDepth);
    ReadText(element, "bgTransitionIN", bgTransitionIN);
    ReadText(element, "m_sBGTransitionOUT", m_sBGTransitionOUT);
    ReadFlag(element, "showBack", showBack);
    ReadFlag(element, "allowToasters", allowToasters);
    ReadFlag(element, "isPriorityPopup", isPriorityPopup);
    ReadFlag(element, "preloadView", preloadView);
    ReadFlag(element, "unloadOnClose", unloadOnClose);
    ReadFlag(element, "allowDepthTest", allowDepthTest);
    ReadFlag(element, "bgHasUnifiedHeader", bgHasUnifiedHeader);
    ReadFlag(element, "CacheFully", CacheFully);
    ReadFlag(element, "showCurrencyPanel", showCurrencyPanel);
    ReadFlag(element, "focusCurrencyPanel", focusCurrencyPanel);
    ReadText(element, "SpriteSheetName", SpriteSheetName);
    ReadText(element, "rsgName", rsgName);
    ReadFlag(element, "renderPostDoveravozi", renderPostDoveravozi);

    // Empty names stay empty because Load, Release and Unload take an empty name to mean that
    // there is nothing to load or free.
    if (!csbFilename.empty()) csbFilename = ScreenServiceCalls::ExpandResolution(csbFilename);
    if (!SpriteSheetName.empty()) SpriteSheetName = ScreenServiceCalls::ExpandResolution(SpriteSheetName);
    // Only the first placeholder is replaced: with a resolution folder of "hd", "Menu_%s" becomes
    // "Menu_HD". A name without one is kept as written.
    const size_t at = rsgName.find("%s");
    if (at != std::string::npos) rsgName.replace(at, 2, Tavo::UppercaseString(ScreenServiceCalls::ResolutionFolder()));
}

// --- loading -----------------------------------------------------------------------------------

void CocosView::Load()
{
    ICocosViewHost& host = ViewHost();
    if (root) {
        host.SortSceneNodes();
        return;
    }
    // The frames go into the cache before the layout is built, so its nodes can find them. A view
    // without a layout stops right after this and stays unloaded.
    if (!SpriteSheetName.empty()) cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SpriteSheetName);
    if (csbFilename.empty()) return;
    cocos2d::Node* built = cocos2d::CSLoader::createNode(csbFilename, [this](cocos2d::Ref* node) { OnNodeCreated(node); });
    if (!built) {
        // The loader may have seen screen nodes before it gave up; they are not kept.
        for (cocos2d::Ref* ref : lifeCycleRefs) ref->release();
        lifeCycleRefs.clear();
        lifeCycleNodes.clear();
        closeRequests.clear();
        particleSystems.clear();
        return;
    }
    root = built;
    root->setRenderPass(renderPostDoveravozi ? kRenderPassAfterWidgets : cocos2d::Node::RENDER_PASS_REGULAR);
    // Show and ShowAsPopup return early on a visible root, so a fresh tree has to start hidden.
    root->setVisible(false);
    root->setPositionZ(renderPostDoveravozi ? -2.0f : -1000.0f);
    // This is the view's own reference, given back in Unload. It keeps the tree alive even when
    // there is no scene to add it to.
    root->retain();
    host.AddNodeToScene(root, zDepth);
    timeline = cocos2d::CSLoader::createTimeline(csbFilename);
    // PlayTimelineOnce stops all actions on the root, which drops the engine's reference to the
    // timeline; this one lets it be played again.
    if (timeline) timeline->retain();
    Activate();
}

void CocosView::OnNodeCreated(cocos2d::Ref* object)
{
    if (!object) return;
    // Particle systems are kept as plain pointers without a retain, so the list is valid only
    // while the tree lives. A node that is a particle system is never registered as a life-cycle
    // node.
    if (auto* particles = dynamic_cast<cocos2d::ParticleSystemQuad*>(object)) {
        particleSystems.push_back(particles);
        return;
    }
    if (auto* node = dynamic_cast<ICocosViewLifeCycle*>(object)) RegisterLifeCycleNode(node);
}

void CocosView::RegisterLifeCycleNode(ICocosViewLifeCycle* node)
{
    auto* ref = dynamic_cast<cocos2d::Ref*>(node);
    // Ignoring a node already listed keeps it at one retain and one close request, which the
    // single release on removal relies on.
    if (!node || !ref || std::find(lifeCycleNodes.begin(), lifeCycleNodes.end(), node) != lifeCycleNodes.end()) return;
    ref->retain();
    node->SetOwnerView(this);
    lifeCycleNodes.push_back(node);
    lifeCycleRefs.push_back(ref);
    // A new node counts as not having asked, so a close still collecting requests now waits for it
    // too.
    closeRequests.push_back(false);
    if (buildDepth > 0) {
        builtNodes.push_back(node);
        return;
    }
    // A node that joins late catches up with the calls it missed. During the first Load both flags
    // are false, and Activate makes the LoadMembers call instead.
    if (active) node->LoadMembers();
    if (shown) node->AttachToScene();
}

void CocosView::EndTreeBuild()
{
    // Builds may nest: at depth 2 the first call only lowers the count to 1, and the second one
    // delivers the calls for all the nodes gathered.
    if (buildDepth > 0) --buildDepth;
    if (buildDepth > 0) return;
    std::vector<ICocosViewLifeCycle*> nodes;
    // Swapping leaves builtNodes empty, so a build started from one of the calls below gathers
    // into a fresh list.
    nodes.swap(builtNodes);
    for (ICocosViewLifeCycle* node : nodes) {
        if (std::find(lifeCycleNodes.begin(), lifeCycleNodes.end(), node) == lifeCycleNodes.end()) continue;
        if (active) node->LoadMembers();
        if (shown) node->AttachToScene();
    }
}

void CocosView::UnregisterLifeCycleNode(cocos2d::Ref* object)
{
    auto* node = dynamic_cast<ICocosViewLifeCycle*>(object);
    if (!node || node->GetOwnerView() != this) return;
    auto it = std::find(lifeCycleNodes.begin(), lifeCycleNodes.end(), node);
    if (it == lifeCycleNodes.end()) return;
    const size_t index = static_cast<size_t>(it - lifeCycleNodes.begin());
    cocos2d::Ref* ref = lifeCycleRefs[index];
    // The node leaves all three lists before it is called, so a walk or close request started from
    // those calls no longer finds it. The release comes last because it may destroy the node.
    lifeCycleNodes.erase(it);
    lifeCycleRefs.erase(lifeCycleRefs.begin() + static_cast<long>(index));
    closeRequests.erase(closeRequests.begin() + static_cast<long>(index));
    node->DetachFromScene();
    node->OnViewUnloaded();
    ref->release();
}

void CocosView::ForEachLifeCycleNode(void (ICocosViewLifeCycle::*call)())
{
    // A node may drop out of the list while it is called; walk a retained copy.
    std::vector<ICocosViewLifeCycle*> nodes = lifeCycleNodes;
    std::vector<cocos2d::Ref*> refs = lifeCycleRefs;
    for (cocos2d::Ref* ref : refs) ref->retain();
    // Nodes dropped during the walk are skipped, and nodes added during it are not visited;
    // Activate handles the latter itself.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (std::find(lifeCycleNodes.begin(), lifeCycleNodes.end(), nodes[i]) != lifeCycleNodes.end()) (nodes[i]->*call)();
    for (cocos2d::Ref* ref : refs) ref->release();
}

void CocosView::Activate()
{
    shown = false;
    active = false;
    for (cocos2d::ParticleSystemQuad* particles : particleSystems) particles->unscheduleUpdate();
    // Say A and B are listed and A creates C while loading. C is registered while active is false,
    // so it gets no call yet and ends up in the added list. If C then creates D, active is already
    // true and registration loads D directly.
    const std::vector<ICocosViewLifeCycle*> before = lifeCycleNodes;
    ForEachLifeCycleNode(&ICocosViewLifeCycle::LoadMembers);
    active = true;
    // Nodes a node made while it loaded (a scene building its rows from its data) were registered
    // while the view was not yet active: they load now, once.
    std::vector<ICocosViewLifeCycle*> added;
    for (ICocosViewLifeCycle* node : lifeCycleNodes)
        if (std::find(before.begin(), before.end(), node) == before.end()) added.push_back(node);
    for (ICocosViewLifeCycle* node : added)
        if (std::find(lifeCycleNodes.begin(), lifeCycleNodes.end(), node) != lifeCycleNodes.end()) node->LoadMembers();
}

bool CocosView::IsRootVisible() const
{
    return root && root->isVisible();
}

ICocosViewLifeCycle* CocosView::GetRootLifeCycle() const
{
    return root ? dynamic_cast<ICocosViewLifeCycle*>(root) : nullptr;
}

bool CocosView::HasAnimation(const std::string& animation) const
{
    // An empty name or a missing timeline counts as no animation, which sends callers down their
    // immediate path.
    return timeline && timeline->getAnimationInfoCount() > 0 && !animation.empty() &&
           timeline->IsAnimationInfoExists(animation);
}

// --- showing -----------------------------------------------------------------------------------

void CocosView::SendViewMessage(int popupId, int sceneId) const
{
    // The payload points into the view's own name, so receivers must not write to it or keep it
    // beyond the view.
    SendScreenMessage(isPopup ? popupId : sceneId, const_cast<char*>(name.c_str()));
}

void CocosView::PlayTimelineOnce(const std::string& animation)
{
    // Callers make sure that root and timeline exist and set both callbacks first, since those of
    // the previous animation would otherwise still be in place. Stopping first keeps the timeline
    // from being run twice.
    root->stopAllActions();
    root->runAction(timeline);
    timeline->play(animation, false);
}

void CocosView::FinishShow(bool standalone)
{
    if (standalone) {
        SendViewMessage(ScreenMessage::kPopupShown, ScreenMessage::kSceneShown);
        ForEachLifeCycleNode(&ICocosViewLifeCycle::PostAttachToScene);
    } else {
        ViewHost().OnSceneShown();
    }
}

void CocosView::Show(bool standalone)
{
    if (!root || root->isVisible()) return;
    root->setVisible(true);
    // These two views are the ones the calls below bring up, so they must not ask for themselves.
    if (name != "BG" && name != "CurrencyPanel") {
        RefreshBackground();
        UpdateCurrencyPanel();
    }
    if (!HasAnimation(animIN)) {
        OnShown();
        FinishShow(standalone);
        return;
    }
    // In a scene change the host is told that the animation started, and OnShown is not called
    // from here; a standalone view runs it directly.
    timeline->setAnimationStartedCallback([this, standalone](const std::string& animation) {
        if (standalone) {
            if (animation == animIN) OnShown();
        } else {
            ViewHost().OnSceneShowStarted(animation);
        }
    });
    timeline->setAnimationFinishedCallback([this, standalone](const std::string&) { FinishShow(standalone); });
    PlayTimelineOnce(animIN);
}

void CocosView::ShowAsPopup()
{
    if (!root || root->isVisible()) return;
    root->setVisible(true);
    if (!HasAnimation(animIN)) {
        OnShown();
        FinishShow(true);
        return;
    }
    timeline->setAnimationStartedCallback([this](const std::string& animation) {
        if (animation == animIN) OnShown();
    });
    timeline->setAnimationFinishedCallback([this](const std::string&) { FinishShow(true); });
    PlayTimelineOnce(animIN);
}

void CocosView::RaiseDepthTo(int depth)
{
    if (!root)
        return;
    // Only the first raise records the depth: a root at 5 raised to 10 and then to 20 still
    // returns to 5 in Hide. The optional keeps a recorded 0 distinct from nothing recorded.
    if (!depthBeforeRaise)
        depthBeforeRaise = root->getLocalZOrder();
    root->setLocalZOrder(depth);
}

void CocosView::OnShown()
{
    for (cocos2d::ParticleSystemQuad* particles : particleSystems) particles->scheduleUpdateWithPriority(1);
    ForEachLifeCycleNode(&ICocosViewLifeCycle::AttachToScene);
    shown = true;
    // A view that was hidden but not unloaded still holds the requests of its last visit; left in
    // place, they would count towards the next close.
    std::fill(closeRequests.begin(), closeRequests.end(), false);
    SendViewMessage(ScreenMessage::kPopupAttached, ScreenMessage::kSceneAttached);
}

// --- closing -----------------------------------------------------------------------------------

void CocosView::Close(ICocosViewLifeCycle* node)
{
    auto it = std::find(lifeCycleNodes.begin(), lifeCycleNodes.end(), node);
    if (it == lifeCycleNodes.end()) return;
    closeRequests[static_cast<size_t>(it - lifeCycleNodes.begin())] = true;
    // With three nodes, requests of true, false, true return here; the close plays once the middle
    // node asks as well. Asking twice changes nothing.
    if (std::find(closeRequests.begin(), closeRequests.end(), false) != closeRequests.end()) return;
    const bool byRequest = closingByRequest;
    closingByRequest = false;
    PlayClose(byRequest);
}

void CocosView::RequestCloseAll(bool byRequest)
{
    // The flag waits in a member because nodes answer through Close, and an override of
    // RequestClose may do so later. The last request picks it up and resets it.
    closingByRequest = byRequest;
    if (lifeCycleNodes.empty()) {
        // Nobody could ask to close: the view closes at once rather than never.
        closingByRequest = false;
        PlayClose(byRequest);
        return;
    }
    ForEachLifeCycleNode(&ICocosViewLifeCycle::RequestClose);
}

void CocosView::PlayClose(bool byRequest)
{
    if (!root || !root->isVisible()) {
        // Hiding a view that is not on screen: a scene change must not wait for it.
        if (!byRequest) ViewHost().OnSceneHidden();
        return;
    }
    if (!HasAnimation(animOUT)) {
        CompleteClose(byRequest);
        return;
    }
    // The callback left from the show must not fire for the closing animation, or it could report
    // the view as shown again.
    timeline->setAnimationStartedCallback(nullptr);
    timeline->setAnimationFinishedCallback([this, byRequest](const std::string&) { CompleteClose(byRequest); });
    PlayTimelineOnce(animOUT);
}

void CocosView::CompleteClose(bool byRequest)
{
    // In a scene change the view only reports here and stays loaded and visible; hiding or
    // unloading it is up to the host.
    if (!byRequest) {
        ViewHost().OnSceneHidden();
        return;
    }
    SendViewMessage(ScreenMessage::kPopupClosed, ScreenMessage::kSceneClosed);
    if (unloadOnClose) Release();
    else Hide();
    ReleaseCurrencyPanel();
}

void CocosView::CloseAsPopup()
{
    if (!root || !root->isVisible()) return;
    if (!HasAnimation(animOUT)) {
        CompletePopupClose();
        return;
    }
    timeline->setAnimationStartedCallback(nullptr);
    timeline->setAnimationFinishedCallback([this](const std::string&) { CompletePopupClose(); });
    PlayTimelineOnce(animOUT);
}

void CocosView::CompletePopupClose()
{
    // Sent while the tree still exists, since Release below may destroy it.
    SendViewMessage(ScreenMessage::kPopupClosed, ScreenMessage::kSceneClosed);
    if (unloadOnClose) Release();
    else Hide();
    // The panel is let go before the next popup comes up, so this release cannot undo a focus that
    // popup asks for.
    ReleaseCurrencyPanel();
    ViewHost().ShowTopPopup();
    RefreshToasters();
}

void CocosView::Hide()
{
    if (!root || !root->isVisible()) return;
    for (cocos2d::ParticleSystemQuad* particles : particleSystems) particles->unscheduleUpdate();
    root->setVisible(false);
    if (depthBeforeRaise)
        root->setLocalZOrder(*depthBeforeRaise);
    depthBeforeRaise.reset();
    ForEachLifeCycleNode(&ICocosViewLifeCycle::DetachFromScene);
}

void CocosView::Release()
{
    if (!root) return;
    // Hiding first gives the nodes DetachFromScene before OnViewUnloaded. Unload on its own makes
    // only the second call and leaves the sprite sheet frames cached.
    Hide();
    if (!SpriteSheetName.empty()) cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(SpriteSheetName);
    Unload();
}

void CocosView::Unload()
{
    if (!root) return;
    // With both flags down, a node registered during the calls below is not told to load or
    // attach. Those calls still find root, timeline and userData in place.
    shown = false;
    active = false;
    depthBeforeRaise.reset();
    ForEachLifeCycleNode(&ICocosViewLifeCycle::OnViewUnloaded);
    // Handlers are unsubscribed before their nodes are released, so the dispatcher keeps no
    // pointer to a destroyed one.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (ICocosViewLifeCycle* node : lifeCycleNodes)
            if (auto* handler = dynamic_cast<QZ::Messaging::IHandler*>(node)) dispatcher->UnsubscribeAll(handler);
    if (timeline) {
        timeline->setAnimationStartedCallback(nullptr);
        timeline->setAnimationFinishedCallback(nullptr);
        root->stopAllActions();
        timeline->release();
        timeline = nullptr;
    }
    particleSystems.clear();
    std::vector<cocos2d::Ref*> refs;
    // The lists are emptied before the first release, so code run by a node's destruction finds
    // nothing left to unregister.
    refs.swap(lifeCycleRefs);
    lifeCycleNodes.clear();
    closeRequests.clear();
    for (cocos2d::Ref* ref : refs) ref->release();
    cocos2d::Node* oldRoot = root;
    // Clearing the member first makes a nested Unload return at its guard while the tree is being
    // torn down.
    root = nullptr;
    oldRoot->removeFromParent();
    oldRoot->release();
    userData.reset();
    // The resource group goes after the tree that may use it.
    if (!rsgName.empty()) GetScreenServices().unloadResourceGroup(rsgName);
    PostScreenMessage(ScreenMessage::kViewUnloaded);
}

// --- surroundings ------------------------------------------------------------------------------

void CocosView::UpdateCurrencyPanel()
{
    if (!showCurrencyPanel) return;
    ICocosViewHost& host = ViewHost();
    if (!host.IsViewVisible("CurrencyPanel")) host.ShowView("CurrencyPanel", nullptr);
    if (focusCurrencyPanel) {
        // The payload is the address of a local, so it is valid only during the send and receivers
        // must copy the value.
        bool focus = true;
        SendScreenMessage(ScreenMessage::kCurrencyPanelFocus, &focus);
    } else {
        SendScreenMessage(ScreenMessage::kCurrencyPanelUnfocus);
    }
}

void CocosView::ReleaseCurrencyPanel()
{
    if (!showCurrencyPanel) return;
    SendScreenMessage(ScreenMessage::kCurrencyPanelReleased);
    ViewHost().HideView("CurrencyPanel");
}

void CocosPopupView::UpdateCurrencyPanel()
{
    bool focus = true;
    // The scrim's flags are rewritten from its data on every call, and missing data or data of
    // another type counts as false. True sets both flags and sends the focus message with a false
    // payload; false returns below and also silences ReleaseCurrencyPanel.
    if (name == "DoveravoziScrim") {
        const CocosFlagData* flag = CocosViewDataAs<CocosFlagData>(userData);
        const bool keepPanel = flag && flag->value;
        showCurrencyPanel = keepPanel;
        focusCurrencyPanel = keepPanel;
        focus = false;
    }
    // Either flag is enough for a popup, whereas the base class needs showCurrencyPanel.
    if (!showCurrencyPanel && !focusCurrencyPanel) return;
    ICocosViewHost& host = ViewHost();
    if (!host.IsViewVisible("CurrencyPanel")) host.ShowView("CurrencyPanel", nullptr);
    if (focusCurrencyPanel) SendScreenMessage(ScreenMessage::kCurrencyPanelFocus, &focus);
    else SendScreenMessage(ScreenMessage::kCurrencyPanelUnfocus);
}

void CocosPopupView::ReleaseCurrencyPanel()
{
    // Unlike the base class, a popup only announces the release and does not hide the panel.
    if (showCurrencyPanel || focusCurrencyPanel) SendScreenMessage(ScreenMessage::kCurrencyPanelReleased);
}

void CocosView::RefreshBackground()
{
    if (!hasBG) return;
    ICocosViewHost& host = ViewHost();
    // Hiding first lets the background be shown again with this view's hideTopHUD value. If it is
    // still visible afterwards, it is left as it is.
    host.HideView("BG");
    if (!host.IsViewVisible("BG")) host.ShowView("BG", std::make_shared<CocosFlagData>(hideTopHUD));
}

void CocosView::RefreshToasters()
{
    ViewHost().RefreshToasters();
}
