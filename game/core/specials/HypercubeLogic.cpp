/*
 * Makes hypercubes out of large matches and starts their explosions. CheckMatch picks one gem of
 * the match and MakeHypercube converts it; later the match and hit hooks set its detonation state,
 * and the detonation hook calls Explode. Explode only does the counting and queues a blocking
 * event, which then does the destroying. Counters and move marks last for one round, while pools
 * and handlers stay for the life of the object.
 */
#include "game/core/specials/HypercubeLogic.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/gems/MovePolicy.h"
#include "game/core/matching/CreditedMove.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "game/core/specials/HypercubeCreateEvent.h"
#include "game/core/specials/HypercubeExplodeEvent.h"
#include "game/core/specials/HypercubeExplodeJumpData.h"
#include "game/core/specials/IHypercubeLogicHandler.h"
#include "game/core/support/PoolManager.h"

namespace KruspCore {

HypercubeLogic::HypercubeLogic(KruspLogic* logic) : HypercubeLogic(logic, RulesContextRef(logic)) {}

// The jump pool has to exist before the explode pool, which stores its pointer; the member order
// in the header ensures this, not the order written here.
HypercubeLogic::HypercubeLogic(KruspLogic* logic, RulesContextRef rules)
    : m_logic(logic),
      m_rules(std::move(rules)),
      m_jumpDataPool(std::make_unique<HypercubeExplodeJumpDataPool>()),
      m_createEventPool(std::make_unique<HypercubeCreateEventPool>(logic)),
      m_explodeEventPool(std::make_unique<HypercubeExplodeEventPool>(logic, m_jumpDataPool.get())) {
    // The logic must already have its pool manager when this constructor runs, because the pools
    // are registered right away.
    PoolManager* pools = m_logic->GetPoolManager();
    pools->AddPool(m_createEventPool.get());
    pools->AddPool(m_explodeEventPool.get());
    pools->AddPool(m_jumpDataPool.get());
}

HypercubeLogic::~HypercubeLogic() = default;

void HypercubeLogic::NotifyHypercubeCreated(HypercubeCreateEvent* event) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnHypercubeCreated(event);
}

void HypercubeLogic::NotifyHypercubeExploded(HypercubeExplodeEvent* event) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnHypercubeExploded(event);
}

void HypercubeLogic::AddHandler(IHypercubeLogicHandler* handler) { m_handlers.push_back(handler); }

void HypercubeLogic::RemoveHandler(IHypercubeLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

bool HypercubeLogic::IsHypercubeMove(int moveId) const {
    // The marks grow only as far as the highest move marked so far, so a valid id beyond the end
    // simply means no hypercube went off in that move.
    return moveId >= 0 && static_cast<size_t>(moveId) < m_hypercubeMoves.size() &&
           m_hypercubeMoves[static_cast<size_t>(moveId)];
}

void HypercubeLogic::Reset() {
    m_createdCount = 0;
    m_usedCount = 0;
    m_hypercubeMoves.clear();
}

void HypercubeLogic::OnGemMatchStarted(Gem* gem) {
    if (gem != nullptr && gem->GetKind() == kGemHypercube) gem->SetDetonationState(true);
}

void HypercubeLogic::OnGemHitStarted(Gem* gem) {
    if (gem == nullptr || gem->GetKind() != kGemHypercube) return;
    // The first hit sets the hypercube off instead of removing it; one that arrives once it is
    // detonated marks it as shattered.
    if (gem->IsDetonated()) {
        gem->SetShattered(true);
    } else {
        gem->SetDetonationState(true);
    }
}

void HypercubeLogic::OnGemDetonationStarted(Gem* gem) {
    if (gem != nullptr && gem->GetKind() == kGemHypercube) Explode(gem);
}

void HypercubeLogic::CheckMatch(Match* match) {
    // The threshold is a minimum, so longer lines count too.
    if (match == nullptr || match->GetDuduCount() < m_logic->GetConfig()->hypercubeThreshold) return;
    // Columns 1 to 5 give floor(4 * 0.5) + 1 = 3, the middle of the line. For a bent match the
    // column and row centres are worked out separately, so no gem need lie at the point where they
    // meet.
    const int cx = static_cast<int>(std::floor((match->GetMaxColumn() - match->GetMinColumn()) * 0.5f)) +
                   match->GetMinColumn();
    const int cy =
        static_cast<int>(std::floor((match->GetMaxRow() - match->GetMinRow()) * 0.5f)) + match->GetMinRow();
    Gem* best = nullptr;
    for (Gem* g : match->GetDudu()) {
        if (g == nullptr || g->GetKind() > kGemStar || m_rules->RareGemTokenClaimsGem(g)) continue;
        Gem* c = best != nullptr ? best : g;
        // Each test moves the pick towards the centre from one side: at or past it the smaller
        // column wins, at or before it the larger. The rows follow in the same way and can
        // override the column choice.
        if (g->GetColumn() >= cx && g->GetColumn() < c->GetColumn()) c = g;
        if (g->GetColumn() <= cx && g->GetColumn() > c->GetColumn()) c = g;
        if (g->GetRow() >= cy && g->GetRow() < c->GetRow()) c = g;
        if (g->GetRow() <= cy && g->GetRow() > c->GetRow()) c = g;
        // A higher stamp beats the position; equal stamps keep the gem chosen above.
        best = g->GetStamp() > c->GetStamp() ? g : c;
    }
    MakeHypercube(best, match, false);
}

void HypercubeLogic::MakeHypercube(Gem* gem, Match* match, bool force) {
    if (gem == nullptr) return;
    ++m_createdCount;
    if (MoveData* move = CreditedMove(m_logic, gem)) ++move->hypercubesMade;
    gem->SetKind(kGemHypercube, force);
    // The explode event reads this colour to choose its targets, so until something else sets it,
    // the hypercube goes off in its own colour.
    gem->SetDestroyerColor(gem->GetColor());
    // Keeps the hypercube from being matched by the colour it still carries.
    gem->SetMatchAllowed(false);
    // It never takes a step of its own: any swap with it sets it off.
    MovePolicy* policy = gem->GetMovePolicy();
    if (policy != nullptr) {
        policy->SetAllowAll(false);
        policy->SetForceAll(true);
    }
    HypercubeCreateEvent* event = m_createEventPool->AcquireTyped(gem, match);
    m_logic->AddEvent(event);
    NotifyHypercubeCreated(event);
}

void HypercubeLogic::Explode(Gem* gem) {
    if (gem == nullptr) return;
    // Counted before the move id is looked at, so a hypercube that goes off outside a move is a
    // use as well.
    ++m_usedCount;
    const int moveId = gem->GetMoveId();
    // Only ids from 1 to kMaxMarkedMove are marked and credited. Marking move 7 in an empty list
    // grows it to eight entries, with the first seven false.
    if (moveId > 0 && moveId <= kMaxMarkedMove) {
        const auto index = static_cast<size_t>(moveId);
        if (m_hypercubeMoves.size() <= index) m_hypercubeMoves.resize(index + 1, false);
        m_hypercubeMoves[index] = true;
        if (MoveData* move = CreditedMove(m_logic, gem)) ++move->hypercubesDetonated;
    }
    // Clears points left from earlier; the event sets the hypercube's award when it destroys it at
    // the end of the chain.
    gem->SetPoints(0);
    HypercubeExplodeEvent* event = m_explodeEventPool->AcquireTyped(gem);
    m_logic->AddBlockingEvent(event);
    NotifyHypercubeExploded(event);
}

// Raises the use count alone: no event is queued, no move is marked and no handler is told.
void HypercubeLogic::CountUse() { ++m_usedCount; }

}  // namespace KruspCore
