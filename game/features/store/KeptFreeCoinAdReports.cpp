/*
 * Keeps ad reports by transaction id. New reports and those read from the file both go through
 * Keep, so the same length and count limits bind them.
 */
#include "game/features/store/KeptFreeCoinAdReports.h"

namespace Tavo {

KeptFreeCoinAdReports& KeptFreeCoinAdReports::GetInstance()
{
    static KeptFreeCoinAdReports instance;
    return instance;
}

bool KeptFreeCoinAdReports::Keep(const Record& record)
{
    if (record.transactionId.empty() || record.transactionId.size() > kLongestText)
        return false;
    return Put(record, kMostKept);
}

void KeptFreeCoinAdReports::WriteMembers(StructuredData& writer, const Record& kept)
{
    writer.AddString("transactionId", kept.transactionId.c_str());
}

}  // namespace Tavo
