/*
 * Holds unanswered currency purchases by transaction id. New purchases and those read from the
 * file share the checks in Keep, and ReadRecord adds limits on count and text length.
 */
#include "game/features/store/KeptCurrencyPurchases.h"

namespace Tavo {

namespace {

// Ids and skus the client makes are short; a longer text in the file is not one of them.
constexpr size_t kLongestText = 128;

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
    Put(record);
}

// These names must match the ones ReadRecord asks for, or saved purchases do not come back after a
// restart.
void KeptCurrencyPurchases::WriteMembers(StructuredData& writer, const Record& kept)
{
    writer.AddString("transactionId", kept.transactionId.c_str());
    writer.AddString("sku", kept.sku.c_str());
    writer.AddString("cartInstanceId", kept.cartInstanceId.c_str());
    writer.AddString("featureId", kept.featureId.c_str());
}

void KeptCurrencyPurchases::ReadRecord(const StructuredData::Node& node)
{
    if (m_records.size() >= kMostKept)
        return;
    Record record{TextMember(node, "transactionId"), TextMember(node, "sku"), TextMember(node, "cartInstanceId"),
                  TextMember(node, "featureId")};
    // One overlong field drops the whole record rather than being cut: 128 bytes pass, 129 do not.
    if (record.transactionId.size() > kLongestText || record.sku.size() > kLongestText ||
        record.cartInstanceId.size() > kLongestText || record.featureId.size() > kLongestText)
        return;
    Keep(record);
}

}  // namespace Tavo
