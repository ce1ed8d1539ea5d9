#pragma once

// The purchases priced in game currency the game server has not answered yet, kept in the
// player's data file ("keptCurrencyPurchases") from before the request leaves until an answer
// came. One whose answer was lost (a cut connection, a quit, a crash) is sent again under its
// own transaction id at the next start, and the server, which charges a transaction once,
// answers it with what it charged and granted: the device and the server agree, paid once.

#include <cstddef>
#include <string>

#include "game/data/KeptTransactionList.h"

namespace Tavo {

struct KeptCurrencyPurchaseRecord {
    std::string transactionId;
    std::string sku;
    std::string cartInstanceId;
    std::string featureId;
    bool operator==(const KeptCurrencyPurchaseRecord&) const = default;
};

class KeptCurrencyPurchases : public KeptTransactionList<KeptCurrencyPurchases, KeptCurrencyPurchaseRecord> {
public:
    using Record = KeptCurrencyPurchaseRecord;
    static constexpr const char* kSection = "keptCurrencyPurchases";
    // The most a file brings back: more is not a player's doing.
    static constexpr size_t kMostKept = 32;

    static KeptCurrencyPurchases& GetInstance();

    // A record with the same transaction is replaced; an empty id or sku is not kept.
    void Keep(const Record& record);

private:
    friend class KeptTransactionList<KeptCurrencyPurchases, KeptCurrencyPurchaseRecord>;
    static void WriteMembers(StructuredData& writer, const Record& kept);
    void ReadRecord(const StructuredData::Node& node);
};

using KeptCurrencyPurchasesSection = KeptTransactionSection<KeptCurrencyPurchases>;

}  // namespace Tavo
