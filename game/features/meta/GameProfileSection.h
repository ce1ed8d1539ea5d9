#pragma once

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/meta/GameProfileSetting.h"

namespace Tavo {

// The profile settings as a section of the player's data file: written with each save of the player
// data and restored by each load. A reset (a load starts with one; another player, a deleted
// account) brings the defaults back, the current boosts emptied; the brightness stays, as it is
// the device's.
class GameProfileSection final : public IUserDataSection {
public:
    explicit GameProfileSection(GameProfileSetting& profile) : mProfile(profile) {}
    void ResetSection() override;
    void WriteSection(StructuredData& document) const override { mProfile.Serialize(document); }
    void ReadSection(const StructuredData::Node& root) override { mProfile.Deserialize(&root); }

private:
    GameProfileSetting& mProfile;
};

}  // namespace Tavo
