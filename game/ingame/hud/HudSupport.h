#pragma once

// What the in-game heads-up display, the game view and the boost slots share: the screen that
// hosts them, the application hooks they call, and how they play a named timeline animation.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "game/ingame/hud/HudFormulas.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosViewData.h"

namespace cocos2d {
class Node;
}
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class GemBoard;

// The screen that opens the "GameUI" view (the game screen): it owns the board and knows whether a
// recorded round is being replayed. The display asks it to create the board once it has laid out
// the board square.
class IInGameHudHost {
public:
    virtual ~IInGameHudHost() = default;
    virtual GemBoard* GetBoard() const = 0;
    virtual bool IsReplay() const = 0;
    // `rect` is in framework pixels, top-down, relative to the widget manager's origin.
    virtual void CreateBoard(const TRect<int>& rect) = 0;
    // Where the board's coins and time tokens fly (board pixels), once the display is laid out;
    // the host keeps them for any board it makes later.
    virtual void PlaceBoardPoints(const HudBoardPoints& points) = 0;
};

// The "GameUI" view's user data: the host that opened it (not owned unless `keep` holds it).
class InGameHudViewData : public CocosViewData {
public:
    explicit InGameHudViewData(IInGameHudHost* hudHost) : host(hudHost) {}
    explicit InGameHudViewData(std::shared_ptr<IInGameHudHost> owned) : host(owned.get()), keep(std::move(owned)) {}
    IInGameHudHost* host;
    std::shared_ptr<IInGameHudHost> keep;
};

// A host over any screen that answers GetBoard, IsReplay and CreateBoard (the game screen).
template <class Screen>
class ScreenHudHost : public IInGameHudHost {
public:
    explicit ScreenHudHost(Screen& screen) : m_screen(screen) {}
    GemBoard* GetBoard() const override { return m_screen.GetBoard(); }
    bool IsReplay() const override { return m_screen.IsReplay(); }
    void CreateBoard(const TRect<int>& rect) override { m_screen.CreateBoard(rect); }
    void PlaceBoardPoints(const HudBoardPoints& points) override { m_screen.PlaceBoardPoints(points); }

private:
    Screen& m_screen;
};

// The data to show "GameUI" with for a screen; the screen must outlive the view's data. The
// display's readers must be registered once before (RegisterInGameUIReaders, boosts/InGameUIReaders.h).
template <class Screen>
CocosViewDataPtr MakeInGameHudViewData(Screen& screen)
{
    return std::make_shared<InGameHudViewData>(std::make_shared<ScreenHudHost<Screen>>(screen));
}

// Application hooks of the in-game display: plain hooks with their defaults in brackets, and the
// seams (a switch, a tooltip, leaving a replay) that report themselves when left unset.
struct InGameHudServices {
    // The application's game-paused flag [kept in the services themselves].
    std::function<void(bool paused)> setGamePaused;
    std::function<bool()> isGamePaused;
    // Open modal dialogs of the widget library (their scrim covers the round): the back key
    // does not pause under one. A seam: unset, none.
    Tavo::Seam<int32_t()> scrimCount{"InGameHudServices::scrimCount"};
    // The device has a notch or rounded corners [false].
    std::function<bool()> hasSafeAreaInsets;
    // A server feature switch ("enableBoostCFeedback"); a seam, unset: off.
    Tavo::Seam<bool(const std::string& name)> isFeatureEnabled{"InGameHudServices::isFeatureEnabled"};
    // Shows a tooltip text at a node (boost slots); a seam.
    Tavo::Seam<void(cocos2d::Node* anchor, const std::string& text)> showTooltip{"InGameHudServices::showTooltip"};
    // Leaves a replay for good (the close-replay popup); a seam: unset, the replay goes on.
    Tavo::Seam<void()> leaveReplay{"InGameHudServices::leaveReplay"};
    // Framework screen width in pixels [640], and the widget manager's screen offset [0, 0].
    std::function<int32_t()> screenWidth;
    std::function<std::pair<int32_t, int32_t>()> screenOffset;
    // Whether the rules engine's play flag is on (the board's start signal said "go", no hold
    // since): the pause button does nothing before. A seam; unset: on.
    Tavo::Seam<bool()> isPlayStarted{"InGameHudServices::isPlayStarted", true};
    // The board ran its last hurrah to the end ("Game Over" on the clock). A seam; unset: no.
    Tavo::Seam<bool()> isLastHurrahExhausted{"InGameHudServices::isLastHurrahExhausted"};
    // Whether a character finisher runs (the boost slots give way to it). A seam; unset: no.
    Tavo::Seam<bool()> isCharacterFinisherActive{"InGameHudServices::isCharacterFinisherActive"};

    bool gamePaused = false;
};

InGameHudServices& GetInGameHudServices();

namespace HudCalls {
void SetGamePaused(bool paused);
bool IsGamePaused();
int32_t ScrimCount();
bool IsFeatureEnabled(const std::string& name);
int32_t ScreenWidth();
std::pair<int32_t, int32_t> ScreenOffset();
bool IsPlayStarted();
bool IsCharacterFinisherActive();
bool IsLastHurrahExhausted();
void PostSound(const std::string& event);
} // namespace HudCalls


} // namespace Tavo
