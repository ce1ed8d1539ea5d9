#pragma once

// The small layers of the spin-board layouts: the network loader that covers the board while
// the catalogue loads or after it failed, the two halves of the frenzy meter with its glow and
// the upgrade popup that answers a reached level, the claim button's glow, and the three
// information popups (what's new, how to play, board cleared).

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/spinboard/screens/SpinBoardScreenSupport.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d {
class Action;
class ParticleSystemQuad;
namespace ui {
class Button;
class ImageView;
class Layout;
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace cocos2d

namespace Tavo {

// The usual shape of a spin-board screen class: the engine widget, the callback protocol, the
// life cycle and a message handler that takes every message.
class SpinBoardLayer : public cocos2d::ui::Widget,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler {
public:
    bool HandleMessage(int32_t, void*) override { return true; }
};

class CLSpinBoardNetworkLoader : public SpinBoardLayer {
public:
    static constexpr const char* kLayer = "Scene_SpinBoard/Layer_SpinBoard_NetworkLoader.csb";
    enum LoaderState : int32_t { kLoading = 0, kInfo = 1, kNoInternet = 2, kHidden = 3 };

    static CLSpinBoardNetworkLoader* create() { return CreateScreenNode<CLSpinBoardNetworkLoader>(); }
    void LoadMembers() override;
    void OnViewUnloaded() override;

    // 0 loading (looping), 1 information, 2 no internet (once), 3 hidden; others do nothing.
    void PlayState(int32_t state);
    // What the catalogue state shows (SpinBoardLoaderContentFor), also reporting the board as
    // unavailable.
    void ShowCatalogueState(int32_t catalogueState);
    void SetScrimVisible(bool visible);
    void SetErrorText(const std::string& text);
    std::string GetErrorText() const;
    int32_t GetState() const { return m_state; }
    const std::string& GetLastAnimation() const { return m_timeline.LastStarted(); }

private:
    friend CLSpinBoardNetworkLoader* CreateScreenNode<CLSpinBoardNetworkLoader>();
    CLSpinBoardNetworkLoader() = default;

    SpinTimeline m_timeline;
    cocos2d::ui::Text* m_errorText = nullptr;
    cocos2d::ui::Layout* m_scrim = nullptr;
    int32_t m_state = kHidden;
    std::string m_text;
};

class CLFrenzyProgressBar : public SpinBoardLayer {
public:
    static CLFrenzyProgressBar* create() { return CreateScreenNode<CLFrenzyProgressBar>(); }
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    // Moves the bar to the target percentage (animated: filling takes difference / 100 s,
    // emptying half that) with `segments - 1` markers; the end action (may be null) runs when
    // the bar arrives.
    void SetProgress(int32_t segments, bool animate, cocos2d::Action* endAction, float target);
    void OnFillStep(float percentage);
    void BuildMarkers(int32_t count);
    float GetPercent() const;
    const std::vector<cocos2d::ui::Widget*>& GetMarkers() const { return m_markers; }
    cocos2d::ui::Layout* GetTopMarker() const { return m_topMarker; }
    cocos2d::ui::LoadingBar* GetBar() const { return m_bar; }

private:
    friend CLFrenzyProgressBar* CreateScreenNode<CLFrenzyProgressBar>();
    CLFrenzyProgressBar() = default;

    cocos2d::ui::LoadingBar* m_bar = nullptr;
    cocos2d::ui::Layout* m_topMarker = nullptr;
    cocos2d::ui::ImageView* m_markerTemplate = nullptr;
    cocos2d::ui::Layout* m_markerPanel = nullptr;
    SpinTimeline m_particleTimeline;
    std::vector<cocos2d::ui::Widget*> m_markers;
};

class CLFrenzyBarGlow : public SpinBoardLayer {
public:
    static CLFrenzyBarGlow* create() { return CreateScreenNode<CLFrenzyBarGlow>(); }
    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

private:
    friend CLFrenzyBarGlow* CreateScreenNode<CLFrenzyBarGlow>();
    CLFrenzyBarGlow() = default;

    SpinTimeline m_timeline;
    cocos2d::ParticleSystemQuad* m_particles = nullptr;
};

class CLClaimButtonGlow : public SpinBoardLayer {
public:
    static CLClaimButtonGlow* create() { return CreateScreenNode<CLClaimButtonGlow>(); }
    void setVisible(bool visible) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;

private:
    friend CLClaimButtonGlow* CreateScreenNode<CLClaimButtonGlow>();
    CLClaimButtonGlow() = default;

    SpinTimeline m_timeline;
    cocos2d::ui::ImageView* m_glow = nullptr;
};

// Message 148 plays "animation_UpgradePopup" once and sends 149 at its end (at once without it).
class CLFrenzyUpgradePopup : public SpinBoardLayer {
public:
    static CLFrenzyUpgradePopup* create() { return CreateScreenNode<CLFrenzyUpgradePopup>(); }
    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

private:
    friend CLFrenzyUpgradePopup* CreateScreenNode<CLFrenzyUpgradePopup>();
    CLFrenzyUpgradePopup() = default;

    SpinTimeline m_timeline;
};

// A popup closed by a tap on "Panel_Overlay" (what's new, celebration) or on "Button_Close"
// (how to play), playing "animation_TaptoContinue" from its view's own timeline.
class SpinBoardInfoPopup : public SpinBoardLayer {
public:
    void LoadMembers() override;
    void AttachToScene() override;
    void PostAttachToScene() override;

protected:
    SpinBoardInfoPopup(const char* view, const char* closer, bool tapToContinue)
        : m_view(view), m_closerName(closer), m_tapToContinue(tapToContinue) {}

    const char* m_view;
    const char* m_closerName;
    bool m_tapToContinue;
    cocos2d::ui::Widget* m_closer = nullptr;
};

class CSSpinBoardWhatsNewPopup : public SpinBoardInfoPopup {
public:
    static CSSpinBoardWhatsNewPopup* create() { return CreateScreenNode<CSSpinBoardWhatsNewPopup>(); }
    // Message 157: the popup has left the screen, whatever closed it.
    void DetachFromScene() override;

private:
    friend CSSpinBoardWhatsNewPopup* CreateScreenNode<CSSpinBoardWhatsNewPopup>();
    CSSpinBoardWhatsNewPopup() : SpinBoardInfoPopup(SpinBoardViews::kWhatsNew, "Panel_Overlay", true) {}
};

class CSSpinBoardHowToPlayPopup : public SpinBoardInfoPopup {
public:
    static CSSpinBoardHowToPlayPopup* create() { return CreateScreenNode<CSSpinBoardHowToPlayPopup>(); }

private:
    friend CSSpinBoardHowToPlayPopup* CreateScreenNode<CSSpinBoardHowToPlayPopup>();
    CSSpinBoardHowToPlayPopup() : SpinBoardInfoPopup(SpinBoardViews::kHowToPlay, "Button_Close", false) {}
};

class CSSpinBoardFTUERewardPopup : public SpinBoardInfoPopup {
public:
    static CSSpinBoardFTUERewardPopup* create() { return CreateScreenNode<CSSpinBoardFTUERewardPopup>(); }

private:
    friend CSSpinBoardFTUERewardPopup* CreateScreenNode<CSSpinBoardFTUERewardPopup>();
    CSSpinBoardFTUERewardPopup() : SpinBoardInfoPopup(SpinBoardViews::kFtueReward, "Panel_Overlay", true) {}
};

class CSSpinBoardCelebrationPopup : public SpinBoardInfoPopup {
public:
    static CSSpinBoardCelebrationPopup* create() { return CreateScreenNode<CSSpinBoardCelebrationPopup>(); }
    // Also starts the rays looping (before the popup is attached).
    void LoadMembers() override;
    void OnViewUnloaded() override;

private:
    friend CSSpinBoardCelebrationPopup* CreateScreenNode<CSSpinBoardCelebrationPopup>();
    CSSpinBoardCelebrationPopup() : SpinBoardInfoPopup(SpinBoardViews::kCelebration, "Panel_Overlay", true) {}

    SpinTimeline m_raysTimeline;
};

// Plays an animation of a view's own timeline on its root (when it has it).
bool PlayViewAnimation(ICocosViewLifeCycle* node, const std::string& animation, bool loop);

}  // namespace Tavo
