/*
 * Runs the feature promotions and gives the interstitial actions their way into the game.
 * StartLiveOps makes the promotion manager, publishes it through RunningPromos and hangs two hooks
 * on the main menu; ApplyLiveOpsClientConfig then feeds it the client configuration. Promotions
 * come back out as popups through ShowLiveOpsPopup. StopLiveOps removes the hooks and the
 * published pointer before it destroys the manager.
 */
#include <chrono>
#include <memory>
#include <string>

#include "TavoAppFramework/app/UserFolders.h"
#include "game/app/AppLiveOps.h"
#include "game/app/WinJXApp.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/liveops/promos/FeaturePromoPopupManager.h"
#include "game/features/liveops/screens/LiveOpsPopups.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/menus/MainMenuServices.h"

namespace Tavo {

namespace {
// The promotions of the running application; null before StartLiveOps and after StopLiveOps.
FeaturePromoPopupManager*& RunningPromos()
{
    // Returned by reference, so that StartLiveOps and StopLiveOps can assign to it through the
    // call. It does not own the manager; mFeaturePromos does.
    static FeaturePromoPopupManager* promos = nullptr;
    return promos;
}

// Server times are seconds since 1970.
double LiveOpsNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void ShowLiveOpsPopup(const char* view, const std::shared_ptr<ServerMessage>& message)
{
    // Without a scene manager the message is dropped, not queued.
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ShowPopup(view, std::make_shared<ServerMessageViewData>(message));
}

// The action words reach the game through the screens' feature services, read when they run.
InterstitialActionServices AppActionServices()
{
    InterstitialActionServices s;
    s.profileFlag = [](const std::string& flag) { return FeatureCalls::ProfileFlag(flag); };
    s.gameState = [] { return FeatureCalls::GameState(); };
    s.setGameState = [](int state) {
        // The services are looked up when the action runs, so a hook set or cleared after
        // StartLiveOps still counts. An empty hook makes the action do nothing.
        if (GetFeatureServices().setGameState)
            GetFeatureServices().setGameState(state);
    };
    s.hasMainMenu = [] { return FeatureCalls::GameState() == 6; };
    s.networkAvailable = [] {
        // A missing reachability check counts as online, unlike the other yes-or-no hooks here,
        // where a missing one counts as no.
        return !GetFeatureServices().isNetworkReachable || GetFeatureServices().isNetworkReachable();
    };
    s.openStore = [](const std::string& tab, const std::string& source, int) {
        if (GetFeatureServices().openStore)
            GetFeatureServices().openStore(tab, source);
    };
    s.dailyChallengeReady = [] {
        return GetFeatureServices().isDailyChallengeEnabled && GetFeatureServices().isDailyChallengeEnabled();
    };
    s.openDailyChallenge = [] {
        if (GetFeatureServices().enterDailyChallenge)
            GetFeatureServices().enterDailyChallenge();
    };
    s.questAvailable = [] { return GetFeatureServices().isQuestsEnabled && GetFeatureServices().isQuestsEnabled(); };
    s.openQuestBoard = [] {
        if (GetMainMenuServices().tryOpenQuestBoard)
            GetMainMenuServices().tryOpenQuestBoard();
    };
    s.startLogin = [] {
        if (GetFeatureServices().startSocialLogin)
            GetFeatureServices().startSocialLogin();
    };
    s.playerLoggedIn = [] { return GetFeatureServices().isSocialLoggedIn && GetFeatureServices().isSocialLoggedIn(); };
    // The flag is not used: 0 is passed in each case, which the hook set by StartSpinBoard turns
    // into OpenSpinBoard(false).
    s.openSpinBoard = [](bool) {
        if (GetFeatureServices().openSpinBoard)
            GetFeatureServices().openSpinBoard(0);
    };
    // True as soon as the openSpinBoard hook is set, which StartSpinBoard does and StopSpinBoard
    // undoes.
    s.spinBoardCatalogueLoaded = [] { return static_cast<bool>(GetFeatureServices().openSpinBoard); };
    s.showPopup = [](const std::string& view, int) {
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ShowPopup(view);
    };
    return s;
}
}  // namespace

void ApplyLiveOpsClientConfig(const StructuredData& reply)
{
    // A configuration that arrives while no manager is published is dropped, so it has to be
    // applied after StartLiveOps to take effect.
    if (FeaturePromoPopupManager* promos = RunningPromos())
        promos->ParseConfig(reply.GetRoot());
}

void WinJXApp::StartLiveOps()
{
    RegisterLiveOpsScreenReaders();
    SetInterstitialActionServices(AppActionServices());
    // Without user folders the screen readers and action services stay registered, but there is no
    // promotion manager and the menu hooks are not set.
    if (!GetUserFolders())
        return;
    FeaturePromoManagerServices promos;
    promos.serverNow = &LiveOpsNow;
    promos.documentsFolder = GetUserFolders()->GetDocumentsFolder();
    promos.controllers.showPopup = [](const std::shared_ptr<FeaturePromoMessage>& message) {
        ShowLiveOpsPopup(LiveOpsViews::kFeaturePromo, message);
    };
    mFeaturePromos = std::make_unique<FeaturePromoPopupManager>(std::move(promos));
    // The configuration reply is handled by a free function without access to the application, so
    // the manager is published here.
    RunningPromos() = mFeaturePromos.get();
    MainMenuServices& menu = GetMainMenuServices();
    menu.setFeaturePromoAllowed = [this](bool allowed) {
        if (mFeaturePromos)
            mFeaturePromos->SetCanSurface(allowed);
    };
    // Both hooks test mFeaturePromos at each call; with no manager this one answers that no
    // promotion was shown.
    menu.tryShowFeaturePromo = [this] { return mFeaturePromos && mFeaturePromos->TryShowPromo(); };
}

void WinJXApp::StopLiveOps()
{
    MainMenuServices& menu = GetMainMenuServices();
    // The menu services are reached through a global accessor and these hooks capture this, so
    // they must not stay behind after the stop.
    menu.setFeaturePromoAllowed = nullptr;
    menu.tryShowFeaturePromo = nullptr;
    // Cleared before the reset, or ApplyLiveOpsClientConfig could reach a destroyed manager.
    RunningPromos() = nullptr;
    mFeaturePromos.reset();
    SetInterstitialActionServices({});
}

} // namespace Tavo
