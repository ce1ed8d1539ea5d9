#pragma once

// The notification rewards on their way to the game server, kept in the player's data file
// ("keptNotificationGrants") from before the request leaves until the server answered: one whose
// answer was lost goes again under its own transaction id, and the server grants an id once.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/KeptTransactionList.h"

namespace Tavo {

// A notification reward on its way to the game server.
struct KeptNotificationGrant {
    std::string transactionId;
    std::string notification;
    int32_t coins = 0;
    bool operator==(const KeptNotificationGrant&) const = default;
};

class KeptNotificationGrants : public KeptTransactionList<KeptNotificationGrants, KeptNotificationGrant> {
public:
    using Record = KeptNotificationGrant;
    static constexpr const char* kSection = "keptNotificationGrants";
    // Where the rewards' own member of the file kept them before they had a section of their own:
    // a file of an earlier version is still read from there, and the next save moves them.
    static constexpr const char* kEarlierSection = "KeptNotificationGrants";
    // The most a file brings back: more is not a player's doing.
    static constexpr size_t kMostKept = 8;
    // Notification ids the server configures are short; a longer one is not one of them.
    static constexpr size_t kLongestNotification = 64;

    // Only what this client makes: a 32-digit transaction id of its own, a notification, some
    // coins. False when it was not kept.
    bool Keep(const Record& record);
    // The section's records, and those of the earlier member that are not among them.
    void Load(const StructuredData::Node* root);

private:
    friend class KeptTransactionList<KeptNotificationGrants, KeptNotificationGrant>;
    static void WriteMembers(StructuredData& writer, const Record& kept);
    void ReadRecord(const StructuredData::Node& node);
};

using KeptNotificationGrantsSection = KeptTransactionSection<KeptNotificationGrants>;

}  // namespace Tavo
