// fuzz-deps: krusp_liveops tavo_reflection
// The notification rewards read from a player file of any JSON: at most the most kept grants,
// each with a 32-character transaction id of its own, a notification id of a sane length and
// some coins; what was read saves and reads back to the same table, grants and pending reward.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/liveops/messagecenter/NotificationRewardManager.h"

using Tavo::NotificationRewardManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData file;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), file, nullptr);
    NotificationRewardManager read{Tavo::NotificationRewardHost{}};
    read.Deserialize(file.GetRoot());
    const auto& grants = read.GetKeptGrants();
    if (grants.size() > NotificationRewardManager::kMostKeptGrants)
        __builtin_trap();
    for (size_t i = 0; i < grants.size(); ++i) {
        if (grants[i].transactionId.size() != 32 || grants[i].notification.empty() ||
            grants[i].notification.size() > 64 || grants[i].coins < 1)
            __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (grants[j].transactionId == grants[i].transactionId)
                __builtin_trap();
    }
    Tavo::StructuredData saved;
    saved.BeginObject();
    read.Serialize(saved);
    saved.EndObject();
    NotificationRewardManager again{Tavo::NotificationRewardHost{}};
    again.Deserialize(saved.GetRoot());
    if (again.GetKeptGrants() != grants || again.GetPending() != read.GetPending() ||
        again.GetGrantCycleStart() != read.GetGrantCycleStart() ||
        again.GetRewards().size() != read.GetRewards().size())
        __builtin_trap();
    return 0;
}
