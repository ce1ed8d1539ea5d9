/*
 * Checks grants before they enter the kept list and converts them to and from the data file.
 * ReadRecord passes what it finds through Keep, so a record from the file meets the same limits as
 * a new one. Load reads two places and drops repeats by transaction id.
 */
#include "game/features/liveops/messagecenter/KeptNotificationGrants.h"

#include <climits>

#include "game/features/liveops/messagecenter/MessageCenterMessages.h"

namespace Tavo {

bool KeptNotificationGrants::Keep(const Record& record)
{
    if (record.transactionId.size() != 32 || record.notification.empty() ||
        record.notification.size() > kLongestNotification || record.coins < 1)
        return false;
    return Put(record, kMostKept);
}

void KeptNotificationGrants::Load(const StructuredData::Node* root)
{
    // The current section goes first, so its record wins when the earlier member holds the same
    // transaction id.
    KeptTransactionList::Load(root);
    const StructuredData::Node* earlier = root != nullptr ? root->GetMemberArray(kEarlierSection) : nullptr;
    if (earlier == nullptr)
        return;
    for (const StructuredData::Node* node = earlier->ChildrenBegin(); node != earlier->ChildrenEnd();
         node = node->Next()) {
        if (node->IsObject())
            ReadRecord(*node);
    }
}

void KeptNotificationGrants::WriteMembers(StructuredData& writer, const Record& kept)
{
    writer.AddString("transactionId", kept.transactionId.c_str());
    writer.AddString("notifID", kept.notification.c_str());
    writer.AddInt64("coins", kept.coins);
}

void KeptNotificationGrants::ReadRecord(const StructuredData::Node& node)
{
    // Read in 64 bits and clamped before narrowing: 5000000000 becomes 2147483647, and -3 becomes
    // 0, which Keep then refuses.
    const int64_t coins = MessageCenterFields::Integer(&node, "coins", 0);
    // A transaction read twice is the same grant: the first record of it stays.
    const Record record{MessageCenterFields::Text(&node, "transactionId"), MessageCenterFields::Text(&node, "notifID"),
                        coins < 1           ? 0
                        : coins > INT32_MAX ? INT32_MAX
                                            : static_cast<int32_t>(coins)};
    if (!Holds(record.transactionId))
        Keep(record);
}

}  // namespace Tavo
