/*
 * Fills a pooled event with the data of one attack, which the rules object reads back when the
 * hits land. Set replaces the pattern, frames, name and index but not the finished flag, which
 * only Reset and SetFinished change.
 */
#include "game/core/raregems/zirorovor/ZirorOvorGemExplodeEvent.h"

namespace KruspCore {

ZirorOvorGemExplodeEvent::ZirorOvorGemExplodeEvent(KruspLogic* logic)
    : m_logic(logic), m_pattern(AttackPattern::Blank()) {}

void ZirorOvorGemExplodeEvent::Reset() {
    m_pattern = AttackPattern::Blank();
    m_finished = false;
    m_patternIndex = 0;
}

void ZirorOvorGemExplodeEvent::Set(const AttackPattern& pattern, const std::vector<AttackPattern>& frames,
                                   const std::string& name, int index) {
    // Copies, so the event's own lists may be passed in.
    if (&pattern != &m_pattern) m_pattern = pattern;
    if (&frames != &m_prestigeFrames) m_prestigeFrames = frames;
    if (&name != &m_attackName) m_attackName = name;
    m_patternIndex = index;
}

ZirorOvorGemExplodeEvent* ZirorOvorGemExplodeEventPool::AcquireEvent(const AttackPattern& pattern,
                                                                     const std::vector<AttackPattern>& frames,
                                                                     const std::string& name, int index) {
    // The cast holds because this pool's Create makes no other type. Set then overwrites the
    // frames and name that Reset leaves from an earlier attack.
    auto* event = static_cast<ZirorOvorGemExplodeEvent*>(Acquire());
    event->Set(pattern, frames, name, index);
    return event;
}

}  // namespace KruspCore
