#include "game/core/scoring/CascadeScore.h"

#include "game/core/gems/Gem.h"

namespace KruspCore {

void CascadeScore::Reset() {
    ++s_changes;
    m_open = true;
    m_gemCount = 0;
    m_matchCounter = 0;
    m_duduById.clear();
}

bool CascadeScore::AddGem(Gem* gem) {
    if (gem == nullptr || gem->GetId() < 0) return false;
    const auto id = static_cast<size_t>(gem->GetId());
    if (m_duduById.size() <= id) m_duduById.resize(id + 1, nullptr);
    if (m_duduById[id] != nullptr) return false;
    m_duduById[id] = gem;
    ++m_gemCount;
    ++s_changes;
    return true;
}

}  // namespace KruspCore
