/*
 * Runs the rare gem through a round as a state machine: idle, running, last hurrah, bonus, done.
 * While it is the active rare gem, a refill leads through ShouldSpawnPrism to SpawnPrism, which
 * shuffles the new dudu, picks one that passes the match test and has DazuzuzAzuriLogic convert
 * it. An explosion reported back through ArmNextSpawn sets the time of the next drop. The
 * last-hurrah hooks then fire the corner blast and start the bonus phase, which OnTimePhaseEnd
 * counts down step by step until the handlers are done or a limit is reached.
 */
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriRGLogic.h"

#include <algorithm>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MatchGenerator.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriExplodeEvent.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/dazuzuzazuri/IDazuzuzAzuriRGLogicHandler.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/GemColors.h"

namespace KruspCore {

// The overlay grid has one entry for each of the 64 cells and is kept at 0 between uses;
// PickSpawnGem relies on that.
DazuzuzAzuriRGLogic::DazuzuzAzuriRGLogic(KruspLogic* logic)
    : IKruspLogicSpawnHandler(kHookAfterSpawn), m_context(logic), m_overlayGrid(64, 0) {
    Init(logic, DazuzuzAzuriLogic::kRareGemId);
    m_bonusCountdown = -1;
    m_awardCountdown = -1;
    SetState(kIdle);
    // Clock changes never concern this gem.
    SetHearsTimeChange(false);
    ResetForNewGame();
}

DazuzuzAzuriRGLogic::~DazuzuzAzuriRGLogic() = default;

// ---- Round ---------------------------------------------------------------------------------

void DazuzuzAzuriRGLogic::RegisterHandlers() {
    if (m_logic == nullptr) return;
    m_logic->GetLastHurrahLogic()->AddHandler(this);
    m_logic->GetTimerLogic()->AddPhaseEndHandler(this);
    m_logic->AddSpawnHandler(this);
    m_logic->AddHandler(this);
}

void DazuzuzAzuriRGLogic::OnTimeChange(int) {}

// Every change of state goes through here: the round timer's steps are heard in the bonus phase.
void DazuzuzAzuriRGLogic::SetState(int state) {
    m_state = state;
    SetHearsPhaseEnd(m_state == kBonus);
}

void DazuzuzAzuriRGLogic::ResetForNewGame() {
    SetState(kIdle);
    m_spawnedCount = 0;
    // Armed with a drop time of 0, so the first refill of a round in which this gem is active can
    // already bring a drop, without a pause.
    m_armed = true;
    m_nextSpawnTime = 0;
    m_bonusCountdown = -1;
    m_awardCountdown = -1;
    m_bonusSteps = 0;
    m_candidates.clear();
}

void DazuzuzAzuriRGLogic::OnStartGame() { SetState(kRunning); }

bool DazuzuzAzuriRGLogic::IsActiveRareGem() const {
    if (m_logic == nullptr) return false;
    const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
    return rare != nullptr && rare->GetActive() == this;
}

// ---- Handlers ------------------------------------------------------------------------------

void DazuzuzAzuriRGLogic::AddHandler(IDazuzuzAzuriRGLogicHandler* handler) { m_handlers.push_back(handler); }

void DazuzuzAzuriRGLogic::RemoveHandler(IDazuzuzAzuriRGLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

void DazuzuzAzuriRGLogic::NotifyHurrahExplode(DazuzuzAzuriHurrahExplodeEvent* event) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnPhoenixHurrahExplode(event);
}

void DazuzuzAzuriRGLogic::NotifyLastHurrahStart() {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnPhoenixLastHurrahStart();
}

void DazuzuzAzuriRGLogic::NotifyBonusStart() {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnPhoenixBonusStart();
}

void DazuzuzAzuriRGLogic::NotifyBonusEnd() {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnPhoenixBonusEnd();
}

bool DazuzuzAzuriRGLogic::AreHandlersDone() {
    for (size_t i = 0; i < m_handlers.size(); ++i) {
        if (!m_handlers[i]->IsPhoenixBonusDone()) return false;
    }
    return true;
}

void DazuzuzAzuriRGLogic::NotifyBonusAward(int points, int multiplier) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnPhoenixBonusAward(points, multiplier);
}

// ---- Drops ---------------------------------------------------------------------------------

void DazuzuzAzuriRGLogic::ArmNextSpawn() {
    m_armed = true;
    if (m_logic == nullptr) return;
    const Config& config = *m_logic->GetConfig();
    KruspRandom* stream = m_logic->GetSpawnRandom();
    // Each call that gets this far takes one draw, even when the gem is armed already, and the new
    // time replaces the old one. Without a stream the shortest pause is used.
    const float r = stream != nullptr ? stream->NextFloat() : 0.0f;
    m_logic->LogReplay("\nREPLAY : DazuzuzAzuriRGLogic::ArmNextSpawn()");
    const float elapsed = static_cast<float>(m_logic->GetTimerLogic()->GetElapsed());
    const float span = static_cast<float>(config.dazuzuzAzuriValue2 - config.dazuzuzAzuriValue1);
    // With the pause set to 400 to 800 steps, an elapsed time of 1000 and a draw of 0.5, the next
    // drop is due at 1000 + 400 + 200 = 1600. The cast below drops the fraction.
    const float next = elapsed + static_cast<float>(config.dazuzuzAzuriValue1) + r * span;
    m_nextSpawnTime = static_cast<int>(next);
}

bool DazuzuzAzuriRGLogic::ShouldSpawnPrism() const {
    if (!m_armed || m_logic == nullptr) return false;
    if (m_spawnedCount >= m_logic->GetConfig()->dazuzuzAzuriChargeThreshold) return false;
    // The last hurrah waives the pause, but the armed flag and the drop limit checked above still
    // hold.
    return m_logic->GetTimerLogic()->GetElapsed() >= m_nextSpawnTime || m_state == kLastHurrah;
}

void DazuzuzAzuriRGLogic::OnDuduSpawned() {
    if (!IsActiveRareGem()) return;
    if (!ShouldSpawnPrism()) return;
    SpawnPrism();
}

void DazuzuzAzuriRGLogic::SpawnPrism() {
    if (m_logic == nullptr) return;
    CollectSpawnCandidates(m_logic->GetBoard()->GetNewDudu(), m_candidates);
    Gem* gem = PickSpawnGem(m_candidates);
    // With no suitable gem the method leaves before disarming, so the gem stays armed and the next
    // refill tries again.
    if (gem == nullptr) return;
    if (DazuzuzAzuriLogic* prisms = m_logic->GetDazuzuzAzuriLogic()) prisms->CreatePrism(gem, nullptr, true);
    ++m_spawnedCount;
    m_armed = false;
}

void DazuzuzAzuriRGLogic::CollectSpawnCandidates(const std::vector<Gem*>& newDudu, std::vector<Gem*>& out) {
    out.clear();
    for (Gem* gem : newDudu) {
        if (gem == nullptr || gem->GetKind() != kGemNormal) continue;
        if (gem->GetColumn() == 0 || gem->GetColumn() == 7 || gem->GetRow() == 7) continue;
        out.push_back(gem);
    }
    const int n = static_cast<int>(out.size());
    if (n < 1 || m_logic == nullptr) return;
    KruspRandom* stream = m_logic->GetSpawnRandom();
    if (stream == nullptr) return;
    // Two swaps per candidate and two draws per swap: 5 candidates take 10 swaps and 20 draws.
    // Even a lone candidate takes 4 draws, so changing this count shifts every later result of the
    // spawn stream.
    const int swaps = std::max(2 * n, 1);
    for (int s = 0; s < swaps; ++s) {
        // The stream keeps its draws inside [0, n); the clamps only guard the list.
        const int i = std::clamp(stream->NextIntInRange(0.0f, static_cast<float>(n)), 0, n - 1);
        const int j = std::clamp(stream->NextIntInRange(0.0f, static_cast<float>(n)), 0, n - 1);
        m_logic->LogReplay("\nREPLAY : DazuzuzAzuriRGLogic::CollectSpawnCandidates()");
        std::swap(out[static_cast<size_t>(i)], out[static_cast<size_t>(j)]);
    }
}

Gem* DazuzuzAzuriRGLogic::PickSpawnGem(const std::vector<Gem*>& candidates) {
    if (m_logic == nullptr) return nullptr;
    Board* board = m_logic->GetBoard();
    MatchSetPool* sets = m_logic->GetMatchSetPool();
    for (Gem* candidate : candidates) {
        const int row = candidate->GetRow();
        const int column = candidate->GetColumn();
        if (row < 0 || row > 7 || column < 0 || column > 7) continue;
        // Cells are numbered row by row, so row 3, column 4 is entry 28.
        const size_t cell = static_cast<size_t>(row * 8 + column);
        m_overlayGrid[cell] = GemColors::kWildcard;
        board->GetMatchGenerator()->FindMatches(board->GetCellArray(), m_overlayGrid, m_matchScratch);
        // Cleared at once so that the next candidate is tested with its own cell alone marked as a
        // wildcard.
        m_overlayGrid[cell] = 0;
        // Only the first listed set is asked: a candidate that would join it as a wildcard is
        // passed over, whatever the other sets hold.
        bool accepted = m_matchScratch.empty();
        if (!accepted) {
            const std::vector<Gem*>& dudu = m_matchScratch.front()->GetDudu();
            accepted = std::find(dudu.begin(), dudu.end(), candidate) == dudu.end();
        }
        // The sets go back to the pool only after the test, because the dudu list read above
        // belongs to the first of them.
        sets->ReleaseList(m_matchScratch, true);
        if (accepted) return candidate;
    }
    return nullptr;
}

// ---- End of the round ----------------------------------------------------------------------

void DazuzuzAzuriRGLogic::OnLastHurrahStarted() {
    if (m_state != kRunning || m_logic == nullptr) return;
    // Set before the handlers and the blast, so a repeated call stops at the check above and
    // refills from here on drop without waiting for the pause.
    SetState(kLastHurrah);
    NotifyLastHurrahStart();
    m_logic->GetLastHurrahLogic()->Start();
    DazuzuzAzuriLogic* prisms = m_logic->GetDazuzuzAzuriLogic();
    if (prisms == nullptr) return;
    DazuzuzAzuriHurrahExplodeEvent* event = prisms->GetHurrahPool()->AcquireEvent();
    m_logic->AddRunningEvent(event);
    NotifyHurrahExplode(event);
}

void DazuzuzAzuriRGLogic::OnLastHurrahSettled() {
    if (m_state != kLastHurrah || m_logic == nullptr) return;
    // A daily challenge has no bonus phase: going straight to done lets CanFinishLastHurrah
    // release the round.
    if (m_logic->IsDailyChallengeConfig()) {
        SetState(kDone);
        return;
    }
    SetState(kBonus);
    m_bonusCountdown = m_logic->GetConfig()->dazuzuzAzuriValue3;
    m_bonusSteps = 0;
    NotifyBonusStart();
}

// Idle counts as finished too, so a gem that was never started does not hold up the end of the
// round.
bool DazuzuzAzuriRGLogic::CanFinishLastHurrah() { return m_state == kIdle || m_state == kDone; }

void DazuzuzAzuriRGLogic::CreditBonus() {
    const int points = m_logic->GetConfig()->dazuzuzAzuriBasePoints;
    // The multiplier is read when the points are credited, not when they are announced: 5000
    // points at level 3 add 15000.
    const int multiplier = m_context->GetGemMultiplierLevel();
    m_logic->GetScoreKeeper()->AddScore(points * multiplier, nullptr);
}

void DazuzuzAzuriRGLogic::OnTimePhaseEnd() {
    if (m_state != kBonus || m_logic == nullptr) return;
    ++m_bonusSteps;
    const Config& config = *m_logic->GetConfig();
    --m_bonusCountdown;
    // Zero is met once, since the countdown runs on below it. With 200 and 350 steps set, step 200
    // announces the award and sets the second countdown to 349, so the points are credited on step
    // 549. A setting of 1 credits them on the announcing step itself.
    if (m_bonusCountdown == 0) {
        NotifyBonusAward(config.dazuzuzAzuriBasePoints, m_context->GetGemMultiplierLevel());
        m_awardCountdown = config.dazuzuzAzuriValue4 - 1;
        if (m_awardCountdown == 0) CreditBonus();
    } else {
        // Before the announcement this counts down from -1, so it cannot reach 0 and credit the
        // bonus early; after the crediting it goes negative again.
        --m_awardCountdown;
        if (m_awardCountdown == 0) CreditBonus();
    }
    // The award notification and the crediting call into other code; if the state has changed
    // meanwhile, the phase must not be ended from here.
    if (m_state != kBonus) return;
    // With 200 and 350 steps set, the limit is 200 + 350 + 1000 = 1550 steps. Negative settings
    // count as 0 so that they cannot eat into the grace steps.
    const int limit = std::max(config.dazuzuzAzuriValue3, 0) + std::max(config.dazuzuzAzuriValue4, 0) + kBonusGraceSteps;
    if (AreHandlersDone() || m_bonusSteps >= limit) {
        // The handlers are told while the state is still bonus; the change to done then stops the
        // timer steps and lets the last hurrah finish.
        NotifyBonusEnd();
        SetState(kDone);
    }
}

}  // namespace KruspCore
