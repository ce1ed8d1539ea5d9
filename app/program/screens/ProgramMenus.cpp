#include "app/program/screens/ProgramMenus.h"

#include <algorithm>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/ads/tracking/CustomTracking.h"
#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "app/application/parts/EventsWebView.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/ftue/flows/FtueFlags.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/meta/RateMyAppManager.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/StoreController.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/base/GameObjective.h"
#include "game/ingame/board/SoundHandler.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "game/features/leaderboards/screens/TourLeaderboardPanel.h"
#endif
#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"
#include "game/data/CommonDataCache.h"
#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/dailychallenge/DailyChallengeEntry.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourLeaderboard.h"
#include "game/features/tournaments/screens/TourModeChooser.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "app/program/accounts/ProgramConsent.h"
#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/screens/ProgramMenuCheats.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "app/program/screens/ProgramRoundExits.h"
#include "app/program/round/ProgramRoundReports.h"
#include "app/program/base/ProgramSettingsHooks.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/ToasterManager.h"
#include "game/screens/gameend/GameEndServices.h"
#include "game/screens/menus/MainMenuServices.h"
#include "app/application/parts/UpdateDialogManager.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/screens/menus/MenuFrame.h"
#include "app/program/screens/ShellScreens.h"
#include "game/screens/common/ArtFrameNames.h"

namespace Tavo {

ProgramMenus::ProgramMenus(WinJXApp& app, ShellScreens& screens) : mApp(app), mScreens(screens)
{
    Install();
}

ProgramMenus::~ProgramMenus()
{
    GetFeatureServices() = FeatureServices();
    GetMainMenuServices() = MainMenuServices();
    GetMainMenuServices().showPendingRatePrompt = [] { return RateMyAppManager::GetInstance().ShowIfPending(); };
    // The main menu's view may unload after this, at the program's end: no downloader is left to
    // tell that it went.
    GetMainMenuServices().setDownloaderMenuOnTop = [](bool) {};
    GetGameEndServices() = GameEndServices();
    ToasterManager::ResetInstance();
}

int64_t ProgramMenus::Balance(int currency) const
{
    if (currency < 0 || currency >= 4) return 0;
    // The accounts hold the balance: the server's totals and every change made on the device.
    return CurrencyManager::GetInstance().GetBalance(currency) + mPending[currency];
}

void ProgramMenus::Install()
{
    FeatureServices& f = GetFeatureServices();
    f = FeatureServices();
    f.gameState = [this] { return mApp.GetGameState(); };
    f.gameStateName = [this] { return GetGameStateName(mApp.GetGameState()); };
    f.setGameState = [this](int state) { mApp.SetGameState(state); };
    f.proceedToPreGame = [this](int mode) {
        if (IRareGemOffers* offers = mApp.GetRareGemOffers())
            offers->ProceedToPreGame(mode);
    };
    InstallRoundExits(f, mApp, mScreens);
    // Until the tutorial starts (and in a run without it) no flow runs; once it has started it
    // answers these itself.
    f.isTutorialFlowRunning = [] {
        const FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->IsFlowRunning();
    };
    f.isFreeChestTutorialCurrent = [] {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->IsFreeMysteryChestFlowPending() && ftue->IsFreeMysteryChestFlowCurrent();
    };
    f.currentTutorialFlow = [] {
        const FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->GetCurrentFlow() != nullptr ? ftue->GetCurrentFlow()->GetName() : std::string();
    };
    // Without the tutorial (a run that skips it, or before it starts) the player's profile still
    // says which kind of player this is and which flows are done: the spin board's premium offer
    // waits on them.
    f.tutorialUserKind = [this] {
        if (const FTUEManager* ftue = FTUEManager::GetInstance()) return ftue->GetUserType();
        const GameProfileSetting& profile = mScreens.GetProfile();
        return FtueUserType(profile.mTutorialFlags, profile.GetFlag(FtueKey::kIsNewUser), mApp.IsTutorialSeen());
    };
    f.isTutorialFlowCompleted = [this](const std::string& flow) {
        if (FTUEManager* ftue = FTUEManager::GetInstance()) return ftue->GetFlowFlag(flow) == '1';
        const GameProfileSetting& profile = mScreens.GetProfile();
        const int32_t kind =
            FtueUserType(profile.mTutorialFlags, profile.GetFlag(FtueKey::kIsNewUser), mApp.IsTutorialSeen());
        return FtueFlowFlag(profile.mTutorialFlags, kind, flow) == '1';
    };
    // Without the tutorial no flow counts rounds towards an unlock.
    f.tutorialRoundsToUnlock = [](const std::string& unlockFlag) {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr ? ftue->GetRoundsToUnlock(unlockFlag) : -1;
    };
    // No tutorial, no step of the spin board's flow taken.
    f.tutorialSpinBoardStep = [] {
        const FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr ? ftue->premiumBoardStepCount : 0;
    };
    f.busyCount = [this] { return mApp.GetOpenDialogCount(); };
    // The application's game-paused flag is the in-game display's: the board stands still while
    // it is raised.
    f.setGamePaused = [](bool paused) { HudCalls::SetGamePaused(paused); };
    f.isNetworkReachable = [this] { return mApp.IsNetworkReachable(); };
    InstallSettingsHooks(f, mApp, ProgramLinks::ForThisRun());
    f.displayVersion = [] { return std::string("1.0"); };
    f.buildNumber = [] { return 1; };
    // The screens' telemetry goes to the game's custom tracking.
    f.trackCustomEvent = [](int type, const std::vector<std::pair<int, std::string>>& slots) {
        TrackCustomSlots(type, slots);
    };
    // The profile's own keys are saved with the player data when they change; other keys are kept
    // beside it for the run.
    f.profileFlag = [this](const std::string& key) {
        if (mScreens.GetProfile().GetFlag(key)) return true;
        auto it = mFlags.find(key);
        return it != mFlags.end() && it->second;
    };
    f.setProfileFlag = [this](const std::string& key, bool value) {
        GameProfileSetting& profile = mScreens.GetProfile();
        const bool before = profile.GetFlag(key);
        if (!profile.SetFlag(key, value))
            mFlags[key] = value;
        else if (before != value)
            mScreens.SaveProfile();
    };
    f.profileNumber = [this](const std::string& key, double fallback) {
        auto it = mNumbers.find(key);
        return mScreens.GetProfile().GetNumber(key, it != mNumbers.end() ? it->second : fallback);
    };
    // The profile announces a new opacity (message 16); the background follows it.
    f.setProfileNumber = [this](const std::string& key, double value) {
        GameProfileSetting& profile = mScreens.GetProfile();
        const double before = profile.GetNumber(key, 0.0);
        if (!profile.SetNumber(key, value))
            mNumbers[key] = value;
        else if (before != profile.GetNumber(key, 0.0))
            mScreens.SaveProfile();
    };
    f.playerValue = [this](const std::string& key) {
        auto it = mPlayer.find(key);
        return it != mPlayer.end() ? it->second : int64_t{0};
    };
    f.setPlayerValue = [this](const std::string& key, int64_t value) { mPlayer[key] = value; };
    f.registryFlag = [this](const std::string& key) {
        bool value = false;
        return mApp.RegistryReadBool(key, value) && value;
    };
    f.setRegistryFlag = [this](const std::string& key, bool value) { mApp.RegistryWriteBool(key, value); };
    // The menus switch the process's music (1: the menu music) and ask whether it is paused.
    f.setMusic = [](int music) { SoundHandler::GetInstance().SetMusic(music); };
    f.isMusicPaused = [] { return SoundHandler::GetInstance().IsMusicPaused(); };
    // The volume sliders set the application's levels (the sound layer's volume parameters) and
    // switch the music bus; the screens keep the volumes in the player's profile, saved here.
    f.setMusicVolume = [this](float volume) { mApp.SetMusicVolume(volume); };
    f.setSfxVolume = [this](float volume) { mApp.SetSfxVolume(volume); };
    f.setMusicBus = [this](bool on) { mApp.SetMusicBusMuted(!on); };
    f.saveProfile = [this] { mScreens.SaveProfile(); };
    f.currencyBalance = [this](int currency) { return Balance(currency); };
    f.addPendingAmount = [this](int currency, int64_t amount, bool announce) {
        if (currency < 0 || currency >= 4) return;
        mPending[currency] += amount;
        CLCurrencyPanel::BalanceChange change{currency, Balance(currency), announce};
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(36, &change);
    };

    // The tournaments the application made (looked up at each call: they come and go with it).
    f.isInTournamentMode = [] {
        TourFeature* tournaments = TourFeature::GetInstance();
        return tournaments != nullptr && tournaments->GetController().IsInTournamentMode();
    };

    // The daily challenge: unlocked by its tutorial flow (the profile's "dailychallengeunlocked"),
    // lit while the server switches it on.
    f.isDailyChallengeEnabled = [] {
        ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
        return challenge != nullptr && challenge->IsThrottleOn("dailyChallenge");
    };
    f.isDailyChallengeActive = [] {
        ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
        return challenge != nullptr && challenge->IsRunning();
    };
    f.enterDailyChallenge = [this] { OpenDailyChallengeFromMenu(mApp); };
    // The spin board: unlocked by its tutorial flow as well, reached through the controller the
    // application made.
    f.hasFreeSpin = [] {
        SpinBoardController* spinBoard = SpinBoardController::GetInstance();
        return spinBoard != nullptr && spinBoard->HasFreeSpinAvailable();
    };
    f.openSpinBoard = [](int source) {
        if (SpinBoardController* spinBoard = SpinBoardController::GetInstance()) spinBoard->OpenSpinBoard(source != 0);
    };
    f.isSocialLoggedIn = [this] {
        ProgramRareGems* gems = mScreens.GetRareGems();
        return gems != nullptr && gems->IsSocialLoggedIn();
    };
    // The settings' login offers the social connect popup (the age restriction's popup for a
    // player it bars); their log-out puts the equipped rare gem back and ends the session on the
    // device and, through the social driver, on the server.
    f.showSocialConnect = [this] { mApp.ShowFacebookConnect(false); };
    f.socialLogout = [this] {
        if (ProgramRareGems* gems = mScreens.GetRareGems()) gems->Tracker().EquipRareGem("", 0, InventoryEntryKey());
        if (auto* connected = dynamic_cast<ProgramConnectedData*>(mApp.GetServices().data)) connected->LogOut();
    };
    f.clearEquippedRareGem = [this] {
        if (ProgramRareGems* gems = mScreens.GetRareGems()) gems->Tracker().EquipRareGem("", 0, InventoryEntryKey());
    };
    f.reportTutorialEvent = [this](int32_t type, int32_t parameter) {
        if (auto* connected = dynamic_cast<ProgramConnectedData*>(mApp.GetServices().data))
            connected->ReportTutorialEvent(type, parameter);
    };
    f.reportUiBehavior = [this](const std::string& type, const std::string& sub1, const std::string& sub2) {
        mApp.ReportUIBehavior(type, sub1, sub2);
    };

    // Server links (a toaster's) run through the interstitial actions; a word none knows is
    // refused and runs nothing.
    f.canExecuteAction = [](const std::string& command) {
        return InterstitialActionRegistry::GetInstance().CanExecuteAction(command);
    };
    f.executeAction = [](const std::string& command) {
        if (!InterstitialActionRegistry::GetInstance().ExecuteAction(command))
            ConnectionLog::LogInfo(__LINE__, "Menus", "the link did not run: " + command.substr(0, 80));
    };
    InstallConsentServices(f, mApp);

    GetMainMenuServices() = MainMenuServices();
    GetMainMenuServices().showPendingRatePrompt = [] { return RateMyAppManager::GetInstance().ShowIfPending(); };
    InstallPrivacyStatus(GetMainMenuServices(), mApp);
    // The menu's prompt after a few rounds opens the social connect screen (the age restriction's
    // popup for a player it bars).
    GetMainMenuServices().showSocialConnect = [this] { mApp.ShowFacebookConnect(true); };
    // The connected data asks the character, finisher and notification configurations as soon as
    // the client configuration is applied. After a failed one, the first main menu lets it apply
    // their cached replies and settle the spin boards instead (the message the menu then sends).
    GetMainMenuServices().releaseDeferredConfigRequests = [this] {
        auto* connected = dynamic_cast<ProgramConnectedData*>(mApp.GetServices().data);
        return connected != nullptr && connected->ReleaseCachedConfigs();
    };
    // A forced update the server answered stays on the main menu: closed, it shows again, so
    // the player cannot play on this client.
    GetMainMenuServices().isForcedUpdatePending = [this] { return mApp.IsForcedUpdate(); };
    // The content downloader installs while the menu is in front, and the menu tells of content
    // a restart installed.
    GetMainMenuServices().setDownloaderMenuOnTop = [this](bool onTop) { mApp.SetContentMenuOnTop(onTop); };
    GetMainMenuServices().takeDownloadCompleted = [this] { return mApp.TakeContentInstalledNotice(); };
    GetMainMenuServices().showDownloadSuccess = [this] { mApp.ShowContentDownloadSuccess(); };
    GetMainMenuServices().contentCheckState = [this] { return mApp.GetContentState(); };
    GetMainMenuServices().showForcedUpdate = [this] {
        UpdateDialogManager::GetInstance().ShowForcedUpdate(NarrowToWideString(mApp.GetForcedUpdateMessage()),
                                                           mApp.GetForcedUpdateUrl());
    };
    GetMainMenuServices().trackTourAction = [](const std::string& action, const std::string& screen,
                                               const std::string& detail) { TrackTourAction(action, screen, detail); };
    GetMainMenuServices().clearCurrentTournament = [] {
        if (TourFeature* tournaments = TourFeature::GetInstance())
            tournaments->GetController().ClearCurrentTour();
    };
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    InstallMainMenuCheats(GetMainMenuServices().cheats, mApp);
#endif
    // Tournaments open with their tutorial flow; the main menu's game-mode chooser turns between
    // the weekly leaderboard and the tournament lobby.
    GetMainMenuServices().attachModeChooser = [](cocos2d::Node* node, std::function<void()> toLeaderboard,
                                                 std::function<void()> toTournaments) {
        if (auto* chooser = dynamic_cast<CLGameplayMode*>(node))
            chooser->SetModeCallbacks(std::move(toLeaderboard), std::move(toTournaments));
    };
    // The menu's daily-challenge badges: free to retry (a current challenge whose retry costs
    // nothing) or the alert (a free retry waits or the challenge is not yet played).
    GetMainMenuServices().dailyChallengeEntry = [] {
        MainMenuServices::DailyChallengeEntryState state;
        ProgramDailyChallenge* program = ProgramDailyChallenge::GetInstance();
        if (program == nullptr) return state;
        DailyChallenge& challenge = program->GetDailyChallenge();
        state.needsRefresh = challenge.NeedsRefresh();
        if (state.needsRefresh) return state;
        state.freeToRetry = !challenge.GetCurrentId().empty() && challenge.GetCurrentEntry().retryCost == 0;
        state.hasCommonData = true;
        DailyChallengeUserState user(program->GetPlayerData());
        state.freeRetryOrUnplayed = program->GetCommonData().mHasFreeDailyChallenge ||
                                    user.GetAttemptsMade(user.GetCurrentChallengeGuid()) == 0;
        return state;
    };
    // The menu opens the spin board by itself only after the player has been through the spin
    // board's unlock flow; a run without the tutorial has no record of it and never does.
    GetMainMenuServices().isDailySpinTutorialDone = [] {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->IsDailySpinFlowCompleted();
    };
    // Quest toasters show only while the server switches quests on.
    f.isQuestsEnabled = [] {
        VKQFeature* quests = VKQFeature::GetInstance();
        return quests != nullptr && quests->GetController().IsQuestsEnabled();
    };
    // Once a day the quest board opens by itself from the main menu while a task is unfinished.
    GetMainMenuServices().tryOpenQuestBoard = [] {
        VKQFeature* quests = VKQFeature::GetInstance();
        return quests != nullptr && quests->GetController().TryOpenFromMainMenu();
    };
    GetMainMenuServices().isQuestBoardAwaited = [] {
        VKQFeature* quests = VKQFeature::GetInstance();
        return quests != nullptr && quests->GetController().IsAutoOpenAwaited();
    };
    GameEndServices& g = GetGameEndServices();
    g = GameEndServices();
    g.showRatePrompt = [] { RateMyAppManager::GetInstance().ShowIfPending(); };
    // The score goes out as the social session's request; without one the results screen says
    // nothing was posted.
    g.postScore = [this](const std::string& title, const std::string& message) {
        return mScreens.PostScore(title, message);
    };
    g.lastRound = [this] {
        const RoundResults& last = mScreens.GetLastRound();
        RoundResultRecord record;
        record.score = last.score;
        record.coinsEarned = last.coins;
        // The score to beat is the player's high score as kept across runs, or this run's best
        // where the player data has not taken it yet.
        record.highScore = last.best;
        // The objective the round counted, as its board registered it.
        if (!GameObjectiveTracker::GetObjectiveLabel().empty())
            record.objectiveHeader = GameObjectiveTracker::GetObjectiveLabel();
        record.objectiveIcon = GameObjectiveTracker::GetObjectiveKey();
        record.objectiveValue = last.objective;
        if (const ProgramRoundReports* reports = mScreens.GetRoundReports()) {
            reports->FillResults(record);
            record.highScore = std::max(record.highScore, reports->CurrentHighScore());
        }
        if (ProgramRareGems* gems = mScreens.GetRareGems())
            record.rareGem = gems->GetLastRoundGem();
        return record;
    };
    // The boosts as the round played them, at the levels it played them.
    g.equippedBoost = [this](int slot) {
        const ProgramRoundReports* reports = mScreens.GetRoundReports();
        return reports ? reports->GetRoundBoost(slot).name : std::string();
    };
    // The round's boost icons are the default resources' sheet, loaded when the round opened.
    g.boostIconFrame = [](const std::string& boost) { return ArtFrameNames::BoostIconFrame(boost, "active"); };
    // The rare gem's picture is the menu pictures' sheet's, by the gem's name.
    g.rareGemIconFrame = [](const std::string& gem) { return ArtFrameNames::RareGemIconFrame(gem); };
    // A contest's objective: its picture in the same sheet; the rare gem's own objective (its
    // dudu destroyed) is named by the gem and shows the gem's picture.
    g.objectiveIconFrame = [](const std::string& objective) {
        const std::string frame = ArtFrameNames::ObjectiveIconFrame(objective);
        return frame.empty() ? ArtFrameNames::RareGemIconFrame(objective) : frame;
    };
    g.boostLevel = [this](const std::string& boost) {
        const ProgramRoundReports* reports = mScreens.GetRoundReports();
        for (int slot = 0; reports && slot < 3; ++slot)
            if (reports->GetRoundBoost(slot).name == boost)
                return static_cast<int>(reports->GetRoundBoost(slot).level);
        return 0;
    };
    g.boostMaxLevel = [](const std::string& boost) { return BoostManager::GetInstance().GetMaxLevel(boost); };
    g.resetRoundStats = [this] {
        if (ProgramRoundReports* reports = mScreens.GetRoundReports())
            reports->ResetResultStats();
    };
    // After a round with a rare gem a logged-in player may share it.
    g.isRareGemShareFlagSet = [this] {
        ProgramRareGems* gems = mScreens.GetRareGems();
        return gems != nullptr && gems->IsShareFlagSet();
    };
    // The events page after a round, through the application's events view.
    g.eventsReturnPath = [this] {
        const EventsWebView* events = mApp.GetEventsWebView();
        return events ? events->GetReturnPath() : std::string();
    };
    g.eventsReturnGem = [this] {
        const EventsWebView* events = mApp.GetEventsWebView();
        return events ? events->GetReturnGem() : std::string();
    };
    g.clearEventsReturn = [this] {
        if (EventsWebView* events = mApp.GetEventsWebView())
            events->SetReturn(std::string(), std::string());
    };
    g.isEventsPageOffered = [this] { return mApp.IsEventsPageAvailable(); };
    g.openEventsPath = [this](const std::string& path) {
        EventsWebView* events = mApp.GetEventsWebView();
        if (!events || !events->OpenEventsPath(path))
            ConnectionLog::LogInfo(__LINE__, "Events", "the events page could not be opened after the round");
    };
    InstallGameEndTournamentHooks(g);
    ToasterManager::InstallScreenHooks();
}

void ProgramMenus::InstallGameEndTournamentHooks(GameEndServices& g)
{
    // The tournaments and the player data the application made, looked up at each call.
    auto controller = []() -> TourController* {
        TourFeature* tournaments = TourFeature::GetInstance();
        return tournaments ? &tournaments->GetController() : nullptr;
    };
    auto board = []() -> TourLeaderboard* {
        TourFeature* tournaments = TourFeature::GetInstance();
        return tournaments ? tournaments->GetLeaderboards().GetCurrentTourLeaderboard() : nullptr;
    };
    g.tourId = [controller] { return controller() ? controller()->GetCurrentTourId() : std::string(); };
    g.tourTimeLeft = [controller] {
        const auto tour = controller() ? controller()->GetCurrentTourInfo() : nullptr;
        return tour ? tour->GetTimeLeftText() : std::string();
    };
    g.tourState = [controller] {
        const auto tour = controller() ? controller()->GetCurrentTourInfo() : nullptr;
        return tour ? tour->GetState() : -1;
    };
    g.canPlayCurrentTour = [controller] { return controller() && controller()->CanPlayCurrentTour(); };
    g.tourName = [controller] {
        const auto tour = controller() ? controller()->GetCurrentTourInfo() : nullptr;
        return tour ? tour->GetName() : std::string();
    };
    g.tourBestScore = [controller]() -> int64_t {
        TourController* tours = controller();
        if (tours == nullptr) return -1;
        const auto progress = tours->GetProgressHandler().GetUserProgress(tours->GetUserId());
        const auto info = progress ? progress->GetProgressInfo(tours->GetCurrentTourId()) : nullptr;
        return info ? info->score : -1;
    };
    g.leaveTournament = [controller] {
        TourController* tours = controller();
        if (tours == nullptr) return;
        TrackTourAction("TOURNAMENT_HOME", "GameEnd", tours->GetCurrentTourId());
        tours->ClearCurrentTour();
    };
    g.openTourLeaderboard = [] { ShowTourInfo(2); };
    g.tourLeaderboardFetchState = [board] { return board() ? board()->GetLoadState() : 2; };
    g.tourScorePostState = [board] { return board() ? board()->GetScorePostState() : 2; };
    g.refreshTourLeaderboard = [board] {
        TourFeature* tournaments = TourFeature::GetInstance();
        if (tournaments && board()) tournaments->GetLeaderboards().Refresh(*board());
    };
    g.isUserReportPending = [this] { return mApp.GetServices().data && mApp.GetServices().data->HasPendingUserReport(); };
    g.hasPendingUserData = [this] {
        PlayerDataCache* data = mApp.GetServices().playerData;
        return data != nullptr && data->GetUserReport().HasPendingData();
    };
    g.flushPendingUserReports = [this] {
        if (mApp.GetServices().data) mApp.GetServices().data->StartSequence("SEND_ROUND_REPORT");
    };
    g.trackTourError = [controller](int error) {
        TrackTourError(error, "GAME_END", controller() ? controller()->GetCurrentTourId() : std::string());
    };
}

} // namespace Tavo
