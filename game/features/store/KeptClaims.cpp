#include "game/features/store/KeptClaims.h"

#include <algorithm>

#include "game/features/store/PurchaseInfo.h"

namespace Tavo {

namespace {

constexpr const char* kClaimsSection = "keptClaims";

std::string ClaimMember(const StructuredData::Node& node, const char* name)
{
    const StructuredData::Node* member = node.FindMember(name);
    const char* text = member != nullptr ? member->GetStringValue() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

KeptClaims& KeptClaims::GetInstance()
{
    static KeptClaims instance;
    return instance;
}

bool KeptClaims::IsKeptKind(int32_t kind)
{
    return kind == PurchaseInfo::kTournamentClaim || kind == PurchaseInfo::kQuestClaim ||
           kind == PurchaseInfo::kEasterEggClaim;
}

void KeptClaims::Keep(const Record& record)
{
    if (record.transactionId.empty() || record.sku.empty() || !IsKeptKind(record.kind))
        return;
    for (Record& kept : m_records) {
        if (kept.transactionId == record.transactionId) {
            kept = record;
            return;
        }
    }
    m_records.push_back(record);
}

bool KeptClaims::Forget(const std::string& transactionId)
{
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const Record& kept) { return kept.transactionId == transactionId; });
    if (at == m_records.end())
        return false;
    m_records.erase(at);
    return true;
}

const KeptClaims::Record* KeptClaims::Find(int32_t kind, const std::string& featureId) const
{
    const auto at = std::find_if(m_records.begin(), m_records.end(), [&](const Record& kept) {
        return kept.kind == kind && kept.featureId == featureId;
    });
    return at != m_records.end() ? &*at : nullptr;
}

void KeptClaims::Save(StructuredData& writer) const
{
    writer.BeginArray(kClaimsSection);
    for (const Record& kept : m_records) {
        writer.BeginObject();
        writer.AddString("transactionId", kept.transactionId.c_str());
        writer.AddInt64("kind", kept.kind);
        writer.AddString("sku", kept.sku.c_str());
        writer.AddString("featureId", kept.featureId.c_str());
        writer.EndObject();
    }
    writer.EndArray();
}

void KeptClaims::Load(const StructuredData::Node* root)
{
    m_records.clear();
    const StructuredData::Node* list = root != nullptr ? root->GetMemberArray(kClaimsSection) : nullptr;
    if (list == nullptr)
        return;
    for (const StructuredData::Node* node = list->ChildrenBegin(); node != list->ChildrenEnd(); node = node->Next()) {
        if (!node->IsObject() || m_records.size() >= kMostKept)
            continue;
        const StructuredData::Node* kind = node->FindMember("kind");
        if (kind == nullptr || !kind->IsInt64())
            continue;
        const int64_t number = kind->GetInt64Value();
        if (number < 0 || number > INT32_MAX)
            continue;
        Record record{ClaimMember(*node, "transactionId"), static_cast<int32_t>(number), ClaimMember(*node, "sku"),
                      ClaimMember(*node, "featureId")};
        if (record.transactionId.size() > kLongestText || record.sku.size() > kLongestText ||
            record.featureId.size() > kLongestText)
            continue;
        // One entry is claimed by one transaction: a second record of it is not the player's.
        if (Find(record.kind, record.featureId) != nullptr)
            continue;
        Keep(record);
    }
}

}  // namespace Tavo
