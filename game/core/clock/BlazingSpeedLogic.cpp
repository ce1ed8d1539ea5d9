/*
 * Fills a meter from the speed chain's level and the gap since its last move, and turns a full
 * meter into a timed period of faster play. Update drives it once a tick: the end of the round
 * comes first, then a running period, and only then the meter, which calls Start when it is full.
 * Start and End switch m_active, and BurnActiveSwappedDudu relies on the header's check of that
 * flag. The Notify methods pass m_hooksHeard along with the handlers, so adding and removing a
 * handler must keep those bits right.
 */
#include "game/core/clock/BlazingSpeedLogic.h"

#include <algorithm>

#include "game/core/board/SwapData.h"
#include "game/core/clock/IBlazingSpeedLogicHandler.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/RoundQuestions.h"
#include "game/core/support/TellListeners.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

BlazingSpeedLogic::BlazingSpeedLogic(RulesContextRef context) : m_context(std::move(context)) {
    Reset(true);
}

BlazingSpeedLogic::~BlazingSpeedLogic() = default;

void BlazingSpeedLogic::BurnGem(Gem* gem) {
    // A swap hands over both of its gems, and one that is in no match must be left alone.
    if (gem == nullptr || !gem->IsInMatch()) return;
    // A claimed gem is locked and still goes through the steps below, so it counts as burned too.
    if (m_context->RareGemTokenClaimsGem(gem)) gem->SetLocked(true);
    m_context->MarkPendingFlameGem(gem->GetId());
    gem->SetDetonationState(true);
    ++m_burnedCount;
}

namespace {

unsigned BlazingHooksOf(const IBlazingSpeedLogicHandler& handler) { return handler.GetBlazingSpeedHooks(); }

}  // namespace

void BlazingSpeedLogic::NotifyStarted() {
    TellHook(m_handlers, m_hooksHeard, IBlazingSpeedLogicHandler::kHookBlazingSpeedStarted, BlazingHooksOf,
             [](IBlazingSpeedLogicHandler& handler) { handler.OnBlazingSpeedStarted(); });
}

void BlazingSpeedLogic::NotifyEnded() {
    TellHook(m_handlers, m_hooksHeard, IBlazingSpeedLogicHandler::kHookBlazingSpeedEnded, BlazingHooksOf,
             [](IBlazingSpeedLogicHandler& handler) { handler.OnBlazingSpeedEnded(); });
}

void BlazingSpeedLogic::NotifyRefreshed() {
    TellHook(m_handlers, m_hooksHeard, IBlazingSpeedLogicHandler::kHookBlazingSpeedRefreshed, BlazingHooksOf,
             [](IBlazingSpeedLogicHandler& handler) { handler.OnBlazingSpeedRefreshed(); });
}

void BlazingSpeedLogic::NotifyProgress() {
    TellHook(m_handlers, m_hooksHeard, IBlazingSpeedLogicHandler::kHookBlazingSpeedProgress, BlazingHooksOf,
             [](IBlazingSpeedLogicHandler& handler) { handler.OnBlazingSpeedProgress(); });
}

// Neither tells the handlers nor sets the context's factor. A length given through SetLength is
// lost, and suspensions still held are dropped; a late Resume then finds zero and does nothing.
void BlazingSpeedLogic::Reset(bool full) {
    m_progress = 0.0f;
    m_speedFactor = 1.0f;
    m_active = false;
    m_timeLeft = 0;
    m_burnedCount = 0;
    m_burnedMoves.clear();
    m_length = m_context->GetConfig().blazingSpeedLength;
    m_meterEnabled = true;
    m_suspensions = 0;
    if (full) m_startCount = 0;
}

void BlazingSpeedLogic::Start() {
    if (m_active) return;
    const Config& config = m_context->GetConfig();
    ++m_startCount;
    m_progress = 1.0f;
    m_active = true;
    m_timeLeft = m_length;
    m_speedFactor = config.baseSpeedFactor + config.blazingSpeedSpeedBonus;
    m_context->SetFactor(m_speedFactor);
    if (config.eternalBlazingSpeed) {
        if (KruspSpeedBonus* speedBonus = m_context->GetSpeedBonus()) {
            speedBonus->SetSpeedPoints(1000);
            // Disabled, the bonus skips its move counting, so the level from these points holds
            // until its own Update stops it at the end of the round.
            speedBonus->SetEnabled(false);
        }
    }
    NotifyProgress();
    NotifyStarted();
}

void BlazingSpeedLogic::End() {
    m_active = false;
    m_progress = 0.0f;
    KruspSpeedBonus* speedBonus = m_context->GetSpeedBonus();
    // Levels left over could otherwise push the emptied meter up again on a later tick.
    if (speedBonus != nullptr && speedBonus->GetLevelsAdded() > 0.0f) speedBonus->ClearLevelsAdded();
    NotifyEnded();
}

void BlazingSpeedLogic::Update(const std::vector<Match*>&) {
    if (m_suspensions > 0)
        return;
    AskRound(m_context, [this](const auto& ctx) {
        const Config& config = ctx.GetConfig();
        LastHurrahLogic* lastHurrah = ctx.GetLastHurrahLogic();
        const bool lastHurrahRuns = lastHurrah != nullptr && lastHurrah->IsRunning();
        const bool ending = lastHurrahRuns || ctx.IsGameOver();
        // Whether the equipped rare gem is the steed matters only at the end of the round and while
        // blazing speed runs; on the other ticks the id is not compared.
        const bool steed = (ending || m_active) && ctx.Context().IsCurrentRareGem(kSteedRareGemId);

        if (!steed) {
            // With both at zero this is passed over, so later ticks of the last hurrah do not
            // report the end again.
            if (ending && (m_timeLeft != 0 || m_progress != 0.0f)) {
                m_timeLeft = 0;
                m_progress = 0.0f;
                NotifyEnded();
            }
            if (lastHurrahRuns) return;
        }

        if (config.eternalBlazingSpeed) {
            if (!m_active) Start();
            return;
        }

        if (m_active) {
            // Time stands still while an effect holds the board, unless the round is not running.
            const bool blocked = ctx.HasBlockingEvents();
            if (!blocked || ctx.IsRunning()) {
                m_progress = 1.0f;
                // A length of 3 counts down on three unblocked ticks and ends on the next one.
                if (m_timeLeft != 0) {
                    if (!blocked) --m_timeLeft;
                    if (steed) NotifyProgress();
                    return;
                }
                End();
                return;
            }
        }

        if (!m_meterEnabled) return;
        KruspSpeedBonus* speedBonus = ctx.GetSpeedBonus();
        if (speedBonus == nullptr) return;
        int gap = speedBonus->GetGap();
        const int level = speedBonus->GetLevel();
        float target = 0.0f;
        if (level <= config.blazingSpeedValue4) {
            m_progress = 0.0f;
        } else {
            gap = std::max(gap, config.blazingSpeedValue1);
            const float full = static_cast<float>(config.blazingSpeedValue2);
            const float empty = static_cast<float>(config.blazingSpeedValue3);
            // Falls in a straight line from 1 at full to 0 at empty. With 10 and 50, a gap of 30
            // gives 1 - 20/40 = 0.5 and a gap of 2 gives 1.2; a target above 1 makes the growth
            // step larger.
            target = std::min(1.0f - (static_cast<float>(gap) - full) / (empty - full), 1.5f);
        }
        if (speedBonus->HasNewActivity() && target >= m_progress) {
            float step;
            if (speedBonus->GetLevelsAdded() > 0.0f) {
                // Added levels are spent once: 2 levels with a speedBonusValue8 of 8 raise the
                // meter by 0.25.
                step = speedBonus->GetLevelsAdded() / static_cast<float>(config.speedBonusValue8);
                speedBonus->ClearLevelsAdded();
            } else {
                step = std::min((target - m_progress) * config.blazingSpeedGrowthPercent,
                                config.blazingSpeedGrowthCap);
            }
            m_progress = std::min(m_progress + step, 1.0f);
        }
        // The same line read backwards: the gap at which target would equal the present progress.
        // With 10 and 50, a meter at 0.5 starts to shrink at a gap of 30.
        const float decayGap = static_cast<float>(config.blazingSpeedValue3) +
                               m_progress * static_cast<float>(config.blazingSpeedValue2 - config.blazingSpeedValue3);
        if (!ctx.HasBlockingEvents() && decayGap <= static_cast<float>(gap)) {
            m_progress = m_progress * (1.0f - config.blazingSpeedRate);
        }
        if (m_progress >= 1.0f) Start();
        NotifyProgress();
        m_speedFactor = config.baseSpeedFactor + config.blazingSpeedSpeedBonus * m_progress;
        ctx.SetFactor(m_speedFactor);
    });
}

void BlazingSpeedLogic::BurnActiveSwappedDudu() {
    // The swaps that landed this tick: by the time matches are found, a
    // finished swap has already left the pending list.
    for (SwapData* swap : m_context->GetCompletedSwaps()) {
        MoveData* move = swap != nullptr ? swap->GetMove() : nullptr;
        if (move == nullptr || move->moveId < 0) continue;
        const auto id = static_cast<size_t>(move->moveId);
        // Indexed by move id, with -1 for a move not yet burned: id 5 on an empty list makes six
        // entries.
        if (m_burnedMoves.size() <= id) m_burnedMoves.resize(id + 1, -1);
        if (m_burnedMoves[id] != -1) continue;
        BurnGem(move->gem);
        BurnGem(move->other);
        m_burnedMoves[id] = move->moveId;
    }
}

void BlazingSpeedLogic::AddHandler(IBlazingSpeedLogicHandler* handler) {
    m_handlers.push_back(handler);
    if (handler != nullptr) m_hooksHeard |= handler->GetBlazingSpeedHooks();
}

void BlazingSpeedLogic::RemoveHandler(IBlazingSpeedLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
    // Another handler may share the removed one's bits, so they are gathered anew instead of
    // cleared.
    m_hooksHeard = HooksOfAll(m_handlers, BlazingHooksOf);
}

void BlazingSpeedLogic::SetProgress(float progress) {
    m_progress = progress;
    NotifyProgress();
}

}  // namespace KruspCore
