/*
 * Pulls the dudu of one or two matches into a new special gem: Start takes them, Update counts up
 * to the creation time, and Complete then shatters those taken. The gem and matches must be set
 * after Reset and before Start, because Reset clears them and Start does nothing without a first
 * match.
 */
#include "game/core/specials/SpecialGemCreateEvent.h"

#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"

namespace KruspCore {

void SpecialGemCreateEvent::Reset() {
    m_elapsed = 0.0f;
    m_started = false;
    m_finished = false;
    m_gem = nullptr;
    m_firstMatch = nullptr;
    m_secondMatch = nullptr;
    m_consumed.clear();
}

void SpecialGemCreateEvent::Consume(Match* match) {
    if (match == nullptr) return;
    for (Gem* gem : match->GetDudu()) {
        if (gem == nullptr || gem == m_gem) continue;
        if (!gem->HasMatchStarted() || gem->IsMarked() || gem->IsLocked()) continue;
        // Clearing the start also keeps a gem shared by two matches from being taken twice.
        gem->ClearStartFlags();
        m_consumed.push_back(gem);
    }
}

void SpecialGemCreateEvent::Start() {
    if (m_started || m_firstMatch == nullptr) return;
    Consume(m_firstMatch);
    Consume(m_secondMatch);
    m_started = true;
}

void SpecialGemCreateEvent::Update(float step) {
    if (m_finished) return;
    m_elapsed += step;
    const float creation = GetCreationTime();
    if (m_elapsed >= creation) {
        // Holding the time at the limit keeps GetProgress from passing 1: with a creation time of
        // 0.5, an elapsed 0.6 would give 1.2.
        m_elapsed = creation;
        m_finished = true;
        Complete();
    }
}

void SpecialGemCreateEvent::Complete() {
    for (Gem* gem : m_consumed) gem->SetShattered(true);
}

float SpecialGemCreateEvent::GetProgress() const {
    const float creation = GetCreationTime();
    return creation > 0.0f ? m_elapsed / creation : 1.0f;
}

std::vector<Gem*> SpecialGemCreateEvent::GetConsumedDudu() const {
    return m_started ? m_consumed : std::vector<Gem*>();
}

}  // namespace KruspCore
