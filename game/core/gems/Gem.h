#pragma once

#include <array>
#include <climits>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/core/gems/MovePolicy.h"
#include "game/core/support/IDeletable.h"
#include "game/core/support/IPoolObject.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

// Gem kinds.
enum GemKind : int {
    kGemNormal = 0,
    kGemMultiplier = 1,
    kGemFlame = 2,
    kGemStar = 3,
    kGemHypercube = 4,
    kGemDazuzuzAzuri = 5,
    kGemCornerLeft = 6,   // looked for in the bottom-left corner by the screen
    kGemCornerRight = 7,  // looked for in the bottom-right corner by the screen
    kGemRare = 8,         // only as a GemData kind
};

// The flags a gem's tick reads, side by side so that the tick reads them as one word.
struct GemTickFlags {
    bool matchStarted = false;
    bool hitStarted = false;
    bool detonationStarted = false;
    bool shattered = false;
    bool landingPending = false;
    bool timerRunning = false;
    bool unused1 = false;
    bool unused2 = false;
};
static_assert(sizeof(GemTickFlags) == sizeof(uint64_t));

namespace GemTick {
// The bits of the word that hold the flag at that offset of GemTickFlags.
constexpr uint64_t Byte(size_t offset) {
    return std::endian::native == std::endian::little ? uint64_t{0xff} << (8 * offset)
                                                      : uint64_t{0xff} << (8 * (sizeof(GemTickFlags) - 1 - offset));
}
constexpr uint64_t kStartFlags = Byte(offsetof(GemTickFlags, matchStarted)) | Byte(offsetof(GemTickFlags, hitStarted)) |
                                 Byte(offsetof(GemTickFlags, detonationStarted));
constexpr uint64_t kShatteredFlag = Byte(offsetof(GemTickFlags, shattered));
constexpr uint64_t kTimerFlags = Byte(offsetof(GemTickFlags, landingPending)) | Byte(offsetof(GemTickFlags, timerRunning));
}  // namespace GemTick

// One gem of the board: colour, kind, cell, display position, state flags and timers.
//
// The three state pairs (match, hit, detonation) each have a start flag that is raised only in the
// tick in which the state began; Update clears it at the start of the next gem tick. The states
// are ordered: entering the hit state also sets the matched state, and entering the detonation
// state also sets the matched and hit states.
//
// Dudu are made only by the board's gem pool and live as long as the board; its reset hands them
// out again, renewed, for the next round.
class Gem : public IDeletable, public IPoolObject {
public:
    // Marks put on a gem by other sub-logics (a coin token under "Coin" in the first table, a
    // rare-gem token under "RareGemToken" in the second), each with the object it stands for.
    using TagTable = std::map<std::string, IPoolObject*>;

    // Ticks during which a freshly made special gem cannot be destroyed.
    static constexpr int kProtectTicks = 25;

    Gem();
    ~Gem() override;

    // Hands the move policy to the deletion helper.
    void PrepareForDeletion() override;
    void Reset() override;
    // Clears what Reset keeps but the id: a gem reset and then cleared so is in the state of one
    // just made, as the board's refill needs of a gem handed out again in a later round.
    void ClearKeptState();

    void SetMatched(int matchNumber);
    void ShatterBy(const Gem& cause);
    void Blast(bool once);

    // Counts, per thread, every time a gem's match, hit or detonation start flag or its detonation
    // request may have been raised. While it stays the same, a board seen without any of them still
    // has none, and the engine's passes over started dudu have nothing to do.
    static uint64_t StartMarksRaised() { return s_startMarksRaised; }
    // For whoever puts dudu in cells other than the board's own refill.
    static void NoteStartMarkRaised() { ++s_startMarksRaised; }

    // Counts, per thread, every change to what the board's whole-board passes read of a gem: its
    // colour, kind, cell, state flags and whether its timer has run out, and (through the board)
    // every change of a cell's gem. While it stays the same, a pass over the board that depends on
    // nothing else gives the result it gave last time, so the engine may keep that result.
    static uint64_t StateChanges() { return s_stateChanges; }
    // For changes made outside a gem (a cell of the board given another gem): counts as a change
    // of every column.
    static void NoteStateChanged() {
        ++s_stateChanges;
        for (uint64_t& count : s_columnChanges) ++count;
        for (uint64_t& count : s_columnStateChanges) ++count;
        for (uint64_t& count : s_columnDrawnChanges) ++count;
        for (uint64_t& count : s_columnMatchViewChanges) ++count;
        for (uint64_t& count : s_columnTickChanges) ++count;
        ++s_anyColumnChanges;
        ++s_anyColumnStateChanges;
        ++s_anyColumnTickChanges;
    }
    // A change of the gem in a cell of that column (0-7).
    static void NoteCellChanged(int column) { NoteCellChangedFor<kAllViewCounts>(column); }
    // Counts, per column as ColumnStateChanges does, only the changes the match scan's quick look
    // reads: a cell's gem, a gem's colour, kind, in-match mark and what decides whether it may
    // match. Every change of a gem counts here but those of its setters that name a state the look
    // never reads (falling, timers, landing, hints, locks, the start flags and the like).
    static uint64_t ColumnMatchViewChanges(int column) { return s_columnMatchViewChanges[ColumnSlot(column)]; }
    // Counts the changes of what the fall pass reads of the dudu of one column (the column a gem
    // stands in, 0-7; a gem outside the board counts as column 7): a cell's gem, a gem's cell,
    // y, fall speed, falling, swapping, matched and locked states, but not the steps the fall pass
    // itself gives a gem's position and fall speed (StepFall). Only that pass reads this count,
    // and it knows what its steps did.
    static uint64_t ColumnChanges(int column) { return s_columnChanges[ColumnSlot(column)]; }
    // The same, leaving out display positions and fall speeds, except that a gem whose y passes
    // -1 (coming into the board from above it) counts.
    static uint64_t ColumnStateChanges(int column) { return s_columnStateChanges[ColumnSlot(column)]; }
    // Move on whenever the count of any column moves on (ColumnChanges and ColumnStateChanges
    // respectively): while one stands still, so do the counts of all eight columns, and a pass that
    // left every column at rest may skip its walk over the columns altogether.
    static uint64_t AnyColumnChanges() { return s_anyColumnChanges; }
    static uint64_t AnyColumnStateChanges() { return s_anyColumnStateChanges; }
    // Counts, per column as ColumnStateChanges does, what may give a gem that has nothing more to
    // do in its own tick (Update) than age more to do: a cell's gem, a gem's start flags, shattered
    // state, timers, landing and protection, and the changes made inside the gem's own functions;
    // not its colour, credit, position, falling, swapping, lock, hints or match marks, which its
    // tick reads only of a gem with more to do. AnyColumnTickChanges moves with any of them.
    static uint64_t ColumnTickChanges(int column) { return s_columnTickChanges[ColumnSlot(column)]; }
    static uint64_t AnyColumnTickChanges() { return s_anyColumnTickChanges; }
    // The same for the display positions (x and y) and the fall speed, leaving out the fall pass's
    // own steps as ColumnChanges does.
    static uint64_t PositionChanges() { return s_positionChanges; }
    // Counts the changes of the cell a gem is drawn in (its x and y rounded as the gem grid rounds
    // them), per thread. Moving within a cell leaves it alone, so a falling gem moves it only when
    // it comes into the next row.
    static uint64_t DrawnChanges() { return s_drawnChanges; }
    // The same per column, together with every change ColumnStateChanges counts but the cascade
    // credit: what decides which gem the grid's part of that column holds where.
    static uint64_t ColumnDrawnChanges(int column) { return s_columnDrawnChanges[ColumnSlot(column)]; }
    // The row or column the gem grid draws a gem at display coordinate v in: v + 0.5 truncated; a
    // coordinate that is not a number or lies beyond an int is never drawn, and answers one value
    // (the lowest int) for all of them.
    static int DrawnCell(float v) {
#if defined(__SSE2__)
        // The processor's truncation answers the lowest int for those, and only for those.
        return _mm_cvttss_si32(_mm_set_ss(v + 0.5f));
#else
        const float rounded = v + 0.5f;
        if (!(rounded > -2147483648.0f && rounded < 2147483648.0f)) return INT_MIN;
        return static_cast<int>(rounded);
#endif
    }
    // The cells the gem is drawn in, kept with its x and y (DrawnCell of each).
    int GetDrawnColumn() const { return m_drawnColumn; }
    int GetDrawnRow() const { return m_drawnRow; }
    // The same for the cascade credit (move id and match number).
    static uint64_t CreditChanges() { return s_creditChanges; }

    bool IsShattered() const { return m_tick.shattered; }
    bool IsMarked() const { return m_marked; }
    bool HasMatchStarted() const { return m_tick.matchStarted; }
    bool HasHitStarted() const { return m_tick.hitStarted; }
    bool HasDetonationStarted() const { return m_tick.detonationStarted; }
    bool IsTimerRunning() const { return m_tick.timerRunning; }
    float GetTimer() const { return m_timer; }
    bool IsMatched() const { return m_matched; }
    bool IsHit() const { return m_hit; }
    bool IsDetonated() const { return m_detonated; }
    bool GetAuxFlag2() const { return m_auxFlag2; }

    void SetShattered(bool on) {
        if (on == m_tick.shattered) return;
        SettleAge();
        ChangeStateOutsideFallView(m_tick.shattered, on);
    }
    void MarkDetonated() {
        ChangeStateOutsideFallView(m_detonated, true);
        ChangeStateOutsideFallView(m_tick.timerRunning, true);
    }
    void Mark();
    void SetAuxFlag2(bool on) { ChangeStateFor<kMatchViewCount>(m_auxFlag2, on); }
    void StartTimerTicks(int ticks);

    void SetMatchState(bool on);
    void SetHitState(bool on);
    void SetDetonationState(bool on);

    void StartTimer(float ticks);
    void ArmDetonationOnLanding() {
        ChangeStateOutsideFallView(m_tick.timerRunning, true);
        ChangeStateOutsideFallView(m_detonateAfterLanding, true);
    }

    bool IsUntouched() const;
    // Read for every cell in several whole-board passes of each tick, hence inline.
    // The flags are combined with | rather than || : one test per gem instead of a branch per flag.
    bool IsMatchable() const {
        return m_matchAllowed & !(m_tick.shattered | (m_swapping & !m_swappingBack) | m_matched | m_hit | m_detonated) &
               (m_kind != kGemHypercube);
    }
    bool IsIdle() const { return IsSettled() & !(m_swapping | m_inMatch); }
    bool IsSettled() const {
        return !(m_tick.shattered | m_falling | m_tick.matchStarted | m_tick.hitStarted | m_tick.detonationStarted | m_matched | m_hit |
                 m_detonated) &
               (m_timer <= 0.0f);
    }
    // Matched, hit, swapping or falling: the dudu whose credit passes to the dudu above them.
    bool IsInMotion() const { return m_matched | m_hit | m_swapping | m_falling; }
    // The bytes of the tick flags as one word, in memory order.
    uint64_t TickWord() const {
        uint64_t word = 0;
        std::memcpy(&word, &m_tick, sizeof word);
        return word;
    }
    void ClearStartFlags() {
        if ((TickWord() & GemTick::kStartFlags) != 0) DropStartFlags();
    }

    void SetAuxFlag1(bool on) { ChangeStateFor<kMatchViewCount>(m_auxFlag1, on); }
    bool GetAuxFlag1() const { return m_auxFlag1; }
    void SetAuxFlag3(bool on) { ChangeStateFor<kMatchViewCount>(m_auxFlag3, on); }
    bool GetAuxFlag3() const { return m_auxFlag3; }

    bool IsBottomCorner() const { return m_row == 7 && (m_column == 0 || m_column == 7); }
    bool HasTags() const { return !m_tags.empty() || !m_tags2.empty(); }
    bool IsKindBelow(int kind) const { return m_kind < kind; }
    // Unless forced, only raises the kind; a new kind starts clean and protected.
    void SetKind(int kind, bool force = false);

    // One logic tick. Most dudu on most ticks only clear their start flags and age; that part is
    // inline, the rest (landing, protection, timers) is not. A gem that follows an age clock ages
    // with the clock instead, whether or not its tick is run.
    void Update() { static_cast<void>(UpdateToQuiet()); }
    // Update, answering whether the gem is left with nothing more to do than age (!NeedsTick()),
    // from what the tick has read already.
    bool UpdateToQuiet() {
        // The flags are read once, as one word; clearing the start flags leaves the others.
        const uint64_t word = TickWord();
        if ((word & GemTick::kStartFlags) != 0) DropStartFlags();
        if ((word & GemTick::kShatteredFlag) != 0) return true;
        if (m_ageClock == nullptr) ++m_age;
        // One test rather than a branch per field: most dudu have none of them.
        if (((word & GemTick::kTimerFlags) != 0) | (m_protectTicks > 0) | (m_timer > 0.0f)) {
            UpdateTimers();
            return !NeedsTick();
        }
        return m_ageClock != nullptr;
    }

    // Column, "x", row, in decimal: "3x5" names column 3, row 5.
    std::string GetCellLabel() const;

    // Plain field access.
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetKind() const { return m_kind; }
    int GetColor() const { return m_color; }
    void SetColor(int color) { ChangeStateFor<kMatchViewCount>(m_color, color); }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    void SetRow(int row) { ChangeState(m_row, row); }
    // A gem that moves to another column is a change of both.
    void SetColumn(int column) {
        if (m_column == column) return;
        NoteChange();
        m_column = column;
        NoteChange();
    }
    void SetCell(int row, int column) {
        ChangeState(m_row, row);
        SetColumn(column);
    }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    void SetX(float x) {
        NoteDrawnMove(m_drawnColumn, x);
        if (m_x != x) {
            m_x = x;
            ++s_positionChanges;
        }
    }
    void SetY(float y) { ChangeY(y); }
    void SetPosition(float x, float y) {
        SetX(x);
        ChangeY(y);
    }
    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    float GetFallSpeed() const { return m_fallSpeed; }
    void SetFallSpeed(float speed) { ChangePosition(m_fallSpeed, speed); }
    // What a fall step changed that the counts go by (see NoteFallSteps).
    enum FallChange : unsigned {
        kFallState = 1u,    // whether the gem falls
        kFallDrawn = 2u,    // the cell the gem grid draws it in
        kFallEntered = 4u,  // y passed -1 (came into the board from above it)
    };
    // SetFallSpeed(speed), SetFalling(falling) and SetY(y) in one, for the fall pass's step of
    // every falling gem, leaving the counts alone: answers the FallChange bits that NoteFallSteps
    // counts, so that the pass counts the steps of a whole column once.
    unsigned StepFall(float y, float speed, bool falling) {
        unsigned changes = m_falling != falling ? kFallState : 0u;
        const int drawnRow = DrawnCell(y);
        if (drawnRow != m_drawnRow) changes |= kFallDrawn;
        if ((m_y < -1.0f) != (y < -1.0f)) changes |= kFallEntered;
        m_fallSpeed = speed;
        m_falling = falling;
        m_y = y;
        m_drawnRow = drawnRow;
        return changes;
    }
    // Counts the FallChange bits of fall steps of dudu standing in that column as the setters would
    // have counted each of them, but for the position and the speed (see ColumnChanges).
    static void NoteFallSteps(int column, unsigned changes) {
        const size_t slot = ColumnSlot(column);
        // Whether a gem falls is read by its own tick only of a gem with more to do.
        if ((changes & kFallState) != 0) NoteCellChangedFor<kFallViewCount>(column);
        if ((changes & kFallEntered) != 0) {
            ++s_columnStateChanges[slot];
            ++s_anyColumnStateChanges;
        }
        if ((changes & kFallDrawn) != 0) {
            ++s_drawnChanges;
            ++s_columnDrawnChanges[slot];
        }
    }

    int GetMoveId() const { return m_moveId; }
    void SetMoveId(int moveId) { ChangeCredit(m_moveId, moveId); }
    int GetMatchNumber() const { return m_matchNumber; }
    void SetMatchNumber(int number) { ChangeCredit(m_matchNumber, number); }
    int GetDestroyerId() const { return m_destroyerId; }
    void SetDestroyerId(int id) { m_destroyerId = id; }
    int GetDestroyerColor() const { return m_destroyerColor; }
    void SetDestroyerColor(int color) { m_destroyerColor = color; }
    int GetDestroyerKind() const { return m_destroyerKind; }
    void SetDestroyerKind(int kind) { m_destroyerKind = kind; }

    bool IsLocked() const { return m_locked; }
    void SetLocked(bool on) { ChangeStateFor<kFallViewCount>(m_locked, on); }
    int GetProtectTicks() const { return m_protectTicks; }
    // Whether a gem is protected is read by the engine when it decides which dudu need a tick.
    void SetProtectTicks(int ticks) {
        if ((m_protectTicks > 0) != (ticks > 0)) NoteChangeOutsideFallView();
        m_protectTicks = ticks;
    }
    int GetStamp() const { return m_stamp; }
    void SetStamp(int stamp) { m_stamp = stamp; }
    // Ticks lived since the gem was made or last changed kind, not counting those it spent shattered.
    int GetAge() const {
        if (m_ageClock == nullptr || m_tick.shattered) return m_age;
        return m_age + static_cast<int>(*m_ageClock - m_ageMark);
    }
    // The engine's board counts its ticks on one clock, so that a gem on it ages without a tick of
    // its own: from now on the gem ages by one each time the clock moves on, while it is not
    // shattered. Null goes back to ageing by the gem's own tick. The clock must outlive the gem's use.
    void FollowAgeClock(const uint64_t* clock) {
        SettleAge();
        m_ageClock = clock;
        m_ageMark = clock != nullptr ? *clock : 0;
    }
    bool FollowsAgeClock() const { return m_ageClock != nullptr; }
    // Whether the gem's own tick has more to do than age: start flags to clear, or landing,
    // protection or a timer to run. A shattered gem's tick does nothing but clear flags.
    bool NeedsTick() const {
        const uint64_t word = TickWord();
        if ((word & GemTick::kStartFlags) != 0) return true;
        if ((word & GemTick::kShatteredFlag) != 0) return false;
        return m_ageClock == nullptr || (word & GemTick::kTimerFlags) != 0 || m_protectTicks > 0 || m_timer > 0.0f;
    }

    bool IsBlasted() const { return m_blasted; }
    bool IsDetonateAfterLanding() const { return m_detonateAfterLanding; }
    void SetTimer(float ticks) { SetTimerValue(ticks); }
    void SetTimerRunning(bool on) { ChangeStateOutsideViews(m_tick.timerRunning, on); }
    bool IsMatchAllowed() const { return m_matchAllowed; }
    void SetMatchAllowed(bool on) { ChangeStateFor<kMatchViewCount>(m_matchAllowed, on); }

    MovePolicy* GetMovePolicy() const { return m_movePolicy.get(); }

    int GetPoints() const { return m_points; }
    void SetPoints(int points) { m_points = points; }
    int GetBonusPoints() const { return m_bonusPoints; }
    void SetBonusPoints(int points) { m_bonusPoints = points; }
    bool IsBonusUnmultiplied() const { return m_bonusUnmultiplied; }
    void SetBonusUnmultiplied(bool on) { m_bonusUnmultiplied = on; }

    TagTable& GetTags() { return m_tags; }
    const TagTable& GetTags() const { return m_tags; }
    TagTable& GetTags2() { return m_tags2; }
    const TagTable& GetTags2() const { return m_tags2; }

    bool IsFalling() const { return m_falling; }
    void SetFalling(bool on) { ChangeStateOutsideMatchView(m_falling, on); }
    bool IsSwapping() const { return m_swapping; }
    // A gem's swap that ends takes its replay highlight with it.
    void SetSwapping(bool on) {
        ChangeStateFor<kMatchViewCount | kFallViewCount>(m_swapping, on);
        if (!on) m_replayHighlight = m_replayPartnerHighlight = false;
    }
    bool IsSwappingBack() const { return m_swappingBack; }
    void SetSwappingBack(bool on) { ChangeStateFor<kMatchViewCount>(m_swappingBack, on); }
    bool IsLandingPending() const { return m_tick.landingPending; }
    void SetLandingPending(bool on) { ChangeStateOutsideViews(m_tick.landingPending, on); }
    bool HasLanded() const { return m_landed; }
    void SetLanded(bool on) { ChangeStateFor<0u>(m_landed, on); }
    bool IsHintMove() const { return m_hintMove; }
    void SetHintMove(bool on) { ChangeStateFor<0u>(m_hintMove, on); }
    bool IsInMatch() const { return m_inMatch; }
    void SetInMatch(bool on) { ChangeStateFor<kMatchViewCount>(m_inMatch, on); }
    bool IsHintPartner() const { return m_hintPartner; }
    void SetHintPartner(bool on) { ChangeStateFor<0u>(m_hintPartner, on); }
    bool IsDetonateRequested() const { return m_detonateRequested; }
    void SetDetonateRequested(bool on) {
        if (on) NoteStartMarkRaised();
        ChangeStateFor<kMatchViewCount>(m_detonateRequested, on);
    }

    // Marks for the drawn board only: no rule reads them, and nothing counts their changes.
    // Lit by a star gem's or hypercube's lightning, from the moment it reaches the gem.
    bool IsElectrified() const { return m_electrified; }
    void SetElectrified(bool on) { m_electrified = on; }
    // In a replay, the two dudu of the swap being played back (the one moved and its partner),
    // while they swap.
    bool IsReplayHighlighted() const { return m_replayHighlight; }
    bool IsReplayPartnerHighlighted() const { return m_replayPartnerHighlight; }
    void SetReplayHighlights(bool moved, bool partner) {
        m_replayHighlight = moved;
        m_replayPartnerHighlight = partner;
    }

private:
    static inline thread_local uint64_t s_startMarksRaised = 0;
    static inline thread_local uint64_t s_stateChanges = 0;
    static inline thread_local uint64_t s_positionChanges = 0;
    static inline thread_local uint64_t s_creditChanges = 0;
    static inline thread_local std::array<uint64_t, 8> s_columnChanges{};
    static inline thread_local std::array<uint64_t, 8> s_columnStateChanges{};
    static inline thread_local uint64_t s_anyColumnChanges = 0;
    static inline thread_local uint64_t s_drawnChanges = 0;
    static inline thread_local std::array<uint64_t, 8> s_columnDrawnChanges{};
    static inline thread_local uint64_t s_anyColumnStateChanges = 0;
    static inline thread_local std::array<uint64_t, 8> s_columnMatchViewChanges{};
    static inline thread_local std::array<uint64_t, 8> s_columnTickChanges{};
    static inline thread_local uint64_t s_anyColumnTickChanges = 0;

    // The counts that go by only some of a gem's states, which a change of the gem in a column
    // moves besides the whole-board, column state and column drawn counts that every change moves.
    enum ViewCounts : unsigned {
        kMatchViewCount = 1u,  // ColumnMatchViewChanges
        kFallViewCount = 2u,   // ColumnChanges and AnyColumnChanges
        kTickViewCount = 4u,   // ColumnTickChanges and AnyColumnTickChanges
        kAllViewCounts = 7u,
    };
    template <unsigned Views>
    static void NoteCellChangedFor(int column) {
        const size_t slot = ColumnSlot(column);
        ++s_stateChanges;
        ++s_columnStateChanges[slot];
        ++s_columnDrawnChanges[slot];
        ++s_anyColumnStateChanges;
        if constexpr ((Views & kMatchViewCount) != 0) ++s_columnMatchViewChanges[slot];
        if constexpr ((Views & kFallViewCount) != 0) {
            ++s_columnChanges[slot];
            ++s_anyColumnChanges;
        }
        if constexpr ((Views & kTickViewCount) != 0) {
            ++s_columnTickChanges[slot];
            ++s_anyColumnTickChanges;
        }
    }
    // NoteCellChanged but for the match view's count.
    static void NoteCellChangedOutsideMatchView(int column) { NoteCellChangedFor<kFallViewCount | kTickViewCount>(column); }

    // The slot of a column's counts; a gem outside the board (column -1) counts as column 7.
    static size_t ColumnSlot(int column) { return static_cast<size_t>(column) & 7u; }
    void NoteChange() { NoteCellChanged(m_column); }
    void NoteChangeOutsideMatchView() { NoteCellChangedOutsideMatchView(m_column); }
    // A change of a state the fall pass never reads (see ColumnChanges).
    void NoteChangeOutsideFallView() { NoteCellChangedFor<kMatchViewCount | kTickViewCount>(m_column); }
    // A change of a state neither the match scan's quick look nor the fall pass reads.
    void NoteChangeOutsideViews() { NoteCellChangedFor<kTickViewCount>(m_column); }
    void DropStartFlags() {
        m_tick.matchStarted = m_tick.hitStarted = m_tick.detonationStarted = false;
        NoteChangeOutsideViews();
    }

    template <typename T>
    void ChangeState(T& field, T value) {
        ChangeStateFor<kAllViewCounts>(field, value);
    }
    // ChangeState for a state the match scan's quick look never reads.
    template <typename T>
    void ChangeStateOutsideMatchView(T& field, T value) {
        ChangeStateFor<kFallViewCount | kTickViewCount>(field, value);
    }
    // ChangeState for a state the fall pass never reads.
    template <typename T>
    void ChangeStateOutsideFallView(T& field, T value) {
        ChangeStateFor<kMatchViewCount | kTickViewCount>(field, value);
    }
    // ChangeState for a state neither the match scan's quick look nor the fall pass reads.
    template <typename T>
    void ChangeStateOutsideViews(T& field, T value) {
        ChangeStateFor<kTickViewCount>(field, value);
    }
    // ChangeState moving only the given view counts (ViewCounts) besides those every change moves.
    template <unsigned Views, typename T>
    void ChangeStateFor(T& field, T value) {
        if (field != value) {
            field = value;
            NoteCellChangedFor<Views>(m_column);
        }
    }
    void ChangeCredit(int& field, int value) {
        if (field != value) {
            field = value;
            ++s_creditChanges;
            ++s_columnStateChanges[ColumnSlot(m_column)];
            ++s_anyColumnStateChanges;
        }
    }
    // NaN never compares equal, so a NaN position always counts as a change.
    void ChangePosition(float& field, float value) {
        if (field != value) {
            field = value;
            ++s_positionChanges;
            ++s_columnChanges[ColumnSlot(m_column)];
            ++s_anyColumnChanges;
        }
    }
    // Folds the clock's ticks so far into m_age.
    void SettleAge() {
        m_age = GetAge();
        if (m_ageClock != nullptr) m_ageMark = *m_ageClock;
    }
    // Keeps the drawn cell of a coordinate about to be set, counting a change of it.
    void NoteDrawnMove(int& drawn, float to) {
        const int cell = DrawnCell(to);
        if (cell != drawn) {
            drawn = cell;
            ++s_drawnChanges;
            ++s_columnDrawnChanges[ColumnSlot(m_column)];
        }
    }
    void ChangeY(float y) {
        NoteDrawnMove(m_drawnRow, y);
        if ((m_y < -1.0f) != (y < -1.0f)) {
            ++s_columnStateChanges[ColumnSlot(m_column)];
            ++s_anyColumnStateChanges;
        }
        ChangePosition(m_y, y);
    }
    // Only whether the timer has run out is read by the board's passes (asked both ways, which
    // differ for a timer that is not a number).
    void SetTimerValue(float ticks) {
        if ((m_timer <= 0.0f) != (ticks <= 0.0f) || (m_timer > 0.0f) != (ticks > 0.0f)) NoteChangeOutsideViews();
        m_timer = ticks;
    }

    // The part of Update after the age step.
    void UpdateTimers();
    // Clears the mark, the shattered, match, hit and detonation states and the timer.
    void ClearPlayState();

    // The states the board's passes read of every gem come first, close together: the fall pass's
    // walk reads the match, swap, lock and fall states, the cell, y and the fall speed of each gem
    // it passes, so that they share as few cache lines as the object allows.
    GemTickFlags m_tick;
    bool m_marked = false;
    bool m_auxFlag1 = false;
    bool m_matched = false;
    bool m_hit = false;
    bool m_detonated = false;
    float m_timer = 0.0f;
    bool m_detonateAfterLanding = false;
    bool m_blasted = false;
    bool m_auxFlag2 = false;
    bool m_auxFlag3 = false;
    bool m_matchAllowed = true;
    bool m_falling = false;
    bool m_swapping = false;
    bool m_swappingBack = false;
    bool m_locked = false;
    int m_kind = 0;
    int m_id = -1;
    int m_moveId = -1;
    int m_matchNumber = -1;
    int m_destroyerId = -1;
    int m_protectTicks = 0;
    int m_stamp = 0;
    int m_color = 0;
    int m_row = -1;
    int m_column = -1;
    float m_scale = 1.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_fallSpeed = 0.0f;
    // DrawnCell(m_x) and DrawnCell(m_y), set with them.
    int m_drawnColumn = 0;
    int m_drawnRow = 0;
    int m_age = 0;
    // With a clock, the age is m_age plus the clock's ticks since m_ageMark (while not shattered).
    const uint64_t* m_ageClock = nullptr;
    uint64_t m_ageMark = 0;
    std::unique_ptr<MovePolicy> m_movePolicy;
    int m_points = 0;
    int m_bonusPoints = 0;
    TagTable m_tags;
    TagTable m_tags2;
    int m_destroyerColor = 0;
    int m_destroyerKind = 0;
    bool m_landed = false;
    bool m_hintMove = false;
    bool m_inMatch = false;
    bool m_hintPartner = false;
    bool m_detonateRequested = false;
    bool m_bonusUnmultiplied = false;
    bool m_electrified = false;
    bool m_replayHighlight = false;
    bool m_replayPartnerHighlight = false;
};

}  // namespace KruspCore

namespace KruspCore {

// The board's own gem pool: gets no gem back during a round. The board's reset makes every gem it
// holds available again in creation order, so a later round gets the same objects for the same
// ids. It makes a usual round's gems at once when it is built and more only when a round needs
// more than any round before.
class GemPool : public TypedObjectPool<Gem> {
public:
    // A round of the default length uses about 500 gems, few more than 560.
    static constexpr int kPreallocated = 576;
    GemPool() : TypedObjectPool<Gem>(kPreallocated) {}
};

}  // namespace KruspCore
