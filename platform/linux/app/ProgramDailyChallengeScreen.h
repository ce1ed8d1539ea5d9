#pragma once

#include <memory>
#include <ostream>

#include "TavoAppFramework/widgets/WidgetManager.h"
#include "game/app/AppGameSeams.h"
#include "game/features/dailychallenge/screens/DailyChallengeScreen.h"

namespace Tavo {

class IVtrKruspApplication;
class ProgramDailyChallenge;

// The daily-challenge state's screen: the daily-challenge page on the UI library's ".dailyChallenge"
// scene of the program's UI data, in a widget manager of its own whose coordinates are the view's
// pixels, drawn over the engine's scene. Its popups are the screens library's generic popup, drawn
// by the engine: while one is up the page steps aside (neither drawn nor touched).
class ProgramDailyChallengeScreen : public IFrameworkScreen {
public:
    ProgramDailyChallengeScreen(IVtrKruspApplication& app, ProgramDailyChallenge& challenge, IAppScreens& screens,
                                int32_t width, int32_t height);
    ~ProgramDailyChallengeScreen() override;
    ProgramDailyChallengeScreen(const ProgramDailyChallengeScreen&) = delete;
    ProgramDailyChallengeScreen& operator=(const ProgramDailyChallengeScreen&) = delete;

    bool OnBackButton() override;
    void Update() override;
    void Draw() override;
    void TouchBegan(const TouchRecord& touch) override;
    void TouchMoved(const TouchRecord& touch) override;
    void TouchEnded(const TouchRecord& touch) override;

    // The texts the page shows, one "<element path> <text>" a line.
    void WriteTexts(std::ostream& out) const;

private:
    DailyChallengeScreenHost mHost;
    IAppScreens& mScreens;
    WidgetManager mWidgets;
    std::unique_ptr<DailyChallengeScreen> mPage;
};

} // namespace Tavo
