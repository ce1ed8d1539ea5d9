#include "game/ingame/board/GameBoard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/AutoHintLogic.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/MersenneTwister.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/scoring/ComplimentLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/board/EndOfGameFanfareAudioListener.h"
#include "game/ingame/board/SoundHandler.h"
#include "game/ingame/effects/LightningStorm.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/raregems/BoardRareGemLogics.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemWidgets.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "game/ingame/board/debug/GameBoardCheats.h"
#include "game/ingame/board/debug/RandomMonkeyTester.h"
#endif

namespace Tavo {

namespace {

int32_t WallClockSeconds() {
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

GameBoard::GameBoard(KruspCore::KruspLogic& engine, const TRect<int>& rect, const BoardServices& services,
                     const BoardRoundSetup& setup, IBoardFinishers* finishers, IBoardCharacter* character)
    : GemBoard(rect), mLogic(engine), mServices(services.Completed()), mSetup(setup),
      mFinishers(finishers != nullptr ? finishers : &mNoFinishers),
      mCharacter(character != nullptr ? character : &mNoCharacter),
      mEffectsUnder(static_cast<float>(setup.screenWidth) / 640.0f),
      mEffects(static_cast<float>(setup.screenWidth) / 640.0f),
      mEffectsOverShow(static_cast<float>(setup.screenWidth) / 640.0f),
      mTextEffect([this](int32_t mode) { OnRareGemScoreEvent(mode); }),
      mTextEffect2([this](int32_t mode) { OnRareGemScoreEvent(mode); }), mObjectiveTracker(&engine),
      mHintView(engine.GetBoard(), engine.GetConfig()->autoHintDelay),
      mRandom(std::make_unique<KruspCore::MersenneTwister>(), engine.GetErrorLogger()),
      mScorePopupsMultiplied(static_cast<float>(setup.screenWidth) / 640.0f),
      mScorePopupsPlain(static_cast<float>(setup.screenWidth) / 640.0f)
{
    // Until the screen says where the counters are, coins and time tokens fly to the middle of the
    // board's top edge.
    mCoinTargetX = mCoinSourceX = static_cast<float>(mWidth / 2);
    mCoinArcHeight = mCellHeight;
    mTimerPointX = mWidth / 2;
    // A hinted gem sparkles under its brackets while its hint shows.
    mHintView.SetFlashMaker([this](KruspCore::Gem* gem) -> std::unique_ptr<HintFlash> {
        ParticleEffect* effect = ParticleEffect::Create(kHintFlashEffect, mSetup.screenWidth / 640.0f);
        if (effect == nullptr)
            return nullptr;  // the pool is exhausted: the hint shows its brackets only
        if (effect->dead) {  // no such particles in the bundle
            delete effect;
            return nullptr;
        }
        effect->SetCellSize({mCellWidth, mCellHeight});
        return std::make_unique<HintFlash>(gem, mEffects, 1.0f, effect);
    });
    mLogic.AddDelegate(this);
    RegisterBoardRareGemLogics(mRareGemFactory, *this);
    RegisterHandlers();
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mMonkey = std::make_unique<RandomMonkeyTester>();
    if (services.cheats != nullptr)
        mMonkey->SetServices(&services.cheats->monkey);
    mCheats = std::make_unique<GameBoardCheats>(*this, services.cheats);
#endif
    mRareGemConfigs = services.rareGemConfigs;
    mServices.registerRareGemLogics(*mLogic.GetRareDuduLogic());
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The monkey walks the rules engine's rare gems, the downloaded ones just registered included.
    std::vector<std::string> rareGems;
    for (const auto& entry : mLogic.GetRareDuduLogic()->GetAll())
        rareGems.push_back(entry.first);
    mMonkey->SetRareGems(std::move(rareGems));
#endif
    NewGame(false);
    mFinishers->SetBoard(this);

    GameObjectiveTracker::ClearKeyAndLabel();
    mObjectiveTracker.SetActiveRareGem(mServices.player->GetActiveRareGem());
    std::shared_ptr<GameObjective> objective;
    if (mServices.tournament->IsTournamentMode()) {
        const auto [type, colour] = mServices.tournament->GetObjective();
        if (!type.empty()) objective = GameObjective::FromTexts(type, colour);
    }
    mObjectiveTracker.RegisterObjective(objective ? objective : std::make_shared<GameObjective>());
}

GameBoard::~GameBoard() {
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mCheats.reset();
#endif
    AbandonRound();
    mFanfareListener.reset();
    StopFlameLoop();
    // The rare gem's widget leaves its rules object while the engine still lives.
    mRareGemLogic.reset();
    UnregisterHandlers();
    mLogic.RemoveDelegate(this);
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    mMonkey->Stop();
#endif
    mFinishers->ClearFinishers(false);
    mFinishers->SetBoard(nullptr);
    mCharacter->Reset();
}

void GameBoard::RegisterHandlers() {
    mLogic.GetCoinTokenLogic()->AddHandler(this);
    mLogic.GetBlazingSpeedLogic()->AddHandler(this);
    mLogic.GetAutoHintLogic()->AddHandler(this);
    mLogic.GetComplimentLogic()->AddHandler(this);
    mLogic.AddHandler(this);
    mLogic.AddEventHandler(this);
    mLogic.GetTimerLogic()->AddTimeChangeHandler(this);
    mLogic.GetTimerLogic()->AddDurationChangeHandler(this);
    mLogic.GetTimerLogic()->AddPhaseEndHandler(this);
    mLogic.GetFlameGemLogic()->AddHandler(this);
    mLogic.GetStarGemLogic()->AddHandler(this);
    mLogic.GetHypercubeLogic()->AddHandler(this);
    mLogic.GetMultiplierGemLogic()->AddHandler(this);
    mLogic.AddScoreKeeperHandler(this);
    mLogic.GetLastHurrahLogic()->AddHandler(this);
    mLogic.AddUpdateHandler(this);
    mLogic.SetReplayHandler(this);
    mLogic.GetRareDuduLogic()->SetNameProvider(this);
}

void GameBoard::UnregisterHandlers() {
    mLogic.GetCoinTokenLogic()->RemoveHandler(this);
    mLogic.GetBlazingSpeedLogic()->RemoveHandler(this);
    mLogic.GetAutoHintLogic()->RemoveHandler(this);
    mLogic.GetComplimentLogic()->RemoveHandler(this);
    mLogic.RemoveHandler(this);
    mLogic.RemoveEventHandler(this);
    mLogic.GetTimerLogic()->RemoveTimeChangeHandler(this);
    mLogic.GetTimerLogic()->RemoveDurationChangeHandler(this);
    mLogic.GetTimerLogic()->RemovePhaseEndHandler(this);
    mLogic.GetFlameGemLogic()->RemoveHandler(this);
    mLogic.GetStarGemLogic()->RemoveHandler(this);
    mLogic.GetHypercubeLogic()->RemoveHandler(this);
    mLogic.GetMultiplierGemLogic()->RemoveHandler(this);
    mLogic.RemoveScoreKeeperHandler(this);
    mLogic.GetLastHurrahLogic()->RemoveHandler(this);
    mLogic.RemoveUpdateHandler(this);
    mLogic.SetReplayHandler(nullptr);
    mLogic.GetRareDuduLogic()->SetNameProvider(nullptr);
}

// ---- Helpers ---------------------------------------------------------------------------------

void GameBoard::Send(int32_t message) { mServices.dispatcher->Send(message); }

int32_t GameBoard::Post(const std::string& name) { return mServices.sound->PostEvent(name); }

void GameBoard::PostPanned(const KruspCore::Gem* gem, const std::string& name) {
    mServices.sound->SetParameterAndPostEvent("pan", static_cast<float>(GetGemPan(gem)), name);
}

bool GameBoard::IsRoundOver() const { return mLogic.IsGameOver(); }

void GameBoard::AbandonRound() {
    if (IsRoundEnded()) return;
    mAborted = true;
    mLogic.QuitGame();
}

bool GameBoard::IsLastHurrahRunning() const { return mLogic.IsLastHurrahRunning(); }

void GameBoard::DrawMonkeyOverlay(Graphics* g) {
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (mMonkey->IsRunning()) {
        // The program's HUD is a scene of its own, which tells the board where its timer is.
        if (mHudRoot != nullptr)
            mMonkey->DrawOverlay(g, mHudRoot, mRoundsStarted, mY, static_cast<int32_t>(mCellHeight));
        else
            mMonkey->DrawOverlayAt(g, mRoundsStarted, mTimerPointY, static_cast<int32_t>(mCellHeight));
    }
#else
    (void)g;
#endif
}

bool GameBoard::IsMonkeyRunning() const {
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    return mMonkey->IsRunning();
#else
    return false;
#endif
}

bool GameBoard::IsEngineHolding() const {
    // Only the delegates: a swap asked for in the clock's last tick can stay queued for good once
    // the last hurrah runs (the engine applies queued entries only outside it), and waiting for it
    // would keep the clock's end from ever being announced.
    return mLogic.IsAnyDelegateBusy();
}

int64_t GameBoard::FinalScore() const { return mLogic.GetScoreKeeper()->GetTotal(); }

void GameBoard::RebuildScoreText() {
    mDisplayedScoreText = FormatGroupedInt64(mDisplayedScore);
    mObjectiveTracker.SetDisplayedProgress(mDisplayedScore);
}

void GameBoard::RetargetScoreCounter() {
    const int64_t objective = mObjectiveTracker.GetProgress();
    if (objective != mTargetScore) {
        mScoreStep = static_cast<float>(objective - mDisplayedScore) / 50.0f;
        mTargetScore = objective;
    }
    // The shown value changes only in the tick's roll (which rebuilds the text itself) and at a new
    // round (which clears it), so the text is formatted here only when a new round left it empty.
    if (mDisplayedScoreText.empty()) RebuildScoreText();
}

// ---- Round start ------------------------------------------------------------------------------

void GameBoard::StopFlameLoop()
{
    if (!mFlameLoopOn)
        return;
    mServices.sound->SetParameter("flameloop_parameter", 0.0f);
    Post("stop_flameloop");
    mFlameLoopOn = false;
}

void GameBoard::NewGame(bool repeat) {
    mPaused = true;
    mDisplayedScore = 0;
    mTickCount = 0;
    mScoreStep = 0;
    mTargetScore = 0;
    mDisplayedScoreText.clear();
    mObjectiveTracker.SetDisplayedProgress(0);
    mGoCountdown = kGoTicks;
    mPlayHeld = false;
    mSelectState = 0;
    ++mRoundsStarted;
    mSpeedProgress = 0;
    mDebugPanel = false;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (mCheats) {
        mCheats->RefreshDebugButtons();
        mCheats->ResetSpeedCounter();
    }
#endif
    mFrozen = false;
    mStepMode = false;
    mShowSpeedCounter = false;
    mIntroCountdown = kIntroTicks;
    mTimeUpStarted = false;
    mWarningInterval = 0;
    mGemHitCooldown = 0;
    mCoinsInFlight = 0;
    mTokenHighlight = 0;
    mCoinsLanded = 0;
    mCoinFlightsSkipped = 0;
    mBonusSeconds = 0;
    mTokenTimeLandings = 0;
    mEndDelay = kEndDelayTicks;
    mEndMultiplierAdjust = 0;
    mPeakSpeedBonus = 0;
    mDisplayedTokens = 0;
    mTokenStep = 0;
    mDisplayedTokensText = L"0";
    mTimeUp = false;
    mFastForward = false;
    mLastHurrahExhausted = false;
    mHandedOver = false;
    mRoundCompleted = false;
    mCascade = 0;
    mBadMoves = 0;
    mHypercubeBursts = 0;
    mClockPlayed = 0;
    mFanfareWait = 0;

    const int32_t length = mLogic.GetConfig()->gameDuration;
    mThirtySecondsAnnounced = length < 3000;
    mOneMinuteAnnounced = length < 6000;

    mFanfareListener.reset();
    mFanfarePlayingId = 100;
    // A loop the last round left playing stops with it.
    StopFlameLoop();
    mEffectsUnder.Clear();
    mEffects.Clear();
    mEffectsOverShow.Clear();
    mLightningStorms.clear();
    mScorePopupsMultiplied.Clear();
    mScorePopupsPlain.Clear();
    mDarkness = 0.0f;
    mDarknessAlpha = 128.0f;
    mTextEffect.ResetAll();
    mTextEffect2.ResetAll();
    mHintView.ClearFlashes();

    if (mSetup.replay && repeat) {
        mServices.tracking->SetCrashReportValue("Replay Started", "Repeat");
        Send(kMsgHold);
        mFinishers->ClearFinishers(false);
        mCharacter->Reset();
    } else if (mSetup.replay) {
        mServices.tracking->SetCrashReportValue("Replay Started", "New");
    }

    const int32_t now = WallClockSeconds();
    mRandom.Seed(now);
    if (!mSetup.tutorial) ApplyEquippedBoosts();

    const int32_t seed = mSetup.seed != 0 ? mSetup.seed : now;
    SetUpRareGem();
    mTimeUpBannerTicks = 0;
    mLogic.NewGame(seed, mSetup.tutorial, mSetup.replay, kGoTicks);
    if (!mSetup.replay && !mSetup.tutorial)
        ReportRoundStarted();
    if (RareGemWidget* widget = GetRareGemWidget()) widget->OnGameStarted();
    mMultiplierRings.clear();
    CreateInitialSpecialGemEffects();
    // The detonator and scramble pieces sit in the bottom corners when a boost put them there.
    const KruspCore::Board* grid = mLogic.GetBoard();
    const KruspCore::Gem* bottomLeft = grid != nullptr ? grid->GetGem(7, 0) : nullptr;
    const KruspCore::Gem* bottomRight = grid != nullptr ? grid->GetGem(7, 7) : nullptr;
    mHasDetonator = bottomLeft != nullptr && bottomLeft->GetKind() == KruspCore::kGemCornerLeft;
    mHasScramble = bottomRight != nullptr && bottomRight->GetKind() == KruspCore::kGemCornerRight;
    mBoostTipShown = false;
    mFinishers->OnNewRound();
    mCharacter->OnRoundSetUp();

    mFinisherDue = mFinisherNotified = mCharacterFinisherDue = mCharacterFinisherStarted = false;
    mRoundCredited = false;
    mReplayInfo.clear();
    mReplayInfoSet = false;
    mReplayAnswerDue = false;
    FinisherSessionRecord::Reset();
    mPaused = false;
    mDiagSum = 0.0;
    mDiagSamples = 0;
    mDiagStepCounter = 0;
}

void GameBoard::SampleDiagnostics() {
    mDiagSum += mServices.states->GetDiagnosticValue();
    ++mDiagSamples;
}

int32_t GameBoard::GetDiagnosticAverage() const {
    if (mDiagSamples <= 0) return 0;
    const double average = std::trunc(mDiagSum / static_cast<double>(mDiagSamples));
    // A broken driver value (not a number, or out of range) must not make the report undefined.
    if (!(average > -2147483648.0 && average < 2147483647.0)) return 0;
    return static_cast<int32_t>(average);
}

void GameBoard::OnTokenTimeAdded() {
    ++mTokenTimeLandings;
    PlayDynamicGemTimebarSound();
}

void GameBoard::PlayDynamicGemTimebarSound() {
    if (auto* dynamic = dynamic_cast<DynamicBaseWidget*>(GetRareGemWidget())) dynamic->PlayGemSound("Play_DynamicGem_timebar");
}

void GameBoard::ApplyEquippedBoosts() {
    // The boost inventory hands the engine its round boosts; the board only announces that they
    // were handed over (the boost console listens).
    Send(kMsgBoostsApplied);
}

void GameBoard::SetLogicBlocked(bool running) {
    if (running) {
        mLogic.Resume();
        Send(kMsgPlay);
    } else {
        mLogic.Pause();
        Send(kMsgHold);
    }
}

// ---- Ticks ------------------------------------------------------------------------------------

void GameBoard::UpdateStep() {
    if (++mDiagStepCounter >= kDiagSampleSteps) {
        mDiagStepCounter = 0;
        SampleDiagnostics();
    }
    if (mPaused) return;
    UpdateGame();
    if (mSetup.replay && !mNormalReplaySpeed) UpdateGame();
}

void GameBoard::UpdateGame() {
    if (mHandedOver) return;
    // 1: the rolling counter's target.
    RetargetScoreCounter();

    // 2-3: the finisher hand-over.
    if (mReplayAnswerDue) {
        mReplayAnswerDue = false;
        mLogic.RecordRozazi(mReplayInfo, mReplayInfoSet);
    }
    if (mFinisherDue && mCharacter->IsIdle() && !mFinisherNotified && mLogic.GetPendingSwaps().empty() &&
        !mLogic.HasBlockingEvents()) {
        NotifyFinisherTracker(0);
    }
    if (mCharacter->HasCharacterChanged() && mFinishers->HasFinisherForRound() && mCharacterFinisherDue &&
        mCharacter->IsIdle() && !mCharacterFinisherStarted && mFinishers->AreAllReady()) {
        StartCharacterFinisher();
    }
    mFinishers->Update();

    // 4: debug holds.
    if (mFrozen || mDebugPanel || (mStepMode && mStepsLeft < 1)) return;
    if (mStepsLeft > 0) --mStepsLeft;

    // 5: the one-time tip of a detonator or scramble piece.
    if (CheckBoostTip()) return;
    // 6: a paused clock resumes once the application is no longer paused.
    if (mLogic.GetTimerLogic()->IsPaused() && !mPlayHeld) {
        if (mServices.states->IsAppPaused()) return;
        mLogic.Resume();
    }
    // 8
    if (mServices.states->IsAppPaused()) {
        mLogic.Pause();
        return;
    }
    // 9
    if (mFastForward && CanFinishLastHurrah()) {
        for (int guard = 0; mFastForward && guard < 100000 && !IsRoundOver(); ++guard) mLogic.Update();
        mFastForward = false;
    }
    // 10-11
    const int repetitions = IsMonkeyRunning() ? 8 : 1;
    bool ended = false;
    for (int i = 0; i < repetitions && !ended; ++i) ended = TickBody();
    if (ended) RunEndOfRound();
}

bool GameBoard::TickBody() {
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // T1: the monkey.
    if (mMonkey->IsRunning()) {
        if (mMonkeyRestartDelay > 0) {
            if (--mMonkeyRestartDelay == 0) {
                mMonkey->SetUpNextGame(mMonkeyOptions);
                NewGame(false);
            }
            return false;
        }
        if (mLogic.GetBoard()->AreAllDuduIdle() && mMonkey->TickMoveDelay()) mMonkey->PlayMove(mLogic);
    }
#endif
    // T2: while the time-up banner shows, the rare gem may hold the rules engine for its show.
    if (!IsRareGemHoldingLogic()) mLogic.Update();
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (mCheats) mCheats->UpdateSpeedCounter();
#endif
    mRareGemLogic->Update();
    if (mTimeUpBannerTicks > 0) --mTimeUpBannerTicks;
    // T3
    const KruspCore::TimerLogic* timer = mLogic.GetTimerLogic();
    const int32_t length = std::max(1, timer->GetDuration());
    const float fraction = std::max(0.0f, static_cast<float>(timer->GetRemaining()) / static_cast<float>(length));
    mLowTime = fraction <= 0.25f && !IsLastHurrahRunning() && !IsRoundOver() && mTokenHighlight == 0;
    // T4: the rolling score counter.
    ++mTickCount;
    if (mDisplayedScore != mTargetScore && mScoreStep > 0.0f) {
        mScoreStep = std::max(mScoreStep, 1.0f);
        mDisplayedScore = std::min(mDisplayedScore + static_cast<int64_t>(mScoreStep), mTargetScore);
        RebuildScoreText();
        if (mDisplayedScore == mTargetScore) mScoreStep = 0;
    }
    // ... and the token counter.
    const int32_t tokens = TokenCounterTarget();
    if (mDisplayedTokens != tokens && mTokenStep != 0) {
        mDisplayedTokens += mTokenStep;
        mDisplayedTokens = mTokenStep > 0 ? std::min(mDisplayedTokens, tokens) : std::max(mDisplayedTokens, tokens);
        RebuildTokensText();
        if (mDisplayedTokens == tokens) mTokenStep = 0;
    }
    // The board's white flash runs on the game tick, like every other board effect.
    if (mFlashCurve.HasCurveData() && !mFlashCurve.ReachedEnd()) mFlashCurve.Tick();
    // T5-T6
    mPeakSpeedBonus = std::max(mPeakSpeedBonus, mLogic.GetSpeedBonus()->GetLevel());
    float flame = 0.0f;
    if (mSpeedProgress > 0.0f && !timer->IsPaused() && !timer->IsTimeUp()) flame = std::max(0.0f, mSpeedProgress * 100.0f);
    // The loop's intensity follows the speed every tick while it plays.
    if (flame > 0.00001f && mFlameLoopOn) {
        mServices.sound->SetParameter("flameloop_parameter", flame);
    } else if (flame > 0.00001f) {
        mServices.sound->SetParameterAndPostEvent("flameloop_parameter", flame, "play_flameloop");
        mFlameLoopOn = true;
    } else {
        StopFlameLoop();
    }
    // T7
    mHintView.Update();
    // T9: the board's effects and announcements keep pace with every tick body.
    mEffectsUnder.Tick();
    mEffects.Tick();
    mEffectsOverShow.Tick();
    mScorePopupsMultiplied.Tick();
    mScorePopupsPlain.Tick();
    UpdateSpecialGemAmbience();
    UpdateDuduAndStorms();
    mTextEffect.Step();
    mTextEffect2.Step();
    // T10: the intro moment.
    if (--mIntroCountdown == 0) {
        mLogic.StartGame();
        Send(kMsgIntro);
        if (!mSetup.noAnnouncements) {
            if (length == 6000) {
                mOneMinuteAnnounced = true;
                Post("play_voice_oneminute");
                mTextEffect.ShowImage(".game_text.1min", 0, 80);
            } else if (length == 3000) {
                mOneMinuteAnnounced = true;
                mThirtySecondsAnnounced = true;
                Post("play_voice_thirtyseconds");
            }
        }
    }
    // T11: go.
    if (--mGoCountdown == 0) {
        Post("play_go");
        mTextEffect.ShowImage(".game_text.go", 0, 0);
        if (!mPlayHeld) SetLogicBlocked(true);
    }
    // T12-T15
    if (mGemHitCooldown > 0) --mGemHitCooldown;
    mHintView.TickCooldown();
    if (mTapCooldown > 0) --mTapCooldown;
    // T16-T17
    if (IsRoundOver() && mCoinsInFlight == 0) {
        if (mEndDelay == kEndDelayTicks) PrintEffectPoolStats();
        --mEndDelay;
        if (mEndDelay < 1) return true;
    }
    return false;
}

bool GameBoard::CheckBoostTip() {
    // A watched replay and the debug monkey get no tip.
    if (mBoostTipShown || mSetup.replay || IsMonkeyRunning() || mIntroCountdown >= 1) return false;
    const bool scramble = mHasScramble && !mServices.player->HasSeenTip(kSeenScrambleKey);
    const bool detonator = mHasDetonator && !mServices.player->HasSeenTip(kSeenDetonatorKey);
    if (!scramble && !detonator) return false;
    if (!mLogic.GetBoard()->AreAllDuduSettled()) return false;
    mServices.player->MarkTipSeen(scramble ? kSeenScrambleKey : kSeenDetonatorKey);
    // The board shows nothing itself: the application's tip pauses the application, and the
    // clock resumes on a later tick once it is no longer paused.
    mLogic.Pause();
    mBoostTipShown = true;
    return true;
}

void GameBoard::NotifyFinisherTracker(int32_t value) {
    mFinisherNotified = true;
    if (mSetup.noAnnouncements) return;
    mFinishers->StartFinishers(value, mServices.tournament->ShowsFinisher(), mSetup.replay, mReplayInfo);
}

void GameBoard::StartCharacterFinisher() {
    mCharacterFinisherStarted = true;
    mCharacter->Start();
}

// ---- End of the round -------------------------------------------------------------------------

void GameBoard::CreditRound() {
    if (mRoundCredited) return;
    mRoundCredited = true;
    if (mSetup.replay) return;
    const int64_t score = FinalScore();
    mServices.player->StoreFinalScore(score);
    auto coins = static_cast<int64_t>(mLogic.GetCoinTokenLogic()->GetCollectedValue(true));
    // A dynamic gem's prize brings shards of its own; its coins already flew in as a bonus coin
    // token and are counted above.
    int64_t shards = 0;
    if (const auto* dynamic = dynamic_cast<const DynamicBaseWidget*>(GetRareGemWidget())) {
        shards = std::max<int64_t>(0, dynamic->GetEarnedShards());
        // Gift and time tokens fly nowhere near the coin counter: when the round's prize earned
        // nothing, what the collected tokens are worth is paid instead.
        const auto* token = dynamic_cast<const TokenDynamicRareGemWidget*>(dynamic);
        if (token != nullptr && !token->IsCoinToken() && mRareGemLogic) {
            if (dynamic->GetEarnedCoins() == 0)
                coins += std::max(0, mRareGemLogic->GetEndGameCoins());
            if (dynamic->GetEarnedShards() == 0)
                shards = std::max(0, mRareGemLogic->GetEndGameShards());
        }
    }
    mServices.player->StorePayouts(coins, shards);
    mServices.currency->Earn(0, "InGameCoins", coins);
    if (shards > 0) mServices.currency->Earn(3, "RareGemPayout", shards);
    mServices.player->Save();
}

void GameBoard::RunEndOfRound() {
    // 1: the round's coins are credited once, however long the end waits for its music (a
    // finished round's were credited with its booking; a round ended otherwise gets them here).
    CreditRound();
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // 2
    if (mMonkey->IsRunning()) {
        mMonkeyRestartDelay = 100;
        mMonkey->CountRound();
        mHandedOver = false;
        return;
    }
#endif
    // 3: the end music; a callback that never comes is given up on after a bounded wait.
    if (mFanfareListener && mFanfareListener->HasEnded()) {
        mFanfareListener.reset();
    } else if (!(mTimeUpStarted && mFanfarePlayingId == 0)) {
        if (mFanfareWait++ < kFanfareWaitTicks) return;
        mFanfareListener.reset();
    }
    const int64_t score = FinalScore();
    // 4
    if (!mSetup.replay && !mServices.player->IsLoggedIn() && !mServices.tournament->IsTournamentMode() &&
        !mServices.dailyChallenge->IsRunning() && score > mServices.player->GetLocalBestScore()) {
        mServices.player->SetLocalBestScore(score);
    }
    // 5
    mHandedOver = true;
    if (mServices.dailyChallenge->IsRunning()) {
        mServices.states->SwitchToState(IGameStateSwitch::kMainMenuState);
        mServices.states->SwitchToState(IGameStateSwitch::kDailyChallengeState);
    } else if (!mSetup.replay) {
        mServices.states->SwitchToState(IGameStateSwitch::kGameOverState);
    } else {
        if (score == mSetup.replayScore) {
            mServices.tracking->SetCrashReportValue("Replay Success", "");
        } else {
            mServices.tracking->SetCrashReportValue("Replay Score Mismatch EquippedState", BuildEquippedStateText());
        }
        mServices.states->ShowGenericPopup("REPLAY COMPLETE", "Do you want to watch the replay again?",
                                           {"CLOSE", "CLOSE_REPLAY"}, {"REPLAY", "REPLAY_AGAIN"});
    }
}

void GameBoard::OnReplayPopupButton(const std::string& buttonId) {
    if (buttonId == "REPLAY_AGAIN") {
        TrackWeeklyLeaderboardAction("WR - Replay_ReplayComplete", true);
        mRoundCredited = false;
        NewGame(true);
    } else if (buttonId == "CLOSE_REPLAY") {
        TrackWeeklyLeaderboardAction("WR - Close_ReplayComplete", true);
        mServices.states->CloseReplay();
    }
}

void GameBoard::OnTimeUp() {
    Post("play_voice_timeup");
    mTimeUpStarted = true;
    mTimeUp = true;
    mFanfareListener = std::make_unique<EndOfGameFanfareAudioListener>(mServices.sound);
    mFanfarePlayingId = mServices.sound->PostEvent("set_switch_music_end", mFanfareListener.get());
    mTextEffect.ShowImage(".game_text.timeup", 0, kTimeUpBannerTicks);
    mTimeUpBannerTicks = kTimeUpBannerTicks;
    mHintView.ClearBoardHints();
    CancelSelection();
}

// ---- Display queries ---------------------------------------------------------------------------

float GameBoard::GetTimeLeftForDisplay() const {
    return std::max(0.0f, static_cast<float>(mLogic.GetTimerLogic()->GetRemaining()));
}

int32_t GameBoard::GetDisplayedMultiplier() const {
    // The multiplier the gems have raised (1 at a round's start), not the engine's scripted score
    // multiplier, which rests at 0 in a plain round.
    const KruspCore::MultiplierGemLogic* gems = mLogic.GetMultiplierGemLogic();
    const int32_t m = gems != nullptr ? gems->GetMultiplier() : 1;
    if (mRareGemLogic != nullptr && mRareGemLogic->OverridesMultiplierDisplay()) return m - mRareGemLogic->GetMultiplierOffset();
    return (IsLastHurrahRunning() || IsRoundOver()) ? m - mEndMultiplierAdjust : m;
}

std::string GameBoard::GetSpeedBonusText() const {
    const int32_t level = mLogic.GetSpeedBonus()->GetLevel();
    return level > 0 ? std::to_string(level) : std::string();
}

std::string GameBoard::BuildEquippedStateText() const {
    std::vector<std::string> names;
    for (int slot = 0; slot < 3; ++slot) {
        std::string name = mServices.boosts->GetEquippedBoostName(slot);
        if (!name.empty()) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::string text = mServices.player->GetActiveRareGem() + ":";
    for (const std::string& name : names) text += name + ":";
    return text;
}

}  // namespace Tavo
