// The board's answers to what the rules engine reports: sounds, effects, counters and the clock's
// calls.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/scoring/ScoreData.h"
#include "game/core/specials/FlameGemCreateEvent.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/core/specials/HypercubeCreateEvent.h"
#include "game/core/specials/HypercubeExplodeEvent.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/specials/StarGemCreateEvent.h"
#include "game/core/specials/StarGemExplodeEvent.h"
#include "game/core/tokens/CoinToken.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/board/SoundHandler.h"
#include "game/ingame/effects/ResourceEffects.h"
#include "game/ingame/effects/RewardFlyEffects.h"

namespace Tavo {

// ---- Sound tables ------------------------------------------------------------------------------

std::string GameBoard::ComplimentSound(int32_t index) {
    static const std::array<const char*, 7> kVoices = {
        "play_voice_good",      "play_voice_excellent",      "play_voice_awesome",     "play_voice_spectacular",
        "play_voice_extraordinary", "play_voice_unbelievable", "play_voice_good"};
    if (index < 0 || index >= static_cast<int32_t>(kVoices.size())) return {};
    return kVoices[static_cast<size_t>(index)];
}

std::vector<std::string> GameBoard::MoveSounds(int32_t matchesThisStep, int32_t cascade, int32_t speedLevel) {
    std::vector<std::string> sounds;
    if (matchesThisStep < 1) return sounds;
    if (matchesThisStep >= 2) sounds.emplace_back("play_doubleset");
    if (cascade > 1) {
        sounds.push_back("play_combo_" + std::to_string(std::min(cascade, 6)));
    } else if (speedLevel >= 1) {
        sounds.push_back("play_speed_" + std::to_string(std::min(speedLevel, 8) + 1));
    } else {
        sounds.emplace_back("play_combo_2");
    }
    return sounds;
}

int32_t GameBoard::WarningIntervalFor(int32_t timeLeft) {
    const int32_t r = timeLeft % 100;
    if (r == 0) return 100;
    return r > 50 ? r : 50;
}

bool GameBoard::HoldsRoundEnd(bool characterChanged, bool popupOpen, bool prePrestige, bool characterShown,
                              bool characterStarted, bool finisherNotified) {
    if (popupOpen) return true;
    if (!characterChanged) return !finisherNotified;
    if (prePrestige && !characterShown) return !characterStarted;
    if (prePrestige) return !characterStarted || !finisherNotified;
    if (!characterShown) return false;
    return !finisherNotified;
}

// ---- Coins -------------------------------------------------------------------------------------

void GameBoard::OnCoinPlaced(KruspCore::CoinToken* token) {
    if (mLogic.GetTimerLogic()->IsTimeUp()) return;
    Post("play_coin_created");
    if (!mSetup.highQuality || token == nullptr || token->gem == nullptr) return;
    // The sparkle follows the coin's gem; without its particle resource it is dead from the start
    // and the manager drops it, so a board without art behaves the same.
    ParticleEffect* sparkle = ParticleEffect::Create(kCoinSparkleEffect, mSetup.screenWidth / 640.0f);
    if (sparkle == nullptr) return;
    sparkle->attachedGem = token->gem;
    sparkle->doubleUpdate = true;
    sparkle->SetCellSize({mCellWidth, mCellHeight});
    mEffects.AddEffect(sparkle);
}

void GameBoard::OnCoinCollected(KruspCore::CoinToken* token) {
    if (token == nullptr)
        return;
    // A coin of another amount (coins a rare gem pays off the board) flies only from the rare-gem
    // power's coin carry, carrying what the carry holds; without a carry it has no flight.
    if (token->value != 100) {
        FlyFromTokenCarry();
        return;
    }
    // The flight is an effect of mEffects, moved only by the board's logic ticks, and the round
    // end waits for mCoinsInFlight to reach 0: the round therefore ends on the same tick at any
    // frame rate, and a replay gives the same result.
    auto* coin = NewEffect<CoinFlyEffect>(*this, mCoinStrip, mCellHeight * 0.5f, token->value,
                                          mSetup.screenWidth / 640.0f, mServices.dispatcher);
    if (coin == nullptr) {
        // The effect pool is exhausted: the coins land at once rather than never.
        ++mCoinsInFlight;
        OnCoinFlightArrived(token->value);
        return;
    }
    mEffects.AddEffect(coin);
    // A flight without a gem starts at the coin source and counts itself through CountCoinFlight.
    if (token->gem != nullptr) ++mCoinsInFlight;
    coin->Start(token->gem, true);
}

int32_t GameBoard::TokenCarryCoins()
{
    if (mRareGemLogic == nullptr || !mRareGemLogic->HasTokenCollection())
        return 0;
    float x = 0, y = 0;
    int amount = 0;
    mRareGemLogic->GetTokenCollection(x, y, amount);
    return amount;
}

void GameBoard::FlyFromTokenCarry()
{
    if (mRareGemLogic == nullptr || !mRareGemLogic->HasTokenCollection())
        return;
    float x = 0, y = 0;
    int amount = 0;
    mRareGemLogic->GetTokenCollection(x, y, amount);
    // Over the token gem's show, which covers the board while it pays out.
    auto* coin = NewEffect<CoinFlyEffect>(*this, mCoinStrip, mCellHeight * 0.5f, amount, mSetup.screenWidth / 640.0f,
                                          mServices.dispatcher);
    ++mCoinsInFlight;
    if (coin == nullptr) {
        OnCoinFlightArrived(amount);
        return;
    }
    mEffectsOverShow.AddEffect(coin);
    coin->StartAt(x, y);
    ConnectionLog::LogInfo(__LINE__, "RareGem",
                           "token gem carry: " + std::to_string(amount) + " coins fly to the coin counter");
}

void GameBoard::OnBonusCoinsAdded(int count) {
    mEndMultiplierAdjust += count;
    mDisplayedTokens += count * 100;
    RebuildTokensText();
}

void GameBoard::OnCoinFlightSkipped(int32_t coins) {
    ++mCoinFlightsSkipped;
    mCoinsInFlight = std::max(mCoinsInFlight - 1, 0);
    mDisplayedTokens += coins;
    RebuildTokensText();
}

void GameBoard::OnCoinFlightArrived(int32_t coins) {
    mCoinsLanded += std::max(coins, 0);
    mCoinsInFlight = std::max(mCoinsInFlight - 1, 0);
    // A coin (or a flight of unknown value, or the coins of the rare-gem power's coin carry: its
    // amount) sets the counter rolling towards the round's coins over about fifty ticks; other
    // flights leave it alone.
    const int32_t carry = TokenCarryCoins();
    if (coins == -1 || coins == 100 || (carry >= 1 && coins == carry)) {
        mTokenStep = (TokenCounterTarget() - mDisplayedTokens) / 50 + 1;
        RebuildTokensText();
    }
}

int32_t GameBoard::TokenCounterTarget() const {
    // What the round credits: the collected coins including those paid off the board.
    return static_cast<int32_t>(mLogic.GetCoinTokenLogic()->GetCollectedValue(true));
}

void GameBoard::RebuildTokensText() { mDisplayedTokensText = FormatGroupedInt(mDisplayedTokens); }

void GameBoard::RefreshMusicAndCounters() {
    PlayGameMusic();
    RebuildTokensText();
}

void GameBoard::PlayGameMusic() { SoundHandler::GetInstance().SetMusic(SoundHandler::kGameMusic); }

// ---- Blazing speed, hints, compliments -----------------------------------------------------------

void GameBoard::OnBlazingSpeedStarted() {
    if (IsRoundOver() || IsLastHurrahRunning()) return;
    PlayBlazingSpeedSounds();
}

void GameBoard::PlayBlazingSpeedSounds() {
    // The steed's rare gem announces Blazing Speed with its own voice (its rules run the steed's
    // clock themselves, so the board only sounds it).
    if (mServices.player->GetActiveRareGem() == "rodudezIziru") {
        Post("play_voice_rodudeziziru");
        Post("play_steed_flame");
    } else {
        Post("play_voice_blazingspeed");
    }
    Post("play_flamebonus");
}

void GameBoard::OnRareGemScoreEvent(int32_t mode) {
    if (mode == TextEffect::kFlyingText) {
        if (mRareGemLogic->HandlesScoreCountUp()) {
            RetargetScoreCounter();
            RebuildScoreText();
        }
    } else if (mode == TextEffect::kText || mode == TextEffect::kImage) {
        mTimeUp = false;
    }
}

void GameBoard::OnBlazingSpeedProgress() {
    const KruspCore::BlazingSpeedLogic* speed = mLogic.GetBlazingSpeedLogic();
    const int length = speed->GetLength();
    mSpeedProgress = length > 0 ? std::clamp(static_cast<float>(speed->GetTimeLeft()) / static_cast<float>(length), 0.0f, 1.0f)
                                : 0.0f;
}

bool GameBoard::CanShowHint() { return !mDebugPanel && mServices.player->IsAutoHintOn() && mHintView.CanShowHint(); }

void GameBoard::OnAutoHintShown(KruspCore::Gem& gem)
{
    if (IsRoundOver())
        return;
    mHintView.AddHint(&gem, true);
    ConnectionLog::LogInfo(__LINE__, "Round",
                           "hint shown by itself: row " + std::to_string(gem.GetRow()) + ", column " +
                               std::to_string(gem.GetColumn()));
}

void GameBoard::OnCompliment(int level) {
    if (IsRoundOver() || IsLastHurrahRunning()) return;
    const std::string sound = ComplimentSound(level);
    if (!sound.empty()) Post(sound);
}

// ---- Pause -------------------------------------------------------------------------------------

void GameBoard::OnGamePaused() {
    if (mFlameLoopOn) Post("stop_flameloop");
    SoundHandler::GetInstance().PauseMusic();
}

void GameBoard::OnGameResumed() {
    if (mFlameLoopOn) Post("play_flameloop");
    SoundHandler::GetInstance().ResumeMusic();
}

// ---- Moves -------------------------------------------------------------------------------------

void GameBoard::OnSwapStarted(KruspCore::SwapData* swap) {
    (void)swap;
    mCascade = 0;
    PostSwapStartSound();
}

void GameBoard::PostSwapStartSound() { Post("play_start_rotate"); }

// A swap that lined nothing up buzzes as its dudu turn back. A pending swap the rules engine
// drops (a scramble, a replay catching up) is no move of the player's and stays quiet.
void GameBoard::OnBadMove(KruspCore::SwapData* swap)
{
    (void)swap;
    ++mBadMoves;
    Post("play_bad");
}

void GameBoard::OnBoardUpdated() {
    const KruspCore::Board* board = mLogic.GetBoard();
    if (mGemHitCooldown <= 0) {
        for (int i = 0; i < KruspCore::Board::kCellCount; ++i) {
            const KruspCore::Gem* gem = board->GetGem(i / 8, i % 8);
            if (gem != nullptr && gem->IsHit()) {
                Post("play_gem_hit");
                mGemHitCooldown = 10;
                break;
            }
        }
    }
    WalkChangedDudu();
}

void GameBoard::WalkChangedDudu() {
    // The dudu whose state changed this update, found by comparing each gem's flags with what the
    // walk saw on the update before (a gem not seen then starts from nothing, so a gem the rules
    // engine takes from its pool again is new). Each change is acted on once.
    enum : uint8_t { kRemoved = 1, kBlastHit = 2, kHurrahDetonation = 4 };
    ++mGemWalkStep;
    KruspCore::Board* board = mLogic.GetBoard();
    const bool lastHurrah = IsLastHurrahRunning();
    std::string activeGem;
    bool activeGemRead = false;
    for (int i = 0; i < KruspCore::Board::kCellCount; ++i) {
        KruspCore::Gem* gem = board->GetGem(i / 8, i % 8);
        if (gem == nullptr) continue;
        const int id = gem->GetId();
        if (id < 0 || id >= kGemWalkMaxIds) continue;
        const auto slot = static_cast<size_t>(id);
        if (slot >= mGemWalkBits.size()) {
            mGemWalkBits.resize(slot + 1, 0);
            mGemWalkSeen.resize(slot + 1, 0);
        }
        const uint8_t before = mGemWalkSeen[slot] == mGemWalkStep - 1 ? mGemWalkBits[slot] : 0;
        const int kind = gem->GetKind();
        uint8_t now = 0;
        if (gem->IsShattered()) now |= kRemoved;
        if (gem->IsBlasted() && (gem->GetDestroyerKind() == 3 || gem->GetDestroyerKind() == 4)) now |= kBlastHit;
        if (lastHurrah && gem->IsDetonated() && gem->HasDetonationStarted() && gem->GetScale() == 1.0f &&
            (kind == KruspCore::kGemMultiplier || kind == KruspCore::kGemCornerLeft || kind == KruspCore::kGemCornerRight)) {
            now |= kHurrahDetonation;
        }
        mGemWalkBits[slot] = now;
        mGemWalkSeen[slot] = mGemWalkStep;
        const uint8_t changed = now & static_cast<uint8_t>(~before);
        if (changed == 0) continue;
        // The rare gem may take a removed gem over: it then shows it its own way.
        if ((changed & kRemoved) != 0) {
            if (!activeGemRead) {
                activeGem = mLogic.GetRareDuduLogic()->GetActiveRareGemName();
                activeGemRead = true;
            }
            if (mRareGemLogic->HandlesGemRemoval(gem, activeGem)) {
                mRareGemLogic->OnGemRemoved(gem);
                continue;
            }
        }
        if ((changed & kBlastHit) != 0) {
            SpawnCrossSparks(gem, false);
        } else if ((changed & kHurrahDetonation) != 0) {
            Post("play_bomb_explode");
            CreateGemShatterSparks(gem);
        }
    }
}

void GameBoard::OnUpdateFinished() {
    // The last hurrah sets multipliers off without the multiplier's own report.
    if (IsLastHurrahRunning()) RemoveFinishedMultiplierRings();
    const int32_t matches = mLogic.GetScoreKeeper()->GetMatchesThisTick();
    if (matches < 1) return;
    ++mCascade;
    for (const std::string& sound : MoveSounds(matches, mCascade, mLogic.GetSpeedBonus()->GetLevel())) Post(sound);
}

void GameBoard::OnScoreData(KruspCore::ScoreData* data) {
    // Every report rises from where it was scored, the round's first match (number 0) too; only
    // the points the last hurrah adds without a gem (no match, no colour, no multiplier) have no
    // place on the board.
    const bool lastHurrahPoints = data != nullptr && data->scoreIndex == 0 && data->color == 0 && !data->gemAward;
    if (data != nullptr && !lastHurrahPoints) {
        HandlePointsScored(data->scoreIndex, data->gemAward, data->color, data->points, false, false, data->x, data->y);
    }
    RetargetScoreCounter();
}

// ---- Special dudu ------------------------------------------------------------------------------

int32_t GameBoard::GetGemPan(const KruspCore::Gem* gem) const {
    if (gem == nullptr || mWidth <= 0) return 0;
    const int c = static_cast<int>((gem->GetX() + 0.5f) * mCellWidth);
    const int w = mWidth;
    return static_cast<int32_t>((static_cast<float>(c - w / 2 - 0) / static_cast<float>(w)) * 2.0f * 800.0f);
}

void GameBoard::SpawnSparkles(const KruspCore::Gem* gem, int count) {
    if (gem == nullptr) return;
    for (int i = 0; i < count; ++i) {
        Effect* spark = mEffects.AllocEffect(Effect::kSparkle);
        if (spark == nullptr) return;  // the pool is exhausted: the blast simply shows fewer sparks
        spark->x = GetGemCenterX(gem);
        spark->y = GetGemCenterY(gem);
        mEffects.AddEffect(spark);
    }
}

void GameBoard::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) {
    KruspCore::Gem* gem = event != nullptr ? event->GetGem() : nullptr;
    PostPanned(gem, "play_gem_shatters");
    mEffectsUnder.KillEffectsOnGem(gem);
    mEffects.KillEffectsOnGem(gem);
    // The rare gem's logic sounds and shows the blast: a plain round's logic posts
    // "play_bomb_explode" and makes the board's own explosion.
    mRareGemLogic->OnFlameGemExploded(event);
}

void GameBoard::OnFlameGemCreated(KruspCore::FlameGemCreateEvent* event) {
    if (event != nullptr) CreateFlameGemEffect(event->GetGem());
}

void GameBoard::OnStarGemCreated(KruspCore::StarGemCreateEvent* event) {
    if (event != nullptr) CreateStarGemEffects(event->GetGem());
}

void GameBoard::OnStarGemExploded(KruspCore::StarGemExplodeEvent* event) {
    KruspCore::Gem* gem = event != nullptr ? event->GetGem() : nullptr;
    mEffectsUnder.KillEffectsOnGem(gem);
    mEffects.KillEffectsOnGem(gem);
    SpawnSparkles(gem, 4);
    if (gem != nullptr) CreateLightningStorm(gem);
}

void GameBoard::OnHypercubeCreated(KruspCore::HypercubeCreateEvent* event) {
    Post("play_hypergem_create");
    if (event != nullptr) CreateHypercubeEffect(event->GetGem());
}

void GameBoard::OnHypercubeExploded(KruspCore::HypercubeExplodeEvent* event) {
    ++mHypercubeBursts;
    Post("play_hypergem_destroyed");
    if (event == nullptr) return;
    // The colour the explosion destroys is the colour of the dudu it jumps to.
    int32_t target = -1;
    for (const KruspCore::Gem* gem : event->GetTargets()) {
        if (gem != nullptr && gem != event->GetGem()) {
            target = gem->GetColor();
            break;
        }
    }
    CreateHypercubeLightning(event, target);
}

void GameBoard::OnMultiplierGemCreated(KruspCore::Gem* gem) {
    if (gem == nullptr)
        return;
    if (gem->GetKind() != KruspCore::kGemMultiplier) {
        // A special gem keeps its kind when a recorded or scripted step asks for a multiplier gem
        // on it: the conversion did not take, so its bookkeeping is given back, and the round can
        // still make the multiplier gem it was due.
        KruspCore::MultiplierGemLogic* multiplier = mLogic.GetMultiplierGemLogic();
        multiplier->SetMadeCount(multiplier->GetMadeCount() - 1);
        multiplier->SetRemaining(multiplier->GetRemaining() + 1);
        multiplier->SetDisarmed(false);
        multiplier->SetMadeThisRefill(false);
        return;
    }
    Post("Play_Multiplier_activated");
    CreateMultiplierGemEffect(gem);
}

void GameBoard::OnMultiplierChanged() {
    Post("play_multiplier_trigger");
    if (!IsLastHurrahRunning()) StartBoardFlash();
    RemoveFinishedMultiplierRings();
}

// ---- Clock -------------------------------------------------------------------------------------

void GameBoard::OnTimeChange(int remaining) {
    const KruspCore::TimerLogic* timer = mLogic.GetTimerLogic();
    // Before the go moment the clock steps off its start delay; nothing is announced for that.
    if (remaining > timer->GetDuration()) return;
    mClockPlayed = timer->GetDuration() - remaining;
    // 1: the finisher trigger.
    const int32_t trigger = mFinishers->GetTriggerTime();
    if (trigger >= 0 && remaining <= trigger && !mFinisherNotified) {
        if (mLogic.HasBlockingEvents()) {
            mFinisherDue = true;
        } else if (mCharacter->HasCharacterChanged()) {
            if (!mFinishers->IsGemCharacterShown()) {
                mFinisherNotified = true;
                mFinishers->MarkDone();
            } else if (mCharacter->GetLastStartResult()) {
                mFinisherDue = true;
            } else {
                NotifyFinisherTracker(trigger);
            }
        } else {
            NotifyFinisherTracker(trigger);
        }
    }
    // 2: the character's finisher.
    if (remaining <= 0 && mCharacter->HasCharacterChanged() && mFinishers->HasPrePrestigeAnimations() &&
        !mCharacterFinisherStarted) {
        if (!mCharacter->GetLastStartResult() && mFinishers->IsDone()) {
            StartCharacterFinisher();
        } else {
            mCharacterFinisherDue = true;
        }
    }
    // 3: time up.
    if (StartTimeUpIfDue()) return;
    // 4: calls and beeps.
    const int32_t left = timer->GetRemaining();
    if (left > 1500) {
        if (left <= 3000 && !mThirtySecondsAnnounced) {
            mThirtySecondsAnnounced = true;
            Post("play_voice_thirtyseconds");
        } else if (left <= 6000 && !mOneMinuteAnnounced) {
            mOneMinuteAnnounced = true;
            Post("play_voice_oneminute");
        }
        return;
    }
    // A token's explosion just marked the clock: the warning waits until the mark is gone.
    if (mWarningInterval <= 0 && mTokenHighlight == 0) {
        Post("play_warning1");
        mWarningInterval = WarningIntervalFor(left);
    }
    if (!mTimeUpStarted) --mWarningInterval;
}

void GameBoard::OnDurationChange(int oldDuration, int newDuration) {
    if (oldDuration == mLogic.GetConfig()->gameDuration && newDuration == oldDuration + 500 && !IsRoundOver()) {
        Post("play_voice_bonusseconds");
    }
}

void GameBoard::OnTimePhaseEnd() { StartTimeUpIfDue(); }

bool GameBoard::StartTimeUpIfDue() {
    const KruspCore::TimerLogic* timer = mLogic.GetTimerLogic();
    if (mTimeUpStarted || !timer->IsTimeUp() || timer->GetRemaining() != 0 || IsEngineHolding()) return false;
    OnTimeUp();
    return true;
}

// ---- Last hurrah, round end hold -------------------------------------------------------------------

void GameBoard::OnLastHurrahSettled() {
    mFastForward = false;
    mLastHurrahExhausted = true;
    if (!mSetup.replay) mRareGemLogic->OnLastHurrahSpecialsCleared();
}

bool GameBoard::CanFinishLastHurrah() {
    if (!IsLastHurrahRunning()) return false;
    if (mSetup.replay) return true;
    return mRareGemLogic->GatesLastHurrah() ? mRareGemLogic->IsLastHurrahComplete() : true;
}

bool GameBoard::IsBusy() {
    return HoldsRoundEnd(mCharacter->HasCharacterChanged(), mServices.states->GetOpenPopupCount() > 0,
                         mFinishers->HasPrePrestigeAnimations(), mFinishers->IsGemCharacterShown(),
                         mCharacterFinisherStarted, mFinisherNotified);
}

// ---- Replays -----------------------------------------------------------------------------------

void GameBoard::OnReplayRozazi(const std::string& name, bool accepted) {
    // A round that offered several finishers recorded one answer an offer, the taken one's first;
    // the replay plays that offer again, and the others' declines, recorded after it, pass: the
    // board answers them at its next step (the replay waits for the answer from now on).
    if (mFinishers->HasFinisherForRound()) {
        mReplayAnswerDue = true;
        return;
    }
    mReplayInfo = name;
    mReplayInfoSet = accepted;
    mFinisherNotified = false;
    if (mLogic.GetTimerLogic()->GetRemaining() == 0) mFinisherDue = true;
}

void GameBoard::OnReplayMarker() { mCharacter->Refresh(); }

void GameBoard::OnReplayStalled() {
    mLogic.Pause();
    mPaused = true;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%d", mLogic.GetTimerLogic()->GetRemaining() / 100);
    mServices.tracking->SetCrashReportValue("Replay Error", std::string("Time Remaining: ") + seconds + "sec");
    mServices.tracking->SetCrashReportValue("Replay Error EquippedState", BuildEquippedStateText());
    mServices.states->ShowGenericPopup("REPLAY ERROR",
                                       "There was an unexpected problem with replay. Please try again later.",
                                       {"OK", "CLOSE_REPLAY"}, {"", ""});
}

// ---- Announcements -----------------------------------------------------------------------------

void GameBoard::ShowGoText() {
    Post("play_go");
    mTextEffect.ShowImage(".game_text.go", 0, 0);
}

void GameBoard::ShowExtraTime(int32_t minutes, int32_t seconds) {
    Post("play_voice_bonusseconds");
    // Without either of its two texts in the UI library the announcement is left out.
    const BoardText* caption = mArt != nullptr ? mArt->TextAnnouncement(BoardArt::kExtraTimeCaption) : nullptr;
    const BoardText* value = mArt != nullptr ? mArt->TextAnnouncement(BoardArt::kExtraTimeValue) : nullptr;
    if (caption == nullptr || value == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof text, "%s%d:%s%d", minutes < 10 ? "0" : "", minutes, seconds < 10 ? "0" : "", seconds);
    mTextEffect.ShowText(caption->text, 0, 80);
    mTextEffect2.ShowText(text, 0, 80);
}

}  // namespace Tavo
