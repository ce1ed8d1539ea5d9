#pragma once

// The spins earned by watching a rewarded video that the game server has not answered yet, kept
// in the player's data file ("keptAdSpinRewards") from before the report leaves until an answer
// came. A report whose answer was lost (a cut connection, a quit, a crash) goes again under its
// own transaction id, and the server, which grants a report once, answers a repeat with the count
// it already made: the spin reaches the player once, never twice and never not at all.

#include <cstddef>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/PlayerDataCache.h"

namespace Tavo {

class KeptAdSpinRewards {
public:
    struct Record {
        std::string transactionId;
        // The regular board the spin was earned on.
        std::string boardId;
        bool operator==(const Record&) const = default;
    };
    // A day's videos are a few; more in a file is not a player's doing.
    static constexpr size_t kMostKept = 16;
    // Ids the client makes are short; a longer text is not one of them.
    static constexpr size_t kLongestText = 128;

    static KeptAdSpinRewards& GetInstance();

    // A record with an empty id or board is not kept, nor one past the most kept.
    bool Keep(const Record& record);
    // False when none was kept under the id.
    bool Forget(const std::string& transactionId);
    const std::vector<Record>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }

    void Save(StructuredData& writer) const;
    // Reads the records the file holds; anything else there is passed over.
    void Load(const StructuredData::Node* root);

private:
    std::vector<Record> m_records;
};

// The kept ad spins as a section of the player's data file: written with each save of the player
// data and restored by each load; another player or a deleted account starts with none.
class KeptAdSpinRewardsSection final : public IUserDataSection {
public:
    explicit KeptAdSpinRewardsSection(KeptAdSpinRewards& kept) : mKept(kept) {}
    void ResetSection() override { mKept.Clear(); }
    void WriteSection(StructuredData& document) const override { mKept.Save(document); }
    void ReadSection(const StructuredData::Node& root) override { mKept.Load(&root); }

private:
    KeptAdSpinRewards& mKept;
};

}  // namespace Tavo
