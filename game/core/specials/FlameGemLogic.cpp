/*
 * Turns matches of the configured size into flame dudu and carries out their blasts. A match leads
 * through OnMatch to CreateFlameGem, while a starting detonation leads through OnGemDestroyed to
 * BlastAt, directly for a marked gem and by way of DetonateFlameGem for a flame gem. Both paths
 * take an event from a pool, add it to the logic and then tell the handlers. Init has to run
 * before either path, since it makes the pools they draw from.
 */
#include "game/core/specials/FlameGemLogic.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/CreditedMove.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "game/core/specials/FlameGemCreateEvent.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/core/specials/IFlameGemLogicHandler.h"
#include "game/core/support/PoolManager.h"

namespace KruspCore {

FlameGemLogic::FlameGemLogic(KruspLogic* logic) : FlameGemLogic(logic, RulesContextRef(logic)) {}

FlameGemLogic::FlameGemLogic(KruspLogic* logic, RulesContextRef rules)
    : m_logic(logic), m_rules(std::move(rules)) {}

// Defaulted here rather than in the header, because the unique_ptr members need the complete pool
// types to delete them.
FlameGemLogic::~FlameGemLogic() = default;

void FlameGemLogic::Init() {
    // A second call changes nothing, so the pools are registered once. The manager gets plain
    // pointers; ownership stays with this object.
    if (m_createEventPool != nullptr) return;
    m_createEventPool = std::make_unique<FlameGemCreateEventPool>(m_logic);
    m_logic->GetPoolManager()->AddPool(m_createEventPool.get());
    m_explodeEventPool = std::make_unique<FlameGemExplodeEventPool>(m_logic);
    m_logic->GetPoolManager()->AddPool(m_explodeEventPool.get());
}

void FlameGemLogic::NotifyFlameGemCreated(FlameGemCreateEvent* event) {
    // The size is read again on each pass, so a handler added during a callback is still told of
    // this event.
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnFlameGemCreated(event);
}

void FlameGemLogic::NotifyFlameGemExploded(FlameGemExplodeEvent* event) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnFlameGemExploded(event);
}

void FlameGemLogic::NotifyFlameGemBlast(Gem* gem, std::vector<Gem*>& dudu) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnFlameGemBlast(gem, dudu);
}

void FlameGemLogic::AddHandler(IFlameGemLogicHandler* handler) { m_handlers.push_back(handler); }

void FlameGemLogic::RemoveHandler(IFlameGemLogicHandler* handler) {
    // Only the first entry is removed; a handler added twice stays registered once.
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

void FlameGemLogic::Reset() {
    m_createdCount = 0;
    m_explodedCount = 0;
    m_rareColorCount = 0;
    m_markedIds.clear();
    m_blastDudu.clear();
}

void FlameGemLogic::OnGemMatched(Gem* gem) {
    if (gem != nullptr && gem->GetKind() == kGemFlame) gem->SetDetonationState(true);
}

void FlameGemLogic::OnGemShattered(Gem* gem) {
    if (gem != nullptr && gem->GetKind() == kGemFlame) {
        // While this timer is above zero, BlastAt passes the gem over, so a neighbouring blast
        // does not hit it again.
        gem->StartTimer(static_cast<float>(m_logic->GetConfig()->flameGemDetonationDelay));
    }
}

void FlameGemLogic::OnGemDestroyed(Gem* gem) {
    if (gem == nullptr) return;
    if (IsMarkedForFlameBlast(gem->GetId())) {
        // The mark is used up before the blast, so it sets off one blast only.
        m_markedIds[static_cast<size_t>(gem->GetId())] = false;
        BlastAt(gem);
    }
    if (gem->GetKind() == kGemFlame) DetonateFlameGem(gem);
}

void FlameGemLogic::OnMatch(Match* match) {
    if (match == nullptr || match->GetDuduCount() != m_logic->GetConfig()->flameGemCount) return;
    // The centre rounds down: a row over columns 2 to 5 gives 2 + floor(1.5) = 3. With equal
    // stamps and dudu listed from left to right, the pick moves from column 2 to 3 and stays
    // there.
    const int centreColumn = match->GetMinColumn() +
                             static_cast<int>(std::floor((match->GetMaxColumn() - match->GetMinColumn()) * 0.5f));
    const int centreRow =
        match->GetMinRow() + static_cast<int>(std::floor((match->GetMaxRow() - match->GetMinRow()) * 0.5f));
    Gem* best = nullptr;
    for (Gem* g : match->GetDudu()) {
        if (g == nullptr || g->GetKind() > kGemMultiplier || m_rules->RareGemTokenClaimsGem(g)) continue;
        Gem* cur = best != nullptr ? best : g;
        if (g->GetColumn() >= centreColumn && g->GetColumn() < cur->GetColumn()) cur = g;
        if (g->GetColumn() <= centreColumn && g->GetColumn() > cur->GetColumn()) cur = g;
        if (g->GetRow() >= centreRow && g->GetRow() < cur->GetRow()) cur = g;
        if (g->GetRow() <= centreRow && g->GetRow() > cur->GetRow()) cur = g;
        // The stamp is compared after the position, so a gem with a higher stamp than the current
        // pick wins even when it lies further from the centre.
        best = g->GetStamp() > cur->GetStamp() ? g : cur;
    }
    // When every gem was passed over, best is still null and CreateFlameGem does nothing.
    CreateFlameGem(best, match, false);
}

bool FlameGemLogic::IsRareGemFlame(Gem* gem) {
    if (gem == nullptr) return false;
    if (m_rules->HasRareGemToken(gem)) return true;
    const int color = m_rules->GetActiveRareGemColor();
    // A negative colour from the rules never counts as a match, whatever colour the gem has.
    return color >= 0 && color == gem->GetColor();
}

void FlameGemLogic::CreateFlameGem(Gem* gem, Match* match, bool force) {
    if (gem == nullptr) return;
    ++m_createdCount;
    if (MoveData* move = CreditedMove(m_logic, gem)) ++move->flamesMade;
    gem->SetKind(kGemFlame, force);
    FlameGemCreateEvent* event = m_createEventPool->AcquireTyped(gem, match, force);
    m_logic->AddEvent(event);
    NotifyFlameGemCreated(event);
}

void FlameGemLogic::DetonateFlameGem(Gem* gem) {
    if (gem == nullptr) return;
    if (IsRareGemFlame(gem)) ++m_rareColorCount;
    // Counted here and not in BlastAt, so the blast of a gem that was merely marked leaves the
    // flame counts alone.
    ++m_explodedCount;
    if (MoveData* move = CreditedMove(m_logic, gem)) ++move->flamesDetonated;
    BlastAt(gem);
}

void FlameGemLogic::BlastAt(Gem* gem) {
    if (gem == nullptr) return;
    const Config& config = *m_logic->GetConfig();
    m_logic->QueueScoreValue(config.flameGemBlastPoints);

    const float x = gem->GetX();
    const float y = gem->GetY();
    // The list is shared by all blasts and refilled by each one, so GetBlastDudu shows the latest
    // blast only.
    m_blastDudu.clear();
    m_logic->GetBoard()->GetDuduInBox(m_blastDudu, x, y, config.flameGemBlastRadius);
    // Handlers are told before any gem in the list is hit, and thus see the dudu in their state
    // before the blast.
    NotifyFlameGemBlast(gem, m_blastDudu);
    m_logic->PushDuduAway(x, y, config.flameGemPushStrength);

    const int gemPoints = config.flameGemValue;
    for (Gem* r : m_blastDudu) {
        // The centre gem is skipped here because its points and its shattering follow after the
        // loop. With eight dudu hit, flameGemBlastPoints is queued once and flameGemValue nine
        // times.
        if (r == nullptr || r == gem) continue;
        // Busy dudu are left alone: a detonation pending, already hit or going off, gone, or
        // held by a token.
        if (r->GetTimer() > 0.0f || r->IsHit() || r->IsDetonated() || r->IsShattered() || r->IsLocked()) {
            continue;
        }
        m_logic->QueueScoreValue(gemPoints);
        r->ShatterBy(*gem);
        r->SetMatchNumber(gem->GetMatchNumber());
        // A gem that already belongs to a move keeps that move; only one without a move takes over
        // the blast's.
        if (r->GetMoveId() < 0) r->SetMoveId(gem->GetMoveId());
        r->SetDestroyerId(gem->GetId());
        r->SetPoints(std::max(r->GetPoints(), gemPoints));
    }
    m_logic->QueueScoreValue(gemPoints);
    if (!gem->IsLocked()) gem->SetShattered(true);

    FlameGemExplodeEvent* event = m_explodeEventPool->AcquireTyped(gem);
    m_logic->AddEvent(event);
    NotifyFlameGemExploded(event);
}

void FlameGemLogic::MarkForFlameBlast(int gemId) {
    if (gemId < 0 || gemId > kMaxMarkedId) return;
    const auto id = static_cast<size_t>(gemId);
    // Ids index the vector directly: marking id 5 in an empty list grows it to six entries. The
    // upper bound above limits how far one call can grow it.
    if (m_markedIds.size() <= id) m_markedIds.resize(id + 1, false);
    m_markedIds[id] = true;
}

bool FlameGemLogic::IsMarkedForFlameBlast(int gemId) const {
    return gemId >= 0 && static_cast<size_t>(gemId) < m_markedIds.size() && m_markedIds[static_cast<size_t>(gemId)];
}

}  // namespace KruspCore
