#include "game/features/spinboard/records/KeptAdSpinRewards.h"

#include <algorithm>

namespace Tavo {

namespace {

constexpr const char* kAdSpinSection = "keptAdSpinRewards";

std::string RewardMember(const StructuredData::Node& node, const char* name)
{
    const StructuredData::Node* member = node.FindMember(name);
    const char* text = member != nullptr ? member->GetStringValue() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

KeptAdSpinRewards& KeptAdSpinRewards::GetInstance()
{
    static KeptAdSpinRewards instance;
    return instance;
}

bool KeptAdSpinRewards::Keep(const Record& record)
{
    if (record.transactionId.empty() || record.boardId.empty() || record.transactionId.size() > kLongestText ||
        record.boardId.size() > kLongestText)
        return false;
    for (Record& kept : m_records) {
        if (kept.transactionId == record.transactionId) {
            kept = record;
            return true;
        }
    }
    if (m_records.size() >= kMostKept)
        return false;
    m_records.push_back(record);
    return true;
}

bool KeptAdSpinRewards::Forget(const std::string& transactionId)
{
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const Record& kept) { return kept.transactionId == transactionId; });
    if (at == m_records.end())
        return false;
    m_records.erase(at);
    return true;
}

void KeptAdSpinRewards::Save(StructuredData& writer) const
{
    writer.BeginArray(kAdSpinSection);
    for (const Record& kept : m_records) {
        writer.BeginObject();
        writer.AddString("transactionId", kept.transactionId.c_str());
        writer.AddString("boardId", kept.boardId.c_str());
        writer.EndObject();
    }
    writer.EndArray();
}

void KeptAdSpinRewards::Load(const StructuredData::Node* root)
{
    m_records.clear();
    const StructuredData::Node* list = root != nullptr ? root->GetMemberArray(kAdSpinSection) : nullptr;
    if (list == nullptr)
        return;
    for (const StructuredData::Node* node = list->ChildrenBegin(); node != list->ChildrenEnd(); node = node->Next()) {
        if (node->IsObject())
            Keep({RewardMember(*node, "transactionId"), RewardMember(*node, "boardId")});
    }
}

}  // namespace Tavo
