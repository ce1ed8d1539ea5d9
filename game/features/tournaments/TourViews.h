#pragma once

// The tournament screens as the feature opens them: their view names, the tab the info screen
// opens on. The screens register under these names.

#include "game/screens/framework/CocosViewData.h"

namespace Tavo {

namespace TourViews {
inline constexpr const char* kInfoAndLeaderboard = "TourInfoAndLB";
inline constexpr const char* kHistory = "CSTourHistory";
inline constexpr const char* kHelp = "TournamentHelp";
inline constexpr const char* kInvalidCriteria = "InvalidTourCriteriaPopup";
}  // namespace TourViews

// The tab "TourInfoAndLB" opens on: 1 the information, 2 the leaderboard, 0 the screen's choice.
class TourTabViewData : public CocosViewData {
public:
    explicit TourTabViewData(int value) : tab(value) {}
    int tab;
};

// Opens "TourInfoAndLB" on a tab.
void ShowTourInfo(int tab);

}  // namespace Tavo
