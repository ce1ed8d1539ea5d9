#pragma once

#include <memory>
#include <ostream>

#include "app/application/parts/AppGameSeams.h"
#include "game/features/leaderboards/screens/StatsScreen.h"
#include "app/program/screens/ProgramWidgetScreen.h"

namespace Tavo {

class IVtrKruspApplication;

// The statistics state's screen: the statistics widget on the UI library's ".stats" scene of the
// program's UI data, in a widget manager of its own whose coordinates are the view's pixels,
// drawn over the engine's scene. Its back button returns to the main menu.
class ProgramStatsScreen : public ProgramWidgetScreen {
public:
    ProgramStatsScreen(IVtrKruspApplication& app, int32_t width, int32_t height);
    ~ProgramStatsScreen() override;

    bool OnBackButton() override;

    // The texts the screen shows, one "<element path> <text>" a line.
    void WriteTexts(std::ostream& out) const;

private:
    StatsScreenHost mHost;
    std::unique_ptr<StatsWidget> mStats;
};

} // namespace Tavo
