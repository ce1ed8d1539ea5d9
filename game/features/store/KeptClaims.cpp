/*
 * Holds unanswered reward claims and finds them again by what they claim. New claims and those
 * read from the file both pass through Keep, which checks id, sku and kind; ReadRecord first adds
 * limits on count, text length and repeated entries.
 */
#include "game/features/store/KeptClaims.h"

#include <algorithm>

#include "game/features/store/PurchaseInfo.h"

namespace Tavo {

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
    Put(record);
}

// Neither sku nor transaction id takes part in the match. The pointer leads into m_records, so use
// it before the list next changes.
const KeptClaims::Record* KeptClaims::Find(int32_t kind, const std::string& featureId) const
{
    const auto at = std::find_if(m_records.begin(), m_records.end(), [&](const Record& kept) {
        return kept.kind == kind && kept.featureId == featureId;
    });
    return at != m_records.end() ? &*at : nullptr;
}

void KeptClaims::WriteMembers(StructuredData& writer, const Record& kept)
{
    writer.AddString("transactionId", kept.transactionId.c_str());
    writer.AddInt64("kind", kept.kind);
    writer.AddString("sku", kept.sku.c_str());
    writer.AddString("featureId", kept.featureId.c_str());
}

void KeptClaims::ReadRecord(const StructuredData::Node& node)
{
    // Once 32 records are held, the rest of the file is ignored.
    if (m_records.size() >= kMostKept)
        return;
    const StructuredData::Node* kind = node.FindMember("kind");
    if (kind == nullptr || !kind->IsInt64())
        return;
    const int64_t number = kind->GetInt64Value();
    // Checked before narrowing to int32_t, where 4294967297 would otherwise turn into 1 and pass
    // as another kind.
    if (number < 0 || number > INT32_MAX)
        return;
    Record record{TextMember(node, "transactionId"), static_cast<int32_t>(number), TextMember(node, "sku"),
                  TextMember(node, "featureId")};
    if (record.transactionId.size() > kLongestText || record.sku.size() > kLongestText ||
        record.featureId.size() > kLongestText)
        return;
    // One entry is claimed by one transaction: a second record of it is not the player's.
    if (Find(record.kind, record.featureId) != nullptr)
        return;
    Keep(record);
}

}  // namespace Tavo
