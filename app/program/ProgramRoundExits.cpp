#include "app/program/ProgramRoundExits.h"

#include "app/application/WinJXApp.h"
#include "app/program/ProgramDailyChallenge.h"
#include "app/program/ProgramFinishers.h"
#include "app/program/ProgramRareGems.h"
#include "app/program/ShellScreens.h"
#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

namespace {

// The round's finishers and its gem character stop; the rules engine hears which rare gem the
// board played, so its own record of the gem is the board's.
void EndRoundPieces(WinJXApp& app)
{
    ProgramFinishers& finishers = ProgramFinishers::Get();
    finishers.GetTracker().ClearFinishers(true);
    finishers.GetCharacters().Reset();
    app.SyncRareGemToLogic();
}

void AbandonRareGem(ShellScreens& screens)
{
    if (ProgramRareGems* gems = screens.GetRareGems())
        gems->UnequipRareGem();
}

ProgramDailyChallenge* RunningDailyChallenge()
{
    ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
    return challenge != nullptr && challenge->IsRunning() ? challenge : nullptr;
}

} // namespace

void InstallRoundExits(FeatureServices& f, WinJXApp& app, ShellScreens& screens)
{
    // The pause screen sets the main menu's state after this.
    f.quitRound = [&app, &screens] {
        EndRoundPieces(app);
        if (ProgramDailyChallenge* challenge = RunningDailyChallenge())
            challenge->GetDailyChallenge().SetActive(false);
        // A tutorial round left early counts as the tutorial seen (the pause screen keeps the
        // registry's flag).
        if (FeatureCalls::TutorialFlowRunning())
            app.SetTutorialSeen(true);
        if (TourFeature* tournaments = TourFeature::GetInstance())
            tournaments->GetController().ClearCurrentTour();
        AbandonRareGem(screens);
    };
    // The same kind of round again: the daily challenge's own page, or the way into a new round
    // (the rare-gem offer and the loadout once the player has them); the tournament stays current.
    f.restartRound = [&app, &screens] {
        AbandonRareGem(screens);
        EndRoundPieces(app);
        if (RunningDailyChallenge() != nullptr) {
            app.SetGameState(6);
            OpenDailyChallengeFromMenu(app);
        } else if (FeatureCalls::ProfileFlag("harvestAndInventoryUnlocked")) {
            // The offer and the loadout are popups of the menu's scene: the round's goes first.
            // (They do not show yet when asked for in the same step as the menu's scene: the
            // player then finds the main menu, whose Play leads the same way.)
            app.SetGameState(6);
            app.ProceedToPreGame(0);
        } else {
            app.SetGameState(6);
        }
    };
}

} // namespace Tavo
