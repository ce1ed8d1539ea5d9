#pragma once

#include <memory>
#include <ostream>

#include "game/app/AppGameSeams.h"
#include "game/features/dailychallenge/screens/DailyChallengeScreen.h"
#include "platform/linux/app/ProgramWidgetScreen.h"

namespace Tavo {

class IVtrKruspApplication;
class ProgramDailyChallenge;

// The daily-challenge state's screen: the daily-challenge page on the UI library's ".dailyChallenge"
// scene of the program's UI data. Its popups are the screens library's generic popup, drawn by the
// engine: while one is up the page steps aside (neither drawn nor touched).
class ProgramDailyChallengeScreen : public ProgramWidgetScreen {
public:
    ProgramDailyChallengeScreen(IVtrKruspApplication& app, ProgramDailyChallenge& challenge, IAppScreens& screens,
                                int32_t width, int32_t height);
    ~ProgramDailyChallengeScreen() override;

    bool OnBackButton() override;

    // The texts the page shows, one "<element path> <text>" a line.
    void WriteTexts(std::ostream& out) const;

protected:
    bool IsShown() const override { return !mScreens.HasPopup(); }

private:
    DailyChallengeScreenHost mHost;
    IAppScreens& mScreens;
    std::unique_ptr<DailyChallengeScreen> mPage;
};

} // namespace Tavo
