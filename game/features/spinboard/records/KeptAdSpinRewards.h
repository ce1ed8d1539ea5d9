#pragma once

// The spins earned by watching a rewarded video that the game server has not answered yet, kept
// in the player's data file ("keptAdSpinRewards") from before the report leaves until an answer
// came. A report whose answer was lost (a cut connection, a quit, a crash) goes again under its
// own transaction id, and the server, which grants a report once, answers a repeat with the count
// it already made: the spin reaches the player once, never twice and never not at all.

#include <cstddef>
#include <string>

#include "game/data/KeptTransactionList.h"

namespace Tavo {

struct KeptAdSpinRewardRecord {
    std::string transactionId;
    // The regular board the spin was earned on.
    std::string boardId;
    bool operator==(const KeptAdSpinRewardRecord&) const = default;
};

class KeptAdSpinRewards : public KeptTransactionList<KeptAdSpinRewards, KeptAdSpinRewardRecord> {
public:
    using Record = KeptAdSpinRewardRecord;
    static constexpr const char* kSection = "keptAdSpinRewards";
    // A day's videos are a few; more in a file is not a player's doing.
    static constexpr size_t kMostKept = 16;
    // Ids the client makes are short; a longer text is not one of them.
    static constexpr size_t kLongestText = 128;

    static KeptAdSpinRewards& GetInstance();

    // A record with an empty id or board is not kept, nor one past the most kept.
    bool Keep(const Record& record);

private:
    friend class KeptTransactionList<KeptAdSpinRewards, KeptAdSpinRewardRecord>;
    static void WriteMembers(StructuredData& writer, const Record& kept);
    void ReadRecord(const StructuredData::Node& node)
    {
        Keep({TextMember(node, "transactionId"), TextMember(node, "boardId")});
    }
};

using KeptAdSpinRewardsSection = KeptTransactionSection<KeptAdSpinRewards>;

}  // namespace Tavo
