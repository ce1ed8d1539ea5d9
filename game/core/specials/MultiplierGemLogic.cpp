/*
 * Turns a freshly refilled gem into a multiplier gem after a large cascade, pays that gem once
 * when it is cleared, and multiplies other scores on their way out. OnAfterLiveSpawn drives the
 * making: it compares the largest open cascade with a threshold that random draws lower, and
 * m_pending carries a gem still owed over to later refills. The match, hit and detonation hooks
 * all lead to AwardMultiplierGem, which raises the multiplier that OnPointsScored applies. Refills
 * are heard only between OnGameStarted and the end of the round, and Reset restores the starting
 * values.
 */
#include "game/core/specials/MultiplierGemLogic.h"

#include <algorithm>
#include <string>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/scoring/CascadeScore.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/scoring/ScoreTags.h"
#include "game/core/scoring/ScoreValue.h"
#include "game/core/specials/IMultiplierGemLogicHandler.h"
#include "game/core/support/PoolManager.h"
#include "game/core/support/ScoreArithmetic.h"

namespace KruspCore {

MultiplierGemLogic::MultiplierGemLogic(KruspLogic* logic)
    : IKruspLogicSpawnHandler(kHookAfterLiveSpawn),
      m_logic(logic),
      m_board(logic->GetBoard()),
      m_useDataPool(std::make_unique<MultiplierUseDataPool>()),
      m_random(std::make_unique<KruspRandom>(logic->GetErrorLogger())) {
    m_logic->GetPoolManager()->AddPool(m_useDataPool.get());
    m_useLog.assign(kUseLogSize, nullptr);
    // The decay counter runs down with the clock's count of told steps: the clock passes this
    // logic by in its place (a step told by hand still reaches OnTimeChange).
    static const uint32_t kNoClockSteps = 0;
    m_stepsTold = &kNoClockSteps;
    if (TimerLogic* clock = m_logic->GetTimerLogic()) {
        clock->AddTimeChangeHandler(this);
        m_stepsTold = &clock->StepsToldCount();
    }
    // Were the clock to call OnTimeChange as well, each step would count twice: once in the count
    // behind m_stepsTold and once in m_decayDue.
    SetHearsTimeChange(false);
    m_logic->AddHandler(this);
    const Config& config = *m_logic->GetConfig();
    m_threshold = config.multiplierGemLogicStartThreshold;
    // Must follow the choice of m_stepsTold, because the due step is stored relative to the count
    // it points to.
    SetDecayCounter(config.multiplierGemLogicDeltaRate);
    m_remaining = config.multiplierGemLogicMaxMultipliers;
}

MultiplierGemLogic::~MultiplierGemLogic() = default;

bool MultiplierGemLogic::IsLastHurrahRunning() const {
    const LastHurrahLogic* lastHurrah = m_logic->GetLastHurrahLogic();
    return lastHurrah != nullptr && lastHurrah->IsRunning();
}

int MultiplierGemLogic::NextIntInRange(int lo, int hi) {
    if (!m_streamSeeded) {
        m_random->Seed(m_logic->GetGameSeed());
        m_streamSeeded = true;
    }
    return m_random->NextIntInRange(static_cast<float>(lo), static_cast<float>(hi));
}

// The counter is the due step minus the steps told, so moving the due step back lowers it by one:
// due 50 with 20 told reads 30, then 29.
void MultiplierGemLogic::OnTimeChange(int) { --m_decayDue; }

void MultiplierGemLogic::NotifyMultiplierGemCreated(Gem* gem) {
    // Walked by index so that a handler may add another during the call; the newcomer is then told
    // too.
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnMultiplierGemCreated(gem);
}

void MultiplierGemLogic::NotifyMultiplierChanged() {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnMultiplierChanged();
}

bool MultiplierGemLogic::IsAwarded(const Gem* gem) const {
    if (gem == nullptr || gem->GetId() < 0) return false;
    const auto id = static_cast<size_t>(gem->GetId());
    return id < m_awardedIds.size() && m_awardedIds[id];
}

int MultiplierGemLogic::GetGemValue(const Gem* gem) const {
    if (gem == nullptr || gem->GetId() < 0) return 0;
    const auto id = static_cast<size_t>(gem->GetId());
    return id < m_gemValues.size() ? m_gemValues[id] : 0;
}

// The gem pays for the level it is about to give. With a point value of 1000 and a multiplier of 2
// it pays 3000, and the multiplier then becomes 3. Several hooks can reach the same gem, so the
// awarded flag by id stops a second payment.
void MultiplierGemLogic::AwardMultiplierGem(Gem* gem) {
    if (gem == nullptr || gem->GetKind() != kGemMultiplier || gem->GetId() < 0 || IsAwarded(gem)) return;
    const Config& config = *m_logic->GetConfig();
    const int points = ScoreArithmetic::Wrap(static_cast<int64_t>(config.multiplierGemLogicPointValue) *
                                             (static_cast<int64_t>(m_multiplier) + 1));
    gem->SetPoints(points);
    ScoreValue* value = m_logic->QueueScoreValue(points);
    // These points already contain the multiplier; without the tag OnPointsScored would multiply
    // them again.
    if (value != nullptr) value->AddTag(ScoreTags::kNotMultiplied);
    IncreaseMultiplier(gem->GetMoveId());
    const auto id = static_cast<size_t>(gem->GetId());
    if (m_awardedIds.size() <= id) m_awardedIds.resize(id + 1, false);
    m_awardedIds[id] = true;

    // During the last hurrah the gem still pays its points, but SetMultiplier refuses the raise
    // and no use record is written.
    if (IsLastHurrahRunning()) return;
    // The multiplier has already been raised here. If two dudu both showing 3 are cleared at
    // multiplier 2, the first is filed under 3 and the second under 4, since the multiplier has
    // overtaken its shown value.
    const int level = std::max(m_multiplier, GetGemValue(gem));
    if (level < 0 || level > kMaxLoggedLevel) return;
    MultiplierUseData* use = m_useDataPool->AcquireTyped();
    const TimerLogic* clock = m_logic->GetTimerLogic();
    use->clockValue = clock != nullptr ? clock->GetElapsed() : 0;
    use->color = gem->GetColor();
    use->multiplierIndex = level;
    if (static_cast<int>(m_useLog.size()) <= level) m_useLog.resize(static_cast<size_t>(level) + 1, nullptr);
    // A later award at the same level replaces the entry; the earlier record still belongs to the
    // pool.
    m_useLog[static_cast<size_t>(level)] = use;
}

void MultiplierGemLogic::IncreaseMultiplier(int moveIndex) {
    if (!SetMultiplier(m_multiplier + 1)) return;
    // The keeper refuses an index it holds no score for, and does nothing during the last hurrah.
    m_logic->GetScoreKeeper()->ApplyMatchMultiplier(moveIndex);
}

// Sorts the new dudu by how common their colour is on the board. With a minimum of 4, a plain gem
// whose colour counts 5 becomes a candidate and one whose colour counts 2 goes to the fallback
// list, which is used only when there is no candidate at all.
void MultiplierGemLogic::CollectCandidates() {
    if (!m_enabled) return;
    m_candidates.clear();
    m_fallback.clear();
    const int colorCountMin = m_logic->GetConfig()->multiplierGemValue2;
    for (Gem* gem : m_board->GetNewDudu()) {
        if (gem == nullptr || gem->HasTags() || gem->GetKind() > kGemNormal) continue;
        const int settled = m_board->CountDuduOfColor(gem->GetColor(), false);
        if (settled >= colorCountMin) {
            m_candidates.push_back(gem);
        } else {
            m_fallback.push_back(gem);
        }
    }
    if (m_candidates.empty() && !m_fallback.empty()) m_candidates.swap(m_fallback);
}

void MultiplierGemLogic::AddHandler(IMultiplierGemLogicHandler* handler) { m_handlers.push_back(handler); }

void MultiplierGemLogic::RemoveHandler(IMultiplierGemLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

bool MultiplierGemLogic::SetMultiplier(int value) {
    if (IsLastHurrahRunning()) return false;
    m_multiplier = value;
    m_maxMultiplier = std::max(m_maxMultiplier, value);
    NotifyMultiplierChanged();
    return true;
}

void MultiplierGemLogic::Reset() {
    const Config& config = *m_logic->GetConfig();
    m_multiplier = 1;
    m_maxMultiplier = 1;
    m_threshold = config.multiplierGemLogicStartThreshold;
    SetDecayCounter(config.multiplierGemLogicDeltaRate);
    m_madeCount = 0;
    m_remaining = config.multiplierGemLogicMaxMultipliers;
    m_pending = false;
    m_disarmed = false;
    m_madeThisRefill = false;
    // If an id came up again in the new round, a flag left over from the old one would deny that
    // gem its award.
    m_awardedIds.clear();
    m_firstPhase = true;
    m_candidates.clear();
    m_fallback.clear();
    m_enabled = true;
    // The records themselves go back with the pool manager's reset.
    std::fill(m_useLog.begin(), m_useLog.end(), nullptr);
    m_gemValues.clear();
    m_random->Seed(m_logic->GetGameSeed());
    m_streamSeeded = false;
}

void MultiplierGemLogic::OnGemMatched(Gem* gem) { AwardMultiplierGem(gem); }

void MultiplierGemLogic::OnGemShattered(Gem* gem) { AwardMultiplierGem(gem); }

void MultiplierGemLogic::OnGemDestroyed(Gem* gem) { DetonateMultiplierGem(gem); }

void MultiplierGemLogic::RefreshGemValue(Gem* gem) {
    if (gem == nullptr || gem->GetKind() != kGemMultiplier || gem->GetId() < 0) return;
    const auto id = static_cast<size_t>(gem->GetId());
    if (m_gemValues.size() <= id) m_gemValues.resize(id + 1, 0);
    m_gemValues[id] = m_multiplier + 1;
}

// More than a query: a multiplier above the configured maximum also ends the making of dudu by
// zeroing m_remaining, after which OnAfterLiveSpawn returns early until SetRemaining or Reset
// changes it. With a maximum of 7, a multiplier of 7 still passes and 8 does not. Forced
// multiplier dudu skip this limit but still need m_remaining to be at least 1.
bool MultiplierGemLogic::CanBecomeMultiplier(Gem* gem) {
    if (gem == nullptr || !m_enabled || m_remaining < 1) return false;
    if (!m_logic->IsMultiplierGemForced() &&
        m_multiplier > m_logic->GetConfig()->multiplierGemLogicMaxMultipliers) {
        m_remaining = 0;
        return false;
    }
    return gem->GetKind() <= kGemNormal;
}

void MultiplierGemLogic::MakeMultiplierGem(Gem* gem) {
    if (gem == nullptr) return;
    gem->SetKind(kGemMultiplier, false);
    if (gem->GetId() >= 0) {
        const auto id = static_cast<size_t>(gem->GetId());
        if (m_gemValues.size() <= id) m_gemValues.resize(id + 1, 0);
        m_gemValues[id] = m_multiplier + 1;
        // Lets a gem that was paid earlier under this id pay again as a new multiplier gem.
        if (id < m_awardedIds.size()) m_awardedIds[id] = false;
    }
    ++m_madeCount;
    --m_remaining;
    m_pending = false;
    // Blocks the next gem until a refill sees the cascade below the reset size, so one long
    // cascade doesn't earn several.
    m_disarmed = true;
    m_madeThisRefill = true;
    NotifyMultiplierGemCreated(gem);
}

// A multiplier of 5 scaled by 0.5 gives 2. Unlike SetMultiplier, this also works during the last
// hurrah.
void MultiplierGemLogic::ScaleMultiplier(float factor) {
    m_multiplier = ScoreArithmetic::TruncToInt(static_cast<float>(m_multiplier) * factor);
    m_maxMultiplier = std::max(m_maxMultiplier, m_multiplier);
}

void MultiplierGemLogic::OnGameStarted() {
    // Registered once, however often a round is started.
    m_logic->RemoveSpawnHandler(this);
    m_logic->AddSpawnHandler(this);
}

void MultiplierGemLogic::OnGameFinished() { m_logic->RemoveSpawnHandler(this); }

void MultiplierGemLogic::OnGameQuit() { m_logic->RemoveSpawnHandler(this); }

void MultiplierGemLogic::OnPointsScored(ScoreValue* value) {
    if (value == nullptr || value->HasTag(ScoreTags::kNotMultiplied)) return;
    // The product is formed in 64 bits and only then brought back to an int, so the multiplication
    // itself can't overflow.
    value->SetPoints(ScoreArithmetic::Wrap(static_cast<int64_t>(value->GetPoints()) * m_multiplier));
}

// The draws and the placement are kept apart from the refill's call: most refills make no gem and
// draw nothing, and so pay for no text, no candidate walk and none of their setup.
void MultiplierGemLogic::DrawThresholdDecay(const Config& config) {
    const int d = NextIntInRange(0, config.multiplierGemLogicThresholdDelta);
    // The line is spelt out only for a logger: a quiet tick allocates nothing.
    if (m_logic->GetErrorLogger() != nullptr) {
        m_logic->LogReplay("\nREPLAY : MultiplierGemLogic dec : " + std::to_string(d));
    }
    // The minimum is a floor: a threshold of 10 less a draw of 3 with a minimum of 8 gives 8, not
    // 7.
    m_threshold = std::max(m_threshold - d, config.multiplierGemLogicMinThreshold);
}

void MultiplierGemLogic::PlacePendingGem() {
    // CollectCandidates leaves the lists untouched while the logic is disabled, so without this
    // the dudu of an earlier refill would be drawn from.
    m_candidates.clear();
    CollectCandidates();
    const int n = static_cast<int>(m_candidates.size());
    if (n > 0) {
        // The clamp keeps the index inside the list even if the draw yields its upper end, n.
        const int start = std::clamp(NextIntInRange(0, n), 0, n - 1);
        m_logic->LogReplay("\nREPLAY : MultiplierGemLogic index : " + std::to_string(start));
        // Tries each candidate once from the drawn index, wrapping round: 4 candidates and a start
        // of 3 give 3, 0, 1, 2. If none is accepted, m_pending stays set and the next live refill
        // tries again with a new draw.
        for (int k = 0; k < n; ++k) {
            Gem* gem = m_candidates[static_cast<size_t>((start + k) % n)];
            if (CanBecomeMultiplier(gem)) {
                m_logic->PlaceMultiplierGem(gem);
                break;
            }
        }
    }
}

void MultiplierGemLogic::OnAfterLiveSpawn() {
    m_madeThisRefill = false;
    if (IsLastHurrahRunning() || m_remaining == 0) return;
    const Config& config = *m_logic->GetConfig();

    const int size = m_logic->GetScoreKeeper()->GetLargestOpenCascade();

    if (GetDecayCounter() == 0) {
        SetDecayCounter(config.multiplierGemLogicDeltaRate);
        // Until a cascade has first reached the threshold, the counter restarts but the threshold
        // keeps its starting value.
        if (!m_firstPhase) DrawThresholdDecay(config);
    }

    if (size >= m_threshold && !m_disarmed) {
        m_pending = true;
        // Having been reached, the threshold jumps to its maximum, and later draws bring it down
        // again towards the minimum.
        m_threshold = config.multiplierGemLogicMaxThreshold;
        m_firstPhase = false;
    }

    if (m_pending) PlacePendingGem();

    // Comes after the threshold test, so a refill that rearms the logic can't earn a gem itself;
    // the next one is the earliest that can.
    if (size < config.multiplierGemLogicThresholdReset) m_disarmed = false;
}

// A gem already paid by its match or hit is still shattered and blasted here; only the award is
// skipped.
void MultiplierGemLogic::DetonateMultiplierGem(Gem* gem) {
    if (gem == nullptr || gem->GetKind() != kGemMultiplier) return;
    AwardMultiplierGem(gem);
    gem->SetShattered(true);
    gem->Blast(false);
}

}  // namespace KruspCore
