// The engine's replay log: recording entries, moving them from the log to the
// apply queue at the tick they were applied live, and applying them.

#include <algorithm>
#include <string>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/IKruspReplayHandler.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/support/Point2D.h"
#include "game/core/tokens/CoinTokenLogic.h"

namespace KruspCore {

namespace {

// A recorded gem entry whose gem has not appeared this many moments after its
// stamp tells the host that the replay has stalled (about ten ticks).
constexpr int kStallMoments = 10 * KruspLogic::kMomentsPerTick;
// With the clock out, an entry stamped further ahead than this (about 5000 ticks)
// can only come from a damaged log: the replay skips the rest of it.
constexpr int kMaxMomentsAhead = 5000 * KruspLogic::kMomentsPerTick;

// Entries that carry the moment at which they were recorded.
bool IsStampedCode(int code) {
    return code >= 0 || code == KruspLogic::kCodeCoinToken || code == KruspLogic::kCodeMultiplierGem ||
           code == KruspLogic::kCodeRareGemToken;
}

// The moment an entry was recorded (its time stamp; after the gem id for the three placements).
int StampOf(const ReplayData* entry) {
    return entry->GetCode() >= 0 ? entry->GetInt(1) : entry->GetInt(2);
}

// Entries whose live recorder had acted already: a replay applies them the moment it reaches
// them. The others went to the apply queue in the live round and go there in a replay.
bool IsActedWhenRecorded(int code) {
    return code == KruspLogic::kCodeCoinToken || code == KruspLogic::kCodeMultiplierGem ||
           code == KruspLogic::kCodeRareGemToken || code == KruspLogic::kCodeRozazi ||
           code == KruspLogic::kCodeMarker || code == KruspLogic::kCodeBoostCommand;
}

std::string FormatValue(float value) {
    // Six decimals, as the value has always been written.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

} // namespace

ReplayData* KruspLogic::AcquireReplayData() { return replayDataPool_->AcquireTyped(); }

int64_t KruspLogic::CurrentScore() const { return static_cast<int64_t>(GetScoreKeeper()->GetTotal()); }

// ---- Recording ---------------------------------------------------------------------

void KruspLogic::RecordReplayEntry(int code, ReplayData* entry, int mode) {
    if (entry == nullptr) return;
    // While paused after the clock started, timed entries are not recorded
    // (unless the host asks to record always).
    if (code >= 0 && !recordAlways_ && !running_ && IsClockStarted()) {
        replayDataPool_->Release(entry);
        return;
    }
    if (code >= 0) entry->InsertFront(std::to_string(replayMoment_));
    entry->InsertFront(std::to_string(code));
    entry->AppendInt(CurrentScore());
    const bool apply = mode == kModeLogAndApply || mode == kModeApplyOnly;
    const bool log = mode == kModeLogAndApply || mode == kModeLogOnly;
    if (apply) applyQueue_.push_back(entry);
    if (log) replayLog_.push_back(entry);
    if (!apply && !log) replayDataPool_->Release(entry);
}

void KruspLogic::RecordGemColorChanged(Gem* gem, int color, int moveIndex, int mode) {
    if (replaying_ || gem == nullptr) return;
    ReplayData* entry = AcquireReplayData();
    entry->AppendInt(gem->GetId());
    entry->AppendInt(color);
    entry->AppendInt(moveIndex);
    RecordReplayEntry(kCodeGemColor, entry, mode);
}

void KruspLogic::RecordSpecialGemCreated(Gem* gem, int kind, int moveIndex, int mode) {
    if (replaying_ || gem == nullptr) return;
    ReplayData* entry = AcquireReplayData();
    entry->AppendInt(gem->GetId());
    entry->AppendInt(kind);
    entry->AppendInt(moveIndex);
    RecordReplayEntry(kCodeSpecialGem, entry, mode);
}

void KruspLogic::RecordReplayMarker(int mode) {
    if (replaying_) return;
    RecordReplayEntry(kCodeMarker, AcquireReplayData(), mode);
}

void KruspLogic::RecordTimeBonus(int ticks, int mode) {
    if (replaying_) return;
    ReplayData* entry = AcquireReplayData();
    entry->AppendInt(ticks);
    RecordReplayEntry(kCodeTimeBonus, entry, mode);
}

void KruspLogic::RequestBoost(const std::string& name, float value) {
    if (replaying_) return;
    if (timerLogic_->GetRemaining() <= 0 || !blockingEvents_.empty()) return;
    ReplayData* entry = AcquireReplayData();
    entry->Append(name);
    entry->Append(FormatValue(value));
    RecordReplayEntry(kCodeBoost, entry, kModeLogAndApply);
}

void KruspLogic::RequestBoostCommand(const std::string& name, const std::string& trigger) {
    if (replaying_) return;
    ReplayData* entry = AcquireReplayData();
    entry->Append(name);
    entry->Append(trigger);
    RecordReplayEntry(kCodeBoostCommand, entry, kModeLogOnly);
}

bool KruspLogic::TakeDueBoostCommand(const std::string& name, const std::string& trigger) {
    // Entries applied from the log (a replayed press) never take the next one out of turn.
    if (!replaying_ || replayPaused_ || advancingReplay_) return false;
    if (replayCursor_ >= static_cast<int>(replayLog_.size())) return false;
    const ReplayData* entry = replayLog_[static_cast<size_t>(replayCursor_)];
    if (entry->GetCode() != kCodeBoostCommand || StampOf(entry) != replayMoment_) return false;
    if (entry->GetField(2) != name || entry->GetField(3) != trigger) return false;
    ++replayCursor_;
    return true;
}

void KruspLogic::RecordBoostEvent(const std::string& name, int a, int b, int c, int d, int e) {
    if (replaying_) return;
    ReplayData* entry = AcquireReplayData();
    entry->Append(name);
    for (int value : {a, b, c, d, e}) entry->AppendInt(value);
    RecordReplayEntry(kCodeBoostEvent, entry, kModeLogAndApply);
}

void KruspLogic::PlaceRareGemToken(Gem* gem) {
    if (replaying_ || gem == nullptr) return;
    rareGemTokenLogic_->PlaceToken(gem);
    ReplayData* entry = AcquireReplayData();
    entry->AppendInt(gem->GetId());
    entry->AppendInt(replayMoment_);
    RecordReplayEntry(kCodeRareGemToken, entry, kModeLogOnly);
}

void KruspLogic::PlaceMultiplierGem(Gem* gem) {
    if (replaying_ || gem == nullptr) return;
    multiplierGemLogic_->MakeMultiplierGem(gem);
    ReplayData* entry = AcquireReplayData();
    entry->AppendInt(gem->GetId());
    entry->AppendInt(replayMoment_);
    RecordReplayEntry(kCodeMultiplierGem, entry, kModeLogOnly);
}

void KruspLogic::PlaceCoinToken(Gem* gem) {
    if (replaying_ || gem == nullptr) return;
    coinTokenLogic_->PlaceCoin(gem);
    ReplayData* entry = AcquireReplayData();
    entry->AppendInt(gem->GetId());
    entry->AppendInt(replayMoment_);
    RecordReplayEntry(kCodeCoinToken, entry, kModeLogOnly);
}

void KruspLogic::RecordRozazi(const std::string& name, bool accepted) {
    if (replaying_) {
        // In a replay the host answers a replayed offer this way.
        ResumeReplay();
        return;
    }
    ReplayData* entry = AcquireReplayData();
    entry->Append(name);
    entry->Append(accepted ? "1" : "0");
    // The offer holds the board (no refill, no recorded action) until it is answered: the moment
    // of the answer goes into the log, so that a replay holds the board exactly as long.
    entry->AppendInt(replayMoment_);
    RecordReplayEntry(kCodeRozazi, entry, kModeLogOnly);
}

void KruspLogic::ResumeReplay()
{
    replayPaused_ = false;
    replayAnswerMoment_ = -1;
}

// ---- Moving entries ---------------------------------------------------------------

void KruspLogic::AdvanceReplay(bool force) {
    if (replayPaused_ || advancingReplay_) return;
    // An entry applied here may run code that reaches the next moment (a boost that refills the
    // board); that only moves the moment on, and this loop takes up what is due then.
    advancingReplay_ = true;
    while (replayCursor_ < static_cast<int>(replayLog_.size())) {
        ReplayData* entry = replayLog_[static_cast<size_t>(replayCursor_)];
        const int code = entry->GetCode();
        if (IsStampedCode(code)) {
            // The new game's own call takes only the leading seed and start time.
            if (force) break;
            // Recorded after the moment just reached: not yet.
            if (StampOf(entry) >= replayMoment_) break;
        }
        ++replayCursor_;
        if (!force && IsActedWhenRecorded(code)) {
            ApplyReplayEntry(entry);
            if (replayPaused_) break;
        } else {
            applyQueue_.push_back(entry);
        }
    }
    advancingReplay_ = false;
}

void KruspLogic::SkipUnreachableReplayEntries() {
    if (!replaying_ || replayCursor_ >= static_cast<int>(replayLog_.size())) return;
    if (!timerLogic_->IsTimeUp() || timerLogic_->GetRemaining() > 0) return;
    const ReplayData* entry = replayLog_[static_cast<size_t>(replayCursor_)];
    if (!IsStampedCode(entry->GetCode()) || StampOf(entry) - replayMoment_ <= kMaxMomentsAhead) return;
    // Stamped far beyond anything the rest of a round can reach: a damaged log.
    replayDamaged_ = true;
    LogReplay("\nREPLAY : skipped entries that can no longer become due");
    replayCursor_ = static_cast<int>(replayLog_.size());
}

void KruspLogic::ApplyQueuedReplayEntries() {
    while (!applyQueue_.empty()) {
        ReplayData* entry = applyQueue_.front();
        applyQueue_.pop_front();
        ApplyReplayEntry(entry);
    }
    // An idle board ends every move; the moves ended before need no second visit.
    if (board_->AreAllDuduIdle()) {
        for (size_t i = firstActiveMove_; i < moves_.size(); ++i) moves_[i]->active = false;
        if (firstActiveMove_ != moves_.size()) NoteMovesChanged();
        firstActiveMove_ = moves_.size();
    }
}

// ---- Applying entries -------------------------------------------------------------

void KruspLogic::ApplyReplayEntry(ReplayData* entry) {
    if (entry == nullptr) return;
    const size_t gemEntriesBefore = gemEventQueue_.size();
    const int code = entry->GetCode();
    switch (code) {
    case kCodeStartTime:
        timerLogic_->AddTime(entry->GetInt(1));
        break;
    case kCodeCoinToken:
    case kCodeMultiplierGem:
    case kCodeRareGemToken:
    case kCodeSpecialGem:
    case kCodeGemColor:
        gemEventQueue_.push_back(entry);
        break;
    case kCodeRozazi:
        if (replaying_) {
            LogReplay("\nREPLAY : SetRozaziForReplay");
            // Without a handler nobody could answer, and a paused replay would
            // hold the end of the round for ever.
            if (replayHandler_ != nullptr) {
                // The offer is answered once the replay reaches the recorded moment; a log that
                // recorded none (name, answer and score only) answers it as soon as it shows.
                replayAnswerMoment_ = entry->GetFieldCount() > 4 ? entry->GetInt(3) : -1;
                replayHandler_->OnReplayRozazi(entry->GetField(1), entry->GetField(2) == "1");
                replayPaused_ = true;
            }
        }
        break;
    case kCodeSeed:
        rngManager_->SeedAll(entry->GetInt(1));
        gameSeed_ = entry->GetInt(1);
        break;
    case kCodeBoost:
        CancelPendingSwaps();
        DetonateSpecialDudu(entry->GetField(2), static_cast<float>(entry->GetInt(3)));
        break;
    case kCodeMarker:
        if (replayHandler_ != nullptr) replayHandler_->OnReplayMarker();
        break;
    case kCodeTimeBonus:
        if (timerLogic_->GetRemaining() != 0) timerLogic_->AddTime(entry->GetInt(2));
        break;
    case kCodeBoostEvent:
        boostLogic_->NotifyBoostEvent(entry->GetField(2), entry->GetInt(3), entry->GetInt(4), entry->GetInt(5),
                                      entry->GetInt(6), entry->GetInt(7));
        break;
    case kCodeBoostCommand:
        // A recorded firing: the boost of that exact name fires again with the recorded trigger.
        if (BoostV2* boost = boostLogic_->FindBoost(entry->GetField(2))) {
            if (entry->GetField(3) == kTriggerClickRefused) {
                boost->ReplayRefusedPress();
            } else {
                boost->Activate(entry->GetField(3));
            }
        }
        break;
    case kCodeSwap: {
        MoveData* move = movePool_->AcquireTyped();
        move->gem = board_->GetGemById(entry->GetInt(2));
        AddMove(move);
        move->other = board_->GetGemById(entry->GetInt(3));
        if (move->gem == nullptr || move->other == nullptr || move->gem == move->other) {
            // A live swap names two gems on the board; one that cannot be made would turn the
            // rest of the replay into another round, so the replay is no longer sound.
            if (replaying_) {
                replayDamaged_ = true;
                LogReplay("\nREPLAY : swap names a gem that is not on the board");
            }
        } else {
            Gem* gem = move->gem;
            Gem* other = move->other;
            move->position.Set(static_cast<float>(gem->GetColumn()), static_cast<float>(gem->GetRow()));
            move->isSwap = true;
            move->delta.Set(static_cast<float>(other->GetColumn() - gem->GetColumn()),
                            static_cast<float>(other->GetRow() - gem->GetRow()));
            move->target.Set(static_cast<float>(other->GetColumn()), static_cast<float>(other->GetRow()));
            StartSwap(move);
            // The viewer of a replay sees which two dudu the recorded move swaps.
            if (replaying_ && gem->IsSwapping()) {
                gem->SetReplayHighlights(true, false);
                other->SetReplayHighlights(false, true);
            }
        }
        break;
    }
    default:
        break;
    }
    if (gemEventQueue_.size() > gemEntriesBefore) ApplyPendingGemReplayEntries();
}

void KruspLogic::ApplyQueuedGemEntries() {
    while (!gemEventQueue_.empty()) {
        ReplayData* entry = gemEventQueue_.front();
        gemEventQueue_.pop_front();
        const int code = entry->GetCode();
        const int gemId = code < 0 ? entry->GetInt(1) : entry->GetInt(2);
        Gem* gem = board_->GetGemById(gemId);
        if (gem == nullptr) {
            // The gem is not there yet: the queue waits for it.
            gemEventQueue_.push_front(entry);
            if (replayMoment_ - StampOf(entry) > kStallMoments && replayHandler_ != nullptr) {
                replayHandler_->OnReplayStalled();
            }
            return;
        }
        if (!replaying_ && !gem->IsUntouched()) {
            // A live round does not change a gem that is already on its way out.
            deferred_.push_back(entry);
            continue;
        }
        switch (code) {
        case kCodeSpecialGem:
        case kCodeGemColor: {
            const int moveIndex = entry->GetInt(4);
            MoveData* move = nullptr;
            if (moveIndex < 0) {
                move = movePool_->AcquireTyped();
            } else {
                move = MoveAt(moveIndex);
            }
            if (move == nullptr) {
                // A damaged entry names a move the round never made.
                if (replaying_) replayDamaged_ = true;
                LogReplay("\nREPLAY : gem entry names a move that does not exist");
                break;
            }
            move->gem = gem;
            if (code == kCodeSpecialGem) {
                MakeSpecialGem(move, entry->GetInt(3));
            } else {
                const int color = entry->GetInt(3);
                if (color < 0 || color > 8) {
                    if (replaying_) replayDamaged_ = true;
                    LogReplay("\nREPLAY : gem entry names a colour that does not exist");
                    break;
                }
                SetGemColor(move, color);
            }
            ForgetReplayGemEntry(gemId, entry);
            break;
        }
        case kCodeCoinToken:
            coinTokenLogic_->PlaceCoin(gem);
            break;
        case kCodeMultiplierGem:
            multiplierGemLogic_->MakeMultiplierGem(gem);
            break;
        case kCodeRareGemToken:
            rareGemTokenLogic_->PlaceToken(gem);
            break;
        default:
            break;
        }
    }
}

void KruspLogic::IndexReplayGemEntries() {
    gemEntries_.clear();
    // Every entry of a gem, in log order: a gem that a match turned into a special dudu in place
    // lives on, and a later entry (a boost's conversion of it) belongs to that later life.
    for (ReplayData* entry : replayLog_) {
        const int code = entry->GetCode();
        if (code == kCodeSpecialGem || code == kCodeGemColor) gemEntries_[entry->GetInt(2)].push_back(entry);
    }
}

bool KruspLogic::ApplyReplayGemEntry(Gem* gem) {
    if (!replaying_ || gem == nullptr) return false;
    auto it = gemEntries_.find(gem->GetId());
    if (it == gemEntries_.end()) return false;
    // Only an entry the live round had recorded by now can have been in place when the gem's
    // match, hit or detonation started there; one stamped later was given to the gem afterwards
    // and is applied when it becomes due.
    ReplayData* entry = it->second.front();
    if (StampOf(entry) > replayMoment_) return false;
    ApplyReplayEntry(entry);
    return true;
}

void KruspLogic::ForgetReplayGemEntry(int gemId, const ReplayData* entry) {
    auto it = gemEntries_.find(gemId);
    if (it == gemEntries_.end()) return;
    std::vector<ReplayData*>& entries = it->second;
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    if (entries.empty()) gemEntries_.erase(it);
}

// ---- Effects the replay applies ---------------------------------------------------

void KruspLogic::SetGemColor(MoveData* move, int color) {
    if (move == nullptr || move->gem == nullptr) return;
    move->gem->SetColor(color);
    move->gem->SetMoveId(move->moveId);
}

void KruspLogic::MakeSpecialGem(MoveData* move, int kind) {
    if (move == nullptr || move->gem == nullptr) return;
    Gem* gem = move->gem;
    gem->SetMoveId(move->moveId);
    switch (kind) {
    case kGemMultiplier:
        multiplierGemLogic_->MakeMultiplierGem(gem);
        break;
    case kGemFlame:
        flameGemLogic_->CreateFlameGem(gem, nullptr, true);
        break;
    case kGemStar:
        starGemLogic_->CreateStarGem(gem, nullptr, nullptr, true, false);
        break;
    case kGemHypercube:
        hypercubeLogic_->MakeHypercube(gem, nullptr, true);
        break;
    case kGemDazuzuzAzuri:
        dazuzuzAzuriLogic_->CreatePrism(gem, nullptr, true);
        break;
    default:
        // Other kinds do nothing.
        break;
    }
}

} // namespace KruspCore
