#include "game/features/store/KeptCurrencyPurchases.h"

#include <algorithm>

namespace Tavo {

namespace {

constexpr const char* kSection = "keptCurrencyPurchases";
// Ids and skus the client makes are short; a longer text in the file is not one of them.
constexpr size_t kLongestText = 128;

std::string Member(const StructuredData::Node& node, const char* name)
{
    const StructuredData::Node* member = node.FindMember(name);
    const char* text = member != nullptr ? member->GetStringValue() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

KeptCurrencyPurchases& KeptCurrencyPurchases::GetInstance()
{
    static KeptCurrencyPurchases instance;
    return instance;
}

void KeptCurrencyPurchases::Keep(const Record& record)
{
    if (record.transactionId.empty() || record.sku.empty())
        return;
    for (Record& kept : m_records) {
        if (kept.transactionId == record.transactionId) {
            kept = record;
            return;
        }
    }
    m_records.push_back(record);
}

bool KeptCurrencyPurchases::Forget(const std::string& transactionId)
{
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const Record& kept) { return kept.transactionId == transactionId; });
    if (at == m_records.end())
        return false;
    m_records.erase(at);
    return true;
}

bool KeptCurrencyPurchases::Holds(const std::string& transactionId) const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const Record& kept) { return kept.transactionId == transactionId; });
}

void KeptCurrencyPurchases::Save(StructuredData& writer) const
{
    writer.BeginArray(kSection);
    for (const Record& kept : m_records) {
        writer.BeginObject();
        writer.AddString("transactionId", kept.transactionId.c_str());
        writer.AddString("sku", kept.sku.c_str());
        writer.AddString("cartInstanceId", kept.cartInstanceId.c_str());
        writer.AddString("featureId", kept.featureId.c_str());
        writer.EndObject();
    }
    writer.EndArray();
}

void KeptCurrencyPurchases::Load(const StructuredData::Node* root)
{
    m_records.clear();
    const StructuredData::Node* list = root != nullptr ? root->GetMemberArray(kSection) : nullptr;
    if (list == nullptr)
        return;
    for (const StructuredData::Node* node = list->ChildrenBegin(); node != list->ChildrenEnd(); node = node->Next()) {
        if (!node->IsObject() || m_records.size() >= kMostKept)
            continue;
        Record record{Member(*node, "transactionId"), Member(*node, "sku"), Member(*node, "cartInstanceId"),
                      Member(*node, "featureId")};
        if (record.transactionId.size() > kLongestText || record.sku.size() > kLongestText ||
            record.cartInstanceId.size() > kLongestText || record.featureId.size() > kLongestText)
            continue;
        Keep(record);
    }
}

}  // namespace Tavo
