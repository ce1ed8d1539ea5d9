/*
 * Admits ad-spin reports to the kept list after checking their texts, and writes them out under
 * the member names that ReadRecord reads back.
 */
#include "game/features/spinboard/records/KeptAdSpinRewards.h"

namespace Tavo {

KeptAdSpinRewards& KeptAdSpinRewards::GetInstance()
{
    static KeptAdSpinRewards instance;
    return instance;
}

bool KeptAdSpinRewards::Keep(const Record& record)
{
    // Records read from the file pass through here too, so these limits also apply to loaded data.
    if (record.transactionId.empty() || record.boardId.empty() || record.transactionId.size() > kLongestText ||
        record.boardId.size() > kLongestText)
        return false;
    return Put(record, kMostKept);
}

void KeptAdSpinRewards::WriteMembers(StructuredData& writer, const Record& kept)
{
    writer.AddString("transactionId", kept.transactionId.c_str());
    writer.AddString("boardId", kept.boardId.c_str());
}

}  // namespace Tavo
