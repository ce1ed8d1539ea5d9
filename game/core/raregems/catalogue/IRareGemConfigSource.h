#pragma once

#include <string>

namespace Tavo {

class RareGemConfig;

// Where the configuration records of the downloaded (data-driven) rare gems are kept: the
// player's rare-gem resource groups hold one record per gem whose configuration and art arrived.
class IRareGemConfigSource {
public:
    virtual ~IRareGemConfigSource() = default;
    // The record of that gem, or null when the gem has no downloaded configuration.
    virtual const RareGemConfig* GetRareGemConfig(const std::string& id) const = 0;
};

}  // namespace Tavo
