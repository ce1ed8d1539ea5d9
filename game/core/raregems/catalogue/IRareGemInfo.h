#pragma once

#include <string>

namespace Tavo {

class RareGemConfig;
class RareGemDescriptor;

// Rare-gem facts for code that knows neither the catalogue nor the gem records (the rare-gem
// offer controller gets one from the application).
class IRareGemInfo {
public:
    virtual ~IRareGemInfo() = default;
    // The active catalogue group's descriptor of the gem, or null.
    virtual const RareGemDescriptor* GetRareGemDescriptor(const std::string& id) const = 0;
    // The gem's configuration record, or null.
    virtual const RareGemConfig* GetRareGemConfig(const std::string& id) const = 0;
};

}  // namespace Tavo
