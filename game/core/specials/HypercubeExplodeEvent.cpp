/*
 * Plans a hypercube's whole chain in Start and plays it back tick by tick in Update. Start
 * collects the targets, draws a wait for each and stores the jumps in playing order, with the
 * hypercube's own jump last. Update waits out one jump at a time, while the jumps already started
 * count down side by side to DestroyTarget. The random draws all happen in Start, so their number
 * and order depend on the board at that moment.
 */
#include "game/core/specials/HypercubeExplodeEvent.h"

#include <algorithm>

#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/specials/IHypercubeExplodeEventHandler.h"
#include "game/core/support/GemColors.h"

namespace KruspCore {

HypercubeExplodeEvent::HypercubeExplodeEvent(IEventContext* context,
                                             HypercubeExplodeEventPool* pool)
    : m_context(context), m_pool(pool) {}

void HypercubeExplodeEvent::Reset() {
    m_gem = nullptr;
    m_totalHops = 0;
    m_nextJump = 0;
    m_finished = false;
    m_targets.clear();
    m_destroyList.clear();
    // The jump records stay with their pool until the next new game.
    m_jumps.clear();
    // Listeners do not survive reuse and have to be added again each time the event is taken from
    // the pool.
    m_listeners.clear();
}

int HypercubeExplodeEvent::Draw(float lo, float hi) {
    int value = 0;
    // A failed draw gives the lower bound, which ends the hop loop in Start, since that loop stops
    // at 0.
    if (!m_context->DrawSpawnIntInRange(lo, hi, value)) return static_cast<int>(lo);
    return value;
}

static bool IsBusy(const Gem* gem) {
    return gem->IsDetonated() || gem->IsHit() || gem->IsShattered() || gem->GetTimer() > 0.0f;
}

void HypercubeExplodeEvent::Start() {
    HypercubeExplodeJumpDataPool* jumpPool = m_pool != nullptr ? m_pool->GetJumpPool() : nullptr;
    Board* board = m_context->GetBoard();
    if (m_gem == nullptr || jumpPool == nullptr || board == nullptr) {
        // Without a gem, jump pool or board, listeners hear the finish with no start before it.
        FinishExplosion();
        return;
    }
    const Config& config = m_context->GetConfig();

    int color = m_gem->GetDestroyerColor();
    // With no usable destroyer colour, the hypercube clears its own colour.
    if (color == 0 || color == GemColors::kWildcard) color = m_gem->GetColor();
    board->CollectDudu(color, m_targets);
    // The hypercube goes in last, so index n - 1 is always a valid source for a jump, even for the
    // last target.
    m_targets.push_back(m_gem);
    const int n = static_cast<int>(m_targets.size());

    m_totalHops = 0;
    for (int i = 0; i <= n - 2; ++i) {
        Gem* target = m_targets[static_cast<size_t>(i)];
        // Skipped dudu use no draws, so changing this test or its place shifts the random stream
        // for everything after it.
        if (target->GetY() < -1.5f || target->IsLocked() || target->GetProtectTicks() > 0 ||
            IsBusy(target)) {
            continue;
        }
        HypercubeExplodeJumpData* jump = jumpPool->AcquireTyped();
        // The range widens as fewer entries remain: with n = 5 it is 20 / 5 + 6 = 10 for the first
        // target and 20 / 2 + 6 = 16 for the last.
        const int m = static_cast<int>(20.0f / static_cast<float>(n - i) + 1.0f + 5.0f);
        int d = Draw(0.0f, static_cast<float>(m));
        while (d != 0 && jump->hops < kMaxHops) {
            m_context->LogReplay("\nREPLAY : HypercubeExplodeEvent::Init1()");
            ++jump->hops;
            d = Draw(0.0f, static_cast<float>(m));
        }
        jump->destroyDelay = config.hypercubeExplodeValue2;
        jump->to = target;
        // Drawn for every jump, used or not.
        int k = Draw(static_cast<float>(i + 1), static_cast<float>(n));
        m_context->LogReplay("\nREPLAY : HypercubeExplodeEvent::Init2()");
        // The source always lies later in the list than the target, so a gem never jumps to
        // itself.
        k = std::clamp(k, i + 1, n - 1);
        jump->from = jump->hops < 3 ? m_targets[static_cast<size_t>(i + 1)]
                                    : m_targets[static_cast<size_t>(k)];
        // Inserting at the front reverses the order: the last target collected is struck first,
        // straight from the hypercube, and later jumps start from entries nearer the end of the
        // list.
        m_jumps.insert(m_jumps.begin(), jump);
        m_totalHops += jump->hops;
        target->SetMatchNumber(m_gem->GetMatchNumber());
        target->SetMoveId(m_gem->GetMoveId());
        m_destroyList.insert(m_destroyList.begin(), target);
    }

    HypercubeExplodeJumpData* own = jumpPool->AcquireTyped();
    own->from = m_gem;
    own->to = m_gem;
    // The wait covers the targets' destroy delay, so the last target goes first. With values of 10
    // and 5, a last jump started on tick 100 destroys its target on tick 109 and the hypercube on
    // tick 116.
    own->hops = config.hypercubeExplodeValue2 + config.hypercubeExplodeValue3;
    m_jumps.push_back(own);
    m_destroyList.push_back(m_gem);

    m_nextJump = 0;
    NotifyStart();
}

void HypercubeExplodeEvent::Update(float) {
    if (m_finished) return;
    if (static_cast<size_t>(m_nextJump) < m_jumps.size()) {
        HypercubeExplodeJumpData* jump = m_jumps[static_cast<size_t>(m_nextJump)];
        if (jump->hops > 0) {
            --jump->hops;
        } else {
            StartNextJump();
            if (static_cast<size_t>(m_nextJump) == m_jumps.size()) FinishExplosion();
        }
    }
    // This must still run in the update that finishes the event: the hypercube's own jump starts
    // there with a delay of 1 and is destroyed in the same pass, after listeners heard the finish.
    for (int i = 0; i < m_nextJump; ++i) {
        HypercubeExplodeJumpData* jump = m_jumps[static_cast<size_t>(i)];
        if (jump->destroyDelay > 0) {
            --jump->destroyDelay;
            if (jump->destroyDelay == 0) DestroyTarget(jump->to);
        }
    }
}

void HypercubeExplodeEvent::StartNextJump() {
    HypercubeExplodeJumpData* jump = m_jumps[static_cast<size_t>(m_nextJump)];
    if (jump->to != nullptr) jump->to->SetElectrified(true);
    NotifyJump(jump->from, jump->to);
    ++m_nextJump;
}

void HypercubeExplodeEvent::FinishExplosion() {
    m_finished = true;
    NotifyFinished();
}

void HypercubeExplodeEvent::DestroyTarget(Gem* gem) {
    if (gem == nullptr) return;
    // A target may have been hit by something else since Start chose it, and then it earns no
    // second award. The hypercube is exempt, as it is the gem going off.
    if (gem != m_gem && IsBusy(gem)) return;
    const int points = m_context->GetConfig().hypercubeExplodeValue1;
    gem->SetPoints(points);
    m_context->QueueScoreValue(points);
    if (gem == m_gem) {
        gem->Blast(false);
    } else if (gem->GetKind() == kGemHypercube) {
        gem->MarkDetonated();
        gem->SetDetonateRequested(true);
        gem->Blast(false);
    } else {
        gem->ShatterBy(*m_gem);
    }
}

void HypercubeExplodeEvent::AddHandler(IHypercubeExplodeEventHandler* listener) {
    if (listener != nullptr) m_listeners.push_back(listener);
}

void HypercubeExplodeEvent::NotifyStart() {
    // A listener must not add another one from inside these callbacks, since growing the vector
    // would invalidate the loop.
    for (IHypercubeExplodeEventHandler* listener : m_listeners) {
        listener->OnExplodeStart(m_totalHops, m_destroyList);
    }
}

void HypercubeExplodeEvent::NotifyFinished() {
    for (IHypercubeExplodeEventHandler* listener : m_listeners) listener->OnExplodeFinished();
}

void HypercubeExplodeEvent::NotifyJump(Gem* from, Gem* to) {
    for (IHypercubeExplodeEventHandler* listener : m_listeners) listener->OnJump(from, to);
}

}  // namespace KruspCore
