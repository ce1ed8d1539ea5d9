#include "app/application/WinJXApp.h"
#include "game/features/tournaments/TourFeature.h"

namespace Tavo {

void WinJXApp::PrepareTournamentController()
{
    // The data layer's start-up may have made the feature already.
    if (!mTournaments)
        mServices.makeTournaments(*this, mTournaments);
}

bool WinJXApp::AreTournamentsEnabled() const
{
    return mTournaments && mTournaments->GetController().IsTournamentsEnabled();
}

void WinJXApp::RefreshTournaments()
{
    if (mTournaments)
        mTournaments->RefreshFromClientConfig();
}

} // namespace Tavo
