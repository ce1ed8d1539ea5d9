#pragma once

// The purchases priced in game currency the game server has not answered yet, kept in the
// player's data file ("keptCurrencyPurchases") from before the request leaves until an answer
// came. One whose answer was lost (a cut connection, a quit, a crash) is sent again under its
// own transaction id at the next start, and the server, which charges a transaction once,
// answers it with what it charged and granted: the device and the server agree, paid once.

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/PlayerDataCache.h"

namespace Tavo {

class KeptCurrencyPurchases {
public:
    struct Record {
        std::string transactionId;
        std::string sku;
        std::string cartInstanceId;
        std::string featureId;
        bool operator==(const Record&) const = default;
    };
    // The most a file brings back: more is not a player's doing.
    static constexpr size_t kMostKept = 32;

    static KeptCurrencyPurchases& GetInstance();

    // A record with the same transaction is replaced; an empty id or sku is not kept.
    void Keep(const Record& record);
    // False when none was kept under the id.
    bool Forget(const std::string& transactionId);
    bool Holds(const std::string& transactionId) const;
    const std::vector<Record>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }

    void Save(StructuredData& writer) const;
    // Reads the records the file holds; anything else there is passed over.
    void Load(const StructuredData::Node* root);

private:
    std::vector<Record> m_records;
};

// The kept purchases as a section of the player's data file: written with each save of the
// player data and restored by each load; another player or a deleted account starts with none.
class KeptCurrencyPurchasesSection final : public IUserDataSection {
public:
    explicit KeptCurrencyPurchasesSection(KeptCurrencyPurchases& kept) : mKept(kept) {}
    void ResetSection() override { mKept.Clear(); }
    void WriteSection(StructuredData& document) const override { mKept.Save(document); }
    void ReadSection(const StructuredData::Node& root) override { mKept.Load(&root); }

private:
    KeptCurrencyPurchases& mKept;
};

}  // namespace Tavo
