#pragma once

// Readers of the tournament replies: the catalogue, one user's progress and a
// leaderboard. Each first looks at the reply header: an error reply is never
// read as data (the caller marks its fetch failed instead). What is read is
// bounded by the reply itself; entries without an id are dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

struct TourCatalogueReply {
    int64_t expiry = 604800;
    int32_t endGracePeriod = 10;
    int32_t progressCallFrequency = 10;
    std::vector<std::string> tournamentIds;  // in reply order
};

struct TourProgressRecord {
    std::string id;
    int32_t standing = 0;
    int32_t leaderboardSize = 0;
    int64_t score = 0;
    bool claimed = false;
    std::string status;
    int64_t expectedDuration = 0;
    bool operator==(const TourProgressRecord&) const = default;
};

struct TourProgressReply {
    std::string userId;
    std::vector<TourProgressRecord> records;
};

class TournamentReplies {
public:
    // headerResult is the reply header's result code; anything but success
    // reads nothing and returns false.
    static bool ReadCatalogue(const StructuredData& reply, int headerResult, TourCatalogueReply& out);
    // The progress belongs to "$.user_id", or to the asking user when absent.
    static bool ReadProgress(const StructuredData& reply, int headerResult, const std::string& askingUserId,
                             TourProgressReply& out);
    // The "$.leaderboard" array, or null when the reply is an error or has none.
    static const StructuredData::Node* LeaderboardEntries(const StructuredData& reply, int headerResult);

    // Text of an id that may come as a string or an integer ("" otherwise).
    static std::string IdText(const StructuredData::Node* node);
};

} // namespace Tavo
