#include "game/core/scoring/ScoreValue.h"

#include <algorithm>

namespace KruspCore {

void ScoreValue::Reset() {
    m_points = 0;
    m_time = 0;
    m_tags.clear();
}

void ScoreValue::Init(int points, int time) {
    m_points = points;
    m_time = time;
}

bool ScoreValue::HasTag(const std::string& tag) const {
    return std::find(m_tags.begin(), m_tags.end(), tag) != m_tags.end();
}

}  // namespace KruspCore
