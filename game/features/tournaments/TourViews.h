#pragma once

// The view names of the tournament screens: the feature opens them by name, the screens register
// under them.

namespace Tavo {

namespace TourViews {
inline constexpr const char* kInfoAndLeaderboard = "TourInfoAndLB";
inline constexpr const char* kHistory = "CSTourHistory";
inline constexpr const char* kHelp = "TournamentHelp";
inline constexpr const char* kInvalidCriteria = "InvalidTourCriteriaPopup";
}  // namespace TourViews

}  // namespace Tavo
