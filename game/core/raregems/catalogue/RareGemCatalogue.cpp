/*
 * Keeps an ordered list of groups and answers gem questions from the first one whose window holds
 * the given time. Groups from the server are sorted as they are added, while Load takes the stored
 * order as it finds it. That order decides which of two overlapping groups wins, so Save writes
 * the groups in list order.
 */
#include "game/core/raregems/catalogue/RareGemCatalogue.h"

#include <algorithm>

#include "game/core/raregems/catalogue/RareGemJsonValues.h"

namespace Tavo {

using Node = StructuredData::Node;

bool RareGemCatalogue::AddMenuGroupFromServer(const Node* node) {
    if (node == nullptr) return false;
    if (RareGemJson::TextOr(node, ".name", std::string()).empty()) return false;
    auto group = std::make_unique<RareGemMenuGroup>();
    group->Parse(node);
    m_groups.push_back(std::move(group));
    // With two open groups starting at 100 and 300, a query at 400 must meet the one from 300
    // first.
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const auto& a, const auto& b) { return a->mStartTime > b->mStartTime; });
    return true;
}

void RareGemCatalogue::ReplaceFromServer(const Node* menuArray) {
    m_groups.clear();
    if (menuArray == nullptr || !menuArray->IsArray()) return;
    for (const Node* element = menuArray->ChildrenBegin(); element != menuArray->ChildrenEnd();
         element = element->Next()) {
        // The answer is ignored, so a nameless element is skipped and the rest are still added.
        AddMenuGroupFromServer(element);
    }
}

void RareGemCatalogue::Save(StructuredData& writer) const {
    writer.BeginArray(kStoredName);
    for (const auto& group : m_groups) {
        writer.BeginObject();
        group->Serialize(writer);
        writer.EndObject();
    }
    writer.EndArray();
}

void RareGemCatalogue::Load(const Node* playerData) {
    m_groups.clear();
    // This path is kStoredName with a leading dot; the two must change together or saved groups
    // are not found again.
    const Node* stored = playerData != nullptr ? playerData->GetArray(".rgmenus") : nullptr;
    if (stored == nullptr) return;
    for (const Node* element = stored->ChildrenBegin(); element != stored->ChildrenEnd(); element = element->Next()) {
        // A stored group is an object; anything else would come back as an empty group that is
        // always active and hides the real ones.
        if (!element->IsObject()) continue;
        auto group = std::make_unique<RareGemMenuGroup>();
        group->Deserialize(element);
        m_groups.push_back(std::move(group));
    }
}

const RareGemMenuGroup* RareGemCatalogue::FindActiveGroup(int64_t now) const {
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // template.
    return Tavo::FindActiveGroup(m_groups, now);
}

const RareGemDescriptor* RareGemCatalogue::GetRareGemDescriptor(const std::string& id, int64_t now) const {
    const RareGemMenuGroup* group = FindActiveGroup(now);
    return group != nullptr ? FindRareGemDescriptor(group->mDescriptors, id) : nullptr;
}

bool RareGemCatalogue::IsSupportedRareGem(const std::string& id, int64_t now) const {
    const RareGemMenuGroup* group = FindActiveGroup(now);
    // The group is tested first, so even a built-in gem is unsupported while no group is active.
    return group != nullptr && Tavo::IsSupportedRareGem(group->mDescriptors, id);
}

}  // namespace Tavo
