#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/raregems/catalogue/MenuGroup.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"

namespace Tavo {

// One group of the rare-gem catalogue from the client configuration: the gems that may be
// offered while the group's window is open, how many rounds pass between offers, the Dazuzuz
// Azuri payout table and the Ziror Ovor tuning.
//
// The stored form (Serialize / Deserialize) keeps only the offer delays and, per gem, its index,
// id, base price, weight, downloaded flag, streak prices and prize table; everything else comes
// back with the next client configuration.
class RareGemMenuGroup : public MenuGroup {
public:
    static constexpr const char* kPhoenixPayoutName = "phoenix_payout";

    RareGemMenuGroup();

    void Serialize(StructuredData& writer) const override;
    void Deserialize(const StructuredData::Node* node) override;
    void Parse(const StructuredData::Node* node) override;

    int32_t mDelayMin = -1;
    int32_t mDelayMax = -1;
    std::vector<RareGemDescriptor> mDescriptors;
    std::string mPhoenixPayoutName;
    std::vector<RareGemPayoutEntry> mPhoenixPayoutTable;
    int32_t mKangaSecondsBefore = 0;
    int32_t mKangaBellCooldown = 0;
    int32_t mKangaBellWarmup = 0;
    std::vector<ZirorOvorLevel> mKangaLevels;

private:
    static RareGemDescriptor ParseDescriptor(const StructuredData::Node* node);
    static RareGemDescriptor DeserializeDescriptor(const StructuredData::Node* node);
    void ParseZirorOvorConfig(const StructuredData::Node* node);
};

}  // namespace Tavo
