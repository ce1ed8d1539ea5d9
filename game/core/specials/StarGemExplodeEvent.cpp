/*
 * Destroys the dudu in a star gem's row and column ring by ring, moving outwards. Init picks and
 * marks them up front and gives each ring a fire tick; Update counts ticks and fires at most one
 * ring per call, the last of them standing for the star. Ring records come from the pool's ring
 * pool and go back as they fire, or in Reset if any are left.
 */
#include "game/core/specials/StarGemExplodeEvent.h"

#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/gems/GemGrid.h"
#include "game/core/specials/IRareGemTokenBlaster.h"

namespace KruspCore {

StarGemExplodeEvent::StarGemExplodeEvent(IEventContext* context, StarGemExplodeEventPool* pool)
    : m_context(context), m_pool(pool), m_grid(context != nullptr ? context->GetGemGrid() : nullptr) {}

void StarGemExplodeEvent::Reset() {
    m_star = nullptr;
    m_finished = false;
    m_tickCount = 0;
    if (m_pool != nullptr && m_pool->GetRingPool() != nullptr) {
        m_pool->GetRingPool()->ReleaseList(m_rings);
    }
    m_rings.clear();
}

void StarGemExplodeEvent::Init(Gem* gem) {
    m_star = gem;
    if (gem == nullptr || m_pool == nullptr || m_pool->GetRingPool() == nullptr) return;
    const Config& config = m_context->GetConfig();
    int fireTick = config.starGemFirstRingTick;
    // With a first tick of 10, an interval of 5 and a star at column 3, row 3, distances 1 to 4
    // fire at ticks 10, 15, 20 and 25, and the star itself goes at 30.
    for (int distance = 1;; ++distance) {
        StarGemDelayData* ring = m_pool->GetRingPool()->AcquireTyped();
        ring->fireTick = fireTick;
        const bool inBoard = distance < kMaxRingDistance && CollectRing(distance, ring->dudu);
        if (!inBoard) ring->dudu.clear();
        ring->last = !inBoard;
        m_rings.push_back(ring);
        fireTick += config.starGemRingInterval;
        if (!inBoard) break;
    }
}

bool StarGemExplodeEvent::CollectRing(int distance, std::vector<Gem*>& out) {
    out.clear();
    const int column = static_cast<int>(m_star->GetX());
    const int row = static_cast<int>(m_star->GetY());
    // A ring is outside only when all four arms have left the board, so a star at 0, 0 still
    // reaches distance 7.
    if (column - distance < 0 && column + distance > 7 && row - distance < 0 &&
        row + distance > 7) {
        return false;
    }
    CollectCell(row, column - distance, out);
    CollectCell(row, column + distance, out);
    CollectCell(row - distance, column, out);
    CollectCell(row + distance, column, out);
    return true;
}

void StarGemExplodeEvent::CollectCell(int row, int column, std::vector<Gem*>& out) {
    if (m_grid == nullptr) return;
    Gem* gem = static_cast<Gem*>(m_grid->Get(row, column));
    if (gem == nullptr) return;
    if (gem->GetKind() == kGemCornerLeft || gem->GetKind() == kGemCornerRight) return;
    if (gem->IsLocked() || gem->GetProtectTicks() > 0) return;
    // Dudu already being cleared in another way are left out, so this blast neither scores nor
    // shatters them.
    if (gem->IsShattered() || gem->IsHit() || gem->IsDetonated() || gem->GetTimer() > 0.0f) return;
    // The mark also keeps a forming special gem from taking this one, since
    // SpecialGemCreateEvent::Consume passes marked dudu by.
    gem->Mark();
    gem->SetElectrified(true);
    out.push_back(gem);
}

void StarGemExplodeEvent::Update(float) {
    if (m_finished) return;
    ++m_tickCount;
    if (m_rings.empty()) {
        // Nothing to fire (an event without a gem): done.
        m_finished = true;
        return;
    }
    StarGemDelayData* ring = m_rings.front();
    // A ring whose tick has already passed (a rule set with a non-positive first tick or
    // interval) fires now instead of never, which would hold the board for the rest of the round.
    if (ring->fireTick > m_tickCount) return;
    m_rings.erase(m_rings.begin());
    if (ring->last) {
        DestroyGem(m_star);
        m_finished = true;
    } else {
        for (Gem* gem : ring->dudu) DestroyGem(gem);
    }
    if (m_pool != nullptr && m_pool->GetRingPool() != nullptr) {
        m_pool->GetRingPool()->ReleaseTyped(ring);
    }
}

void StarGemExplodeEvent::DestroyGem(Gem* gem) {
    if (gem == nullptr) return;
    const int points = m_context->GetConfig().starGemBlastPoints;
    gem->SetPoints(points);
    m_context->QueueScoreValue(points);
    if (gem == m_star) {
        gem->Blast(false);
    } else {
        gem->ShatterBy(*m_star);
        gem->SetMatchNumber(m_star->GetMatchNumber());
        gem->SetDestroyerId(m_star->GetId());
    }
    IRareGemTokenBlaster* blaster = m_pool != nullptr ? m_pool->GetTokenBlaster() : nullptr;
    if (blaster != nullptr && blaster->IsTokenBlastGem(gem) && !gem->IsLocked()) {
        // Locked before the blast, so that the check above refuses a second token blast for the
        // same gem.
        gem->SetLocked(true);
        blaster->TokenBlast(gem);
    }
}

}  // namespace KruspCore
