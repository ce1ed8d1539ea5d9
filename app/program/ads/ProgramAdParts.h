#pragma once

// The ads as the application runs them: the sources of the process-wide targeting providers, the
// in-house interstitial over the marketing component (its requests run with the live operations'),
// the main menu's and the results screen's placements, the rewarded-ad watch tracker and the
// pending ad reward, the results screen's double-coins offer, and the ad controller's hooks the
// game owns. (ProgramAds is the program's ads SDK under them.)

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

struct AppAdParts;
class WinJXApp;

// Made at the application's "LiveOps" step, once the live operations' parts are there.
void MakeProgramAds(WinJXApp& app, AppFeatureSlot<AppAdParts>& ads);

}  // namespace Tavo
