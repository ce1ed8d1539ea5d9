#include "app/program/screens/ProgramRoundExits.h"

#include <memory>
#include <string>

#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/round/ProgramFinishers.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "app/program/screens/ShellScreens.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"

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

// The offer and the loadout are popups of the menu's scene: asked for while the round's scene is
// still being replaced they would go with it, so they are asked for once the main menu is up.
// The watch ends there, or after a bound (the player then finds the main menu, whose Play leads
// the same way).
void ProceedToPreGameOnceTheMenuIsUp(WinJXApp& app)
{
    static const std::string kKey = "RestartRoundPreGame";
    constexpr int kMostFrames = 60 * 60;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    scheduler->unschedule(kKey, &app);
    auto frames = std::make_shared<int>(0);
    scheduler->schedule(
        [&app, frames, scheduler](float) {
            const CocosSceneManager* scenes = CocosSceneManager::GetInstance();
            const bool menuUp = scenes != nullptr && !scenes->IsTransitionBusy() && scenes->GetPhase() == 0 &&
                                app.GetGameState() == kStateMainMenu && scenes->GetTopViewName() == "MainMenu";
            if (IRareGemOffers* offers = menuUp ? app.GetRareGemOffers() : nullptr)
                offers->ProceedToPreGame(0);
            if (menuUp || ++*frames > kMostFrames)
                scheduler->unschedule(kKey, &app);
        },
        &app, 0.0f, false, kKey);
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
            app.SetGameState(6);
            ProceedToPreGameOnceTheMenuIsUp(app);
        } else {
            app.SetGameState(6);
        }
    };
}

} // namespace Tavo
