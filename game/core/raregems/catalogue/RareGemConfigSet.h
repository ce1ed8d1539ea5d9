#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"

namespace Tavo {

// Configuration records kept by gem name: one record per gem, replaced when the gem's
// configuration is read again and removed with the gem's content. The resource groups fill it
// once a gem's configuration file and art are present.
class RareGemConfigSet : public IRareGemConfigSource {
public:
    explicit RareGemConfigSet(int screenSizeClass = RareGemConfig::kScreenClass3x)
        : m_screenSizeClass(screenSizeClass) {}

    const RareGemConfig* GetRareGemConfig(const std::string& id) const override;

    // Reads the gem's configuration text into a record named after the gem and keeps it. A text
    // that does not parse to a JSON object keeps nothing (and drops an older record of that gem),
    // as does an empty gem name; the answer tells whether a record is now kept.
    bool LoadFromJson(const std::string& gemName, std::string_view jsonText);
    // Keeps a record under its gem id (a record without an id is not kept).
    bool Add(std::unique_ptr<RareGemConfig> config);
    void Remove(const std::string& gemName);
    void Clear() { m_configs.clear(); }
    size_t GetCount() const { return m_configs.size(); }

private:
    int m_screenSizeClass;
    std::map<std::string, std::unique_ptr<RareGemConfig>> m_configs;
};

}  // namespace Tavo
