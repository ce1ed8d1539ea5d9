/*
 * Builds and drives one match-three engine: its pools, grid and sub-logics are made once, wiped
 * for each round and then stepped one tick at a time. NewGame has to come before Update, because
 * it clears what the last round left, applies the seed and fills the board. Live actions are
 * recorded as replay entries and take effect when the queue is applied, so a live round and a
 * replay run through the same steps. Effects sit in three event lists, and the blocking one holds
 * back refilling, falling and the clock. Observers are called at fixed points of the tick, and
 * their order matters because the steps share cells, flags and lists.
 */
#include "game/core/api/KruspLogic.h"

#include <algorithm>

#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/IKruspLogicDelegate.h"
#include "game/core/api/IKruspLogicEventHandler.h"
#include "game/core/api/IKruspLogicHandler.h"
#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/api/IKruspLogicUpdateHandler.h"
#include "game/core/api/IKruspReplayHandler.h"
#include "game/core/board/Board.h"
#include "game/core/board/BoardPatternConverter.h"
#include "game/core/board/BoardPatternUsurper.h"
#include "game/core/board/SwapData.h"
#include "game/core/clock/AutoHintLogic.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/InfiniteTimeLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/support/ListenerHearing.h"
#include "game/core/clock/RoundQuestions.h"
#include "game/core/support/TellListeners.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/config/DailyChallengeLogicConfig.h"
#include "game/core/events/ConvertNonCascadingDuduEvent.h"
#include "game/core/events/GenericBlockingEvent.h"
#include "game/core/events/IKruspEvent.h"
#include "game/core/events/MatchEvent.h"
#include "game/core/events/ScrambleEvent.h"
#include "game/core/events/ShatterEvent.h"
#include "game/core/events/UnScrambleEvent.h"
#include "game/core/finisher/FinisherIndicatorLogic.h"
#include "game/core/gems/ColumnData.h"
#include "game/core/gems/Gem.h"
#include "game/core/gems/GemGrid.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/colorchange/ColorChangeRGLogic.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/ComplimentLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/specials/StarGemExplodeEvent.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/IErrorLogger.h"
#include "game/core/support/KruspCoreErrorLogger.h"
#include "game/core/support/Point2D.h"
#include "game/core/support/PoolManager.h"
#include "game/core/tokens/CoinTokenLogic.h"

namespace KruspCore {

// ---- Construction -----------------------------------------------------------

KruspLogic::KruspLogic(IErrorLogger* errorLogger) : errorLogger_(errorLogger) {
    poolManager_ = std::make_unique<PoolManager>();
    dailyChallengeConfig_ = std::make_unique<DailyChallengeLogicConfig>();
    defaultConfig_ = std::make_unique<Config>();
    tournamentConfig_ = std::make_unique<Config>();
    // Points into one of the three rule sets owned above and owns nothing itself. It has to be set
    // before SetFactor, which reads the speed limits through it.
    currentConfig_ = defaultConfig_.get();
    rngManager_ = std::make_unique<KruspRNGManager>(errorLogger_);

    movePool_ = std::make_unique<MovePool>();
    // The manager receives a plain pointer while the member keeps ownership. Being registered is
    // what puts a pool under the ResetAll of NewGame.
    poolManager_->AddPool(movePool_.get());
    matchPool_ = std::make_unique<MatchPool>();
    poolManager_->AddPool(matchPool_.get());
    matchSetPool_ = std::make_unique<MatchSetPool>(this);
    poolManager_->AddPool(matchSetPool_.get());
    point2DPool_ = std::make_unique<Point2DPool>();
    poolManager_->AddPool(point2DPool_.get());
    scrambleEventPool_ = std::make_unique<ScrambleEventPool>(this);
    poolManager_->AddPool(scrambleEventPool_.get());
    unScrambleEventPool_ = std::make_unique<UnScrambleEventPool>(this);
    poolManager_->AddPool(unScrambleEventPool_.get());
    convertEventPool_ = std::make_unique<ConvertNonCascadingDuduEventPool>(this);
    poolManager_->AddPool(convertEventPool_.get());
    genericBlockingEventPool_ = std::make_unique<GenericBlockingEventPool>();
    poolManager_->AddPool(genericBlockingEventPool_.get());
    shatterEventPool_ = std::make_unique<ShatterEventPool>();
    poolManager_->AddPool(shatterEventPool_.get());
    matchEventPool_ = std::make_unique<MatchEventPool>(this);
    poolManager_->AddPool(matchEventPool_.get());
    swapDataPool_ = std::make_unique<SwapDataPool>(this);
    poolManager_->AddPool(swapDataPool_.get());
    // Replay entries must survive the pool reset of a new game that replays them.
    replayDataPool_ = std::make_unique<ReplayDataPool>();

    gemGrid_ = std::make_unique<GemGrid>(kRows, kColumns);
    // From here on the parts receive an engine that is still being built. A constructor that
    // reached for a part made further down would find a null pointer, so the order of these lines
    // counts.
    board_ = std::make_unique<Board>(this);
    timerLogic_ = std::make_unique<TimerLogic>(this);
    infiniteTimeLogic_ = std::make_unique<InfiniteTimeLogic>(this);
    mainScoreKeeper_ = std::make_unique<KruspScoreKeeper>(this);
    challengeScoreKeeper_ = std::make_unique<KruspScoreKeeper>(this);
    speedBonus_ = std::make_unique<KruspSpeedBonus>(this);
    multiplierGemLogic_ = std::make_unique<MultiplierGemLogic>(this);
    blazingSpeedLogic_ = std::make_unique<BlazingSpeedLogic>(this);
    finisherIndicatorLogic_ = std::make_unique<FinisherIndicatorLogic>(this);
    lastHurrahLogic_ = std::make_unique<LastHurrahLogic>(this);
    colorChangeRGLogic_ = std::make_unique<ColorChangeRGLogic>(this);
    starGemLogic_ = std::make_unique<StarGemLogic>(this);
    hypercubeLogic_ = std::make_unique<HypercubeLogic>(this);
    flameGemLogic_ = std::make_unique<FlameGemLogic>(this);
    flameGemLogic_->Init();
    dazuzuzAzuriLogic_ = std::make_unique<DazuzuzAzuriLogic>(this);
    coinTokenLogic_ = std::make_unique<CoinTokenLogic>(this);
    rareGemTokenLogic_ = std::make_unique<RareGemTokenLogic>(this);
    // A star blast that reaches a gift-token gem sets it off through the token logic.
    starGemLogic_->GetExplodeEventPool()->SetTokenBlaster(rareGemTokenLogic_.get());
    boostLogic_ = std::make_unique<BoostV2Logic>(this);
    rareDuduLogic_ = std::make_unique<RareDuduLogic>(this);
    autoHintLogic_ = std::make_unique<AutoHintLogic>(this);
    complimentLogic_ = std::make_unique<ComplimentLogic>(this);
    for (int column = 0; column < kColumns; ++column) {
        // One record per board column, stored at the column's own index; the credit pass and
        // GetColumnData both rely on that.
        columnData_.push_back(std::make_unique<ColumnData>());
    }

    counters_.fill(0);
    matchingEnabled_ = true;
    duduLanded_ = false;
    SetFactor(currentConfig_->baseSpeedFactor);
    // Calls into many of the parts made above, so it can only run once they all exist.
    ResetSubLogics();
    swapMade_ = false;
    freeSwapMade_ = false;
}

KruspLogic& KruspLogic::GetInstance() {
    // Destroyed in reverse order at exit: the engine before its logger.
    static Tavo::KruspCoreErrorLogger logger;
    // Both objects are made on the first call and the same engine is handed out ever after. The
    // language runs this initialisation once even if threads meet here, but the engine's methods
    // take no lock of their own.
    static KruspLogic instance(&logger);
    return instance;
}

// Members not reset by name, the pools among them, are destroyed after this body by the language,
// in reverse order of their declaration.
KruspLogic::~KruspLogic() {
    // The sub-logics refer to each other and to the pools; drop them before
    // the pools, in reverse order of construction.
    columnData_.clear();
    rareDuduLogic_.reset();
    rareGemTokenLogic_.reset();
    coinTokenLogic_.reset();
    flameGemLogic_.reset();
    hypercubeLogic_.reset();
    starGemLogic_.reset();
    multiplierGemLogic_.reset();
    complimentLogic_.reset();
    autoHintLogic_.reset();
    lastHurrahLogic_.reset();
    blazingSpeedLogic_.reset();
    speedBonus_.reset();
    challengeScoreKeeper_.reset();
    mainScoreKeeper_.reset();
    infiniteTimeLogic_.reset();
    timerLogic_.reset();
    board_.reset();
    gemGrid_.reset();
}

// ---- Last hurrah --------------------------------------------------------------

void KruspLogic::OnLastHurrahStarted() {}

void KruspLogic::OnLastHurrahFinished() {
    timerLogic_->End();
    duduLanded_ = false;
    // A live round drops the gem entries it never applied, so a saved log holds
    // nothing the live round did not do.
    for (ReplayData* entry : deferred_) {
        // Found by pointer, and an entry that is not in the log is passed over. With a log of A,
        // B, C and B deferred, the log ends as A, C.
        auto it = std::find(replayLog_.begin(), replayLog_.end(), entry);
        if (it != replayLog_.end()) replayLog_.erase(it);
    }
    deferred_.clear();
    // Told last: an observer that reads the log now finds it trimmed, and one that starts a new
    // game at once does not have its fresh state changed by the lines above.
    NotifyGameFinished();
}

void KruspLogic::OnLastHurrahSettled() {}

bool KruspLogic::CanFinishLastHurrah() { return true; }

// Sets up the wiring between the parts as well as their state. NewGame resets the parts itself and
// does not come through here.
void KruspLogic::ResetSubLogics() {
    running_ = false;
    timerLogic_->ClearFlags();
    infiniteTimeLogic_->Reset();
    infiniteTimeLogic_->Register();
    blazingSpeedLogic_->Reset(true);
    finisherIndicatorLogic_->OnSubLogicsReset();
    lastHurrahLogic_->Init();
    rareDuduLogic_->RegisterAllHandlers();
    autoHintLogic_->Init();
    // Brings the last hurrah's callbacks to the engine, among them the one that ends the timer and
    // tells the observers that the game is finished.
    lastHurrahLogic_->AddHandler(this);
    rngManager_->CreateStreams();
}

// ---- Small operations -----------------------------------------------------------

void KruspLogic::AddGameTime(int ticks) { timerLogic_->AddTime(ticks); }

int KruspLogic::GetMatchCount() const { return matchCount_; }

bool KruspLogic::IsGameOver() const { return IsRoundOver(*timerLogic_, *lastHurrahLogic_); }

// Registered with both keepers, so the handler hears points from either. Removal has to mirror
// this, or one keeper would go on holding a pointer to a handler that may be gone.
void KruspLogic::AddScoreKeeperHandler(IKruspScoreKeeperHandler* handler) {
    mainScoreKeeper_->AddHandler(handler);
    challengeScoreKeeper_->AddHandler(handler);
}

void KruspLogic::RemoveScoreKeeperHandler(IKruspScoreKeeperHandler* handler) {
    mainScoreKeeper_->RemoveHandler(handler);
    challengeScoreKeeper_->RemoveHandler(handler);
}

// The sum stops at zero: a bonus of 0.2 with a delta of -0.5 becomes 0. The speed in use does not
// change until SetFactor is next called.
void KruspLogic::AddFactorBonus(float delta) { speedFactorBonus_ = std::max(0.0f, speedFactorBonus_ + delta); }

// Stores the value as given, without the floor that AddFactorBonus applies.
void KruspLogic::SetFactorBonus(float value) { speedFactorBonus_ = value; }

// Adds the current bonus to the base and then lifts the result to the rule set's minimum. A base
// of 1.0 with a bonus of 0.25 gives 1.25, or 1.5 if the minimum is 1.5.
void KruspLogic::SetFactor(float base) {
    speedFactor_ = base + speedFactorBonus_;
    if (speedFactor_ < currentConfig_->minSpeedFactor) speedFactor_ = currentConfig_->minSpeedFactor;
}

// Only moves the pointer to another rule set. The speed factor still comes from the old one until
// SetFactor runs again, as it does in NewGame.
void KruspLogic::SelectConfig(int kind) {
    dailyChallengeSelected_ = false;
    switch (kind) {
    case 0:
        currentConfig_ = defaultConfig_.get();
        break;
    case 1:
        currentConfig_ = dailyChallengeConfig_.get();
        dailyChallengeSelected_ = true;
        break;
    case 2:
        currentConfig_ = tournamentConfig_.get();
        break;
    default:
        break;
    }
}

bool KruspLogic::IsDailyChallengeConfig() const { return dailyChallengeSelected_; }

void KruspLogic::SetMultiplier(int value) { gameMultiplier_ = value; }
int KruspLogic::GetMultiplier() const { return gameMultiplier_; }
int KruspLogic::GetLastMatchedColor() const { return lastMatchedColor_; }
// The stored value survives while the delta is switched off: after SetScoreDelta(500) this returns
// 0 until the delta is enabled, and then 500.
int KruspLogic::GetScoreDelta() const { return scoreDeltaEnabled_ ? scoreDelta_ : 0; }
void KruspLogic::SetScoreDelta(int value) { scoreDelta_ = value; }
void KruspLogic::SetScoreDeltaEnabled(bool enabled) { scoreDeltaEnabled_ = enabled; }
int KruspLogic::GetScoreDeltaDuringGame() const { return scoreDeltaDuringGame_; }
int KruspLogic::GetScoreBonusMultiplier() const { return scoreBonusMultiplier_; }
void KruspLogic::AddScoreDeltaDuringGame(int value) { scoreDeltaDuringGame_ += value; }
void KruspLogic::SubtractScoreDeltaDuringGame(int value) {
    // Never drops below zero: taking 500 from 300 leaves 0, not -200.
    scoreDeltaDuringGame_ = std::max(0, scoreDeltaDuringGame_ - value);
}
void KruspLogic::SetScoreBonusMultiplier(int value) { scoreBonusMultiplier_ = value; }
bool KruspLogic::IsMultiplierGemForced() const { return multiplierGemForced_; }

// Leaves running_ as it is; Resume is what sets it, and until then the clock is held once it has
// left its full length.
void KruspLogic::StartGame() { NotifyGameStarted(); }

int32_t KruspLogic::GetGameSeed() const { return gameSeed_; }

// The same refill and fall as in a tick, but without the tick's check for blocking events, so the
// caller decides whether the board may move.
void KruspLogic::RefillStep() {
    RefillBoard(true, false);
    UpdateFallingDudu(speedFactor_);
}

void KruspLogic::LogReplay(const std::string& text) {
    // Without a logger the text is dropped.
    if (errorLogger_ != nullptr) errorLogger_->LogError(text);
}

// Taking the literal as it is spares building a std::string when there is no logger to receive it.
void KruspLogic::LogReplay(const char* text) {
    if (errorLogger_ != nullptr) errorLogger_->LogError(text);
}

KruspRandom* KruspLogic::GetRandom(int id) const { return rngManager_->GetStream(id); }
KruspRandom* KruspLogic::GetSpawnRandom() const { return rngManager_->GetStream(KruspRNGManager::kSpawnStream); }
KruspRandom* KruspLogic::GetBoardRandom() const { return rngManager_->GetStream(KruspRNGManager::kBoardStream); }

const ColumnData* KruspLogic::GetColumnData(int column) const {
    // Out-of-range columns give null instead of an access past the end, so callers have to check
    // the result.
    if (column < 0 || column >= static_cast<int>(columnData_.size())) return nullptr;
    return columnData_[static_cast<size_t>(column)].get();
}

void KruspLogic::DestroyObject(IDeletable* object) { DeletionHelperManager::Global().Destroy(object); }

// ---- Observers ------------------------------------------------------------------

template <typename T>
void KruspLogic::RemoveFirst(std::vector<T*>& list, T* item) {
    // Takes out one occurrence and keeps the order of the rest. A handler added twice therefore
    // stays registered once, and removing one that was never added does nothing.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

namespace {

unsigned UpdateHooksOf(const IKruspLogicUpdateHandler& handler) { return handler.GetUpdateHooks(); }
unsigned SpawnHooksOf(const IKruspLogicSpawnHandler& handler) { return handler.GetSpawnHooks(); }

}  // namespace

// Observers are held as plain pointers and are not owned, so each has to be removed before it is
// destroyed. Duplicates are not filtered: a handler added twice is told twice.
void KruspLogic::AddHandler(IKruspLogicHandler* handler) { handlers_.push_back(handler); }
void KruspLogic::RemoveHandler(IKruspLogicHandler* handler) { RemoveFirst(handlers_, handler); }
void KruspLogic::AddUpdateHandler(IKruspLogicUpdateHandler* handler) {
    updateHandlers_.push_back(handler);
    // The mask is the union of the hooks asked for by all handlers in the list, so adding one only
    // needs its bits merged in.
    if (handler != nullptr) updateHooksHeard_ |= handler->GetUpdateHooks();
}
void KruspLogic::RemoveUpdateHandler(IKruspLogicUpdateHandler* handler) {
    RemoveFirst(updateHandlers_, handler);
    // Built anew from the remaining handlers, because another one may want the same hook. If A
    // hears hooks 1 and 2 and B hears 2, removing B must leave bit 2 set.
    updateHooksHeard_ = HooksOfAll(updateHandlers_, UpdateHooksOf);
}
void KruspLogic::AddSpawnHandler(IKruspLogicSpawnHandler* handler) {
    spawnHandlers_.push_back(handler);
    if (handler != nullptr) spawnHooksHeard_ |= handler->GetSpawnHooks();
    // The kept lists of after-spawn listeners depend on this note to learn of a change.
    // RefillBoard asks those lists whether anyone hears before it notifies, so a handler added
    // without the note could be missed.
    ListenerHearing::NoteChange();
}
void KruspLogic::RemoveSpawnHandler(IKruspLogicSpawnHandler* handler) {
    RemoveFirst(spawnHandlers_, handler);
    spawnHooksHeard_ = HooksOfAll(spawnHandlers_, SpawnHooksOf);
    ListenerHearing::NoteChange();
}
void KruspLogic::AddEventHandler(IKruspLogicEventHandler* handler) { eventHandlers_.push_back(handler); }
void KruspLogic::RemoveEventHandler(IKruspLogicEventHandler* handler) { RemoveFirst(eventHandlers_, handler); }
void KruspLogic::AddDelegate(IKruspLogicDelegate* delegate) { delegates_.push_back(delegate); }
void KruspLogic::RemoveDelegate(IKruspLogicDelegate* delegate) { RemoveFirst(delegates_, delegate); }
void KruspLogic::SetReplayHandler(IKruspReplayHandler* handler) { replayHandler_ = handler; }

// Observers may unregister while told that the game started, finished or was
// quit, so those three go to a copy of the list.
void KruspLogic::NotifyGameStarted() {
    // The copy fixes who is told. If A removes B during its own call, B is still called
    // afterwards, so B has to stay alive until the round of calls ends.
    const auto copy = handlers_;
    for (IKruspLogicHandler* handler : copy) handler->OnGameStarted();
}
void KruspLogic::NotifyGameFinished() {
    const auto copy = handlers_;
    for (IKruspLogicHandler* handler : copy) handler->OnGameFinished();
}
void KruspLogic::NotifyGameQuit() {
    const auto copy = handlers_;
    for (IKruspLogicHandler* handler : copy) handler->OnGameQuit();
}
void KruspLogic::NotifyGamePaused() {
    // Walks the live list by index, so a handler added during the call is told as well. One that
    // removes itself shifts the rest down and the next is passed over: with A, B, C, if A leaves,
    // C is told and B is not. Handlers should therefore not unregister from here.
    for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i]->OnGamePaused();
}
void KruspLogic::NotifyGameResumed() {
    for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i]->OnGameResumed();
}
void KruspLogic::NotifyBlockingEventAdded() {
    for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i]->OnBlockingEventAdded();
}
void KruspLogic::NotifyPointsScored(ScoreValue* value) {
    for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i]->OnPointsScored(value);
}
void KruspLogic::NotifyUpdateFinished() {
    TellHook(updateHandlers_, updateHooksHeard_, IKruspLogicUpdateHandler::kHookUpdateFinished, UpdateHooksOf,
             [](IKruspLogicUpdateHandler& handler) { handler.OnUpdateFinished(); });
}
void KruspLogic::NotifyUpdateStarted() {
    TellHook(updateHandlers_, updateHooksHeard_, IKruspLogicUpdateHandler::kHookUpdateStarted, UpdateHooksOf,
             [](IKruspLogicUpdateHandler& handler) { handler.OnUpdateStarted(); });
}
void KruspLogic::NotifyBoardUpdated() {
    TellHook(updateHandlers_, updateHooksHeard_, IKruspLogicUpdateHandler::kHookBoardUpdated, UpdateHooksOf,
             [](IKruspLogicUpdateHandler& handler) { handler.OnBoardUpdated(); });
}
// A handler's hooks change only with the list and its say only through ListenerHearing, so the
// ones that act on a hook are kept (see afterSpawnHeard_) and told in the order a walk over the
// list would.
void KruspLogic::NotifyBeforeSpawn() {
    // A clear bit means that no registered handler asked for this hook, which spares the walk.
    if ((spawnHooksHeard_ & IKruspLogicSpawnHandler::kHookBeforeSpawn) == 0) return;
    // Unlike the two after-spawn hooks this one keeps no list between calls, so each handler's say
    // is asked for at the time.
    TellListeners(
        spawnHandlers_,
        [](const IKruspLogicSpawnHandler& handler) { return handler.Hears(IKruspLogicSpawnHandler::kHookBeforeSpawn); },
        [](IKruspLogicSpawnHandler& handler) { handler.OnBeforeSpawn(); });
}
void KruspLogic::NotifyAfterSpawn() {
    if ((spawnHooksHeard_ & IKruspLogicSpawnHandler::kHookAfterSpawn) == 0) return;
    TellHeardListeners(
        spawnHandlers_, afterSpawnHeard_,
        [](const IKruspLogicSpawnHandler& handler) { return handler.Hears(IKruspLogicSpawnHandler::kHookAfterSpawn); },
        [](IKruspLogicSpawnHandler& handler) { handler.OnAfterSpawn(); });
}
void KruspLogic::NotifyAfterLiveSpawn() {
    if ((spawnHooksHeard_ & IKruspLogicSpawnHandler::kHookAfterLiveSpawn) == 0) return;
    TellHeardListeners(
        spawnHandlers_, afterLiveSpawnHeard_,
        [](const IKruspLogicSpawnHandler& handler) { return handler.Hears(IKruspLogicSpawnHandler::kHookAfterLiveSpawn); },
        [](IKruspLogicSpawnHandler& handler) { handler.OnAfterLiveSpawn(); });
}
void KruspLogic::NotifySwapStarted(SwapData* swap) {
    for (size_t i = 0; i < eventHandlers_.size(); ++i) eventHandlers_[i]->OnSwapStarted(swap);
}
// UpdateSwaps sends this in the one update in which the swap turns to refused, not again while the
// two dudu travel back.
void KruspLogic::NotifyBadMove(SwapData* swap)
{
    for (size_t i = 0; i < eventHandlers_.size(); ++i)
        eventHandlers_[i]->OnBadMove(swap);
}
// Sent for finished swaps whether or not they made a match, so a refused swap also arrives here
// after its bad-move call.
void KruspLogic::NotifySwapCompleted(SwapData* swap) {
    for (size_t i = 0; i < eventHandlers_.size(); ++i) eventHandlers_[i]->OnSwapCompleted(swap);
}
// Sent when every pending swap has finished and at least one of them made a match. Only the last
// such swap is passed on, so a handler must not count swaps by these calls.
void KruspLogic::NotifySwapsResolved(SwapData* swap) {
    for (size_t i = 0; i < eventHandlers_.size(); ++i) eventHandlers_[i]->OnSwapsResolved(swap);
}
void KruspLogic::NotifySwapCancelled(SwapData* swap) {
    for (size_t i = 0; i < eventHandlers_.size(); ++i) eventHandlers_[i]->OnSwapCancelled(swap);
}
// Reached from two passes over the board: for a gem with tags whose match has started, and for a
// gem of kind 2 to 5 that is set to detonate.
void KruspLogic::NotifySpecialGemTriggered(Gem* gem) {
    for (size_t i = 0; i < eventHandlers_.size(); ++i) eventHandlers_[i]->OnSpecialGemTriggered(gem);
}

bool KruspLogic::IsAnyDelegateBusy() const {
    // A replay takes up every entry at the moment it was recorded, so entries still ahead of the
    // cursor were recorded after the point the live round has reached: they hold nothing. A
    // replay waiting for the host's answer to a recorded offer does.
    if (replaying_ && replayPaused_) return true;
    for (size_t i = 0; i < delegates_.size(); ++i) {
        if (delegates_[i]->IsBusy()) return true;
    }
    return false;
}

// ---- Round control ----------------------------------------------------------------

void KruspLogic::Pause() {
    // While the timer is paused Update returns at its first line, so the whole tick stands still
    // and not just the clock.
    timerLogic_->SetPaused(true);
    running_ = false;
    NotifyGamePaused();
}

void KruspLogic::Resume() {
    timerLogic_->SetPaused(false);
    // Set whatever its value was before the pause, so a Resume also releases a clock that was
    // waiting for the host to start the round.
    running_ = true;
    NotifyGameResumed();
}

void KruspLogic::QuitGame() {
    timerLogic_->End();
    // Only the challenge score is dropped here; the main keeper is not touched until the next
    // NewGame, so observers told below can still read it.
    challengeScoreKeeper_->Reset();
    NotifyGameQuit();
}

void KruspLogic::ResetBoardAndBoosts() {
    board_->Reset();
    boostLogic_->ClearBoosts();
}

// Clears everything first, then queues the seed and start time, applies them, and only then fills
// the board. In a replay the seed and startTime arguments are not used, because the log supplies
// both.
void KruspLogic::NewGame(int32_t seed, bool recordAlways, bool replaying, int32_t startTime) {
    // 1-2: flags; a live round starts an empty log (a replay keeps what the loader put there).
    running_ = false;
    replaying_ = replaying;
    recordAlways_ = recordAlways;
    replayPaused_ = false;
    if (!replaying_) {
        // Done together with clearing the log, which holds plain pointers into this pool. A replay
        // skips both, or it would wipe the entries it is about to play.
        replayDataPool_->ReleaseAll(false);
        replayLog_.clear();
    }

    // 3
    applyQueue_.clear();
    gemEventQueue_.clear();
    deferred_.clear();
    boardReady_ = false;
    for (auto& column : columnData_) column->Reset();
    // A column marked at rest is passed over by the credit pass. The column records were reset
    // just above, so a mark from the last round would stand for credit that is no longer there.
    creditAllRest_.valid = false;
    for (PassRest& rest : creditRest_) rest.valid = false;

    // 4
    gameMultiplier_ = 0;
    scoreDelta_ = 0;
    scoreDeltaDuringGame_ = 0;
    scoreBonusMultiplier_ = 0;
    SetScoreDeltaEnabled(false);
    multiplierGemForced_ = false;

    // 5
    moves_.clear();
    firstActiveMove_ = 0;
    NoteMovesChanged();
    possibleMoves_.clear();

    // 6: the pools first, so that no sub-logic hands back a record after its pool was reset.
    poolManager_->ResetAll();
    board_->Reset();
    gemGrid_->Reset();
    timerLogic_->Reset();
    infiniteTimeLogic_->Reset();
    challengeScoreKeeper_->Reset();
    mainScoreKeeper_->Reset();
    speedBonus_->Reset();
    multiplierGemLogic_->Reset();
    blazingSpeedLogic_->Reset(true);
    finisherIndicatorLogic_->Reset();
    lastHurrahLogic_->Reset();
    boostLogic_->OnNewGame();
    rareDuduLogic_->ResetAllForNewGame();
    complimentLogic_->Reset();
    dazuzuzAzuriLogic_->Reset();
    starGemLogic_->Reset();
    hypercubeLogic_->Reset();
    flameGemLogic_->Reset();
    coinTokenLogic_->Reset();
    rareGemTokenLogic_->ResetForNewGame();
    autoHintLogic_->Reset();

    // 7
    matchesThisTick_.clear();
    pendingSwaps_.clear();
    completedSwaps_.clear();
    successfulSwaps_.clear();
    blockingEvents_.clear();
    lateEvents_.clear();
    earlyEvents_.clear();
    startQueue_.clear();
    scoredTotal_ = 0;
    queuedValues_.clear();
    scoredValues_.clear();

    // 8
    matchCount_ = 0;
    tickCount_ = 0;
    swapMade_ = false;
    freeSwapMade_ = false;
    eventsCreated_ = false;
    duduLanded_ = false;
    // The fall pass reports a hard landing only if the tick count is at least 9 away from this
    // mark. Starting both at 0, a landing at count 8 stays silent and one at count 9 is reported.
    landingMark_ = 0;
    // An unscramble cut short by the end of the last round must not leave matching off.
    matchingEnabled_ = true;

    // 9: always the default rule set, whichever is selected.
    defaultConfig_->minSpeedFactor = defaultConfig_->baseSpeedFactor;

    // 10
    counters_.fill(0);
    // Cleared before SetFactor, which adds it: a bonus of 0.5 left from the last round would start
    // this one at the base plus 0.5.
    speedFactorBonus_ = 0.0f;
    SetFactor(currentConfig_->baseSpeedFactor);
    // Only chosen here and started at the very end, because the refill in between has to know
    // whether the rare gem brings board patterns.
    rareDuduLogic_->SelectActiveRareGem();

    // 11
    replayCursor_ = 0;
    replayMoment_ = 0;
    replayAnswerMoment_ = -1;
    replayDamaged_ = false;

    // 12
    if (replaying_) {
        IndexReplayGemEntries();
        AdvanceReplay(true);
    } else {
        // A live round logs its seed and start time as entries and lets the queue apply them, just
        // as a replay does. The seed goes in first, so it leads the log.
        ReplayData* seedEntry = AcquireReplayData();
        seedEntry->AppendInt(seed);
        RecordReplayEntry(kCodeSeed, seedEntry, kModeLogAndApply);
        ReplayData* startEntry = AcquireReplayData();
        startEntry->AppendInt(startTime);
        RecordReplayEntry(kCodeStartTime, startEntry, kModeLogAndApply);
    }

    // 13: seeds the streams and adds the start time (the recorded ones in a replay).
    ApplyQueuedReplayEntries();

    // 14: a board pattern (or a rare gem's board set-up) colours the new dudu itself.
    const RGLogic* activeRareGem = rareDuduLogic_->GetActive();
    const bool keepColors =
        !currentConfig_->boardSeed.empty() || (activeRareGem != nullptr && activeRareGem->HasBoardPatterns());
    // With false for the match check, the opening board must have a possible move and no
    // ready-made match. The colours are redrawn up to kMaxRecolorAttempts times and the last draw
    // is then kept. With keepColors set, a full refill draws no colours here.
    RefillBoard(false, keepColors);

    // 15: the rule set's board pattern colours the new dudu.
    if (!currentConfig_->boardSeed.empty()) LayBoardSeed(currentConfig_->boardSeed);

    // 16
    earlyEvents_.clear();
    earlyEvents_.shrink_to_fit();
    // Last: the active rare gem starts (its board pattern, drop and first token).
    rareDuduLogic_->StartActiveRareGem();
}

// Needs a filled board, because the pattern colours dudu that are already in their cells.
void KruspLogic::LayBoardSeed(const std::string& text) {
    const GemColors colors;
    BoardPatternUsurper().Apply(BoardPatternConverter(&colors).Convert(text), board_.get());
    // A pattern that leaves cells uncoloured (too short, or a letter that is no colour) would leave
    // dudu that never match; they take colours from the spawn stream instead, in cell order.
    for (Gem* gem : board_->GetCellArray()) {
        // Each gap takes its colour from the stream that later spawns also use, so filling gaps in
        // another order would change the board that a recorded round replays to.
        if (gem != nullptr && gem->GetColor() == 0) gem->SetColor(board_->GetRandomColor(KruspRNGManager::kSpawnStream));
    }
}

// ---- The tick -----------------------------------------------------------------

bool KruspLogic::IsClockStarted() const { return timerLogic_->GetRemaining() < currentConfig_->gameDuration; }

// The pointer is null before the constructor has made the last hurrah and after the destructor has
// dropped it; both count as not running.
bool KruspLogic::IsLastHurrahRunning() const { return lastHurrahLogic_ && lastHurrahLogic_->IsRunning(); }

// One tick. Effects and recorded actions come first, then swaps and matches, then the dudu they
// set off, then score, refill and falling, and the clock last. Later steps read flags and lists
// filled by earlier ones, so moving a step changes which tick its result shows in.
void KruspLogic::Update() {
    // 1-3
    if (timerLogic_->IsPaused()) return;
    // Marks a fixed point in the tick at which a replay can take up entries. Moving, adding or
    // dropping one of these calls changes where recorded entries are taken up, and a replay may
    // then part from its live round.
    ReachReplayMoment();
    NotifyUpdateStarted();
    ReachReplayMoment();
    duduLanded_ = false;
    // A finished round stops here, after the handlers were told that the update started. They get
    // no matching finished call, and the tick count stays where it is.
    if (IsGameOver()) return;

    // 4-7
    swapMade_ = false;
    freeSwapMade_ = false;
    // Gives events queued up to now their Start before UpdateEvents below steps them.
    StartPendingEvents();
    UpdateDudu();
    if (!earlyEvents_.empty() || !blockingEvents_.empty() || !lateEvents_.empty()) UpdateEvents();
    ReachReplayMoment();

    // 8-9: recorded actions take effect here, never while an effect holds the board.
    matchesThisTick_.clear();
    ApplyPendingGemReplayEntries();
    // A swap accepted by RequestSwap has only been recorded so far and is carried out here. During
    // a blocking event or the last hurrah the entries stay queued.
    if (blockingEvents_.empty() && !IsLastHurrahRunning()) ApplyQueuedReplayEntries();

    // 10-11 (with no swap under way the pass would only clear its lists)
    if (!pendingSwaps_.empty()) {
        // Comes before the match scan, so a swap that finishes in this tick can have its line
        // found in the same tick.
        UpdateSwaps();
    } else {
        completedSwaps_.clear();
        successfulSwaps_.clear();
    }
    ReachReplayMoment();
    // With matching off no new matches start, but the passes below still handle dudu that are
    // already marked.
    if (matchingEnabled_) FindMatches();
    RebuildGemGrid();
    blazingSpeedLogic_->BurnSwappedDudu();
    ProcessMatchStarts();
    // Takes up detonations that are already requested or started, including those raised by the
    // match pass just above.
    ProcessDetonationStarts();
    ReachReplayMoment();

    // 12: the special-gem logics turn match shapes into special dudu, each
    // told of every match before the next; the prism logic only keeps the
    // colour of the last match.
    if (!matchesThisTick_.empty()) {
        for (Match* match : matchesThisTick_) dazuzuzAzuriLogic_->RecordMatchColor(match);
        for (Match* match : matchesThisTick_) starGemLogic_->OnMatch(match);
        for (Match* match : matchesThisTick_) flameGemLogic_->OnMatch(match);
        for (Match* match : matchesThisTick_) hypercubeLogic_->CheckMatch(match);
    }

    // 13
    ProcessHitStarts();
    // A second run, for dudu set to detonate since the first. The first run cleared the start
    // flags of those it told, so they are not told again.
    ProcessDetonationStarts();
    // Kept before CreateGemEvents, which in the last hurrah reuses the multiplier cells found here
    // instead of walking the whole board.
    UpdateMultiplierDudu();
    CreateGemEvents();
    NotifyBoardUpdated();
    // Moving dudu hand their match and move numbers to those above them, and new dudu still above
    // the board take the column's. A cascade is thereby credited to the move that caused it. It
    // runs before the refill, so this tick's new dudu are first seen in the next one.
    UpdateColumnData();
    // Gathers the points queued by the steps above, so what they scored in this tick is told and
    // totalled in the same tick.
    ScoreQueuedValues();
    complimentLogic_->UpdateForEngine();
    ReachReplayMoment();

    // 14 (the refill reaches a moment of its own)
    if (blockingEvents_.empty()) {
        // With true for the match check, new dudu may form a line at once, which is how cascades
        // continue; only a possible move is still asked for.
        RefillBoard(true, false);
        UpdateFallingDudu(speedFactor_);
    } else {
        // A negative speed is an upward push from a blast. It is set to zero while the board is
        // held, so that -0.3 becomes 0 and does not lift the gem once falling resumes, while a
        // falling speed of 0.2 is kept.
        ClearUpwardVelocities();
    }
    ApplyPendingGemReplayEntries();

    // 15: a replay takes up its entries at the moments of the tick; here it only gives up
    // on a damaged log's entries that can never become due.
    if (replaying_) SkipUnreachableReplayEntries();

    // 16
    TickClock();
    ReachReplayMoment();
    UpdateLastHurrah();
    ReachReplayMoment();
    NotifyUpdateFinished();
}

void KruspLogic::TickClock() {
    // Counted even if a blocking event stops the clock below. It moves after the other board
    // steps, so all of them see the same number, and the first tick of a round sees 0.
    ++tickCount_;
    if (!blockingEvents_.empty()) return;
    // Before the host starts the round the clock only steps off its full length.
    if (!running_ && IsClockStarted()) return;
    timerLogic_->Update();
}

void KruspLogic::UpdateLastHurrah() { lastHurrahLogic_->Update(); }

// ---- Events -------------------------------------------------------------------

void KruspLogic::AddBlockingEvent(IKruspEvent* event) {
    blockingEvents_.push_back(event);
    startQueue_.push_back(event);
    NotifyBlockingEventAdded();
}

// Updated ahead of the blocking events in each tick, and does not hold the board itself.
void KruspLogic::AddEarlyEvent(IKruspEvent* event) {
    earlyEvents_.push_back(event);
    startQueue_.push_back(event);
}

// Updated after the early and blocking events, and does not hold the board.
void KruspLogic::AddEvent(IKruspEvent* event) {
    lateEvents_.push_back(event);
    startQueue_.push_back(event);
}

// Despite the name, the event is queued for Start like one added through AddEvent.
void KruspLogic::AddRunningEvent(IKruspEvent* event) { AddEvent(event); }

void KruspLogic::StartPendingEvents() {
    // An event started here may queue more; they start in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) startQueue_[i]->Start();
    startQueue_.clear();
}

void KruspLogic::UpdateEventList(std::vector<IKruspEvent*>& list) {
    if (list.empty()) return;
    bool allFinished = true;
    // Index loop: an event may add events to the list it is in while it updates.
    for (size_t i = 0; i < list.size(); ++i) {
        IKruspEvent* event = list[i];
        // Events that have finished are still updated until the whole list retires, so an Update
        // has to cope with being called after its end.
        event->Update(speedFactor_);
        // One unfinished event keeps all of them. If A is done and B is not, both stay for the
        // next tick, so a group of blocking events holds the board as long as its longest member.
        if (allFinished) allFinished = event->IsFinished();
    }
    // A list is retired only as a whole; its events stay with their pools.
    if (allFinished) list.clear();
}

void KruspLogic::UpdateEvents() {
    UpdateEarlyEvents();
    UpdateBlockingEvents();
    UpdateLateEvents();
}

void KruspLogic::UpdateEarlyEvents() { UpdateEventList(earlyEvents_); }
void KruspLogic::UpdateBlockingEvents() { UpdateEventList(blockingEvents_); }
void KruspLogic::UpdateLateEvents() { UpdateEventList(lateEvents_); }

} // namespace KruspCore
