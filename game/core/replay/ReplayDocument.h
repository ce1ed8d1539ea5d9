#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KruspCore {

class KruspLogic;
class ReplayData;

// The saved form of a round's replay log:
//   {"logic_version": 12, "score": 123450, "replay_moves": [["-1","1700000000","0"], ...]}
// "replay_moves" holds, for each log entry in order, the array of its text
// fields.
//
// This log differs on purpose from the older one that stamped each timed entry
// (code >= 0) with the round clock's remaining ticks + 1: an entry here carries
// the replay moment at which it was recorded: the count, from the round's start,
// of the points (many a tick) at which a replay takes up its due entries, so an
// entry is applied at exactly the point of its tick where it was made live, and
// entries made while the clock stands still keep their places.
// Logic version 11 names this form; a log of another version is never played
// (its header's state is "logic version differs"), so an older log is not read
// as this one. Replays also come from the server, so reading one treats it as
// untrusted: sizes are bounded, every field of every entry is checked against
// the layout of its code, and a damaged replay is refused as a whole with a
// message naming the entry and the reason.
class ReplayDocument {
public:
    // Bounds on what a replay may hold; a real round stays far below them.
    static constexpr size_t kMaxTextBytes = 8u << 20;
    static constexpr size_t kMaxEntries = 200000;
    static constexpr size_t kMaxFieldsPerEntry = 16;
    static constexpr size_t kMaxFieldBytes = 256;
    static constexpr int kMaxNestingDepth = 32;
    // Largest start time or time bonus an entry may add (ten minutes of clock),
    // and largest total a replay may add (an hour): far beyond what a live round
    // gives, and a bound on how long a replay can run. Negative times are refused.
    static constexpr int64_t kMaxTimeAdded = 60000;
    static constexpr int64_t kMaxTotalTimeAdded = 360000;

    int logicVersion = 0;
    int64_t score = 0;
    std::vector<std::vector<std::string>> entries;

    // The JSON text of this document.
    std::string ToJson() const;

    // The document of an engine's current log, with the current rule set's
    // logic version and the active score keeper's total.
    static ReplayDocument FromEngine(const KruspLogic& engine);
    static ReplayDocument FromLog(const std::vector<ReplayData*>& log, int logicVersion, int64_t score);

    // Reads and checks a document. On failure returns false, leaves out
    // untouched and describes the problem in error. Members other than the
    // three above are skipped.
    static bool Parse(std::string_view text, ReplayDocument& out, std::string& error);

    // Checks one entry against the layout of its code (field count, numbers
    // where numbers belong, known code, colour and kind ranges).
    static bool CheckEntry(const std::vector<std::string>& fields, std::string& error);

    // Puts the document into the engine's replay log for a NewGame with
    // replaying set: refuses a document of another logic version than the
    // current rule set's; otherwise releases every entry of the replay-data
    // pool, empties the log and appends one entry per document entry.
    bool LoadInto(KruspLogic& engine, std::string& error) const;

private:
    // Every entry checked, and the time the whole replay adds bounded.
    static bool CheckEntries(const std::vector<std::vector<std::string>>& entries, std::string& error);
};

} // namespace KruspCore
