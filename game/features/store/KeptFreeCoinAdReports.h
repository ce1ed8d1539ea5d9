#pragma once

// The free-coins videos the game server has not yet counted, kept in the player's data file
// ("keptFreeCoinAdReports") from before the report leaves until an answer came. The server counts
// them against the day's cap of free-coins ads; a report whose answer was lost (a cut connection,
// a quit, a crash) goes again under its own transaction id, and the server, which counts a
// report once, answers a repeat with the count it already made: a watched video is counted once,
// never twice and never not at all.

#include <cstddef>
#include <string>

#include "game/data/KeptTransactionList.h"

namespace Tavo {

struct KeptFreeCoinAdReport {
    std::string transactionId;
    bool operator==(const KeptFreeCoinAdReport&) const = default;
};

class KeptFreeCoinAdReports : public KeptTransactionList<KeptFreeCoinAdReports, KeptFreeCoinAdReport> {
public:
    using Record = KeptFreeCoinAdReport;
    static constexpr const char* kSection = "keptFreeCoinAdReports";
    // A day's videos are a few; more in a file is not a player's doing.
    static constexpr size_t kMostKept = 16;
    // Ids the client makes are short; a longer text is not one of them.
    static constexpr size_t kLongestText = 128;

    static KeptFreeCoinAdReports& GetInstance();

    // A record with an empty or overlong id is not kept, nor one past the most kept.
    bool Keep(const Record& record);

private:
    friend class KeptTransactionList<KeptFreeCoinAdReports, KeptFreeCoinAdReport>;
    static void WriteMembers(StructuredData& writer, const Record& kept);
    void ReadRecord(const StructuredData::Node& node) { Keep({TextMember(node, "transactionId")}); }
};

using KeptFreeCoinAdReportsSection = KeptTransactionSection<KeptFreeCoinAdReports>;

}  // namespace Tavo
