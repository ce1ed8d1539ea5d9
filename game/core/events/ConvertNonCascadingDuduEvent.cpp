#include "game/core/events/ConvertNonCascadingDuduEvent.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/GemGrid.h"

namespace KruspCore {

ConvertNonCascadingDuduEvent::ConvertNonCascadingDuduEvent(KruspLogic* logic,
                                                           ConvertNonCascadingDuduEventPool* pool)
    : m_logic(logic), m_pool(pool), m_context(logic) {
    Reset();
}

void ConvertNonCascadingDuduEvent::Reset() {
    m_started = false;
    m_finished = false;
    m_converted = false;
    m_waitedTicks = 0;
    m_name.clear();
    // The countdown keeps its value; it is set again when the conversion happens.
}

void ConvertNonCascadingDuduEvent::Start() {
    if (m_started) return;
    const Config* config = m_logic->GetConfig();
    m_gemCount = config->convertThreshold;
    m_amount = config->convertValue;
    m_allowSpecial = config->convertFlag;
    m_started = true;
}

void ConvertNonCascadingDuduEvent::Update(float) {
    if (m_finished) return;
    m_logic->RefillStep();
    // The conversion waits for the end of a cascade; on a board where nothing cascades it would
    // hold the board for good, so after a bounded wait it converts anyway (and gives up when it
    // still cannot).
    if (!m_converted && ++m_waitedTicks >= 2 * kMaxWaitTicks) {
        m_logic->SetMatchingEnabled(true);
        m_finished = true;
        return;
    }
    if (!m_converted && (m_logic->AreEventsCreated() || m_waitedTicks >= kMaxWaitTicks)) {
        Board* board = m_logic->GetBoard();
        GemGrid* grid = m_logic->GetGemGrid();
        if (board != nullptr && grid != nullptr && board->IsMostlyIdle() &&
            m_gemCount < grid->GetSize()) {
            m_logic->SetEventsCreated(false);
            m_converted = true;
            m_countdown = m_logic->GetConfig()->convertCountdown;
            Convert();
        }
    }
    if (m_converted) {
        --m_countdown;
        // A delay of zero or less ends the hold instead of keeping the board busy for the rest of
        // the round.
        if (m_countdown <= 0) {
            m_logic->SetMatchingEnabled(true);
            m_finished = true;
        }
    }
}

void ConvertNonCascadingDuduEvent::Convert() {
    const std::string rareGem = m_context->GetCurrentRareGemId();
    int rareGemValue = -1;
    if (m_pool != nullptr && m_pool->GetRareGemValueLookup()) {
        rareGemValue = m_pool->GetRareGemValueLookup()(rareGem);
    }
    // The engine hands over new records; they belong to whoever is told of them.
    std::vector<std::unique_ptr<ActionQueue>> records;
    for (ActionQueue* record : m_logic->ChangeRandomGemTypes(
             "NormalDudu", m_gemCount, "SelectedRareGem", m_name, 2, rareGemValue, m_allowSpecial,
             0.0f, m_amount)) {
        records.emplace_back(record);
    }
    if (m_pool != nullptr && m_pool->GetBoostFeedback()) {
        m_pool->GetBoostFeedback()(m_name, std::move(records));
    }
}

ConvertNonCascadingDuduEventPool::ConvertNonCascadingDuduEventPool(KruspLogic* logic)
    : m_logic(logic) {
    Preallocate(4);
}

ConvertNonCascadingDuduEvent* ConvertNonCascadingDuduEventPool::AcquireTyped(
    const std::string& name) {
    auto* event = static_cast<ConvertNonCascadingDuduEvent*>(Acquire());
    event->SetName(name);
    event->Start();
    return event;
}

}  // namespace KruspCore
