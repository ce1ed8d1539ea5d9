#pragma once

// The salted MD5 checksums that some requests carry, each as 32 lowercase
// hexadecimal digits. The salts are shared with the game server; the server
// must not take these as proof of anything (they cover few fields and the
// salts ship with the client), they only filter out malformed requests.

#include <string>

namespace Tavo {

// The per-player request checksum is ComputeRequestChecksumWith (game/net/RequestParams.h).

// An internal purchase: the transaction id, then the spin-board id when there
// is one (otherwise the sku), then the salt. Empty when the purchase has no product.
std::string InternalPurchaseChecksum(bool hasProduct, const std::string& transactionId, const std::string& sku,
                                     const std::string& spinBoardId, const std::string& salt17);

// Linking two profiles: the selected id, the salt, then the conflicted id.
std::string ProfileSyncChecksum(const std::string& selectedProfileId, const std::string& conflictedProfileId,
                                const std::string& salt17);

// A spin-board cell claim: the board id, the "cellId" text, the "type" text, then the salt.
std::string SpinClaimChecksum(const std::string& boardId, const std::string& cellIdText, const std::string& typeText,
                              const std::string& salt17);

} // namespace Tavo
