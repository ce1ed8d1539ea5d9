#pragma once

// The screen operations the tutorial flows' step functions use. Every operation finds its view by
// name when it runs and does nothing when the view or the widget is missing, so a flow never keeps
// a pointer to a screen. The application implements it on the screen manager; tests record calls.

#include <cstdint>
#include <functional>
#include <string>

#include "game/features/ftue/controller/FtueOverlay.h"

namespace Tavo {

class IFtueFlowScreens {
public:
    virtual ~IFtueFlowScreens() = default;
    // The overlay of the view "ftue" when it is loaded.
    virtual IFtueScrim* GetScrim() = 0;
    // The in-game view's tutorial elements: 0 "Button_Pause", 1 "Button_Hint", 2 "Image_BlazingSpeedBG".
    virtual void SetInGameElementVisible(int32_t /*element*/, bool /*visible*/) {}
    virtual void RefreshBlazingSpeedMeter() {}
    // The in-game board's play flag (posts 93 / 94).
    virtual void SetPlayEnabled(bool /*enabled*/) {}
    // SetStep on the running round's tutorial board; nothing when the board is not one.
    virtual void SetTutorialBoardStep(int32_t /*step*/) {}
    virtual bool HasTutorialBoard() { return false; }
    // A button's single click handler replaced.
    virtual void SetClickHandler(const std::string& /*view*/, const std::string& /*button*/, std::function<void()> /*fn*/) {}
    virtual void SetButtonLabel(const std::string& /*view*/, const std::string& /*button*/, const std::string& /*text*/) {}
    virtual void SetWidgetEnabled(const std::string& /*view*/, const std::string& /*widget*/, bool /*enabled*/) {}
    virtual void SetWidgetVisible(const std::string& /*view*/, const std::string& /*widget*/, bool /*visible*/) {}
    virtual void PlayCurrencyTrail(int32_t /*particles*/, int32_t /*currency*/) {}
    virtual void ShowPopup(const std::string& /*view*/) {}
    virtual void PlaySound(const std::string& /*event*/) {}
};

} // namespace Tavo
