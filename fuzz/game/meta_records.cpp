// fuzz-deps: krusp_meta
// The meta-game records read from outside: a saved profile and the configuration's achievements.
// The first byte picks the reader; the rest is JSON. A profile
// that is saved and read back again gives the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/meta/AchievementEntry.h"
#include "game/features/meta/GameProfileSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    bytes.push_back('\0');
    Tavo::StructuredData tree;
    Tavo::JsonReader reader;
    if (!reader.Parse(bytes.data(), bytes.data() + bytes.size() - 1, tree, nullptr)) return 0;
    switch (data[0] % 2) {
    case 0: {
        Tavo::GameProfileSetting profile;
        profile.Deserialize(tree.GetRoot());
        Tavo::StructuredData saved;
        saved.BeginObject();
        profile.Serialize(saved);
        saved.EndObject();
        Tavo::GameProfileSetting again;
        again.Deserialize(saved.GetRoot());
        if (again.mCurrentBoosts != profile.mCurrentBoosts || again.mTutorialFlags != profile.mTutorialFlags ||
            again.mSocialSeen != profile.mSocialSeen || again.mQuestBoardUnlocked != profile.mQuestBoardUnlocked)
            std::abort();
        break;
    }
    default:
        for (const Tavo::AchievementEntry& entry : Tavo::AchievementEntry::ReadList(tree.GetArray("$.achievements")))
            if (entry.id == -1) std::abort();
        break;
    }
    return 0;
}
