/*
 * Fills the quest map from server replies and answers lookups by id or by time; Parse drops
 * unusable elements one at a time, so one bad quest does not cost the rest.
 */
#include "game/features/quests/board/VKQCatalogue.h"

namespace Tavo {

bool VKQCatalogue::Parse(const Node* quests, const RareGemNameLookup& gemName, const VKQCrashValue& crash)
{
    if (quests == nullptr || quests->IsNull())
        return false;
    for (const Node* element = quests->ChildrenBegin(); element != quests->ChildrenEnd(); element = element->Next()) {
        const char* id = element->IsObject() ? element->GetMemberString("questId", "") : "";
        if (id == nullptr || *id == '\0' || m_quests.count(id) != 0)
            continue;
        auto quest = std::make_shared<VKQInfo>();
        quest->Parse(element, gemName);
        if (!quest->Validate()) {
            if (crash)
                crash("InvalidVKQInfo", quest->GetValidationError());
            continue;
        }
        m_quests.emplace(quest->questId, std::move(quest));
    }
    // Set even for an empty array, so a reply listing no quests still counts as read.
    m_read = true;
    return true;
}

std::shared_ptr<VKQInfo> VKQCatalogue::GetActiveQuest(double now) const
{
    std::shared_ptr<VKQInfo> active;
    // The map runs in ascending id order and each match replaces the last: with "q1" and "q2" both
    // running, "q2" is returned.
    for (const auto& entry : m_quests)
        if (entry.second->IsRunningAt(now))
            active = entry.second;
    return active;
}

std::shared_ptr<VKQInfo> VKQCatalogue::GetQuest(const std::string& questId) const
{
    const auto found = m_quests.find(questId);
    return found != m_quests.end() ? found->second : nullptr;
}

}  // namespace Tavo
