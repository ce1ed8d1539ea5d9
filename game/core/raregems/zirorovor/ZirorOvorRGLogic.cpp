#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"

#include <algorithm>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/BoardPatterns.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/zirorovor/IZirorOvorRGLogicHandler.h"
#include "game/core/raregems/zirorovor/ZirorOvorAttackPatterns.h"
#include "game/core/raregems/zirorovor/ZirorOvorGemExplodeEvent.h"
#include "game/core/support/PoolManager.h"

namespace KruspCore {

ZirorOvorRGLogic::ZirorOvorRGLogic(KruspLogic* logic, const std::string& id,
                                   const std::vector<std::string>& boardPatterns,
                                   std::unique_ptr<ZirorOvorAttackPatterns> attackPatterns)
    : m_attackPatterns(std::move(attackPatterns)) {
    Init(logic, id);
    for (const std::string& pattern : boardPatterns) m_boardPatterns->AddPattern(pattern);
    m_state = kZirorOvorIdle;
    m_eventPool = std::make_unique<ZirorOvorGemExplodeEventPool>(logic);
    if (logic != nullptr) logic->GetPoolManager()->AddPool(m_eventPool.get());
}

ZirorOvorRGLogic::~ZirorOvorRGLogic() = default;

// ---- Round ---------------------------------------------------------------------------------

void ZirorOvorRGLogic::Init(KruspLogic* logic, const std::string& id) {
    RGLogic::Init(logic, id);
    m_handlers.clear();
    // Another engine or id: heard again until the next choice of the active gem says otherwise.
    SetHearsTimeChange(true);
}

// A variant not in play does nothing on a clock step (see OnTimeChange): the clock passes it by
// until it is chosen or starts a round.
void ZirorOvorRGLogic::SetState(int state) {
    m_state = state;
    SetHearsTimeChange(m_state != kZirorOvorIdle || IsActiveGem());
}

void ZirorOvorRGLogic::OnActiveRareGemChanged() { SetHearsTimeChange(m_state != kZirorOvorIdle || IsActiveGem()); }

void ZirorOvorRGLogic::RegisterHandlers() {
    if (m_logic == nullptr) return;
    m_logic->GetLastHurrahLogic()->AddHandler(this);
    m_logic->GetTimerLogic()->AddTimeChangeHandler(this);
}

void ZirorOvorRGLogic::ResetForNewGame() {
    SetState(kZirorOvorIdle);
    m_rubyCount = 0;
    m_rubyBaseline = 0;
    m_rubiesGained = 0;
    m_now = 0;
    m_nextAttackTime = -1;
    m_attackCount = 0;
    m_meterProgress = 0.0f;
    m_currentEvent = nullptr;
    m_prestigeWait = 0;
}

void ZirorOvorRGLogic::OnStartGame() {
    if (m_logic == nullptr) return;
    SetState(kZirorOvorIntro);
    m_rubyCount = 0;
    m_rubyBaseline = 0;
    m_rubiesGained = 0;
    m_now = 0;
    m_attackCount = 0;
    m_currentEvent = nullptr;
    m_prestigeWait = 0;

    // Every gem up to a hypercube takes the pattern's colour of its cell; the others keep theirs.
    const BoardPattern pattern = m_boardPatterns->GetRandomPattern();
    Board* board = m_logic->GetBoard();
    std::vector<Gem*> cells = board->GetCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        Gem* gem = cells[i];
        if (gem == nullptr || gem->GetKind() > kGemHypercube) continue;
        const size_t row = i / Board::kColumns;
        const size_t column = i % Board::kColumns;
        if (row >= pattern.size() || column >= pattern[row].size()) continue;
        const int color = pattern[row][column];
        if (color >= 1 && color <= 7) gem->SetColor(color);
    }
    board->SetCells(cells);

    NotifyAttack(kIntroAttack, 0);
}

void ZirorOvorRGLogic::OnLastHurrahStarted() {
    if (m_logic != nullptr) m_logic->GetLastHurrahLogic()->Start();
}

void ZirorOvorRGLogic::OnLastHurrahFinished() { CountRubies(); }

void ZirorOvorRGLogic::OnLastHurrahSettled() {
    CountRubies();
    if (CanFinishLastHurrah() || IsAttackBusy()) {
        // The settled board is reported on every step; a prestige attack whose board side never
        // ends it gives up after a long wait, counted in steps so a replay ends on the same one.
        if (m_state == kZirorOvorPrestige && ++m_prestigeWait >= kPrestigeWaitLimit) EndAttack();
        return;
    }
    if (m_logic == nullptr) return;
    SetState(kZirorOvorPrestige);
    m_prestigeWait = 0;
    ChooseAttack(true);
    NotifyAttack(m_currentEvent->GetAttackName(), m_currentEvent->GetPatternIndex());
    // Told, the event has done its part: the board side reads its frames from it later. Left
    // unfinished it would hold the board's refill, and with it the end of the round, for good.
    m_currentEvent->SetFinished(true);
    // Nobody to play the attack (no board side for this variant): it is over at once.
    if (m_handlers.empty()) EndAttack();
}

bool ZirorOvorRGLogic::CanFinishLastHurrah() {
    return m_state == kZirorOvorIdle || m_state == kZirorOvorPrestigeDone;
}

int ZirorOvorRGLogic::GetBoardPatternIndex() const { return RGLogic::GetBoardPatternIndex(); }

void ZirorOvorRGLogic::OnTimeChange(int) {
    // A variant that is not in play neither counts nor charges: told on every clock step, it is
    // passed by before anything else is asked.
    if (m_state == kZirorOvorIdle && !IsActiveGem()) return;
    CountRubies();
    if (m_state == kZirorOvorIdle || m_logic == nullptr) return;
    m_now = m_logic->GetTimerLogic()->GetElapsed();
    if (m_nextAttackTime == -1) {
        m_nextAttackTime = kChargeDelay + DrawRareGemInt(kChargeSpread, "\nREPLAY : ZirorOvorRGLogic::OnTimeChange()");
        m_cycleStart = m_now;
    }
    const int reduction = std::min(kRubyBonus * m_rubiesGained, kRubyBonusCap);
    const float progress = static_cast<float>(m_now - m_cycleStart) / static_cast<float>(kMeterSpan - reduction);
    m_meterProgress = progress > 1.0f ? 1.0f : progress;

    if (m_state == kZirorOvorCharging) {
        if (m_now >= m_nextAttackTime) {
            SetState(kZirorOvorWarning);
            m_nextAttackTime = m_now + kWarningLength;
        }
    } else if (m_state == kZirorOvorWarning) {
        if (m_now >= m_nextAttackTime - reduction) {
            ChooseAttack(false);
            NotifyAttack(m_currentEvent->GetAttackName(), m_currentEvent->GetPatternIndex());
            m_cycleStart = m_now;
            ScheduleNextAttack();
            m_meterProgress = 1.0f;
        }
    }
}

void ZirorOvorRGLogic::ScheduleNextAttack() {
    m_nextAttackTime =
        m_now + kChargeDelay + DrawRareGemInt(kChargeSpread, "\nREPLAY : ZirorOvorRGLogic::ScheduleNextAttack()");
    m_rubyBaseline = m_rubyCount;
    m_rubiesGained = 0;
    if (m_currentEvent != nullptr) m_currentEvent->SetFinished(true);
    SetState(kZirorOvorCharging);
}

int ZirorOvorRGLogic::DrawRareGemInt(int hi, const char* trace) {
    KruspRandom* stream = m_logic != nullptr ? m_logic->GetRandom(KruspRNGManager::kRareGemStream) : nullptr;
    if (stream == nullptr) return 0;
    const int value = stream->NextIntInRange(0.0f, static_cast<float>(hi));
    m_logic->LogReplay(trace);
    return value;
}

// ---- Attacks -------------------------------------------------------------------------------

int ZirorOvorRGLogic::GetQuadrant(int row, int column) const {
    if (row < 4) return column < 4 ? 0 : 1;
    return column < 4 ? 2 : 3;
}

int ZirorOvorRGLogic::FindPatternIndex(int row, int column, const std::string& attackName) const {
    const bool small = attackName == kSmallAttack;
    const int count = small ? m_attackPatterns->GetSmallCount() : m_attackPatterns->GetBigCount();
    for (int index = 0; index < count; ++index) {
        const AttackPattern pattern =
            small ? m_attackPatterns->GetSmallPattern(index) : m_attackPatterns->GetBigPattern(index);
        if (pattern.IsSet(row, column)) return index;
    }
    return -1;
}

void ZirorOvorRGLogic::ChooseAttack(bool prestige) {
    if (m_logic == nullptr) return;
    AttackPattern pattern;
    std::vector<AttackPattern> frames;
    std::string name;
    int index = 0;

    if (prestige) {
        name = kPrestigeAttack;
        frames = m_attackPatterns->GetPrestigeFrames();
    } else {
        ++m_attackCount;
        name = (m_attackCount % 3 == 0) ? kBigAttack : kSmallAttack;
        const bool small = name == kSmallAttack;

        // The last assignment in scan order wins: a later multiplier gem that no pattern covers
        // sets the target back to none.
        int selQuadrant = -1;
        int target = -1;
        const Board* board = m_logic->GetBoard();
        for (int column = 0; column < Board::kColumns; ++column) {
            for (int row = 0; row < Board::kRows; ++row) {
                const Gem* gem = board->GetGem(row, column);
                if (gem == nullptr) continue;
                if (m_isSelected && m_isSelected(gem)) {
                    selQuadrant = GetQuadrant(row, column);
                } else if (gem->GetKind() == kGemMultiplier) {
                    target = FindPatternIndex(row, column, name);
                }
            }
        }
        // Always drawn, after the scan. The range (0, 1) leaves the coin at 0 (heads is never
        // drawn): kept, since recorded rounds replay the attacks it chose.
        const bool coin = DrawRareGemInt(1, "\nREPLAY : ZirorOvorRGLogic::ChooseAttack()") != 0;

        if (small) {
            switch (selQuadrant) {
                case -1:
                    index = target >= 0 ? target
                                        : DrawRareGemInt(ZirorOvorAttackPatterns::kSmallCount,
                                                         "\nREPLAY : ZirorOvorRGLogic::ChooseAttack()");
                    break;
                case 0: index = coin ? 3 : 2; break;
                case 1: index = coin ? 3 : 1; break;
                case 2: index = coin ? 2 : 0; break;
                default: index = coin ? 1 : 0; break;
            }
        } else if (selQuadrant == -1) {
            index = target >= 0 ? target
                                : DrawRareGemInt(ZirorOvorAttackPatterns::kBigCount,
                                                 "\nREPLAY : ZirorOvorRGLogic::ChooseAttack()");
        } else if (selQuadrant == 1 || selQuadrant == 3) {
            index = coin ? 1 : 0;
        } else {
            index = target >= 0 ? target : (coin ? 1 : 0);
        }

        // A draw equal to the list size (a stream that reaches its upper end) takes the last
        // pattern; every index is checked against the list it picks from.
        const int count = small ? m_attackPatterns->GetSmallCount() : m_attackPatterns->GetBigCount();
        index = std::clamp(index, 0, std::max(count - 1, 0));
        pattern = small ? m_attackPatterns->GetSmallPattern(index) : m_attackPatterns->GetBigPattern(index);
    }

    m_currentEvent = m_eventPool->AcquireEvent(pattern, frames, name, index);
    m_logic->AddBlockingEvent(m_currentEvent);
}

void ZirorOvorRGLogic::HitGem(Gem* gem) {
    if (gem == nullptr || m_logic == nullptr) return;
    const int kind = gem->GetKind();
    if (kind == kGemCornerLeft || kind == kGemCornerRight) return;
    if (gem->GetProtectTicks() > 0) return;  // still being made
    if (gem->IsShattered() || gem->IsLocked()) return;
    if (gem->IsMatched() || gem->IsHit() || gem->IsDetonated()) return;  // already on its way out
    if (gem->GetTimer() > 0.0f) return;  // a detonation is pending
    m_logic->MakeGemExplode(gem);
}

void ZirorOvorRGLogic::Hit(const AttackPattern& pattern) {
    const Board* board = m_logic->GetBoard();
    for (int column = 0; column < Board::kColumns; ++column) {
        for (int row = 0; row < Board::kRows; ++row) {
            if (pattern.IsSet(row, column)) HitGem(board->GetGem(row, column));
        }
    }
}

void ZirorOvorRGLogic::ApplyAttack() {
    if (m_currentEvent == nullptr || m_logic == nullptr) return;
    Hit(m_currentEvent->GetPattern());
}

void ZirorOvorRGLogic::ApplyPrestigeFrame(int frameIndex) {
    if (m_currentEvent == nullptr || m_logic == nullptr) return;
    const std::vector<AttackPattern> frames = m_currentEvent->GetPrestigeFrames();
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= frames.size()) return;
    Hit(frames[static_cast<size_t>(frameIndex)]);
    CountRubies();
}

void ZirorOvorRGLogic::EndAttack() {
    switch (m_state) {
        case kZirorOvorPrestige:
            SetState(kZirorOvorPrestigeDone);
            break;
        case kZirorOvorIdle:
        case kZirorOvorPrestigeDone:
            // Not in play, or the round's prestige is over: a late call changes nothing.
            break;
        default:
            SetState(kZirorOvorCharging);
            break;
    }
}

bool ZirorOvorRGLogic::IsAttackBusy() const { return m_state == kZirorOvorPrestige; }

void ZirorOvorRGLogic::CountRubies() {
    if (m_logic == nullptr) return;
    // A variant that is not in play keeps no count: walking every gem of the round on every clock
    // step would cost the round for nothing (its count is read only while it plays).
    if (m_state == kZirorOvorIdle && !IsActiveGem()) return;
    const Board* board = m_logic->GetBoard();
    int count = 0;
    for (int id = 0; id < board->GetNextGemId(); ++id) {
        const Gem* gem = board->GetGemById(id);
        if (gem == nullptr || !gem->IsShattered()) continue;
        if (gem->GetKind() == kGemHypercube || gem->GetColor() != kRubyColor) continue;
        ++count;
    }
    m_rubyCount = count;
    m_rubiesGained = m_rubyCount - m_rubyBaseline;
}

// ---- Handlers and patterns -----------------------------------------------------------------

void ZirorOvorRGLogic::NotifyAttack(const std::string& attackName, int patternIndex) {
    // A handler may leave while it is told; the others are still told.
    const auto handlers = m_handlers;
    for (IZirorOvorRGLogicHandler* handler : handlers) handler->OnAttack(attackName, patternIndex);
}

void ZirorOvorRGLogic::AddHandler(IZirorOvorRGLogicHandler* handler) {
    if (handler != nullptr) m_handlers.push_back(handler);
}

void ZirorOvorRGLogic::RemoveHandler(IZirorOvorRGLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

void ZirorOvorRGLogic::SetAttackPattern(bool isSmall, const AttackPattern& pattern, int index)
{
    m_attackPatterns->SetPattern(isSmall, pattern, index);
}

void ZirorOvorRGLogic::SetPrestigeFrames(const std::vector<AttackPattern>& frames) {
    m_attackPatterns->SetPrestigeFrames(frames);
}

// ---- Variants ------------------------------------------------------------------------------

ZirorOvorFirstRGLogic::ZirorOvorFirstRGLogic(KruspLogic* logic)
    : ZirorOvorRGLogic(logic, kId,
                       {"RWRWRWRWWRYRYRYRRYRGRPRWWRORBRYRRYRBRORWWRPRGRYRRYRYRYRWWRWRWRWR",
                        "RWWRRWWRPROGGORPWORYYROWRGYRRYGRRGYRRYGRWORYYROWPROGGORPRWWRRWWR",
                        "WRYRRYRWRWGOOGWRYGWRRWGYRORWWRORRORWWRORYGWRRWGYRWGOOGWRWRYRRYRW",
                        "YPYPYPYPROROROROYRYRYRYRROROROROPYPYPYPYROROROROYRYRYRYRRPRPRPRP",
                        "RBRBRBRBYRYRYRYRROROROROWPGBBGPWROROROROYRYRYRYRROROROROWPGBBGPW"},
                       std::make_unique<ZirorOvorAttackPatternsFirst>()) {}

ZirorOvorSecondRGLogic::ZirorOvorSecondRGLogic(KruspLogic* logic)
    : ZirorOvorRGLogic(logic, kId,
                       {"WWYRRYWWWRRWWRRWYRRYYRRYRWYRRYWRRWYRRYWRYRRYYRRYWRRWWRRWWWYRRYWW",
                        "YRWRRWRYRYROORYRWRYRRYRWRORYYRORRORYYRORWRYRRYRWRYROORYRYRWRRWRY",
                        "WRRYPPGGRWRRYPPGRRWRRYPPYRRWRRYPBYRRWRRYBBYRRWRROBBYRRWROOBBYRRW"},
                       std::make_unique<ZirorOvorAttackPatternsSecond>()) {}

ZirorOvorThirdRGLogic::ZirorOvorThirdRGLogic(KruspLogic* logic)
    : ZirorOvorRGLogic(logic, kId,
                       {"WRWRWRWRRYRYRYRYROROROROWRWRWRWRRGRGRGRGRBRBRBRBWRWRWRWRRPRPRPRP",
                        "RYRYRYRYYRYRYRYRRYRYRYRYYRYRYRYRRYRYRYRYYRYRYRYRRYRYRYRYYRYRYRYR",
                        "YRRWRRPYRRWRRPYPRWRRPYPRWRRPYPRRRRPYPRRWRPYPRRWRPYPRRWRRYPRRWRRY"},
                       std::make_unique<ZirorOvorAttackPatternsThird>()) {}

}  // namespace KruspCore
