/*
 * Counts a finisher's duration down by one per Update and tells the registered indicators when it
 * starts and ends.
 */
#include "game/core/finisher/FinisherIndicatorLogic.h"

#include <algorithm>

#include "game/core/finisher/IFinisherIndicator.h"

namespace KruspCore {

// An indicator may unregister while told; the list is indexed afresh at every step.
void FinisherIndicatorLogic::NotifyIndicatorsStarted() {
    for (size_t i = 0; i < m_indicators.size(); ++i) m_indicators[i]->ShowIndicator();
}

void FinisherIndicatorLogic::NotifyIndicatorsEnded() {
    for (size_t i = 0; i < m_indicators.size(); ++i) m_indicators[i]->HideIndicator();
}

void FinisherIndicatorLogic::RegisterIndicator(IFinisherIndicator* indicator) {
    // An indicator registered twice is told twice and needs two removals.
    if (indicator != nullptr) m_indicators.push_back(indicator);
}

void FinisherIndicatorLogic::UnregisterIndicator(IFinisherIndicator* indicator) {
    auto it = std::find(m_indicators.begin(), m_indicators.end(), indicator);
    if (it != m_indicators.end()) m_indicators.erase(it);
}

void FinisherIndicatorLogic::Update() {
    if (!m_running) return;
    // The end comes on the tick after the count drops below 0: a duration of 2 goes 1, 0, -1 and
    // ends on the fourth Update.
    if (m_remaining >= 0.0f) {
        m_remaining -= 1.0f;
        return;
    }
    // Cleared first, so an indicator that calls Stop while being told does not set off a second
    // round.
    m_running = false;
    NotifyIndicatorsEnded();
}

void FinisherIndicatorLogic::SetDuration(float ticks) {
    m_duration = ticks;
    m_remaining = ticks;
}

void FinisherIndicatorLogic::Reset() {
    m_running = false;
    m_remaining = m_duration;
}

void FinisherIndicatorLogic::Start() {
    // A count that has run out stays below 0, so SetDuration or Reset is needed before starting
    // again.
    if (m_running) return;
    NotifyIndicatorsStarted();
    m_running = true;
}

void FinisherIndicatorLogic::Stop() {
    if (!m_running) return;
    NotifyIndicatorsEnded();
    m_running = false;
}

}  // namespace KruspCore
