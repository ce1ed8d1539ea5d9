/*
 * Wires the in-app browser's events pages to the running application and carries out the action
 * links their pages send back. The first function fills a host with services and callbacks and
 * gives the slot an events view that owns it. A link comes back through that host's processAction
 * into the second function, which builds a fresh set of hooks and lets a web-view action parse the
 * link and call them. The message center's pages enter by the same second function, so a hook
 * changed there changes both.
 */
#include "app/program/liveops/ProgramEventsWebView.h"

#include <memory>

#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/WinJXApp.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/liveops/actions/WebViewAction.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

void MakeProgramEventsWebView(WinJXApp& app, AppFeatureSlot<EventsWebView>& events)
{
    // Data, platform and sound are taken once, here, so they must be in place before this step;
    // the callbacks below ask the application each time they run.
    const WinJXAppServices& services = app.GetServices();
    EventsWebViewHost host;
    host.data = services.data;
    host.platform = services.platform;
    host.sound = services.sound;
    host.isThrottleEnabled = HookOf(services.isThrottleEnabled);
    host.isNetworkReachable = HookOf(services.isNetworkReachable);
    host.isRareGemAvailable = HookOf(services.isRareGemAvailable);
    host.isContentReady = [&app] { return app.IsContentReady(); };
    host.setBrowserOpen = [&app](bool open) { app.SetBrowserOpen(open); };
    host.clearEventsPageFlag = [&app] { app.SetEventsPageFlag(false); };
    // Opening the events page leaves the tournament the player was looking at.
    host.clearCurrentTour = [&app] {
        // The slot of the tournaments stays empty without a network service, and then there is
        // nothing to leave.
        if (TourFeature* tournaments = app.GetTourFeature())
            tournaments->GetController().ClearCurrentTour();
    };
    host.processAction = [&app](const std::string& action, const std::string& pageUrl) {
        RunWebPageAction(app, action, pageUrl);
    };
    events.Set(std::make_unique<EventsWebView>(std::move(host)));
}

void RunWebPageAction(WinJXApp& app, const std::string& action, const std::string& pageUrl)
{
    const WinJXAppServices& services = app.GetServices();
    WebViewActionServices actions;
    if (services.data)
        actions.allowedPageHosts = {TavoURL(services.data->GetWebPagesUrl()).GetHost()};
    // Appended after the assignment above, which replaces the whole list. Without connected data
    // the list holds the application's page hosts alone.
    actions.allowedPageHosts.insert(actions.allowedPageHosts.end(), services.pageHosts.begin(),
                                    services.pageHosts.end());
    actions.queueWalletSync = [&app](bool updateQuestProgress) {
        if (app.GetServices().data)
            app.GetServices().data->QueueWalletSync(updateQuestProgress);
    };
    actions.setGameState = [&app](int state) { app.SetGameState(state); };
    actions.setReturn = [&app](const std::string& path, const std::string& gem) {
        if (EventsWebView* events = app.GetEventsWebView())
            events->SetReturn(path, gem);
    };
    actions.profileFlag = [](const std::string& flag) { return FeatureCalls::ProfileFlag(flag); };
    actions.showPopup = [&app](const std::string& title, const std::string& message) {
        if (!app.GetServices().screens)
            return;
        GenericPopupInfo popup;
        popup.title = title;
        popup.message = message;
        app.GetServices().screens->ShowGenericPopup(popup);
    };
    // The main menu's pages and the rare-gem offer go as the action words take them.
    actions.setMainMenuPage = [](int page) { GetInterstitialActionServices().setMainMenuPage(page); };
    actions.hasMainMenu = [] { return GetInterstitialActionServices().hasMainMenu(); };
    // The live operations' hook turns the menu's own pages for page 1 and its leaderboard pages
    // for any other: (1, 2) calls ScrollToPage(2), (0, 2) calls ScrollToLeaderboardPage(2).
    actions.scrollMainMenu = [](int page, int mode) { GetInterstitialActionServices().scrollMainMenu(page, mode); };
    actions.showTournamentLockedTip = [] { GetInterstitialActionServices().showTournamentLockedTip(); };
    actions.setNextOfferRareGem = [](const std::string& gem) {
        GetInterstitialActionServices().setNextOfferRareGem(gem);
    };
    // The offer number passes through unchanged, whereas the live operations' own word picks
    // between kGrantOffer and 0.
    actions.proceedToPreGame = [&app](int offer) {
        if (IRareGemOffers* offers = app.GetRareGemOffers())
            offers->ProceedToPreGame(offer);
    };
    actions.trackTournamentLogin = [&app] {
        TourFeature* tournaments = app.GetTourFeature();
        // Without the tournaments the event is still sent, with an empty tournament id.
        TrackTourAction("FTUE_FBLOGIN", "TOURNAMENT_FTUE",
                        tournaments ? tournaments->GetController().GetCurrentTourId() : std::string());
    };
    actions.startLogin = [] { GetFeatureServices().startSocialLogin(); };
    // The name stands on the player's record; it is saved with the player data.
    actions.setPlayerName = [&app](const std::string& name) {
        PlayerDataCache* player =
            app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
        // With no player data or no current record the name is dropped; nothing is written to disk
        // here.
        if (PlayerRecord* record = player ? UserTracker(*player).GetCurrentUser() : nullptr)
            record->mName = name;
    };
    // Runs last, once the hosts and hooks above are all filled in.
    WebViewAction(actions).parseAndProcessAction(action, pageUrl);
}

}  // namespace Tavo
