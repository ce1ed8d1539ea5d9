#pragma once

// What the flow controller needs of the tutorial overlay and of the screen manager. The overlay
// scene (view "ftue") implements IFtueOverlay; the application's screen seam implements
// IFtueViews; tests put doubles in their place.

#include <cstdint>
#include <memory>
#include <string>

#include "game/features/ftue/flows/FTUEFlow.h"

namespace Tavo {

class FTUEFlowController;

class IFtueOverlay : public IFtueScrim {
public:
    // The whole overlay shown or hidden (kept loaded either way).
    virtual void SetOverlayVisible(bool visible) = 0;
    // Presents a step's message box and scrim; an empty text shows no box.
    virtual void ShowMessage(const std::string& text, int32_t boxType, bool hasPostScrim, bool hasIntro, float posY,
                             float targetOpacity, float targetDuration) = 0;
    // Puts a copy of a screen widget (hidden meanwhile) on the overlay, with its arrow and animation.
    virtual void CloneWidget(cocos2d::ui::Widget* widget, FTUE_ARROW arrow, const std::shared_ptr<FTUEAnimData>& anim) = 0;
    // -1 nothing, 0 the skip button, 1 the information panel; true when it shows something.
    virtual bool ShowExtraPanel(int32_t panel) = 0;
    // Clears what the last step put up (message box, copies, arrows, hand, panels).
    virtual void HideStep() = 0;
};

class IFtueViews {
public:
    virtual ~IFtueViews() = default;
    // Shows the view "ftue" (nothing when it is shown already), hands it the controller, and
    // answers its overlay; null when the registry has no such view.
    virtual IFtueOverlay* ShowOverlay(FTUEFlowController& controller) = 0;
    virtual void HideOverlay() = 0;
    // A widget named `widgetName` anywhere below the root of the view `viewName`; null when the
    // view is not registered or not loaded, or has no such widget.
    virtual cocos2d::ui::Widget* FindWidget(const std::string& viewName, const std::string& widgetName) = 0;
    // Makes a widget whose copy was on the overlay visible and enabled again.
    virtual void RestoreWidget(cocos2d::ui::Widget* widget) = 0;
};

} // namespace Tavo
