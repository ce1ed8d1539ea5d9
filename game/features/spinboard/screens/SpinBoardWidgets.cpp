/*
 * Implements the small animated layers and information popups around the spin board. The usual
 * path is that loading looks up child widgets and loads a timeline, attaching subscribes to
 * messages or applies placement pictures, and unloading or detaching releases what was taken. The
 * frenzy parts are linked through screen messages: a percentage message switches the bar glow on
 * or off, and the upgrade message fires both the glow's particles and the upgrade popup, which
 * answers with a notice when its animation ends. The information popups share one base that wires
 * the closing tap, and they animate through the timeline of the view that owns them.
 */
#include "game/features/spinboard/screens/SpinBoardWidgets.h"

#include <string>

#include "engine/2d/Action.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/ComExtensionData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/controller/SpinBoardLoader.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenMessages.h"

namespace Tavo {

namespace WidgetMsg = SpinBoardScreenMessages;

// Returns false, with nothing stopped or started, when the node, its view, the timeline or the
// named animation is absent, so an unknown name leaves a running animation alone.
bool PlayViewAnimation(ICocosViewLifeCycle* node, const std::string& animation, bool loop)
{
    CocosView* view = node ? node->GetOwnerView() : nullptr;
    cocostudio::timeline::ActionTimeline* timeline = view ? view->timeline : nullptr;
    cocos2d::Node* root = view ? view->root : nullptr;
    if (!timeline || !root || timeline->getAnimationInfoCount() == 0 || !timeline->IsAnimationInfoExists(animation))
        return false;
    // The timeline may still be running on the root from an earlier call, and an action must not
    // be added to a node twice, so it is stopped before it runs again. This ends the root's other
    // actions too, but not those of its children.
    root->stopAllActions();
    root->runAction(timeline);
    timeline->play(animation, loop);
    return true;
}

namespace {

// A reusable layer's picture for one placement: the placement's extension data names a sprite
// frame. No name, or a frame not loaded, leaves the picture of the layout.
template <class Picture>
void LoadPlacementFrame(const cocos2d::Node* layer, Picture* picture)
{
    // A template because the callers pass a LoadingBar and an ImageView, which share the
    // loadTexture signature used here but no common base that offers it.
    const std::string frame = cocostudio::ComExtensionData::customPropertyOf(layer);
    if (picture && !frame.empty()) picture->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
}

}  // namespace

// --- network loader -------------------------------------------------------------------------

void CLSpinBoardNetworkLoader::LoadMembers()
{
    m_timeline.Load(kLayer);
    m_errorText = SpinChild<cocos2d::ui::Text>(this, "GenericErrorText");
    m_scrim = SpinChild<cocos2d::ui::Layout>(this, "Panel_Scrim");
    // The popup that holds the layer sets its state while loading its own members, before these
    // (the reward popup's claim starts then): the state plays and its text shows now.
    if (m_errorText)
        m_errorText->setString(m_text);
    if (m_state != kHidden)
        PlayState(m_state);
}

void CLSpinBoardNetworkLoader::OnViewUnloaded()
{
    m_timeline.Release();
}

// The state doubles as the index into the animation names. Hidden is 3, one past the last name, so
// it has to be handled before the lookup, and the range check keeps other values out of the array.
void CLSpinBoardNetworkLoader::PlayState(int32_t state)
{
    static const char* const kAnimations[] = {"animation_Loading", "animation_Info", "animation_NoInternet"};
    if (state == kHidden) {
        m_state = state;
        setVisible(false);
        stopAllActions();
        return;
    }
    if (state < kLoading || state > kNoInternet) return;
    // Recorded before playing, so a state set before the members are loaded is still known to
    // LoadMembers, which plays it again.
    m_state = state;
    setVisible(true);
    // Only the loading animation loops; the information and no-internet ones run once.
    m_timeline.Play(this, kAnimations[state], state == kLoading);
}

void CLSpinBoardNetworkLoader::ShowCatalogueState(int32_t catalogueState)
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    const SpinBoardLoaderContent content = SpinBoardLoaderContentFor(*controller, catalogueState);
    // Content that brings no change leaves the current animation and text as they are.
    if (!content.changes) return;
    PlayState(content.loaderState);
    SetErrorText(content.text);
}

void CLSpinBoardNetworkLoader::SetScrimVisible(bool visible)
{
    if (m_scrim) m_scrim->setVisible(visible);
}

void CLSpinBoardNetworkLoader::SetErrorText(const std::string& text)
{
    // Kept apart from the widget because the text may arrive before the label has been looked up;
    // LoadMembers then writes it.
    m_text = text;
    if (m_errorText) m_errorText->setString(text);
}

std::string CLSpinBoardNetworkLoader::GetErrorText() const
{
    // Reads the label and not the stored text, so the result is empty until the label is found,
    // even if a text was already set.
    return m_errorText ? m_errorText->getString() : std::string();
}

// --- frenzy meter ---------------------------------------------------------------------------

void CLFrenzyProgressBar::LoadMembers()
{
    m_bar = SpinChild<cocos2d::ui::LoadingBar>(this, "LoadingBar_DSFillMeter");
    m_topMarker = SpinChild<cocos2d::ui::Layout>(this, "Panel_BarTopPosition");
    m_markerTemplate = SpinChild<cocos2d::ui::ImageView>(this, "Image_MarkerDummy");
    m_markerPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_Markers");
}

void CLFrenzyProgressBar::AttachToScene()
{
    LoadPlacementFrame(this, m_bar);
    m_particleTimeline.Load("Scene_SpinBoard/Layer_Particle.csb");
}

void CLFrenzyProgressBar::DetachFromScene()
{
    // The panel holds the markers as children and the vector only points at them, so both are
    // emptied together. After a new attach the count differs from the empty vector and
    // BuildMarkers creates them again.
    for (cocos2d::ui::Widget* marker : m_markers) marker->removeFromParentAndCleanup(true);
    m_markers.clear();
    m_particleTimeline.Release();
}

float CLFrenzyProgressBar::GetPercent() const
{
    return m_bar ? m_bar->getPercent() : 0.0f;
}

// Percentages run from 0 to 100. Filling from 25 to 75 takes 50 / 100 = 0.5 s, and emptying from
// 75 to 25 takes 50 * 0.5 / 100 = 0.25 s. Without animation no sound plays and the duration stays
// at 1.
void CLFrenzyProgressBar::SetProgress(int32_t segments, bool animate, cocos2d::Action* endAction, float target)
{
    float duration = 1.0f;
    if (animate) {
        const float difference = target - GetPercent();
        if (difference > 0.0f) {
            SpinSound("SpinBoard_Frenzy_Bar_Fills");
            duration = difference / 100.0f;
        } else {
            SpinSound("SpinBoard_Frenzy_Bar_Empties");
            duration = -difference * 0.5f / 100.0f;
        }
    }
    if (target > 0.0f) m_particleTimeline.Play(this, "animation_Particle_Idle", true);
    // Only a CallFunc can serve as the completion; for null or another kind of action the cast
    // gives null and nothing is run at the end.
    auto* completion = dynamic_cast<cocos2d::CallFunc*>(endAction);
    if (m_bar) {
        CocosSceneUtils::UpdateProgressBarProgress(m_bar, target, animate, 0.0f, duration, 0.0f, completion,
                                                   [this](float value) { OnFillStep(value); });
    } else if (completion) {
        // With no bar to move, the completion runs at once, so a caller that continues from it is
        // not held up.
        completion->execute();
    }
    BuildMarkers(segments - 1);
}

void CLFrenzyProgressBar::OnFillStep(float percentage)
{
    if (!m_topMarker) return;
    if (percentage > 0.0f) {
        m_topMarker->setVisible(true);
        const float width = m_bar ? m_bar->getContentSize().width : 0.0f;
        // The marker follows the edge of the fill: on a bar 400 wide, 25 percent puts it at x =
        // 100. At zero it is hidden.
        m_topMarker->setPositionX(width * percentage / 100.0f);
    } else {
        m_topMarker->setVisible(false);
    }
}

void CLFrenzyProgressBar::BuildMarkers(int32_t count)
{
    // An equal count keeps the existing markers, so repeated progress updates do not rebuild them.
    if (count == static_cast<int32_t>(m_markers.size())) return;
    for (cocos2d::ui::Widget* marker : m_markers) marker->removeFromParentAndCleanup(true);
    m_markers.clear();
    if (count < 1 || !m_markerTemplate || !m_markerPanel || !m_bar) return;
    // N markers split the bar into N + 1 equal parts. With width 400, three markers and a template
    // 10 wide, the step is 100 and the markers stand at 90, 190 and 290, each shifted left by its
    // own width.
    const float step = m_bar->getContentSize().width / static_cast<float>(count + 1);
    float x = step - m_markerTemplate->getContentSize().width;
    for (int32_t i = 0; i < count; ++i) {
        cocos2d::ui::Widget* marker = m_markerTemplate->clone();
        if (!marker) break;
        marker->setVisible(true);
        marker->setPositionX(x);
        m_markerPanel->addChild(marker);
        m_markers.push_back(marker);
        x += step;
    }
}

// --- glows ----------------------------------------------------------------------------------

void CLFrenzyBarGlow::LoadMembers()
{
    m_timeline.Load("Scene_SpinBoard/Layer_FrenzyBarGlow.csb");
    m_particles = SpinChild<cocos2d::ParticleSystemQuad>(this, "Particle_Upgrade");
    // Hidden until the first upgrade message, which shows the particles and restarts them.
    if (m_particles) m_particles->setVisible(false);
}

void CLFrenzyBarGlow::OnViewUnloaded()
{
    m_timeline.Release();
}

void CLFrenzyBarGlow::AttachToScene()
{
    SpinSubscribe(this, {WidgetMsg::kFrenzyUpgradeReached, WidgetMsg::kFrenzySet, WidgetMsg::kFrenzyAnimating,
                        WidgetMsg::kFrenzyAnimationEnded});
}

void CLFrenzyBarGlow::DetachFromScene()
{
    // The list must match the one in AttachToScene; an id missing here would leave this layer
    // registered after it has left the scene.
    SpinUnsubscribe(this, {WidgetMsg::kFrenzyUpgradeReached, WidgetMsg::kFrenzySet, WidgetMsg::kFrenzyAnimating,
                          WidgetMsg::kFrenzyAnimationEnded});
}

bool CLFrenzyBarGlow::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == WidgetMsg::kFrenzyAnimating || messageId == WidgetMsg::kFrenzySet ||
        messageId == WidgetMsg::kFrenzyAnimationEnded) {
        if (!payload) return true;
        // The popup sends the percentage as a float.
        const float percentage = *static_cast<const float*>(payload);
        // The glow runs from 1 percent upward. Below that it is hidden and its action stopped, so
        // the looping animation does not go on unseen.
        if (percentage >= 1.0f) {
            setVisible(true);
            m_timeline.Play(this, "animation_ProgressBarGlow", true);
        } else {
            setVisible(false);
            stopAllActions();
        }
    } else if (messageId == WidgetMsg::kFrenzyUpgradeReached && m_particles) {
        m_particles->setVisible(true);
        m_particles->resetSystem();
    }
    return true;
}

void CLClaimButtonGlow::LoadMembers()
{
    m_timeline.Load("Scene_SpinBoard/Layer_Btn_ClaimGlow.csb");
    m_glow = SpinChild<cocos2d::ui::ImageView>(this, "Image_Glow");
}

void CLClaimButtonGlow::OnViewUnloaded()
{
    m_timeline.Release();
}

void CLClaimButtonGlow::AttachToScene()
{
    LoadPlacementFrame(this, m_glow);
    m_timeline.Play(this, "animation_GlowIdle", true);
}

void CLClaimButtonGlow::setVisible(bool visible)
{
    cocos2d::ui::Widget::setVisible(visible);
    // Visibility can be set before LoadMembers has loaded the timeline, so a missing one is
    // accepted. Pausing keeps the animation's position, and showing the glow again continues from
    // there.
    if (!m_timeline.Get()) return;
    if (visible) m_timeline.Get()->resume();
    else m_timeline.Get()->pause();
}

// --- upgrade popup --------------------------------------------------------------------------

void CLFrenzyUpgradePopup::LoadMembers()
{
    m_timeline.Load("Scene_SpinBoard/Layer_UpgradePopup.csb");
}

void CLFrenzyUpgradePopup::OnViewUnloaded()
{
    m_timeline.Release();
}

void CLFrenzyUpgradePopup::AttachToScene()
{
    SpinSubscribe(this, {WidgetMsg::kFrenzyUpgradeReached});
}

void CLFrenzyUpgradePopup::DetachFromScene()
{
    SpinUnsubscribe(this, {WidgetMsg::kFrenzyUpgradeReached});
}

bool CLFrenzyUpgradePopup::HandleMessage(int32_t messageId, void*)
{
    if (messageId != WidgetMsg::kFrenzyUpgradeReached) return true;
    // A restart replaces the pending end notice, so 149 comes once, at the end of the last start.
    if (!m_timeline.Play(this, "animation_UpgradePopup", false,
                         [](const std::string&) { SendScreenMessage(WidgetMsg::kFrenzyUpgradeShown); }))
        SendScreenMessage(WidgetMsg::kFrenzyUpgradeShown);
    return true;
}

// --- information popups ---------------------------------------------------------------------

void SpinBoardInfoPopup::LoadMembers()
{
    m_closer = SpinChild<cocos2d::ui::Widget>(this, m_closerName);
}

void SpinBoardInfoPopup::AttachToScene()
{
    if (!m_closer) return;
    // Panels do not take touches by default, and without this a tap on the overlay would never
    // reach the listener.
    m_closer->setTouchEnabled(true);
    // Copied into the listener so that the click needs only the view's name and not this popup
    // object.
    const std::string view = m_view;
    m_closer->addClickEventListener([view](cocos2d::Ref*) {
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup(view);
    });
}

void SpinBoardInfoPopup::PostAttachToScene()
{
    if (m_tapToContinue) PlayViewAnimation(this, "animation_TaptoContinue", true);
}

void CSSpinBoardWhatsNewPopup::DetachFromScene()
{
    SendScreenMessage(WidgetMsg::kWhatsNewClosed);
}

void CSSpinBoardCelebrationPopup::LoadMembers()
{
    SpinBoardInfoPopup::LoadMembers();
    m_raysTimeline.Load("Scene_SpinBoard_Complete/Layer_Rays.csb");
    // The rays run on their own child node, so the base's later PlayViewAnimation call, which
    // stops the actions of the view's root, does not end them.
    m_raysTimeline.Play(getChildByName("Layer_Rays"), "animation_idle", true);
}

void CSSpinBoardCelebrationPopup::OnViewUnloaded()
{
    m_raysTimeline.Release();
}

}  // namespace Tavo
