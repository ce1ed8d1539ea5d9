#pragma once

#include "game/core/raregems/catalogue/IRareGemInfo.h"

namespace Tavo {

class IAppClock;
class IRareGemConfigSource;
class RareGemCatalogue;

// Answers rare-gem facts from the player's catalogue (its group active at the application's
// current time) and the downloaded gems' records. None of the three is owned; each must outlive
// the service. A missing source answers null.
class RareGemInfo : public IRareGemInfo {
public:
    RareGemInfo(const RareGemCatalogue* catalogue, const IRareGemConfigSource* configs, const IAppClock* clock)
        : m_catalogue(catalogue), m_configs(configs), m_clock(clock) {}

    const RareGemDescriptor* GetRareGemDescriptor(const std::string& id) const override;
    const RareGemConfig* GetRareGemConfig(const std::string& id) const override;

private:
    const RareGemCatalogue* m_catalogue;
    const IRareGemConfigSource* m_configs;
    const IAppClock* m_clock;
};

}  // namespace Tavo
