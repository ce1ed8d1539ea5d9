#include "game/core/scoring/CascadeScore.h"

#include <algorithm>

#include "game/core/gems/Gem.h"

namespace KruspCore {

void CascadeScore::Reset() {
    ++s_changes;
    m_open = true;
    m_gemCount = 0;
    m_matchCounter = 0;
    m_countedIds.clear();
}

bool CascadeScore::AddGem(Gem* gem) {
    if (gem == nullptr || gem->GetId() < 0) return false;
    const int id = gem->GetId();
    // Room for a usual cascade's dudu at once, instead of growing a step at a time.
    if (m_countedIds.capacity() == 0) m_countedIds.reserve(kUsualCount);
    if (m_countedIds.empty() || id > m_countedIds.back()) {
        // Dudu mostly come in ascending id order: appended without a search.
        m_countedIds.push_back(id);
    } else {
        const auto at = std::lower_bound(m_countedIds.begin(), m_countedIds.end(), id);
        if (*at == id) return false;
        m_countedIds.insert(at, id);
    }
    ++m_gemCount;
    ++s_changes;
    return true;
}

}  // namespace KruspCore
