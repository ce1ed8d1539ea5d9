#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "app/application/parts/AppGameSeams.h"
#include "game/features/ftue/screens/FtueRoundLayers.h"
#include "game/ingame/board/BoardServices.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

class GameBoard;
class GameScreen;
class ResourceImageSource;
class ProgramBoosts;
class ProgramHudHost;
class ShellScreens;

// The round's end as the program keeps it: the score and matches of the round just played and
// the best score of this run.
struct RoundResults {
    int64_t score = 0;
    int32_t matches = 0;
    int64_t best = 0;
    int64_t coins = 0;  // the round's coin payout
    // What the round's objective counted: the score itself unless a contest set another one.
    int64_t objective = 0;
};

// The board's view of the application in this program: the state switch goes to the application
// object, the pause is the in-game display's, and the player record keeps the round's results
// with the shell's screens (which show them after the round).
class ProgramBoardServices : public IGameStateSwitch, public IPlayerRecord, public ITrackingSink {
public:
    ProgramBoardServices(IVtrKruspApplication& app, ShellScreens& screens) : mApp(app), mScreens(screens) {}

    // The rules engine whose match count goes into the results (not owned; may be null).
    void SetMatchCounter(std::function<int32_t()> matches) { mMatches = std::move(matches); }
    // The engine of the round and the boosts it was played with (name and level), for its replay.
    void SetReplaySource(KruspCore::KruspLogic* engine,
                         std::function<std::vector<std::pair<std::string, int32_t>>()> boosts)
    {
        mReplayEngine = engine;
        mReplayBoosts = std::move(boosts);
    }

    // The engine's nodes of that render pass, drawn over what is drawn so far.
    void DrawEngineLayer(int pass);
    // The popups' views (one the finisher offer opened) over everything drawn so far.
    void DrawPopupViews();
    // The on-screen back key, when shown, over everything drawn so far.
    void DrawSoftwareBackKey();
    // The round draws the open dialogs (the cheat screen) itself, in front of the board.
    void SetDialogsOverTheBoard(bool over);
    void DrawDialogs();
    // The largest part of the screen the passes over the board paint opaquely this frame.
    Rect CoverOverTheBoard() const;
    // The round's board, whose figures are booked when the round ends (may answer null).
    void SetBoardSource(std::function<GameBoard*()> board) { mBoard = std::move(board); }

    void SwitchToState(int32_t state) override;
    bool IsAppPaused() const override;
    int32_t GetOpenPopupCount() const override;

    void StoreFinalScore(int64_t score) override { mFinalScore = score; }
    // The current player's best score as the player's data keeps it across runs (0 without one).
    int64_t GetHighScore() const override;
    // A new best outside a contest: the player's record keeps the boosts of the round's slots and
    // its rare gem, the loadout its leaderboard row shows.
    void UpdateHighScoreLoadout() override;
    double GetGamesPlayed() const override;
    double GetLifetimeSpent() const override;
    // The settings' "Auto Hints" choice of the player's profile.
    bool IsAutoHintOn() const override;
    // Counts kept from one run to the next (how often a tip has shown) live in the app's registry.
    int32_t ReadRegistryInt(const std::string& name, int32_t fallback) const override;
    void WriteRegistryInt(const std::string& name, int32_t value) override;
    // The board's one-time tips ("SeenScramble", "SeenDetonator") are the application's flags.
    bool HasSeenTip(const std::string& key) const override;
    void MarkTipSeen(const std::string& key) override;
    // The round ended (run to its end or quit): its figures go into the player's data and the
    // user report.
    void SubmitRound(bool completed) override;
    // The round's replay replaces the last round's file (the tournaments keep it).
    void SaveReplay() override;
    // The contest's placeholder report gives way to the round about to be booked.
    void EndTournamentRound() override;
    // The profile settings' daily-challenge flag, saved with them when it was clear.
    void MarkDailyChallengePlayed() override;
    void ResetChallengeAttemptCounter() override;
    // The coins stay with the round's results; the rare gem's shards go into the player's data.
    void StorePayouts(int64_t coins, int64_t shards) override;
    // After the payouts were earned into the accounts: the round's report goes.
    void Save() override;
    int64_t GetStoredFinalScore() const override { return mFinalScore; }
    int64_t GetLocalBestScore() const override;
    void SetLocalBestScore(int64_t score) override;

    // The rare gem the run was started with (--rare-gem), or the one the player equipped; a
    // replay round's is the recorded round's.
    std::string GetActiveRareGem() const override;
    // The rare gem a live round starts with, which its replay names.
    void SetRoundRareGem(std::string gem) { mRoundRareGem = std::move(gem); }
    void SetReplayRareGem(std::string gem)
    {
        mReplayRareGem = std::move(gem);
        mIsReplay = true;
    }
    // The replay's completion popup, whose buttons go back to the board, and its closing.
    void ShowGenericPopup(const std::string& title, const std::string& message,
                          const std::pair<std::string, std::string>& positive,
                          const std::pair<std::string, std::string>& negative) override;
    void CloseReplay() override;
    void SetCrashReportValue(const std::string& key, const std::string& value) override;
    // The round's tracking events go to the game's tracking (which sends them only while the
    // player allows it), naming the metrics device id, the current user and the play session.
    void TrackCustomEvent(const TrackingEvent& event) override;
    bool HasMetricsManager() const override;
    std::string GetDeviceId() const override;
    std::string GetUserId() const override;
    std::string GetSessionId() const override;
    // The frame rate the application measures, which the board samples for its round report.
    double GetDiagnosticValue() const override;

private:
    bool mPayoutsStored = false;
    // The round's results record: kept for the results screen and written to the support log.
    void RecordResults();

    IVtrKruspApplication& mApp;
    ShellScreens& mScreens;
    std::function<int32_t()> mMatches;
    KruspCore::KruspLogic* mReplayEngine = nullptr;
    std::function<std::vector<std::pair<std::string, int32_t>>()> mReplayBoosts;
    std::function<GameBoard*()> mBoard;
    int64_t mFinalScore = 0;
    int64_t mCoins = 0;
    std::string mRoundRareGem;
    std::string mReplayRareGem;
    bool mIsReplay = false;
};

// One round on the drawn game screen: the screen (board, effects, tutorial helpers) lives in a
// widget manager of its own whose coordinates are the view's pixels; the in-game display
// ("GameUI", with "GameView" behind it) is opened through the scene manager and asks the screen
// for the board. The process-wide rules engine plays the round and carries the boosts the boost
// manager assembles from the loadout, which the display puts into its boost slots. Mouse input reaches both the display's
// buttons and boost slots (through the engine view) and the board (through the widget manager).
// While the display's pause is on, the pause screen over it takes the touches.
class ProgramRoundScreen : public IFrameworkScreen, public IRoundBoard {
public:
    ProgramRoundScreen(IVtrKruspApplication& app, ShellScreens& screens, int32_t seed, bool replay, int32_t width,
                       int32_t height);
    ~ProgramRoundScreen() override;
    ProgramRoundScreen(const ProgramRoundScreen&) = delete;
    ProgramRoundScreen& operator=(const ProgramRoundScreen&) = delete;

    void Update() override;
    void UpdateF(float frac) override;
    void Draw() override;
    void TouchBegan(const TouchRecord& touch) override;
    void TouchMoved(const TouchRecord& touch) override;
    void TouchEnded(const TouchRecord& touch) override;
    const WidgetManager* GetWidgets() const override { return &mWidgets; }
    void Swipe(int32_t direction, int32_t x, int32_t y) override;
    void Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange) override;
    void CancelTouches() override;

    GameScreen* GetScreen() const { return mScreen.get(); }
    // The shown round's tip arrow (the tutorial's, drawn on the board), the box it sweeps as it
    // bobs (from where it rests to its farthest place) and the cell of the gem it points at, in
    // screen pixels: false while no round shows one.
    static bool ShownTipArrow(TRect<int>& arrow, TRect<int>& sweep, TRect<int>& gem);

    // IRoundBoard: the round's board (without one, there is no round to leave).
    bool IsRoundOver() const override;
    void AbandonRound() override;
    ProgramBoosts* GetBoosts() const { return mBoosts.get(); }

private:
    bool BoardTakesGestures() const;
    // Writes the board's place and cell colours to the support log once the board is at rest.
    void LogBoardAtRest();
    // Hands a touch to the engine view (y up, in frame points) with the given phase.
    void EngineTouch(int phase, const TouchRecord& touch);

    ProgramBoardServices mServices;
    KruspCore::KruspLogic* mEngine;
    std::unique_ptr<ProgramBoosts> mBoosts;
    WidgetManager mWidgets;
    // The board's pictures and its announcements' texts, looked up among the resources and the
    // UI library (declared before the screen, which reads them while it lives).
    std::unique_ptr<ResourceImageSource> mBoardArt;
    std::unique_ptr<GameScreen> mScreen;
    std::shared_ptr<ProgramHudHost> mHudHost;
    bool mTouchDown = false;  // a touch began on the round (not under a pause)
    bool mBoardLogged = false;
    bool mLowTimeLogged = false;
    // The tutorial's overlay over the board while the round is shown.
    FtueRoundLayers mTutorialLayers;
};

} // namespace Tavo
