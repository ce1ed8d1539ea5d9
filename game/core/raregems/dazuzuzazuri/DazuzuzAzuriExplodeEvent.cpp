#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriExplodeEvent.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/gems/GemGrid.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

namespace {

// The built-in rule set, for settings a rule set must not go below.
const Config& BuiltInConfig() {
    static const Config config;
    return config;
}

// Rings must fire on strictly later ticks, or the ones sharing a tick would never fire and the
// event would hold the board for the rest of the round: an interval below 1 is refused and the
// built-in interval used instead.
int RingInterval(int configured, int builtIn) { return configured >= 1 ? configured : builtIn; }

// Shared by both blasts: a gem can be hit when it is on the board, not of a corner kind, not
// already out of play, destroyed, locked, going off or waiting to go off, and not still forming.
bool CanBeHit(const Gem* gem) {
    if (gem == nullptr) return false;
    if (gem->GetKind() == kGemCornerLeft || gem->GetKind() == kGemCornerRight) return false;
    if (gem->IsHit() || gem->GetProtectTicks() > 0) return false;
    if (gem->IsShattered() || gem->IsLocked() || gem->IsDetonated()) return false;
    return !(gem->GetTimer() > 0.0f);
}

// The gem at the cell when it is on the board and can still be hit; null otherwise.
Gem* HittableGemAt(GemGrid* grid, int row, int column) {
    if (DazuzuzAzuriExplodeEvent::IsOffBoard(row, column) || grid == nullptr) return nullptr;
    Gem* gem = static_cast<Gem*>(grid->Get(row, column));
    return CanBeHit(gem) ? gem : nullptr;
}

// Takes the first scheduled ring off the list once its tick has come; null while it still waits.
// A record whose tick has passed (a start delay below 1) fires now rather than never.
DazuzuzAzuriDelayData* TakeDueRing(std::vector<DazuzuzAzuriDelayData*>& rings, int tick) {
    DazuzuzAzuriDelayData* ring = rings.front();
    if (ring->fireTick > tick) return nullptr;
    rings.erase(rings.begin());
    return ring;
}

}  // namespace

// ---- Explosion of one dazuzuz azuri ------------------------------------------------------------

DazuzuzAzuriExplodeEvent::DazuzuzAzuriExplodeEvent(KruspLogic* logic, DazuzuzAzuriDelayDataPool* rings)
    : m_logic(logic), m_ringPool(rings), m_grid(logic != nullptr ? logic->GetGemGrid() : nullptr) {}

void DazuzuzAzuriExplodeEvent::Reset() {
    m_gem = nullptr;
    m_tick = 0;
    m_done = false;
    if (m_ringPool != nullptr) m_ringPool->ReleaseList(m_rings);
    m_rings.clear();
}

bool DazuzuzAzuriExplodeEvent::IsOffBoard(int row, int column) {
    return row < 0 || row > 7 || column < 0 || column > 7;
}

void DazuzuzAzuriExplodeEvent::Init(Gem* gem) {
    m_gem = gem;
    if (gem == nullptr || m_ringPool == nullptr || m_logic == nullptr) return;
    const Config& config = *m_logic->GetConfig();
    const int start = config.dazuzuzAzuriExplodeValue1;
    const int interval = RingInterval(config.dazuzuzAzuriExplodeValue2, BuiltInConfig().dazuzuzAzuriExplodeValue2);

    DazuzuzAzuriDelayData* own = m_ringPool->AcquireTyped();
    own->dudu.push_back(gem);
    own->fireTick = start;
    m_rings.push_back(own);

    for (int k = 1;; ++k) {
        DazuzuzAzuriDelayData* ring = m_ringPool->AcquireTyped();
        ring->fireTick = start + k * interval;
        const bool inBoard = k < kMaxRingDistance && CollectRing(k, ring->dudu);
        ring->last = !inBoard;
        m_rings.push_back(ring);
        if (!inBoard) break;
    }
}

bool DazuzuzAzuriExplodeEvent::CollectRing(int k, std::vector<Gem*>& out) {
    out.clear();
    if (m_gem == nullptr) return false;
    const int x = static_cast<int>(m_gem->GetX());
    const int y = static_cast<int>(m_gem->GetY());
    // (column, row) of the four diagonal cells.
    const int cells[4][2] = {{x - k, y - k}, {x + k, y - k}, {x + k, y + k}, {x - k, y + k}};
    bool anyOnBoard = false;
    for (const auto& cell : cells) anyOnBoard = anyOnBoard || !IsOffBoard(cell[1], cell[0]);
    if (!anyOnBoard) return false;
    for (const auto& cell : cells) AddTarget(cell[1], cell[0], out);
    return true;
}

void DazuzuzAzuriExplodeEvent::AddTarget(int row, int column, std::vector<Gem*>& out) {
    Gem* gem = HittableGemAt(m_grid, row, column);
    if (gem == nullptr) return;
    gem->Mark();
    out.push_back(gem);
}

void DazuzuzAzuriExplodeEvent::Update(float) {
    if (m_done) return;
    ++m_tick;
    if (m_rings.empty()) {
        // Nothing scheduled (an event without a gem): done.
        m_done = true;
        return;
    }
    DazuzuzAzuriDelayData* ring = TakeDueRing(m_rings, m_tick);
    if (ring == nullptr) return;
    if (ring->last) {
        HitGem(m_gem);
        m_done = true;
    } else {
        const std::vector<Gem*> dudu = ring->dudu;
        for (Gem* gem : dudu) HitGem(gem);
    }
    m_ringPool->ReleaseTyped(ring);
}

void DazuzuzAzuriExplodeEvent::HitGem(Gem* target) {
    if (target == nullptr || m_logic == nullptr) return;
    const int points = m_logic->GetConfig()->dazuzuzAzuriExplodePoints;
    target->SetPoints(points);
    m_logic->QueueScoreValue(points);
    if (target != m_gem) {
        target->ShatterBy(*m_gem);
        target->SetMatchNumber(m_gem->GetMatchNumber());
        target->SetDestroyerId(m_gem->GetId());
    } else {
        target->Blast(false);
    }
}

// ---- End-of-round hurrah blast --------------------------------------------------------------

DazuzuzAzuriHurrahExplodeEvent::DazuzuzAzuriHurrahExplodeEvent(KruspLogic* logic, DazuzuzAzuriDelayDataPool* rings)
    : m_logic(logic), m_ringPool(rings), m_grid(logic != nullptr ? logic->GetGemGrid() : nullptr) {}

void DazuzuzAzuriHurrahExplodeEvent::Reset() {
    m_move = nullptr;
    m_tick = 0;
    m_done = false;
    if (m_ringPool != nullptr) m_ringPool->ReleaseList(m_rings);
    m_rings.clear();
}

int DazuzuzAzuriHurrahExplodeEvent::GetMoveId() const { return m_move != nullptr ? m_move->moveId : -1; }

void DazuzuzAzuriHurrahExplodeEvent::Init() {
    if (m_logic == nullptr || m_ringPool == nullptr) return;
    m_move = m_logic->GetMovePool()->AcquireTyped();
    m_logic->AddMove(m_move);
    const Config& config = *m_logic->GetConfig();
    const int start = config.dazuzuzAzuriHurrahValue2;
    const int interval = RingInterval(config.dazuzuzAzuriHurrahValue3, BuiltInConfig().dazuzuzAzuriHurrahValue3);
    for (int k = kRings - 1, n = 0; k >= 0; --k, ++n) {
        DazuzuzAzuriDelayData* ring = m_ringPool->AcquireTyped();
        CollectRing(k, ring->dudu);
        ring->fireTick = start + n * interval;
        m_rings.push_back(ring);
    }
}

void DazuzuzAzuriHurrahExplodeEvent::CollectRing(int k, std::vector<Gem*>& out) {
    out.clear();
    AddTarget(k, k, out);
    AddTarget(k, 7 - k, out);
    AddTarget(7 - k, k, out);
    AddTarget(7 - k, 7 - k, out);
}

void DazuzuzAzuriHurrahExplodeEvent::AddTarget(int row, int column, std::vector<Gem*>& out) {
    Gem* gem = HittableGemAt(m_grid, row, column);
    if (gem == nullptr) return;
    if (m_move != nullptr) gem->SetMoveId(m_move->moveId);
    gem->Mark();
    out.push_back(gem);
}

void DazuzuzAzuriHurrahExplodeEvent::Update(float) {
    if (m_done) return;
    ++m_tick;
    if (m_rings.empty()) {
        m_done = true;
        return;
    }
    DazuzuzAzuriDelayData* ring = TakeDueRing(m_rings, m_tick);
    if (ring == nullptr) return;
    const std::vector<Gem*> dudu = ring->dudu;
    for (Gem* gem : dudu) HitGem(gem);
    if (m_rings.empty()) m_done = true;
    m_ringPool->ReleaseTyped(ring);
}

void DazuzuzAzuriHurrahExplodeEvent::HitGem(Gem* target) {
    if (target == nullptr || m_logic == nullptr) return;
    const int points = m_logic->GetConfig()->dazuzuzAzuriHurrahValue1;
    target->SetPoints(points);
    m_logic->QueueScoreValue(points);
    target->ShatterBy(*target);
}

}  // namespace KruspCore
