// fuzz-deps: krusp_liveops tavo_reflection
// The notification rewards read from a player file of any JSON, with the grants kept for the
// server (their own section, or the rewards' member of an earlier version): at most the most kept
// grants, each with a 32-character transaction id of its own, a notification id of a sane length
// and some coins; what was read saves and reads back to the same table, grants and pending
// reward, and the save writes the grants only under their own section.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/liveops/messagecenter/NotificationRewardManager.h"

using Tavo::KeptNotificationGrants;
using Tavo::NotificationRewardManager;

namespace {

void Read(NotificationRewardManager& rewards, const Tavo::StructuredData& file)
{
    rewards.Deserialize(file.GetRoot());
    rewards.KeptGrants().Load(file.GetRoot());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData file;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), file, nullptr);
    NotificationRewardManager read{Tavo::NotificationRewardHost{}};
    Read(read, file);
    const auto& grants = read.GetKeptGrants();
    if (grants.size() > NotificationRewardManager::kMostKeptGrants)
        __builtin_trap();
    for (size_t i = 0; i < grants.size(); ++i) {
        if (grants[i].transactionId.size() != 32 || grants[i].notification.empty() ||
            grants[i].notification.size() > KeptNotificationGrants::kLongestNotification || grants[i].coins < 1)
            __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (grants[j].transactionId == grants[i].transactionId)
                __builtin_trap();
    }
    Tavo::StructuredData saved;
    saved.BeginObject();
    read.Serialize(saved);
    read.KeptGrants().Save(saved);
    saved.EndObject();
    if (saved.GetRoot()->FindMember(KeptNotificationGrants::kEarlierSection) != nullptr)
        __builtin_trap();
    NotificationRewardManager again{Tavo::NotificationRewardHost{}};
    Read(again, saved);
    if (again.GetKeptGrants() != grants || again.GetPending() != read.GetPending() ||
        again.GetGrantCycleStart() != read.GetGrantCycleStart() ||
        again.GetRewards().size() != read.GetRewards().size())
        __builtin_trap();
    return 0;
}
