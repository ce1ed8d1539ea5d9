#pragma once

// The screen operations the tutorial flows' step functions use. Every operation finds its view by
// name when it runs and does nothing when the view or the widget is missing, so a flow never keeps
// a pointer to a screen. The application implements it on the screen manager; tests record calls.

#include <cstdint>
#include <functional>
#include <string>

#include "game/features/ftue/controller/FtueOverlay.h"

namespace cocos2d::ui {
class Widget;
}

namespace Tavo {

class IFtueFlowScreens {
public:
    virtual ~IFtueFlowScreens() = default;
    // The overlay of the view "ftue" when it is loaded.
    virtual IFtueScrim* GetScrim() = 0;
    // The in-game view's tutorial elements: 0 "Button_Pause", 1 "Button_Hint", 2 "Image_BlazingSpeedBG".
    virtual void SetInGameElementVisible(int32_t element, bool visible) = 0;
    virtual void RefreshBlazingSpeedMeter() = 0;
    // The in-game board's play flag (posts 93 / 94).
    virtual void SetPlayEnabled(bool enabled) = 0;
    // SetStep on the running round's tutorial board; nothing when the board is not one.
    virtual void SetTutorialBoardStep(int32_t step) = 0;
    virtual bool HasTutorialBoard() = 0;
    // A button's single click handler replaced.
    virtual void SetClickHandler(const std::string& view, const std::string& button, std::function<void()> fn) = 0;
    virtual void SetButtonLabel(const std::string& view, const std::string& button, const std::string& text) = 0;
    virtual void SetWidgetEnabled(const std::string& view, const std::string& widget, bool enabled) = 0;
    virtual void SetWidgetVisible(const std::string& view, const std::string& widget, bool visible) = 0;
    virtual void PlayCurrencyTrail(int32_t particles, int32_t currency) = 0;
    virtual void ShowPopup(const std::string& view) = 0;
    virtual void PlaySound(const std::string& event) = 0;
    virtual void ClosePopup(const std::string& view) = 0;

    // A screen's tutorial target by number, null when the view or the target is missing:
    // "SpinBoard" the spin-board popup's targets (0 claim button, 1 premium switch, 2 premium buy
    // button, 3 spins-left text, 4 and 5 the frenzy meters); "BoostLoadOutView" the load-out's
    // (0-4 the boost elements, 6 play, 7 the open card, 8 the first slot); "BoostOpenCard" 0 the
    // open card's use button; "BoostConsole" the in-game console's slots; "GameEnd" the game-end
    // screen's elements (2 the shards panel); "PlayMode" 1 the main menu's tournament panel;
    // "Store" 0 the chest tab's button, 1 its tutorial product, 2 and 3 that product's buy
    // button and price; "ChestInfo" 0 the close button, 1 and 2 the buy button and price.
    // `reveal` makes the target visible first.
    virtual cocos2d::ui::Widget* GetTargetWidget(const std::string& view, int32_t index, bool reveal = false) = 0;
    // The target exists, is visible and is enabled.
    virtual bool IsTargetUsable(const std::string& view, int32_t index) = 0;
    // The last inventory grant item (kind 5) of the popup "Inventory" holding that gem.
    virtual cocos2d::ui::Widget* GetInventoryGrantWidget(const std::string& gem) = 0;
    // The load-out redrawn: its rare-gem button (with `rareGemButton`), then its boost cards.
    virtual void RefreshLoadOut(bool rareGemButton) = 0;
    // The running round's rules paused or resumed; its play flag.
    virtual void SetRoundPaused(bool paused) = 0;
    virtual bool IsPlayEnabled() = 0;
    virtual void ScrollMainMenuToPage(int32_t page) = 0;
    virtual std::string GetPlayModeLayout() = 0;

    // The spin-board popup: shown; playing its board animation; its premium switch refreshed.
    virtual bool HasSpinBoard() = 0;
    virtual bool IsSpinBoardAnimationPlaying() = 0;
    virtual void RefreshPremiumButton() = 0;
    // A callback run once after `seconds` (keyed so that a new one replaces an old one).
    virtual void ScheduleOnce(const std::string& key, float seconds, std::function<void()> fn) = 0;
    // The frenzy meters copied on the overlay fill to a third; `done` runs once the first has
    // filled. False (and `done` never runs) when the overlay holds no meter.
    virtual bool FillFrenzyMeters(std::function<void()> done) = 0;
};

} // namespace Tavo
