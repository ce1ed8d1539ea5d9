#pragma once

#include "game/data/PlayerDataCache.h"
#include "game/features/store/LastMonetizationDateProvider.h"

namespace Tavo {

// The date of the last purchase as a section of the player's data file ("lastMonetizationDate"):
// written with each save of the player data and restored by each load, so the ads' targeting
// still knows it after a restart. A reset (another player, a deleted account) forgets it.
class LastMonetizationDateSection final : public IUserDataSection {
public:
    explicit LastMonetizationDateSection(LastMonetizationDateProvider& provider) : mProvider(provider) {}
    void ResetSection() override { mProvider.SetDate(-1); }
    void WriteSection(StructuredData& document) const override { mProvider.Save(document); }
    void ReadSection(const StructuredData::Node& root) override { mProvider.Load(&root); }

private:
    LastMonetizationDateProvider& mProvider;
};

}  // namespace Tavo
