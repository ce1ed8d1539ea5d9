#pragma once

// The quests of the quest board by quest id (byte-wise order). Parse only adds: an id already
// held keeps its earlier quest, and quests a later reply no longer lists stay. Until a reply was
// read the catalogue knows nothing: an empty one that read a reply knows there are no quests.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/features/quests/board/VKQRecords.h"

namespace Tavo {

// Records an invalid quest as the crash-report value "InvalidVKQInfo" (with its event).
using VKQCrashValue = std::function<void(const std::string& key, const std::string& value)>;

class VKQCatalogue {
public:
    using Node = StructuredData::Node;

    // The "$.quests" array; false (and no change) for a null node. Invalid quests and
    // elements without a "questId" are dropped.
    bool Parse(const Node* quests, const RareGemNameLookup& gemName = {}, const VKQCrashValue& crash = {});
    // The quest running at `now` (start <= now < end); with several, the greatest id.
    std::shared_ptr<VKQInfo> GetActiveQuest(double now) const;
    std::shared_ptr<VKQInfo> GetQuest(const std::string& questId) const;
    const std::map<std::string, std::shared_ptr<VKQInfo>>& GetQuests() const { return m_quests; }
    // A reply's "$.quests" was read: a quest it does not hold is no quest of the server's.
    bool IsRead() const { return m_read; }

private:
    std::map<std::string, std::shared_ptr<VKQInfo>> m_quests;
    bool m_read = false;
};

}  // namespace Tavo
