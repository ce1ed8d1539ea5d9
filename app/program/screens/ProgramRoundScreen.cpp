#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/screens/ProgramRoundScreen.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/GameStates.h"
#include "app/application/parts/IVtrKruspApplication.h"
#include "app/program/round/ProgramRoundReports.h"
#include "app/program/sound/ProgramSound.h"
#include "app/application/WinJXApp.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/actions/ActionModifyCellPropertiesNode.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigKeys.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/features/boosts/BoostConfig.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/content/ResourceGroupTrackers.h"
#include "game/core/support/GemColors.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"
#include "game/net/MetricsManager.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourInfo.h"
#include "game/features/tournaments/TourProgress.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/hud/CSGameView.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/features/liveops/targeting/ThrottleProvider.h"
#include "game/screens/common/CLToolTip.h"
#include "game/ingame/raregems/dynamic/VexPrestigeAnimation.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/view/GameScreen.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "app/program/round/ProgramBoosts.h"
#include "app/program/store/ProgramCurrencies.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "app/program/round/ProgramFinishers.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "app/program/screens/ShellScreens.h"
#include "game/screens/common/ArtFrameNames.h"

namespace Tavo {

namespace {

enum EngineTouchPhase { kEngineTouchBegan, kEngineTouchMoved, kEngineTouchEnded };

} // namespace

// The game screen as the in-game display sees it. The display may let go of its host only after
// its closing animation, later than the round's screen is gone: from then on the host answers
// that there is no board.
class ProgramHudHost : public IInGameHudHost {
public:
    explicit ProgramHudHost(GameScreen* screen) : mScreen(screen) {}
    void Forget() { mScreen = nullptr; }
    GameBoard* GetBoard() const override { return mScreen ? mScreen->GetBoard() : nullptr; }
    bool IsReplay() const override { return mScreen && mScreen->IsReplay(); }
    void CreateBoard(const TRect<int>& rect) override
    {
        if (mScreen)
            mScreen->CreateBoard(rect);
    }
    void PlaceBoardPoints(const HudBoardPoints& points) override
    {
        if (mScreen)
            mScreen->PlaceBoardPoints(points);
    }

private:
    GameScreen* mScreen;
};

namespace {

// The round on screen, which the in-game display's hooks ask (none between rounds).
const ProgramRoundScreen* sShownRound = nullptr;

const GameBoard* ShownBoard()
{
    const GameScreen* screen = sShownRound ? sShownRound->GetScreen() : nullptr;
    return screen ? screen->GetBoard() : nullptr;
}

// The colour of every cell, row by row (0 for an empty one).
std::string BoardColours(const KruspCore::KruspLogic& engine)
{
    std::string colours;
    for (int32_t i = 0; i < 64; ++i) {
        const KruspCore::Gem* gem = engine.GetGemAtIndex(i);
        colours += static_cast<char>('0' + (gem ? std::clamp(gem->GetColor(), 0, 9) : 0));
    }
    return colours;
}

// The contest the round plays in, as the board asks for it: the tournaments' controller's current
// contest, its objective and the player's score there.
class ProgramBoardTournament : public ITournamentService {
public:
    bool IsTournamentMode() const override { return Controller() && Controller()->IsInTournamentMode(); }
    std::string GetTournamentId() const override { return Controller() ? Controller()->GetCurrentTourId() : std::string(); }
    std::optional<int64_t> GetUserTournamentScore() const override
    {
        TourController* tours = Controller();
        if (tours == nullptr) return std::nullopt;
        const auto progress = tours->GetProgressHandler().GetUserProgress(tours->GetUserId());
        const auto info = progress ? progress->GetProgressInfo(tours->GetCurrentTourId()) : nullptr;
        return info ? std::optional<int64_t>(info->score) : std::nullopt;
    }
    std::pair<std::string, std::string> GetObjective() const override
    {
        const auto tour = Controller() ? Controller()->GetCurrentTourInfo() : nullptr;
        const auto objective = tour ? tour->GetObjective() : nullptr;
        if (!objective || objective->type.empty()) return {};
        // A colour name no gem has stays one, so the objective counts nothing.
        const std::string colour = objective->color > 0 ? KruspCore::GemColors().GetColorName(objective->color)
                                   : objective->color < 0 ? std::string("none")
                                                          : std::string();
        return {objective->type, colour};
    }

private:
    static TourController* Controller()
    {
        TourFeature* tournaments = TourFeature::GetInstance();
        return tournaments ? &tournaments->GetController() : nullptr;
    }
};

// The round's boosts as the board reports them: the in-round slots the boost manager filled for
// the round (the loadout, a challenge's own or a replayed round's) at their levels there.
class ProgramBoardBoosts : public IBoostInventory {
public:
    std::string GetEquippedBoostName(int slot) const override
    {
        return BoostManager::GetInstance().GetEquippedBoostName(slot, true);
    }
    int32_t GetBoostLevel(const std::string& name) const override
    {
        return std::max(0, BoostManager::GetInstance().GetBoostLevel(name, BoostManager::kLevelModeInRound));
    }
};

PlayerDataCache* RoundPlayerData()
{
    const WinJXApp* app = WinJXApp::GetInstance();
    return app ? app->GetServices().playerData : nullptr;
}

PlayerRecord* RoundPlayerRecord()
{
    PlayerDataCache* data = RoundPlayerData();
    return data ? UserTracker(*data).GetCurrentUser() : nullptr;
}

} // namespace

// ---- the board's services --------------------------------------------------------------------

int64_t ProgramBoardServices::GetHighScore() const
{
    const PlayerRecord* record = RoundPlayerRecord();
    return record ? record->mHighScore : 0;
}

void ProgramBoardServices::UpdateHighScoreLoadout()
{
    // A daily challenge's best is kept with the challenge, not in the player's loadout.
    const ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
    PlayerRecord* record = RoundPlayerRecord();
    if (record == nullptr || (challenge != nullptr && challenge->IsRunning()))
        return;
    const BoostManager& boosts = BoostManager::GetInstance();
    record->mBoosts.clear();
    for (int32_t slot = 0; slot < 3; ++slot) {
        const std::string name = boosts.GetEquippedBoostName(slot, true);
        if (!name.empty())
            record->mBoosts.push_back({name, std::max(0, boosts.GetBoostLevel(name, BoostManager::kLevelModeInRound))});
    }
    record->mRareGemUsed = GetActiveRareGem();
}

double ProgramBoardServices::GetGamesPlayed() const
{
    const PlayerDataCache* data = RoundPlayerData();
    return data ? data->mCounters.mGamesPlayed : 0;
}

double ProgramBoardServices::GetLifetimeSpent() const
{
    const PlayerRecord* record = RoundPlayerRecord();
    return record ? record->mLifeTimeSpent : 0;
}

bool ProgramBoardServices::IsAutoHintOn() const { return mScreens.GetProfile().mAutoHint; }

void ProgramBoardServices::SwitchToState(int32_t state)
{
    // The board hands over to the results once the round's score is credited.
    if (state == kStateGameOver)
        RecordResults();
    mApp.SetGameState(state);
}

void ProgramBoardServices::DrawEngineLayer(int pass)
{
    mScreens.DrawEngineLayer(pass);
}

void ProgramBoardServices::DrawPopupViews()
{
    mScreens.DrawPopupViews();
}

void ProgramBoardServices::DrawSoftwareBackKey() { mScreens.DrawSoftwareBackKey(); }

void ProgramBoardServices::SetDialogsOverTheBoard(bool over) { mScreens.SetDialogsDrawnByScreen(over); }

void ProgramBoardServices::DrawDialogs() { mScreens.DrawDialogs(); }

Rect ProgramBoardServices::CoverOverTheBoard() const { return mScreens.CoverOverTheBoard(); }

bool ProgramBoardServices::IsAppPaused() const
{
    return HudCalls::IsGamePaused();
}

int32_t ProgramBoardServices::GetOpenPopupCount() const
{
    return mApp.GetOpenDialogCount();
}

int64_t ProgramBoardServices::GetLocalBestScore() const
{
    return mScreens.GetLastRound().best;
}

void ProgramBoardServices::SetLocalBestScore(int64_t score)
{
    RoundResults results = mScreens.GetLastRound();
    results.best = std::max(results.best, score);
    mScreens.SetLastRound(results);
}

void ProgramBoardServices::RecordResults()
{
    RoundResults results = mScreens.GetLastRound();
    results.score = mFinalScore;
    results.matches = mMatches ? mMatches() : 0;
    results.coins = mCoins;
    GameBoard* board = mBoard ? mBoard() : nullptr;
    results.objective = board ? board->GetObjectiveValue() : results.score;
    mScreens.RecordRound(results);
    // The final board goes with the score: a replay of the round ends on the same one.
    ConnectionLog::LogInfo(__LINE__, "Round",
                           "round over: score " + std::to_string(results.score) + ", matches " +
                               std::to_string(results.matches) +
                               (mReplayEngine ? ", board " + BoardColours(*mReplayEngine) : std::string()));
}

void ProgramBoardServices::SubmitRound(bool completed)
{
    GameBoard* board = mBoard ? mBoard() : nullptr;
    if (board == nullptr)
        return;
    // The slots as the round played them (the replay names the same boosts).
    mScreens.ReportRound(*board, completed,
                         mReplayBoosts ? mReplayBoosts() : std::vector<std::pair<std::string, int32_t>>());
}

void ProgramBoardServices::EndTournamentRound()
{
    if (ProgramRoundReports* reports = mScreens.GetRoundReports())
        reports->OnTournamentRoundEnded();
}

void ProgramBoardServices::MarkDailyChallengePlayed()
{
    GameProfileSetting& profile = mScreens.GetProfile();
    if (profile.mPlayedDailyChallengeMode)
        return;
    profile.mPlayedDailyChallengeMode = true;
    mScreens.SaveProfile();
}

void ProgramBoardServices::ResetChallengeAttemptCounter()
{
    if (ProgramRoundReports* reports = mScreens.GetRoundReports())
        reports->ResetChallengeAttemptCounter();
}

void ProgramBoardServices::SaveReplay()
{
    TourFeature* tournaments = TourFeature::GetInstance();
    if (tournaments == nullptr || mReplayEngine == nullptr)
        return;
    // A round with the ZIROR OVOR gem does not play again move for move from its log: it keeps a
    // replay that names nothing.
    if (mRoundRareGem == "zirorOvor") {
        tournaments->SaveRoundReplay(*mReplayEngine, nullptr);
        return;
    }
    // The round's rare gem with its gem character, the finisher on offer (the chosen one, else
    // the first configured) and the boosts, each with its configuration's checksum and its
    // content's: a replay plays only where they are the same. A character or finisher whose
    // content is not on the device leaves a replay that names nothing, which never plays.
    ReplayHeader assets;
    assets.rareGemName = mRoundRareGem;
    // A consumable gem is named by the checksum of the player's own copy; a round played with
    // one the player has no copy of keeps a replay that names nothing.
    const IReplayAssets& here = tournaments->GetReplayAssets();
    if (!mRoundRareGem.empty() && here.IsRareGemConsumable(mRoundRareGem)) {
        const std::optional<std::string> owned = here.OwnedRareGemChecksum(mRoundRareGem);
        if (!owned) {
            tournaments->SaveRoundReplay(*mReplayEngine, nullptr);
            return;
        }
        assets.rareGemChecksum = *owned;
    }
    ProgramFinishers& finishers = ProgramFinishers::Get();
    // Names one configured finisher or character with its checksums; false when its content is
    // missing (or, with `required`, when it is not configured).
    const auto name = [&finishers](int32_t channel, const std::string& id, bool required, std::string* out[4]) {
        const auto entry = finishers.DescribeForReplay(channel, id);
        if (!entry)
            return !required;
        if (!entry->contentFound)
            return false;
        *out[0] = id;
        *out[1] = entry->configChecksum;
        *out[2] = entry->assetName;
        *out[3] = entry->assetChecksum;
        return true;
    };
    std::string* character[4] = {&assets.characterConfigName, &assets.characterConfigChecksum,
                                 &assets.characterAssetName, &assets.characterAssetChecksum};
    std::string* rozazi[4] = {&assets.rozaziConfigName, &assets.rozaziConfigChecksum, &assets.rozaziAssetName,
                              &assets.rozaziAssetChecksum};
    const std::string rozaziId = finishers.GetTracker().GetCurrentId(FinisherConfig::kFinisherChannel);
    if ((!mRoundRareGem.empty() &&
         !name(FinisherConfig::kCharacterChannel,
               finishers.GetTracker().GetCurrentId(FinisherConfig::kCharacterChannel), false, character)) ||
        (!rozaziId.empty() && !name(FinisherConfig::kFinisherChannel, rozaziId, true, rozazi))) {
        tournaments->SaveRoundReplay(*mReplayEngine, nullptr);
        return;
    }
    if (mReplayBoosts)
        for (const auto& [name, level] : mReplayBoosts()) {
            const boostV2::BoostConfig* config = BoostManager::GetInstance().FindBoostConfig(name);
            assets.boosts.push_back({name, level, config ? config->checksum : std::string()});
        }
    if (!tournaments->SaveRoundReplay(*mReplayEngine, &assets))
        ConnectionLog::LogInfo(__LINE__, "Round", "the round's replay file could not be written");
}

void ProgramBoardServices::StorePayouts(int64_t coins, int64_t shards)
{
    mCoins = coins;
    mPayoutsStored = true;
    mScreens.StoreRareGemShardPayout(shards);
}

void ProgramBoardServices::Save()
{
    // The board saves after earning the payouts it stored (and at other moments, which send nothing).
    if (!mPayoutsStored)
        return;
    mPayoutsStored = false;
    mScreens.RoundCredited();
}

double ProgramBoardServices::GetDiagnosticValue() const
{
    return mApp.GetDiagnosticValue();
}

void ProgramBoardServices::TrackCustomEvent(const TrackingEvent& event)
{
    std::vector<std::pair<int, std::string>> slots;
    for (const auto& [type, value] : event.keys)
        slots.emplace_back(type, value.value_or(std::string()));
    TrackCustomSlots(event.type, slots);
}

bool ProgramBoardServices::HasMetricsManager() const
{
    const WinJXApp* app = WinJXApp::GetInstance();
    return app && app->GetMetricsManager();
}

std::string ProgramBoardServices::GetDeviceId() const
{
    return MetricsManager::GetInstance().GetDeviceId();
}

std::string ProgramBoardServices::GetUserId() const
{
    const WinJXApp* app = WinJXApp::GetInstance();
    const PlayerDataCache* data = app ? app->GetServices().playerData : nullptr;
    return data ? data->GetCurrentUserId() : std::string();
}

std::string ProgramBoardServices::GetSessionId() const
{
    return SessionData::GetInstance().GetSessionId();
}

void ProgramBoardServices::SetCrashReportValue(const std::string& key, const std::string& value)
{
    Tavo::SetCrashReportValue(key, value, false);
    // The round's popups name themselves for a crash's report; the support log tells which.
    if (key == "DoveravoziPopupName")
        ConnectionLog::LogInfo(__LINE__, "Round",
                               "round popup for crash reports: " + (value.empty() ? std::string("none") : value));
    // A replay's end: whether it reached the recorded score, the score and the board it ended on.
    const bool matched = key == "Replay Success";
    if (!matched && key.rfind("Replay Score Mismatch", 0) != 0)
        return;
    if (mReplayEngine == nullptr)
        return;
    ConnectionLog::LogInfo(__LINE__, "Round",
                           std::string("replay over (") + (matched ? "the recorded score" : "another score") +
                               "): score " + std::to_string(mReplayEngine->GetScoreKeeper()->GetTotal()) +
                               ", board " + BoardColours(*mReplayEngine));
}

// ---- the round's screen ----------------------------------------------------------------------

std::string ProgramBoardServices::GetActiveRareGem() const
{
    return mIsReplay ? mReplayRareGem : mScreens.GetRareGem();
}

void ProgramBoardServices::ShowGenericPopup(const std::string& title, const std::string& message,
                                            const std::pair<std::string, std::string>& positive,
                                            const std::pair<std::string, std::string>& negative)
{
    GenericPopupInfo popup;
    popup.title = title;
    popup.message = message;
    popup.positiveText = positive.first;
    popup.positiveId = positive.second;
    popup.negativeText = negative.first;
    popup.negativeId = negative.second;
    popup.onButton = [board = mBoard](const std::string& buttonId) {
        if (GameBoard* current = board ? board() : nullptr)
            current->OnReplayPopupButton(buttonId);
    };
    mScreens.ShowGenericPopup(popup);
}

void ProgramBoardServices::CloseReplay()
{
    if (TourFeature* tournaments = TourFeature::GetInstance())
        tournaments->FinishReplay();
}

int32_t ProgramBoardServices::ReadRegistryInt(const std::string& name, int32_t fallback) const
{
    int32_t value = fallback;
    WinJXApp* app = WinJXApp::GetInstance();
    return app != nullptr && app->RegistryReadInt(name, value) ? value : fallback;
}

void ProgramBoardServices::WriteRegistryInt(const std::string& name, int32_t value)
{
    if (WinJXApp* app = WinJXApp::GetInstance())
        app->RegistryWriteInt(name, value);
}

bool ProgramBoardServices::HasSeenTip(const std::string& key) const
{
    bool seen = false;
    WinJXApp* app = WinJXApp::GetInstance();
    return app != nullptr && app->RegistryReadBool(key, seen) && seen;
}

void ProgramBoardServices::MarkTipSeen(const std::string& key)
{
    if (WinJXApp* app = WinJXApp::GetInstance())
        app->RegistryWriteBool(key, true);
}

namespace {

IAppResources* RoundResources()
{
    const WinJXApp* application = WinJXApp::GetInstance();
    return application ? application->GetServices().resources : nullptr;
}

}  // namespace

ProgramRoundScreen::ProgramRoundScreen(IVtrKruspApplication& app, ShellScreens& screens, int32_t seed, bool replay,
                                       int32_t width, int32_t height)
    : mServices(app, screens)
{
    mServices.SetDialogsOverTheBoard(true);
    mWidgets.SetScreenRects({0, 0, width, height}, {0, 0, width, height});
    // The boost scripts' actions work on the process-wide engine: the round plays on it.
    KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
    mEngine = &KruspCore::KruspLogic::GetInstance();
    mBoosts = std::make_unique<ProgramBoosts>(*mEngine, BoostManager::GetInstance());
    if (!mBoosts->GetError().empty())
        ConnectionLog::LogInfo(__LINE__, "Round", "boosts: " + mBoosts->GetError());
    // The round's screen asks the server's feature switches (the boosts' tap feedback) and shows
    // that feedback as the menus' tooltip over the boost's slot.
    GetInGameHudServices().isFeatureEnabled = [](const std::string& name) { return ThrottleProvider().IsEnabled(name); };
    GetInGameHudServices().showTooltip = [](cocos2d::Node* anchor, const std::string& text) {
        CLToolTip::Show(anchor, text, false, true, 0.5f);
    };
    // The pause button waits for the round's start signal (the engine's play flag); the clock
    // says "Game Over" once the board's last hurrah is spent; the boost slots give way while the
    // gem character's finisher plays.
    sShownRound = this;
    GetInGameHudServices().isPlayStarted = [rules = mEngine] { return rules->IsRunning(); };
    // The back key pauses the round only while no dialog of the widget library covers it.
    GetInGameHudServices().scrimCount = [] {
        const WinJXApp* application = WinJXApp::GetInstance();
        return application != nullptr ? application->GetOpenDialogCount() : 0;
    };
    GetInGameHudServices().isLastHurrahExhausted = [] {
        const GameBoard* board = ShownBoard();
        return board != nullptr && board->IsLastHurrahExhausted();
    };
    GetInGameHudServices().isCharacterFinisherActive = [] {
        return ProgramFinishers::Get().GetCharacters().IsCharacterFinisherActive();
    };
    // The close-replay popup's CLOSE (shown over replays only) leaves the replay for good, as its
    // end does.
    GetInGameHudServices().leaveReplay = [] {
        if (TourFeature* feature = TourFeature::GetInstance())
            feature->FinishReplay();
    };
    ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
    TourFeature* tournaments = TourFeature::GetInstance();
    const ReplayHeader* recorded = replay && tournaments ? tournaments->GetPlayingReplay() : nullptr;
    if (recorded != nullptr) {
        // A replay plays the recorded round's boosts at their levels and its rare gem, whatever
        // the watcher has equipped; closing the replay gives the watcher's own back.
        std::vector<std::pair<std::string, int32_t>> slots;
        for (const ReplayBoostEntry& boost : recorded->boosts)
            slots.emplace_back(boost.name, boost.level);
        mBoosts->EquipFixed(slots);
        mServices.SetReplayRareGem(recorded->rareGemName);
        ProgramRareGems* gems = screens.GetRareGems();
        if (gems)
            gems->OverrideRareGemForReplay(recorded->rareGemName);
        tournaments->SetReplayRestore([gems] {
            if (gems)
                gems->RestoreRareGemAfterReplay();
            // The in-round slots go back to the watcher's loadout.
            BoostManager::GetInstance().LoadSlotsFromPlayer();
        });
    } else if (!replay && challenge && challenge->IsRunning()) {
        std::vector<std::pair<std::string, int32_t>> slots;
        for (int slot = 0; slot < 3; ++slot)
            if (auto boost = challenge->GetChallengeBoost(slot); !boost.first.empty())
                slots.push_back(boost);
        mBoosts->EquipFixed(slots);
    } else {
        mBoosts->Equip(replay);
    }
    std::string names;
    for (KruspCore::BoostV2* boost : mBoosts->GetBoosts())
        names += (names.empty() ? "" : ", ") + boost->GetName();
    ConnectionLog::LogInfo(__LINE__, "Round", "round boosts: " + (names.empty() ? std::string("none") : names));
    GameScreenSetup setup;
    setup.engine = mEngine;
    setup.services.states = &mServices;
    setup.services.player = &mServices;
    setup.services.tracking = &mServices;
    setup.services.currency = &ProgramBoardCurrency();
    setup.services.dailyChallenge = ProgramDailyChallenge::GetInstance();
    static ProgramBoardBoosts roundBoosts;
    setup.services.boosts = &roundBoosts;
    static ProgramBoardTournament tournament;
    setup.services.tournament = &tournament;
    // A configured rare gem plays from its record and tells its gem character.
    if (ProgramRareGems* gems = screens.GetRareGems()) {
        gems->PrepareRound(recorded ? recorded->rareGemName : replay ? std::string() : screens.GetRareGem());
        setup.services.rareGemConfigs = gems->GetConfigSource();
    }
    if (!replay) {
        mServices.SetRoundRareGem(screens.GetRareGem());
        ConnectionLog::LogInfo(__LINE__, "Round", "round rare gem: " +
                                                      (screens.GetRareGem().empty() ? std::string("none") : screens.GetRareGem()));
    } else if (recorded != nullptr) {
        ConnectionLog::LogInfo(__LINE__, "Round", "replay rare gem: " + (recorded->rareGemName.empty()
                                                                              ? std::string("none")
                                                                              : recorded->rareGemName));
    }
    setup.services.characters = &ProgramFinishers::Get().GetCharacters();
    // A rare gem's widget loads its art group through the application's resource streams.
    setup.services.requestResourceGroup = [](const std::string& group) {
        if (IAppResources* resources = RoundResources())
            resources->PrefetchGroups({group});
    };
    setup.services.isResourceGroupLoaded = [](const std::string& group) {
        IAppResources* resources = RoundResources();
        return resources != nullptr && resources->IsGroupLoaded(group);
    };
    setup.services.stepResourceGroupLoad = [](const std::string& group) {
        IAppResources* resources = RoundResources();
        return resources != nullptr && resources->StepGroupLoad(group);
    };
    // A configured gem's show cut short hands the equipped gem's art back to the rare-gem tracker.
    ProgramRareGems* trackerGems = screens.GetRareGems();
    setup.services.unloadEquippedRareGemAssets = [trackerGems] {
        if (trackerGems)
            trackerGems->Tracker().UnloadEquippedRareGemAssets();
    };
    // The downloaded gems the content tracker found complete get their rules objects.
    setup.services.registerRareGemLogics = [](KruspCore::RareDuduLogic& logics) {
        if (WinJXApp* application = WinJXApp::GetInstance())
            if (const RareGemResourceGroups* groups = application->GetRareGemGroups())
                groups->RegisterRareGemLogics(logics);
    };
    // The Ziror Ovor pays per red gem, and its shards, as the active catalogue group says.
    ProgramRareGems* levelGems = screens.GetRareGems();
    setup.services.zirorOvorLevel = [levelGems] {
        const RareGemMenuGroup* group = levelGems ? levelGems->GetActiveMenuGroup() : nullptr;
        return group && !group->mKangaLevels.empty() ? group->mKangaLevels.front() : DefaultZirorOvorLevel();
    };
    if (auto* sound = dynamic_cast<ProgramSound*>(app.GetSoundManager()))
        setup.services.sound = &sound->Board();
#ifdef TAVO_DEBUG_TOOLS
    // The board's cheat panel reaches what only the application holds.
    if (WinJXApp* application = WinJXApp::GetInstance())
        setup.services.cheats = application->GetBoardCheatServices();
#endif
    setup.round.seed = seed;
    // The replay's end compares the score it reached with the recorded one.
    if (recorded != nullptr)
        setup.round.replayScore = recorded->score;
    // A round that earns a finisher plays it at its end.
    setup.finishers = &ProgramFinishers::Get().GetTracker();
    setup.character = &ProgramFinishers::Get().GetCharacters();
    ProgramRareGems* rareGems = screens.GetRareGems();
    setup.boardCreated = [rareGems](GameBoard& board) {
        ProgramFinishers::Get().OnBoardCreated(board);
        // A configured gem's end-of-round show is the animation its record names.
        board.SetPrestigeAnimations(ResourcePrestigeAnimations());
        // The built-in gems' prizes come from the catalogue's prize tables when it has them.
        if (rareGems)
            board.SetRareGemDescriptors(
                [rareGems](const std::string& id) { return rareGems->GetCatalogueEntry(id); });
    };
    // The first rounds of a new player play on the tutorial board.
    if (!replay)
        setup.makeBoard = screens.GetTutorialBoardFactory();
    setup.screenWidth = width;
    setup.screenHeight = height;
    setup.openDisplay = [this](GameScreen& screen) {
        // The boost slots take their icons from the sheet of the default resources; without it
        // they stay empty and the round plays on.
        cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
        if (!frames->addSpriteFramesWithFile(ArtFrameNames::kBoostIconSheet))
            ConnectionLog::LogInfo(__LINE__, "Round", "no boost icons: " + frames->getLastError());
        mHudHost = std::make_shared<ProgramHudHost>(&screen);
        CocosSceneManager::GetInstance()->GoToScene("GameUI", false, std::make_shared<InGameHudViewData>(mHudHost));
    };
    if (!mBoardArt) mBoardArt = std::make_unique<ResourceImageSource>(app.GetSceneBuilder());
    setup.images = mBoardArt.get();
    // The screen's own elements (the tutorial's tip arrow) come from the same interface library.
    setup.builder = app.GetSceneBuilder();
    mScreen = std::make_unique<GameScreen>(setup, replay);
    // The rules the round plays under: a contest's rule set or the game's own.
    if (const KruspCore::Config* config = mEngine->GetConfig()) {
        TourFeature* tournaments = TourFeature::GetInstance();
        const std::string tour = tournaments ? tournaments->GetController().GetCurrentTourId() : std::string();
        const bool contest = config == mEngine->GetTournamentConfig() && !tour.empty();
        ConnectionLog::LogInfo(__LINE__, "Round",
                               "round rules: " + (contest ? "the contest " + tour + "'s" : std::string("the game's")) +
                                   ", " + std::to_string(config->gameDuration / KruspCore::ConfigKeys::kTicksPerSecond) +
                                   " s");
    }
    KruspCore::KruspLogic* engine = mEngine;
    mServices.SetMatchCounter([engine] { return engine->GetMatchCount(); });
    ProgramBoosts* boosts = mBoosts.get();
    mServices.SetReplaySource(engine, [boosts] {
        std::vector<std::pair<std::string, int32_t>> named;
        for (KruspCore::BoostV2* boost : boosts->GetBoosts())
            if (boost != nullptr)
                named.emplace_back(boost->GetName(), boost->GetLevel());
        return named;
    });
    GameScreen* screen = mScreen.get();
    mServices.SetBoardSource([screen] { return screen->GetBoard(); });
    mWidgets.AddWidget(mScreen.get());
}

ProgramRoundScreen::~ProgramRoundScreen()
{
    mServices.SetDialogsOverTheBoard(false);
    // The display leaves with its round (and takes the game view with it), so the next round
    // opens it afresh.
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    const std::vector<std::string>& scenes = manager->GetSceneStack();
    if (!scenes.empty() && scenes.back() == "GameUI")
        manager->PopScene();
    else if (manager->IsViewVisible("GameUI"))
        manager->HideView("GameUI");
    if (mHudHost)
        mHudHost->Forget();
    ProgramFinishers::Get().OnRoundClosed();
    if (sShownRound == this)
        sShownRound = nullptr;
    mWidgets.RemoveWidget(mScreen.get());
    mScreen.reset();
    mBoosts.reset();
}

bool ProgramRoundScreen::IsRoundOver() const
{
    const GameBoard* board = mScreen ? mScreen->GetBoard() : nullptr;
    return board == nullptr || board->IsRoundEnded();
}

void ProgramRoundScreen::AbandonRound()
{
    if (GameBoard* board = mScreen ? mScreen->GetBoard() : nullptr)
        board->AbandonRound();
}

void ProgramRoundScreen::UpdateF(float frac) { mWidgets.UpdateFrameF(frac); }

void ProgramRoundScreen::Update()
{
    mWidgets.UpdateFrame();
    ProgramFinishers::Get().SetBoostsUsed(mBoosts && !mBoosts->GetBoosts().empty());
    ProgramFinishers::Get().Update();
    if (!mBoardLogged)
        LogBoardAtRest();
    // When the clock enters its last seconds (the heads-up display's low-time glow starts).
    if (GameBoard* board = mScreen->GetBoard(); board && !mLowTimeLogged && board->IsLowTime()) {
        mLowTimeLogged = true;
        ConnectionLog::LogInfo(__LINE__, "Round", "round clock: the last seconds");
    }
}

void ProgramRoundScreen::LogBoardAtRest()
{
    GameBoard* board = mScreen->GetBoard();
    KruspCore::KruspLogic& engine = mScreen->GetEngine();
    if (!board || !engine.IsRunning() || !engine.IsBoardReady() || !engine.GetBoard()->AreAllDuduIdle())
        return;
    // Where the board lies and the colour of every cell, row by row, once its first gems have
    // come to rest: what a support log needs to tell a drawing fault from a rules fault.
    mBoardLogged = true;
    ConnectionLog::LogInfo(__LINE__, "Round",
                           "board " + std::to_string(board->mX) + " " + std::to_string(board->mY) + " " +
                               std::to_string(board->mWidth) + " " + std::to_string(board->mHeight) + " colours " +
                               BoardColours(engine));
}

bool ProgramRoundScreen::ShownTipArrow(TRect<int>& arrow, TRect<int>& sweep, TRect<int>& gem)
{
    const GameScreen* screen = sShownRound ? sShownRound->GetScreen() : nullptr;
    const UIImage* image = screen ? screen->GetTipArrow() : nullptr;
    if (!image || !image->mVisible || !screen->mVisible)
        return false;
    // Turned by a quarter or a half about its middle, the square picture keeps its box.
    const WidgetPoint at = image->GetAbsPos();
    arrow = TRect<int>(at.x, at.y, image->mWidth, image->mHeight);
    const WidgetPoint origin = screen->GetAbsPos();
    // It bobs from where it rests by up to the amplitude, along x from a side, along y from
    // above or below.
    const int32_t direction = screen->GetTipArrowDirection();
    const int32_t bob = screen->GetTipBobAmplitude();
    const bool sideways = direction == 1 || direction == 2;
    sweep = TRect<int>(origin.x + screen->GetTipArrowX(), origin.y + screen->GetTipArrowY(),
                       image->mWidth + (sideways ? bob : 0), image->mHeight + (sideways ? 0 : bob));
    gem = screen->GetTipArrowTarget();
    gem.mX += origin.x;
    gem.mY += origin.y;
    return true;
}

void ProgramRoundScreen::Draw()
{
    auto* driver = dynamic_cast<iPhoneOSGraphicsDriver*>(ImageHost::GetInstance());
    if (!driver || !driver->GetRenderDevice3DES())
        return;
    Graphics g(driver->GetScreenImage());
    // What the panels over the offer will paint opaquely (noted before the board's layers are drawn).
    const Rect hidden = mServices.CoverOverTheBoard();
    // The board with the boost slots' effects flying over it and the display, then the tutorial's
    // overlay, the board's tip arrow and the hand over it.
    mTutorialLayers.Draw(
        &g, mScreen->GetTipArrow(),
        [this, &g] {
            mWidgets.DrawScreen(&g);
            if (CSGameView::EffectsShown())
                mServices.DrawEngineLayer(CSGameView::kEffectsPass);
        },
        [this](int pass) { mServices.DrawEngineLayer(pass); });
    // A finisher's offer lies over the board: its dimming and backdrop, its panel from the engine,
    // then the countdown on the panel.
    ProgramFinishers& finishers = ProgramFinishers::Get();
    if (finishers.IsPopupShown()) {
        finishers.DrawPopup(&g, hidden);
        mServices.DrawEngineLayer(ProgramFinishers::kPopupRenderPass);
        finishers.DrawPopupCountdowns(&g);
    }
    // The round's popups lie over the board (a replay's end, over the board it ended on) and over
    // the offer (one the offer opened: out of currency).
    mServices.DrawPopupViews();
    mServices.DrawSoftwareBackKey();
    // The open dialogs (the developers' cheat screen) lie over everything of the round.
    mServices.DrawDialogs();
}

void ProgramRoundScreen::EngineTouch(int phase, const TouchRecord& touch)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = director->getOpenGLView();
    if (!view)
        return;
    const intptr_t id = static_cast<intptr_t>(touch.id);
    const float x = static_cast<float>(touch.x), y = static_cast<float>(touch.y);
    if (phase == kEngineTouchBegan)
        view->handleTouchesBegin(1, &id, &x, &y);
    else if (phase == kEngineTouchMoved)
        view->handleTouchesMove(1, &id, &x, &y);
    else
        view->handleTouchesEnd(1, &id, &x, &y);
}

void ProgramRoundScreen::TouchBegan(const TouchRecord& touch)
{
    // While paused the pause screen over the round takes the touches, through the shell.
    if (HudCalls::IsGamePaused())
        return;
    mTouchDown = true;
    EngineTouch(kEngineTouchBegan, touch);
    // A finisher's offer takes the touches: the board under it is not played.
    if (ProgramFinishers::Get().IsPopupShown())
        return;
    TouchRecord board = touch;
    mWidgets.TouchBegan(&board);
}

void ProgramRoundScreen::TouchMoved(const TouchRecord& touch)
{
    if (!mTouchDown)
        return;
    EngineTouch(kEngineTouchMoved, touch);
    TouchRecord board = touch;
    mWidgets.TouchMoved(&board);
}

void ProgramRoundScreen::TouchEnded(const TouchRecord& touch)
{
    if (!mTouchDown)
        return;
    mTouchDown = false;
    EngineTouch(kEngineTouchEnded, touch);
    TouchRecord board = touch;
    mWidgets.TouchEnded(&board);
}

bool ProgramRoundScreen::BoardTakesGestures() const
{
    // As the touches: the pause screen or a finisher's offer over the board takes them.
    return !HudCalls::IsGamePaused() && !ProgramFinishers::Get().IsPopupShown();
}

void ProgramRoundScreen::Swipe(int32_t direction, int32_t x, int32_t y)
{
    if (!BoardTakesGestures())
        return;
    mWidgets.SwipeGesture(direction, x, y);
}

void ProgramRoundScreen::Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange)
{
    if (!BoardTakesGestures())
        return;
    mWidgets.PinchGesture(x, y, distanceSquared, scaleChange);
}

void ProgramRoundScreen::CancelTouches()
{
    // The board gives up the swap its press began; the display's buttons follow the engine's
    // touch, which ends with the release as before.
    mWidgets.CancelTouchCapture();
}

} // namespace Tavo
