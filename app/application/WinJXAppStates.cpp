/*
 * Moves the application from one top-level state to the next. A request closes the popups, and a
 * real change then records crash values, gives up the old framework screen, stores the new state
 * and runs its entry step. Listeners are told last, so they find the state stored and its entry
 * step done. The services are optional pointers, and a null one skips the step that needs it.
 */
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/WeeklyLeaderboardHost.h"
#include "app/application/WinJXApp.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"

namespace Tavo {

void WinJXApp::DropCurrentScreen()
{
    if (!mCurrentScreen)
        return;
    // The members are cleared before the widget is handed over, so code that runs during the
    // deletion finds no current screen. The local pointer keeps the object reachable for the
    // comparison and the delete.
    IFrameworkScreen* screen = mCurrentScreen;
    mCurrentScreen = nullptr;
    mDailyChallengeScreen = nullptr;
    if (screen == mGameScreen)
        mGameScreen = nullptr;
    SafeDeleteWidget(screen);
}

// Popups close even when the requested state is the current one. In that case nothing else
// happens: no crash values, no new screen, no event.
void WinJXApp::SetGameState(int32_t state)
{
    if (mServices.screens)
        mServices.screens->CloseAllPopups();
    if (state == mSceneState.gameState)
        return;
    SwitchGameState(state);
}

void WinJXApp::SwitchGameState(int32_t state)
{
    // A crash report names the rare gem the player had on when the screen changed.
    const std::string rareGem = mServices.rareGems ? mServices.rareGems->GetActiveRareGem() : std::string();
    // An empty name leaves the earlier value standing, so RareGemUsed keeps the last gem seen
    // while CurrentRareGem below goes empty. With gem A in one switch and none in the next, they
    // read A and empty.
    if (!rareGem.empty())
        SetCrashReportValue("RareGemUsed", rareGem, true);
    SetCrashReportValue("CurrentRareGem", rareGem, true);
    SetCrashReportValue("CurrentState", GetGameStateName(state), true);
    // Must run before the assignments below, while gameState still holds the state being left.
    SetCrashReportValue("PrevState", GetGameStateName(mSceneState.gameState), true);

    DropCurrentScreen();
    mSceneState.previousState = mSceneState.gameState;
    mSceneState.gameState = state;
    // DropCurrentScreen returns early without a current screen and clears this pointer only when
    // it was that screen, so it is reset here for the remaining cases.
    mGameScreen = nullptr;
    // Between rounds the boost configuration a reply cached meanwhile is read.
    if (state == kStateMainMenu || state == kStateBoosts)
        RefreshBoostConfig();
    EnterGameState(state);

    mStateChangeEvent.Fire(mSceneState);
    // Only the daily challenge yields a text, so entering any other state empties the member and
    // sends no message. The message carries the member's address.
    mSceneChangeText = state == kStateDailyChallenge ? "DailyChallenge" : "";
    if (!mSceneChangeText.empty())
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(kMsgSceneChanged, &mSceneChangeText);
    if (mServices.screens)
        mServices.screens->UpdateToasters();
}

// Expects the old screen to be dropped already: the branches overwrite mCurrentScreen without
// deleting it. States shown through the scene manager leave it null.
void WinJXApp::EnterGameState(int32_t state)
{
    IAppScreens* screens = mServices.screens;
    IFrameworkScreenFactory* factory = mServices.screenFactory;
    switch (state) {
    case kStateCoppa:
        if (screens) screens->ShowView("CoppaView", -1);
        break;
    case kStateCcpa:
        if (screens) screens->ShowView("CCPAView", -1);
        break;
    case kStateLoading:
        if (screens) screens->ShowView("Loading", -1);
        break;
    case kStateTutorialIn:
        if (screens) screens->ShowView("TutorialView", -1);
        break;
    case kStateBoosts:
        if (screens) screens->ShowView("BoostLoadOutView", -1);
        // The round's groups stream in while the player chooses boosts.
        if (mServices.resources) mServices.resources->PrefetchGroups(kGameResourceGroups);
        break;
    case kStateMainMenu:
        if (screens) screens->ChangeScene("MainMenu");
        if (mWeekly) mWeekly->RequestLeaderboard();
        // The loadout's boost art streams in while the menu is in front, so that the menu's PLAY
        // opens the loadout without reading the bundle in the frame of its tap.
        if (mServices.resources)
            mServices.resources->PrefetchGroups(
                BoostAssets::GetInstance().GetMenuArtGroups(BoostManager::GetInstance()));
        break;
    case kStateGame:
    case kStateReplayGame:
        // The groups load before the factory builds the screen, and they load even when there is
        // no factory.
        LoadGameResourceGroups();
        if (factory) {
            mGameScreen = factory->CreateGameScreen(mProxy, state == kStateGame ? 0 : 1);
            mCurrentScreen = mGameScreen;
        }
        break;
    case kStateGameOver:
        if (mServices.resources)
            mServices.resources->UnloadGroups({"EXP_RAREGEM_RIVERE", "EXP_RAREGEM_RIVERE_3X", "EXP_RAREGEM_VOZEVOR",
                                               "EXP_RAREGEM_VOZEVOR_3X", "EXP_RAREGEM_PHOENIX",
                                               "EXP_RAREGEM_ZIROROVOR", "EXP_RAREGEM_PHOENIX_3X"});
        UnloadGameResourceGroups();
        BoostAssets::GetInstance().UnloadEquippedGameArt(BoostManager::GetInstance());
        if (screens) screens->PushScene("GameEnd");
        break;
    case kStateStats:
        if (factory)
            mCurrentScreen = factory->CreateStatsScreen(mProxy);
        break;
    case kStateRareGemOffer:
        if (mRareGemOffers)
            mRareGemOffers->OnOfferStateEntered();
        break;
    case kStateDailyChallenge:
        // A failed load is only logged, and the screen is still created.
        if (!LoadDailyChallengeAssets())
            ConnectionLog::LogInfo(__LINE__, "DailyChallenge", "the page's resource groups did not load");
        if (factory) {
            mDailyChallengeScreen = factory->CreateDailyChallengeScreen(mProxy);
            mCurrentScreen = mDailyChallengeScreen;
        }
        break;
    default:
        break;
    }
}

} // namespace Tavo
