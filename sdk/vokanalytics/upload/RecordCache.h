#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vokanalytics {

// One record kept on disk until the upload endpoint has acknowledged it.
struct StoredRecord {
    std::string id;      // unique per record: the endpoint drops a record it has seen, so a resend never doubles it
    std::string stream;  // the stream the record belongs to
    std::string data;    // the record's bytes (JSON text)
    int refusals = 0;    // how often the endpoint refused the batch holding it
};

// The stored cache file ("records.dat"): a header line, then one entry per record, appended as
// records arrive and rewritten whole when records leave:
//
//     VKA-RECORDS 1\n
//     R <id> <refusals> <stream bytes> <data bytes>\n<stream><data>\n
//
// The file is outside input (another program, a crash in the middle of an append, a damaged
// disk): reading stops at the first entry that does not parse and reports it, keeping every
// entry before it.
class RecordCache {
public:
    static constexpr std::size_t kMaxIdSize = 64;
    static constexpr std::size_t kMaxStreamSize = 256;
    static constexpr std::size_t kMaxDataSize = 1u << 20;
    static constexpr int kMaxRefusals = 1000;

    static std::string header();
    // One entry's text; empty when the record cannot be stored (a field too long or an id that
    // is not plain letters, digits and '-').
    static std::string entry(const StoredRecord& record);
    static std::string serialise(const std::vector<StoredRecord>& records);
    // The records of a file's bytes. `clean` is false when anything after the last good entry
    // was left unread (a damaged or cut-off tail) or the header is missing.
    static std::vector<StoredRecord> parse(const std::string& bytes, bool& clean);
    static bool isValidId(const std::string& id);
};

} // namespace vokanalytics
