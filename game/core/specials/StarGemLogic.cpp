/*
 * Turns crossings of same-coloured match lines into star gems and sets off their blasts. A
 * crossing seen by OnMatch ends in CreateStarGem, directly or through PlaceStarNear when the
 * crossing gem is not usable. The per-gem hooks mark a star for detonation and, once that starts,
 * run ExplodeStarGem. Creating and exploding follow the same path: update the counters and the
 * credited move, take an event from a pool, give it to the engine, then tell the handlers.
 */
#include "game/core/specials/StarGemLogic.h"

#include <algorithm>
#include <utility>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/CreditedMove.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "game/core/specials/IStarGemLogicHandler.h"
#include "game/core/specials/StarGemCreateEvent.h"
#include "game/core/specials/StarGemDelayData.h"
#include "game/core/specials/StarGemExplodeEvent.h"
#include "game/core/support/PoolManager.h"

namespace KruspCore {

namespace {

// The index that GemColors gives to "white".
constexpr int kWhite = 7;

}  // namespace

StarGemLogic::StarGemLogic(KruspLogic* logic) : StarGemLogic(logic, RulesContextRef(logic)) {}

StarGemLogic::StarGemLogic(KruspLogic* logic, RulesContextRef rules)
    : m_logic(logic),
      m_rules(std::move(rules)),
      m_delayDataPool(std::make_unique<StarGemDelayDataPool>()),
      m_createEventPool(std::make_unique<StarGemCreateEventPool>(logic)),
      m_explodeEventPool(std::make_unique<StarGemExplodeEventPool>(logic, m_delayDataPool.get())) {
    // An explode event hands its rings back when reset, so its pool is reset before theirs.
    PoolManager* pools = m_logic->GetPoolManager();
    pools->AddPool(m_createEventPool.get());
    pools->AddPool(m_explodeEventPool.get());
    pools->AddPool(m_delayDataPool.get());
}

// Defined here, where the pool types held by unique_ptr are complete; the header only
// forward-declares them.
StarGemLogic::~StarGemLogic() = default;

void StarGemLogic::NotifyStarGemCreated(StarGemCreateEvent* event) {
    // The size is read again on each pass, so a handler added during a callback is told of this
    // event too.
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnStarGemCreated(event);
}

void StarGemLogic::NotifyStarGemExploded(StarGemExplodeEvent* event) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnStarGemExploded(event);
}

void StarGemLogic::AddHandler(IStarGemLogicHandler* handler) { m_handlers.push_back(handler); }

// Takes out the first matching entry only, so a handler added twice is still told once per event
// afterwards; an unknown handler is ignored.
void StarGemLogic::RemoveHandler(IStarGemLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

// Handlers stay registered across rounds, and the pools are not touched here.
void StarGemLogic::Reset() {
    m_createdCount = 0;
    m_explodedCount = 0;
    m_whiteExplodedCount = 0;
    m_candidates.clear();
}

bool StarGemLogic::IsUsable(Gem* gem, int maxKind) const {
    return gem != nullptr && gem->GetKind() <= maxKind && !m_rules->RareGemTokenClaimsGem(gem);
}

void StarGemLogic::OnMatch(Match* match) {
    // Only a line that spans several columns is examined, so each crossing is seen once.
    if (match == nullptr || match->GetMinColumn() == match->GetMaxColumn()) return;
    // A copy, so the loop does not depend on the match's own list staying unchanged while stars
    // are made.
    const std::vector<Match*> crossings = match->GetLinks();
    for (Match* line : crossings) {
        if (line == nullptr || line->GetColor() != match->GetColor()) continue;
        // The row comes from this match and the column from the other line: a match along row 4
        // linked to a line in column 3 gives the gem at row 4, column 3.
        Gem* target = m_logic->GetBoard()->GetGem(match->GetMinRow(), line->GetMinColumn());
        if (target == nullptr) continue;
        if (IsUsable(target, kGemFlame)) {
            CreateStarGem(target, match, line, false, false);
        } else {
            PlaceStarNear(target, match, line);
        }
    }
}

void StarGemLogic::PlaceStarNear(Gem* target, Match* lineA, Match* lineB) {
    if (target == nullptr) return;
    m_candidates.clear();
    if (lineA != nullptr) m_candidates.insert(m_candidates.end(), lineA->GetDudu().begin(), lineA->GetDudu().end());
    if (lineB != nullptr) m_candidates.insert(m_candidates.end(), lineB->GetDudu().begin(), lineB->GetDudu().end());
    Gem* best = nullptr;
    // One pass keeps a running best. A candidate replaces it when it lies closer to the target on
    // the same side, by column and then by row: with the target in column 3 and the best in column
    // 6, a gem in column 4 takes over.
    for (Gem* g : m_candidates) {
        if (!IsUsable(g, kGemFlame)) continue;
        Gem* cur = best != nullptr ? best : g;
        if (g->GetColumn() < cur->GetColumn() && g->GetColumn() >= target->GetColumn()) {
            cur = g;
        } else if (g->GetColumn() > cur->GetColumn() && g->GetColumn() <= target->GetColumn()) {
            cur = g;
        }
        if (g->GetRow() < cur->GetRow() && g->GetRow() >= target->GetRow()) {
            cur = g;
        } else if (g->GetRow() > cur->GetRow() && g->GetRow() <= target->GetRow()) {
            cur = g;
        }
        // A higher stamp wins whatever the position, so the distance tests decide only when the
        // candidate's stamp is not higher.
        best = g->GetStamp() > cur->GetStamp() ? g : cur;
    }
    // With no usable candidate best is still null, and CreateStarGem returns without counting or
    // raising an event.
    CreateStarGem(best, lineA, lineB, false, false);
}

void StarGemLogic::CreateStarGem(Gem* gem, Match* lineA, Match* lineB, bool force, bool flag) {
    if (gem == nullptr) return;
    ++m_createdCount;
    // CreditedMove can give null, in which case only the round counter goes up.
    if (MoveData* move = CreditedMove(m_logic, gem)) ++move->starsMade;
    gem->SetKind(kGemStar, force);
    StarGemCreateEvent* event = m_createEventPool->AcquireTyped(gem, lineA, lineB, flag);
    m_logic->AddEvent(event);
    NotifyStarGemCreated(event);
}

void StarGemLogic::OnGemMatched(Gem* gem) {
    if (gem != nullptr && gem->GetKind() == kGemStar) gem->SetDetonationState(true);
}

void StarGemLogic::OnGemShattered(Gem* gem) {
    if (gem == nullptr || gem->GetKind() != kGemStar) return;
    // The first hit on an undetonated star only sets its detonation state; a hit on one already
    // detonated marks it shattered.
    if (gem->IsDetonated()) {
        gem->SetShattered(true);
    } else {
        gem->SetDetonationState(true);
    }
}

void StarGemLogic::OnGemDestroyed(Gem* gem) {
    if (gem != nullptr && gem->GetKind() == kGemStar) ExplodeStarGem(gem);
}

void StarGemLogic::ExplodeStarGem(Gem* gem) {
    if (gem == nullptr) return;
    ++m_explodedCount;
    if (gem->GetColor() == kWhite) ++m_whiteExplodedCount;
    if (MoveData* move = CreditedMove(m_logic, gem)) ++move->starsDetonated;
    gem->SetPoints(0);
    // The rings are collected during this call, so they are in place before the engine runs the
    // event and the handlers see it.
    StarGemExplodeEvent* event = m_explodeEventPool->AcquireTyped(gem);
    m_logic->AddRunningEvent(event);
    NotifyStarGemExploded(event);
}

}  // namespace KruspCore
