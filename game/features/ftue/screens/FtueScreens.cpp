#include "game/features/ftue/screens/FtueScreens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/features/quests/VKQFeature.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/TutorialPointers.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

template <class T>
T* FtueChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// The widget's scale in the world: its own times its widget ancestors'.
cocos2d::Vec2 WorldScale(const cocos2d::ui::Widget* widget)
{
    cocos2d::Vec2 scale(widget->getScaleX(), widget->getScaleY());
    for (const cocos2d::Node* parent = widget->getParent(); dynamic_cast<const cocos2d::ui::Widget*>(parent);
         parent = parent->getParent()) {
        scale.x *= parent->getScaleX();
        scale.y *= parent->getScaleY();
    }
    return scale;
}

void FollowWidget(cocos2d::ui::Widget* copy, const cocos2d::ui::Widget* original)
{
    const cocos2d::Vec2 scale = WorldScale(original);
    copy->setPosition(original->getWorldPosition());
    copy->setAnchorPoint(original->getAnchorPoint());
    copy->setScale(scale.x, scale.y);
    copy->setVisible(original->isVisible());
}

TutorialWelcomeActions& WelcomeActions()
{
    static TutorialWelcomeActions actions;
    return actions;
}

void RunAction(const std::function<void()>& action)
{
    if (action) action();
}

// The copy's widget descendants that react to touches (a touch callback or a click listener).
void CollectReactiveDescendants(cocos2d::Node* under, std::vector<cocos2d::ui::Widget*>& out)
{
    for (cocos2d::Node* child : under->getChildren()) {
        auto* widget = dynamic_cast<cocos2d::ui::Widget*>(child);
        if (widget && (widget->getTouchEventListener() || widget->getClickEventListener())) out.push_back(widget);
        CollectReactiveDescendants(child, out);
    }
}

// The node of `screen`'s subtree that stands where `node` stands in `copy`'s: the same names from
// the copy down, one direct child at a time, or else (the screen widget's children moved since it
// was copied) the first node of that name anywhere below. A nameless node on the way has no
// counterpart: its name would match any nameless node.
cocos2d::ui::Widget* CounterpartOf(const cocos2d::Node* node, const cocos2d::Node* copy, cocos2d::Node* screen)
{
    std::vector<const std::string*> names;
    for (const cocos2d::Node* at = node; at && at != copy; at = at->getParent()) {
        if (at->getName().empty()) return nullptr;
        names.push_back(&at->getName());
    }
    cocos2d::Node* at = screen;
    for (auto name = names.rbegin(); at && name != names.rend(); ++name) {
        cocos2d::Node* next = nullptr;
        for (cocos2d::Node* child : at->getChildren())
            if (child->getName() == **name) {
                next = child;
                break;
            }
        at = next;
    }
    if (!at) at = screen->getChildByName(node->getName());
    return dynamic_cast<cocos2d::ui::Widget*>(at);
}

bool IsAncestorOf(const cocos2d::Node* ancestor, const cocos2d::Node* node)
{
    for (const cocos2d::Node* at = node ? node->getParent() : nullptr; at; at = at->getParent())
        if (at == ancestor) return true;
    return false;
}

constexpr const char* kBoxButtons[4] = {"Button_Play", "Button_Check", "Button_Next", "Button_Claim"};
constexpr const char* kIntroAnimation = "animation_Intro";
constexpr const char* kSheenLayout = "Scene_FTUE/Layer_Sheen.csb";

} // namespace

// ---- the overlay --------------------------------------------------------------------------------

void CSFTUEScene::LoadMembers()
{
    m_container = FtueChild<cocos2d::ui::Widget>(this, "Panel_WidgetContainer");
    m_scrim = FtueChild<cocos2d::ui::Widget>(this, "Image_Scrim");
    m_postScrim = FtueChild<cocos2d::ui::Widget>(this, "Image_Post_Scrim");
    m_info = FtueChild<cocos2d::ui::Widget>(this, "Panel_Info");
    m_messageBox = FtueChild<cocos2d::ui::Widget>(this, "Panel_MessageBox");
    m_messageBackground = FtueChild<cocos2d::ui::Widget>(m_messageBox, "Image_MessageBoxBG");
    m_message = FtueChild<cocos2d::ui::Text>(m_messageBackground ? m_messageBackground : this, "Text_FTUEMessage");
    // The text area as laid out; a layout that leaves the text unsized wraps it within its box.
    if (m_message) {
        const cocos2d::Size laid = m_message->getContentSize();
        const float boxWidth = m_messageBackground ? m_messageBackground->getContentSize().width : 0.0f;
        m_textWidth = static_cast<float>(static_cast<int>(laid.width >= 1.0f ? laid.width : boxWidth - 40.0f));
        m_textHeight = static_cast<float>(static_cast<int>(laid.height));
        m_message->setTextAreaSize(cocos2d::Size(m_textWidth, m_textHeight));
    }
    if (m_messageBackground) m_boxHeight = static_cast<float>(static_cast<int>(m_messageBackground->getContentSize().height));
    if (!m_sheenTimeline) {
        m_sheenTimeline = cocos2d::CSLoader::createTimeline(kSheenLayout);
        if (m_sheenTimeline) m_sheenTimeline->retain();
    }
    // The hand of the tutorial board and the arrow beside the highlighted copy.
    // They are the overlay's own parts, not nodes of the view: the overlay binds them here and
    // moves the arrow every frame.
    if (!m_tipHand) {
        m_tipHand = dynamic_cast<CLTipHand*>(cocos2d::CSLoader::createNode(CLTipHand::kLayout));
        if (m_tipHand) {
            addChild(m_tipHand, 10);
            m_tipHand->setRenderPass(CLTipHand::kRenderPass);
            m_tipHand->LoadMembers();
        }
    }
    if (!m_arrow) {
        m_arrow = dynamic_cast<CLArrow*>(cocos2d::CSLoader::createNode(CLArrow::kLayout));
        if (m_arrow) {
            addChild(m_arrow, 10);
            m_arrow->LoadMembers();
        }
    }
    if (m_tipHand) m_tipHand->setVisible(false);
    if (m_arrow) m_arrow->Hide();
    m_skip = FtueChild<cocos2d::ui::Button>(this, "Skip_FTUE");
    for (int i = 0; i < 4; ++i) {
        m_boxButtons[i] = FtueChild<cocos2d::ui::Button>(this, kBoxButtons[i]);
        if (m_boxButtons[i]) m_boxButtons[i]->addClickEventListener([this](cocos2d::Ref*) { Tap(); });
    }
    setVisible(false);
    if (m_scrim) {
        m_scrim->setOpacity(0);
        m_scrim->setVisible(true);
        m_scrim->setTouchEnabled(true);
        m_scrim->addTouchEventListener([this](cocos2d::Ref* s, TouchEventType t) { OnTouch(s, t); });
    }
    if (m_postScrim) m_postScrim->setVisible(false);
    if (m_info) {
        m_info->setVisible(false);
        m_info->setTouchEnabled(true);
        m_info->addTouchEventListener([this](cocos2d::Ref* s, TouchEventType t) { OnTouch(s, t); });
    }
    if (m_skip) {
        m_skip->setVisible(false);
        m_skip->addClickEventListener([this](cocos2d::Ref*) {
            FTUEFlowController* controller = m_controller;
            if (controller) controller->EndFlow(true);
            RunAction(m_skipAction);
        });
    }
    if (m_messageBox) m_messageBox->setVisible(false);
    m_scrimTarget = m_fadeDuration = m_fadeElapsed = 0;
}

void CSFTUEScene::AttachToScene()
{
    HideStep();
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { UpdateOverlay(dt); }, kUpdateKey);
}

void CSFTUEScene::DetachFromScene()
{
    if (isScheduled(kUpdateKey)) unschedule(kUpdateKey);
}

void CSFTUEScene::OnViewUnloaded()
{
    HideStep();
    if (m_sheenTimeline) {
        m_sheenTimeline->stop();
        m_sheenTimeline->release();
        m_sheenTimeline = nullptr;
    }
    m_controller = nullptr;
}

CSFTUEScene::~CSFTUEScene()
{
    for (cocostudio::timeline::ActionTimeline* timeline : {m_targetTimeline, m_sheenTimeline})
        if (timeline) timeline->release();
}

int32_t CSFTUEScene::GetScrimOpacity() const
{
    return m_scrim ? m_scrim->getOpacity() : 0;
}

void CSFTUEScene::SetScrimVisible(bool visible)
{
    if (m_scrim) m_scrim->setVisible(visible);
}

void CSFTUEScene::ShowClearScrim()
{
    if (!m_scrim) return;
    m_scrim->setOpacity(0);
    m_scrim->setVisible(true);
}

void CSFTUEScene::SetOverlayVisible(bool visible)
{
    setVisible(visible);
}

void CSFTUEScene::ShowMessage(const std::string& text, int32_t boxType, bool hasPostScrim, bool hasIntro,
                              float posY, float targetOpacity, float targetDuration)
{
    m_boxType = boxType;
    if (boxType != 4 && m_scrim) m_scrim->setVisible(true);
    if (m_scrim && m_scrim->isVisible()) {
        m_scrimTarget = std::clamp(targetOpacity, 0.0f, 1.0f);
        m_fadeDuration = targetDuration;
        m_fadeElapsed = 0;
        m_scrim->setOpacity(0);
    }
    if (hasPostScrim && m_postScrim) m_postScrim->setVisible(true);
    for (int i = 0; i < 4; ++i)
        if (m_boxButtons[i]) m_boxButtons[i]->setVisible(i == boxType);
    if (!m_messageBox) return;
    if (text.empty()) {
        m_messageBox->setVisible(false);
        return;
    }
    m_messageBox->setVisible(true);
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    m_messageBox->setPositionY(height * posY * 0.01f);
    if (m_message) {
        RestoreMessageBox();
        m_message->setTextAreaSize(cocos2d::Size(m_textWidth, 0.0f));
        m_message->setString(text);
        // The box is as tall as what it holds: its lines with a margin about them, and under them
        // its button with a margin about it. A box of the layout's height would leave an empty
        // band above the lines and reach over what the step leaves in sight beside it (the
        // round's score over the board).
        const float lines = std::ceil(m_message->getContentSize().height * m_message->getScaleY());
        cocos2d::ui::Widget* button = boxType >= 0 && boxType <= 3 ? m_boxButtons[boxType] : nullptr;
        if (m_messageBackground && !button) {
            SetMessageBoxHeight(lines + 2 * kMessageMargin);
        } else if (m_messageBackground) {
            // Its own height: the pop it comes in with scales it about its middle.
            const float buttonHeight = std::ceil(button->getContentSize().height);
            const float linesBottom = 2 * kMessageMargin + buttonHeight;
            SetMessageBoxHeight(linesBottom + lines + kMessageMargin);
            button->setPositionY(kMessageMargin + buttonHeight * button->getAnchorPoint().y);
            m_message->setPositionY(linesBottom + lines * 0.5f);
        }
    }
    CocosView* view = GetOwnerView();
    cocostudio::timeline::ActionTimeline* timeline = view ? view->timeline : nullptr;
    const bool hasIntroAnimation = timeline && timeline->getAnimationInfoCount() > 0 &&
                                   timeline->IsAnimationInfoExists(kIntroAnimation);
    if (!hasIntro) {
        // The box stands in its final state at once, without its button's animation.
        if (hasIntroAnimation) timeline->gotoFrameAndPause(timeline->getAnimationInfo(kIntroAnimation).endIndex);
        return;
    }
    if (!hasIntroAnimation) {
        OnAnimationEnd(kIntroAnimation);
        return;
    }
    stopAllActions();
    runAction(timeline);
    timeline->setAnimationFinishedCallback([this](const std::string& name) { OnAnimationEnd(name); });
    timeline->play(kIntroAnimation, false);
}

void CSFTUEScene::OnAnimationEnd(const std::string& animation)
{
    if (animation != kIntroAnimation || m_boxType < 0 || m_boxType > 3) return;
    static const char* const kButtonAnimations[4] = {"animation_Play", "animation_Check", "animation_Next",
                                                     "animation_Reward"};
    CocosView* view = GetOwnerView();
    cocostudio::timeline::ActionTimeline* timeline = view ? view->timeline : nullptr;
    if (timeline && timeline->IsAnimationInfoExists(kButtonAnimations[m_boxType])) {
        stopAllActions();
        runAction(timeline);
        timeline->play(kButtonAnimations[m_boxType], false);
    }
    cocos2d::Node* sheen = FtueChild<cocos2d::Node>(m_boxButtons[m_boxType], "LayerSheen");
    if (!sheen || !m_sheenTimeline || !m_sheenTimeline->IsAnimationInfoExists("animation_Sheen")) return;
    sheen->stopAllActions();
    sheen->runAction(m_sheenTimeline);
    m_sheenTimeline->play("animation_Sheen", true);
}

void CSFTUEScene::CloneWidget(cocos2d::ui::Widget* widget, FTUE_ARROW arrow, const std::shared_ptr<FTUEAnimData>& anim)
{
    if (!widget || !m_container) return;
    cocos2d::ui::Widget* copy = widget->clone();
    if (!copy) return;
    widget->retain();
    FollowWidget(copy, widget);
    copy->setEnabled(true);
    copy->setTouchEnabled(true);
    copy->addTouchEventListener([this](cocos2d::Ref* s, TouchEventType t) { OnTouch(s, t); });
    m_container->addChild(copy);
    if (anim && !anim->animationName.empty() && !anim->timelineFile.empty()) {
        if (m_targetTimeline) m_targetTimeline->release();
        m_targetTimeline = cocos2d::CSLoader::createTimeline(anim->timelineFile);
        if (m_targetTimeline) {
            m_targetTimeline->retain();
            if (m_targetTimeline->IsAnimationInfoExists(anim->animationName)) {
                copy->stopAllActions();
                copy->runAction(m_targetTimeline);
                m_targetTimeline->play(anim->animationName, anim->loop);
            }
        }
    }
    copy->setVisible(widget->isVisible());
    // One arrow: with several targets it stands by the last that asks for it.
    if (m_arrow && arrow != FTUE_ARROW_NONE) {
        m_arrow->PointAt(arrow, copy);
        m_arrow->UpdatePosition();
    }
    // The copy's children hand their touches to the overlay, which passes them on to the screen
    // widget's children. Their copied click listeners go: the overlay runs the screen child's
    // own, so each handler runs once per tap, and a child the screen widget no longer has runs none.
    std::vector<cocos2d::ui::Widget*> reactive;
    CollectReactiveDescendants(copy, reactive);
    for (cocos2d::ui::Widget* child : reactive) {
        child->addTouchEventListener([this](cocos2d::Ref* s, TouchEventType t) { OnTouch(s, t); });
        child->addClickEventListener(nullptr);
    }
    m_clones[copy] = widget;
}

void CSFTUEScene::ShowTipHand(const std::string& animation, const cocos2d::Vec2& position, const cocos2d::Vec2& anchor,
                              float size)
{
    if (!m_tipHand) return;
    m_tipHand->setAnchorPoint(anchor);
    m_tipHand->setPosition(position);
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    const cocos2d::Size content = m_tipHand->getContentSize();
    const float side = visible.width > visible.height ? content.width : content.height;
    if (side > 0) m_tipHand->setScale(size / side);
    m_tipHand->PlayAnimation(animation);
    m_tipHand->setVisible(true);
}

void CSFTUEScene::RestoreMessageBox()
{
    if (!m_messageBackground) return;
    SetMessageBoxHeight(m_boxHeight);
    if (m_message)
        m_message->setTextAreaSize(cocos2d::Size(m_textWidth, m_textHeight));
}

void CSFTUEScene::SetMessageBoxHeight(float height)
{
    const cocos2d::Size size(m_messageBackground->getContentSize().width, height);
    m_messageBackground->setContentSize(size);
    m_messageBackground->setPositionY(size.height * m_messageBackground->getAnchorPoint().y);
    if (m_messageBox)
        m_messageBox->setContentSize(cocos2d::Size(m_messageBox->getContentSize().width, height));
    if (m_message)
        m_message->setPosition(cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
}

bool CSFTUEScene::ShowExtraPanel(int32_t panel)
{
    if (panel == 0 && m_skip) {
        m_skip->setVisible(true);
        return true;
    }
    if (panel == 1 && m_info) {
        // The panel tells what the boost upgrades' currency is, with its icon.
        if (auto* item = FtueChild<cocos2d::ui::ImageView>(m_info, "Image_Item"))
            LoadBoostFrame(item, CocosAssetPaths::GetCurrencyIconPath("currency3"));
        if (auto* header = FtueChild<cocos2d::ui::Text>(m_info, "Text_Header")) header->setString("LIGHT SEEDS");
        if (auto* text = FtueChild<cocos2d::ui::Text>(m_info, "Text_Description"))
            text->setString("Light seeds are used to upgrade your boosts");
        m_info->setVisible(true);
        return true;
    }
    return false;
}

void CSFTUEScene::HideStep()
{
    if (m_tipHand) m_tipHand->setVisible(false);
    if (m_arrow) m_arrow->Hide();
    if (m_scrim) m_scrim->setOpacity(0);
    if (m_postScrim) m_postScrim->setVisible(false);
    m_scrimTarget = m_fadeDuration = m_fadeElapsed = 0;
    m_boxType = 4;
    for (auto& [copy, original] : m_clones) {
        original->setEnabled(true);
        copy->removeFromParent();
        original->release();
    }
    m_clones.clear();
    if (m_targetTimeline) {
        m_targetTimeline->stop();
        m_targetTimeline->release();
        m_targetTimeline = nullptr;
    }
    if (m_info) m_info->setVisible(false);
    if (m_skip) m_skip->setVisible(false);
    RestoreMessageBox();
}

void CSFTUEScene::UpdateOverlay(float seconds)
{
    for (auto& [copy, original] : m_clones) {
        FollowWidget(copy, original);
        original->setEnabled(false);
    }
    if (m_arrow && m_arrow->GetSide() != CLArrow::kNone) m_arrow->UpdatePosition();
    if (m_scrim && m_fadeElapsed < m_fadeDuration && m_fadeDuration > 0.01f) {
        m_fadeElapsed = std::min(m_fadeElapsed + seconds, m_fadeDuration);
        const float opacity = m_fadeElapsed * (m_scrimTarget * 255.0f) / m_fadeDuration;
        m_scrim->setOpacity(static_cast<uint8_t>(std::clamp(static_cast<int>(opacity), 0, 255)));
    }
}

void CSFTUEScene::Tap()
{
    if (m_controller) m_controller->OnTap();
}

cocos2d::ui::Widget* CSFTUEScene::ReactiveTargetAt(const cocos2d::Vec2& point, const cocos2d::ui::Widget* except) const
{
    // The copies drawn last lie on top.
    cocos2d::ui::Widget* found = nullptr;
    if (!m_container)
        return found;
    for (cocos2d::Node* node : m_container->getChildren()) {
        auto* copy = dynamic_cast<cocos2d::ui::Widget*>(node);
        const auto clone = copy && copy != except ? m_clones.find(copy) : m_clones.end();
        if (clone == m_clones.end())
            continue;
        cocos2d::ui::Widget* original = clone->second;
        if (original->isTouchEnabled() && original->getClickEventListener() && copy->hitTest(point))
            found = original;
    }
    return found;
}

void CSFTUEScene::OnTouch(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type)
{
    if (type != TouchEventType::ENDED) return;
    if (m_info && m_info->isVisible()) {
        Tap();
        return;
    }
    if (!sender) return;
    // The step may end here and clear the copies while the engine still delivers this touch
    // (the copy's own click listener runs after this callback): keep the sender alive until then.
    sender->retain();
    sender->autorelease();
    if (m_skip && m_skip->isVisible() && sender != m_skip) {
        Tap();
        return;
    }
    auto* touched = dynamic_cast<cocos2d::ui::Widget*>(sender);
    if (!touched) return;
    cocos2d::ui::Widget* screen = nullptr;
    bool child = false;
    if (const auto clone = m_clones.find(touched); clone != m_clones.end()) {
        screen = clone->second;
        // Every copy takes taps, but on the screen a widget that takes none (a price's text over
        // its button) lets them through to the one below: the copy does so too, or the tap would
        // end the step without the button's reaction.
        if (!screen->isTouchEnabled())
            if (cocos2d::ui::Widget* below = ReactiveTargetAt(touched->getTouchEndPosition(), touched)) {
                screen = below;
                child = true;
            }
    } else {
        for (const auto& [copy, original] : m_clones)
            if (IsAncestorOf(copy, touched)) {
                screen = CounterpartOf(touched, copy, original);
                child = true;
                break;
            }
    }
    if (!screen) return;
    // The copy took the screen widget's touch callback over; the screen widget hears the release
    // as its own (a claim button that acts on press and release, not on a click). The tap comes
    // first, so the next step is current before the reaction's messages are sent. The step's end
    // releases the screen widget: it is kept alive until the reaction is done. A copy keeps its
    // copy of the click listener, which the engine calls after this; a copy's child has none, so
    // its screen child's own runs here.
    const cocos2d::ui::Widget::ccWidgetTouchCallback touch = screen->getTouchEventListener();
    const cocos2d::ui::Widget::ccWidgetClickCallback click = child ? screen->getClickEventListener() : nullptr;
    if (!touch && !click && child) return;
    screen->retain();
    screen->autorelease();
    Tap();
    if (touch) touch(screen, TouchEventType::ENDED);
    if (click) click(screen);
}

// ---- the welcome screen -------------------------------------------------------------------------

void SetTutorialWelcomeActions(TutorialWelcomeActions actions)
{
    WelcomeActions() = std::move(actions);
}

std::string TutorialWelcome::GetTutorialElementName(int32_t index)
{
    return index == 0 ? "btn_tutorial" : index == 1 ? "btn_skip" : "";
}

void TutorialWelcome::LoadMembers()
{
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(kLayout);
    const std::pair<const char*, Seam<void()> TutorialWelcomeActions::*> buttons[] = {
        {"btn_skip", &TutorialWelcomeActions::skip},
        {"btn_tutorial", &TutorialWelcomeActions::tutorial},
        {"btn_continue", &TutorialWelcomeActions::proceed},
        {"btn_replay", &TutorialWelcomeActions::replay},
    };
    for (const auto& entry : buttons) {
        auto member = entry.second;
        const bool skip = member == &TutorialWelcomeActions::skip;
        if (auto* button = FtueChild<cocos2d::ui::Button>(this, entry.first))
            button->addClickEventListener([member, skip](cocos2d::Ref*) {
                RunAction(WelcomeActions().*member);
                if (skip) RunAction(WelcomeActions().skipTapped);
            });
    }
}

TutorialWelcome::~TutorialWelcome() { ReleaseTimeline(m_timeline); }

void TutorialWelcome::AttachToScene()
{
    FeatureCalls::SetMusic(1);
    SetBackKeyEnabled(true);
    PlayTimelineAnimation(m_timeline, this, kStartAnimation, true);
}

void TutorialWelcome::OnViewUnloaded()
{
    if (m_timeline)
        stopAction(m_timeline);
    ReleaseTimeline(m_timeline);
}

bool TutorialWelcome::OnBackKey()
{
    RunAction(WelcomeActions().skip);
    return true;
}

// ---- the quest board's introduction ------------------------------------------------------------

std::string CSVKQFTUE::ResourceGroupName(const std::string& resolutionFolder)
{
    std::string suffix = resolutionFolder;
    for (char& c : suffix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "COCOS_SCENE_VKQ_FTUE_" + suffix;
}

void CSVKQFTUE::LoadMembers()
{
    m_getStarted = FtueChild<cocos2d::ui::Button>(this, "Button_GetStarted");
    if (m_getStarted) m_getStarted->addClickEventListener([this](cocos2d::Ref*) { OnGetStarted(); });
}

void CSVKQFTUE::OnGetStarted()
{
    // The board is asked for before the introduction closes: the close sends 58 with the view's
    // name at once, which completes the quest board's lesson, and the next lesson must find what
    // the player asked for (the board, its loader or its notice) already on its way rather than
    // start under it. Nothing of this screen is used after the close.
    CocosView* view = GetOwnerView();
    const std::string name = view ? view->name : std::string(kView);
    if (VKQFeature* quests = VKQFeature::GetInstance()) quests->GetController().OpenVKQScene();
    CocosSceneManager::GetInstance()->ClosePopup(name);
}

void CSVKQFTUE::OnViewUnloaded()
{
    if (ResourceManager* resources = SystemGofer().GetResourceManager())
        resources->UnloadGroups({ResourceGroupName(ScreenServiceCalls::ResolutionFolder())});
}

// ---- the controller's views ---------------------------------------------------------------------

CSFTUEScene* FtueSceneViews::FindOverlay()
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView("ftue");
    return view ? dynamic_cast<CSFTUEScene*>(view->root) : nullptr;
}

IFtueOverlay* FtueSceneViews::ShowOverlay(FTUEFlowController& controller)
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (!manager->HasView("ftue")) return nullptr;
    if (!manager->IsViewVisible("ftue")) manager->ShowView("ftue", std::make_shared<FtueControllerData>(&controller));
    CSFTUEScene* overlay = FindOverlay();
    if (overlay) {
        overlay->SetController(&controller);
        overlay->SetSkipAction(m_skipAction);
    }
    return overlay;
}

void FtueSceneViews::HideOverlay()
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (manager->IsViewVisible("ftue")) manager->HideView("ftue");
}

cocos2d::ui::Widget* FtueSceneViews::FindWidget(const std::string& viewName, const std::string& widgetName)
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView(viewName);
    if (!view || !view->root) return nullptr;
    return dynamic_cast<cocos2d::ui::Widget*>(view->root->getChildByName(widgetName));
}

void FtueSceneViews::RestoreWidget(cocos2d::ui::Widget* widget)
{
    if (!widget) return;
    widget->setVisible(true);
    widget->setEnabled(true);
}

void RegisterFtueScreenReaders()
{
    RegisterScreenReader<CSFTUEScene>("CSFTUEScene");
    RegisterScreenReader<TutorialWelcome>("TutorialWelcome");
    RegisterScreenReader<CSVKQFTUE>("CSVKQFTUE");
}

} // namespace Tavo
