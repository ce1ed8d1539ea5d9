/*
 * Joins request fields and a salt with no separator and hashes the result, so the order of the
 * parts decides the digest.
 */
#include "game/net/requests/RequestChecksums.h"

#include "TavoAppFramework/core/hashing/MD5.h"

namespace Tavo {

std::string InternalPurchaseChecksum(bool hasProduct, const std::string& transactionId, const std::string& sku,
                                     const std::string& spinBoardId, const std::string& salt17)
{
    if (!hasProduct)
        return std::string();
    // Transaction "t1", sku "s" and board "b" hash "t1b" plus the salt; with an empty board id,
    // "t1s" plus the salt.
    return MD5ToHexString(transactionId + (spinBoardId.empty() ? sku : spinBoardId) + salt17);
}

std::string ProfileSyncChecksum(const std::string& selectedProfileId, const std::string& conflictedProfileId,
                                const std::string& salt17)
{
    return MD5ToHexString(selectedProfileId + salt17 + conflictedProfileId);
}

std::string SpinClaimChecksum(const std::string& boardId, const std::string& cellIdText, const std::string& typeText,
                              const std::string& salt17)
{
    return MD5ToHexString(boardId + cellIdText + typeText + salt17);
}

} // namespace Tavo
