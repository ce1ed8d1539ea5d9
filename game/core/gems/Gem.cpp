#include "game/core/gems/Gem.h"

#include "game/core/support/DeletionHelperManager.h"

namespace KruspCore {

Gem::Gem() : m_movePolicy(std::make_unique<MovePolicy>()) {}

Gem::~Gem() = default;

void Gem::PrepareForDeletion() {
    if (m_movePolicy) {
        // The helper decides how the policy goes; without one it stays alive, as any object whose
        // deletion is requested before a helper is installed.
        DeletionHelperManager::Global().Destroy(m_movePolicy.release());
    }
    IDeletable::PrepareForDeletion();
}

void Gem::ClearPlayState() {
    NoteChange();
    SettleAge();
    m_marked = false;
    m_tick.shattered = false;
    m_tick.matchStarted = m_matched = false;
    m_tick.hitStarted = m_hit = false;
    m_tick.detonationStarted = m_detonated = false;
    m_timer = 0.0f;
    m_tick.timerRunning = false;
    m_electrified = false;
}

void Gem::Reset() {
    ClearPlayState();  // notes the change
    m_auxFlag1 = false;
    m_blasted = false;
    m_auxFlag2 = false;
    m_auxFlag3 = false;
    m_matchAllowed = true;
    if (m_movePolicy) {
        m_movePolicy->Reset();
    } else {
        m_movePolicy = std::make_unique<MovePolicy>();
    }
    m_age = 0;
    if (m_ageClock != nullptr) m_ageMark = *m_ageClock;
    m_kind = 0;
    m_moveId = -1;
    m_matchNumber = -1;
    m_destroyerId = -1;
    m_locked = false;
    m_protectTicks = 0;
    m_stamp = 0;
    m_color = 0;
    m_row = -1;
    m_column = -1;
    m_scale = 1.0f;
    m_x = -1.0f;
    m_y = -1.0f;
    m_drawnColumn = DrawnCell(m_x);
    m_drawnRow = DrawnCell(m_y);
    ++s_positionChanges;
    ++s_creditChanges;
    NoteChange();
    m_fallSpeed = 0.0f;
    m_points = 0;
    m_bonusPoints = 0;
    m_tags.clear();
    m_tags2.clear();
    m_destroyerColor = 0;
    m_falling = false;
    m_swapping = false;
    m_swappingBack = false;
    m_tick.landingPending = false;
    m_landed = false;
    m_hintMove = false;
    m_inMatch = false;
    m_detonateRequested = false;
    m_replayHighlight = m_replayPartnerHighlight = false;
    // Kept across a reset: id, detonateAfterLanding, hintPartner, destroyerKind,
    // bonusUnmultiplied.
}

void Gem::ClearKeptState() {
    m_detonateAfterLanding = false;
    m_hintPartner = false;
    m_destroyerKind = 0;
    m_bonusUnmultiplied = false;
}

void Gem::SetMatched(int matchNumber) {
    ChangeCredit(m_matchNumber, matchNumber);
    SetMatchState(true);
}

void Gem::ShatterBy(const Gem& cause) {
    if (m_locked || m_protectTicks > 0) return;
    NoteChange();
    ++s_creditChanges;
    m_moveId = cause.m_moveId;
    m_destroyerId = cause.m_id;
    m_destroyerColor = cause.m_color;
    m_destroyerKind = cause.m_kind;
    SetHitState(true);
}

void Gem::Blast(bool once) {
    if (m_locked) return;
    if (once && m_blasted) return;
    NoteChange();
    m_blasted = once;
    SetHitState(true);
    NoteStartMarkRaised();
    m_tick.hitStarted = true;
}

void Gem::Mark() {
    if (m_protectTicks > 0) return;
    NoteChange();
    m_tick.matchStarted = false;
    m_matched = true;
    m_marked = true;
}

void Gem::StartTimerTicks(int ticks) {
    StartTimer(static_cast<float>(ticks));
    NoteChange();
    m_tick.matchStarted = false;
    m_matched = false;
}

// The three pairs share one rule: a state that has started this tick can only be widened; a state
// already on stays on; otherwise it begins, with the start flag raised unless the gem is gone.
static void EnterState(bool& started, bool& state, bool on, bool shattered) {
    // The callers count the change.
    if (on) Gem::NoteStartMarkRaised();
    if (started) {
        state = state || on;
    } else if (!on || state) {
        // nothing changes
    } else {
        started = !shattered;
        state = true;
    }
}

void Gem::SetMatchState(bool on) {
    NoteChange();
    EnterState(m_tick.matchStarted, m_matched, on, m_tick.shattered);
}

void Gem::SetHitState(bool on) {
    if (m_locked || m_protectTicks > 0) return;
    NoteChange();
    EnterState(m_tick.hitStarted, m_hit, on, m_tick.shattered);
    m_tick.matchStarted = false;
    m_matched = true;
}

void Gem::SetDetonationState(bool on) {
    if (m_locked) return;
    if (m_protectTicks > 0 && !m_tick.matchStarted) return;
    NoteChange();
    EnterState(m_tick.detonationStarted, m_detonated, on, m_tick.shattered);
    m_tick.matchStarted = false;
    m_matched = true;
    m_tick.hitStarted = false;
    m_hit = true;
}

void Gem::StartTimer(float ticks) {
    if (!(ticks > 0.0f) || m_tick.timerRunning) return;
    NoteChangeOutsideFallView();
    m_tick.hitStarted = false;
    m_hit = true;
    m_timer = ticks;
    m_tick.timerRunning = true;
}

bool Gem::IsUntouched() const {
    return !m_tick.shattered && !m_matched && !m_hit && !m_detonated && !m_detonateAfterLanding &&
           !m_tick.timerRunning;
}

void Gem::SetKind(int kind, bool force) {
    if (!force && !IsKindBelow(kind)) return;
    ClearPlayState();  // notes the change
    m_detonateAfterLanding = false;
    m_age = 0;
    if (m_ageClock != nullptr) m_ageMark = *m_ageClock;
    m_kind = kind;
    m_locked = false;
    m_protectTicks = kProtectTicks;
    m_blasted = false;
}

void Gem::UpdateTimers() {
    if (m_tick.landingPending && IsIdle() && m_y == static_cast<float>(m_row)) {
        NoteChangeOutsideFallView();
        m_tick.landingPending = false;
        m_landed = true;
    }
    if (m_protectTicks > 0) --m_protectTicks;
    if (m_timer > 0.0f) SetTimerValue(m_timer - 1.0f);
    // A timer that was started with a fraction steps past zero; treating "zero or less" as expired
    // keeps such a gem from holding the board for the rest of the round.
    if (m_tick.timerRunning && m_timer <= 0.0f) {
        if (m_detonated) return;
        if (m_detonateAfterLanding && m_falling) return;
        // A plain gem a finisher set off has no power to fire: nothing would ever take a detonated
        // plain gem off the board, so it is blasted like a corner gem.
        if (m_kind == kGemCornerLeft || m_kind == kGemCornerRight || (m_kind == kGemNormal && m_detonateAfterLanding)) {
            ChangeState(m_locked, false);
            Blast(false);
        } else {
            SetDetonationState(true);
        }
    }
}

std::string Gem::GetCellLabel() const {
    return std::to_string(m_column) + "x" + std::to_string(m_row);
}

}  // namespace KruspCore
