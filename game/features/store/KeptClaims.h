#pragma once

// The reward claims (a tournament's reward, a quest page's chest, the quest's secret treasure)
// the game server has not answered yet, kept in the player's data file ("keptClaims") from
// before the request leaves until an answer came. A claim whose answer was lost (a cut
// connection, a quit, a crash) goes again under its own transaction id once its feature's data
// is back, and the server, which pays a claim once, answers a repeat with what it paid: the
// reward reaches the player once, never twice and never not at all.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/KeptTransactionList.h"

namespace Tavo {

struct KeptClaimRecord {
    std::string transactionId;
    // The purchase kind of the claim (PurchaseInfo::kTournamentClaim, kQuestClaim,
    // kEasterEggClaim).
    int32_t kind = 0;
    std::string sku;
    // What is claimed: the tournament, "<quest>,<page>", or none for the treasure.
    std::string featureId;
    bool operator==(const KeptClaimRecord&) const = default;
};

class KeptClaims : public KeptTransactionList<KeptClaims, KeptClaimRecord> {
public:
    using Record = KeptClaimRecord;
    static constexpr const char* kSection = "keptClaims";
    // The most a file brings back: more is not a player's doing.
    static constexpr size_t kMostKept = 32;
    // Ids, skus and feature ids the client makes are short; a longer text is not one of them.
    static constexpr size_t kLongestText = 128;

    static KeptClaims& GetInstance();
    // The kinds of purchase that are claims kept here.
    static bool IsKeptKind(int32_t kind);

    // A record with the same transaction is replaced; one of another kind, or with an empty id
    // or sku, is not kept.
    void Keep(const Record& record);
    // The claim kept for the same entry (null: none), whose transaction a new claim of it reuses.
    const Record* Find(int32_t kind, const std::string& featureId) const;

private:
    friend class KeptTransactionList<KeptClaims, KeptClaimRecord>;
    static void WriteMembers(StructuredData& writer, const Record& kept);
    void ReadRecord(const StructuredData::Node& node);
};

using KeptClaimsSection = KeptTransactionSection<KeptClaims>;

}  // namespace Tavo
