/*
 * Holds a score value's points, time and tags, keeping listed tags as one-byte places in
 * ScoreTags::kAll and other text as strings. Tags fill the small array first, then the string
 * list, so reading one after the other gives the order added.
 */
#include "game/core/scoring/ScoreValue.h"

#include <algorithm>
#include <cstring>

#include "game/core/scoring/ScoreTags.h"

namespace KruspCore {

namespace {

// The place of a tag in ScoreTags::kAll, or -1 for any other text. The constants themselves are
// found by address; the same text from elsewhere by comparison.
int ScoreValueKnownTag(const char* tag) {
    for (size_t i = 0; i < ScoreTags::kAll.size(); ++i) {
        if (tag == ScoreTags::kAll[i]) return static_cast<int>(i);
    }
    for (size_t i = 0; i < ScoreTags::kAll.size(); ++i) {
        if (std::strcmp(tag, ScoreTags::kAll[i]) == 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void ScoreValue::Reset() {
    m_points = 0;
    m_time = 0;
    // Old places stay in m_known; only the count hides them.
    m_knownCount = 0;
    m_more.clear();
}

void ScoreValue::Init(int points, int time) {
    m_points = points;
    m_time = time;
}

void ScoreValue::AddTag(const char* tag) {
    const int known = ScoreValueKnownTag(tag);
    // Once m_more holds a tag, later ones follow it even if known: Base, X, Speed leaves {0} and
    // {X, Speed}.
    if (known >= 0 && m_more.empty() && m_knownCount < kKnownTags) {
        m_known[m_knownCount++] = static_cast<uint8_t>(known);
    } else {
        m_more.emplace_back(tag);
    }
}

bool ScoreValue::HasTag(const char* tag) const {
    const int known = ScoreValueKnownTag(tag);
    if (known >= 0) {
        for (size_t i = 0; i < m_knownCount; ++i) {
            if (m_known[i] == known) return true;
        }
    }
    // Known tags can be here too, after an unlisted tag or a full array.
    return std::find(m_more.begin(), m_more.end(), tag) != m_more.end();
}

std::vector<std::string> ScoreValue::GetTags() const {
    std::vector<std::string> tags;
    tags.reserve(m_knownCount + m_more.size());
    for (size_t i = 0; i < m_knownCount; ++i) tags.emplace_back(ScoreTags::kAll[m_known[i]]);
    tags.insert(tags.end(), m_more.begin(), m_more.end());
    return tags;
}

}  // namespace KruspCore
