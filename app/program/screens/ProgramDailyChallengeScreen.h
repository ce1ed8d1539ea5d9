#pragma once

#include <functional>
#include <memory>
#include <ostream>

#include "app/application/parts/AppGameSeams.h"
#include "game/features/dailychallenge/screens/DailyChallengeScreen.h"
#include "app/program/screens/ProgramWidgetScreen.h"

namespace Tavo {

class IVtrKruspApplication;
class ProgramDailyChallenge;

// The daily-challenge state's screen: the daily-challenge page on the UI library's ".dailyChallenge"
// scene of the program's UI data. Its popups are the screens library's generic popup, drawn by the
// engine: while one is up the page stays in view under it and the popup takes the touches.
class ProgramDailyChallengeScreen : public ProgramWidgetScreen {
public:
    // `drawPopups` draws the toaster's and the popups' views over the page (nothing when empty); `inFront` tells
    // whether the page is the screen in front, which its in-house ad waits for; `isServerGem` whether the
    // rare-gem tracker knows a gem as one the server defines, whose picture the page downloads.
    ProgramDailyChallengeScreen(IVtrKruspApplication& app, ProgramDailyChallenge& challenge, IAppScreens& screens,
                                int32_t width, int32_t height, std::function<void()> drawPopups,
                                std::function<bool()> inFront, std::function<bool(const std::string&)> isServerGem);
    ~ProgramDailyChallengeScreen() override;

    bool OnBackButton() override;
    // The page, then the toaster's and the popups' views over it.
    void Draw() override;

    // The texts the page shows, one "<element path> <text>" a line.
    void WriteTexts(std::ostream& out) const;

protected:
    bool TakesTouches() const override { return !mScreens.HasPopup(); }

private:
    DailyChallengeScreenHost mHost;
    IAppScreens& mScreens;
    std::function<void()> mDrawPopups;
    std::unique_ptr<DailyChallengeScreen> mPage;
};

} // namespace Tavo
