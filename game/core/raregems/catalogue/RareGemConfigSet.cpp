/*
 * Owns the configuration records in a map keyed by gem name and hands out plain pointers to them,
 * which hold only until that gem's record is replaced or removed.
 */
#include "game/core/raregems/catalogue/RareGemConfigSet.h"

namespace Tavo {

const RareGemConfig* RareGemConfigSet::GetRareGemConfig(const std::string& id) const {
    auto it = m_configs.find(id);
    return it != m_configs.end() ? it->second.get() : nullptr;
}

bool RareGemConfigSet::LoadFromJson(const std::string& gemName, std::string_view jsonText) {
    // Refused before anything is read, so an empty name touches no record.
    if (gemName.empty()) return false;
    std::unique_ptr<RareGemConfig> config = ReadRareGemConfig(gemName, jsonText, m_screenSizeClass);
    if (config == nullptr) {
        m_configs.erase(gemName);
        return false;
    }
    m_configs[gemName] = std::move(config);
    return true;
}

bool RareGemConfigSet::Add(std::unique_ptr<RareGemConfig> config) {
    if (config == nullptr || config->gemId.empty()) return false;
    const std::string id = config->gemId;
    // Destroys any earlier record under this id.
    m_configs[id] = std::move(config);
    return true;
}

void RareGemConfigSet::Remove(const std::string& gemName) { m_configs.erase(gemName); }

}  // namespace Tavo
