/*
 * Judges how quickly matching moves follow each other and turns a quick chain into a level and
 * speed points, on a clock that stands still while the board is blocked or unsettled. Update
 * stamps each move the first time it matches, and CheckChain then starts, continues or stops the
 * chain by comparing stamps with m_window. The gap and level that result feed the blazing speed
 * meter. AddSpeedPoints can also raise or start a chain directly, without a move.
 */
#include "game/core/clock/KruspSpeedBonus.h"

#include <algorithm>

#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/RoundQuestions.h"
#include "game/core/config/Config.h"
#include "game/core/matching/Match.h"
#include "game/core/support/ScoreArithmetic.h"

namespace KruspCore {

KruspSpeedBonus::KruspSpeedBonus(RulesContextRef context) : m_context(std::move(context)) {
    Reset();
}

KruspSpeedBonus::~KruspSpeedBonus() = default;

void KruspSpeedBonus::CheckChain() {
    const Config& config = m_context->GetConfig();
    // While the hold time lasts, or with too few stamps, a chain is neither started nor broken.
    if (m_stampCount < config.speedBonusChainLength || m_holdTime > 0.0f) {
        return;
    }
    if (m_active) {
        ContinueChain();
    } else {
        TryStart();
    }
}

void KruspSpeedBonus::UpdateWindowFor(const Config& config) {
    // The test for zero stamps keeps front() off an empty list when the chain length is 0 or less.
    if (m_stampCount < config.speedBonusChainLength || m_holdTime > 0.0f || m_stampCount == 0) return;
    m_windowLeft = m_window - (static_cast<float>(m_speedClock) - m_anchor);
    // With a window of 60, a newest stamp 60 ticks old still holds and one 61 ticks old ends the
    // chain.
    if (m_window < static_cast<float>(m_speedClock - m_moveStamps.front())) Stop();
}

// The chain compares the newest stamp with the second (to continue) and the third (to start),
// whatever the chain length says; with too few stamps for that comparison nothing happens.
void KruspSpeedBonus::ContinueChain() {
    if (m_stampCount < 2) return;
    if (m_window >= static_cast<float>(m_moveStamps[0] - m_moveStamps[1])) {
        AddSpeedPoints(0.0f, false);
    } else {
        Stop();
    }
}

void KruspSpeedBonus::TryStart() {
    if (m_stampCount < 3) return;
    if (m_window >= static_cast<float>(m_moveStamps[0] - m_moveStamps[2])) Start();
}

// Leaves m_anchor to the caller; both callers set it before they return.
void KruspSpeedBonus::StartChain() {
    const Config& config = m_context->GetConfig();
    m_active = true;
    m_window = config.speedBonusValue2;
    m_level = config.speedBonusValue6;
    m_speedPoints = config.speedBonusValue4;
}

void KruspSpeedBonus::Start() {
    StartChain();
    m_anchor = static_cast<float>(m_speedClock);
}

// The stamps and m_topLevel stay, so recent moves can still count towards the next chain.
void KruspSpeedBonus::Stop() {
    m_active = false;
    m_window = m_context->GetConfig().speedBonusValue1;
    m_level = 0;
    m_speedPoints = 0;
    m_levelsAdded = 0.0f;
}

void KruspSpeedBonus::Reset() {
    const Config& config = m_context->GetConfig();
    m_active = false;
    m_level = 0;
    m_speedPoints = 0;
    m_speedClock = 0;
    m_ticks = 0;
    m_movesSeen.clear();
    m_moveStamps.clear();
    m_stampCount = 0;
    m_window = config.speedBonusValue1;
    m_windowLeft = config.speedBonusValue1;
    m_anchor = 0.0f;
    m_lastMoveClock = 0;
    // Starts at the limit, not 0, so a fresh round does not look as if a move had just been made.
    m_gap = config.speedBonusLimit;
    m_newMove = false;
    m_topLevel = 0;
    m_levelsAdded = 0.0f;
    m_holdTime = 0.0f;
    m_enabled = true;
}

int KruspSpeedBonus::GapLimit() const { return m_context->GetConfig().speedBonusLimit; }

void KruspSpeedBonus::Update() {
    AskRound(m_context, [this](const auto& ctx) {
        if (BlazingSpeedLogic* blazing = ctx.GetBlazingSpeedLogic(); blazing != nullptr && blazing->IsSuspended()) {
            return;
        }
        LastHurrahLogic* lastHurrah = ctx.GetLastHurrahLogic();
        // Tested before m_enabled, so a disabled bonus loses its level here too.
        if ((lastHurrah != nullptr && lastHurrah->IsRunning()) || ctx.IsGameOver()) {
            Stop();
            return;
        }
        if (!m_enabled) return;

        m_newMove = false;
        const size_t moveCount = ctx.GetMoves().size();
        const std::vector<Match*>& matches = ctx.GetMatchesThisTick();
        if (m_movesSeen.size() < moveCount || !matches.empty()) CountNewMoves(ctx.Context(), moveCount, matches);

        if (!ctx.HasBlockingEvents()) {
            // Taken before the clock steps, so the gap is 0 on the tick a move is counted.
            m_gap = m_speedClock - m_lastMoveClock;
            UpdateWindowFor(ctx.GetConfig());
            // Read only here, where it counts: nothing above moves a gem.
            Board* board = ctx.GetBoard();
            if (board == nullptr || board->AreAllDuduSettled()) ++m_speedClock;
            m_topLevel = std::max(m_topLevel, m_level);
            ++m_ticks;
            if (m_holdTime > 0.0f) m_holdTime -= 1.0f;
        }
    });
}

void KruspSpeedBonus::CountNewMoves(IRulesContext& context, size_t moveCount, const std::vector<Match*>& matches) {
    while (m_movesSeen.size() < moveCount) {
        // Moves made with a hypercube never count.
        m_movesSeen.push_back(context.IsHypercubeMove(static_cast<int>(m_movesSeen.size())));
    }

    for (const Match* match : matches) {
        if (match == nullptr) continue;
        const int moveId = match->GetMoveId();
        if (moveId < 0 || moveId >= static_cast<int>(m_movesSeen.size())) continue;
        // Set for hypercube moves and for moves already counted, so a move with several matches
        // adds one stamp.
        if (m_movesSeen[static_cast<size_t>(moveId)]) continue;
        m_movesSeen[static_cast<size_t>(moveId)] = true;
        m_newMove = true;
        PushStamp();
        CheckChain();
        m_lastMoveClock = std::max(m_lastMoveClock, m_speedClock);
    }
}

void KruspSpeedBonus::StampNow(bool pad) {
    m_lastMoveClock = m_speedClock;
    PushStamp();
    // Padding brings the count up to the length CheckChain asks for.
    if (pad) {
        const int length = m_context->GetConfig().speedBonusChainLength;
        while (m_stampCount < length) PushStamp();
    }
}

void KruspSpeedBonus::AddSpeedPoints(float amount, bool pad) {
    const Config& config = m_context->GetConfig();
    int a = ScoreArithmetic::TruncToInt(amount);
    if (a == 0) {
        m_level += config.speedBonusValue7;
        if (m_level < config.speedBonusValue8) {
            m_window += config.speedBonusValue3;
            m_speedPoints += config.speedBonusValue5;
        }
        m_anchor = static_cast<float>(m_speedClock);
        return;
    }

    if (m_level == 0) {
        if (a < config.speedBonusValue4) return;  // too little to start a chain: nothing at all
        StartChain();
        // The start is paid for first: 150 with a speedBonusValue4 of 100 leaves 50 for levels.
        a -= config.speedBonusValue4;
        StampNow(pad);
    }
    if (a >= 1) {
        const int perLevel = config.speedBonusValue5;
        const int d = perLevel != 0 ? a / perLevel : 0;
        const int cap = config.speedBonusValue8;
        if (m_level < cap) {
            // Only levels below the cap widen the window and earn points. From level 5 with a cap
            // of 8, 2 levels give k = 2, and 4 levels give k = 8 - 5 - 1 = 2, though m_level still
            // rises by 4.
            const int k = m_level + d < cap ? d : cap - m_level - 1;
            m_window += static_cast<float>(k) * config.speedBonusValue3;
            m_speedPoints += k * perLevel;
        }
        m_level += d;
        StampNow(pad);
        m_levelsAdded = static_cast<float>(d);
    }
    m_anchor = static_cast<float>(m_speedClock);
}

void KruspSpeedBonus::SetSpeedPoints(int points) {
    m_speedPoints = points;
    const int perLevel = m_context->GetConfig().speedBonusValue5;
    // The level follows from the points without starting a chain: 1000 points at 125 a level give
    // level 8.
    m_level = perLevel != 0 ? points / perLevel : 0;
}

}  // namespace KruspCore
