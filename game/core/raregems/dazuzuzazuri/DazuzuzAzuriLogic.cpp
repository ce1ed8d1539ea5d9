/*
 * Turns gems into dazuzuz azuris and takes them from a match or hit to their explosion. The
 * gem-state hooks move a gem along: a match or a first hit sets its detonation state, and the
 * start of its detonation leads to ExplodePrism, which hands a pooled explode event to the engine
 * and then tells the handlers. CreatePrism does the same with a create event. The counts and
 * exploded ids last until Reset, which leaves the pools and handlers alone.
 */
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"

#include <algorithm>

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriCreateEvent.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriDelayData.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriExplodeEvent.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriRGLogic.h"
#include "game/core/raregems/dazuzuzazuri/IDazuzuzAzuriLogicHandler.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/PoolManager.h"

namespace KruspCore {

// Members are built in the order they are declared, the ring-record pool ahead of the other pools,
// so it exists when both explode pools take its raw pointer and is destroyed after them.
DazuzuzAzuriLogic::DazuzuzAzuriLogic(KruspLogic* logic)
    : m_logic(logic),
      m_delayDataPool(std::make_unique<DazuzuzAzuriDelayDataPool>()),
      m_createPool(std::make_unique<DazuzuzAzuriCreateEventPool>(logic)),
      m_explodePool(std::make_unique<DazuzuzAzuriExplodeEventPool>(logic, m_delayDataPool.get())),
      m_hurrahPool(std::make_unique<DazuzuzAzuriHurrahExplodeEventPool>(logic, m_delayDataPool.get())) {
    if (PoolManager* pools = logic != nullptr ? logic->GetPoolManager() : nullptr) {
        pools->AddPool(m_createPool.get());
        pools->AddPool(m_explodePool.get());
        pools->AddPool(m_hurrahPool.get());
        pools->AddPool(m_delayDataPool.get());
    }
}

// Defined here because unique_ptr needs the complete pool types to delete them, and the header
// only forward-declares them.
DazuzuzAzuriLogic::~DazuzuzAzuriLogic() = default;

void DazuzuzAzuriLogic::NotifyPrismCreated(DazuzuzAzuriCreateEvent* event) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnDazuzuzAzuriCreated(event);
}

void DazuzuzAzuriLogic::NotifyPrismExploded(DazuzuzAzuriExplodeEvent* event) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnDazuzuzAzuriExploded(event);
}

void DazuzuzAzuriLogic::ExplodePrism(Gem* gem) {
    if (gem == nullptr || m_logic == nullptr) return;
    const int id = gem->GetMoveId();
    if (id >= 1) {
        // The list is indexed by the move id itself, so slot 0 stays false: id 5 on an empty list
        // grows it to 6 entries and sets the last.
        if (m_explodedIds.size() < static_cast<size_t>(id) + 1) m_explodedIds.resize(static_cast<size_t>(id) + 1, false);
        m_explodedIds[static_cast<size_t>(id)] = true;
    }
    ++m_explodedCount;
    gem->SetPoints(0);
    // AcquireEvent also builds the ring schedule, so the engine and the handlers get an event that
    // is ready to run.
    DazuzuzAzuriExplodeEvent* event = m_explodePool->AcquireEvent(gem);
    m_logic->AddRunningEvent(event);
    NotifyPrismExploded(event);
    // Any dazuzuz azuri going off lets the rare gem drop its next one, equipped or not.
    if (RareDuduLogic* rare = m_logic->GetRareDuduLogic()) {
        if (auto* spawner = dynamic_cast<DazuzuzAzuriRGLogic*>(rare->FindRareGem(kRareGemId))) spawner->ArmNextSpawn();
    }
}

void DazuzuzAzuriLogic::AddHandler(IDazuzuzAzuriLogicHandler* handler) { m_handlers.push_back(handler); }

void DazuzuzAzuriLogic::RemoveHandler(IDazuzuzAzuriLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

bool DazuzuzAzuriLogic::IsPrismExploded(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_explodedIds.size()) return false;
    return m_explodedIds[static_cast<size_t>(id)];
}

void DazuzuzAzuriLogic::Reset() {
    m_createdCount = 0;
    m_explodedCount = 0;
    m_explodedIds.clear();
}

void DazuzuzAzuriLogic::OnGemMatched(Gem* gem) {
    if (gem == nullptr || gem->GetKind() != kGemDazuzuzAzuri) return;
    gem->SetDetonationState(true);
}

void DazuzuzAzuriLogic::OnGemShattered(Gem* gem) {
    if (gem == nullptr || gem->GetKind() != kGemDazuzuzAzuri) return;
    // The first hit sets the gem off; a hit that finds it already detonated marks it shattered
    // instead of starting it again.
    if (gem->IsDetonated()) {
        gem->SetShattered(true);
    } else {
        gem->SetDetonationState(true);
    }
}

void DazuzuzAzuriLogic::OnGemDestroyed(Gem* gem) {
    if (gem == nullptr || gem->GetKind() != kGemDazuzuzAzuri) return;
    ExplodePrism(gem);
}

void DazuzuzAzuriLogic::RecordMatchColor(const Match* match) {
    if (match != nullptr) m_lastMatchColor = match->GetColor();
}

void DazuzuzAzuriLogic::CreatePrism(Gem* gem, MatchSet* source, bool force) {
    if (gem == nullptr || m_logic == nullptr) return;
    ++m_createdCount;
    gem->SetKind(kGemDazuzuzAzuri, force);
    gem->SetColor(GemColors::kWildcard);
    // With no source, as in the rare gem's own drops, or with an empty match set, the event is
    // made with a null match.
    Match* match = (source != nullptr && !source->GetMatches().empty()) ? source->GetMatches().front() : nullptr;
    DazuzuzAzuriCreateEvent* event = m_createPool->AcquireTyped(gem, match);
    m_logic->AddEvent(event);
    NotifyPrismCreated(event);
}

}  // namespace KruspCore
