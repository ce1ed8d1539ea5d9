#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

// Who the player is to the game server: the id the server confirmed at the identity upgrade,
// else the application's synthetic id.
//
// The confirmed id is the player's account: a stored id that reads back shorter or changed (a
// file cut off by a crash or a full disk, garbled bytes) would name another player to the
// server, which would make a new one and leave the account behind. So the id is kept with its
// checksum, and a second copy of the last good id sits beside it; a stored id that fails its
// form or checksum is never used, the good copy is put back in its place.
class ProgramIdentity {
public:
    ProgramIdentity(std::string keychainFolder, std::function<std::string()> syntheticId);

    // The confirmed id, restored from the good copy when the stored one is damaged; the
    // synthetic id when neither holds a good id.
    std::string Get() const;
    // The confirmed id as Get finds it (restored, adopted), empty when there is none: for a
    // caller that has read the synthetic id already.
    std::string Confirmed() const;
    std::string Synthetic() const;
    // Keeps `id` as the confirmed id and as the good copy; an empty id forgets both (the
    // account's deletion), so no copy brings a deleted player back.
    void Set(const std::string& id) const;
    // How many times Set ran: what Get returns changes only with it (or with the synthetic id),
    // so a reader that follows the id checks this instead of reading the files again.
    uint64_t Writes() const { return mWrites.load(); }

    // Whether `id` has the form of an id the server hands out: 1 to 128 letters, digits and
    // "-_.:".
    static bool IsWellFormedId(const std::string& id);

    // The keychain items of the confirmed id and of its good copy.
    static constexpr const char* kItem = "VtrKruspCorvaneID";
    static constexpr const char* kGoodCopyItem = "VtrKruspCorvaneIDGood";

private:
    std::string mFolder;
    Seam<std::string()> mSyntheticId{"ProgramIdentity::syntheticId"};
    mutable std::atomic<uint64_t> mWrites{0};
};

} // namespace Tavo
