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
    const auto at = std::lower_bound(m_countedIds.begin(), m_countedIds.end(), id);
    if (at != m_countedIds.end() && *at == id) return false;
    m_countedIds.insert(at, id);
    ++m_gemCount;
    ++s_changes;
    return true;
}

}  // namespace KruspCore
